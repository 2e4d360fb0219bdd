// The hex stacks as the viewing side may see them, and the hex strengths.
#include <gtest/gtest.h>

#include "engine/stacks.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

// Sets the true and the reported hex alike, so a test that wants them apart must overwrite
// ReportedX and ReportedY after this call. The last-seen hex is left as it was, and a test under
// full fog sets it for itself.
void PlaceDivision(Game& g, int d, int sideNo, int x, int y, int strength = 10) {
    TDivisionRec& r = division(g, d);
    r.Active = 1;
    r.Side = static_cast<u8>(sideNo);
    r.X = static_cast<u16>(x);
    r.Y = static_cast<u16>(y);
    r.ReportedX = static_cast<u16>(x);
    r.ReportedY = static_cast<u16>(y);
    r.Strength = r.BaseStrength = static_cast<u16>(strength);
}

// Copies the hex's first StackCount entries as (kind, index) pairs, front first; slots past the
// count are not read. The result is a snapshot, so it has to be taken again after a rebuild or a
// rotation.
std::vector<std::pair<int, int>> Stack(Game& g, int x, int y) {
    std::vector<std::pair<int, int>> out;
    const TMapCell& c = cell(g, x, y);
    for (int i = 0; i < c.StackCount; ++i) out.push_back({c.StackKind[i], c.StackIndex[i]});
    return out;
}

using Entries = std::vector<std::pair<int, int>>;

// Each record gets a different number, so an entry out of place shows in both halves of its pair.
// The one town yields two entries.
TEST(HexStacks, OrderIsArmiesCorpsDivisionsTrainsDepotsHospitals) {
    auto g = testing::MakeFixtureGame();
    g->vars.LocalSide = kFrance;
    // Clears what the fixture left in the record, so that only the fields set below count.
    army(*g, 1) = {};
    army(*g, 1).Active = 1;
    army(*g, 1).Side = kFrance;
    army(*g, 1).X = 5;
    army(*g, 1).Y = 5;
    corps(*g, 2).Active = 1;
    corps(*g, 2).Side = kFrance;
    corps(*g, 2).X = 5;
    corps(*g, 2).Y = 5;
    PlaceDivision(*g, 3, kFrance, 5, 5);
    supplyTrain(*g, 4).Active = 1;
    supplyTrain(*g, 4).Side = kFrance;
    supplyTrain(*g, 4).X = 5;
    supplyTrain(*g, 4).Y = 5;
    town(*g, 6).X = 5;
    town(*g, 6).Y = 5;
    // Stock and hospital each put an entry of their own in the stack, (6, 6) and (7, 6), both
    // carrying the town's number as index.
    town(*g, 6).Supplies = 30;
    town(*g, 6).Hospital = 1;
    RebuildHexStacks(*g);
    EXPECT_EQ(Stack(*g, 5, 5), (Entries{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {6, 6}, {7, 6}}));
}

// A hex keeps fifteen entries. Divisions are stacked in record order, so 1 to 15 stay and 16 is
// left out without displacing an earlier one.
TEST(HexStacks, SixteenthEntryIsDropped) {
    auto g = testing::MakeFixtureGame();
    g->vars.LocalSide = kFrance;
    for (int d = 1; d <= 16; ++d) PlaceDivision(*g, d, kFrance, 7, 8);
    RebuildHexStacks(*g);
    auto s = Stack(*g, 7, 8);
    // Asserted, because back() on an empty vector would be undefined.
    ASSERT_EQ(s.size(), 15u);
    EXPECT_EQ(s.back(), (std::pair<int, int>{3, 15}));
}

