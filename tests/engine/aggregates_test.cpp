// Totals of corps, armies and sides, and the removal of corps and divisions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/aggregates.h"
#include "engine/clock.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

using testing::MakeFixtureGame;

// Fills the fields the totals read and returns the record itself, so a test can spoil one field
// afterwards, such as Active, Side or OffMap. Fields not named here keep what the fixture gave
// them.
TDivisionRec& AddDivision(Game& g, int d, int side, int army, int corps, int arm, int strength,
                          int morale, int fatigue) {
    TDivisionRec& v = division(g, d);
    v.Name.Set("Division " + std::to_string(d));
    v.Active = 1;
    v.Side = static_cast<u8>(side);
    v.Army = static_cast<u8>(army);
    v.Corps = static_cast<u8>(corps);
    v.Arm = static_cast<u8>(arm);
    v.Strength = static_cast<u16>(strength);
    v.Morale = static_cast<u8>(morale);
    v.Fatigue = static_cast<u16>(fatigue);
    v.X = 10;
    v.Y = 10;
    return v;
}

// The leader is given as an index into the leader records, which is how a removal finds the name
// for its message and the InCommand flag to clear.
TCorpsRec& AddCorps(Game& g, int k, int side, int army, int leaderIndex) {
    TCorpsRec& c = corps(g, k);
    c.Name.Set("C" + std::to_string(k));
    c.Active = 1;
    c.Side = static_cast<u8>(side);
    c.Army = static_cast<u8>(army);
    c.Leader = static_cast<u8>(leaderIndex);
    c.X = 10;
    c.Y = 10;
    return c;
}

class AggregatesTest : public ::testing::Test {
protected:
    // Each test starts from a new game. The armies need a side because the totals skip an army
    // whose side is 0, and leader 3 starts in command so that losing it can be seen.
    void SetUp() override {
        g = MakeFixtureGame();
        army(*g, 1).Side = kFrance;
        army(*g, 2).Side = kPrussia;
        leader(*g, 3).Name.Set("Davout");
        leader(*g, 3).InCommand = 1;
    }
    std::unique_ptr<HeadlessGame> g;
};

TEST_F(AggregatesTest, CorpsArmyAndSideTotals) {
    TCorpsRec& c = AddCorps(*g, 1, kFrance, 1, 3);
    // The draft order is set to nonzero values only to show that recomputing the totals also wipes
    // it.
    c.DraftDestX = 5;
    c.DraftDestY = 6;
    c.DraftUrgency = 7;
    c.DraftToTheGuns = 1;
    TDivisionRec& d1 = AddDivision(*g, 1, kFrance, 1, 1, kInfantry, 6000, 6, 10);
    d1.Stragglers = 100;
    d1.Wounded = 40;
    TDivisionRec& d2 = AddDivision(*g, 2, kFrance, 1, 1, kCavalry, 1500, 7, 21);
    d2.Stragglers = 5;
    AddDivision(*g, 3, kFrance, 1, 1, kArtillery, 300, 8, 0);
    // Not counted: inactive, another army, another side.
    AddDivision(*g, 4, kFrance, 1, 1, kInfantry, 9999, 1, 1).Active = 0;
    AddDivision(*g, 5, kFrance, 2, 1, kInfantry, 9999, 1, 1);
    AddDivision(*g, 6, kPrussia, 1, 1, kInfantry, 9999, 1, 1);
    // A division outside any corps counts toward the army only.
    AddDivision(*g, 7, kFrance, 1, 0, kInfantry, 4000, 2, 0);

    UpdateAggregates(*g);
    const TCorpsRec& k = corps(*g, 1);
    EXPECT_EQ(int(k.Infantry), 6000);
    EXPECT_EQ(int(k.Cavalry), 1500);
    EXPECT_EQ(int(k.Artillery), 300);
    EXPECT_EQ(int(k.Stragglers), 105);
    EXPECT_EQ(int(k.Wounded), 40);
    EXPECT_EQ(int(k.DivisionCount), 3);
    EXPECT_EQ(int(k.AvgMorale), 7);       // (6 + 7 + 8) div 3
    EXPECT_EQ(int(k.AvgFatigue), 10);     // (10 + 21 + 0) div 3
    EXPECT_EQ(int(k.DraftDestX), 0);
    EXPECT_EQ(int(k.DraftDestY), 0);
    EXPECT_EQ(int(k.DraftUrgency), 0);
    EXPECT_EQ(int(k.DraftToTheGuns), 0);
    // Divisions 1, 2, 3 and 7 count for the army. For the side's morale below, a corps adds its
    // average once, whatever its number of divisions: (7 + 2) div 4 is 2, whereas a plain mean of
    // the four divisions would be 5.
    EXPECT_EQ(int(army(*g, 1).DivisionCount), 4);
    EXPECT_EQ(int(army(*g, 1).CorpsCount), 1);
    // One corps average (7) and one division's morale (2), over 4 divisions.
    EXPECT_EQ(int(side(*g, kFrance).AvgMorale), 2);
}

