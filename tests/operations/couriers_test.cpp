// Couriers: two steps a tick toward the army headquarters and the effect of
// each kind on arrival.
#include <gtest/gtest.h>

#include "engine/reports.h"
#include "engine/hex.h"
#include "operations/couriers.h"
#include "tests/operations/ops_fixture.h"

namespace korvanne {
namespace {

// Fills courier records by hand, runs MoveCouriers and reads back both the record and whatever it
// updated. A record placed at (10, 10), the hex of the French headquarters, arrives on the first
// call, which lets the later tests look at the arrival alone. Sightings, corps reports and town
// supply reports are applied at once and their slots freed; battle reports and town captures stay
// in place with Arrived and Unseen set, and CountLocalReports then counts the arrived ones for the
// local side.
struct CourierTest : ::testing::Test {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    void SetUp() override { testing::PlaceArmy(*g, 1, kFrance, 10, 10); }
};

TEST_F(CourierTest, WalksTwoStepsATickWithoutDice) {
    TBattleReportRec& r = battleReport(*g, 3);
    r.Active = 1;
    r.Army = 1;
    r.Side = kFrance;
    r.Corps = 2;
    r.X = 10;
    r.Y = 14;   // four hexes from the headquarters
    testing::Dice dice(*g);
    MoveCouriers(*g);
    EXPECT_EQ(+r.Y, 12);
    // Two hexes are left, so the next call brings it in.
    EXPECT_EQ(r.Arrived, 0);
    MoveCouriers(*g);
    EXPECT_EQ(+r.Y, 10);
    EXPECT_EQ(r.Arrived, 1);
    EXPECT_EQ(r.Unseen, 1);
    // The walk draws no random numbers, so couriers do not shift the dice of other rules.
    EXPECT_EQ(dice.Asked(), 0u);
    // An arrived battle report waits and does not move again.
    army(*g, 1).Y = 12;
    MoveCouriers(*g);
    EXPECT_EQ(+r.Y, 10);
}

// The goal is read from the army on every call, not fixed at departure. From (10, 18) the new
// headquarters at (11, 19) is two steps off, so the courier still catches it.
TEST_F(CourierTest, FollowsAMovingHeadquarters) {
    TSightingRec& s = sighting(*g, 1);
    s.Active = 1;
    s.Army = 1;
    s.Town = 4;
    s.X = 10;
    s.Y = 20;
    MoveCouriers(*g);
    EXPECT_EQ(+s.Y, 18);
    army(*g, 1).X = 11;   // the headquarters moves away each tick
    army(*g, 1).Y = 19;
    MoveCouriers(*g);
    EXPECT_EQ(HexDistance(s.X, s.Y, 11, 19), 0);
}

TEST_F(CourierTest, CourierOfNoArmyNeverMoves) {
    TCorpsReportRec& r = corpsReport(*g, 1);
    r.Active = 1;
    // Army 3 was not placed, so there is no headquarters to walk to. The record stays in use, as
    // its Corps shows.
    r.Army = 3;
    r.Corps = 1;
    r.X = 10;
    r.Y = 12;
    MoveCouriers(*g);
    EXPECT_EQ(+r.Y, 12);
    EXPECT_EQ(+r.Corps, 1);
}

TEST_F(CourierTest, CorpsReportUpdatesOnlyItsListedDivisions) {
    testing::PlaceCorps(*g, 2, kFrance, 20, 20);
    // The 1 is a marker: division 6 belongs to the corps but is not in the report, and must still
    // show it at the end.
    for (int d : {5, 6, 9}) testing::PlaceDiv(*g, d, kFrance, 20, 20, 2).ReportedStrength = 1;
    TCorpsReportRec& r = corpsReport(*g, 4);
    r.Active = 1;
    r.Army = 1;
    r.Side = kFrance;
    r.X = 10;
    r.Y = 10;
    r.Corps = 2;
    r.CorpsX = 20;
    // One hex off the corps' real place at (20, 20), so the test can tell the reported position
    // from the true one.
    r.CorpsY = 21;
    r.Morale = 3;
    r.Stance = 4;
    r.Supplies = 77;
    r.SupplyTown = 8;
    r.CommandHits = 2;
    r.Infantry = 100;
    r.Cavalry = 20;
    r.Artillery = 5;
    r.ToTheGuns = 1;
    // The division arrays run in parallel: index 0 describes division 5 and index 1 division 9.
    r.DivIndex[0] = 5;
    r.DivIndex[1] = 9;
    r.DivStrength[0] = 15;
    r.DivStrength[1] = 16;
    r.DivX[1] = 19;
    r.DivFatigue[0] = 4;
    r.DivPosture[1] = 3;
    r.DivOutOfSupply[0] = 2;
    MoveCouriers(*g);
    const TCorpsRec& c = corps(*g, 2);
    EXPECT_EQ(+c.ReportedX, 20);
    EXPECT_EQ(+c.ReportedY, 21);
    EXPECT_EQ(+c.ReportedMorale, 3);
    EXPECT_EQ(+c.ReportedStance, 4);
    EXPECT_EQ(+c.ReportedSupplies, 77);
    EXPECT_EQ(+c.ReportedSupplyTown, 8);
    EXPECT_EQ(+c.ReportedCommandHits, 2);
    EXPECT_EQ(+c.ReportedInfantry, 100);
    EXPECT_EQ(+c.ReportedCavalry, 20);
    EXPECT_EQ(+c.ReportedArtillery, 5);
    EXPECT_EQ(c.ReportedToTheGuns, 1);
    EXPECT_EQ(+division(*g, 5).ReportedStrength, 15);
    EXPECT_EQ(+division(*g, 5).ReportedFatigue, 4);
    EXPECT_EQ(+division(*g, 5).ReportedOutOfSupply, 2);
    EXPECT_EQ(+division(*g, 9).ReportedStrength, 16);
    EXPECT_EQ(+division(*g, 9).ReportedX, 19);
    EXPECT_EQ(+division(*g, 9).ReportedPosture, 3);
    EXPECT_EQ(+division(*g, 6).ReportedStrength, 1);
    // Freed, but it keeps its flag and army.
    EXPECT_EQ(+r.Corps, 0);
    EXPECT_EQ(r.Active, 1);
    EXPECT_EQ(+r.Army, 1);
    EXPECT_EQ(FindFreeCorpsReport(*g), 1);
}

TEST_F(CourierTest, CorruptedCorpsReportIsDroppedUnapplied) {
    testing::PlaceCorps(*g, 2, kFrance, 20, 20);
    TCorpsReportRec& r = corpsReport(*g, 1);
    r.Active = 1;
    r.Army = 1;
    r.X = 10;
    r.Y = 10;
    r.Corps = 2;
    r.CorpsX = 30;
    // One bad division number spoils the whole report. ReportedX stays 0 instead of becoming 30,
    // and the slot is freed all the same.
    r.DivIndex[0] = 97;
    MoveCouriers(*g);
    EXPECT_EQ(+corps(*g, 2).ReportedX, 0);
    EXPECT_EQ(+r.Corps, 0);
}

TEST_F(CourierTest, TownReports) {
    testing::PlaceTown(*g, 7, kFrance, 3, 3);
    TTownReportRec& supply = townReport(*g, 1);
    supply.Active = 1;
    supply.Army = 1;
    supply.X = 10;
    supply.Y = 10;
    supply.Town = 7;
    supply.Supplies = 44;
    TTownReportRec& capture = townReport(*g, 2);
    capture = supply;
    // Corps is the only difference between the two records: 0 makes a supply report, which is
    // applied and freed, while a corps number makes a capture, which waits to be read.
    capture.Corps = 3;
    MoveCouriers(*g);
    EXPECT_EQ(+town(*g, 7).ReportedSupplies, 44);
    EXPECT_EQ(+supply.Town, 0);
    EXPECT_EQ(supply.Arrived, 0);
    EXPECT_EQ(capture.Arrived, 1);
    EXPECT_EQ(capture.Unseen, 1);
    EXPECT_EQ(+capture.Town, 7);
    // Slot 1 can be used again at once; slot 2 is still held by the capture.
    EXPECT_EQ(FindFreeTownReport(*g), 1);
}

TEST_F(CourierTest, SightingMarksTheEnemyDivision) {
    testing::PlaceDiv(*g, 12, kPrussia, 30, 30);
    TSightingRec& s = sighting(*g, 2);
    s.Active = 1;
    s.Army = 1;
    s.X = 10;
    s.Y = 10;
    s.Corps = 1;
    s.EnemyDivision = 12;
    // The sighting says (29, 28) while the division stands at (30, 30): LastSeenX and LastSeenY
    // take the courier's news, not the true position.
    s.EnemyX = 29;
    s.EnemyY = 28;
    s.EstStrength = 17;
    MoveCouriers(*g);
    EXPECT_EQ(+division(*g, 12).LastSeenX, 29);
    EXPECT_EQ(+division(*g, 12).LastSeenY, 28);
    EXPECT_EQ(+division(*g, 12).EstStrength, 17);
    EXPECT_EQ(+s.Corps, 0);
    EXPECT_EQ(+s.EnemyDivision, 0);
}

// Battle report 1 and town report 5 are the two that count. Report 2 fails on the side of its
// corps and report 3 on Arrived; the sum goes to the army of the local side, not to the selected
// one.
TEST_F(CourierTest, CountLocalReportsCountsArrivedReportsOfLocalCorps) {
    g->vars.LocalSide = kPrussia;
    testing::PlaceArmy(*g, 2, kPrussia, 30, 3);
    testing::PlaceCorps(*g, 3, kPrussia, 30, 3);
    testing::PlaceCorps(*g, 4, kFrance, 3, 3);
    battleReport(*g, 1).Arrived = 1;
    battleReport(*g, 1).Corps = 3;
    battleReport(*g, 2).Arrived = 1;
    battleReport(*g, 2).Corps = 4;   // a French corps
    battleReport(*g, 3).Corps = 3;   // still on its way
    townReport(*g, 5).Arrived = 1;
    townReport(*g, 5).Corps = 3;
    g->vars.SelectedArmy = 1;   // the window's selection is left alone
    CountLocalReports(*g);
    EXPECT_EQ(g->vars.SelectedArmy, 1);
    EXPECT_EQ(+army(*g, 2).PendingReports, 2);
}

}  // namespace
}  // namespace korvanne
