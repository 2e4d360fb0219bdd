// Division decisions and division movement by day and by night.
#include <gtest/gtest.h>

#include "engine/hex.h"
#include "operations/divisions.h"
#include "tests/operations/ops_fixture.h"

namespace korvanne {
namespace {

using testing::Dice;

struct DivisionTest : ::testing::Test {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    TDivisionRec* v = nullptr;
    void SetUp() override {
        v = &testing::PlaceDiv(*g, 1, kFrance, 10, 10);
        v->Morale = 4;
        // A road south from the hex below the division: a march to an
        // objective on it takes one cross-country step, then the road.
        testing::RoadDown(*g, 10, 11, 25);
    }
    // Scripts a decision of a division of no corps, no enemy, Morale 4 and
    // no stragglers: the objective die (when it has one) and the morale die.
    void MarchDecision(Dice& dice, u32 objectiveDie = 0, u32 moraleDie = 0) {
        dice.Add(6, objectiveDie);
        dice.Add(5, moraleDie);
    }
};

TEST_F(DivisionTest, MoveDelayCountsDownOnTheCorpsCommandTest) {
    testing::PlaceCorps(*g, 1, kFrance, 10, 10, 4).Urgency = 2;
    v->Corps = 1;
    v->MoveDelay = 2;
    v->Action = kMarch;
    v->PrevAction = kRest;
    v->PrevAction2 = kMarch;
    // v = (4 + 2) / 2 + 1 (previous rest) = 4: 1 + 1 + 2 passes, 2 + 1 + 2 fails.
    Dice dice(*g, {{6, 1}, {6, 1}, {6, 2}, {6, 1}});
    EXPECT_EQ(ChooseDivisionAction(*g, 1), kNoAction);
    EXPECT_EQ(v->MoveDelay, 1);
    EXPECT_EQ(+v->Action, kNoAction);
    EXPECT_EQ(+v->PrevAction, kMarch);
    EXPECT_EQ(+v->PrevAction2, kRest);
    EXPECT_TRUE(dice.Done());
}

TEST_F(DivisionTest, MoveDelayTermsOfTheCountdown) {
    struct Case {
        const char* name;
        int arm;
        int hqDistance;
        bool toBattle;
        int word34;
        int tick;
        int tries;
        int value;   // the highest total that still counts the delay down
    } cases[] = {
        {"plain", kInfantry, 0, false, 0, 0, 2, 3 + 4},
        {"cavalry", kCavalry, 0, false, 0, 0, 2, 3 + 4 + 2},
        {"far from headquarters", kInfantry, 2, false, 0, 0, 2, 3 + 4 + 4},
        {"to battle", kInfantry, 0, true, 0, 0, 4, 3 + 4 + 4},
        {"slow start", kInfantry, 0, false, 4, 4, 2, 0 + 4},   // 3 - 4 is held at 0
        {"slow start over", kInfantry, 0, false, 4, 5, 2, 3 + 4},
    };
    for (const Case& c : cases) {
        auto g2 = testing::MakeFixtureGame();
        testing::PlaceCorps(*g2, 1, kFrance, 10, 10, 4).Urgency = 2;
        TDivisionRec& d = testing::PlaceDiv(*g2, 1, kFrance, 10, 10 + c.hqDistance, 1, c.arm);
        d.MoveDelay = 10;
        d.ToBattle = c.toBattle ? 1 : 0;
        d.Word34 = static_cast<u16>(c.word34);
        g2->vars.MovementTick = static_cast<u16>(c.tick);
        // value reached exactly (counts) on the first try, one above on the others
        const int over = c.value + 1;
        Dice dice(*g2);
        const auto total = [&](int t) {
            dice.Add(6, static_cast<u32>(std::min(5, t - 2)));
            dice.Add(6, static_cast<u32>(t - 2 - std::min(5, t - 2)));
        };
        total(std::max(2, c.value));
        for (int i = 1; i < c.tries; ++i) total(over);
        EXPECT_EQ(ChooseDivisionAction(*g2, 1), kNoAction) << c.name;
        EXPECT_EQ(d.MoveDelay, c.value >= 2 ? 9 : 10) << c.name;
        EXPECT_TRUE(dice.Done()) << c.name;
    }
}

TEST_F(DivisionTest, DivisionWithoutCorpsStillCountsDown) {
    v->MoveDelay = 1;
    // Its own terms only: 2 + 1 + 1 for resting before = 4.  The second try
    // does not count (no delay left); it decides at once.
    Dice dice(*g, {{6, 1}, {6, 1}, {5, 0}});
    ChooseDivisionAction(*g, 1);
    EXPECT_EQ(v->MoveDelay, 0);
    EXPECT_TRUE(dice.Done());
}

TEST_F(DivisionTest, NothingToDoIsNoAction) {
    Dice dice(*g, {{5, 0}});
    EXPECT_EQ(ChooseDivisionAction(*g, 1), kNoAction);
    EXPECT_TRUE(dice.Done());
}

TEST_F(DivisionTest, AdjacentEnemyCountsTwoHexesAwayWithoutARoad) {
    v->Posture = kPostureEngage;
    testing::PlaceDiv(*g, 2, kPrussia, 10, 11);
    {
        Dice dice(*g, {{5, 1}});   // no contact dice: only the morale die
        EXPECT_EQ(ChooseDivisionAction(*g, 1), kRest);
        EXPECT_TRUE(dice.Done());
    }
    cell(*g, 10, 10).Road[3] = 1;   // a road south toward the enemy
    {
        // attack 30 + 3; the friendly quality of its hex lets it stay: +1+1.
        Dice dice(*g, {{10, 3}, {6, 1}, {6, 1}, {5, 4}});
        EXPECT_EQ(ChooseDivisionAction(*g, 1), kAttack);
        EXPECT_TRUE(dice.Done());
    }
}

// Beside an enemy (a road leads to it), out of contact: a worn-out division
// in Engage (wounded and stragglers more than twice its strength) or an
// exhausted one (fatigue 12) leaves the line and marches away; one short of
// either stays and attacks.  Its quality of 10 keeps the hex's friendly quality above 0
// at fatigue 12, so that only the fatigue sends it away.
TEST_F(DivisionTest, WornOutOrExhaustedDivisionLeavesTheLine) {
    struct Case {
        const char* what;
        int wounded, fatigue;
        bool leaves;
    };
    const Case cases[] = {
        {"wounded twice the strength", 20, 0, false},
        {"wounded more than twice the strength", 21, 0, true},
        {"fatigue 11", 0, 11, false},
        {"fatigue 12", 0, 12, true},
    };
    testing::PlaceDiv(*g, 2, kPrussia, 10, 11);
    cell(*g, 10, 10).Road[3] = 1;
    v->Quality = 10;
    v->Posture = kPostureEngage;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        v->Wounded = static_cast<u16>(c.wounded);
        v->Fatigue = static_cast<u16>(c.fatigue);
        v->Action = v->PrevAction = v->PrevAction2 = kNoAction;
        for (auto& p : v->Path) p = 0;
        if (c.leaves) {
            // attack 30 + 4, dropped; march 30 + 10 less the fatigue, + 1 + 4
            // for an enemy two hexes away at most, against rest 1 + twice the
            // fatigue.
            Dice dice(*g, {{10, 3}, {10, 9}, {5, 0}, {12, 0}});
            EXPECT_EQ(ChooseDivisionAction(*g, 1), kMarch);
            EXPECT_TRUE(dice.Done());
        } else {
            // attack 30 + 4 + 2 + 2 against rest 1 + twice the fatigue.
            Dice dice(*g, {{10, 3}, {6, 1}, {6, 1}, {5, 0}});
            EXPECT_EQ(ChooseDivisionAction(*g, 1), kAttack);
            EXPECT_TRUE(dice.Done());
        }
    }
}

TEST_F(DivisionTest, MarchTowardTheObjectivePlansThePath) {
    v->ObjectiveX = 10;
    v->ObjectiveY = 15;
    Dice dice(*g);
    MarchDecision(dice, 0, 4);   // march 5 against rest 4
    EXPECT_EQ(ChooseDivisionAction(*g, 1), kMarch);
    EXPECT_EQ(v->Path[0], 4);
    EXPECT_TRUE(dice.Done());
}

TEST_F(DivisionTest, OnTheObjectiveItRests) {
    v->ObjectiveX = 10;
    v->ObjectiveY = 10;
    Dice dice(*g, {{10, 0}, {5, 0}});
    EXPECT_EQ(ChooseDivisionAction(*g, 1), kRest);
}

TEST(DivisionDecision, MarchWithNoPossiblePathRests) {
    auto g = testing::MakeFixtureGame();
    TDivisionRec* v = &testing::PlaceDiv(*g, 1, kFrance, 10, 10);
    v->Morale = 4;
    v->ObjectiveX = 20;
    v->ObjectiveY = 20;
    // The objective stands alone in the sea.
    const int ring[6][2] = {{20, 19}, {21, 19}, {21, 20}, {20, 21}, {19, 20}, {19, 19}};
    for (auto& h : ring) cell(*g, h[0], h[1]).Terrain = kSea;
    Dice dice(*g, {{6, 0}, {5, 0}});
    EXPECT_EQ(ChooseDivisionAction(*g, 1), kRest);
    EXPECT_EQ(v->Path[0], 0);
}

TEST_F(DivisionTest, RoutedDivisionInContactMarchesToItsRetreatTown) {
    testing::PlaceCorps(*g, 1, kFrance, 10, 10, 4);
    corps(*g, 1).RetreatTown = 3;
    testing::PlaceTown(*g, 3, kFrance, 10, 4);
    v->Corps = 1;
    v->Posture = 0;
    v->InContact = 1;
    testing::PlaceDiv(*g, 2, kPrussia, 10, 10);
    // attack 30 (then 0), leave: march 30 + 0, danger 0 + 0 + 10.
    Dice dice(*g, {{10, 0}, {10, 0}, {12, 0}, {12, 0}});
    EXPECT_EQ(ChooseDivisionAction(*g, 1), kMarch);
    EXPECT_EQ(v->Posture, 1);
    EXPECT_EQ(+v->ObjectiveY, 4);
    EXPECT_EQ(v->Path[0], 1);
    EXPECT_TRUE(dice.Done());
}

TEST_F(DivisionTest, StragglersDieOnlyInContact) {
    v->Stragglers = 2;
    v->InContact = 1;
    testing::PlaceDiv(*g, 2, kPrussia, 10, 10);
    Dice dice(*g, {{10, 0}, {10, 0}});   // attack, then the straggler die alone
    EXPECT_EQ(ChooseDivisionAction(*g, 1), kAttack);
    EXPECT_TRUE(dice.Done());
}

TEST_F(DivisionTest, ArtilleryWaitsForItsCorpsUnlessItMovesAhead) {
    testing::PlaceCorps(*g, 1, kFrance, 10, 10);
    struct Case {
        bool escort;     // corps infantry on its hex
        bool ahead;      // corps infantry on the next hex of its path
        int action;
    } cases[] = {{false, false, kMarch}, {true, false, kRest}, {true, true, kMarch}};
    for (const Case& c : cases) {
        TDivisionRec& a = testing::PlaceDiv(*g, 1, kFrance, 10, 10, 1, kArtillery);
        a.Morale = 4;
        a.ObjectiveX = 10;
        a.ObjectiveY = 15;
        a.Path[0] = 4;
        division(*g, 2).Active = 0;
        division(*g, 3).Active = 0;
        if (c.escort) testing::PlaceDiv(*g, 2, kFrance, 10, 10, 1);
        if (c.ahead) testing::PlaceDiv(*g, 3, kFrance, 10, 11, 1);
        Dice dice(*g);
        MarchDecision(dice, 0, 3);   // march 5 against rest 3
        EXPECT_EQ(ChooseDivisionAction(*g, 1), c.action) << c.escort << c.ahead;
    }
}

TEST_F(DivisionTest, CorpsKeepsItsDivisionsOnALeash) {
    testing::PlaceCorps(*g, 1, kFrance, 10, 4);
    for (bool detached : {false, true}) {
        v->Corps = 1;
        v->Detached = detached ? 1 : 0;
        v->Fatigue = 1;
        v->ObjectiveX = 10;
        v->ObjectiveY = 15;
        for (auto& p : v->Path) p = 0;
        // march 5 - 1 against rest 4 + 2; doubled on the leash.
        Dice dice(*g);
        MarchDecision(dice, 0, 4);
        const int action = ChooseDivisionAction(*g, 1);
        EXPECT_EQ(+v->ObjectiveY, detached ? 15 : 4);
        if (detached) {
            EXPECT_EQ(action, kRest);
        } else {
            EXPECT_NE(action, kNoAction);
            EXPECT_NE(action, kAttack);
        }
        EXPECT_TRUE(dice.Done());
    }
}

TEST_F(DivisionTest, FriendlyQualityInHex) {
    EXPECT_EQ(FriendlyQualityInHex(*g, 10, 10, kFrance), 4 + 1 - 0 + 1);
    testing::PlaceDiv(*g, 2, kFrance, 10, 10).Fatigue = 2;   // 3 + 1 - 2
    EXPECT_EQ(FriendlyQualityInHex(*g, 10, 10, kFrance), (5 + 2) / 2 + 1);
    EXPECT_EQ(FriendlyQualityInHex(*g, 10, 10, kPrussia), 0);
    v->Fatigue = 20;
    EXPECT_EQ(FriendlyQualityInHex(*g, 10, 10, kFrance), 0);
}

TEST_F(DivisionTest, DayMarchStepFatigueDelayAndStraggling) {
    v->ObjectiveX = 10;
    v->ObjectiveY = 15;
    v->Fatigue = 0;
    Dice dice(*g);
    MarchDecision(dice, 0, 0);
    dice.Add(3, 1);   // delay 1 + 2
    dice.Add(6, 0);   // straggling: 2 x fatigue 1 = 2 against 1 + 1
    dice.Add(6, 0);
    MoveDivision(*g, 1);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+v->Y, 11);
    EXPECT_EQ(+v->Fatigue, 1);
    EXPECT_EQ(v->MoveDelay, 3);
    EXPECT_EQ(v->Path[0], 4);   // the path moved down one
    EXPECT_EQ(+v->Strength, 9);
    EXPECT_EQ(+v->Stragglers, 1);
}

