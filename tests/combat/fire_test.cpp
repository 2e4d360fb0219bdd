// Fire: the fire value chain, to-hit numbers, hit dice, pools, allocation and
// the round's winner.
#include <gtest/gtest.h>

#include "combat/battle_table.h"
#include "combat/fire.h"
#include "tests/combat/combat_fixture.h"

namespace korvanne {
namespace {

using testing::DivisionSetup;
using testing::PlaceCorps;
using testing::PlaceDivision;
using testing::ScriptedDice;

// Elite artillery in the open with its own side's cavalry superior: each row
// adds one step of the chain to the one before.
TEST(ComputeFireValue, ArtilleryChainStepByStep) {
    struct Step {
        const char* what;
        int pct;
        int throws;
    };
    const Step steps[] = {
        {"Clear terrain 120 %", 120, 12},
        {"superiority 3 adds a third", 160, 16},
        {"two periods out of supply: 8/10", 128, 12},
        {"Elite 125 %", 160, 16},
        {"readiness 2: 110 %", 176, 17},
        {"combat rating 6: 55/50", 193, 19},
        {"fatigue 4 takes 20", 173, 17},
    };
    for (int n = 0; n < static_cast<int>(std::size(steps)); ++n) {
        auto g = testing::MakeFixtureGame();
        PlaceCorps(*g, 1, kFrance, 10, 10, n >= 5 ? 6 : 0);
        TDivisionRec& r = PlaceDivision(*g, 1, {.side = kFrance, .arm = kArtillery, .strength = 10, .corps = 1,
                                                .quality = n >= 3 ? 3 : 2, .readiness = n >= 4 ? 2 : 1,
                                                .fatigue = n >= 6 ? 4 : 0});
        r.OutOfSupply = n >= 2 ? 2 : 0;
        TBattleRec& b = testing::MakeBattle(*g, 1, 10, 10);
        b.BattleType = kPitchedBattle;
        b.FireMode = 2;
        b.Strategy[0] = kPitchedBattle;
        if (n >= 1) {
            b.SuperiorSide = kFrance;
            b.CavalrySuperiority = 3;
        }
        int pct = 0;
        EXPECT_EQ(+ComputeFireValue(*g, 1, pct), steps[n].throws) << steps[n].what;
        EXPECT_EQ(+pct, steps[n].pct) << steps[n].what;
    }
}

// Crack French infantry attacking a town in a pinning fight: every later
// step of the chain.
TEST(ComputeFireValue, InfantryChainInATown) {
    struct Step {
        const char* what;
        int pct;
    };
    const Step steps[] = {
        {"enemy superiority 2: 125; Crack 135 %: 168; readiness 0: 126; its own Crack 5/4", 157},
        {"holding: combat rating 4 plus Random(2)+1 = 6: 138, then 5/4", 172},
        {"reduced fire of the attacker: 46, then 5/4", 57},
        {"Napoleon within 2 hexes: 61, then 5/4", 76},
        {"a second Crack division on the hex: 5/4 twice", 95},
        {"attacking a garrisoned town: a third", 31},
        {"corps average morale 0: half", 15},
    };
    for (int n = 0; n < static_cast<int>(std::size(steps)); ++n) {
        auto g = testing::MakeFixtureGame();
        TCorpsRec& c = PlaceCorps(*g, 1, kFrance, 10, 10, n >= 1 ? 4 : 0);
        c.AvgMorale = n >= 6 ? 0 : 3;
        army(*g, 1).Side = kFrance;
        army(*g, 1).X = 10;
        army(*g, 1).Y = n >= 3 ? 12 : 20;
        PlaceDivision(*g, 1, {.side = kFrance, .strength = 10, .corps = 1, .army = 1, .quality = 4, .readiness = 0});
        PlaceDivision(*g, 2, {.side = kFrance, .x = n >= 4 ? 10 : 11, .quality = 4});
        TBattleRec& b = testing::MakeBattle(*g, 1, 10, 10, kFrance);
        b.SuperiorSide = kPrussia;
        b.CavalrySuperiority = 2;
        b.BattleType = kPinning;
        b.FireMode = n >= 2 ? 1 : 0;
        b.Strategy[0] = n >= 1 ? kHolding : kPinning;
        b.TownBonus = n >= 5 ? 3 : 0;
        ScriptedDice dice;
        if (n >= 1) dice.Add(2, 1);
        g->rng.SetScript(&dice);
        int pct = 0;
        const int throws = ComputeFireValue(*g, 1, pct);
        EXPECT_EQ(+pct, steps[n].pct) << steps[n].what;
        EXPECT_EQ(+throws, std::max(1, 10 * steps[n].pct / 100)) << steps[n].what;
        EXPECT_TRUE(dice.Done());
        g->rng.SetScript(nullptr);
    }
}

TEST(ComputeFireValue, ThrowsLieBetweenOneAndTwiceTheStrength) {
    auto g = testing::MakeFixtureGame();
    // Fatigue 20 leaves 10 %, the attacker's reduced fire a third of it: 3 %.
    PlaceDivision(*g, 1, {.side = kFrance, .strength = 10, .fatigue = 20});
    // Crack, ready, a leader of 10, defending a town: 554 %.
    PlaceCorps(*g, 2, kPrussia, 10, 10, 10);
    PlaceDivision(*g, 2, {.side = kPrussia, .strength = 10, .corps = 2, .quality = 4, .readiness = 2});
    TBattleRec& b = testing::MakeBattle(*g, 1, 10, 10, kFrance);
    b.BattleType = kPinning;
    b.FireMode = 1;
    int pct = 0;
    EXPECT_EQ(+ComputeFireValue(*g, 1, pct), 1);
    EXPECT_EQ(+pct, 3);
    b.FireMode = 2;
    b.TownBonus = 1;
    EXPECT_EQ(+ComputeFireValue(*g, 2, pct), 20);
    EXPECT_EQ(+pct, 554) << "135, 110, 75/50, 5/4 for itself, doubled for the town";
}

TEST(ComputeFireValue, SupplyAndSuperiorityByArm) {
    struct Case {
        const char* what;
        int arm, outOfSupply, superiorSide, level, pct;
    };
    const Case cases[] = {
        {"infantry, 9 periods out", kInfantry, 9, 0, 0, 10},
        {"infantry, 10 periods out", kInfantry, 10, 0, 0, 10},
        {"cavalry never minds supply", kCavalry, 10, 0, 0, 100},
        {"artillery facing no cavalry gains a quarter", kArtillery, 0, kFrance, 2, 150},
        {"artillery gains nothing from the enemy's superiority", kArtillery, 0, kPrussia, 4, 120},
        {"infantry gains half against superiority 4", kInfantry, 0, kPrussia, 4, 150},
    };
    for (const auto& c : cases) {
        auto g = testing::MakeFixtureGame();
        TDivisionRec& r = PlaceDivision(*g, 1, {.side = kFrance, .arm = c.arm, .strength = 10});
        r.OutOfSupply = static_cast<u16>(c.outOfSupply);
        TBattleRec& b = testing::MakeBattle(*g, 1, 10, 10);
        b.FireMode = 2;
        b.SuperiorSide = static_cast<u16>(c.superiorSide);
        b.CavalrySuperiority = static_cast<u16>(c.level);
        int pct = 0;
        ComputeFireValue(*g, 1, pct);
        EXPECT_EQ(+pct, c.pct) << c.what;
    }
}

// The ground of the battle hex and the fire of each arm, every row of the
// table: cavalry and artillery take the terrain's percentage, infantry fires
// alike on every ground, and a ground the table does not name (Sea,
// Impassable) leaves the fire as it is.  A Veteran division of 20, ready,
// fresh, with no leader, in full fire: nothing else in the chain changes
// the 100 % it starts from.
TEST(ComputeFireValue, TerrainPercentageOfEveryArmOnEveryGround) {
    struct Row {
        int arm;
        u8 terrain;
        int pct;
    };
    const Row rows[] = {
        {kCavalry, kClear, 100},    {kCavalry, kBroken, 125},  {kCavalry, kWoods, 70},
        {kCavalry, kMarsh, 60},     {kCavalry, kRough, 60},    {kCavalry, kTown, 80},
        {kCavalry, kSea, 100},      {kCavalry, kImpassable, 100},
        {kArtillery, kClear, 120},  {kArtillery, kBroken, 90}, {kArtillery, kWoods, 80},
        {kArtillery, kMarsh, 75},   {kArtillery, kRough, 70},  {kArtillery, kTown, 110},
        {kArtillery, kSea, 100},    {kArtillery, kImpassable, 100},
        {kInfantry, kClear, 100},   {kInfantry, kBroken, 100}, {kInfantry, kWoods, 100},
        {kInfantry, kMarsh, 100},   {kInfantry, kRough, 100},  {kInfantry, kTown, 100},
        {kInfantry, kSea, 100},     {kInfantry, kImpassable, 100},
    };
    const char* const arms[] = {"", "infantry", "cavalry", "artillery"};
    const char* const grounds[] = {"Sea", "Clear", "Broken", "Woods", "Marsh", "Rough", "Town", "Impassable"};
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << arms[r.arm] << " in " << grounds[r.terrain]);
        auto g = testing::MakeFixtureGame();
        cell(*g, 10, 10).Terrain = r.terrain;
        PlaceDivision(*g, 1, {.side = kFrance, .arm = r.arm, .strength = 20});
        PlaceDivision(*g, 2, {.side = kPrussia, .arm = r.arm, .strength = 20});
        TBattleRec& b = testing::MakeBattle(*g, 1, 10, 10);
        ASSERT_EQ(+b.Terrain, r.terrain);
        b.BattleType = kPitchedBattle;
        b.FireMode = 2;
        b.Strategy[0] = b.Strategy[1] = kPitchedBattle;
        for (int d : {1, 2}) {
            int pct = 0;
            EXPECT_EQ(+ComputeFireValue(*g, d, pct), 20 * r.pct / 100) << "division " << d;
            EXPECT_EQ(+pct, r.pct) << "division " << d;
        }
    }
}

