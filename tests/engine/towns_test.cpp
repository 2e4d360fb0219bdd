// Control of the map, the change of hands of towns, foraging and the
// reports of towns under full fog.
#include <gtest/gtest.h>

#include "engine/reports.h"
#include "engine/towns.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

// The prefix stays on the lines that come back, so an expected text must begin with "message: "
// too.
std::vector<std::string> Messages(HeadlessGame& g) { return g.ownedFrontend->Lines("message: "); }

// Writes straight into record d, so a second call with the same number moves that division instead
// of adding one. A side other than France or Prussia gets army 0. The result is the live record,
// so a caller can still change any field.
TDivisionRec& PlaceDivision(Game& g, int d, int s, int x, int y, int corpsNo = 0) {
    TDivisionRec& r = division(g, d);
    r.Active = 1;
    r.Side = static_cast<u8>(s);
    r.Army = static_cast<u8>(s == kFrance || s == kPrussia ? s : 0);
    r.Corps = static_cast<u8>(corpsNo);
    r.X = static_cast<u16>(x);
    r.Y = static_cast<u16>(y);
    r.Strength = 40;
    return r;
}

// The holder of a town is kept twice, as Owner in its record and as Control of its hex, and both
// are set here. A test that changes the owner afterwards must change both, or the town contradicts
// the map.
TTownRec& MakeTown(Game& g, int t, const char* name, int owner, int x, int y) {
    TTownRec& w = town(g, t);
    w.Name.Set(name);
    w.Exists = 1;
    w.Owner = static_cast<u8>(owner);
    w.X = static_cast<u16>(x);
    w.Y = static_cast<u16>(y);
    cell(g, x, y).Terrain = kTown;
    cell(g, x, y).Control = static_cast<u8>(owner);
    return w;
}

// Returned as int so that a failed check prints a number and not a character. The unary plus
// before the fields in the checks below serves the same end.
int Control(Game& g, int x, int y) { return cell(g, x, y).Control; }

void WholeMap(Game& g) {
    const TGameHeader& h = g.header();
    UpdateTownControl(g, h.PlayMinX, h.PlayMinY, h.PlayMaxX, h.PlayMaxY);
}

// The capture of stocks as the supply rules decide it, reduced for these
// tests: the corps of the first division on the town takes everything.
bool TakeAllStocks(Game& g, int t, int& k, int& supplies, int& requisition) {
    TTownRec& w = town(g, t);
    // The amounts are read before the record is cleared, because the caller learns from these
    // outputs what was taken. With 30 and 12 in the town it gets 30 and 12, while the record ends
    // at 0 and 0.
    supplies = w.Supplies;
    requisition = w.Requisition;
    k = 0;
    // The search goes on until it meets a corps number other than 0, so a division without a corps
    // does not end it. The lowest division number wins, and the side is not looked at.
    for (int i = 1; i <= kDivisions && k == 0; ++i) {
        const TDivisionRec& d = division(g, i);
        if (d.Active && d.X == w.X && d.Y == w.Y) k = d.Corps;
    }
    if (k == 0 || supplies + requisition == 0) return false;
    w.Supplies = 0;
    w.Requisition = 0;
    return true;
}

TEST(TownControl, DivisionSteppingIntoATownTakesItAtOnce) {
    // Steps to the left and upward too: the corners come in any order.
    struct Case {
        int fromX, fromY;
    } cases[] = {{11, 10}, {9, 10}, {10, 11}, {10, 9}, {11, 11}};
    for (const Case& c : cases) {
        // Each case needs a fresh game: after the first capture the town would already be French,
        // and the later cases would prove nothing.
        auto g = testing::MakeFixtureGame();
        MakeTown(*g, 3, "Naumburg", kPrussia, 10, 10);
        PlaceDivision(*g, 1, kFrance, 10, 10);
        UpdateTownControl(*g, c.fromX, c.fromY, 10, 10);
        EXPECT_EQ(Control(*g, 10, 10), kFrance) << c.fromX << "," << c.fromY;
        EXPECT_EQ(+town(*g, 3).Owner, kFrance) << c.fromX << "," << c.fromY;
        EXPECT_TRUE(Messages(*g).empty()) << "no corps took the stocks";
    }
}