TEST_F(DivisionTest, RefusedDayStepOnlyMarksTheDivisionResting) {
    // A falling-back division may not squeeze into a crowded hex: two
    // divisions of another corps, 60 and 70 strong, fill the Clear hex.
    v->Posture = 1;
    v->ObjectiveX = 10;
    v->ObjectiveY = 15;
    testing::PlaceDiv(*g, 2, kFrance, 10, 11, 3, kInfantry, 60);
    testing::PlaceDiv(*g, 3, kFrance, 10, 11, 3, kInfantry, 70);
    Dice dice(*g);
    MarchDecision(dice, 0, 0);
    MoveDivision(*g, 1);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+v->Y, 10);
    EXPECT_EQ(+v->Action, kRest);
    EXPECT_EQ(+v->Fatigue, 0);
    EXPECT_EQ(v->MoveDelay, 0);
    EXPECT_EQ(v->Path[0], 4);
}

TEST_F(DivisionTest, FallbackDivisionWithTheEnemyInItsHexFleesToItsRetreatTarget) {
    testing::PlaceArmy(*g, 1, kFrance, 2, 2).Centre = 4;
    testing::PlaceTown(*g, 4, kFrance, 10, 4);
    v->Posture = 1;
    v->ObjectiveX = 10;
    v->ObjectiveY = 15;
    testing::PlaceDiv(*g, 2, kPrussia, 10, 10);
    Dice dice(*g);
    MarchDecision(dice, 0, 0);
    dice.Add(3, 0);
    dice.Add(6, 5);
    dice.Add(6, 5);
    MoveDivision(*g, 1);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+v->Y, 9);   // north, away from the objective
    EXPECT_EQ(v->Path[0], 1);
}

