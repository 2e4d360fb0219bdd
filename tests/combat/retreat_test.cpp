// Retreats along a planned route, withdrawals and pursuits on a small map.
#include <gtest/gtest.h>

#include "combat/combat_phase.h"
#include "combat/losses.h"
#include "tests/combat/combat_fixture.h"

namespace korvanne {
namespace {

using testing::DivisionSetup;
using testing::PlaceCorps;
using testing::PlaceDivision;
using testing::ScriptedDice;

// A town lives in two places, its record and its map cell, and both are filled so that they agree
// on position and owner. Retreats look for their goal through the record, while the cell carries
// the terrain and control.
void PlaceTown(Game& g, int t, int x, int y, int owner) {
    TTownRec& r = town(g, t);
    r.Name.Set("Town " + std::to_string(t));
    r.Exists = 1;
    r.X = static_cast<u16>(x);
    r.Y = static_cast<u16>(y);
    r.Owner = static_cast<u8>(owner);
    cell(g, x, y).Terrain = kTown;
    cell(g, x, y).Control = static_cast<u8>(owner);
}

// The route runs six hexes down column 10, from row 10 to the town at row 16. Two are owed and
// walked, which leaves the division at row 12 with four steps in its path and the town as its
// objective.
TEST(RetreatDivision, WalksTheOwedHexesTowardItsRetreatTown) {
    auto g = testing::MakeFixtureGame();
    PlaceTown(*g, 1, 10, 16, kFrance);
    PlaceCorps(*g, 1, kFrance, 10, 10).RetreatTown = 1;
    TDivisionRec& r = PlaceDivision(*g, 1, {.corps = 1, .readiness = 2, .fatigue = 3, .posture = 3});
    r.RetreatOwed = 2;
    RetreatDivision(*g, 1);
    EXPECT_EQ(+r.X, 10);
    EXPECT_EQ(+r.Y, 12);
    EXPECT_EQ(+r.RetreatOwed, 0);
    EXPECT_EQ(+r.ObjectiveX, 10);
    EXPECT_EQ(+r.ObjectiveY, 16);
    EXPECT_EQ(+r.Posture, kPostureFallback);
    EXPECT_EQ(+r.Readiness, 0);
    // Off the road each step costs 2 fatigue, so 3 becomes 7 after two steps.
    EXPECT_EQ(+r.Fatigue, 7);
    EXPECT_EQ(+r.MoveDelay, 1) << "off the road in the open";
    // Direction 4 leads to the next higher row. A 0 marks the end of the path, so the four
    // remaining steps fill entries 0 to 3 and entry 4 is empty.
    EXPECT_EQ(+g->vars.FirstPathDirection, 4);
    EXPECT_EQ(+r.Path[0], 4) << "the walked steps leave the path";
    EXPECT_EQ(+r.Path[3], 4);
    EXPECT_EQ(+r.Path[4], 0);
}

TEST(RetreatDivision, FatigueAndDelayAlongARoad) {
    auto g = testing::MakeFixtureGame();
    PlaceTown(*g, 1, 10, 16, kFrance);
    for (int y = 10; y <= 16; ++y) {
        TMapCell& c = cell(*g, 10, y);
        c.RoadClass = 1;
        // Road has one entry for each side of the hex, numbered one below the direction: Road[3]
        // serves direction 4, down the column, and Road[0] the way back. The end hexes leave out
        // the side that would lead beyond the road.
        if (y > 10) c.Road[0] = 1;
        if (y < 16) c.Road[3] = 1;
    }
    PlaceCorps(*g, 1, kFrance, 10, 10).RetreatTown = 1;
    TDivisionRec& r = PlaceDivision(*g, 1, {.corps = 1, .fatigue = 11});
    r.RetreatOwed = 1;
    RetreatDivision(*g, 1);
    EXPECT_EQ(+r.Y, 11);
    EXPECT_EQ(+r.MoveDelay, 0) << "a step along a road costs no delay";
    // The fatigue limit is compared with the value before the step, so 11 still counts as below 12
    // and rises to 13.
    EXPECT_EQ(+r.Fatigue, 13) << "below 12 it gains 2";
}

// The enemy at row 11 stands on the first hex of the route. The division does not look for a way
// round: both owed hexes are spent on refused steps, and the path keeps its first step because it
// was not walked.
TEST(RetreatDivision, ARefusedStepSpendsTheOwedHex) {
    auto g = testing::MakeFixtureGame();
    PlaceTown(*g, 1, 10, 13, kFrance);
    PlaceCorps(*g, 1, kFrance, 10, 10).RetreatTown = 1;
    TDivisionRec& r = PlaceDivision(*g, 1, {.corps = 1});
    PlaceDivision(*g, 2, {.side = kPrussia, .y = 11});
    r.RetreatOwed = 2;
    // A leftover value is planted so that the 0 expected at the end shows the retreat clearing it,
    // not a field that was zero from the start.
    g->vars.FirstPathDirection = 3;   // the last step some other unit took
    RetreatDivision(*g, 1);
    EXPECT_EQ(+r.Y, 10) << "the enemy bars the way: the division stays";
    EXPECT_EQ(+r.X, 10);
    EXPECT_EQ(+r.RetreatOwed, 0) << "each refused step spends an owed hex";
    EXPECT_EQ(+r.Path[0], 4) << "the refused step stays in the path";
    EXPECT_EQ(+g->vars.FirstPathDirection, 0);
}

// With neither corps nor army to name a town, the division looks for one itself. Town 1 comes
// first but is too far off and town 2 is Prussian, so it heads for town 3, three hexes away, and
// takes its one owed step to column 11.
TEST(RetreatDivision, ANearOwnTownWhenTheArmyNamesNone) {
    auto g = testing::MakeFixtureGame();
    PlaceTown(*g, 1, 30, 30, kFrance);   // too far
    PlaceTown(*g, 2, 10, 5, kPrussia);   // not its side's
    PlaceTown(*g, 3, 13, 10, kFrance);
    TDivisionRec& r = PlaceDivision(*g, 1, {.corps = 0, .army = 0});
    r.RetreatOwed = 1;
    RetreatDivision(*g, 1);
    EXPECT_EQ(+r.ObjectiveX, 13);
    EXPECT_EQ(+r.ObjectiveY, 10);
    EXPECT_EQ(+r.X, 11);
}

TEST(RetreatDivision, TheTownOnItsOwnHexSendsItToTheCentre) {
    auto g = testing::MakeFixtureGame();
    PlaceTown(*g, 1, 10, 10, kFrance);
    PlaceTown(*g, 2, 10, 20, kFrance);
    army(*g, 1).Side = kFrance;
    // Hospital and Centre hold town numbers. The hospital town is tried first, but it is the hex
    // the division must leave, so the centre, town 2, becomes the objective.
    army(*g, 1).Hospital = 1;
    army(*g, 1).Centre = 2;
    TDivisionRec& r = PlaceDivision(*g, 1, {.army = 1});
    r.RetreatOwed = 1;
    RetreatDivision(*g, 1);
    EXPECT_EQ(+r.ObjectiveY, 20);
    EXPECT_EQ(+r.Y, 11);
}

TEST(PostBattleRetreats, ANullDivisionWithMenLeftFallsBackThreeHexes) {
    auto g = testing::MakeFixtureGame();
    PlaceTown(*g, 1, 10, 16, kFrance);
    PlaceCorps(*g, 1, kFrance, 10, 10).RetreatTown = 1;
    // No retreat is owed here. The three hexes come from having no strength left while 2 wounded
    // and 3 stragglers remain; these also keep the division active and out of the count of
    // shattered ones.
    TDivisionRec& r = PlaceDivision(*g, 1, {.strength = 0, .corps = 1, .morale = 2});
    r.Wounded = 2;
    r.Stragglers = 3;
    TDivisionRec& whole = PlaceDivision(*g, 2, {.strength = 5, .corps = 1});
    // Six owed hexes would reach the town at row 16, so stopping at row 12 shows the limit of 2 at
    // work.
    whole.RetreatOwed = 6;
    testing::MakeBattle(*g, 1, 10, 10);
    PostBattleRetreats(*g);
    EXPECT_EQ(+r.Y, 13);
    EXPECT_EQ(+r.Morale, 0);
    EXPECT_EQ(+r.Active, 1);
    EXPECT_EQ(+whole.Y, 12) << "a division with strength walks at most 2";
    EXPECT_EQ(+g->tail().DivisionsShattered[0], 0);
}

TEST(ImmediateWithdrawal, TheOutnumberedSideFallsBack) {
    // A long name is cut at 15 characters; the sentence stays whole.
    const std::pair<const char*, const char*> names[] = {
        {"Grawert", "message: Grawert is withdrawing."},
        {"Kalckreuth Cavalry", "message: Kalckreuth Cava is withdrawing."},
    };
    for (const auto& [name, line] : names) {
        auto g = testing::MakeFixtureGame();
        g->vars.Phase = kPhaseCombat;
        PlaceTown(*g, 1, 10, 16, kPrussia);
        PlaceDivision(*g, 1, {.side = kFrance, .strength = 80});
        TDivisionRec& p = PlaceDivision(*g, 2, {.side = kPrussia, .strength = 10, .posture = 2});
        p.Name.Set(name);
        // The class is set by hand, so the step takes the withdrawal branch without any comparison
        // of strengths. Prussia falls back one hex, from row 10 to 11, and the battle counts as
        // settled.
        testing::MakeBattle(*g, 1, 10, 10).Class = kClassPrussiaOutnumbered;
        g->vars.CurrentBattle = 0;
        EXPECT_EQ(CombatPhaseStep(*g), CombatStep::Settled);
        EXPECT_EQ(+p.Y, 11);
        EXPECT_EQ(testing::Screen(*g).Lines("message: "), (std::vector<std::string>{line}));
        EXPECT_TRUE(g->scheduler->TickerOn(Ticker::Battle));
    }
}

TEST(Skirmish, AMarkedHexBecomesAPursuit) {
    auto g = testing::MakeFixtureGame();
    g->vars.Phase = kPhaseCombat;
    PlaceTown(*g, 1, 10, 16, kPrussia);
    // The marker is what an earlier skirmish leaves on a hex. With it set, the same class of
    // battle becomes a pursuit and takes an event of its own instead of only being announced.
    cell(*g, 10, 10).BattleMarker = 1;
    PlaceDivision(*g, 1, {.side = kFrance, .arm = kCavalry, .strength = 10});
    TDivisionRec& p = PlaceDivision(*g, 2, {.side = kPrussia, .strength = 2, .morale = 3});
    p.Name.Set("Prince Louis Ferdinand");
    p.Wounded = 2;
    p.Stragglers = 1;
    TBattleRec& b = testing::MakeBattle(*g, 1, 10, 10);
    b.Class = kClassSkirmishPrussia;
    b.Cavalry[0] = 10;   // more than three times Prussia's none: m = 2
    g->vars.CurrentBattle = 0;
    // Each pair is the number of sides and the draw counted from 0, so {6, 2} is a 3 and two of
    // them make 6. The script must match the order of the pursuit's draws: wounded, stragglers,
    // strength points, then the hexes owed.
    ScriptedDice dice{
        {6, 0}, {6, 0}, {20, 0},   // a wounded man taken (2 <= 5), its morale test draws no test
        {6, 2}, {6, 2},            // the other is not (6)
        {6, 0}, {6, 1}, {20, 0},   // the straggler taken (3 <= 4)
        {6, 2}, {6, 2},            // strength point 1: 6 <= 6, fatigue
        {6, 5}, {6, 0},            // strength point 2: 7, none
        {2, 1},                    // owes two hexes
    };
    g->rng.SetScript(&dice);
    EXPECT_EQ(CombatPhaseStep(*g), CombatStep::Settled);
    // Done confirms that the whole script was used up. A pursuit that drew fewer dice would
    // otherwise pass unnoticed.
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+p.Wounded, 1);
    EXPECT_EQ(+p.Stragglers, 0);
    EXPECT_EQ(+p.Fatigue, 1 + 2 + 2) << "one from the pursuit, two for each retreat step";
    EXPECT_EQ(+p.Y, 12);
    EXPECT_EQ(testing::Screen(*g).Lines("message: "),
              (std::vector<std::string>{"message: Prince Louis Fe forced to withdraw from 10,10. Losses 2"}))
        << "the name cut at 15 characters, the sentence and the hex whole";
    // The script is declared after the game and so is destroyed before it; it is detached here to
    // leave the generator without a pointer to a dead object.
    g->rng.SetScript(nullptr);
}

// The pursuit presses harder (two more on every die's limit) only when the
// pursuer's cavalry is more than three times the pursued side's: here one
// strength point's roll of 6 tires the division only then.
TEST(Skirmish, PursuitByCavalryMoreThanThreeTimes) {
    struct Case {
        int pursuerCavalry, pursuedCavalry;
        bool harder;
    };
    // The cases sit on both sides of the limit: 9 against 3 is exactly three times and not enough,
    // 10 against 3 is. Against no cavalry 10 passes, but 0 does not, since 0 is not more than 0.
    const Case cases[] = {{10, 0, true}, {0, 0, false}, {9, 3, false}, {10, 3, true}, {3, 1, false}, {4, 1, true}};
    for (const Case& c : cases) {
        auto g = testing::MakeFixtureGame();
        g->vars.Phase = kPhaseCombat;
        PlaceTown(*g, 1, 10, 16, kPrussia);
        cell(*g, 10, 10).BattleMarker = 1;
        PlaceDivision(*g, 1, {.side = kFrance, .arm = kCavalry, .strength = 10});
        TDivisionRec& p = PlaceDivision(*g, 2, {.side = kPrussia, .strength = 1, .morale = 3});
        TBattleRec& b = testing::MakeBattle(*g, 1, 10, 10);
        b.Class = kClassSkirmishPrussia;
        // The cavalry figures go straight into the battle record, so the ratio can vary while the
        // divisions on the map stay the same.
        b.Cavalry[0] = static_cast<u16>(c.pursuerCavalry);
        b.Cavalry[1] = static_cast<u16>(c.pursuedCavalry);
        g->vars.CurrentBattle = 0;
        ScriptedDice dice{
            {6, 2}, {6, 2},   // the strength point: 6, within 4 + 2 only
            {2, 0},           // owes one hex
        };
        g->rng.SetScript(&dice);
        EXPECT_EQ(CombatPhaseStep(*g), CombatStep::Settled);
        EXPECT_TRUE(dice.Done());
        // The one retreat step adds 2 in every case; the pursuit's own point comes only when its
        // roll of 6 is within the limit, giving 3 or 2.
        EXPECT_EQ(+p.Fatigue, (c.harder ? 1 : 0) + 2) << c.pursuerCavalry << " against " << c.pursuedCavalry;
        g->rng.SetScript(nullptr);
    }
}

// The marked hex calls for a pursuit but holds no division. As with an empty withdrawal, the
// battle takes no event and the step runs on to the end of the phase.
TEST(Skirmish, NoPursuitWhenThePursuedSideIsGone) {
    auto g = testing::MakeFixtureGame();
    g->vars.Phase = kPhaseCombat;
    cell(*g, 10, 10).BattleMarker = 1;
    testing::MakeBattle(*g, 1, 10, 10).Class = kClassSkirmishFrance;
    g->vars.CurrentBattle = 0;
    EXPECT_EQ(CombatPhaseStep(*g), CombatStep::PhaseOver);
}

}  // namespace
}  // namespace korvanne

