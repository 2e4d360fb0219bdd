// The reports viewer under full fog: the order the waiting reports come in,
// the letter of each, its release, and what a town report tells the
// headquarters.
#include <gtest/gtest.h>

#include <cstring>

#include "operations/couriers.h"
#include "operations/reports_viewer.h"
#include "tests/operations/ops_fixture.h"

namespace korvanne {
namespace {

// Packs a date into four bytes laid out as year (two bytes), month, day, then copies them into one
// integer, so the number itself depends on the machine's byte order. Nothing is range-checked,
// which lets a test below pass month 13.
i32 Stamp(int year, int month, int day) {
    u8 b[4];
    const u16 y = static_cast<u16>(year);
    std::memcpy(b, &y, 2);
    b[2] = static_cast<u8>(month);
    b[3] = static_cast<u8>(day);
    i32 s;
    std::memcpy(&s, b, 4);
    return s;
}

// Every test starts from the state SetUp builds: six reports, four of which count for army 1. A
// test that needs something else alters the records before it constructs its viewer.
struct ReportsTest : ::testing::Test {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();

    void SetUp() override {
        g->vars.LocalSide = kFrance;
        side(*g, kFrance).FogLevel = kFogFull;
        testing::PlaceArmy(*g, 1, kFrance, 10, 4);
        testing::PlaceArmy(*g, 2, kPrussia, 30, 4);
        testing::NameLeader(*g, 1, "Davout");
        testing::NameLeader(*g, 2, "Lannes");
        testing::NameLeader(*g, 3, "Hohenlohe");
        testing::PlaceCorps(*g, 1, kFrance, 10, 10);
        testing::PlaceCorps(*g, 2, kFrance, 12, 10);
        testing::PlaceCorps(*g, 3, kPrussia, 30, 10);
        testing::PlaceTown(*g, 5, kPrussia, 12, 12, "Naumburg");
        testing::PlaceTown(*g, 6, kPrussia, 14, 12, "Jena");
        // Two battle reports (slots 7 and 2) and two town reports (slots 1
        // and 3), all arrived; one of the other side and one still riding.
        Battle(7, 2, Stamp(1806, 10, 9), 3).Supported = 1;
        // Slot 2 is dated a day later than slot 7, so reading it first shows that slot order
        // decides, not date.
        TBattleReportRec& b2 = Battle(2, 1, Stamp(1806, 10, 10), 1);
        b2.Skirmish = 1;
        b2.FellBack = 1;
        // Slot 3 is filled before slot 1, and both carry the same date and period, so the expected
        // order can come only from the slot numbers.
        Town(3, 2, 6, 40, 5);
        Town(1, 1, 5, 60000, 10000);
        // Battle writes Army 1 here too, so a count that went by army alone would give five
        // instead of four.
        Battle(4, 3, Stamp(1806, 10, 9), 2);           // a Prussian corps' report
        Battle(5, 1, Stamp(1806, 10, 9), 2).Arrived = 0;   // still on its way
        g->vars.SelectedArmy = 1;
        // Has to come after the reports and the selected army are set, because the tests read the
        // stored PendingReports count.
        CountLocalReports(*g);
    }
    // Returns the record itself so that callers can set further flags or withdraw its arrival.
    TBattleReportRec& Battle(int slot, int k, i32 date, int period) {
        TBattleReportRec& r = battleReport(*g, slot);
        r.Active = 1;
        r.Arrived = 1;
        r.Unseen = 1;
        r.Corps = static_cast<u16>(k);
        r.Army = 1;
        r.Date = date;
        r.Period = static_cast<u8>(period);
        r.BattleX = 20;
        r.BattleY = 21;
        // Index 0 is infantry, 1 cavalry and 2 artillery. All twelve figures differ, so a swapped
        // arm, side or strength/loss column would show up in the expected text.
        for (int a = 0; a < 3; ++a) {
            r.OwnStrength[a] = static_cast<u16>(100 + a);
            r.OwnLosses[a] = static_cast<u16>(10 + a);
            r.EnemyStrength[a] = static_cast<u16>(200 + a);
            r.EnemyLosses[a] = static_cast<u16>(20 + a);
        }
        return r;
    }
    TTownReportRec& Town(int slot, int k, int t, int supplies, int requisitioned) {
        TTownReportRec& r = townReport(*g, slot);
        r.Active = 1;
        r.Arrived = 1;
        r.Unseen = 1;
        r.Corps = static_cast<u16>(k);
        r.Army = 1;
        r.Date = Stamp(1806, 10, 11);
        r.Period = 4;
        r.Town = static_cast<u16>(t);
        r.Supplies = static_cast<u16>(supplies);
        r.Requisitioned = static_cast<u16>(requisitioned);
        return r;
    }
};

TEST_F(ReportsTest, BattleReportsFirstThenTownReportsEachInSlotOrder) {
    // Six reports exist; the Prussian corps' report and the one not yet arrived are left out.
    EXPECT_EQ(+army(*g, 1).PendingReports, 4);
    ReportsViewer v(*g);
    EXPECT_EQ(v.NmbrRptsLbl, "Number of Reports 4");
    ASSERT_EQ(v.memo.size(), 1u);
    EXPECT_EQ(v.memo[0], "------------------Reports------------------");

    // Period 1 reads as Morning. The strengths are filled in for this record as well, but a
    // skirmish prints no table.
    const std::vector<std::string> skirmish = {
        "Previously unread", "Morning October 10, 1806", "From : Davout", "",
        "Sir, There has been a skirmish at 20,21", "My men were forced to fall back"};
    const std::vector<std::string> battle = {
        "Previously unread",
        "Afternoon October 9, 1806",
        "From : Lannes",
        "",
        "Sir, I have engaged the enemy at 20,21",
        "I was supported by other units",
        "Infantry  Strength : 100",
        "Infantry  Losses   : 10",
        "Cavalry   Strength : 101",
        "Cavalry   Losses   : 11",
        "Artillery Strength : 102",
        "Artillery Losses   : 12",
        "Enemy Infantry  Strength : 200",
        "Enemy Infantry  Losses   : 20",
        "Enemy Cavalry   Strength : 201",
        "Enemy Cavalry   Losses   : 21",
        "Enemy Artillery Strength : 202",
        "Enemy Artillery Losses   : 22"};
    const std::vector<std::string> townA = {"Previously unread", "Night October 11, 1806", "From : Davout",
                                            "Troops under my command have captured Naumburg",
                                            "Captured supply stocks : 60000", "Requisitioned supplies : 10000"};
    const std::vector<std::string> townB = {"Previously unread", "Night October 11, 1806", "From : Lannes",
                                            "Troops under my command have captured Jena",
                                            "Captured supply stocks : 40", "Requisitioned supplies : 5"};
    // Listed in the expected reading order: battle slots 2 and 7, then town slots 1 and 3.
    const std::vector<std::string>* want[] = {&skirmish, &battle, &townA, &townB};
    for (int i = 0; i < 4; ++i) {
        v.NextReportBtnClick();
        EXPECT_EQ(v.memo, *want[i]) << i;
        EXPECT_EQ(v.NmbrRptsLbl, "Number " + std::to_string(i + 1) + " of 4");
    }
    // Each shown report is released once; the others stay untouched.
    for (int slot : {2, 7}) {
        const TBattleReportRec& r = battleReport(*g, slot);
        EXPECT_EQ(+r.Arrived, 0);
        EXPECT_EQ(+r.Unseen, 0);
        EXPECT_EQ(+r.Corps, 0);
        // Release clears the arrival and the corps but leaves the slot active.
        EXPECT_EQ(+r.Active, 1);
    }
    for (int slot : {1, 3}) {
        const TTownReportRec& r = townReport(*g, slot);
        EXPECT_EQ(+r.Arrived, 0);
        EXPECT_EQ(+r.Corps, 0);
        EXPECT_EQ(+r.Town, 0);
        EXPECT_EQ(+r.Supplies, 0);
        EXPECT_EQ(+r.Active, 1);
    }
    // Release doesn't wipe the whole record: the requisitioned figure stays although Town and
    // Supplies are zeroed.
    EXPECT_EQ(+townReport(*g, 3).Requisitioned, 5);
    EXPECT_EQ(+battleReport(*g, 4).Corps, 3);
    EXPECT_EQ(+battleReport(*g, 5).Corps, 1);
    // The headquarters now believes the towns are French, with the stock
    // reported (held at 65535 instead of wrapping).
    EXPECT_EQ(+town(*g, 5).ReportedOwner, kFrance);
    // Stock and requisition are added: 60000 + 10000 = 70000, which would wrap to 4464 in 16 bits.
    EXPECT_EQ(+town(*g, 5).ReportedSupplies, 65535);
    EXPECT_EQ(+town(*g, 6).ReportedOwner, kFrance);
    // 40 + 5 = 45, well under the limit, so the plain sum is kept.
    EXPECT_EQ(+town(*g, 6).ReportedSupplies, 45);
    // Reading a report changes only what headquarters believes; the real owner remains Prussia.
    EXPECT_EQ(+town(*g, 6).Owner, kPrussia);

    // After the last one the button changes nothing.
    const auto memo = v.memo;
    v.NextReportBtnClick();
    EXPECT_EQ(v.memo, memo);
    EXPECT_EQ(v.NmbrRptsLbl, "Number 4 of 4");
    v.ExitReportsBtnClick();
    EXPECT_TRUE(v.closed);
    EXPECT_EQ(v.modalResult, 1);
    // Counting again from the records shows that the four released reports no longer qualify.
    CountLocalReports(*g);
    EXPECT_EQ(+army(*g, 1).PendingReports, 0);
}

TEST_F(ReportsTest, ADoubleClickReadsOneReport) {
    ReportsViewer v(*g);
    v.NextReportBtnClick();
    // The true argument marks this call as part of a double click, and it must neither advance the
    // viewer nor release slot 7.
    v.NextReportBtnClick(true);   // the second half of the double click
    EXPECT_EQ(v.shown, 1);
    EXPECT_EQ(+battleReport(*g, 2).Corps, 0);
    EXPECT_EQ(+battleReport(*g, 7).Corps, 2);   // still waiting
    // Leaving now keeps the unread ones for the next Orders Phase.
    v.ExitReportsBtnClick();
    CountLocalReports(*g);
    // Four were waiting and one was read, which leaves three.
    EXPECT_EQ(+army(*g, 1).PendingReports, 3);
}

// SetUp already marks slot 2 as a skirmish, so adding CavalryAction sets both flags. The single
// ForcedBack flag then yields its line once in each block.
TEST_F(ReportsTest, SkirmishAndCavalryActionTogetherShowBothBlocksAndNoTable) {
    TBattleReportRec& r = battleReport(*g, 2);
    r.CavalryAction = 1;
    // Clears the flag from SetUp, so that only the enemy's withdrawal is reported.
    r.FellBack = 0;
    r.ForcedBack = 1;
    ReportsViewer v(*g);
    v.NextReportBtnClick();
    const std::vector<std::string> want = {"Previously unread",
                                           "Morning October 10, 1806",
                                           "From : Davout",
                                           "",
                                           "Sir, There has been a skirmish at 20,21",
                                           "My men forced the enemy to withdraw",
                                           "Sir, There has been a cavalry action at 20,21",
                                           "My men forced the enemy to withdraw"};
    EXPECT_EQ(v.memo, want);
}

// Bad values drop their own words and nothing else: period 9 loses the time of day, month 13 loses
// the month name, leaving "2, 1806", and leader 40 leaves the sender blank. Town 89 removes the
// capture and supply lines altogether.
TEST_F(ReportsTest, DateWordsOutsideTheirRangeAndReferencesOutOfRange) {
    TTownReportRec& r = townReport(*g, 1);
    r.Period = 9;
    r.Date = Stamp(1806, 13, 2);
    r.Town = 89;   // names no town
    corps(*g, 1).Leader = 40;
    // With no battle report arrived, the first click reaches town slot 1. Slots are numbered from
    // 1.
    for (int i = 1; i <= kBattleReports; ++i) battleReport(*g, i).Arrived = 0;
    ReportsViewer v(*g);
    v.NextReportBtnClick();
    const std::vector<std::string> want = {"Previously unread", "2, 1806", "From : "};
    EXPECT_EQ(v.memo, want);
    // Town 5 is the one this report named before the change, and it must stay untouched.
    EXPECT_EQ(+town(*g, 5).ReportedOwner, 0);
    // A report with bad references is still released, so it doesn't come up again.
    EXPECT_EQ(+r.Arrived, 0);
}

TEST_F(ReportsTest, ViewerWithNoReportWaiting) {
    // SetUp stored a count of 4, so it is reset by hand along with the arrivals.
    army(*g, 1).PendingReports = 0;
    for (int i = 1; i <= kBattleReports; ++i) battleReport(*g, i).Arrived = 0;
    for (int i = 1; i <= kTownReports; ++i) townReport(*g, i).Arrived = 0;
    ReportsViewer v(*g);
    EXPECT_EQ(v.NmbrRptsLbl, "Number of Reports 0");
    const std::vector<std::string> want = {"------------------Reports------------------", "There are no reports "};
    EXPECT_EQ(v.memo, want);
    // With nothing waiting, a click leaves the opening page as it was.
    v.NextReportBtnClick();
    EXPECT_EQ(v.memo, want);
}

}  // namespace
}  // namespace korvanne