TEST_F(DivisionTest, StragglersAreCappedNotWrapped) {
    v->ObjectiveX = 10;
    v->ObjectiveY = 15;
    v->Stragglers = 65535;
    v->OutOfSupply = 10;
    v->Urgency = 9;
    // Decision with stragglers: the straggler die 0 (below urgency) adds
    // its march die; then the step, the delay and a straggler.
    Dice dice(*g, {{6, 0}, {5, 0}, {10, 0}, {10, 0}, {3, 0}, {6, 0}, {6, 0}});
    MoveDivision(*g, 1);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+v->Stragglers, 65535);
    EXPECT_EQ(+v->Strength, 9);
}

TEST_F(DivisionTest, MarchToBattleHasNoDelayAndStrengthOneNeverStraggles) {
    v->ObjectiveX = 10;
    v->ObjectiveY = 15;
    v->ToBattle = 1;
    v->Strength = 1;
    Dice dice(*g);
    MarchDecision(dice, 0, 0);
    MoveDivision(*g, 1);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+v->Y, 11);
    EXPECT_EQ(v->MoveDelay, 0);
    EXPECT_EQ(+v->Strength, 1);
}

TEST_F(DivisionTest, StragglingCanCostTheCorpsACommandHit) {
    testing::PlaceCorps(*g, 1, kFrance, 10, 11, 2).Urgency = 0;
    v->Corps = 1;
    v->Quality = 1;
    v->ObjectiveX = 10;
    v->ObjectiveY = 15;
    v->Detached = 1;
    Dice dice(*g);
    MarchDecision(dice, 0, 0);
    dice.Add(3, 0);
    dice.Add(6, 5);   // no straggler
    dice.Add(6, 5);
    dice.Add(6, 1);   // 2 + 1 < 1 + 1 + 1 + ... : rating 2 + quality 1 = 3 < 1 + 2 + 1
    dice.Add(6, 2);
    MoveDivision(*g, 1);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+corps(*g, 1).CommandHits, 1);
}