TEST(HexStacks, WhatEachFogLevelShows) {
    struct Case {
        const char* what;
        u16 fog;
        int expectAt_10_10;   // entries at the enemy division's true hex
        int expectAt_12_12;   // entries at its last-seen hex
        int expectAt_20_20;   // entries at the own division's reported hex
    };
    // The enemy stands on (10,10) and was last seen on (12,12); the own division stands on (18,18)
    // and reports (20,20). Full fog moves both entries: the enemy's from its true hex to the
    // last-seen one, the own division's to the reported one.
    const Case cases[] = {
        {"minimal fog: true hexes", kFogMinimal, 1, 0, 0},
        {"enemy fog: true hexes", kFogEnemy, 1, 0, 0},
        {"full fog: last seen and reported hexes", kFogFull, 0, 1, 1},
    };
    // A new game for each level, so no stack or record carries over from the case before.
    for (const auto& c : cases) {
        auto g = testing::MakeFixtureGame();
        g->vars.LocalSide = kFrance;
        side(*g, kFrance).FogLevel = c.fog;
        PlaceDivision(*g, 1, kPrussia, 10, 10);
        division(*g, 1).LastSeenX = 12;
        division(*g, 1).LastSeenY = 12;
        PlaceDivision(*g, 2, kFrance, 18, 18);
        // Must follow PlaceDivision, which has just set the reported hex to (18,18).
        division(*g, 2).ReportedX = 20;
        division(*g, 2).ReportedY = 20;
        RebuildHexStacks(*g);
        EXPECT_EQ(Stack(*g, 10, 10).size(), static_cast<size_t>(c.expectAt_10_10)) << c.what;
        EXPECT_EQ(Stack(*g, 12, 12).size(), static_cast<size_t>(c.expectAt_12_12)) << c.what;
        EXPECT_EQ(Stack(*g, 20, 20).size(), static_cast<size_t>(c.expectAt_20_20)) << c.what;
    }
}

TEST(HexStacks, FullFogHidesEnemyLastSeenInOwnHex) {
    auto g = testing::MakeFixtureGame();
    g->vars.LocalSide = kFrance;
    side(*g, kFrance).FogLevel = kFogFull;
    PlaceDivision(*g, 1, kPrussia, 10, 10);
    division(*g, 1).LastSeenX = 12;
    division(*g, 1).LastSeenY = 12;
    // The set-up is otherwise that of the full fog case above, where (12,12) shows one entry;
    // control by the viewing side alone takes it away.
    cell(*g, 12, 12).Control = kFrance;
    RebuildHexStacks(*g);
    EXPECT_TRUE(Stack(*g, 12, 12).empty());
}

// Army and train share one hex, so a single empty stack proves both hidden at each level.
TEST(HexStacks, OtherSidesTrainsAndArmyNeverShown) {
    for (u16 fog : {kFogMinimal, kFogEnemy, kFogFull}) {
        auto g = testing::MakeFixtureGame();
        g->vars.LocalSide = kFrance;
        side(*g, kFrance).FogLevel = fog;
        army(*g, 2).Active = 1;
        army(*g, 2).Side = kPrussia;
        army(*g, 2).X = 3;
        army(*g, 2).Y = 3;
        supplyTrain(*g, 1).Active = 1;
        supplyTrain(*g, 1).Side = kPrussia;
        supplyTrain(*g, 1).X = 3;
        supplyTrain(*g, 1).Y = 3;
        RebuildHexStacks(*g);
        EXPECT_TRUE(Stack(*g, 3, 3).empty()) << "fog " << fog;
    }
}

// With no viewing side, divisions of both sides are listed on their true hexes.
TEST(HexStacks, NoLocalSideStacksAsMinimalFogAndStaysInTheGrid) {
    auto g = testing::MakeFixtureGame();
    g->vars.LocalSide = 0;
    PlaceDivision(*g, 1, kPrussia, 10, 10);
    PlaceDivision(*g, 2, kFrance, 11, 10);
    PlaceDivision(*g, 3, kFrance, 0, 0);   // a hex of 0 is skipped
    army(*g, 1).Active = 1;
    army(*g, 1).Side = 0;                   // no such army
    RebuildHexStacks(*g);
    EXPECT_EQ(Stack(*g, 10, 10).size(), 1u);
    EXPECT_EQ(Stack(*g, 11, 10).size(), 1u);
}

