// The battle panels' buttons act only while they are offered: a double or
// queued click fights no second round and applies no losses twice; the
// cavalry panel names its sides and hands back once.
#include <gtest/gtest.h>

#include "combat/battle_panel.h"
#include "combat/battle_table.h"
#include "combat/cavalry.h"
#include "combat/cavalry_panel.h"
#include "combat/combat_phase.h"
#include "combat/install.h"
#include "tests/combat/combat_fixture.h"

namespace korvanne {
namespace {

using testing::PlaceCorps;
using testing::PlaceDivision;

// Reports both battle panels as present, so the phase stops for the player, and records each
// bottom panel mode in order, so a test can count how often control was handed back.
class PanelFrontend : public HeadlessFrontend {
public:
    bool HasBattlePanel() const override { return true; }
    bool HasCavalryBattlePanel() const override { return true; }
    void SetBottomPanelMode(BottomPanelMode mode) override { modes.push_back(static_cast<int>(mode)); }
    std::vector<int> modes;
};

// France played at fog level 1 attacks Prussia on hex 10,10.
std::unique_ptr<HeadlessGame> PanelGame() {
    auto g = testing::MakeFixtureGame();
    InstallCombatRules(g->hooks);
    // Set after the combat rules are installed, so the installation cannot replace it. When combat
    // ends, the game merely enters the orders phase and no further phase is played.
    g->hooks.PeriodContinuation = [](Game& game) { game.vars.Phase = kPhaseOrders; };
    g->vars.Phase = kPhaseCombat;
    g->vars.LocalSide = kFrance;
    side(*g, kFrance).Human = 1;
    g->ownedFrontend = std::make_unique<PanelFrontend>();
    // The plain pointer must follow the owner at once, because the assignment above destroyed the
    // frontend it used to point to.
    g->frontend = g->ownedFrontend.get();
    leader(*g, 1).Name.Set("Lannes");
    leader(*g, 2).Name.Set("Tauentzien");
    PlaceCorps(*g, 1, kFrance, 10, 10, 6).Leader = 1;
    PlaceCorps(*g, 2, kPrussia, 10, 10, 3).Leader = 2;
    PlaceDivision(*g, 1, {.side = kFrance, .strength = 20, .corps = 1, .readiness = 1});
    PlaceDivision(*g, 3, {.side = kPrussia, .strength = 20, .corps = 2});
    // EXPECT is used here because a fatal ASSERT returns without a value, which a function
    // returning a game cannot do.
    EXPECT_TRUE(DetectBattles(*g));
    // From 0 the step moves on to the first battle and stops there for the player, so the tests
    // all work on battle 1.
    g->vars.CurrentBattle = 0;
    EXPECT_EQ(CombatPhaseStep(*g), CombatStep::NeedsPlayer);
    return g;
}

// Wounds and straggling only move men between these three fields, so the sum falls only through
// kills.
int Men(const Game& g, int d) {
    const TDivisionRec& r = division(g, d);
    return r.Strength + r.Stragglers + r.Wounded;
}

TEST(BattlePanelClicks, OneRoundPerResolveAndLossesOnce) {
    auto g = PanelGame();
    BattlePanel panel(*g);
    // Entry 1 is the opponent's choice, filled in by hand; the panel writes the player's own
    // choice to entry 0.
    battle(*g, 1).Strategy[1] = kHolding;
    // Nothing is on offer but "Select Intensity".
    panel.ResolveBattleRoundBtnClick();
    panel.EndOfBattleBtnClick();
    panel.StrategyPitchedBtnClick();
    // A state still at 0 shows that none of the three early clicks got through.
    EXPECT_EQ(+battle(*g, 1).StrategyState, 0);
    EXPECT_FALSE(panel.closed);
    panel.SelectStrategyBtnClick();
    panel.SelectStrategyBtnClick();
    panel.StrategyPitchedBtnClick();
    panel.StrategyWithdrawBtnClick();   // the strategy panel is gone
    EXPECT_EQ(+battle(*g, 1).Strategy[0], kPitchedBattle);
    ASSERT_TRUE(panel.resolveRoundShown);
    panel.ResolveBattleRoundBtnClick();
    // The memo's length and the fatigue are the two traces a round leaves, so both are noted
    // before the second click.
    const size_t lines = panel.memo.size();
    const int fatigue = division(*g, 1).Fatigue;
    panel.ResolveBattleRoundBtnClick();   // the second click of a double click
    EXPECT_EQ(panel.memo.size(), lines) << "no second round";
    EXPECT_EQ(+division(*g, 1).Fatigue, fatigue);
    ASSERT_TRUE(panel.endOfBattleShown);
    // The round leaves its hits pending and ending the battle applies and clears them, so they
    // have to be read before that click.
    const int pending1 = division(*g, 1).PendingHits, pending3 = division(*g, 3).PendingHits;
    const int men1 = Men(*g, 1), str1 = division(*g, 1).Strength, str3 = division(*g, 3).Strength;
    panel.EndOfBattleBtnClick();
    const int after1 = division(*g, 1).Strength, after3 = division(*g, 3).Strength;
    // The dice are not scripted, so a round may cause no hits at all. The check therefore compares
    // two truths: strength is lost exactly when hits were pending.
    EXPECT_EQ(str1 - after1 + str3 - after3 > 0, pending1 + pending3 > 0) << "the losses were applied";
    EXPECT_LT(Men(*g, 1), men1 + 1);
    EXPECT_EQ(+division(*g, 1).PendingHits, 0);
    panel.EndOfBattleBtnClick();
    EXPECT_EQ(+division(*g, 1).Strength, after1) << "losses applied once";
    EXPECT_EQ(+division(*g, 3).Strength, after3);
    EXPECT_TRUE(panel.closed);
}

// Choosing withdrawal against a withdrawing enemy settles the battle without a round, and the
// whole retreat debt must be in place before the player can press on.
TEST(BattlePanelClicks, BothWithdrawingOweTheirRetreatsBeforeContinueIsOffered) {
    // A window that presses "Continue" as soon as it may: in the pause.
    class EagerFrontend : public PanelFrontend {
    public:
        BattlePanel* panel = nullptr;
        int owedWhenOffered = -1;
        // Keeps only the first value seen once the button is shown; -1 means that it has not been
        // offered yet.
        void ProcessPendingEvents() override {
            if (panel && panel->endOfBattleShown && owedWhenOffered < 0)
                owedWhenOffered = static_cast<int>(division(*game, 1).RetreatOwed);
        }
        // Overwritten at each pause until the button is offered, so it ends up with the debt as it
        // stood in the last pause before that.
        void Pause(int) override {
            if (panel && owedWhenOffered < 0) owedBeforePause = static_cast<int>(division(*game, 1).RetreatOwed);
        }
        Game* game = nullptr;
        int owedBeforePause = -1;
    };
    auto g = PanelGame();
    auto eager = std::make_unique<EagerFrontend>();
    // Taken before the pointer is moved away. Moving a unique_ptr leaves the object where it is,
    // so the reference stays valid.
    EagerFrontend& fe = *eager;
    fe.game = g.get();
    g->ownedFrontend = std::move(eager);
    g->frontend = &fe;
    BattlePanel panel(*g);
    // Until this is set the callbacks find no panel and record nothing, so setting up the game and
    // the panel leaves both values at -1.
    fe.panel = &panel;
    battle(*g, 1).Strategy[1] = kWithdrawal;
    panel.SelectStrategyBtnClick();
    panel.StrategyWithdrawBtnClick();
    EXPECT_EQ(fe.owedBeforePause, 2) << "one from the resolution, one for the withdrawal";
    EXPECT_EQ(fe.owedWhenOffered, 2);
    EXPECT_FALSE(panel.resolveRoundShown);
    panel.ResolveBattleRoundBtnClick();
    EXPECT_NE(+battle(*g, 1).StrategyState, 3) << "no round when both withdraw";
}

// The same result is shown once to each side, and the player's own values must come first both
// times.
TEST(CavalryPanel, TheSidesNamedFromThePlayersSideAndExitOnce) {
    for (int local : {kFrance, kPrussia}) {
        SCOPED_TRACE(local);
        auto g = testing::MakeFixtureGame();
        auto screen = std::make_unique<PanelFrontend>();
        PanelFrontend& fe = *screen;
        g->ownedFrontend = std::move(screen);
        g->frontend = &fe;
        g->vars.LocalSide = static_cast<u16>(local);
        CavalryBattleValues v;
        // The values are strength, hits taken, quality, morale and fatigue. The two sides differ
        // in each of them, so a swapped field cannot go unnoticed.
        v.france = {12, 3, 2, 3, 1};
        v.prussia = {9, 5, 1, 2, 4};
        v.winner = kFrance;
        CavalryBattlePanel panel(*g, v);
        const bool fr = local == kFrance;
        EXPECT_EQ(panel.sideName[0], fr ? "France" : "Prussia");
        EXPECT_EQ(panel.sideName[1], fr ? "Prussia" : "France");
        const CavalrySideValues& mine = panel.shown[0];
        const CavalrySideValues& theirs = panel.shown[1];
        EXPECT_EQ(mine.strength, fr ? 12 : 9);
        EXPECT_EQ(mine.hitsTaken, fr ? 3 : 5);
        EXPECT_EQ(mine.quality, fr ? 2 : 1);
        EXPECT_EQ(mine.morale, fr ? 3 : 2);
        EXPECT_EQ(mine.fatigue, fr ? 1 : 4);
        EXPECT_EQ(theirs.strength, fr ? 9 : 12);
        EXPECT_EQ(theirs.fatigue, fr ? 4 : 1);
        EXPECT_TRUE(panel.exitShown);
        panel.CavBtlExitBtnClick();
        panel.CavBtlExitBtnClick();
        EXPECT_FALSE(panel.exitShown);
        // The list must hold exactly one entry, mode 0; a second click that got through would add
        // another.
        EXPECT_EQ(fe.modes, std::vector<int>{0}) << "handed back once";
        // Leaving the panel also has the battle ticker running, so the phase can go on to its next
        // event.
        EXPECT_TRUE(g->scheduler->TickerOn(Ticker::Battle));
    }
}

}  // namespace
}  // namespace korvanne