TEST(TownControl, ZoneTakesOpenCountryButNeverATown) {
    auto g = testing::MakeFixtureGame();
    MakeTown(*g, 3, "Naumburg", kFrance, 12, 10);
    PlaceDivision(*g, 1, kPrussia, 10, 10);
    WholeMap(*g);
    EXPECT_EQ(Control(*g, 10, 10), kPrussia);   // occupied
    EXPECT_EQ(Control(*g, 11, 10), kPrussia);   // one hex
    EXPECT_EQ(Control(*g, 10, 12), kPrussia);   // two hexes
    EXPECT_EQ(Control(*g, 10, 13), 0);          // three hexes
    EXPECT_EQ(Control(*g, 12, 10), kFrance) << "the town two hexes away keeps its side";
    EXPECT_EQ(+town(*g, 3).Owner, kFrance);

    PlaceDivision(*g, 1, kPrussia, 12, 10);     // entering it takes it
    WholeMap(*g);
    EXPECT_EQ(Control(*g, 12, 10), kPrussia);
    EXPECT_EQ(+town(*g, 3).Owner, kPrussia);
}

TEST(TownControl, ContestedHexesKeepTheirControl) {
    auto g = testing::MakeFixtureGame();
    PlaceDivision(*g, 1, kFrance, 10, 10);
    PlaceDivision(*g, 2, kPrussia, 10, 14);
    PlaceDivision(*g, 3, kFrance, 20, 20);
    PlaceDivision(*g, 4, kPrussia, 20, 20);
    // Both hexes get a side beforehand, so that keeping it can be told from being cleared to 0.
    // Hex (10, 12) is two from the French at y 10 and two from the Prussians at y 14. At (10, 11)
    // the distances are 1 and 3, and a zone does not reach 3.
    cell(*g, 10, 12).Control = kPrussia;
    cell(*g, 20, 20).Control = kFrance;
    WholeMap(*g);
    EXPECT_EQ(Control(*g, 10, 12), kPrussia) << "both sides two hexes away";
    EXPECT_EQ(Control(*g, 10, 11), kFrance) << "French one hex away, Prussians three";
    EXPECT_EQ(Control(*g, 10, 13), kPrussia) << "Prussians one hex away, French three";
    EXPECT_EQ(Control(*g, 20, 20), kFrance) << "both sides on the hex";
    EXPECT_EQ(Control(*g, 10, 9), kFrance);
    EXPECT_EQ(Control(*g, 10, 15), kPrussia);
}

TEST(TownControl, OnlyDivisionsInPlayOfTheTwoSidesCount) {
    auto g = testing::MakeFixtureGame();
    // Each division fails on one point: 1 is active but of side 3, 2 is French but inactive, 3 is
    // active but of side 0. Placing sets Active to 1, so for 2 it is cleared afterwards.
    PlaceDivision(*g, 1, 3, 10, 10);                  // no such side
    PlaceDivision(*g, 2, kFrance, 20, 20).Active = 0;  // not in play
    PlaceDivision(*g, 3, 0, 30, 20);                   // dead
    WholeMap(*g);
    for (auto [x, y] : {std::pair{10, 10}, {11, 10}, {20, 20}, {30, 20}}) EXPECT_EQ(Control(*g, x, y), 0);
}

TEST(TownControl, SeaAndHexesOutsideThePlayRectangleStayAsTheyAre) {
    auto g = testing::MakeFixtureGame();
    TGameHeader& h = g->header();
    h.PlayMinX = 5;
    h.PlayMinY = 5;
    h.PlayMaxX = 30;
    h.PlayMaxY = 25;
    cell(*g, 10, 11).Terrain = kSea;
    PlaceDivision(*g, 1, kFrance, 10, 10);
    // Standing on the corner of the play rectangle, this division shows that the limits are
    // inclusive. Its zone would also cover (4, 4), so that hex staying 0 shows the update being
    // held to the rectangle, however large the area asked for.
    PlaceDivision(*g, 2, kFrance, 5, 5);
    PlaceDivision(*g, 3, kPrussia, 3, 3);   // its hex lies outside the play rectangle
    UpdateTownControl(*g, 0, 0, 60, 60);     // corners beyond the map
    EXPECT_EQ(Control(*g, 10, 10), kFrance);
    EXPECT_EQ(Control(*g, 10, 11), 0) << "sea";
    EXPECT_EQ(Control(*g, 5, 5), kFrance);
    EXPECT_EQ(Control(*g, 4, 4), 0) << "outside the play rectangle";
    EXPECT_EQ(Control(*g, 3, 3), 0) << "outside the play rectangle";
}