TEST(Fire, ToHitNumbersAndDice) {
    auto g = testing::MakeFixtureGame();
    PlaceDivision(*g, 1, {.arm = kInfantry});
    PlaceDivision(*g, 2, {.arm = kCavalry});
    PlaceDivision(*g, 3, {.arm = kArtillery});
    EXPECT_EQ(+ToHitNumber(*g, 1), 9);
    EXPECT_EQ(+ToHitNumber(*g, 2), 8);
    EXPECT_EQ(+ToHitNumber(*g, 3), 7);
    // Rolls of 8 (miss), 9 (one hit) and 12 (two hits) against 9.
    ScriptedDice dice{{6, 3}, {6, 3}, {6, 3}, {6, 4}, {6, 5}, {6, 5}};
    g->rng.SetScript(&dice);
    EXPECT_EQ(+RollHitDice(*g, 3, 9), 3);
    EXPECT_TRUE(dice.Done());
    g->rng.SetScript(nullptr);

    // One throw: two dice of 0..5 plus 2.  One hit from the to-hit number,
    // two from the to-hit number + 3.
    struct Throw {
        int toHit;
        u32 a, b;   // the two dice
        int hits;
    };
    const Throw throws[] = {
        {9, 4, 2, 0},    // 8 against 9
        {9, 4, 3, 1},    // 9
        {9, 4, 5, 1},    // 11: to-hit + 2 is still one hit
        {9, 5, 5, 2},    // 12: to-hit + 3
        {8, 4, 5, 2},    // 11 against cavalry's 8
        {8, 4, 4, 1},    // 10 against 8
        {7, 4, 4, 2},    // 10 against artillery's 7
        {7, 4, 3, 1},    // 9 against 7
    };
    for (const Throw& t : throws) {
        ScriptedDice one{{6, t.a}, {6, t.b}};
        g->rng.SetScript(&one);
        EXPECT_EQ(+RollHitDice(*g, 1, t.toHit), t.hits) << "dice " << t.a << "+" << t.b << " against " << t.toHit;
        EXPECT_TRUE(one.Done());
        g->rng.SetScript(nullptr);
    }
}