TEST_F(DivisionTest, TerrainDelayOffTheRoad) {
    struct Case {
        int terrain;
        int arm;
        bool road;
        std::vector<std::pair<u32, u32>> dice;   // after the base die
        int delay;
    } cases[] = {
        {kClear, kInfantry, false, {}, 2},
        {kBroken, kInfantry, false, {{2, 1}}, 4},
        {kWoods, kInfantry, false, {}, 3},
        {kWoods, kCavalry, false, {{2, 1}}, 5},
        {kMarsh, kCavalry, false, {{2, 0}, {2, 1}}, 6},
        {kRough, kInfantry, false, {{2, 1}}, 5},
        {kRough, kInfantry, true, {}, 2},
    };
    for (const Case& c : cases) {
        auto g2 = testing::MakeFixtureGame();
        TDivisionRec& d = testing::PlaceDiv(*g2, 1, kFrance, 10, 10, 0, c.arm, 1);
        d.Morale = 4;
        d.Path[0] = 4;
        d.Path[1] = 4;
        testing::RoadDown(*g2, 10, c.road ? 10 : 11, 20);
        cell(*g2, 10, 11).Terrain = static_cast<u8>(c.terrain);
        d.ObjectiveX = 10;
        d.ObjectiveY = 12;
        Dice dice(*g2, {{6, 0}, {5, 0}, {3, 0}});
        for (auto [n, value] : c.dice) dice.Add(n, value);
        // The decision replans the path; the division marches south.
        MoveDivision(*g2, 1);
        EXPECT_EQ(+d.Y, 11) << "terrain " << c.terrain;
        EXPECT_EQ(d.MoveDelay, c.delay) << "terrain " << c.terrain << " arm " << c.arm;
        EXPECT_TRUE(dice.Done());
    }
}

