// Battle detection: the table from the divisions in contact, merging of
// neighbouring battles, the classes and the refresh.
#include <gtest/gtest.h>

#include "combat/battle_table.h"
#include "tests/combat/combat_fixture.h"

namespace korvanne {
namespace {

using testing::DivisionSetup;
using testing::PlaceDivision;

// Divisions 1 to 4 share one hex and give one entry, its corps listed in the order of the division
// numbers. Division 2 repeats corps 3 and adds nothing.
TEST(FindBattles, OneBattlePerContactHexWithEachCorpsListedOnce) {
    auto g = testing::MakeFixtureGame();
    cell(*g, 10, 10).Control = kFrance;
    cell(*g, 10, 10).Terrain = kWoods;
    PlaceDivision(*g, 1, {.side = kFrance, .corps = 3});
    PlaceDivision(*g, 2, {.side = kFrance, .corps = 3});
    PlaceDivision(*g, 3, {.side = kPrussia, .corps = 12});
    PlaceDivision(*g, 4, {.side = kFrance, .corps = 4});
    // Prussia stands alone here, yet being in contact is enough for an entry. Dropping fights
    // without an enemy is left to RefreshBattles.
    PlaceDivision(*g, 5, {.side = kPrussia, .x = 20, .y = 5, .corps = 0});
    PlaceDivision(*g, 6, {.side = kFrance, .x = 30, .y = 30, .readiness = 2, .inContact = false});
    ASSERT_TRUE(FindBattles(*g));
    const TBattleRec& b = battle(*g, 1);
    EXPECT_EQ(+b.X, 10);
    EXPECT_EQ(+b.Y, 10);
    EXPECT_EQ(+b.Attacker, kPrussia) << "a hex France controls is attacked by Prussia";
    EXPECT_EQ(+b.Terrain, kWoods);
    EXPECT_EQ(+b.CorpsCount[0], 2);
    EXPECT_EQ(+b.Corps1[0], 3);
    EXPECT_EQ(+b.Corps1[1], 4);
    EXPECT_EQ(+b.CorpsCount[1], 1);
    EXPECT_EQ(+b.Corps2[0], 12);
    const TBattleRec& lone = battle(*g, 2);
    EXPECT_EQ(+lone.X, 20);
    EXPECT_EQ(+lone.Attacker, kFrance) << "an uncontrolled hex is attacked by France";
    EXPECT_EQ(+lone.CorpsCount[1], 1);
    EXPECT_EQ(+lone.Corps2[0], 0) << "a division without a corps lists corps 0";
    // An X of 0 marks an empty entry: division 6 is out of contact and opens no battle.
    EXPECT_EQ(+battle(*g, 3).X, 0);
    EXPECT_EQ(+division(*g, 6).Readiness, 0) << "out of contact, readiness is lost";
    EXPECT_EQ(+division(*g, 1).Readiness, 1);
}

// Sixteen contact hexes at x = 2, 4, up to 32 overfill the table, and the first ones met by
// division number keep their entries. The first hex also holds corps 1 to 12, of which the first
// ten are listed; 11 and 12 are left out without disturbing the rest.
TEST(FindBattles, ExcessHexesAndCorpsFindNoRoom) {
    auto g = testing::MakeFixtureGame();
    for (int i = 0; i < 16; ++i) PlaceDivision(*g, i + 1, {.x = 2 + 2 * i, .y = 3, .corps = 1});
    for (int k = 1; k <= 11; ++k) PlaceDivision(*g, 20 + k, {.x = 2, .y = 3, .corps = k + 1});
    FindBattles(*g);
    for (int b = 1; b <= kBattles; ++b) EXPECT_EQ(+battle(*g, b).X, 2 + 2 * (b - 1));
    EXPECT_EQ(+battle(*g, 1).CorpsCount[0], 10);
    EXPECT_EQ(+battle(*g, 1).Corps1[9], 10);
}

// The battle at (10, 10) draws in the tiny one beside it when both its sides are stronger than 10.
// A strong total does not help: 10 against 30 has 40 in all and still stays apart.
TEST(MergeAdjacentBattles, NeedsMoreThanTenOnBothSides) {
    struct Case {
        int french, prussian;
        bool merges;
    };
    const Case cases[] = {{11, 11, true}, {10, 30, false}, {30, 10, false}, {40, 12, true}};
    for (const auto& c : cases) {
        auto g = testing::MakeFixtureGame();
        PlaceDivision(*g, 1, {.side = kFrance, .strength = c.french, .corps = 1});
        PlaceDivision(*g, 2, {.side = kPrussia, .strength = c.prussian, .corps = 2});
        PlaceDivision(*g, 3, {.side = kFrance, .x = 10, .y = 11, .strength = 1, .corps = 1});
        PlaceDivision(*g, 4, {.side = kPrussia, .x = 10, .y = 11, .strength = 1, .corps = 2});
        // The headquarters stands on the smaller battle's hex, so that the test can see it carried
        // along with the divisions.
        corps(*g, 1).Active = 1;
        corps(*g, 1).X = 10;
        corps(*g, 1).Y = 11;
        ASSERT_TRUE(FindBattles(*g));
        EXPECT_EQ(+MergeAdjacentBattles(*g), c.merges) << c.french << " against " << c.prussian;
        const int y = c.merges ? 10 : 11;
        EXPECT_EQ(+division(*g, 3).Y, y);
        EXPECT_EQ(+division(*g, 4).Y, y);
        EXPECT_EQ(+corps(*g, 1).Y, y) << "the corps headquarters moves with its battle";
    }
}

// The first entry has 40 strength in all and the second 60, so the first moves from y 10 to y 11.
// In the test above the second entry moved, which shows that size decides the direction, not the
// place in the table.
TEST(MergeAdjacentBattles, OnlyTheSmallerNeighbourMoves) {
    auto g = testing::MakeFixtureGame();
    PlaceDivision(*g, 1, {.side = kFrance, .strength = 20});
    PlaceDivision(*g, 2, {.side = kPrussia, .strength = 20});
    PlaceDivision(*g, 3, {.side = kFrance, .x = 10, .y = 11, .strength = 30});
    PlaceDivision(*g, 4, {.side = kPrussia, .x = 10, .y = 11, .strength = 30});
    FindBattles(*g);
    EXPECT_TRUE(MergeAdjacentBattles(*g));
    EXPECT_EQ(+division(*g, 1).Y, 11) << "the smaller battle goes to the larger";
    EXPECT_EQ(+division(*g, 3).Y, 11);
}

// Strengths by arm, French first and then Prussian. A strength of 0 means that no division of that
// arm is placed.
struct ClassCase {
    const char* what;
    int inf1, cav1, art1, inf2, cav2, art2;
    int crossed;   // side whose divisions crossed a river, 0 none
    int expected;
};

// The rows sit on the edges of the rule. A force of 19 is outnumbered beyond three to one, so 58
// counts and 57 does not; a force of 20 needs more than four to one, so 81 counts and 80 does not.
// An outnumbered large force withdraws if its cavalry at least equals the enemy's (10 against 10,
// or none on either side) and skirmishes if it has less (9 against 10).
TEST(ClassifyBattle, ClassesAsATable) {
    const ClassCase cases[] = {
        {"even fight", 30, 0, 5, 30, 5, 0, 0, kClassPitched},
        {"France 19 against 58: outnumbered, infantry skirmishes", 19, 0, 0, 58, 0, 0, 0, kClassSkirmishFrance},
        {"France 19 against 57: not outnumbered", 19, 0, 0, 57, 0, 0, 0, kClassPitched},
        {"France 20 against 81: outnumbered", 20, 0, 0, 80, 1, 0, 0, kClassSkirmishFrance},
        {"France 20 against 81 without cavalry on either side withdraws", 20, 0, 0, 81, 0, 0, 0,
         kClassFranceOutnumbered},
        {"France 20 against 80: not outnumbered", 20, 0, 0, 79, 1, 0, 0, kClassPitched},
        {"small French force of cavalry withdraws", 5, 5, 0, 58, 0, 0, 0, kClassFranceOutnumbered},
        {"large French force withdraws when its cavalry matches", 15, 10, 0, 120, 10, 0, 0,
         kClassFranceOutnumbered},
        {"large French force skirmishes when its cavalry is less", 15, 9, 0, 120, 10, 0, 0, kClassSkirmishFrance},
        {"Prussia 19 against 58", 58, 0, 0, 19, 0, 0, 0, kClassSkirmishPrussia},
        {"Prussian cavalry withdraws", 58, 0, 0, 0, 19, 0, 0, kClassPrussiaOutnumbered},
        {"a side that crossed a river is not outnumbered", 19, 0, 0, 58, 0, 0, kFrance, kClassPitched},
        {"the river spares only the side that crossed", 19, 0, 0, 58, 0, 0, kPrussia, kClassSkirmishFrance},
        {"artillery does not stop a cavalry encounter", 0, 10, 5, 0, 10, 0, 0, kClassCavalryNoneScreen},
    };
    for (const auto& c : cases) {
        auto g = testing::MakeFixtureGame();
        int d = 0;
        auto put = [&](int s, int arm, int strength) {
            if (strength == 0) return;
            TDivisionRec& r = PlaceDivision(*g, ++d, {.side = s, .arm = arm, .strength = strength});
            // Marks every division of the crossing side. With crossed at 0 no side matches and no
            // division is marked.
            r.CrossedRiver = c.crossed == s ? 1 : 0;
        };
        put(kFrance, kInfantry, c.inf1);
        put(kFrance, kCavalry, c.cav1);
        put(kFrance, kArtillery, c.art1);
        put(kPrussia, kInfantry, c.inf2);
        put(kPrussia, kCavalry, c.cav2);
        put(kPrussia, kArtillery, c.art2);
        FindBattles(*g);
        // The order matters: FindBattles makes the entry, this fills in its strengths by arm, and
        // the classification then weighs them.
        SumBattleStrengths(*g, 1);
        EXPECT_EQ(+ClassifyBattle(*g, 1), c.expected) << c.what;
        EXPECT_EQ(+battle(*g, 1).RiverSide, c.crossed) << c.what;
    }
}

// Two screening divisions out of three make a side a screening one, while one out of two does not.
// In the second row France therefore screens alone, with 2 of 3 against Prussia's 1 of 2. The
// divisions are equally strong, so counting them or their strength comes to the same.
TEST(ClassifyBattle, CavalryEncountersByScreening) {
    struct Case {
        int screen1, other1, screen2, other2, expected;
    };
    const Case cases[] = {
        {2, 1, 1, 0, kClassCavalryBothScreen},
        {2, 1, 1, 1, kClassCavalryFranceScreens},
        {1, 1, 2, 0, kClassCavalryPrussiaScreens},
        {0, 2, 0, 1, kClassCavalryNoneScreen},
    };
    for (const auto& c : cases) {
        auto g = testing::MakeFixtureGame();
        int d = 0;
        auto put = [&](int s, int n, int posture) {
            for (int i = 0; i < n; ++i)
                PlaceDivision(*g, ++d, {.side = s, .arm = kCavalry, .strength = 10, .posture = posture});
        };
        put(kFrance, c.screen1, kPostureScreen);
        put(kFrance, c.other1, 2);
        put(kPrussia, c.screen2, kPostureScreen);
        // The other divisions take posture 2 for France and 3 for Prussia; neither counts as
        // screening.
        put(kPrussia, c.other2, 3);
        FindBattles(*g);
        SumBattleStrengths(*g, 1);
        EXPECT_EQ(+ClassifyBattle(*g, 1), c.expected)
            << c.screen1 << "/" << c.other1 << " against " << c.screen2 << "/" << c.other2;
    }
}

// Index 0 is France and index 1 Prussia. Readiness is a strength-weighted average in tenths, cut
// to a whole number: the French infantry brings 10 x 20, the unready cavalry nothing, and 200 / 15
// gives 13. Prussia has 4 x 10 / 4 = 10.
TEST(SumBattleStrengths, ArmsAndReadiness) {
    auto g = testing::MakeFixtureGame();
    PlaceDivision(*g, 1, {.side = kFrance, .strength = 10, .readiness = 2});
    PlaceDivision(*g, 2, {.side = kFrance, .arm = kCavalry, .strength = 5, .readiness = 0});
    PlaceDivision(*g, 3, {.side = kPrussia, .arm = kArtillery, .strength = 4, .readiness = 1});
    FindBattles(*g);
    SumBattleStrengths(*g, 1);
    const TBattleRec& b = battle(*g, 1);
    EXPECT_EQ(+b.Infantry[0], 10);
    EXPECT_EQ(+b.Cavalry[0], 5);
    EXPECT_EQ(+b.Artillery[1], 4);
    EXPECT_EQ(+b.Readiness[0], 13) << "10 x 20 / 15";
    EXPECT_EQ(+b.Readiness[1], 10);
}

TEST(RefreshBattles, DropsWhatCannotBeFought) {
    auto g = testing::MakeFixtureGame();
    // 1: a fight; 2: only French divisions; 3: only Prussian artillery faces France.
    PlaceDivision(*g, 1, {.side = kFrance, .x = 5, .y = 5});
    PlaceDivision(*g, 2, {.side = kPrussia, .x = 5, .y = 5});
    PlaceDivision(*g, 3, {.side = kFrance, .x = 8, .y = 8});
    PlaceDivision(*g, 4, {.side = kFrance, .x = 12, .y = 12});
    PlaceDivision(*g, 5, {.side = kPrussia, .x = 12, .y = 12, .arm = kArtillery});
    // At this point there are three entries, since FindBattles asks only for contact.
    ASSERT_TRUE(FindBattles(*g));
    // Entries that cannot be fought are cleared where they stand, with X set to 0, and the result
    // is true while at least one fight remains.
    EXPECT_TRUE(RefreshBattles(*g));
    EXPECT_EQ(+battle(*g, 1).X, 5);
    EXPECT_EQ(+battle(*g, 2).X, 0) << "no enemy corps";
    EXPECT_EQ(+battle(*g, 3).X, 0) << "artillery alone cannot be fought";
    EXPECT_EQ(+battle(*g, 1).Class, kClassPitched);

    // Takes away the one fight left. Divisions are still in contact on all three hexes, but none
    // of these can be fought, so the whole detection reports no battle.
    division(*g, 2).Active = 0;
    EXPECT_FALSE(DetectBattles(*g));
}

}  // namespace
}  // namespace korvanne