TEST_F(AggregatesTest, ACorpsWithoutDivisionsKeepsItsAverages) {
    TCorpsRec& c = AddCorps(*g, 2, kFrance, 1, 3);
    // These old values show which fields are reset before counting and which are written only when
    // there is a division to average.
    c.AvgMorale = 5;
    c.AvgFatigue = 9;
    c.Infantry = 1234;
    side(*g, kFrance).AvgMorale = 77;
    UpdateAggregates(*g);
    // Morale is kept while fatigue is zeroed, so the two averages of an empty corps do not behave
    // alike.
    EXPECT_EQ(int(corps(*g, 2).AvgMorale), 5);
    EXPECT_EQ(int(corps(*g, 2).AvgFatigue), 0);   // cleared with the totals
    EXPECT_EQ(int(corps(*g, 2).Infantry), 0);
    EXPECT_EQ(int(army(*g, 1).CorpsCount), 1);
    EXPECT_EQ(int(army(*g, 1).DivisionCount), 0);
    EXPECT_EQ(int(side(*g, kFrance).AvgMorale), 77);   // no divisions: unchanged
}

TEST_F(AggregatesTest, AnArmyWithoutSideIsSkipped) {
    army(*g, 2).Side = 0;
    // The 9 is a leftover that must survive. Division 1 has side 0 and army 2, so if the army were
    // not skipped its count would become 1.
    army(*g, 2).DivisionCount = 9;
    AddDivision(*g, 1, 0, 2, 0, kInfantry, 100, 3, 0);
    UpdateAggregates(*g);
    EXPECT_EQ(int(army(*g, 2).DivisionCount), 9);
}

TEST_F(AggregatesTest, TotalsBeyondSixteenBitsStayAtTheLargest) {
    AddCorps(*g, 1, kFrance, 1, 3);
    // Together 70000 men, more than a 16-bit field holds. Wrapping round would leave 4464; the
    // total stops at 65535 instead.
    AddDivision(*g, 1, kFrance, 1, 1, kInfantry, 40000, 5, 0);
    AddDivision(*g, 2, kFrance, 1, 1, kInfantry, 30000, 5, 0);
    UpdateAggregates(*g);
    EXPECT_EQ(int(corps(*g, 1).Infantry), 65535);
}

TEST_F(AggregatesTest, ACorpsWhoseLastDivisionDiedGoesAtTheNextPeriod) {
    AddCorps(*g, 1, kFrance, 1, 3);
    // Side 0 with Active still 1 is the state of a division that has died but has not been cleared
    // away yet.
    AddDivision(*g, 1, kFrance, 1, 1, kInfantry, 100, 5, 0).Side = 0;   // dead
    // A corps not yet arrived is never removed this way.
    AddCorps(*g, 2, kPrussia, 2, 4).ArrivalCountdown = 6;
    // A corps whose only division is off the map has none.
    AddCorps(*g, 3, kPrussia, 2, 5);
    AddDivision(*g, 2, kPrussia, 2, 3, kInfantry, 100, 5, 0).OffMap = 3;
    leader(*g, 5).Name.Set("Blucher");
    // A corps with a division of its side stays.
    AddCorps(*g, 4, kPrussia, 2, 6);
    AddDivision(*g, 3, kPrussia, 2, 4, kInfantry, 100, 5, 0);

    // One step does both jobs: it deactivates the dead division and removes the corps left without
    // any.
    AdvanceClock(*g);
    EXPECT_EQ(division(*g, 1).Active, 0);
    EXPECT_EQ(corps(*g, 1).Active, 0);
    EXPECT_EQ(int(corps(*g, 1).ArrivalCountdown), int(kRemovedMarker));
    EXPECT_EQ(int(leader(*g, 3).InCommand), 0);
    EXPECT_EQ(corps(*g, 2).Active, 1);
    EXPECT_EQ(corps(*g, 3).Active, 0);
    EXPECT_EQ(corps(*g, 4).Active, 1);
    // The messages come in order of corps number, and each takes its name from the corps's leader,
    // so the name must be read before the corps loses its Leader index.
    EXPECT_EQ(g->ownedFrontend->Lines("message: "),
              (std::vector<std::string>{"message: Corps under Davout has been removed.",
                                        "message: Corps under Blucher has been removed."}));
    // A removed corps never comes back.
    g->ownedFrontend->transcript.clear();
    // Corps 1 and 3 are inactive by now, and corps 4 still has its division, so a second period
    // has nothing to report.
    AdvanceClock(*g);
    EXPECT_TRUE(g->ownedFrontend->Lines("message: ").empty());
}

