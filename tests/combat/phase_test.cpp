// The Combat Phase driver, the pitched battle's set-up and the battle panel's
// flow.
#include <gtest/gtest.h>

#include "combat/battle_panel.h"
#include "combat/battle_table.h"
#include "combat/combat_phase.h"
#include "combat/install.h"
#include "combat/losses.h"
#include "tests/combat/combat_fixture.h"

namespace korvanne {
namespace {

using testing::DivisionSetup;
using testing::PlaceCorps;
using testing::PlaceDivision;
using testing::ScriptedDice;

// A campaign in its Combat Phase with the combat rules installed; the
// period continuation is counted.
std::unique_ptr<HeadlessGame> CombatGame() {
    // The continuation is set after InstallCombatRules, so nothing the rules put into the hooks
    // can take its place. It moves the phase on to kPhaseOrders, and that change is how a test
    // sees that it has run.
    auto g = testing::MakeFixtureGame();
    InstallCombatRules(g->hooks);
    g->hooks.PeriodContinuation = [](Game& game) { game.vars.Phase = kPhaseOrders; };
    g->vars.Phase = kPhaseCombat;
    // The phase step advances CurrentBattle before it looks at a battle, so 0 makes battle 1 the
    // first one considered. Tests that lay down battles by hand or detect them put it back to 0
    // just before stepping for the same reason.
    g->vars.CurrentBattle = 0;
    return g;
}

// A skirmish on an unmarked hex is only announced and marked; it does not use up a timer event.
// One step therefore runs through both skirmishes and on to the end of the list. Slot 2 is left
// empty between them to show that a gap does not stop the walk.
TEST(CombatPhase, OnlyUnmarkedSkirmishesEndThePhaseInTheFirstEvent) {
    auto g = CombatGame();
    testing::MakeBattle(*g, 1, 5, 6).Class = kClassSkirmishPrussia;
    testing::MakeBattle(*g, 3, 7, 8).Class = kClassSkirmishFrance;
    g->vars.CurrentBattle = 0;
    EXPECT_EQ(CombatPhaseStep(*g), CombatStep::PhaseOver);
    auto& screen = testing::Screen(*g);
    EXPECT_EQ(screen.Lines("skirmish: "),
              (std::vector<std::string>{"skirmish: Skirmish at 5,6", "skirmish: Skirmish at 7,8"}));
    EXPECT_EQ(screen.Text(Label::PhaseText), "Combat Phase Over");
    // The unary plus passes gtest a promoted copy of the record field. The EXPECT macros take
    // their arguments by reference and would otherwise bind to the field itself.
    EXPECT_EQ(+cell(*g, 5, 6).BattleMarker, 1) << "the skirmish hexes are marked for the next Combat Phase";
    EXPECT_EQ(+cell(*g, 7, 8).BattleMarker, 1);
    // With the phase over there is nothing left to time, so the battle ticker must be off.
    // CurrentBattle rests at 16 once the list has been run through.
    EXPECT_FALSE(g->scheduler->TickerOn(Ticker::Battle));
    EXPECT_EQ(+g->vars.CurrentBattle, 16);
}

// The hook wraps the step: when the step reports the end of the phase, the hook calls
// PeriodContinuation. The second call then finds the game already in kPhaseOrders and must leave
// CurrentBattle where it was.
TEST(CombatPhase, TheHookRunsThePeriodContinuationAtTheEnd) {
    auto g = CombatGame();
    g->hooks.BattleTickerTimer(*g);
    EXPECT_EQ(+g->vars.Phase, kPhaseOrders);
    g->hooks.BattleTickerTimer(*g);
    EXPECT_EQ(+g->vars.CurrentBattle, 16) << "held at 16";
}

TEST(CombatPhase, NothingOutsideTheCombatPhase) {
    auto g = CombatGame();
    // The skirmish below would be announced in the Combat Phase, so the empty log shows that the
    // step turned back on the phase alone, before touching the battle list.
    g->vars.Phase = kPhaseMovement;
    testing::MakeBattle(*g, 1, 5, 6).Class = kClassSkirmishPrussia;
    g->vars.CurrentBattle = 0;
    EXPECT_EQ(CombatPhaseStep(*g), CombatStep::NotInCombat);
    EXPECT_TRUE(testing::Screen(*g).Lines("skirmish: ").empty());
}

// Three battles take two settling events: battle 1 has no division to withdraw and is skipped
// within the first event, which goes on to settle battle 2. Battle 3 gets the second event, and a
// third finds the list exhausted.
TEST(CombatPhase, AnEmptyWithdrawalIsPassedOverAndEachBattleTakesOneEvent) {
    auto g = CombatGame();
    testing::MakeBattle(*g, 1, 5, 5).Class = kClassPrussiaOutnumbered;   // nobody there
    testing::MakeBattle(*g, 2, 10, 10).Class = kClassCavalryNoneScreen;
    testing::MakeBattle(*g, 3, 12, 12).Class = kClassCavalryFranceScreens;
    // Divisions 1 and 2 name no hex and so stand on the fixture's default, 10,10, where battle 2
    // is. Only the pair for battle 3 needs coordinates.
    PlaceDivision(*g, 1, {.side = kFrance, .arm = kCavalry});
    PlaceDivision(*g, 2, {.side = kPrussia, .arm = kCavalry});
    PlaceDivision(*g, 3, {.side = kFrance, .x = 12, .y = 12, .arm = kCavalry, .posture = kPostureScreen});
    PlaceDivision(*g, 4, {.side = kPrussia, .x = 12, .y = 12, .arm = kCavalry});
    g->vars.CurrentBattle = 0;
    EXPECT_EQ(CombatPhaseStep(*g), CombatStep::Settled);
    EXPECT_EQ(+g->vars.CurrentBattle, 2);
    // The ticker has to be left running after a settled battle, since its next event is what takes
    // up the following one.
    EXPECT_TRUE(g->scheduler->TickerOn(Ticker::Battle));
    EXPECT_NE(+battle(*g, 2).RoundWinner, 0);
    EXPECT_EQ(CombatPhaseStep(*g), CombatStep::Settled);
    EXPECT_EQ(+g->vars.CurrentBattle, 3);
    EXPECT_NE(+battle(*g, 3).RoundWinner, 0);
    EXPECT_EQ(CombatPhaseStep(*g), CombatStep::PhaseOver);
}

TEST(CombatPhase, HeadlessPitchedBattlesAreFoughtAtOnce) {
    // The second pass makes France a human side on the local machine. The result must be the same,
    // because the plain headless frontend offers no battle panel and the step has no player to
    // wait for.
    for (int local : {0, 1}) {
        auto g = CombatGame();
        g->vars.LocalSide = static_cast<u16>(local);
        side(*g, kFrance).Human = local == 1 ? 1 : 0;
        PlaceCorps(*g, 1, kFrance, 10, 10, 5);
        PlaceCorps(*g, 2, kPrussia, 10, 10, 3);
        PlaceDivision(*g, 1, {.side = kFrance, .strength = 30, .corps = 1});
        PlaceDivision(*g, 2, {.side = kPrussia, .strength = 30, .corps = 2});
        // DetectBattles builds the battle record from the divisions on the map, so corps and
        // divisions must be placed before it. The ASSERT stops here if no battle came of it, as
        // the later checks would read an empty record.
        ASSERT_TRUE(DetectBattles(*g));
        g->vars.CurrentBattle = 0;
        EXPECT_EQ(CombatPhaseStep(*g), CombatStep::Settled) << "local side " << local;
        const TBattleRec& b = battle(*g, 1);
        EXPECT_NE(+b.Strategy[0], 0) << "the computer chose for France";
        EXPECT_NE(+b.Strategy[1], 0) << "the computer chose for Prussia";
        // Commander holds a corps number, indexed 0 for France and 1 for Prussia; each side has
        // just one corps here, so the choice is forced.
        EXPECT_EQ(+b.Commander[0], 1);
        EXPECT_EQ(+b.Commander[1], 2);
        EXPECT_TRUE(g->scheduler->TickerOn(Ticker::Battle));
        EXPECT_EQ(CombatPhaseStep(*g), CombatStep::PhaseOver);
    }
}

TEST(CombatPhase, BothWithdrawingInTheAutomaticRoundWalkAway) {
    auto g = CombatGame();
    // The two towns lie on either side of the battle in column 10, at rows 5 and 15, so the sides
    // walk in opposite directions and neither bars the other's way.
    for (int t : {1, 2}) {
        TTownRec& r = town(*g, t);
        r.Exists = 1;
        r.Owner = static_cast<u8>(t);
        r.X = 10;
        r.Y = static_cast<u16>(t == 1 ? 5 : 15);
    }
    PlaceCorps(*g, 1, kFrance, 10, 10).RetreatTown = 1;
    PlaceCorps(*g, 2, kPrussia, 10, 10).RetreatTown = 2;
    // Falling back already, both sides choose to withdraw.
    PlaceDivision(*g, 1, {.side = kFrance, .strength = 30, .corps = 1, .posture = 1});
    PlaceDivision(*g, 2, {.side = kPrussia, .strength = 30, .corps = 2, .posture = 1});
    ASSERT_TRUE(DetectBattles(*g));
    g->vars.CurrentBattle = 0;
    EXPECT_EQ(CombatPhaseStep(*g), CombatStep::Settled);
    const TBattleRec& b = battle(*g, 1);
    EXPECT_EQ(+b.BattleType, kWithdrawal);
    // When both sides withdraw, neither is the withdrawing side and neither wins, so both fields
    // stay 0 and no victory is counted below.
    EXPECT_EQ(+b.WithdrawingSide, 0);
    EXPECT_EQ(+b.RoundWinner, 0);
    // Each division owes one hex from the resolution and one more for the withdrawal. In the
    // automatic round these are walked at once: row 10 becomes 8 for France and 12 for Prussia,
    // with nothing left owing.
    EXPECT_EQ(+division(*g, 1).Y, 8) << "two hexes toward its retreat town";
    EXPECT_EQ(+division(*g, 2).Y, 12);
    EXPECT_EQ(+division(*g, 1).RetreatOwed, 0);
    EXPECT_EQ(+g->tail().BattleVictories[0] + g->tail().BattleVictories[1], 0);
}

// CommandLevel gives the side's own fog level unless an active army headquarters is close to the
// battle, in which case it drops to kFogMinimal. At 10,12 the army is two hexes from 10,10 and too
// far; at 10,11 it is adjacent and counts, until it is made inactive.
TEST(CommandLevel, ArmyHeadquartersNearTheBattleCommands) {
    auto g = testing::MakeFixtureGame();
    side(*g, kFrance).FogLevel = kFogFull;
    army(*g, 1).Side = kFrance;
    army(*g, 1).Active = 1;
    army(*g, 1).X = 10;
    army(*g, 1).Y = 12;
    testing::MakeBattle(*g, 1, 10, 10);
    EXPECT_EQ(+CommandLevel(*g, kFrance), kFogFull);
    army(*g, 1).Y = 11;
    EXPECT_EQ(+CommandLevel(*g, kFrance), kFogMinimal);
    army(*g, 1).Active = 0;
    EXPECT_EQ(+CommandLevel(*g, kFrance), kFogFull);
}

// Strength is summed from the divisions on the battle hex, not from where the corps itself stands.
// Corps 3 has the highest initiative and a division of 50, but that division is at 11,10, so the
// choice lies between corps 1 and 2 with 10 points each.
TEST(ChooseBattleCommanders, TheStrongestListedCorpsOnTheHex) {
    auto g = testing::MakeFixtureGame();
    PlaceCorps(*g, 1, kFrance, 10, 10, 7);
    PlaceCorps(*g, 2, kFrance, 10, 10, 4);
    PlaceCorps(*g, 3, kFrance, 10, 10, 9);
    PlaceDivision(*g, 1, {.side = kFrance, .strength = 10, .corps = 1});
    PlaceDivision(*g, 2, {.side = kFrance, .strength = 10, .corps = 2});
    PlaceDivision(*g, 3, {.side = kFrance, .x = 11, .strength = 50, .corps = 3});
    PlaceDivision(*g, 4, {.side = kPrussia, .strength = 10});
    FindBattles(*g);
    // ChooseBattleCommanders takes no battle number and works on the current one, so CurrentBattle
    // has to point at the record FindBattles has just filled.
    g->vars.CurrentBattle = 1;
    ChooseBattleCommanders(*g);
    const TBattleRec& b = battle(*g, 1);
    EXPECT_EQ(+b.Commander[0], 1) << "the first listed on equal strength";
    // Initiative comes over with the commander: 7 is the value given to corps 1. A side without a
    // commanding corps gets 0 for both.
    EXPECT_EQ(+b.Initiative[0], 7);
    EXPECT_EQ(+b.Commander[1], 0) << "corps 0 never commands";
    EXPECT_EQ(+b.Initiative[1], 0);
}

// A window that can show the battle panel (binding it does nothing here).
class PanelFrontend : public HeadlessFrontend {
public:
    // This answer decides whether the phase step may stop for a human side. With it the step can
    // return NeedsPlayer; the plain headless frontend lets the same battle be settled at once.
    bool HasBattlePanel() const override { return true; }
};

// A solitaire game with France played at fog level 1 and a window that can
// show the battle panel.
std::unique_ptr<HeadlessGame> PanelGame(int frenchCavalry = 0, int terrain = kClear, int attacker = kFrance) {
    auto g = CombatGame();
    g->vars.LocalSide = kFrance;
    side(*g, kFrance).Human = 1;
    // The game owns the window through ownedFrontend and uses it through the bare pointer in
    // frontend. Both are replaced together so that the pointer refers to the object now owned.
    g->ownedFrontend = std::make_unique<PanelFrontend>();
    g->frontend = g->ownedFrontend.get();
    cell(*g, 10, 10).Terrain = static_cast<u8>(terrain);
    // The side that controls the hex is the defender, so giving the hex to France turns Prussia
    // into the attacker.
    if (attacker == kPrussia) cell(*g, 10, 10).Control = kFrance;
    leader(*g, 1).Name.Set("Lannes");
    leader(*g, 2).Name.Set("Tauentzien");
    PlaceCorps(*g, 1, kFrance, 10, 10, 6).Leader = 1;
    PlaceCorps(*g, 2, kPrussia, 10, 10, 3).Leader = 2;
    PlaceDivision(*g, 1, {.side = kFrance, .strength = 20, .corps = 1, .readiness = 1});
    // Without French cavalry number 2 is left unused rather than closed up, so divisions 3 and 4
    // are Prussia's in every game built here.
    if (frenchCavalry) PlaceDivision(*g, 2, {.side = kFrance, .arm = kCavalry, .strength = frenchCavalry, .corps = 1});
    PlaceDivision(*g, 3, {.side = kPrussia, .strength = 20, .corps = 2});
    PlaceDivision(*g, 4, {.side = kPrussia, .arm = kCavalry, .strength = 4, .corps = 2});
    // EXPECT is used because an ASSERT returns without a value and will not compile in a function
    // that returns a pointer.
    EXPECT_TRUE(DetectBattles(*g));
    g->vars.CurrentBattle = 0;
    return g;
}

TEST(BattlePanel, SetUpShowsTheBattleAndWaits) {
    auto g = PanelGame();
    // The step must come before the panel: it picks the battle, names the commanders and lets the
    // computer choose for Prussia, and the panel's constructor then reads all this from the game.
    ASSERT_EQ(CombatPhaseStep(*g), CombatStep::NeedsPlayer);
    EXPECT_FALSE(g->scheduler->TickerOn(Ticker::Battle)) << "the phase waits for the player";
    BattlePanel panel(*g);
    EXPECT_EQ(panel.sideLbl[0], "France");
    EXPECT_EQ(panel.sideLbl[1], "Prussia");
    EXPECT_EQ(panel.leaderLbl[0], "Lannes");
    EXPECT_EQ(panel.leaderLbl[1], "Tauentzien");
    // The first index is the side and the second the arm, so [1][1] is Prussia's cavalry, the 4
    // points of division 4.
    EXPECT_EQ(panel.strength[1][1], 4);
    EXPECT_TRUE(panel.selectStrategyShown);
    EXPECT_FALSE(panel.resolveRoundShown);
    // The order of the lines is fixed as well as their text. Other tests count on these ten when
    // they look for the round's log behind them. Prussia has the cavalry superiority with 4 points
    // against none.
    EXPECT_EQ(panel.memo,
              (std::vector<std::string>{"Battle at : 10,10", " Modifiers", "Clear (Terrain) Effect On Artillery +20%",
                                        "No Terrain Effect On Infantry", "Clear (Terrain) Effect On Cavalry 0%",
                                        "Coalition has Cavalry Superiority", "Effect On Artillery +33%",
                                        "Effect On Infantry +20%", "French Readiness 10", "Prussian Readiness 10"}));
    EXPECT_EQ(+battle(*g, 1).Strategy[0], 0) << "the player's side waits for his choice";
    EXPECT_NE(+battle(*g, 1).Strategy[1], 0) << "the computer has chosen for Prussia";
}

TEST(BattlePanel, WhichStrategiesAreOffered) {
    // The expected values follow three rules. The attacker may pin where the defender holds. A
    // pitched battle needs readiness. A charge needs the attacker, open ground and more cavalry,
    // for instance 10 points against Prussia's 4.
    struct Case {
        const char* what;
        int frenchCavalry, terrain, attacker, readiness;
        const char* pinning;
        bool pitched, charge;
    };
    const Case cases[] = {
        {"attacker with more cavalry in the open", 10, kClear, kFrance, 1, "Pinning", true, true},
        {"no charge in a town", 10, kTown, kFrance, 1, "Pinning", true, false},
        {"no charge for the defender", 10, kClear, kPrussia, 1, "Hold", true, false},
        {"no charge with less cavalry", 0, kClear, kFrance, 1, "Pinning", true, false},
        {"no pitched battle without readiness", 10, kClear, kFrance, 0, "Pinning", false, true},
    };
    for (const auto& c : cases) {
        auto g = PanelGame(c.frenchCavalry, c.terrain, c.attacker);
        ASSERT_EQ(CombatPhaseStep(*g), CombatStep::NeedsPlayer) << c.what;
        BattlePanel panel(*g);
        // PanelGame gives France a readiness of 1, shown as 10 in the battle record. The case's
        // value is written over it before the click, because the click is what works out which
        // buttons to offer.
        battle(*g, 1).Readiness[0] = static_cast<u16>(c.readiness * 10);
        panel.SelectStrategyBtnClick();
        EXPECT_FALSE(panel.selectStrategyShown);
        EXPECT_TRUE(panel.strategyPanelShown);
        EXPECT_EQ(+battle(*g, 1).StrategyState, 1);
        EXPECT_TRUE(panel.withdrawShown);
        EXPECT_EQ(panel.pinningCaption, c.pinning) << c.what;
        EXPECT_EQ(panel.pitchedShown, c.pitched) << c.what;
        EXPECT_EQ(panel.chargeShown, c.charge) << c.what;
    }
}

TEST(BattlePanel, ARoundAndContinue) {
    auto g = PanelGame();
    ASSERT_EQ(CombatPhaseStep(*g), CombatStep::NeedsPlayer);
    BattlePanel panel(*g);
    TBattleRec& b = battle(*g, 1);
    // The computer chose for Prussia during the step, so its choice is replaced here, before the
    // player's click. That click brings the two strategies together and fixes BattleType.
    b.Strategy[1] = kHolding;   // France's pitched battle will prevail
    panel.SelectStrategyBtnClick();
    panel.StrategyPitchedBtnClick();
    EXPECT_FALSE(panel.strategyPanelShown);
    EXPECT_EQ(+b.BattleType, kPitchedBattle);
    EXPECT_EQ(panel.btlTypeLbl, "Pitched Battle");
    ASSERT_TRUE(panel.resolveRoundShown);
    panel.ResolveBattleRoundBtnClick();
    EXPECT_FALSE(panel.resolveRoundShown);
    EXPECT_TRUE(panel.endOfBattleShown);
    // StrategyState is 1 while the strategy buttons are open and has reached 3 once the round is
    // resolved.
    EXPECT_EQ(+b.StrategyState, 3);
    // Divisions 1, 3 and 4 are on the hex, as this game has no French cavalry. Their three lines
    // follow the ten from the set-up, so the first one is at index 10.
    EXPECT_EQ(panel.memo.size(), 10u + 3u) << "one log line for each division that fired";
    EXPECT_EQ(panel.memo[10].rfind("Division 1 Str:20 Ftg:0  Mod:", 0), 0u) << panel.memo[10];
    EXPECT_EQ(panel.losses[0][0], +b.InfantryHits[0]);
    // Resolving the round only records the losses as pending hits. Closing the battle applies and
    // clears them, and starts the ticker again so that the phase can go on.
    panel.EndOfBattleBtnClick();
    EXPECT_EQ(testing::Screen(*g).Text(Label::MessageText), "Battle completed");
    EXPECT_TRUE(g->scheduler->TickerOn(Ticker::Battle));
    for (int d = 1; d <= 4; ++d) EXPECT_EQ(+division(*g, d).PendingHits, 0) << "losses applied";
}

// With both sides withdrawing there is nothing to resolve, so the panel goes straight from the
// strategy to the end of the battle without offering the round button.
TEST(BattlePanel, BothWithdrawingSkipsTheRound) {
    auto g = PanelGame();
    ASSERT_EQ(CombatPhaseStep(*g), CombatStep::NeedsPlayer);
    BattlePanel panel(*g);
    battle(*g, 1).Strategy[1] = kWithdrawal;
    panel.SelectStrategyBtnClick();
    panel.StrategyWithdrawBtnClick();
    EXPECT_EQ(panel.memo.back(), "Withdrawal underway");
    EXPECT_TRUE(panel.endOfBattleShown);
    EXPECT_FALSE(panel.resolveRoundShown);
    EXPECT_EQ(+battle(*g, 1).RoundWinner, 0);
    // The end button has not been pressed, so both hexes are still owed here and no step has been
    // taken.
    EXPECT_EQ(+division(*g, 1).RetreatOwed, 2) << "one from the resolution, one more for the withdrawal";
}

TEST(BattlePanel, TheRoundsWinnerAndLoser) {
    auto g = PanelGame();
    // Prussia's divisions have no morale left to fire with: France wins.
    division(*g, 3).Morale = 0;
    division(*g, 4).Morale = 0;
    PlaceCorps(*g, 3, kPrussia, 10, 10).Stance = 0;   // shattered already
    PlaceDivision(*g, 5, {.side = kPrussia, .strength = 5, .corps = 3, .morale = 0});
    corps(*g, 2).Stance = 3;
    corps(*g, 1).CommandHits = 8;
    // Battles are detected a second time because corps 3 and division 5 were added after PanelGame
    // had built its list. CurrentBattle then goes back to 0 so that the step begins with battle 1
    // again.
    ASSERT_TRUE(DetectBattles(*g));
    g->vars.CurrentBattle = 0;
    ASSERT_EQ(CombatPhaseStep(*g), CombatStep::NeedsPlayer);
    BattlePanel panel(*g);
    TBattleRec& b = battle(*g, 1);
    // The step fills in strategy and initiative itself, so the values that are to decide the
    // battle must be set after it and before the player's click.
    b.Strategy[1] = kPitchedBattle;
    b.Initiative[1] = 0;
    b.Initiative[0] = 50;
    panel.SelectStrategyBtnClick();
    panel.StrategyPitchedBtnClick();
    panel.ResolveBattleRoundBtnClick();
    ASSERT_EQ(+b.RoundWinner, kFrance);
    EXPECT_EQ(+g->tail().BattleVictories[0], 1);
    // Defeat lowers the stance of the beaten side's corps from 3 to 1, but must not raise one that
    // is already at 0, or a shattered corps would come back to life.
    EXPECT_EQ(+corps(*g, 2).Stance, 1) << "the beaten corps falls back";
    EXPECT_EQ(+corps(*g, 3).Stance, 0) << "a shattered corps stays shattered";
    EXPECT_EQ(+division(*g, 3).Posture, kPostureFallback);
    // Winning eases the commanding corps: 8 command hits times three quarters leaves 6.
    EXPECT_EQ(+corps(*g, 1).CommandHits, 6) << "the winner keeps three quarters";
}

TEST(BattlePanel, OnlyCavalryOnTheHexCharges) {
    auto g = PanelGame(20);
    // Division 6 belongs to the charging corps but stands one hex away, at 11,10. It must stay out
    // of the log although its corps is in the battle.
    PlaceDivision(*g, 6, {.side = kFrance, .x = 11, .arm = kCavalry, .strength = 10, .corps = 1});
    ASSERT_EQ(CombatPhaseStep(*g), CombatStep::NeedsPlayer);
    BattlePanel panel(*g);
    TBattleRec& b = battle(*g, 1);
    b.Strategy[1] = kHolding;
    b.Initiative[0] = 50;
    panel.SelectStrategyBtnClick();
    ASSERT_TRUE(panel.chargeShown);
    panel.StrategyChargeBtnClick();
    ASSERT_EQ(+b.BattleType, kCavalryCharge);
    // The memo's length is taken after the strategy is chosen, so that only the lines written by
    // the round itself are counted.
    const std::size_t before = panel.memo.size();
    panel.ResolveBattleRoundBtnClick();
    ASSERT_EQ(panel.memo.size(), before + 2) << "only the cavalry on the hex charges, on both sides";
    EXPECT_EQ(panel.memo[before].rfind("Division 2 ", 0), 0u) << panel.memo[before];
    EXPECT_EQ(panel.memo[before + 1].rfind("Division 4 ", 0), 0u) << panel.memo[before + 1];
    for (int d : {3, 4}) {
        EXPECT_EQ(+division(*g, d).PendingHits, 0) << "a charge drives the defender back";
    }
}

// A report goes to a side that is both human and under full fog. Only Human changes between the
// passes, so it can serve as the expected number of reports too.
TEST(BattleReports, OnlyForAPersonUnderFullFog) {
    for (int human : {0, 1}) {
        auto g = CombatGame();
        side(*g, kPrussia).FogLevel = kFogFull;
        side(*g, kPrussia).Human = static_cast<u8>(human);
        PlaceCorps(*g, 1, kFrance, 10, 10, 5);
        PlaceCorps(*g, 2, kPrussia, 10, 10, 3);
        PlaceDivision(*g, 1, {.side = kFrance, .strength = 30, .corps = 1});
        PlaceDivision(*g, 2, {.side = kPrussia, .strength = 30, .corps = 2});
        ASSERT_TRUE(DetectBattles(*g));
        g->vars.CurrentBattle = 0;
        CombatPhaseStep(*g);
        int reports = 0;
        // A report record with corps 0 is empty, so counting the others gives the number written.
        for (int r = 1; r <= kBattleReports; ++r)
            if (battleReport(*g, r).Corps != 0) ++reports;
        EXPECT_EQ(+reports, human) << (human ? "a human side learns by report" : "the computer is told nothing");
        if (human) {
            const TBattleReportRec& r = battleReport(*g, 1);
            // The report is addressed to Prussia's corps 2, and OwnStrength still shows the 30
            // points it brought to the battle.
            EXPECT_EQ(+r.Corps, 2);
            EXPECT_EQ(+r.BattleX, 10);
            EXPECT_EQ(+r.OwnStrength[0], 30);
            EXPECT_EQ(+r.Active, 1);
        }
    }
}

}  // namespace
}  // namespace korvanne

