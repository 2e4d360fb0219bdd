// A whole "1806" campaign played headless with the movement rules and a
// small script of orders (each corps sent once toward the enemy's centre of
// operations): battles are fought, each ends, every owed retreat is walked,
// and the tallies of battle victories and shattered divisions move.
#include <gtest/gtest.h>

#if __has_include("operations/install.h")
#include <array>
#include <cstdio>
#include <filesystem>

#include "combat/battle_table.h"
#include "combat/combat_phase.h"
#include "combat/install.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "operations/install.h"
#include "engine/slots.h"
#if __has_include("engine/install.h")
#include "engine/install.h"
#define KORVANNE_HAVE_ENGINE_RULES 1
#endif
#if __has_include("operations/supply_install.h")
#include "operations/supply_install.h"
#define KORVANNE_HAVE_SUPPLY_RULES 1
#endif

namespace korvanne {
namespace {

int TargetTown(const Game& g, int s) {
    for (int a = 1; a <= kArmies; ++a) {
        const TArmyRec& r = army(g, a);
        if (r.Side != 0 && r.Side != s && r.Centre >= 1 && r.Centre <= kTowns) return r.Centre;
    }
    return 0;
}

void OrderCorpsOnce(Game& g, std::array<bool, kCorps + 1>& sent) {
    for (int k = 1; k <= kCorps; ++k) {
        const TCorpsRec& c = corps(g, k);
        if (!c.Active || sent[k] || c.Army < 1 || c.Army > kArmies) continue;
        const int t = TargetTown(g, c.Side);
        if (t == 0) continue;
        const int m = FindFreeMessenger(g, c.Side);
        if (m == 0) continue;
        sent[k] = true;
        const TArmyRec& a = army(g, c.Army);
        TMessengerRec& r = messenger(g, m);
        r.Active = 1;
        r.Side = c.Side;
        r.Army = c.Army;
        r.Corps = static_cast<u8>(k);
        r.X = a.X;
        r.Y = a.Y;
        r.DestX = town(g, t).X;
        r.DestY = town(g, t).Y;
        r.Urgency = 5;
        r.Posture = 3;
    }
}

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

    auto game = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(dir));
    Game& g = *game;
    g.ownedFrontend->recordDisplay = false;
    InstallPhaseDriver(g);
#ifdef KORVANNE_HAVE_ENGINE_RULES
    InstallEngineRules(g.hooks);
#endif
    InstallOperationsRules(g.hooks);
#ifdef KORVANNE_HAVE_SUPPLY_RULES
    InstallSupplyRules(g.hooks);
#endif
    InstallCombatRules(g.hooks);
    g.hooks.DetectBattles = &WatchedDetectBattles;
    g.hooks.BattleTickerTimer = &WatchedBattleTicker;
    watch = {};
    const bool ready = RunStartUp(g, [](StartUpDialog& d) {
        d.ScenBtn2Click();
        d.SetSideBtn4Click();        // Solitaire Game : France
        d.SetFrenchFogBtn3Click();   // Full fog: battle reports for the player
        d.SetPrussianFogBtn2Click();
        d.NextScenBtnClick();
    });
    ASSERT_TRUE(ready);
    MainWindowCreated(g);
    g.vars.AutoSave = 0;
    MainWindowFirstShown(g);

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
#endif
