// Battle strategies: the computer's choice and the resolution by initiative.
#include <gtest/gtest.h>

#include "combat/battle_table.h"
#include "combat/strategy.h"
#include "tests/combat/combat_fixture.h"

namespace korvanne {
namespace {

using testing::DivisionSetup;
using testing::PlaceDivision;
using testing::ScriptedDice;

// Tests how the computer picks a battle strategy from the situation on the hex, and how
// ResolveStrategies turns both sides' choices into initiative, battle type, fire mode and retreats
// owed. The resolution tests fill a battle record by hand, with index 0 for France and 1 for
// Prussia, and read the results from that record and from the divisions. The choice tests place
// divisions, let FindBattles and SumBattleStrengths build the record, and then ask for a strategy.
// The initiative table replaces the random rolls with scripted dice, so its sums are exact.
struct InitiativeCase {
    const char* what;
    int strategy;
    int cav, inf;          // side 1 (the attacker)
    int defenderCav;
    std::vector<struct ScriptedDice::Draw> draws;
    int expected;          // from a seed of 5
};

// The expected sums are written term by term to tell the draws from the fixed bonuses. "pinning,
// cavalry side" starts at 5 and gets draws 2 and 4 plus a fixed 3, making 14; plain pinning gets 2
// + 1 and ends at 8. Draws count from 0: cavalry withdrawing alone gains 12 with two zeros and 22
// with two fives. Two rows lower the seed instead: holding sets it to 1, and withdrawal without
// cavalry halves 5 to 2.
TEST(ResolveStrategies, InitiativeTable) {
    const InitiativeCase cases[] = {
        {"holding", kHolding, 5, 10, 0, {}, 1},
        {"pinning, cavalry side", kPinning, 10, 5, 0, {{6, 2}, {6, 4}}, 5 + 2 + 3 + 4},
        {"pinning", kPinning, 5, 10, 0, {{6, 2}, {3, 1}}, 5 + 3},
        {"pitched, cavalry side", kPitchedBattle, 10, 5, 0, {{6, 2}}, 5 + 5},
        {"pitched, cavalry against none", kPitchedBattle, 5, 10, 0, {{3, 1}, {6, 2}}, 5 + 1 + 5},
        {"pitched, cavalry against cavalry", kPitchedBattle, 5, 10, 3, {{3, 2}}, 5 + 2},
        {"pitched, no cavalry", kPitchedBattle, 0, 10, 0, {{3, 2}}, 5 + 2},
        {"charge, cavalry side", kCavalryCharge, 10, 5, 0, {{6, 1}, {6, 2}}, 5 + 1 + 5 + 2},
        {"charge against none", kCavalryCharge, 5, 10, 0, {{6, 1}, {6, 2}}, 5 + 4 + 5},
        {"charge against cavalry", kCavalryCharge, 5, 10, 2, {{6, 1}}, 5 + 4},
        {"withdrawal without cavalry halves", kWithdrawal, 0, 10, 0, {}, 2},
        {"withdrawal of cavalry alone, least", kWithdrawal, 10, 0, 20, {{6, 0}, {6, 0}}, 5 + 12},
        {"withdrawal of cavalry alone, most", kWithdrawal, 10, 0, 20, {{6, 5}, {6, 5}}, 5 + 22},
        {"withdrawal with the stronger cavalry", kWithdrawal, 12, 10, 5, {{6, 1}, {6, 1}}, 5 + 1 + 4 + 1},
        {"withdrawal", kWithdrawal, 5, 10, 5, {{6, 3}}, 5 + 3},
    };
    for (const auto& c : cases) {
        auto g = testing::MakeFixtureGame();
        TBattleRec& b = testing::MakeBattle(*g, 1, 10, 10, kFrance);
        b.Cavalry[0] = static_cast<u16>(c.cav);
        b.Infantry[0] = static_cast<u16>(c.inf);
        b.Cavalry[1] = static_cast<u16>(c.defenderCav);
        b.Infantry[1] = 10;
        b.Strategy[0] = static_cast<u16>(c.strategy);
        // The defender holds in every row, which takes no roll and turns its 5 into 1. The
        // scripted draws therefore belong to side 1 alone, in the order its strategy asks for
        // them.
        b.Strategy[1] = kHolding;
        b.Initiative[0] = 5;
        b.Initiative[1] = 5;
        ScriptedDice dice;
        for (const auto& d : c.draws) dice.Add(d.n, d.value);
        g->rng.SetScript(&dice);
        ResolveStrategies(*g);
        // The unary plus passes a plain int copy, so the macro binds no reference to the record's
        // own field.
        EXPECT_EQ(+b.Initiative[0], c.expected) << c.what;
        EXPECT_EQ(+b.Initiative[1], 1) << c.what;
        // A leftover draw means that the strategy rolled fewer times than its row says, even if
        // the sum happens to fit.
        EXPECT_TRUE(dice.Done()) << c.what;
        // The dice are declared after the game and so die before it; detaching them keeps the
        // generator from pointing at a dead object.
        g->rng.SetScript(nullptr);
    }
}

// Both sides end at 1, so the battle type shows who wins the tie. With France attacking, Prussia's
// withdrawal stands; with Prussia attacking, France's holding does. Trying both attackers tells
// "the defender wins" apart from "index 1 wins".
TEST(ResolveStrategies, EqualInitiativeGoesToTheDefender) {
    for (int attacker : {kFrance, kPrussia}) {
        auto g = testing::MakeFixtureGame();
        TBattleRec& b = testing::MakeBattle(*g, 1, 10, 10, attacker);
        b.Infantry[0] = b.Infantry[1] = 10;
        b.Strategy[0] = kHolding;      // 1
        b.Strategy[1] = kWithdrawal;   // no cavalry: 2 halved to 1
        b.Initiative[1] = 2;
        ResolveStrategies(*g);
        EXPECT_EQ(+b.Initiative[0], +b.Initiative[1]);
        EXPECT_EQ(+b.BattleType, attacker == kFrance ? kWithdrawal : kHolding);
    }
}

TEST(ResolveStrategies, FireModeByBattleType) {
    // Indexed by the strategy constant itself, so the constants up to kCavalryCharge must stay
    // below 6.
    const int expected[6] = {0, 0, 0, 1, 2, 1};
    for (int type = kWithdrawal; type <= kCavalryCharge; ++type) {
        auto g = testing::MakeFixtureGame();
        TBattleRec& b = testing::MakeBattle(*g, 1, 10, 10, kFrance);
        b.Infantry[0] = b.Infantry[1] = 10;
        b.Cavalry[0] = 5;
        b.Strategy[0] = static_cast<u16>(type);
        b.Strategy[1] = kHolding;
        // A lead of 100 lets side 1's strategy decide the type against the holder's 1. In the
        // holding round the 100 also drops to 1 and the tie goes to the defender, but as both
        // sides hold, the type is the same.
        b.Initiative[0] = 100;
        ResolveStrategies(*g);
        EXPECT_EQ(+b.BattleType, type);
        EXPECT_EQ(+b.FireMode, expected[type]) << "battle type " << type;
    }
}

TEST(ResolveStrategies, WithdrawalMarksTheWithdrawingSide) {
    struct Case {
        int s1, s2;
        // The side that gives way, or 0 when both withdraw and no single side can be named; both
        // then owe a retreat.
        int withdrawing;
        int owed1, owed2;
    };
    const Case cases[] = {
        {kWithdrawal, kHolding, kFrance, 1, 0},
        {kWithdrawal, kWithdrawal, 0, 1, 1},
    };
    for (const auto& c : cases) {
        auto g = testing::MakeFixtureGame();
        PlaceDivision(*g, 1, {.side = kFrance});
        PlaceDivision(*g, 2, {.side = kPrussia});
        // A French division one column away from the battle: it must owe nothing although its side
        // withdraws.
        PlaceDivision(*g, 3, {.side = kFrance, .x = 11});
        TBattleRec& b = testing::MakeBattle(*g, 1, 10, 10, kFrance);
        b.Infantry[0] = b.Infantry[1] = 10;
        b.Cavalry[0] = b.Cavalry[1] = 5;
        b.Strategy[0] = static_cast<u16>(c.s1);
        b.Strategy[1] = static_cast<u16>(c.s2);
        b.Initiative[0] = 200;
        ResolveStrategies(*g);
        EXPECT_EQ(+b.BattleType, kWithdrawal);
        EXPECT_EQ(+b.WithdrawingSide, c.withdrawing);
        EXPECT_EQ(+division(*g, 1).RetreatOwed, c.owed1);
        EXPECT_EQ(+division(*g, 2).RetreatOwed, c.owed2);
        EXPECT_EQ(+division(*g, 3).RetreatOwed, 0) << "only divisions on the battle hex";
    }
}

TEST(ChooseComputerStrategy, FromTheSituation) {
    struct Case {
        const char* what;
        int own, enemy;       // infantry strengths on the hex
        bool ownHex;          // the hex is controlled by France
        int period;
        int reserve;          // French infantry two hexes off
        int posture;          // of the French division
        int readiness;
        bool roadOut;         // a French neighbour with a road leading on
        int expected;
    };
    // Several rows change one input of a neighbour to show what it decides. Readiness 1 to 0 on
    // the own hex turns a pitched battle into pinning; a road out turns the withdrawal of 10
    // against 30 into pinning; afternoon instead of morning turns pinning into a pitched battle.
    // Posture 1 withdraws even with 30 against 10.
    const Case cases[] = {
        {"strong on its own hex", 30, 30, true, kMorning, 0, 2, 1, false, kPitchedBattle},
        {"no readiness on its own hex", 30, 30, true, kMorning, 0, 2, 0, false, kPinning},
        {"falling back", 30, 10, false, kMorning, 0, 1, 1, false, kWithdrawal},
        {"10 against 30 withdraws", 10, 30, false, kMorning, 0, 2, 1, false, kWithdrawal},
        {"10 against 30 with a road out on enemy ground pins", 10, 30, false, kMorning, 0, 2, 1, true, kPinning},
        {"10 against 30 with a road out on its own hex holds", 10, 30, true, kMorning, 0, 2, 1, true, kHolding},
        {"outnumbered with reserves pins in the morning", 10, 25, false, kMorning, 20, 2, 1, false, kPinning},
        {"and gives battle in the afternoon", 10, 25, false, kAfternoon, 20, 2, 1, false, kPitchedBattle},
    };
    for (const auto& c : cases) {
        auto g = testing::MakeFixtureGame();
        g->header().Period = static_cast<u8>(c.period);
        if (c.ownHex) cell(*g, 10, 10).Control = kFrance;
        if (c.roadOut) {
            // North of (10,10) is (10,9); a road leaves it northward.
            cell(*g, 10, 9).Control = kFrance;
            cell(*g, 10, 9).Road[0] = 1;
        }
        PlaceDivision(*g, 1, {.side = kFrance, .strength = c.own, .readiness = c.readiness, .posture = c.posture});
        PlaceDivision(*g, 2, {.side = kPrussia, .strength = c.enemy});
        // Row 12 is two hexes from the battle at row 10, so these men count as a reserve and not
        // in the strengths on the hex.
        if (c.reserve) PlaceDivision(*g, 3, {.side = kFrance, .y = 12, .strength = c.reserve});
        // The order matters: the battle must be found before its strengths can be summed, and both
        // must be done before the choice reads them.
        FindBattles(*g);
        SumBattleStrengths(*g, 1);
        // ChooseComputerStrategy takes just the game and a side; this variable tells it which
        // battle is meant.
        g->vars.CurrentBattle = 1;
        battle(*g, 1).Attacker = kFrance;
        ChooseComputerStrategy(*g, kFrance);
        EXPECT_EQ(+battle(*g, 1).Strategy[0], c.expected) << c.what;
    }
}

TEST(ChooseComputerStrategy, CavalryChargeWhenRichInHorse) {
    auto g = testing::MakeFixtureGame();
    cell(*g, 10, 10).Control = kFrance;
    PlaceDivision(*g, 1, {.side = kFrance, .strength = 5});
    PlaceDivision(*g, 2, {.side = kFrance, .arm = kCavalry, .strength = 20});
    PlaceDivision(*g, 3, {.side = kPrussia, .strength = 10});
    PlaceDivision(*g, 4, {.side = kPrussia, .arm = kCavalry, .strength = 5});
    FindBattles(*g);
    SumBattleStrengths(*g, 1);
    g->vars.CurrentBattle = 1;
    ChooseComputerStrategy(*g, kFrance);
    EXPECT_EQ(+battle(*g, 1).Strategy[0], kCavalryCharge);
    // The same battle from the other side: Prussia has 5 cavalry to 10 infantry, where France has
    // 20 to 5, so the charge must not be its answer.
    ChooseComputerStrategy(*g, kPrussia);
    EXPECT_NE(+battle(*g, 1).Strategy[1], kCavalryCharge);
}

TEST(BattleQueries, ConditionAndSupply) {
    auto g = testing::MakeFixtureGame();
    PlaceDivision(*g, 1, {.side = kFrance, .quality = 2, .morale = 3, .fatigue = 1});
    PlaceDivision(*g, 2, {.side = kFrance, .quality = 1, .morale = 2, .fatigue = 0});
    PlaceDivision(*g, 3, {.side = kPrussia, .strength = 10, .quality = 2, .morale = 3, .fatigue = 9});
    PlaceDivision(*g, 4, {.side = kPrussia, .strength = 6, .quality = 2, .morale = 3, .fatigue = 1});
    PlaceDivision(*g, 5, {.side = kPrussia, .strength = 5, .morale = 1});
    division(*g, 3).OutOfSupply = 2;
    testing::MakeBattle(*g, 1, 10, 10);
    // Quality plus morale less fatigue gives 4 and 3; their mean 7 / 2 truncates to 3, and the
    // added 1 makes 4.
    EXPECT_EQ(+OwnBattleCondition(*g, 1, kFrance), (4 + 3) / 2 + 1);
    // Enemy: 5 - 9 drops to 0, then 0 + 5 - 1 = 4; the morale-1 division is left out.
    EXPECT_EQ(+EnemyBattleCondition(*g, 1, kFrance), 4 / 2 + 1);
    // The morale-1 division counts here, although the condition leaves it out: its 5 supplied men
    // make 11 against 10. Without them, 10 against 6 would already be a majority.
    EXPECT_FALSE(EnemyMostlyOutOfSupply(*g, 1, kFrance)) << "10 out of supply against 6 + 5 supplied";
    division(*g, 5).OutOfSupply = 1;
    EXPECT_TRUE(EnemyMostlyOutOfSupply(*g, 1, kFrance)) << "15 out of supply against 6";
}

}  // namespace
}  // namespace korvanne