TEST(Fire, PoolsAndSurplus) {
    auto g = testing::MakeFixtureGame();
    PlaceDivision(*g, 1, {.side = kFrance, .arm = kCavalry});
    TBattleRec& b = testing::MakeBattle(*g, 1, 10, 10);
    AddHitsToPool(*g, kFrance, 5, 1);
    EXPECT_EQ(+b.CavalryHits[1], 5) << "French cavalry fire lands in the pool against Prussia";
    b.Cavalry[1] = 2;
    b.Artillery[1] = 0;
    b.ArtilleryHits[1] = 4;
    b.Infantry[1] = 3;
    CarrySurplusHits(*g, kFrance);
    EXPECT_EQ(+b.CavalryHits[1], 2 + (3 + 4 - 3));
    EXPECT_EQ(+b.ArtilleryHits[1], 0);
    EXPECT_EQ(+b.InfantryHits[1], 3);
}

TEST(Fire, AddFatigue) {
    auto g = testing::MakeFixtureGame();
    PlaceDivision(*g, 1, {.arm = kInfantry, .fatigue = 3});
    PlaceDivision(*g, 2, {.arm = kCavalry, .fatigue = 11});
    PlaceDivision(*g, 3, {.arm = kCavalry, .fatigue = 12});
    ScriptedDice dice{{4, 3}, {4, 3}, {2, 1}, {0, 0}};
    g->rng.SetScript(&dice);
    AddFatigue(*g, 1, 2);
    AddFatigue(*g, 2, 2);
    AddFatigue(*g, 3, 1);
    AddFatigue(*g, 1, 0);
    EXPECT_EQ(+division(*g, 1).Fatigue, 6);
    EXPECT_EQ(+division(*g, 2).Fatigue, 12) << "held at 12";
    EXPECT_EQ(+division(*g, 3).Fatigue, 12);
    EXPECT_EQ(+dice.asked.back(), 0u) << "no fire draws Random(0)";
    g->rng.SetScript(nullptr);
}