TEST_F(DivisionTest, RestRecoversStragglersTwoTriesFrenchThreePrussian) {
    for (int s : {kFrance, kPrussia}) {
        auto g2 = testing::MakeFixtureGame();
        TDivisionRec& d = testing::PlaceDiv(*g2, 1, s, 10, 10);
        d.ObjectiveX = 10;
        d.ObjectiveY = 10;
        d.Stragglers = 3;
        d.Strength = 7;
        d.Morale = 4;
        d.Urgency = 0;
        // Decision: rest 20 on the objective, morale 0, straggler die 5
        // (not below urgency 0): rest + Random(0).
        Dice dice(*g2, {{10, 0}, {5, 0}, {10, 5}, {0, 0}});
        for (int i = 0; i < s + 1; ++i) {
            dice.Add(6, 5);
            dice.Add(6, 5);
        }
        dice.Add(2, 0);   // the rest delay
        MoveDivision(*g2, 1);
        EXPECT_TRUE(dice.Done());
        EXPECT_EQ(+d.Action, kRest);
        EXPECT_EQ(+d.Stragglers, 3 - (s + 1));
        EXPECT_EQ(+d.Strength, 7 + s + 1);
        EXPECT_EQ(d.MoveDelay, 1);
    }
}

TEST_F(DivisionTest, RestRecoversFatigueAndMorale) {
    testing::PlaceCorps(*g, 1, kFrance, 10, 10, 3).Rating1 = 2;
    v->Corps = 1;
    v->Morale = 2;
    v->Fatigue = 5;
    v->ObjectiveX = 10;
    v->ObjectiveY = 10;
    v->Action = kRest;   // becomes the previous action
    // u = (2 + 3 + 1) / 2 + 1 = 4 against 1 + 1 + 2.
    Dice dice(*g, {{10, 0}, {5, 0}, {6, 1}, {6, 1}, {2, 1}});
    MoveDivision(*g, 1);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+v->Fatigue, 3);
    EXPECT_EQ(v->Morale, 3);
    EXPECT_EQ(v->MoveDelay, 2);
}

TEST_F(DivisionTest, NightMarchStepsOnceWithItsFixedDelay) {
    v->ObjectiveX = 10;
    v->ObjectiveY = 15;
    cell(*g, 10, 11).Terrain = kBroken;
    Dice dice(*g);
    MarchDecision(dice, 0, 0);
    dice.Add(6, 5);   // straggling, none
    dice.Add(6, 5);
    NightMoveDivisions(*g);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+v->Y, 11);
    EXPECT_EQ(+v->Fatigue, 2);
    EXPECT_EQ(v->MoveDelay, 3 + 2);
}

TEST_F(DivisionTest, AttackStepsAlongTheRoadTowardTheStrongestEnemy) {
    v->Posture = 3;
    v->Arm = kArtillery;
    cell(*g, 10, 10).Road[3] = 1;   // south
    cell(*g, 10, 11).Road[0] = 1;
    cell(*g, 10, 10).Road[0] = 1;   // north
    cell(*g, 10, 9).Road[3] = 1;
    testing::PlaceDiv(*g, 2, kPrussia, 10, 11, 0, kInfantry, 8);
    testing::PlaceDiv(*g, 3, kPrussia, 10, 9, 0, kInfantry, 7);
    testing::PlaceDiv(*g, 4, kPrussia, 10, 9, 0, kInfantry, 2);
    // near 1: attack 30 + 0, quality lets it stay: + 0 + 0; morale 0.
    Dice dice(*g, {{10, 0}, {6, 0}, {6, 0}, {5, 0}, {3, 0}});
    MoveDivision(*g, 1);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+v->Y, 9);   // 7 + 2 beats 8
    EXPECT_EQ(+v->Fatigue, 2);
    EXPECT_EQ(v->MoveDelay, 1);   // 0 + 2 - 1 for artillery
}

// Lays a road across the hexside of (x, y) in direction dir, on both hexes.
void RoadAcross(Game& g, int x, int y, int dir) {
    int nx = 0, ny = 0;
    Neighbour(x, y, dir, nx, ny);
    cell(g, x, y).Road[dir - 1] = 1;
    cell(g, nx, ny).Road[OppositeDirection(dir) - 1] = 1;
}

// An enemy beside a division counts as one hex away only where a road
// crosses the hexside between them.  From an odd and an even column, with
// the enemy on each of the six hexsides and a road on that hexside alone, or
// on the five others only: a division in Engage with nothing else to do
// attacks exactly when the road joins them, and its attack then steps into
// the enemy's hex; otherwise it stays where it is.
TEST(DivisionDecision, AdjacentEnemyIsNearOnlyAcrossTheRoadThatJoinsThem) {
    const char* names[] = {"", "north", "north-east", "south-east", "south", "south-west", "north-west"};
    u32 seed = 1;
    for (const int x : {11, 10})
        for (int dir = 1; dir <= 6; ++dir)
            for (const bool joined : {true, false}) {
                SCOPED_TRACE(::testing::Message() << (x & 1 ? "odd" : "even") << " column, enemy to the "
                                                  << names[dir] << (joined ? ", the road joins them"
                                                                           : ", roads on the other hexsides"));
                auto g = testing::MakeFixtureGame();
                g->rng.SetSeed(seed++);
                TDivisionRec& v = testing::PlaceDiv(*g, 1, kFrance, x, 10);
                v.Morale = 4;
                v.Posture = kPostureEngage;
                int ex = 0, ey = 0;
                Neighbour(x, 10, dir, ex, ey);
                testing::PlaceDiv(*g, 2, kPrussia, ex, ey);
                for (int side = 1; side <= 6; ++side)
                    if ((side == dir) == joined) RoadAcross(*g, x, 10, side);
                MoveDivision(*g, 1);
                EXPECT_EQ(v.Action == kAttack, joined);
                if (joined) {
                    EXPECT_EQ(+v.X, ex);
                    EXPECT_EQ(+v.Y, ey);
                } else {
                    EXPECT_EQ(+v.X, x);
                    EXPECT_EQ(+v.Y, 10);
                }
            }
}