namespace korvanne {
namespace {

// A peer that keeps what is sent to it.
class RecordingPeer : public NullPeer {
public:
    // Each entry is the message number followed by what it concerns. Messages not overridden here
    // fall through to NullPeer and leave no trace in the list.
    std::vector<std::string> sent;
    void SendCorpsShattered(int k) override { sent.push_back("80 corps " + std::to_string(k)); }
    void SendBattleLocation(int x, int y) override {
        sent.push_back("84 " + std::to_string(x) + "," + std::to_string(y));
    }
    void SendDivisionWithdrawing(int d) override { sent.push_back("86 division " + std::to_string(d)); }
};

TEST(NetworkMessages, TheHostTellsThePeer) {
    for (int networked : {0, 1}) {
        // The peer is declared before the game, so it is destroyed after it and the game's bare
        // pointer to it stays valid throughout.
        RecordingPeer peer;
        const std::vector<std::string>& sent = peer.sent;
        auto g = CombatGame();
        g->peer = &peer;
        // IsHost is set in both passes, so the Networked flag alone decides whether anything is
        // sent.
        g->header().Networked = static_cast<u8>(networked);
        g->vars.LocalSide = kFrance;
        g->vars.OtherSide = kPrussia;
        g->vars.IsHost = 1;
        TCorpsRec& k = PlaceCorps(*g, 4, kPrussia, 10, 10);
        // Reaching the threshold is enough: a corps shatters when its command hits equal it, not
        // only when they exceed it.
        k.CommandHits = k.BreakThreshold;
        CheckCorpsShattering(*g);
        // Prussia needs a town of its own to fall back on, four hexes down the column, so that
        // division 2 withdraws from the 80 points facing it.
        town(*g, 1).Exists = 1;
        town(*g, 1).Owner = kPrussia;
        town(*g, 1).X = 20;
        town(*g, 1).Y = 24;
        PlaceDivision(*g, 1, {.side = kFrance, .x = 20, .y = 20, .strength = 80});
        PlaceDivision(*g, 2, {.side = kPrussia, .x = 20, .y = 20, .arm = kCavalry, .strength = 10});
        testing::MakeBattle(*g, 1, 20, 20).Class = kClassPrussiaOutnumbered;
        g->vars.CurrentBattle = 0;
        CombatPhaseStep(*g);
        if (networked) {
            // Order matters: the shattering check runs before the phase step. The peer would
            // record a battle location too, but an outnumbered withdrawal sends none.
            EXPECT_EQ(sent, (std::vector<std::string>{"80 corps 4", "86 division 2"}));
        } else {
            EXPECT_TRUE(sent.empty()) << "nothing goes out in a solitaire game";
        }
    }
}

}  // namespace
}  // namespace korvanne