TEST(HexStacks, RotateAndBringToTop) {
    auto g = testing::MakeFixtureGame();
    // Fills the stack directly, without division records; each entry goes in behind the earlier
    // ones. No rebuild may follow, as the stack rests on no records.
    for (int i = 1; i <= 3; ++i) AddToHexStack(*g, 4, 4, kStackDivision, static_cast<u8>(i));
    const Entries three = {{3, 1}, {3, 2}, {3, 3}};
    // One rotation moves the front entry to the back, so three entries need three rotations to
    // return to their first order.
    RotateHexStack(*g, 4, 4);
    EXPECT_EQ(Stack(*g, 4, 4), (Entries{{3, 2}, {3, 3}, {3, 1}}));
    RotateHexStack(*g, 4, 4);
    RotateHexStack(*g, 4, 4);
    EXPECT_EQ(Stack(*g, 4, 4), three);

    AddToHexStack(*g, 4, 4, kStackCorps, 9);
    BringToTop(*g, 4, 4, 1, kStackDivision);   // already on top: four rotations bring it back
    EXPECT_EQ(Stack(*g, 4, 4), (Entries{{3, 1}, {3, 2}, {3, 3}, {2, 9}}));
    // Three rotations bring the corps from the back to the front, leaving corps 9, then divisions
    // 1, 2, 3. The three further steps of the next call put division 3 in front.
    BringToTop(*g, 4, 4, 9, kStackCorps);
    EXPECT_EQ(Stack(*g, 4, 4).front(), (std::pair<int, int>{2, 9}));
    BringToTop(*g, 4, 4, 42, kStackCorps);     // absent: rotated 51 times, 51 mod 4 = 3
    EXPECT_EQ(Stack(*g, 4, 4).front(), (std::pair<int, int>{3, 3}));
    BringToTop(*g, 4, 4, 0, kStackCorps);      // index 0: nothing
    EXPECT_EQ(Stack(*g, 4, 4).front(), (std::pair<int, int>{3, 3}));
    RotateHexStack(*g, 9, 9);                  // an empty stack stays empty
    EXPECT_TRUE(Stack(*g, 9, 9).empty());
}

TEST(HexStrengths, SumsActiveDivisionsOfEachSideAndMarksSkirmishHexes) {
    auto g = testing::MakeFixtureGame();
    PlaceDivision(*g, 1, kFrance, 6, 6, 12);
    PlaceDivision(*g, 2, kFrance, 6, 6, 8);
    PlaceDivision(*g, 3, kPrussia, 6, 6, 15);
    PlaceDivision(*g, 4, 0, 6, 6, 99);       // a dead record counts for no side
    PlaceDivision(*g, 5, kFrance, 0, 0, 99);  // no hex
    // Copies hex, side and strength of division 1, then switches the record off: if it were
    // counted, the first side's sum would be 32 instead of 20.
    division(*g, 6) = division(*g, 1);
    division(*g, 6).Active = 0;
    // A marker left from before, with no battle on its hex: the update has to clear it as well as
    // set new ones.
    cell(*g, 2, 2).BattleMarker = 1;
    // Of the two battles only the one of class 9 marks its hex; class 1 leaves (8,8) unmarked.
    battle(*g, 3).Class = 9;
    battle(*g, 3).X = 7;
    battle(*g, 3).Y = 7;
    battle(*g, 4).Class = 1;
    battle(*g, 4).X = 8;
    battle(*g, 4).Y = 8;
    UpdateHexStrengths(*g);
    // Slot 0 holds France, 12 + 8 = 20, and slot 1 Prussia.
    EXPECT_EQ(cell(*g, 6, 6).SideStrength[0], 20);
    EXPECT_EQ(cell(*g, 6, 6).SideStrength[1], 15);
    EXPECT_EQ(cell(*g, 2, 2).BattleMarker, 0);
    EXPECT_EQ(cell(*g, 7, 7).BattleMarker, 1);
    EXPECT_EQ(cell(*g, 8, 8).BattleMarker, 0);
}

}  // namespace
}  // namespace korvanne