// Beside an enemy a road leads to, out of contact: only a division in
// Engage chooses to attack, and its attack reaches the enemy.  In Hold or
// Fallback it would not carry an attack out: it rests where it stands, or
// marches on when it has an objective elsewhere.  A division in contact
// (sharing its hex with the enemy) attacks whatever its posture, and fights
// where it stands.  Each case is played on several seeds.
TEST(DivisionDecision, OnlyADivisionInEngageChoosesToAttackTheEnemyBesideIt) {
    struct Case {
        const char* what;
        int posture;
        bool objective, contact;
        bool attacks, marches;
    };
    const Case cases[] = {
        {"Engage", kPostureEngage, false, false, true, false},
        {"Engage, with an objective", kPostureEngage, true, false, true, false},
        {"Hold", kPostureDefend, false, false, false, false},
        {"Hold, with an objective", kPostureDefend, true, false, false, true},
        {"Fallback", kPostureFallback, false, false, false, false},
        {"Fallback, with an objective", kPostureFallback, true, false, false, true},
        {"Hold, in contact", kPostureDefend, false, true, true, false},
    };
    for (const Case& c : cases)
        for (u32 seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(::testing::Message() << c.what << ", seed " << seed);
            auto g = testing::MakeFixtureGame();
            g->rng.SetSeed(seed);
            TDivisionRec& v = testing::PlaceDiv(*g, 1, kFrance, 10, 10);
            v.Morale = 4;
            v.Posture = static_cast<u8>(c.posture);
            testing::RoadDown(*g, 10, 10, 20);
            testing::PlaceDiv(*g, 2, kPrussia, 10, 11);   // one hex south, on the road
            if (c.contact) {
                testing::PlaceDiv(*g, 3, kPrussia, 10, 10);
                v.InContact = 1;
            }
            if (c.objective) {
                v.ObjectiveX = 10;
                v.ObjectiveY = 5;
                testing::RoadDown(*g, 10, 5, 10);
            }
            MoveDivision(*g, 1);
            EXPECT_EQ(v.Action == kAttack, c.attacks);
            EXPECT_EQ(v.Action == kMarch, c.marches);
            if (v.Action == kAttack) {
                // The attack reached an enemy: it stepped into the enemy's
                // hex, or stands in one with the enemy there.
                const bool withEnemy = (v.X == 10 && v.Y == 11) || c.contact;
                EXPECT_TRUE(withEnemy) << "at " << v.X << "," << v.Y;
                if (c.contact) {
                    EXPECT_EQ(+v.Y, 10);
                }
            } else if (v.Action == kMarch) {
                EXPECT_EQ(+v.Y, 9);   // one step on toward the objective
            } else {
                EXPECT_EQ(+v.Y, 10);
            }
        }
}