TEST(AllocateHits, WeightsByPool) {
    // Artillery fire: any arm, Random(100) against (Strength + Fatigue) x 10.
    {
        auto g = testing::MakeFixtureGame();
        PlaceDivision(*g, 1, {.side = kPrussia, .arm = kCavalry, .strength = 4, .fatigue = 1});
        TBattleRec& b = testing::MakeBattle(*g, 1, 10, 10);
        b.ArtilleryHits[1] = 2;
        ScriptedDice dice{{100, 51}, {100, 50}, {100, 0}};
        g->rng.SetScript(&dice);
        AllocateHits(*g);
        EXPECT_EQ(+division(*g, 1).PendingHits, 2);
        EXPECT_EQ(+b.ArtilleryHits[1], 0);
        EXPECT_TRUE(dice.Done());
        g->rng.SetScript(nullptr);
    }
    // Cavalry fire on cavalry: Random(25) against x 10, x 20 for Crack; the
    // infantry division is not eligible.
    {
        auto g = testing::MakeFixtureGame();
        PlaceDivision(*g, 1, {.side = kPrussia, .arm = kInfantry, .strength = 5});
        PlaceDivision(*g, 2, {.side = kPrussia, .arm = kCavalry, .strength = 1, .quality = 4});
        TBattleRec& b = testing::MakeBattle(*g, 1, 10, 10);
        b.CavalryHits[1] = 1;
        ScriptedDice dice{{25, 20}};
        g->rng.SetScript(&dice);
        AllocateHits(*g);
        EXPECT_EQ(+division(*g, 2).PendingHits, 1);
        EXPECT_EQ(+division(*g, 1).PendingHits, 0);
        EXPECT_TRUE(dice.Done());
        g->rng.SetScript(nullptr);
    }
}