TEST(TownControl, CapturedCentreOfOperationsBreaksOnlyTheLosersLine) {
    auto g = testing::MakeFixtureGame();
    MakeTown(*g, 8, "Leipzig", kPrussia, 15, 15);
    for (int a : {1, 2}) {
        army(*g, a).Active = 1;
        army(*g, a).Side = static_cast<u8>(a);
        army(*g, a).Centre = 8;   // both name it: only the loser's line breaks
    }
    PlaceDivision(*g, 1, kFrance, 15, 15);
    UpdateTownControl(*g, 15, 14, 15, 15);
    EXPECT_EQ(+town(*g, 8).Owner, kFrance);
    EXPECT_EQ(+army(*g, 1).LOCBroken, 0);
    EXPECT_EQ(+army(*g, 2).LOCBroken, 1);
}

// Saalfeld held by Prussia with 30 supplies and 12 in reserve; a French
// division of Lannes' corps 2 marches in.
struct CaptureFixture {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    // The town is at (12, 12), the corps at (12, 13) and the headquarters at (3, 4), and the
    // amounts all differ as well. A report that copies the wrong field therefore fails its check.
    CaptureFixture() {
        g->hooks.CaptureTownStocks = &TakeAllStocks;
        g->vars.LocalSide = kFrance;
        TTownRec& w = MakeTown(*g, 4, "Saalfeld", kPrussia, 12, 12);
        w.Supplies = 30;
        w.Requisition = 12;
        leader(*g, 6).Name.Set("Lannes");
        TCorpsRec& c = corps(*g, 2);
        c.Active = 1;
        c.Side = kFrance;
        c.Army = 1;
        c.Leader = 6;
        c.X = 12;
        c.Y = 13;
        c.Infantry = 80;
        c.Supplies = 7;
        c.AvgMorale = 5;
        TArmyRec& a = army(*g, 1);
        a.Active = 1;
        a.Side = kFrance;
        a.X = 3;
        a.Y = 4;
        PlaceDivision(*g, 1, kFrance, 12, 12, 2);
    }
};

TEST(TownControl, FallOfATownIsToldWithTheForaging) {
    CaptureFixture f;
    UpdateTownControl(*f.g, 12, 13, 12, 12);
    EXPECT_EQ(+town(*f.g, 4).Owner, kFrance);
    // The total is 30 + 12 = 42, and the name is found from the corps the hook returns, 2, through
    // its leader, 6.
    EXPECT_EQ(Messages(*f.g), (std::vector<std::string>{"message: Saalfeld has fallen to France.",
                                                        "message: 42 supplies foraged by Lannes"}));
    EXPECT_EQ(FindFreeTownReport(*f.g), 1) << "no reports without full fog";
}

TEST(TownControl, FallToPrussiaHasNoForagingLine) {
    CaptureFixture f;
    // Owner and control both go to France, and slot 1 is then overwritten with a Prussian division
    // of the same corps. The 42 supplies are still there to be taken, so the foraging line is
    // missing because of the captor's side and not because the town was empty.
    town(*f.g, 4).Owner = kFrance;
    cell(*f.g, 12, 12).Control = kFrance;
    corps(*f.g, 2).Side = kPrussia;
    PlaceDivision(*f.g, 1, kPrussia, 12, 12, 2);
    UpdateTownControl(*f.g, 12, 12, 12, 12);
    EXPECT_EQ(+town(*f.g, 4).Owner, kPrussia);
    EXPECT_EQ(Messages(*f.g), std::vector<std::string>{"message: Saalfeld has fallen to Prussia."});
}

// The town changes hands in both halves and just the telling is left out. In the first the stocks
// are taken, but the local side has full fog. In the second there is no full fog, but the hook
// returns false because 0 + 0 = 0.
TEST(TownControl, NoMessageWhenTheLocalSideIsUnderFullFogOrNothingWasTaken) {
    {
        CaptureFixture f;
        f.g->vars.LocalSide = kPrussia;
        side(*f.g, kPrussia).FogLevel = kFogFull;
        UpdateTownControl(*f.g, 12, 12, 12, 12);
        EXPECT_EQ(+town(*f.g, 4).Owner, kFrance);
        EXPECT_TRUE(Messages(*f.g).empty());
    }
    {
        CaptureFixture f;
        town(*f.g, 4).Supplies = 0;
        town(*f.g, 4).Requisition = 0;
        UpdateTownControl(*f.g, 12, 12, 12, 12);
        EXPECT_EQ(+town(*f.g, 4).Owner, kFrance);
        EXPECT_TRUE(Messages(*f.g).empty());
    }
}

