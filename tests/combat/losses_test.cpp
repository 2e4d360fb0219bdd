// Losses: the morale test, command hits, loss rolls, surrender, shattering
// and the retreat's move delays.
#include <gtest/gtest.h>

#include "combat/losses.h"
#include "engine/validate.h"
#include "tests/combat/combat_fixture.h"

namespace korvanne {
namespace {

using testing::DivisionSetup;
using testing::PlaceCorps;
using testing::PlaceDivision;
using testing::ScriptedDice;

// The hits as a percentage of base strength give one test for each full 20, and one more when
// Random(20) exceeds the remainder. With 1 hit on 12 the share is 8 %, so there is no full test
// and a draw of 9 adds one while 8 does not. With 20 on 20 the remainder is 0, so a draw of 1
// makes six tests.
TEST(MoraleTest, NumberOfTests) {
    struct Case {
        const char* what;
        int pending, base;
        u32 extraDraw;    // Random(20)
        int tests;
    };
    const Case cases[] = {
        {"8 %: no full test, the extra one on 9 or more", 1, 12, 9, 1},
        {"8 %: no test on 8", 1, 12, 8, 0},
        {"100 %: five tests and one more", 20, 20, 1, 6},
        {"100 %: five tests when the draw is 0", 20, 20, 0, 5},
        {"no base strength counts as 100 %", 3, 0, 0, 5},
    };
    for (const auto& c : cases) {
        auto g = testing::MakeFixtureGame();
        TDivisionRec& r = PlaceDivision(*g, 1, {.morale = 4});
        r.PendingHits = static_cast<u16>(c.pending);
        r.BaseStrength = static_cast<u16>(c.base);
        ScriptedDice dice{{20, c.extraDraw}};
        // A roll of 0 costs no morale, so the division never breaks and the number of rolls is the
        // only thing that varies. Done() then fails if fewer tests were made than scripted.
        for (int i = 0; i < c.tests; ++i) dice.Add(100, 0);
        g->rng.SetScript(&dice);
        MoraleTest(*g, 1);
        EXPECT_TRUE(dice.Done()) << c.what;
        EXPECT_EQ(+r.Morale, 4) << c.what;
        // The generator holds a pointer to the local dice, which are destroyed before the game, so
        // the script is detached first.
        g->rng.SetScript(nullptr);
    }
}

// The rolls sit on both sides of each border: up to 19 is free, 20 to 60 costs 1, 61 to 90 costs 2
// and 91 upwards costs 3. The corps takes as many command hits as the division loses morale.
TEST(MoraleTest, CostBands) {
    struct Case {
        u32 roll;
        int cost;
    };
    const Case cases[] = {{0, 0}, {19, 0}, {20, 1}, {60, 1}, {61, 2}, {90, 2}, {91, 3}, {99, 3}};
    for (const auto& c : cases) {
        auto g = testing::MakeFixtureGame();
        PlaceCorps(*g, 1, kFrance, 10, 10);
        TDivisionRec& r = PlaceDivision(*g, 1, {.corps = 1, .morale = 4});
        r.PendingHits = 4;
        r.BaseStrength = 20;   // 20 %: one test, and no extra one on a draw of 0
        ScriptedDice dice{{20, 0}, {100, c.roll}};
        g->rng.SetScript(&dice);
        MoraleTest(*g, 1);
        EXPECT_EQ(+r.Morale, 4 - c.cost) << "roll " << c.roll;
        EXPECT_EQ(+corps(*g, 1).CommandHits, c.cost) << "roll " << c.roll;
        g->rng.SetScript(nullptr);
    }
}

// A roll of 70 costs 2, which takes morale from 2 to 0 and breaks the division. Breaking adds a
// retreat debt of 2 and 2 more command hits on top of the 2 for the lost morale, hence 4.
TEST(MoraleTest, ABrokenDivisionFallsBackAndShakesItsCorps) {
    auto g = testing::MakeFixtureGame();
    PlaceCorps(*g, 1, kFrance, 10, 10);
    TDivisionRec& r = PlaceDivision(*g, 1, {.corps = 1, .morale = 2});
    r.PendingHits = 4;
    r.BaseStrength = 20;
    ScriptedDice dice{{20, 0}, {100, 70}};
    g->rng.SetScript(&dice);
    MoraleTest(*g, 1);
    EXPECT_EQ(+r.Morale, 0);
    EXPECT_EQ(+r.RetreatOwed, 2);
    EXPECT_EQ(+corps(*g, 1).CommandHits, 4);
    g->rng.SetScript(nullptr);
}

// A game loaded with a debt near the top a file may hold writes a save that
// loads again: what a broken division adds is held at the top.
TEST(MoraleTest, ADebtAtItsTopStaysWhereAFileMayHoldIt) {
    // Breaking adds 2 to the debt, so the first start would pass the top by one and the second by
    // two; both must end exactly on it.
    for (const long owed : {kMaxRetreatOwed - 1, kMaxRetreatOwed}) {
        auto g = testing::MakeFixtureGame();
        PlaceCorps(*g, 1, kFrance, 10, 10);
        TDivisionRec& r = PlaceDivision(*g, 1, {.corps = 1, .morale = 2});
        r.PendingHits = 4;
        r.BaseStrength = 20;
        r.RetreatOwed = static_cast<i32>(owed);
        ScriptedDice dice{{20, 0}, {100, 70}};
        g->rng.SetScript(&dice);
        MoraleTest(*g, 1);
        g->rng.SetScript(nullptr);
        EXPECT_EQ(+r.RetreatOwed, kMaxRetreatOwed) << "owed " << owed;
        const Validation v = ValidateDivision(r, 1);
        // Only a complaint about RetreatOwed counts, as validation may object to some other field
        // of this sparse record. The text is read only when the check fails, and then v holds a
        // value.
        EXPECT_FALSE(v && v->field == "RetreatOwed") << v->Text();
    }
}

// Six hits become 4 only if the corps' side won the current battle's round and the corps has
// supplies. Each of the other rows breaks one of these conditions and keeps all 6.
TEST(AddCorpsHits, TheSuppliedWinnerTakesTwoThirds) {
    struct Case {
        const char* what;
        int current;       // CurrentBattle
        int winner;
        int supplies;
        int expected;
    };
    const Case cases[] = {
        {"winning and supplied", 1, kFrance, 5, 4},
        {"winning without supplies", 1, kFrance, 0, 6},
        {"losing", 1, kPrussia, 5, 6},
        {"no battle being fought", 16, kFrance, 5, 6},
    };
    for (const auto& c : cases) {
        auto g = testing::MakeFixtureGame();
        TCorpsRec& k = PlaceCorps(*g, 1, kFrance, 10, 10);
        k.Supplies = static_cast<u16>(c.supplies);
        battle(*g, 1).RoundWinner = static_cast<u16>(c.winner);
        // With 16 here the win recorded on battle 1 is not looked at, although the corps is
        // supplied and its side is the winner.
        g->vars.CurrentBattle = static_cast<u16>(c.current);
        AddCorpsHits(*g, 1, 6);
        EXPECT_EQ(+k.CommandHits, c.expected) << c.what;
    }
}

// The dice are scripted from 0, so a total is their sum plus 2: 4 and 4 make 10, a kill. Below
// that, the rows show a total of quality + 1 wounding and one of quality + 2 straggling, so for
// quality 2 a 3 wounds and a 4 straggles. Strength falls by one in each case, whatever becomes of
// the man.
TEST(RollLosses, KilledWoundedAndStragglers) {
    struct Case {
        const char* what;
        int quality;
        int first, second;   // the two dice, 0..5
        int strength, wounded, stragglers;
        bool commandTest;
    };
    const Case cases[] = {
        {"10 or more kills", 2, 4, 4, 9, 0, 0, false},
        {"Veteran: 3 is wounded", 2, 0, 1, 9, 1, 0, false},
        {"Veteran: 4 straggles", 2, 1, 1, 9, 0, 1, true},
        {"Crack: 5 is wounded", 4, 1, 2, 9, 1, 0, false},
        {"Crack: 6 straggles", 4, 2, 2, 9, 0, 1, true},
        {"Raw: even 2 straggles", 0, 0, 0, 9, 0, 1, true},
    };
    for (const auto& c : cases) {
        auto g = testing::MakeFixtureGame();
        TCorpsRec& k = PlaceCorps(*g, 1, kFrance, 10, 10, 5, 2);
        // With no command hits yet, the corps is well below the threshold less one, so a straggler
        // does lead to a command test.
        k.BreakThreshold = 10;
        TDivisionRec& r = PlaceDivision(*g, 1, {.strength = 10, .corps = 1, .quality = c.quality});
        r.PendingHits = 1;
        ScriptedDice dice{{6, static_cast<u32>(c.first)}, {6, static_cast<u32>(c.second)}};
        // Only a straggler brings a second pair of dice. Failing that test costs the corps one
        // command hit, while kills and wounds leave it alone.
        if (c.commandTest) {
            dice.Add(6, 5);
            dice.Add(6, 5);   // 11 beats rating 2 + quality
        }
        g->rng.SetScript(&dice);
        RollLosses(*g, 1);
        EXPECT_TRUE(dice.Done()) << c.what;
        EXPECT_EQ(+r.Strength, c.strength) << c.what;
        EXPECT_EQ(+r.Wounded, c.wounded) << c.what;
        EXPECT_EQ(+r.Stragglers, c.stragglers) << c.what;
        EXPECT_EQ(+k.CommandHits, c.commandTest ? 1 : 0) << c.what;
        EXPECT_EQ(+r.PendingHits, 0);
        g->rng.SetScript(nullptr);
    }
}

TEST(RollLosses, CommandTestStopsShortOfTheThreshold) {
    auto g = testing::MakeFixtureGame();
    TCorpsRec& k = PlaceCorps(*g, 1, kFrance, 10, 10, 5, 0);
    k.BreakThreshold = 5;
    k.CommandHits = 4;   // not below 5 - 1: no draw
    TDivisionRec& r = PlaceDivision(*g, 1, {.strength = 10, .corps = 1, .quality = 1});
    r.PendingHits = 1;
    // The total is 6 against quality 1, so the man straggles, which would normally call for a
    // command test. The script holds nothing beyond this pair, and the hits staying at 4 show that
    // the test was skipped.
    ScriptedDice dice{{6, 2}, {6, 2}};
    g->rng.SetScript(&dice);
    RollLosses(*g, 1);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+k.CommandHits, 4);
    EXPECT_EQ(+r.Stragglers, 1);
    g->rng.SetScript(nullptr);
}

// Both hits kill, at 5 + 5 + 2 = 12. The first takes the last strength point and the second,
// finding none, reduces the stragglers from 2 to 1. A division without strength also loses all its
// morale, but it stays on the map for a later step to remove.
TEST(RollLosses, ANullDivisionLosesItsStragglersAndMorale) {
    auto g = testing::MakeFixtureGame();
    TDivisionRec& r = PlaceDivision(*g, 1, {.side = kPrussia, .strength = 1, .morale = 3});
    r.Stragglers = 2;
    r.PendingHits = 2;
    ScriptedDice dice{{6, 5}, {6, 5}, {6, 5}, {6, 5}};
    g->rng.SetScript(&dice);
    RollLosses(*g, 1);
    EXPECT_EQ(+r.Strength, 0);
    EXPECT_EQ(+r.Stragglers, 1) << "the second kill takes a straggler";
    EXPECT_EQ(+r.Morale, 0);
    EXPECT_EQ(+g->tail().DivisionsShattered[1], 0) << "counted only when it is removed";
    g->rng.SetScript(nullptr);
}

// Wounded men count as casualties too, and a cavalry loss counts double: two infantry hits and one
// cavalry hit make 2 + 2 * 1 = 4.
TEST(ApplyLosses, CasualtiesByArm) {
    auto g = testing::MakeFixtureGame();
    army(*g, 1).Side = kFrance;
    TDivisionRec& inf = PlaceDivision(*g, 1, {.strength = 20, .army = 1, .quality = 4});
    TDivisionRec& cav = PlaceDivision(*g, 2, {.arm = kCavalry, .strength = 20, .army = 1, .quality = 4});
    // One column away from the battle, so neither its hits nor the dice may be touched by the
    // call.
    PlaceDivision(*g, 3, {.x = 11, .strength = 20, .army = 1}).PendingHits = 5;
    inf.PendingHits = 2;
    cav.PendingHits = 1;
    testing::MakeBattle(*g, 1, 10, 10);
    // Each division: the morale test's extra draw (no tests), then its rolls.
    ScriptedDice dice{{20, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {20, 0}, {6, 0}, {6, 0}};
    g->rng.SetScript(&dice);
    ApplyLosses(*g);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+side(*g, kFrance).Casualties, 2 + 2 * 1);
    EXPECT_EQ(+inf.Wounded, 2);
    EXPECT_EQ(+cav.Wounded, 1);
    EXPECT_EQ(+division(*g, 3).PendingHits, 5) << "off the battle hex";
    g->rng.SetScript(nullptr);
}

// This is the step that removes a division without strength and counts it as shattered; rolling
// its losses has not yet done so.
TEST(PostBattleRetreats, DestroyedDivisionsAreRemovedOnce) {
    auto g = testing::MakeFixtureGame();
    PlaceDivision(*g, 1, {.side = kPrussia, .strength = 0});
    testing::MakeBattle(*g, 1, 10, 10);
    PostBattleRetreats(*g);
    EXPECT_EQ(+division(*g, 1).Active, 0);
    EXPECT_EQ(+g->tail().DivisionsShattered[1], 1);
}

// A division that owes a retreat but cannot walk takes hits instead. They are rolled at once
// through the same morale test and loss dice as battle hits, so both scripts start with the extra
// draw.
TEST(RetreatDivision, SurrenderWhenNoRouteExists) {
    struct Case {
        const char* what;
        int strength, owed, quality;
        bool removed;
    };
    const Case cases[] = {
        {"a small division is taken", 3, 1, 2, true},
        {"a strong one keeps what is left and stays", 20, 1, 2, false},
    };
    for (const auto& c : cases) {
        auto g = testing::MakeFixtureGame();
        army(*g, 1).Side = kFrance;
        TDivisionRec& r = PlaceDivision(*g, 1, {.strength = c.strength, .army = 1, .quality = c.quality});
        r.Name.Set("1st Division of the Guard");
        r.RetreatOwed = c.owed;
        // Hits: owed 1 + 4 - quality 2 = 3; all killed.
        ScriptedDice dice{{20, 19}};
        // Repeats the rule for the number of morale tests with a draw of 19. Strength 3 gives 100
        // %, five tests and one more, so 6; strength 20 gives 15 %, no full test but the extra
        // one, so 1.
        int tests = 3 * 100 / c.strength / 20 + (19 > (3 * 100 / c.strength) % 20 ? 1 : 0);
        for (int i = 0; i < tests; ++i) dice.Add(100, 0);
        // Each pair totals 12 and kills. Three kills leave nothing of a strength of 3, so that
        // division is removed, while 20 falls to 17 and stays.
        for (int i = 0; i < 3; ++i) {
            dice.Add(6, 5);
            dice.Add(6, 5);
        }
        g->rng.SetScript(&dice);
        RetreatDivision(*g, 1);
        EXPECT_TRUE(dice.Done()) << c.what;
        EXPECT_EQ(+side(*g, kFrance).Casualties, 3) << c.what;
        EXPECT_EQ(+!r.Active, c.removed) << c.what;
        const auto lines = testing::Screen(*g).Lines("message: ");
        if (c.removed) {
            ASSERT_EQ(+lines.size(), 1u);
            EXPECT_EQ(lines[0], "message: 1st Division of has surrendered!")
                << "the name cut at 15 characters, the sentence whole";
        } else {
            EXPECT_TRUE(lines.empty());
            EXPECT_EQ(+r.Strength, c.strength - 3);
        }
        g->rng.SetScript(nullptr);
    }
}

// The rows mark the edges of the rating bands. Ratings 0 and 6 take 2 off the sum, 7 and 10 take
// 1, 11 and 14 change nothing, 15 and 20 add 1, and 21 changes nothing again. The result never
// drops below 1 here: 2 rated 6 would be 0 and gives 1.
TEST(CheckCorpsShattering, BreakThresholdAdjustment) {
    struct Case {
        int sum, rating, expected;
    };
    const Case cases[] = {{8, 0, 6}, {2, 6, 1}, {3, 6, 1}, {4, 6, 2}, {1, 7, 1}, {2, 10, 1},
                          {5, 10, 4}, {5, 11, 5}, {5, 14, 5}, {5, 15, 6}, {5, 20, 6}, {5, 21, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(+ShatteredBreakThreshold(c.sum, c.rating), c.expected) << c.sum << " rated " << c.rating;
}

TEST(CheckCorpsShattering, ShattersOnceAtTheThreshold) {
    auto g = testing::MakeFixtureGame();
    leader(*g, 3).Name.Set("Prince Hohenlohe-Ingelfingen");
    TCorpsRec& k = PlaceCorps(*g, 1, kPrussia, 10, 10, 5, 3);
    k.Leader = 3;
    k.Rating1 = 4;   // combined rating 7
    k.BreakThreshold = 8;
    // Hits equal to the threshold are enough; they need not exceed it.
    k.CommandHits = 8;
    PlaceCorps(*g, 2, kPrussia, 10, 10).CommandHits = 7;
    PlaceDivision(*g, 1, {.side = kPrussia, .corps = 1, .morale = 4});
    PlaceDivision(*g, 2, {.side = kPrussia, .corps = 1, .morale = 1});
    TDivisionRec& away = PlaceDivision(*g, 3, {.side = kPrussia, .corps = 1, .morale = 2});
    // An inactive division still counts towards the new threshold but must not be given a retreat.
    away.Active = 0;
    CheckCorpsShattering(*g);
    // Stance 0 marks the shattered corps; corps 2, left at stance 2, is the control.
    EXPECT_EQ(+k.Stance, 0);
    EXPECT_EQ(+corps(*g, 2).Stance, 2);
    // 5, 2 and 3 are the divisions' morale of 4, 1 and 2 before the shattering, each plus one. The
    // combined rating of 7 then takes 1 off, leaving 9.
    EXPECT_EQ(+k.BreakThreshold, (5 + 2 + 3) - 1) << "every division of the corps, active or not";
    EXPECT_EQ(+k.CommandHits, 8) << "command hits are not reset";
    EXPECT_EQ(+division(*g, 1).Morale, 1) << "4 - 1, then 2 more";
    EXPECT_EQ(+division(*g, 2).Morale, 0);
    EXPECT_EQ(+division(*g, 1).RetreatOwed, 4);
    EXPECT_EQ(+away.RetreatOwed, 0);
    const auto lines = testing::Screen(*g).Lines("message: ");
    ASSERT_EQ(+lines.size(), 1u);
    // The name stops after 19 characters and the rest of the sentence adds 20.
    EXPECT_EQ(lines[0], "message: Prince Hohenlohe-In has been shattered.") << "39 characters: not cut";
    // 20 hits are far above the new threshold of 9, so the hits alone would shatter the corps
    // again.
    k.CommandHits = 20;
    CheckCorpsShattering(*g);
    EXPECT_EQ(+testing::Screen(*g).Lines("message: ").size(), 1u) << "a shattered corps shatters no more";
}

// The fog level belongs to the local side and hides the news of an enemy corps. Only the message
// is held back, since the stance still changes.
TEST(CheckCorpsShattering, NoMessageUnderFullFog) {
    auto g = testing::MakeFixtureGame();
    g->vars.LocalSide = kFrance;
    side(*g, kFrance).FogLevel = kFogFull;
    TCorpsRec& k = PlaceCorps(*g, 1, kPrussia, 10, 10);
    k.CommandHits = k.BreakThreshold;
    CheckCorpsShattering(*g);
    EXPECT_EQ(+k.Stance, 0);
    EXPECT_TRUE(testing::Screen(*g).Lines("message: ").empty());
}

// The delay depends on terrain and arm together: woods cost infantry 2 but cavalry 4, and marsh 3
// against 4. A road in the direction of the move brings any of these down to 0.
TEST(RetreatMoveDelay, ByTerrainOffTheRoad) {
    struct Case {
        int terrain, arm, delay;
    };
    const Case cases[] = {{kClear, kInfantry, 1}, {kBroken, kInfantry, 3}, {kWoods, kInfantry, 2},
                          {kWoods, kCavalry, 4},  {kMarsh, kInfantry, 3},  {kMarsh, kCavalry, 4},
                          {kRough, kCavalry, 3},  {kTown, kInfantry, 1}};
    for (const auto& c : cases) {
        // A new game for each row keeps the road laid at the end of one case out of the next.
        auto g = testing::MakeFixtureGame();
        cell(*g, 10, 10).Terrain = static_cast<u8>(c.terrain);
        EXPECT_EQ(+RetreatMoveDelay(*g, 10, 10, 4, c.arm), c.delay) << "terrain " << c.terrain << " arm " << c.arm;
        // Directions count from 1 and the road array from 0, so direction 4 is entry 3.
        cell(*g, 10, 10).Road[3] = 1;
        EXPECT_EQ(+RetreatMoveDelay(*g, 10, 10, 4, c.arm), 0) << "along a road";
    }
}

}  // namespace
}  // namespace korvanne