TEST(AllocateHits, ElevenIdlePassesEndAPool) {
    for (int withdrawing : {0, 2}) {
        auto g = testing::MakeFixtureGame();
        PlaceDivision(*g, 1, {.side = kPrussia, .strength = 1});
        TBattleRec& b = testing::MakeBattle(*g, 1, 10, 10);
        b.InfantryHits[1] = 1;
        b.WithdrawingSide = static_cast<u16>(withdrawing);
        ScriptedDice dice;
        for (int i = 0; i < 11; ++i) dice.Add(25, 3);   // W = 2: every draw misses
        if (withdrawing) dice.Add(25, 0);                 // the pool of a withdrawing side goes on
        g->rng.SetScript(&dice);
        AllocateHits(*g);
        EXPECT_TRUE(dice.Done());
        EXPECT_EQ(+division(*g, 1).PendingHits, withdrawing ? 1 : 0);
        EXPECT_EQ(+b.InfantryHits[1], withdrawing ? 0 : 1);
        g->rng.SetScript(nullptr);
    }
}

// A side overrun shows more losses of an arm than the arm had: the hits that
// no division could take any more stay in the losses, on top of every hit
// its divisions took.  France, 35 cavalry and 5 infantry, takes 44 hits of
// cavalry fire: 9 beyond its cavalry go to the infantry, 4 beyond that come
// back to the cavalry, and with every division full 4 are left over.
TEST(AllocateHits, AnOverrunSidesLossesRunBeyondItsStrength) {
    auto g = testing::MakeFixtureGame();
    PlaceDivision(*g, 1, {.side = kFrance, .arm = kCavalry, .strength = 35});
    PlaceDivision(*g, 2, {.side = kFrance, .arm = kInfantry, .strength = 5});
    TBattleRec& b = testing::MakeBattle(*g, 1, 10, 10);
    b.Cavalry[0] = 35;
    b.Infantry[0] = 5;
    b.CavalryHits[0] = 44;
    CarrySurplusHits(*g, kPrussia);
    EXPECT_EQ(+b.CavalryHits[0], 39);
    EXPECT_EQ(+b.InfantryHits[0], 5);
    AllocateHits(*g);
    RebuildPoolsAsLosses(*g);
    EXPECT_EQ(+division(*g, 1).PendingHits, 35) << "no division takes more hits than its strength";
    EXPECT_EQ(+division(*g, 2).PendingHits, 5);
    EXPECT_EQ(+b.CavalryHits[0], 35 + 4) << "the cavalry's losses: its hits and the 4 no one could take";
    EXPECT_EQ(+b.InfantryHits[0], 5);
    EXPECT_GT(b.CavalryHits[0], b.Cavalry[0]);
}

TEST(Round, WinnerNeedsLessThanHalfTheLosses) {
    struct Case {
        int l1, l2, winner;
    };
    const Case cases[] = {{5, 10, 0}, {4, 10, kFrance}, {10, 4, kPrussia}, {0, 0, 0}, {0, 1, kFrance}};
    for (const auto& c : cases) {
        auto g = testing::MakeFixtureGame();
        TBattleRec& b = testing::MakeBattle(*g, 1, 10, 10);
        b.InfantryHits[0] = static_cast<u16>(c.l1);
        b.CavalryHits[1] = static_cast<u16>(c.l2);
        DecideRoundWinner(*g);
        EXPECT_EQ(+b.RoundWinner, c.winner) << c.l1 << " against " << c.l2;
        if (c.winner) {
            EXPECT_EQ(+g->tail().BattleVictories[c.winner - 1], 1);
        }
    }
}

