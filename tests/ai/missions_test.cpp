/*
 * Drives the steps that give a side's corps their missions and checks which corps a step takes and
 * which it passes over. A test places towns, corps and divisions, calls Facts to derive the
 * planning values from them, overwrites the few it wants to control, then runs the step. Results
 * are read back from the corps records: Mission and MissionTown say what was ordered, MissionParam
 * can name a partner corps, and AIInBeing is 1 while the corps counts as free. The last test
 * chains two steps, where the second must respect what the first decided.
 */
#include "ai/planning.h"
#include "tests/ai/ai_fixtures.h"

namespace korvanne {
namespace {

using namespace korvanne::testing;

class Missions : public ::testing::Test {
protected:
    // The cut-off cases also call this by hand, once per case: assigning g destroys the previous
    // game, so a record reference taken before the call dangles after it.
    void SetUp() override {
        g = MakeFixtureGame();
        PlaceArmy(*g, 1, 5, 5);
        PlaceArmy(*g, 2, 35, 25);
    }
    // The base facts follow from the pieces on the map, so call this after placing them and before
    // setting planning values by hand.
    void Facts(int s) {
        ClearAIFacts(*g);
        UpdateBaseFacts(*g, s);
    }
    std::unique_ptr<HeadlessGame> g;
};

// The attack step widens its range around the objective until the strength counted covers the
// need. The corps of 6 stands 1 hex away: the first range that reaches it counts 6, short of 10,
// and the next counts it again for 12, so it goes alone.
TEST_F(Missions, AttackNeedCountsACorpsAgainInEveryLargerRange) {
    PlaceTown(*g, 1, 20, 10, 2);
    PlaceCorps(*g, 1, 1, 20, 11);   // adjacent to the objective
    PlaceDivision(*g, 1, 1, 6);
    PlaceCorps(*g, 2, 1, 20, 18);   // 8 hexes away: never in range
    PlaceDivision(*g, 2, 2, 50);
    Facts(1);
    town(*g, 1).SpottedEnemyNear = 8;   // need 10
    army(*g, 1).AIObjective = 1;
    AssignAttackMissions(*g, 1);
    // The unary plus hands EXPECT_EQ a promoted value instead of binding a reference to the
    // record's field.
    EXPECT_EQ(+corps(*g, 1).Mission, 5);
    EXPECT_EQ(+corps(*g, 1).MissionTown, 1);
    EXPECT_EQ(+corps(*g, 1).AIInBeing, 0);
    EXPECT_EQ(+corps(*g, 2).Mission, 0);
    EXPECT_EQ(+town(*g, 1).StrikePriority, 0);
}

// Three corps stand 1 hex away and enter with the same range, 18 against a need of 10. Two would
// do, but a range is taken whole.
TEST_F(Missions, AttackTakesEveryCorpsOfTheRangeThatCoversTheNeed) {
    PlaceTown(*g, 1, 20, 10, 2);
    for (int c = 1; c <= 3; ++c) {
        PlaceCorps(*g, c, 1, 20, 11);
        PlaceDivision(*g, c, c, 6);
    }
    PlaceCorps(*g, 4, 1, 20, 13);   // 3 hexes away: the range stops widening before it
    PlaceDivision(*g, 4, 4, 6);
    Facts(1);
    town(*g, 1).SpottedEnemyNear = 8;   // need 10: two corps of 6 cover it
    army(*g, 1).AIObjective = 1;
    AssignAttackMissions(*g, 1);
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(+corps(*g, c).Mission, 5) << c;
        EXPECT_EQ(+corps(*g, c).AIInBeing, 0) << c;
    }
    EXPECT_EQ(+corps(*g, 4).Mission, 0);
    EXPECT_EQ(+corps(*g, 4).AIInBeing, 1);
}

// The need is the spotted enemy and a quarter more: 50 for 40 here, as 10 for 8 above. An attack
// that cannot reach it gives its corps back without mission or town and free again, and the town's
// StrikePriority rises from 7 to 21.
TEST_F(Missions, AttackTooStrongIsCalledOffAndStruck) {
    PlaceTown(*g, 1, 20, 10, 2);
    PlaceCorps(*g, 1, 1, 20, 11);
    PlaceDivision(*g, 1, 1, 6);
    Facts(1);
    town(*g, 1).SpottedEnemyNear = 40;   // need 50: six ranges give 30
    town(*g, 1).StrikePriority = 7;
    army(*g, 1).AIObjective = 1;
    AssignAttackMissions(*g, 1);
    EXPECT_EQ(+corps(*g, 1).Mission, 0);
    EXPECT_EQ(+corps(*g, 1).MissionTown, 0);
    EXPECT_EQ(+corps(*g, 1).AIInBeing, 1);
    EXPECT_EQ(+town(*g, 1).StrikePriority, 21);
}

TEST_F(Missions, CutOffCorpsMarchOnTheirCentre) {
    struct Case {
        int side;
        int supplies;
        int mission;
    };
    // Side 2 marches with or without supplies, side 1 only once they are at 0.
    const Case cases[] = {{2, 50, 7}, {2, 0, 7}, {1, 50, 0}, {1, 0, 7}};
    for (const Case& c : cases) {
        SetUp();
        PlaceTown(*g, 4, 10, 10, c.side);
        army(*g, c.side).Centre = 4;
        TCorpsRec& r = PlaceCorps(*g, 1, c.side, 15, 15);
        r.Supplies = static_cast<u16>(c.supplies);
        PlaceCorps(*g, 2, c.side, 16, 15);
        Facts(c.side);
        corps(*g, 1).AICutOff = 1;
        // The old mission shows that the step resets it: the side 1 corps with supplies left ends
        // at 0, not 3.
        corps(*g, 1).Mission = 3;
        AssignCutOffMissions(*g, c.side);
        EXPECT_EQ(+corps(*g, 1).Mission, c.mission) << c.side << " " << c.supplies;
        if (c.mission == 7) {
            EXPECT_EQ(+corps(*g, 1).MissionTown, 4);
        }
        // France sends the nearest free corps along as an escort.
        const bool escorted = c.side == 1 && c.mission == 7;
        EXPECT_EQ(+corps(*g, 2).Mission, escorted ? 7 : 0);
        if (escorted) {
            // An escort keeps the number of the corps it accompanies in MissionParam.
            EXPECT_EQ(+corps(*g, 2).MissionParam, 1);
            EXPECT_EQ(+corps(*g, 2).MissionTown, 4);
        }
    }
}

// Towns 3 and 6 tie at 9 and there is one corps, so its MissionTown shows which town was served
// first.
TEST_F(Missions, PrioritiesServeTheLowerTownFirstAndOnlyMatchingArmies) {
    PlaceTown(*g, 3, 10, 10, 2);
    PlaceTown(*g, 6, 12, 10, 2);
    PlaceTown(*g, 8, 30, 10, 1);
    PlaceCorps(*g, 1, 1, 11, 12);
    PlaceDivision(*g, 1, 1, 3);
    Facts(1);
    town(*g, 3).AttackPriority = 9;
    town(*g, 6).AttackPriority = 9;
    town(*g, 8).DefendValue = 18;   // halved to 9: only armies in trouble take it
    AssignMissionsByPriority(*g, 1);
    EXPECT_EQ(+corps(*g, 1).Mission, 7);
    EXPECT_EQ(+corps(*g, 1).MissionTown, 3);
    // The halved value is written back to the town, so whatever reads DefendValue after this step
    // finds 9, not 18.
    EXPECT_EQ(+town(*g, 8).DefendValue, 9);
}

TEST_F(Missions, OnlyCorpsWithARouteFoundAreChosen) {
    PlaceTown(*g, 3, 43, 32, 2);
    PlaceCorps(*g, 1, 1, 1, 1);   // no route reaches that far
    Facts(1);
    town(*g, 3).AttackPriority = 9;
    AssignMissionsByPriority(*g, 1);
    EXPECT_EQ(+corps(*g, 1).Mission, 0);
    EXPECT_EQ(+corps(*g, 1).AIInBeing, 1);
}

TEST_F(Missions, RequiredStrengthIsWhatTheTownFaces) {
    PlaceTown(*g, 3, 10, 10, 2);
    PlaceCorps(*g, 1, 1, 11, 12);
    PlaceCorps(*g, 2, 1, 12, 12);
    Facts(1);
    TTownRec& t = town(*g, 3);
    // 30000 + 30000 + 10 is 60010, beyond a signed 16-bit value, so the sum must not pass through
    // one.
    t.SpottedEnemyNear = 30000;
    t.FutureEnemy = 30000;
    t.PredictedEnemy = 10;
    corps(*g, 1).MissionTown = 3;
    SetRequiredStrength(*g, 1);
    EXPECT_EQ(+corps(*g, 1).RequiredStrength, 60010);
    EXPECT_EQ(+corps(*g, 2).RequiredStrength, 0);
    // The sum is now 70000, which would wrap to 4464 in 16 bits.
    t.PredictedEnemy = 10000;
    SetRequiredStrength(*g, 1);
    EXPECT_EQ(+corps(*g, 1).RequiredStrength, 65535) << "stops at the top of its field";
}

// Corps join from the nearest outwards: 5 is short of 9, 10 covers it, and the third stays out. No
// quarter is added as in the attack step; a need of 11 would have drawn in the third.
TEST_F(Missions, ObjectiveTakesCorpsUntilItsStrengthIsCovered) {
    PlaceTown(*g, 3, 10, 10, 2);
    PlaceCorps(*g, 1, 1, 11, 12);
    PlaceDivision(*g, 1, 1, 5);
    PlaceCorps(*g, 2, 1, 14, 12);
    PlaceDivision(*g, 2, 2, 5);
    PlaceCorps(*g, 3, 1, 18, 12);
    PlaceDivision(*g, 3, 3, 5);
    Facts(1);
    town(*g, 3).AttackPriority = 9;
    town(*g, 3).SpottedEnemyNear = 9;
    army(*g, 1).AIObjective = 3;
    AssignMissionsByPriority(*g, 1);
    EXPECT_EQ(+corps(*g, 1).MissionTown, 3);
    EXPECT_EQ(+corps(*g, 2).MissionTown, 3);
    EXPECT_EQ(+corps(*g, 3).MissionTown, 0);
}

// Corps 1 has 50 of its own and no enemy strength is set by hand, yet being in contact earns it a
// supporter. The nearer corps comes and takes over its town; corps 3 shows that one is enough.
TEST_F(Missions, EngagedCorpsAlwaysGetsOneSupporter) {
    PlaceTown(*g, 3, 10, 10, 1);
    PlaceCorps(*g, 1, 1, 10, 11);
    PlaceDivision(*g, 1, 1, 50).InContact = 1;
    PlaceCorps(*g, 2, 1, 14, 12);
    PlaceDivision(*g, 2, 2, 5);
    PlaceCorps(*g, 3, 1, 18, 12);
    PlaceDivision(*g, 3, 3, 5);
    Facts(1);
    corps(*g, 1).AIInBeing = 0;
    corps(*g, 1).Mission = 2;
    corps(*g, 1).MissionTown = 3;
    SetRequiredStrength(*g, 1);
    AssignSupportMissions(*g, 1);
    EXPECT_EQ(+corps(*g, 2).Mission, 6);
    EXPECT_EQ(+corps(*g, 2).MissionParam, 1);
    EXPECT_EQ(+corps(*g, 2).MissionTown, 3);
    EXPECT_EQ(+corps(*g, 3).Mission, 0);
}

TEST_F(Missions, ArmyInTroubleFallsBackOnItsDefenceTown) {
    army(*g, 1).BaseX = 5;
    army(*g, 1).BaseY = 5;
    PlaceTown(*g, 2, 6, 6, 1);
    PlaceTown(*g, 5, 30, 30, 1);
    PlaceCorps(*g, 1, 1, 20, 20);
    Facts(1);
    // Equal defend values leave the distance from the army's base to decide.
    town(*g, 2).DefendValue = 4;
    town(*g, 5).DefendValue = 4;
    army(*g, 1).AIInTrouble = 1;
    ChooseDefenceTown(*g, 1);
    // Town 2: (4 + 10 - 0) / 3 + ...: (14 + 0) / 3 = 4; town 5 far from base.
    EXPECT_EQ(+army(*g, 1).AIDefenceTown, 2);
    EXPECT_EQ(+army(*g, 1).AIObjective, 2);
    EXPECT_EQ(+corps(*g, 1).Mission, 1);
    // Mission 1 leaves the corps free, unlike the attack, march and escort missions, which set
    // AIInBeing to 0.
    EXPECT_EQ(+corps(*g, 1).AIInBeing, 1);
}

// An army in trouble falls back on its defence town, but a corps that is
// itself cut off and marches on the centre, and the escort sent along with
// it, keep the orders the cut-off step has just given them; the other corps
// (one cut off with supplies left, which the cut-off step passes over, and
// one not cut off) fall back.
TEST_F(Missions, CutOffCorpsKeepTheirMarchOnTheCentreWhenTheArmyFallsBack) {
    army(*g, 1).BaseX = 5;
    army(*g, 1).BaseY = 5;
    PlaceTown(*g, 2, 6, 6, 1);   // the defence town
    PlaceTown(*g, 4, 10, 10, 1);
    army(*g, 1).Centre = 4;
    PlaceCorps(*g, 1, 1, 20, 20);            // cut off, no supplies: marches on the centre
    PlaceCorps(*g, 2, 1, 21, 20);            // its escort
    PlaceCorps(*g, 3, 1, 28, 28).Supplies = 30;   // cut off with supplies
    PlaceCorps(*g, 4, 1, 30, 20);            // not cut off, and farther than the escort
    Facts(1);
    town(*g, 2).DefendValue = 4;
    corps(*g, 1).AICutOff = 1;
    corps(*g, 3).AICutOff = 1;
    army(*g, 1).AIInTrouble = 1;
    // The order matters: the cut-off step claims corps 1 and 2 first, and the fall-back then
    // leaves those two alone.
    AssignCutOffMissions(*g, 1);
    ChooseDefenceTown(*g, 1);
    // The table below counts on town 2, so another choice stops the test here.
    ASSERT_EQ(+army(*g, 1).AIDefenceTown, 2);
    struct Expect {
        int corps, mission, town, param, free;
    };
    // The escort heads for the town nearest to corps 1, while corps 1 itself heads for the centre,
    // town 4.
    const Expect expected[] = {
        {1, kMissionTakeTown, 4, 0, 0},
        {2, kMissionTakeTown, +corps(*g, 1).AINearestTown, 1, 0},
        {3, kMissionDefend, 2, 0, 1},
        {4, kMissionDefend, 2, 0, 1},
    };
    for (const Expect& e : expected) {
        const TCorpsRec& r = corps(*g, e.corps);
        EXPECT_EQ(+r.Mission, e.mission) << "corps " << e.corps;
        EXPECT_EQ(+r.MissionTown, e.town) << "corps " << e.corps;
        EXPECT_EQ(+r.MissionParam, e.param) << "corps " << e.corps;
        EXPECT_EQ(+r.AIInBeing, e.free) << "corps " << e.corps;
    }
}

}  // namespace
}  // namespace korvanne