// The move delay a step leaves, every row of the table, each step taken by
// the mover the game calls (MoveDivision by day, NightMoveDivisions at
// night): the step, the arm and the ground of the hex entered.  The ground
// counts only when no road leaves the old hex in the direction of the step.
// By day the base die Random(3) is scripted at 2 (a delay of 4, one less
// for the attack of cavalry and artillery), and the ground's dice of
// Random(2) as each row gives them; the night has no dice.
namespace move_delay {

enum Step { kDayMarch, kDayAttack, kNightMarch };

struct Row {
    Step step;
    int arm;
    u8 ground;
    bool road;                     // a road leaves the old hex toward the new one
    std::vector<u32> groundDice;   // the Random(2) dice of the ground, in order
    int delay;
};

const char* const kSteps[] = {"day march", "day attack", "night march"};
const char* const kArms[] = {"", "infantry", "cavalry", "artillery"};
const char* const kGrounds[] = {"Sea", "Clear", "Broken", "Woods", "Marsh", "Rough", "Town", "Impassable"};

// A division of 1 (it never straggles: no dice of its own after the step) at
// (10,10), marching south to (10,12) by a road that begins on (10,11), or
// on (10,10) itself when the road leaves the old hex.  It enters (10,11).
Hex March(Game& g, const Row& r) {
    TDivisionRec& d = testing::PlaceDiv(g, 1, kFrance, 10, 10, 0, r.arm, 1);
    d.Morale = 4;
    d.ObjectiveX = 10;
    d.ObjectiveY = 12;
    testing::RoadDown(g, 10, r.road ? 10 : 11, 20);
    cell(g, 10, 11).Terrain = r.ground;
    return {10, 11};
}

// A division of 1 in Engage at (10,10), with a road south toward an enemy
// on the hex beside it.  Along the road when it joins the two hexes; else
// the river on the enemy's side of that hexside, which only a road of the
// enemy's hex would cross, turns the attack's route aside through the
// south-east hex, the one hex beside both (the south-west one is
// impassable): the step enters it off the road.  The ground is that of the
// hex the step enters.
Hex Attack(Game& g, const Row& r) {
    TDivisionRec& d = testing::PlaceDiv(g, 1, kFrance, 10, 10, 0, r.arm, 1);
    d.Posture = kPostureEngage;
    int tx = 0, ty = 0, sx = 0, sy = 0, wx = 0, wy = 0;
    Neighbour(10, 10, 4, tx, ty);
    Neighbour(10, 10, 3, sx, sy);
    Neighbour(10, 10, 5, wx, wy);
    EXPECT_EQ(HexDistance(sx, sy, tx, ty), 1);
    testing::PlaceDiv(g, 2, kPrussia, tx, ty, 0, kInfantry, 8);
    cell(g, 10, 10).Road[3] = 1;
    Hex entered{tx, ty};
    if (r.road) {
        cell(g, tx, ty).Road[0] = 1;
    } else {
        cell(g, tx, ty).Hexside[0] = kRiverHexside;
        cell(g, wx, wy).Terrain = kImpassable;
        entered = {sx, sy};
    }
    TMapCell& m = cell(g, entered.x, entered.y);
    m.Terrain = r.ground;
    m.RoadClass = 1;   // open to a route over any ground, with no road toward it
    return entered;
}

}  // namespace move_delay