TEST(SetRoundModifiers, SuperiorityTownAndRiver) {
    struct Case {
        int c1, c2, level, side;
    };
    const Case cases[] = {{10, 0, 2, kFrance}, {10, 5, 2, kFrance}, {9, 3, 3, kFrance}, {8, 2, 4, kFrance},
                          {2, 8, 4, kPrussia}, {6, 6, 0, 0},        {5, 4, 0, 0}};
    for (const auto& c : cases) {
        auto g = testing::MakeFixtureGame();
        TBattleRec& b = testing::MakeBattle(*g, 1, 10, 10);
        b.Cavalry[0] = static_cast<u16>(c.c1);
        b.Cavalry[1] = static_cast<u16>(c.c2);
        SetRoundModifiers(*g);
        EXPECT_EQ(+b.CavalrySuperiority, c.level) << c.c1 << " against " << c.c2;
        EXPECT_EQ(+b.SuperiorSide, c.side) << c.c1 << " against " << c.c2;
    }
    auto g = testing::MakeFixtureGame();
    cell(*g, 10, 10).Terrain = kTown;
    town(*g, 4).X = 10;
    town(*g, 4).Y = 10;
    town(*g, 4).Garrison = 3;
    TDivisionRec& r = PlaceDivision(*g, 1, {.side = kPrussia});
    r.CrossedRiver = 1;
    TBattleRec& b = testing::MakeBattle(*g, 1, 10, 10);
    SetRoundModifiers(*g);
    EXPECT_EQ(+b.TownBonus, 3);
    EXPECT_EQ(+b.RiverSide, kPrussia);
}

}  // namespace
}  // namespace korvanne

namespace korvanne {
namespace {

// Readiness after a round: the die against the corps' combat rating 6, by
// the gain rule of the panel's round and of the quiet round.
TEST(RollReadiness, GainByRuleAndDie) {
    struct Case {
        ReadinessGain rule;
        int type;
        std::vector<std::pair<u32, u32>> dice;
        int before, after;
    };
    using R = ReadinessGain;
    const Case cases[] = {
        {R::kPanelRound, kHolding, {{10, 6}}, 0, 2},            // within the rating
        {R::kPanelRound, kHolding, {{10, 7}}, 0, 1},            // beyond it: still 1
        {R::kPanelRound, kPinning, {{10, 9}}, 1, 2},            // capped at 2
        {R::kQuietRound, kHolding, {{10, 3}}, 0, 2},            // within half the rating
        {R::kQuietRound, kHolding, {{10, 4}}, 0, 1},            // within the rating
        {R::kQuietRound, kCavalryCharge, {{10, 7}}, 1, 1},      // beyond: none
        {R::kPanelRound, kPitchedBattle, {{10, 0}, {7, 4}}, 0, 1},   // 3 + 4 = 7 replaces the first die
        {R::kQuietRound, kPitchedBattle, {{10, 9}, {7, 0}}, 0, 2},   // 3 replaces 9: within half
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rule " << static_cast<int>(c.rule) << " type " << c.type);
        auto g = testing::MakeFixtureGame();
        PlaceCorps(*g, 2, kFrance, 10, 10, 6);
        PlaceDivision(*g, 1, {.corps = 2, .readiness = c.before});
        PlaceDivision(*g, 3, {.x = 11, .readiness = 0});   // not on the hex: draws nothing
        ScriptedDice dice;
        for (const auto& [n, v] : c.dice) dice.Add(n, v);
        g->rng.SetScript(&dice);
        RollReadiness(*g, 10, 10, c.type, c.rule);
        g->rng.SetScript(nullptr);
        EXPECT_TRUE(dice.Done());
        EXPECT_EQ(+division(*g, 1).Readiness, c.after);
        EXPECT_EQ(+division(*g, 3).Readiness, 0);
    }
}

}  // namespace
}  // namespace korvanne
