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
#include "operations/slots.h"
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
    int retreatsLeftOwing = 0;   // divisions of a fought hex still owing with a path to walk
    int stuckEvents = 0;      // events after which the ticker was off with no panel to wait for
};
CombatWatch watch;

bool WatchedDetectBattles(Game& g) {
    const bool found = DetectBattles(g);
    if (found) ++watch.phasesBegun;
    return found;
}

void WatchedBattleTicker(Game& g) {
    int beforeX[kDivisions + 1], beforeY[kDivisions + 1];
    for (int d = 1; d <= kDivisions; ++d) {
        beforeX[d] = division(g, d).X;
        beforeY[d] = division(g, d).Y;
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
        if (r.RetreatOwed > 0 && r.Path[0] != 0) ++watch.retreatsLeftOwing;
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
    int reports = 0;
    for (int i = 1; i <= kBattleReports; ++i) reports += battleReport(g, i).Corps != 0 ? 1 : 0;
    EXPECT_LT(reports, kBattleReports) << "the battle reports never fill up";
    std::fprintf(stderr, "1806: %d Combat Phases, %d battles, victories %d/%d, shattered %d/%d, vp %d\n",
                 watch.phasesBegun, watch.battlesSettled, t.BattleVictories[0], t.BattleVictories[1],
                 t.DivisionsShattered[0], t.DivisionsShattered[1], static_cast<int>(t.VictoryPoints));
}

}  // namespace
}  // namespace korvanne
#endif