TEST(MoveDelayTable, EveryStepArmAndGround) {
    using move_delay::Row;
    using enum move_delay::Step;
    const Row rows[] = {
        // A day's march: 4, and the ground.
        {kDayMarch, kInfantry, kClear, false, {}, 4},
        {kDayMarch, kInfantry, kBroken, false, {1}, 4 + 2},
        {kDayMarch, kInfantry, kWoods, false, {}, 4 + 1},
        {kDayMarch, kInfantry, kMarsh, false, {1}, 4 + 3},
        {kDayMarch, kInfantry, kRough, false, {0}, 4 + 2},
        {kDayMarch, kInfantry, kTown, false, {}, 4},
        {kDayMarch, kCavalry, kClear, false, {}, 4},
        {kDayMarch, kCavalry, kBroken, false, {0}, 4 + 1},
        {kDayMarch, kCavalry, kWoods, false, {1}, 4 + 1 + 2},
        {kDayMarch, kCavalry, kMarsh, false, {0, 1}, 4 + 2 + 2},
        {kDayMarch, kCavalry, kRough, false, {1}, 4 + 3},
        {kDayMarch, kCavalry, kTown, false, {}, 4},
        {kDayMarch, kArtillery, kClear, false, {}, 4},
        {kDayMarch, kArtillery, kBroken, false, {0}, 4 + 1},
        {kDayMarch, kArtillery, kWoods, false, {}, 4 + 1},
        {kDayMarch, kArtillery, kMarsh, false, {0}, 4 + 2},
        {kDayMarch, kArtillery, kRough, false, {1}, 4 + 3},
        {kDayMarch, kArtillery, kTown, false, {}, 4},
        // Along a road the ground adds nothing, and draws no die.
        {kDayMarch, kInfantry, kRough, true, {}, 4},
        {kDayMarch, kCavalry, kWoods, true, {}, 4},
        {kDayMarch, kCavalry, kMarsh, true, {}, 4},
        {kDayMarch, kArtillery, kBroken, true, {}, 4},
        // A day's attack: 4, 3 for cavalry and artillery, and the ground as
        // a day's march.
        {kDayAttack, kInfantry, kClear, false, {}, 4},
        {kDayAttack, kInfantry, kBroken, false, {0}, 4 + 1},
        {kDayAttack, kInfantry, kWoods, false, {}, 4 + 1},
        {kDayAttack, kInfantry, kMarsh, false, {0}, 4 + 2},
        {kDayAttack, kInfantry, kRough, false, {1}, 4 + 3},
        {kDayAttack, kInfantry, kTown, false, {}, 4},
        {kDayAttack, kCavalry, kClear, false, {}, 3},
        {kDayAttack, kCavalry, kBroken, false, {1}, 3 + 2},
        {kDayAttack, kCavalry, kWoods, false, {0}, 3 + 1 + 1},
        {kDayAttack, kCavalry, kMarsh, false, {1, 0}, 3 + 3 + 1},
        {kDayAttack, kCavalry, kRough, false, {0}, 3 + 2},
        {kDayAttack, kCavalry, kTown, false, {}, 3},
        {kDayAttack, kArtillery, kClear, false, {}, 3},
        {kDayAttack, kArtillery, kBroken, false, {1}, 3 + 2},
        {kDayAttack, kArtillery, kWoods, false, {}, 3 + 1},
        {kDayAttack, kArtillery, kMarsh, false, {1}, 3 + 3},
        {kDayAttack, kArtillery, kRough, false, {0}, 3 + 2},
        {kDayAttack, kArtillery, kTown, false, {}, 3},
        {kDayAttack, kInfantry, kWoods, true, {}, 4},
        {kDayAttack, kCavalry, kMarsh, true, {}, 3},
        {kDayAttack, kArtillery, kRough, true, {}, 3},
        // A night's march: 3, and the ground.
        {kNightMarch, kInfantry, kClear, false, {}, 3},
        {kNightMarch, kInfantry, kBroken, false, {}, 3 + 2},
        {kNightMarch, kInfantry, kWoods, false, {}, 3 + 1},
        {kNightMarch, kInfantry, kMarsh, false, {}, 3 + 2},
        {kNightMarch, kInfantry, kRough, false, {}, 3 + 2},
        {kNightMarch, kInfantry, kTown, false, {}, 3},
        {kNightMarch, kCavalry, kClear, false, {}, 3},
        {kNightMarch, kCavalry, kBroken, false, {}, 3 + 2},
        {kNightMarch, kCavalry, kWoods, false, {}, 3 + 3},
        {kNightMarch, kCavalry, kMarsh, false, {}, 3 + 3},
        {kNightMarch, kCavalry, kRough, false, {}, 3 + 2},
        {kNightMarch, kCavalry, kTown, false, {}, 3},
        {kNightMarch, kArtillery, kClear, false, {}, 3},
        {kNightMarch, kArtillery, kBroken, false, {}, 3 + 2},
        {kNightMarch, kArtillery, kWoods, false, {}, 3 + 1},
        {kNightMarch, kArtillery, kMarsh, false, {}, 3 + 2},
        {kNightMarch, kArtillery, kRough, false, {}, 3 + 2},
        {kNightMarch, kArtillery, kTown, false, {}, 3},
        {kNightMarch, kInfantry, kBroken, true, {}, 3},
        {kNightMarch, kCavalry, kWoods, true, {}, 3},
        {kNightMarch, kCavalry, kMarsh, true, {}, 3},
        {kNightMarch, kArtillery, kRough, true, {}, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << move_delay::kSteps[r.step] << ", " << move_delay::kArms[r.arm]
                                          << ", " << move_delay::kGrounds[r.ground]
                                          << (r.road ? ", along the road" : ", off the road"));
        auto g = testing::MakeFixtureGame();
        const Hex entered = r.step == kDayAttack ? move_delay::Attack(*g, r) : move_delay::March(*g, r);
        testing::Dice dice(*g);
        if (r.step == kDayAttack) {
            // Beside the enemy: the attack die, the two quality dice, the
            // morale die.
            for (u32 n : {10u, 6u, 6u, 5u}) dice.Add(n, 0);
        } else {
            dice.Add(6, 0);   // the march to the objective
            dice.Add(5, 0);   // morale
        }
        if (r.step != kNightMarch) dice.Add(3, 2);
        for (u32 v : r.groundDice) dice.Add(2, v);
        if (r.step == kNightMarch) NightMoveDivisions(*g);
        else MoveDivision(*g, 1);
        const TDivisionRec& d = division(*g, 1);
        EXPECT_EQ(+d.Action, r.step == kDayAttack ? kAttack : kMarch);
        ASSERT_EQ(+d.X, entered.x);
        ASSERT_EQ(+d.Y, entered.y);
        EXPECT_EQ(+d.MoveDelay, r.delay);
        EXPECT_TRUE(dice.Done());
    }
}

// A division marching to a battle steps on without a delay, by day and by
// night, whatever the ground.
TEST(MoveDelayTable, NoDelayOnTheMarchToABattle) {
    using move_delay::Row;
    using enum move_delay::Step;
    const Row rows[] = {
        {kDayMarch, kCavalry, kMarsh, false, {}, 0},
        {kNightMarch, kCavalry, kWoods, false, {}, 0},
        {kDayMarch, kInfantry, kRough, false, {}, 0},
        {kNightMarch, kInfantry, kBroken, false, {}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << move_delay::kSteps[r.step] << ", " << move_delay::kArms[r.arm] << ", "
                                          << move_delay::kGrounds[r.ground]);
        auto g = testing::MakeFixtureGame();
        move_delay::March(*g, r);
        division(*g, 1).ToBattle = 1;
        testing::Dice dice(*g, {{6, 0}, {5, 0}});
        if (r.step == kNightMarch) NightMoveDivisions(*g);
        else MoveDivision(*g, 1);
        const TDivisionRec& d = division(*g, 1);
        EXPECT_EQ(+d.Y, 11);
        EXPECT_EQ(+d.MoveDelay, 0);
        EXPECT_TRUE(dice.Done());
    }
}

}  // namespace
}  // namespace korvanne
