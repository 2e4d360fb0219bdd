// Cavalry battles: the modifier, the exchange of dice, the winner and the
// losses by passes.
#include <gtest/gtest.h>

#include "combat/cavalry.h"
#include "tests/combat/combat_fixture.h"

namespace korvanne {
namespace {

using testing::DivisionSetup;
using testing::PlaceDivision;
using testing::ScriptedDice;

// SumCavalrySide adds quality and morale, takes off fatigue, gives the screening side 2 more in an
// encounter of kind 1, and holds the result at 1 or above. The bonus goes in before that floor:
// the last row is 1 + 1 - 9 + 2 = -5, which becomes 1. Were it added after the floor, the row
// would give 3.
TEST(CavalryBattle, Modifier) {
    struct Case {
        const char* what;
        int quality, morale, fatigue;
        int kind, screening;
        int expected;
    };
    const Case cases[] = {
        {"quality and morale", 2, 3, 0, 2, 0, 5},
        {"less fatigue", 2, 3, 4, 2, 0, 1},
        {"fatigue equal to the sum leaves 1", 2, 3, 5, 2, 0, 1},
        {"the screening side's bonus", 2, 3, 0, 1, kFrance, 7},
        {"the bonus is the screening side's only", 2, 3, 0, 1, kPrussia, 5},
        {"fatigue beyond the sum", 1, 1, 9, 1, kFrance, 1},
    };
    for (const auto& c : cases) {
        auto g = testing::MakeFixtureGame();
        PlaceDivision(*g, 1, {.side = kFrance, .arm = kCavalry, .strength = 6, .quality = c.quality,
                              .morale = c.morale, .fatigue = c.fatigue});
        // An infantry division on the same hex, far stronger and of higher quality and morale. If
        // it were counted among the cavalry, its strength of 50 against 6 would pull both averages
        // up and the expected modifiers would fail.
        PlaceDivision(*g, 2, {.side = kFrance, .arm = kInfantry, .strength = 50, .quality = 4, .morale = 4});
        testing::MakeBattle(*g, 1, 10, 10);
        EXPECT_EQ(+SumCavalrySide(*g, kFrance, c.kind, c.screening).modifier, c.expected) << c.what;
    }
}

// Quality, morale and fatigue are averaged by strength and cut to whole numbers. Quality is (6 x 1
// + 2 x 3) / 8 = 1, morale (6 x 4 + 2 x 0) / 8 = 3, and fatigue (6 x 3 + 2 x 0) / 8 = 2, so the
// modifier is 2. Kind 2 with no screening side adds no bonus.
TEST(CavalryBattle, WeightedAverages) {
    auto g = testing::MakeFixtureGame();
    PlaceDivision(*g, 1, {.side = kPrussia, .arm = kCavalry, .strength = 6, .quality = 1, .morale = 4, .fatigue = 3});
    PlaceDivision(*g, 2, {.side = kPrussia, .arm = kCavalry, .strength = 2, .quality = 3, .morale = 0, .fatigue = 0});
    testing::MakeBattle(*g, 1, 10, 10);
    const CavalrySide s = SumCavalrySide(*g, kPrussia, 2, 0);
    EXPECT_EQ(+s.strength, 8);
    EXPECT_EQ(+s.quality, 12 / 8);
    EXPECT_EQ(+s.morale, 24 / 8);
    EXPECT_EQ(+s.fatigue, 18 / 8);
    EXPECT_EQ(+s.modifier, 1 + 3 - 2);
}

// A side makes one throw of two dice for each point of cavalry strength, France first, and hits
// when the raw sum of the two draws is no more than its modifier. France throws twice and Prussia
// three times. With one hit on either side a further die settles the winner: 2 gives it to France,
// 3 to Prussia.
TEST(CavalryBattle, ExchangeAndTheWinnerOnEqualHits) {
    for (u32 die : {2u, 3u}) {
        auto g = testing::MakeFixtureGame();
        TDivisionRec& fr =
            PlaceDivision(*g, 1, {.side = kFrance, .arm = kCavalry, .strength = 2, .quality = 2, .morale = 3});
        // Fatigue 9 against quality 0 and morale 1 holds Prussia's modifier at the floor of 1. Its
        // throw of 0 + 1 hits, while 1 + 1 and 5 + 5 miss.
        TDivisionRec& pr = PlaceDivision(*g, 2, {.side = kPrussia, .arm = kCavalry, .strength = 3, .quality = 0,
                                                 .morale = 1, .fatigue = 9});
        testing::MakeBattle(*g, 1, 10, 10).Class = kClassCavalryNoneScreen;
        ScriptedDice dice{
            {6, 2}, {6, 2}, {6, 3}, {6, 3},           // France, modifier 5: 4 hits, 6 misses
            {6, 0}, {6, 1}, {6, 1}, {6, 1}, {6, 5}, {6, 5},   // Prussia, modifier 1: 1 hits
            {6, die},                                  // one hit each: below 3 France wins
        };
        for (int i = 0; i < 200; ++i) dice.Add(0, 0);   // the loser's retreat
        g->rng.SetScript(&dice);
        EXPECT_FALSE(CavalryBattle(*g, 2, 0)) << "headless: the Combat Phase goes on";
        const int winner = die < 3 ? kFrance : kPrussia;
        EXPECT_EQ(+battle(*g, 1).RoundWinner, winner);
        TDivisionRec& w = winner == kFrance ? fr : pr;
        EXPECT_EQ(+w.Stragglers, 1) << "one hit left: a straggler";
        EXPECT_EQ(+w.RetreatOwed, 0) << "the winner owes no retreat";
        // The straggler comes out of the winner's strength: France goes from 2 to 1, Prussia from
        // 3 to 2.
        EXPECT_EQ(+w.Strength, winner == kFrance ? 1 : 2);
        EXPECT_TRUE(g->scheduler->TickerOn(Ticker::Battle));
        g->rng.SetScript(nullptr);
    }
}

// A window with the cavalry battle panel, and a peer, that keep the values
// they were handed.
class CavalryPanelFrontend : public HeadlessFrontend {
public:
    std::vector<CavalryBattleValues> shown;
    // With a panel to show, CavalryBattle is expected to return true and leave the Combat Phase
    // waiting, where the headless runs return false.
    bool HasCavalryBattlePanel() const override { return true; }
    void ShowCavalryBattle(Game&, const CavalryBattleValues& v) override { shown.push_back(v); }
};
class CavalryPeer : public NullPeer {
public:
    std::vector<CavalryBattleValues> sent;
    void SendCavalryBattle(const CavalryBattleValues& v) override { sent.push_back(v); }
};

// Plays the same battle with the same dice from either side's seat. The two passes differ in the
// local side and in which side is BattleSideA, so values filled in by seat instead of by nation
// would be swapped in one of them.
TEST(CavalryBattle, TheValuesGoOutWithTheirSidesNamed) {
    // Whichever side is played here, France's values are France's.
    for (int local : {kFrance, kPrussia}) {
        SCOPED_TRACE(local);
        // Declared before the game, so it is destroyed after it: the game holds the peer by a
        // plain pointer.
        CavalryPeer peer;
        auto g = testing::MakeFixtureGame();
        auto screen = std::make_unique<CavalryPanelFrontend>();
        CavalryPanelFrontend& fe = *screen;
        g->ownedFrontend = std::move(screen);
        // The assignment above destroys the frontend the game owned until now, so the plain
        // pointer has to be set to the new one as well. The reference stays good because moving
        // the unique_ptr does not move the object.
        g->frontend = &fe;
        g->peer = &peer;
        g->header().Networked = 1;
        g->vars.LocalSide = static_cast<u16>(local);
        g->vars.OtherSide = static_cast<u16>(EnemyOf(local));
        side(*g, kFrance).FogLevel = kFogMinimal;
        side(*g, kPrussia).FogLevel = kFogMinimal;
        PlaceDivision(*g, 1, {.side = kFrance, .arm = kCavalry, .strength = 2, .quality = 2, .morale = 3});
        PlaceDivision(*g, 2, {.side = kPrussia, .arm = kCavalry, .strength = 3, .quality = 0, .morale = 1,
                              .fatigue = 9});
        testing::MakeBattle(*g, 1, 10, 10).Class = kClassCavalryNoneScreen;
        g->vars.BattleSideA = static_cast<u16>(local);
        g->vars.BattleSideB = static_cast<u16>(EnemyOf(local));
        ScriptedDice dice{{6, 2}, {6, 2}, {6, 3}, {6, 3}, {6, 0}, {6, 1}, {6, 1}, {6, 1}, {6, 5}, {6, 5}, {6, 2}};
        for (int i = 0; i < 200; ++i) dice.Add(0, 0);
        g->rng.SetScript(&dice);
        EXPECT_TRUE(CavalryBattle(*g, 2, 0)) << "the panel waits for the player";
        g->rng.SetScript(nullptr);
        ASSERT_EQ(peer.sent.size(), 1u);
        ASSERT_EQ(fe.shown.size(), 1u);
        for (const CavalryBattleValues& v : {peer.sent[0], fe.shown[0]}) {
            // The values describe the sides as they fought. France shows its full strength of 2
            // although Prussia scored a hit, and Prussia shows its real fatigue of 9, not the
            // floored modifier.
            EXPECT_EQ(v.france.strength, 2);
            EXPECT_EQ(v.france.quality, 2);
            EXPECT_EQ(v.france.morale, 3);
            EXPECT_EQ(v.france.fatigue, 0);
            EXPECT_EQ(v.prussia.strength, 3);
            EXPECT_EQ(v.prussia.quality, 0);
            EXPECT_EQ(v.prussia.morale, 1);
            EXPECT_EQ(v.prussia.fatigue, 9);
            EXPECT_EQ(v.winner, +battle(*g, 1).RoundWinner);
        }
        EXPECT_EQ(peer.sent[0].france.hitsTaken, fe.shown[0].france.hitsTaken);
        EXPECT_EQ(peer.sent[0].prussia.hitsTaken, fe.shown[0].prussia.hitsTaken);
    }
}

// Both modifiers are 5 and both draws of a throw are 0, so the five throws all hit. France scores
// 3 and takes 2, which makes it the winner without a deciding die. Random(100) then chooses the
// form of its loss: 60 gives two stragglers, 61 one wounded division strength point that absorbs
// both hits.
TEST(CavalryBattle, TwoOrMoreHitsMayWound) {
    for (u32 draw : {60u, 61u}) {
        auto g = testing::MakeFixtureGame();
        TDivisionRec& fr =
            PlaceDivision(*g, 1, {.side = kFrance, .arm = kCavalry, .strength = 3, .quality = 2, .morale = 3});
        PlaceDivision(*g, 2, {.side = kPrussia, .arm = kCavalry, .strength = 2, .quality = 2, .morale = 3});
        testing::MakeBattle(*g, 1, 10, 10);
        ScriptedDice dice;
        for (int i = 0; i < 5; ++i) {   // every throw hits: 3 on Prussia, 2 on France
            dice.Add(6, 0);
            dice.Add(6, 0);
        }
        // The winner's losses are drawn straight after the throws, so this entry must stand ahead
        // of the filler that follows.
        dice.Add(100, draw);   // France, the winner, with two hits to take
        for (int i = 0; i < 200; ++i) dice.Add(0, 0);
        g->rng.SetScript(&dice);
        CavalryBattle(*g, 2, 0);
        EXPECT_EQ(+battle(*g, 1).RoundWinner, kFrance);
        if (draw < 61) {
            EXPECT_EQ(+fr.Stragglers, 2) << "two stragglers, one hit each";
            EXPECT_EQ(+fr.Wounded, 0);
        } else {
            EXPECT_EQ(+fr.Stragglers, 0);
            EXPECT_EQ(+fr.Wounded, 1) << "one wounded for two hits";
        }
        // Strength falls by the stragglers and wounded, not by the hits: 3 - 2 = 1 with two
        // stragglers, 3 - 1 = 2 with one wounded.
        EXPECT_EQ(+fr.Strength, draw < 61 ? 1 : 2);
        g->rng.SetScript(nullptr);
    }
}

TEST(CavalryBattle, ASideWithoutCavalryEndsTheEncounter) {
    auto g = testing::MakeFixtureGame();
    PlaceDivision(*g, 1, {.side = kFrance, .arm = kCavalry, .strength = 2});
    testing::MakeBattle(*g, 1, 10, 10);
    ScriptedDice dice{{6, 0}, {6, 0}, {6, 0}, {6, 0}};
    g->rng.SetScript(&dice);
    EXPECT_FALSE(CavalryBattle(*g, 2, 0));
    // France's two throws use up the script. A deciding die or a loss draw would ask for more, so
    // the encounter stops after the throws, with no winner and the ticker on for the next step.
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+battle(*g, 1).RoundWinner, 0);
    EXPECT_TRUE(g->scheduler->TickerOn(Ticker::Battle));
    g->rng.SetScript(nullptr);
}

}  // namespace
}  // namespace korvanne
