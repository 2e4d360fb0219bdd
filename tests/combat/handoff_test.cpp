// The Combat Phase within the phase driver: battles found after the ninth
// tick are fought one per event of the battle ticker, and the period goes on.
#include <algorithm>

#include <gtest/gtest.h>

#include "combat/install.h"
#include "engine/phase.h"
#include "tests/combat/combat_fixture.h"

namespace korvanne {
namespace {

using testing::DivisionSetup;
using testing::PlaceCorps;
using testing::PlaceDivision;

// Sets only the name, existence flag, position and owner, so the rest of the town's record stays
// as the fixture left it.
void PlaceTown(Game& g, int t, int x, int y, int owner) {
    TTownRec& r = town(g, t);
    r.Name.Set("Town " + std::to_string(t));
    r.Exists = 1;
    r.X = static_cast<u16>(x);
    r.Y = static_cast<u16>(y);
    r.Owner = static_cast<u8>(owner);
}

TEST(CombatPhaseInTheDriver, EveryBattleEndsAndThePeriodGoesOn) {
    auto g = testing::MakeFixtureGame();
    InstallPhaseDriver(*g);
    InstallCombatRules(g->hooks);
    // Each army record is cleared before its fields are set, so no value from the fixture can
    // influence the battles.
    army(*g, 1) = {};
    army(*g, 1).Side = kFrance;
    army(*g, 1).Centre = 1;
    army(*g, 2) = {};
    army(*g, 2).Side = kPrussia;
    army(*g, 2).Centre = 2;
    PlaceTown(*g, 1, 5, 5, kFrance);
    PlaceTown(*g, 2, 14, 14, kPrussia);
    // A pitched battle, a cavalry encounter and an outnumbered Prussian
    // division, on hexes far apart.
    PlaceCorps(*g, 1, kFrance, 10, 10, 6).Army = 1;
    PlaceCorps(*g, 2, kPrussia, 10, 10, 4).Army = 2;
    // Divisions given no x and y stand on the default hex 10,10, so 1 to 3 meet there with both
    // corps, while 4 to 7 are sent elsewhere in pairs.
    PlaceDivision(*g, 1, {.side = kFrance, .strength = 40, .corps = 1, .army = 1});
    PlaceDivision(*g, 2, {.side = kFrance, .arm = kArtillery, .strength = 8, .corps = 1, .army = 1});
    PlaceDivision(*g, 3, {.side = kPrussia, .strength = 35, .corps = 2, .army = 2});
    PlaceDivision(*g, 4, {.side = kFrance, .x = 20, .y = 10, .arm = kCavalry, .strength = 8, .corps = 1, .army = 1});
    PlaceDivision(*g, 5, {.side = kPrussia, .x = 20, .y = 10, .arm = kCavalry, .strength = 8, .corps = 2, .army = 2});
    PlaceDivision(*g, 6, {.side = kFrance, .x = 20, .y = 20, .strength = 60, .corps = 1, .army = 1});
    PlaceDivision(*g, 7, {.side = kPrussia, .x = 20, .y = 20, .arm = kCavalry, .strength = 10, .corps = 2, .army = 2});
    PlaceTown(*g, 3, 20, 25, kPrussia);
    g->vars.Phase = kPhaseMovement;
    // The game is put straight at the ninth tick, so the call below goes on to combat without any
    // movement being played.
    g->vars.MovementTick = 9;

    AfterMovementPhase(*g);
    // The unary plus makes a temporary of the field, since gtest takes its arguments by reference
    // and would print a byte as a character.
    ASSERT_EQ(+g->vars.Phase, kPhaseCombat);
    EXPECT_EQ(+battle(*g, 1).Class, kClassPitched);
    EXPECT_EQ(+battle(*g, 2).Class, kClassCavalryNoneScreen);
    EXPECT_EQ(+battle(*g, 3).Class, kClassPrussiaOutnumbered);

    // The loop ends when the phase changes or the scheduler has nothing left to run, so a stalled
    // phase fails the checks below instead of hanging.
    int events = 0;
    while (g->vars.Phase == kPhaseCombat && g->ownedScheduler->RunNextTick()) ++events;
    EXPECT_EQ(+events, 4) << "one event per battle and one to close the phase";
    // 16 is the value that stands for no battle being fought.
    EXPECT_EQ(+g->vars.CurrentBattle, 16);
    EXPECT_EQ(+g->vars.Phase, kPhaseMovement) << "the next Movement Phase has begun";
    EXPECT_FALSE(g->scheduler->TickerOn(Ticker::Battle));
    EXPECT_TRUE(g->scheduler->TickerOn(Ticker::Campaign));
    const auto& lines = testing::Screen(*g).transcript;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "PhaseText: Combat Phase Over"), lines.end());
    // Hits must be gone from each division, but a retreat debt is checked only on active ones,
    // because a removed division no longer walks.
    for (int d = 1; d <= 7; ++d) {
        const TDivisionRec& r = division(*g, d);
        EXPECT_EQ(+r.PendingHits, 0) << "division " << d;
        if (r.Active) {
            EXPECT_EQ(+r.RetreatOwed, 0) << "division " << d << " walked what it owed";
        }
    }
    // Row and column are folded into one number, 20 * 100 + 20 = 2020, so a move along either axis
    // changes it.
    EXPECT_NE(+division(*g, 7).Y * 100 + division(*g, 7).X, 2020) << "the outnumbered division fell back";
    EXPECT_NE(+battle(*g, 2).RoundWinner, 0);
}

}  // namespace
}  // namespace korvanne