TEST(TownControl, UnderFullFogTheCaptorsArmyGetsReportsInsteadOfMessages) {
    CaptureFixture f;
    side(*f.g, kFrance).FogLevel = kFogFull;
    side(*f.g, kFrance).Human = 1;
    // A corps number other than 0 marks the slot as taken, so the new corps report has to go into
    // slot 2.
    corpsReport(*f.g, 1).Corps = 9;   // in use
    UpdateTownControl(*f.g, 12, 12, 12, 12);
    EXPECT_EQ(+town(*f.g, 4).Owner, kFrance);
    EXPECT_TRUE(Messages(*f.g).empty());

    const TTownReportRec& r = townReport(*f.g, 1);
    EXPECT_EQ(+r.Active, 1);
    EXPECT_EQ(+r.Unseen, 0);
    EXPECT_EQ(+r.Arrived, 0);
    EXPECT_EQ(+r.Corps, 2);
    EXPECT_EQ(+r.Town, 4);
    // These two amounts have to come from the hook's outputs, since the hook has already emptied
    // the town's record when it returns.
    EXPECT_EQ(+r.Supplies, 30);
    EXPECT_EQ(+r.Requisitioned, 12);
    EXPECT_EQ(+r.Army, 1);
    EXPECT_EQ(+r.Side, kFrance);
    EXPECT_EQ(+r.X, 12);
    EXPECT_EQ(+r.Y, 13);
    EXPECT_EQ(+r.HQX, 3);
    EXPECT_EQ(+r.HQY, 4);
    EXPECT_EQ(+r.Period, kMorning);
    EXPECT_EQ(+r.Date, DateStamp(*f.g));

    const TCorpsReportRec& c = corpsReport(*f.g, 2);
    EXPECT_EQ(+c.Corps, 2);
    EXPECT_EQ(+c.Active, 1);
    EXPECT_EQ(+c.Infantry, 80);
    EXPECT_EQ(+c.Supplies, 7);
    EXPECT_EQ(+c.DivIndex[0], 1);
    EXPECT_EQ(+c.DivIndex[1], 0);
    EXPECT_EQ(+c.HQX, 3);
}

TEST(TownControl, ComputerRunCaptorGetsNoCaptureReportToWaitForEver) {
    CaptureFixture f;
    side(*f.g, kFrance).FogLevel = kFogFull;
    side(*f.g, kFrance).Human = 0;
    UpdateTownControl(*f.g, 12, 12, 12, 12);
    EXPECT_EQ(+town(*f.g, 4).Owner, kFrance);
    EXPECT_EQ(FindFreeTownReport(*f.g), 1);
    EXPECT_EQ(+corpsReport(*f.g, 1).Corps, 2) << "the corps report is applied on arrival and freed";
}

TEST(TownControl, CorpsReportOfElevenDivisionsClearsTheTwelfthEntry) {
    CaptureFixture f;
    side(*f.g, kFrance).FogLevel = kFogFull;
    TCorpsReportRec& stale = corpsReport(*f.g, 1);
    // Old values in all twelve entries mean that a 0 found at the end was written by the new
    // report.
    for (int n = 0; n < 12; ++n) {
        stale.DivIndex[n] = 99;
        stale.DivStrength[n] = 99;
    }
    stale.Corps = 0;   // a free slot with old contents
    // The entries follow the division numbers: 1 first, then 11 to 20, so entry 10 holds division
    // 20 with strength 10. These ten stand away from the town, which shows that the report lists
    // the whole corps and not just the divisions on the hex.
    for (int d = 1; d <= 10; ++d) {   // with division 1 on the town: 11
        TDivisionRec& v = PlaceDivision(*f.g, d + 10, kFrance, 20, 20, 2);
        v.Posture = 3;
        v.Strength = static_cast<u16>(d);
    }
    UpdateTownControl(*f.g, 12, 12, 12, 12);
    const TCorpsReportRec& c = corpsReport(*f.g, 1);
    EXPECT_EQ(+c.Corps, 2);
    EXPECT_EQ(+c.DivIndex[0], 1);
    EXPECT_EQ(+c.DivIndex[10], 20);
    EXPECT_EQ(+c.DivStrength[10], 10);
    EXPECT_EQ(+c.DivPosture[10], 3);
    EXPECT_EQ(+c.DivIndex[11], 0) << "twelfth entry cleared";
    EXPECT_EQ(+c.DivStrength[11], 0);
}