namespace korvanne {
namespace {

// Keeps the messages that frame a pitched battle between two machines: its location (84), the
// request for a strategy (82) and its end (103), in the order sent.
class BattleEndPeer : public NullPeer {
public:
    std::vector<std::string> sent;
    void SendBattleLocation(int x, int y) override {
        sent.push_back("84 " + std::to_string(x) + "," + std::to_string(y));
    }
    void SendBattleStart() override { sent.push_back("82"); }
    void SendBattleEnded() override { sent.push_back("103"); }
};

// France is the host's side and lacks its commander in both tests; the fog level passed in decides
// whether Prussia's is present. The game keeps only a pointer to the peer, so the caller's object
// must outlive it.
std::unique_ptr<HeadlessGame> HostWithoutItsCommander(BattleEndPeer& peer, int prussianFog) {
    auto g = PanelGame();
    g->peer = &peer;
    g->header().Networked = 1;
    g->vars.IsHost = 1;
    g->vars.OtherSide = kPrussia;
    side(*g, kFrance).FogLevel = kFogFull;
    side(*g, kPrussia).FogLevel = static_cast<u16>(prussianFog);
    side(*g, kPrussia).Human = 1;
    return g;
}

// The host's commander is absent (Full fog, no army near): the battle is
// fought at once.  The other player's commander is there: he is asked (82)
// and the battle waits for his strategy, then ends on both machines.
TEST(NetworkMessages, TheHostWithoutItsCommanderAsksTheOtherPlayer) {
    BattleEndPeer peer;
    auto g = HostWithoutItsCommander(peer, kFogEnemy);
    ASSERT_EQ(CombatPhaseStep(*g), CombatStep::NeedsPlayer);
    EXPECT_FALSE(g->scheduler->TickerOn(Ticker::Battle));
    EXPECT_EQ(peer.sent, (std::vector<std::string>{"84 10,10", "82"}));
    EXPECT_NE(+battle(*g, 1).Strategy[0], 0);
    EXPECT_EQ(+battle(*g, 1).Strategy[1], 0) << "Prussia's strategy is the other player's";
    EXPECT_EQ(+g->vars.AwaitingOtherStrategy, 1);
    // FightAwaitedBattle resumes the battle the step left open. The missing strategy has to be in
    // the record first, since the fight needs one from each side.
    battle(*g, 1).Strategy[1] = kHolding;   // as message 83 brings it
    FightAwaitedBattle(*g);
    EXPECT_EQ(peer.sent.back(), "103");
    EXPECT_TRUE(g->scheduler->TickerOn(Ticker::Battle));
    EXPECT_EQ(+g->vars.AwaitingOtherStrategy, 0);
}

// Neither commander is there: the computer chooses for both sides (the
// other side was left without a strategy before), and the battle ends on
// both machines.
TEST(NetworkMessages, NeitherCommanderThereTheComputerChoosesForBoth) {
    BattleEndPeer peer;
    auto g = HostWithoutItsCommander(peer, kFogFull);
    ASSERT_EQ(CombatPhaseStep(*g), CombatStep::Settled);
    EXPECT_NE(+battle(*g, 1).Strategy[0], 0);
    EXPECT_NE(+battle(*g, 1).Strategy[1], 0);
    // No 82 appears between location and end, because nobody on the other machine is asked. The
    // step can therefore return Settled instead of waiting.
    EXPECT_EQ(peer.sent, (std::vector<std::string>{"84 10,10", "103"}));
}

}  // namespace
}  // namespace korvanne