namespace korvanne {
namespace {

// In a network game a division the pursuit cut off and destroyed is
// reported surrendered, never withdrawing: the other machine would find no
// such division on the map.
class WithdrawalPeer : public NullPeer {
public:
    // Both kinds of message are kept by division number, in separate lists, so that a test can
    // require one and rule out the other.
    std::vector<int> withdrawing, surrendered;
    void SendDivisionWithdrawing(int d) override { withdrawing.push_back(d); }
    void SendDivisionSurrendered(int d) override { surrendered.push_back(d); }
};

TEST(Skirmish, ADivisionDestroyedInThePursuitIsNotWithdrawing) {
    int destroyed = 0, withdrew = 0;
    // The dice are seeded rather than scripted, so the 40 games take different courses. The rule
    // is checked in each game where the division is destroyed.
    for (u32 seed = 1; seed <= 40; ++seed) {
        auto g = testing::MakeFixtureGame();
        WithdrawalPeer peer;
        g->peer = &peer;
        g->header().Networked = 1;
        g->vars.IsHost = 1;
        g->vars.LocalSide = kFrance;
        g->vars.OtherSide = kPrussia;
        g->vars.Phase = kPhaseCombat;
        g->rng.SetSeed(seed);
        cell(*g, 10, 10).BattleMarker = 1;
        PlaceDivision(*g, 1, {.side = kFrance, .arm = kCavalry, .strength = 10});
        // No town to fall back on: the pursued division is cut off.
        PlaceDivision(*g, 2, {.side = kPrussia, .strength = 1, .morale = 3});
        TBattleRec& b = testing::MakeBattle(*g, 1, 10, 10);
        b.Class = kClassSkirmishPrussia;
        b.Cavalry[0] = 10;
        g->vars.CurrentBattle = 0;
        CombatPhaseStep(*g);
        if (!division(*g, 2).Active) {
            ++destroyed;
            EXPECT_TRUE(peer.withdrawing.empty()) << "seed " << seed;
            // The braces make a list holding the single number 2, not two entries, so the division
            // must be reported surrendered exactly once.
            EXPECT_EQ(peer.surrendered, std::vector<int>{2}) << "seed " << seed;
        } else {
            withdrew += !peer.withdrawing.empty();
        }
    }
    // At least one seed must destroy the division; otherwise the checks inside the loop would
    // never have run and the test would pass for nothing.
    EXPECT_GT(destroyed, 0);
}

}  // namespace
}  // namespace korvanne
