// A whole "1806" campaign played headless with the movement rules and a
// small script of orders (each corps sent once toward the enemy's centre of
// operations): battles are fought, each ends, every owed retreat is walked,
// and the tallies of battle victories and shattered divisions move.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "combat/battle_table.h"
#include "combat/combat_phase.h"
#include "engine/headless_play.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "rules/install_all.h"
#include "tests/support/campaign_runner.h"
#include "tests/support/campaign_script.h"

namespace korvanne {
namespace {

using testing::OrderCorpsOnce;

// What the watched battle ticker saw.
struct CombatWatch {
    int phasesBegun = 0;      // detections that found a battle
    int phasesOver = 0;
    int battlesSettled = 0;
    int retreatsLeftOwing = 0;   // divisions of a fought hex owing more, with a path still to walk
    int stuckEvents = 0;      // events after which the ticker was off with no panel to wait for
};
CombatWatch watch;

bool WatchedDetectBattles(Game& g) {
    const bool found = DetectBattles(g);
    if (found) ++watch.phasesBegun;
    return found;
}

void WatchedBattleTicker(Game& g) {
    int beforeX[kDivisions + 1], beforeY[kDivisions + 1], owedBefore[kDivisions + 1];
    for (int d = 1; d <= kDivisions; ++d) {
        beforeX[d] = division(g, d).X;
        beforeY[d] = division(g, d).Y;
        owedBefore[d] = division(g, d).RetreatOwed;
    }
    const CombatStep step = CombatPhaseStep(g);
    if (step == CombatStep::PhaseOver) {
        ++watch.phasesOver;
        g.hooks.PeriodContinuation(g);
        return;
    }
    if (step != CombatStep::Settled) {
        ++watch.stuckEvents;
        return;
    }
    ++watch.battlesSettled;
    if (!g.scheduler->TickerOn(Ticker::Battle)) ++watch.stuckEvents;
    const TBattleRec& b = battle(g, g.vars.CurrentBattle);
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& r = division(g, d);
        if (!r.Active || beforeX[d] != b.X || beforeY[d] != b.Y) continue;
        // What the battle made a division owe is walked at once, as far as
        // its route leads; what a shattering left owing waits for its turn.
        if (r.RetreatOwed > 0 && r.RetreatOwed > owedBefore[d] && r.Path[0] != 0) ++watch.retreatsLeftOwing;
    }
}

TEST(Campaign1806, BattlesAreFoughtAndEveryOneEnds) {
    const std::string dir = KORVANNE_DATA_DIR;
    if (!std::filesystem::exists(dir + "/1806.KSD")) GTEST_SKIP() << "no compiled 1806 scenario in " << dir;

    // The computer opponent's history is learned into the test's own folder:
    // the shipped files stay as they are.
    const std::filesystem::path work = testing::TestWorkDir("combat");
    auto game = MakeHeadlessGame(std::make_unique<LayeredFileStore>(dir, work.string()));
    HeadlessGame& g = *game;
    g.ownedFrontend->recordDisplay = false;
    InstallAllRules(g);
    g.hooks.DetectBattles = &WatchedDetectBattles;
    g.hooks.BattleTickerTimer = &WatchedBattleTicker;
    watch = {};
    // Full fog for France: battle reports for the player.
    ASSERT_TRUE(testing::SetUp1806FranceUnderFullFog(g));
    testing::OpenMainWindow(g);

    std::array<bool, kCorps + 1> sent{};
    OrderCorpsOnce(g, sent);
    HeadlessPlay play;
    play.onNewDay = [&sent](Game& game) { OrderCorpsOnce(game, sent); };
    const HeadlessStop stop = PlayHeadless(g, *g.ownedScheduler, play);
    EXPECT_NE(stop, HeadlessStop::Stalled);

    EXPECT_GT(watch.phasesBegun, 0) << "the armies met";
    EXPECT_GT(watch.battlesSettled, 0);
    EXPECT_EQ(watch.phasesOver, watch.phasesBegun) << "every Combat Phase ended";
    EXPECT_EQ(watch.stuckEvents, 0) << "headless, no battle waits for a player";
    EXPECT_EQ(watch.retreatsLeftOwing, 0) << "every owed retreat was walked while a route lay ahead";
    const TScoreTail& t = g.tail();
    EXPECT_GT(t.BattleVictories[0] + t.BattleVictories[1] + t.DivisionsShattered[0] + t.DivisionsShattered[1], 0);
    if (g.hooks.ComputeVictoryPoints) {
        // The victory points carry the battles: without the victories and
        // the shattered divisions they would differ by exactly their worth.
        TScoreTail& tail = g.tail();
        g.hooks.ComputeVictoryPoints(g);
        const long withBattles = tail.VictoryPoints;
        const long v1 = tail.BattleVictories[0], v2 = tail.BattleVictories[1];
        const long s1 = tail.DivisionsShattered[0], s2 = tail.DivisionsShattered[1];
        tail.BattleVictories[0] = tail.BattleVictories[1] = 0;
        tail.DivisionsShattered[0] = tail.DivisionsShattered[1] = 0;
        g.hooks.ComputeVictoryPoints(g);
        const long without = tail.VictoryPoints;
        const long worth = (v1 - v2) * tail.PointsPerVictory + (s2 - s1) * tail.PointsPerShattered;
        EXPECT_EQ(withBattles - without, worth);
        tail.BattleVictories[0] = static_cast<u16>(v1);
        tail.BattleVictories[1] = static_cast<u16>(v2);
        tail.DivisionsShattered[0] = static_cast<u16>(s1);
        tail.DivisionsShattered[1] = static_cast<u16>(s2);
        g.hooks.ComputeVictoryPoints(g);
    }
    int reports[3] = {};
    for (int i = 1; i <= kBattleReports; ++i) {
        const TBattleReportRec& r = battleReport(g, i);
        if (r.Corps != 0) ++reports[r.Side == kPrussia ? 2 : 1];
    }
    EXPECT_GT(reports[1], 0) << "the French player under Full fog hears of his battles";
    EXPECT_EQ(reports[2], 0) << "the computer is sent no battle reports";
    std::fprintf(stderr, "1806: %d Combat Phases, %d battles, victories %d/%d, shattered %d/%d, vp %d\n",
                 watch.phasesBegun, watch.battlesSettled, t.BattleVictories[0], t.BattleVictories[1],
                 t.DivisionsShattered[0], t.DivisionsShattered[1], static_cast<int>(t.VictoryPoints));
}

}  // namespace
}  // namespace korvanne