TEST_F(AggregatesTest, ClearCorpsClearsItsFieldsAndItsMessengers) {
    TCorpsRec& c = AddCorps(*g, 7, kFrance, 1, 3);
    c.Artillery = 400;
    c.Stragglers = 30;
    c.Wounded = 20;
    c.Infantry = 5000;
    c.Cavalry = 700;
    c.CommandRating = 5;
    c.DestX[2] = 8;
    c.Supplies = 9;
    c.Group = 4;
    // Messengers 1 and 3 belong to corps 7 and messenger 2 to corps 8, so the clearing has to go
    // by the Corps field and pass over the one in between.
    for (int m = 1; m <= 3; ++m) {
        TMessengerRec& r = messenger(*g, m);
        r.Active = 1;
        r.Side = kFrance;
        r.Corps = static_cast<u8>(m == 2 ? 8 : 7);
        r.ToTheGuns = 1;
        r.Path[0] = 3;
    }
    ClearCorps(*g, 7);
    const TCorpsRec& k = corps(*g, 7);
    EXPECT_EQ(k.Active, 0);
    EXPECT_EQ(k.AIOrders, 1);
    // A removed corps carries 254 as its countdown rather than 0, which sets it apart from one
    // that has simply arrived.
    EXPECT_EQ(int(k.ArrivalCountdown), 254);
    EXPECT_EQ(int(k.Leader), 0);
    EXPECT_EQ(int(k.Side), 0);
    EXPECT_EQ(int(k.DestX[2]), 0);
    EXPECT_EQ(int(k.Infantry), 0);
    EXPECT_EQ(int(k.Cavalry), 0);
    EXPECT_EQ(int(k.Supplies), 0);
    EXPECT_EQ(int(k.Group), 0);
    EXPECT_EQ(int(k.CommandRating), 0);
    // Artillery, stragglers, wounded and the name outlive the clearing, unlike infantry and
    // cavalry. Code that reads an inactive corps can still meet these old numbers.
    EXPECT_EQ(int(k.Artillery), 400);
    EXPECT_EQ(int(k.Stragglers), 30);
    EXPECT_EQ(int(k.Wounded), 20);
    EXPECT_EQ(k.Name.Str(), "C7");
    // Only Active, Side and Corps of a messenger are reset; its path and ToTheGuns remain, so
    // Active has to be checked before they are used.
    for (int m : {1, 3}) {
        const TMessengerRec& r = messenger(*g, m);
        EXPECT_EQ(r.Active, 0) << m;
        EXPECT_EQ(r.Side, 0) << m;
        EXPECT_EQ(int(r.Corps), 0) << m;
        EXPECT_EQ(r.ToTheGuns, 1) << m;
        EXPECT_EQ(r.Path[0], 3) << m;
    }
    EXPECT_EQ(messenger(*g, 2).Active, 1);
    EXPECT_EQ(int(messenger(*g, 2).Corps), 8);
}

TEST_F(AggregatesTest, RemoveDivisionCountsItAsShatteredEachTime) {
    TDivisionRec& d = AddDivision(*g, 9, kPrussia, 2, 1, kCavalry, 800, 5, 3);
    d.Stragglers = 12;
    d.Wounded = 7;
    d.Path[19] = 4;
    d.MoveDelay = 2;
    RemoveDivision(*g, 9);
    // Index 0 tallies France and index 1 Prussia.
    EXPECT_EQ(int(g->tail().DivisionsShattered[1]), 1);
    EXPECT_EQ(int(g->tail().DivisionsShattered[0]), 0);
    const TDivisionRec& v = division(*g, 9);
    EXPECT_EQ(v.Active, 0);
    EXPECT_EQ(v.Name.Length, 0);
    EXPECT_EQ(int(v.OffMap), 254);
    EXPECT_EQ(int(v.X), 0);
    EXPECT_EQ(int(v.Side), 0);
    EXPECT_EQ(int(v.Strength), 0);
    EXPECT_EQ(int(v.Arm), 0);
    EXPECT_EQ(int(v.MoveDelay), 0);
    EXPECT_EQ(v.Path[19], 0);
    // As with a corps, stragglers and wounded are left in the cleared record.
    EXPECT_EQ(int(v.Stragglers), 12);
    EXPECT_EQ(int(v.Wounded), 7);
    // Side 0 now: a second removal counts for Prussia again.
    RemoveDivision(*g, 9);
    EXPECT_EQ(int(g->tail().DivisionsShattered[1]), 2);
    // The French loss lands at index 0 although the removal sets Side to 0, which would count at
    // index 1. The tally must therefore be taken before the side is cleared.
    AddDivision(*g, 10, kFrance, 1, 1, kInfantry, 800, 5, 3);
    RemoveDivision(*g, 10);
    EXPECT_EQ(int(g->tail().DivisionsShattered[0]), 1);
}

// A loaded game's tally at its field's top stays there.
TEST_F(AggregatesTest, TheShatteredTallyStopsAtItsTop) {
    // The field is full, and one more in 16 bits would wrap to 0 and lose the whole tally.
    g->tail().DivisionsShattered[0] = 65535;
    AddDivision(*g, 10, kFrance, 1, 1, kInfantry, 800, 5, 3);
    RemoveDivision(*g, 10);
    EXPECT_EQ(int(g->tail().DivisionsShattered[0]), 65535);
}

}  // namespace
}  // namespace korvanne