// Weimar held by France under full fog, its stocks not yet known at
// headquarters; two French armies.
struct StockFixture {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    // A report is due because the 10 known at headquarters differs from the 55 in the town. Army 2
    // is the nearer one, so simply taking the first army in the list would fail.
    StockFixture() {
        side(*g, kFrance).FogLevel = kFogFull;
        TTownRec& w = MakeTown(*g, 9, "Weimar", kFrance, 20, 20);
        w.Supplies = 55;
        w.ReportedSupplies = 10;
        for (int a : {1, 2}) {
            army(*g, a).Active = 1;
            army(*g, a).Side = kFrance;
        }
        army(*g, 1).X = 20;
        army(*g, 1).Y = 26;   // 6 hexes
        army(*g, 2).X = 20;
        army(*g, 2).Y = 24;   // 4 hexes: the nearer
    }
};

// No division is on the map, so the report comes from the control update alone, without a capture.
// Corps 0 tells it from a capture report, and its place is the town's own hex.
TEST(TownControl, MorningStockReportGoesToTheNearestArmyOnce) {
    StockFixture f;
    WholeMap(*f.g);
    const TTownReportRec& r = townReport(*f.g, 1);
    EXPECT_EQ(+r.Active, 1);
    EXPECT_EQ(+r.Corps, 0);
    EXPECT_EQ(+r.Town, 9);
    EXPECT_EQ(+r.Supplies, 55);
    EXPECT_EQ(+r.Requisitioned, 0);
    EXPECT_EQ(+r.Army, 2);
    EXPECT_EQ(+r.Side, kFrance);
    EXPECT_EQ(+r.X, 20);
    EXPECT_EQ(+r.Y, 20);
    EXPECT_EQ(+r.HQX, 20);
    EXPECT_EQ(+r.HQY, 24);

    // While it is on its way no second report fills another slot.
    for (int i = 0; i < 5; ++i) WholeMap(*f.g);
    EXPECT_EQ(+townReport(*f.g, 2).Town, 0);

    // Once it has arrived and been applied, a new one may go.
    ClearTownReport(*f.g, 1);
    WholeMap(*f.g);
    EXPECT_EQ(+townReport(*f.g, 1).Town, 9);
    EXPECT_EQ(+townReport(*f.g, 2).Town, 0);
}

TEST(TownControl, NoStockReportWhenNotDue) {
    // Each case spoils one condition of a report that would otherwise go out, as the test above
    // shows with the same fixture.
    struct Case {
        const char* what;
        void (*change)(Game&);
    } cases[] = {
        {"not Morning", [](Game& g) { g.header().Period = kMidDay; }},
        {"stocks already known", [](Game& g) { town(g, 9).ReportedSupplies = 55; }},
        {"fog level 2", [](Game& g) { side(g, kFrance).FogLevel = kFogEnemy; }},
        {"no army of the side", [](Game& g) { army(g, 1).Active = 0; army(g, 2).Side = kPrussia; }},
        {"armies 100 hexes away or more", [](Game& g) {
             for (int a : {1, 2}) {
                 army(g, a).X = 200;
                 army(g, a).Y = 20;
             }
         }},
        {"every slot in use", [](Game& g) {
             // Corps 1 marks the slots as used while Town is left alone, so the search for town 9
             // below is not misled by the filling.
             for (int i = 1; i <= kTownReports; ++i) townReport(g, i).Corps = 1;
         }},
    };
    for (const Case& c : cases) {
        StockFixture f;
        c.change(*f.g);
        WholeMap(*f.g);
        for (int i = 1; i <= kTownReports; ++i)
            EXPECT_NE(+townReport(*f.g, i).Town, 9) << c.what;
    }
}

}  // namespace
}  // namespace korvanne
