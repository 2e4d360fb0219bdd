// Contact and reconnaissance.
#include <gtest/gtest.h>

#include "engine/reports.h"
#include "operations/contact.h"
#include "tests/operations/ops_fixture.h"

namespace korvanne {
namespace {

// Places divisions and towns by hand, calls ScoutAndContact and reads back the flags and courier
// records it leaves. The first tests check InContact, Spotted and SpottedBefore on a bare map; the
// FullFogContact tests add armies and a corps to see what a first sighting sends. A courier needs
// the observer's side at kFogFull and an enemy that was not spotted at the call before. The
// estimated strength is the true strength plus one scripted die of six, so the dice also pin down
// the order in which sightings are made.
TEST(Contact, WhoTouchesAndWhoSees) {
    struct Case {
        const char* name;
        int arm;              // the French division's arm, at (10, 10)
        int ex, ey;           // the Prussian infantry division
        bool town;            // a garrisoned Prussian town at (10, 9)
        bool contact;         // both in contact
        bool frenchSpotted, prussianSpotted;
    } cases[] = {
        {"same hex", kInfantry, 10, 10, false, true, true, true},
        {"cavalry sees two hexes", kCavalry, 10, 12, false, false, false, true},
        {"cavalry not three", kCavalry, 10, 13, false, false, false, false},
        {"infantry adjacent, both seen", kInfantry, 10, 11, false, false, true, true},
        {"infantry not two", kInfantry, 10, 12, false, false, false, false},
        {"artillery adjacent", kArtillery, 11, 10, false, false, true, true},
        {"garrisoned town next to it", kInfantry, 30, 30, true, false, true, false},
    };
    for (const Case& c : cases) {
        // A new game for each row, so that flags set by one row cannot reach the next.
        auto g = testing::MakeFixtureGame();
        testing::PlaceDiv(*g, 1, kFrance, 10, 10, 0, c.arm);
        testing::PlaceDiv(*g, 2, kPrussia, c.ex, c.ey);
        // The Prussian division of this row is far away at (30, 30), so only the town can have
        // spotted the French.
        if (c.town) testing::PlaceTown(*g, 5, kPrussia, 10, 9).Garrison = 3;
        ScoutAndContact(*g);
        EXPECT_EQ(division(*g, 1).InContact, c.contact ? 1 : 0) << c.name;
        EXPECT_EQ(division(*g, 2).InContact, c.contact ? 1 : 0) << c.name;
        EXPECT_EQ(division(*g, 1).Spotted, c.frenchSpotted ? 1 : 0) << c.name;
        EXPECT_EQ(division(*g, 2).Spotted, c.prussianSpotted ? 1 : 0) << c.name;
    }
}

// Three towns that must not spot. Town 5 has a garrison but the enemy is in its own hex, town 6
// has an enemy beside it but no garrison, and town 7 is garrisoned beside a division of its own
// side.
TEST(Contact, TownDoesNotSeeItsOwnHexOrWithoutGarrison) {
    auto g = testing::MakeFixtureGame();
    testing::PlaceDiv(*g, 1, kFrance, 10, 10);
    testing::PlaceDiv(*g, 2, kFrance, 20, 10);
    testing::PlaceTown(*g, 5, kPrussia, 10, 10).Garrison = 3;
    testing::PlaceTown(*g, 6, kPrussia, 20, 11);   // no garrison
    testing::PlaceTown(*g, 7, kFrance, 20, 9).Garrison = 3;   // own side
    ScoutAndContact(*g);
    EXPECT_EQ(division(*g, 1).Spotted, 0);
    EXPECT_EQ(division(*g, 2).Spotted, 0);
}

// SpottedBefore takes the old value of Spotted, so it runs one call behind: 0 and then 1 over two
// calls in view, and still 1 on the call where the division, moved to (10, 20), is out of sight.
TEST(Contact, SpottedBeforeKeepsThePreviousCall) {
    auto g = testing::MakeFixtureGame();
    testing::PlaceDiv(*g, 1, kFrance, 10, 10);
    testing::PlaceDiv(*g, 2, kPrussia, 10, 11);
    ScoutAndContact(*g);
    EXPECT_EQ(division(*g, 2).SpottedBefore, 0);
    ScoutAndContact(*g);
    EXPECT_EQ(division(*g, 2).SpottedBefore, 1);
    division(*g, 2).Y = 20;
    ScoutAndContact(*g);
    EXPECT_EQ(division(*g, 2).Spotted, 0);
    EXPECT_EQ(division(*g, 2).SpottedBefore, 1);
}

// Only the cavalry, division 1, sees the Prussian division two hexes off. Division 4 of the same
// corps is too far away, and the Prussian infantry cannot see back over two hexes, so one call
// makes exactly one sighting.
struct FullFogContact : ::testing::Test {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    void SetUp() override {
        testing::PlaceArmy(*g, 1, kFrance, 2, 2);
        testing::PlaceArmy(*g, 2, kPrussia, 40, 30);
        testing::PlaceCorps(*g, 3, kFrance, 8, 8);
        testing::PlaceDiv(*g, 1, kFrance, 10, 10, 3, kCavalry);
        testing::PlaceDiv(*g, 4, kFrance, 9, 9, 3);
        testing::PlaceDiv(*g, 2, kPrussia, 10, 12, 7, kInfantry, 25);
    }
};

TEST_F(FullFogContact, FirstSightingSendsSightingAndCorpsReportOnce) {
    side(*g, kFrance).FogLevel = kFogFull;
    testing::Dice dice(*g, {{6, 4}});
    ScoutAndContact(*g);
    const TSightingRec& s = sighting(*g, 1);
    EXPECT_EQ(s.Active, 1);
    EXPECT_EQ(+s.Corps, 3);
    EXPECT_EQ(+s.Town, 0);
    EXPECT_EQ(+s.EnemyDivision, 2);
    EXPECT_EQ(+s.EnemyX, 10);
    EXPECT_EQ(+s.EnemyY, 12);
    // The true strength of 25 plus the die of 4.
    EXPECT_EQ(+s.EstStrength, 29);
    EXPECT_EQ(+s.EnemyCorps, 7);
    EXPECT_EQ(+s.Army, 1);
    EXPECT_EQ(s.Side, kFrance);
    // The courier sets out from the corps at (8, 8), not from the cavalry's hex, and carries the
    // army headquarters as its goal.
    EXPECT_EQ(+s.X, 8);
    EXPECT_EQ(+s.HQX, 2);
    EXPECT_EQ(+s.Date, DateStamp(*g));
    const TCorpsReportRec& r = corpsReport(*g, 1);
    EXPECT_EQ(+r.Corps, 3);
    // The report covers the whole corps, not just the observer: divisions 1 and 4 in number order,
    // then 0 for an empty place.
    EXPECT_EQ(+r.DivIndex[0], 1);
    EXPECT_EQ(+r.DivIndex[1], 4);
    EXPECT_EQ(+r.DivIndex[2], 0);
    EXPECT_EQ(+r.X, 8);
    EXPECT_EQ(+r.Army, 1);

    // Still in view at the next call: nothing more is sent.
    ScoutAndContact(*g);
    EXPECT_EQ(FindFreeSighting(*g), 2);
    EXPECT_EQ(FindFreeCorpsReport(*g), 2);
    EXPECT_TRUE(dice.Done());
}

TEST_F(FullFogContact, EstimatedStrengthIsCappedNotWrapped) {
    side(*g, kFrance).FogLevel = kFogFull;
    // 65534 plus the die of 5 is 65539, which would wrap to 3 in sixteen bits.
    division(*g, 2).Strength = 65534;
    testing::Dice dice(*g, {{6, 5}});
    ScoutAndContact(*g);
    EXPECT_EQ(+sighting(*g, 1).EstStrength, 65535);
}

TEST_F(FullFogContact, NoCourierBelowFullFog) {
    for (int fog : {1, 2}) {
        side(*g, kFrance).FogLevel = static_cast<u16>(fog);
        testing::Dice dice(*g);
        // Without this reset the second pass would find the division already spotted, and the lack
        // of a courier would say nothing about the fog level.
        division(*g, 2).Spotted = 0;
        division(*g, 2).SpottedBefore = 0;
        ScoutAndContact(*g);
        EXPECT_EQ(division(*g, 2).Spotted, 1);
        EXPECT_EQ(FindFreeSighting(*g), 1);
        EXPECT_EQ(dice.Asked(), 0u);
    }
}

TEST_F(FullFogContact, NoSightingSlotSendsNeither) {
    side(*g, kFrance).FogLevel = kFogFull;
    // A Town number alone makes a slot count as taken.
    for (int i = 1; i <= kSightings; ++i) sighting(*g, i).Town = 1;
    testing::Dice dice(*g);
    ScoutAndContact(*g);
    EXPECT_EQ(division(*g, 2).Spotted, 1);
    // The corps report depends on the sighting: its own table has room, yet none is written. The
    // division is still marked as spotted.
    EXPECT_EQ(FindFreeCorpsReport(*g), 1);
}

// The sighting counts for the map, but with no corps there is nobody to send the courier from.
TEST_F(FullFogContact, ObserverWithoutCorpsSendsNothing) {
    side(*g, kFrance).FogLevel = kFogFull;
    division(*g, 1).Corps = 0;
    testing::Dice dice(*g);
    ScoutAndContact(*g);
    EXPECT_EQ(division(*g, 2).Spotted, 1);
    EXPECT_EQ(FindFreeSighting(*g), 1);
}

TEST_F(FullFogContact, GarrisonedTownsSendTheirOwnSightings) {
    side(*g, kPrussia).FogLevel = kFogFull;
    division(*g, 2).Y = 30;   // out of sight of the French
    // Division 4 at (9, 9) touches the town at (10, 9) and would draw a die of its own.
    division(*g, 4).Active = 0;
    testing::PlaceTown(*g, 20, kPrussia, 10, 9).Garrison = 2;
    testing::PlaceTown(*g, 21, kPrussia, 11, 10).Garrison = 2;
    testing::Dice dice(*g, {{6, 1}, {6, 2}});
    ScoutAndContact(*g);
    EXPECT_EQ(division(*g, 1).Spotted, 1);
    ASSERT_EQ(+sighting(*g, 1).Town, 20);
    // Both towns report the same division, each with its own die: 10 + 1 and 10 + 2.
    EXPECT_EQ(+sighting(*g, 2).Town, 21);
    EXPECT_EQ(+sighting(*g, 1).EnemyDivision, 1);
    EXPECT_EQ(+sighting(*g, 1).EstStrength, 11);
    EXPECT_EQ(+sighting(*g, 2).EstStrength, 12);
    EXPECT_EQ(+sighting(*g, 1).Army, 2);
    EXPECT_EQ(sighting(*g, 1).Side, kPrussia);
    EXPECT_EQ(+sighting(*g, 1).X, 10);
    EXPECT_EQ(+sighting(*g, 1).Y, 9);
    EXPECT_EQ(+sighting(*g, 1).HQX, 40);
    EXPECT_EQ(+sighting(*g, 1).Corps, 0);
    // A town sighting brings no corps report with it.
    EXPECT_EQ(FindFreeCorpsReport(*g), 1);
}

// The two dice differ so that the order shows: 25 + 3 and 10 + 5 as expected, where the reverse
// order would give 30 and 13. The slots follow the same order, division first.
TEST_F(FullFogContact, ADivisionSightingDrawsBeforeTheTownSightingOfTheSameObserver) {
    // The French cavalry sees the Prussian infantry two hexes off; a
    // garrisoned Prussian town beside the cavalry sees it in turn.
    side(*g, kFrance).FogLevel = kFogFull;
    side(*g, kPrussia).FogLevel = kFogFull;
    division(*g, 4).Active = 0;
    testing::PlaceTown(*g, 20, kPrussia, 10, 9).Garrison = 2;
    testing::Dice dice(*g, {{6, 3}, {6, 5}});
    ScoutAndContact(*g);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+sighting(*g, 1).EnemyDivision, 2);
    EXPECT_EQ(+sighting(*g, 1).EstStrength, 28);
    EXPECT_EQ(+corpsReport(*g, 1).Corps, 3);
    EXPECT_EQ(+sighting(*g, 2).Town, 20);
    EXPECT_EQ(+sighting(*g, 2).EnemyDivision, 1);
    EXPECT_EQ(+sighting(*g, 2).EstStrength, 15);
    EXPECT_EQ(FindFreeSighting(*g), 3);
}

}  // namespace
}  // namespace korvanne
