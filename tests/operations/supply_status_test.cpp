// The supply status dialog: what it lists, the choices it accepts and the
// trains it forms, over the true and the reported stocks.
#include <gtest/gtest.h>

#include "engine/slots.h"
#include "operations/supply_status.h"
#include "operations/supply_trains.h"
#include "tests/operations/ops_fixture.h"

namespace korvanne {
namespace {

using namespace korvanne::testing;

// France's army with its centre at Erfurt (town 1, 50 supplies, reported
// 40); a depot at Gotha (town 2, 8 supplies, reported 20); a destination
// town Weimar (3); an enemy town Jena (4); one corps of each side.
struct SupplyFixture {
    // game comes before g because members are initialised in the order of declaration, and g binds
    // to the object that game points to.
    std::unique_ptr<HeadlessGame> game = MakeFixtureGame();
    HeadlessGame& g = *game;
    explicit SupplyFixture(int fog = kFogMinimal) {
        g.vars.LocalSide = kFrance;
        side(g, kFrance).FogLevel = static_cast<u16>(fog);
        PlaceArmy(g, 1, kFrance, 10, 10).Centre = 1;
        PlaceArmy(g, 2, kPrussia, 30, 10);
        g.vars.SelectedArmy = 1;
        TTownRec& c = PlaceTown(g, 1, kFrance, 5, 5, "Erfurt");
        c.SizeClass = 3;
        // The true stocks differ from the reported ones, 50 against 40 here and 8 against 20 at
        // Gotha, so a text or a remaining stock shows which of the two was read.
        c.Supplies = 50;
        c.ReportedOwner = kFrance;
        c.ReportedSupplies = 40;
        TTownRec& d = PlaceTown(g, 2, kFrance, 6, 7, "Gotha");
        d.SizeClass = 2;
        d.Supplies = 8;
        d.ReportedOwner = kFrance;
        d.ReportedSupplies = 20;
        PlaceTown(g, 3, kFrance, 8, 8, "Weimar").SizeClass = 1;
        TTownRec& e = PlaceTown(g, 4, kPrussia, 20, 8, "Jena");
        e.SizeClass = 3;
        e.Supplies = 70;
        PlaceCorps(g, 1, kFrance, 12, 12).Supplies = 5;
        NameLeader(g, 1, "Davout");
        PlaceCorps(g, 2, kPrussia, 25, 12);
    }
};

// A row is a position in the list, while an entry's index is the number of its town or corps; the
// tests turn the number into a row before they click. Gives -1 when no entry has that number.
int RowOf(const std::vector<SupplyStatus::Entry>& list, int index) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].index == index) return static_cast<int>(i);
    return -1;
}

// Two French trains cover both kinds of destination: kind 1 reads the number as a town, kind 2 as
// a corps, shown by its leader's name. The third train belongs to Prussia's army 2 and must not
// appear.
TEST(SupplyStatus, TheListsAndTextsAtOpening) {
    SupplyFixture f;
    FormSupplyTrain(f.g, 1, kFrance, 3, 4, 1, 3, 9);
    FormSupplyTrain(f.g, 1, kFrance, 2, 2, 2, 1, 6);
    FormSupplyTrain(f.g, 2, kPrussia, 2, 2, 1, 4, 6);
    SupplyStatus s(f.g, kFrance);
    EXPECT_EQ(s.movingTrains,
              (std::vector<std::string>{"Location 3,4  To: Weimar Supplies 9", "Location 2,2  To: Davout Supplies 6"}));
    // The centre is a destination but never a source.
    ASSERT_EQ(s.depots.size(), 1u);
    EXPECT_EQ(s.depots[0].text, "Gotha : 8 supplies");
    // Erfurt, Gotha and Weimar are listed; Jena is Prussian and is left out.
    EXPECT_EQ(s.towns.size(), 3u);
    EXPECT_EQ(RowOf(s.towns, 1), 0);
    ASSERT_EQ(s.corpsList.size(), 1u);
    EXPECT_EQ(s.corpsList[0].text, "Davout (5)");
    EXPECT_EQ(s.centreText, "Supplies At Operations Center : 50");
    EXPECT_EQ(s.depotsHeading, "Select city to send supplies to the ctr of ops at Erfurt");
    // The comparison is exact, so the two spaces before Erfurt count.
    EXPECT_EQ(s.townsHeading, "Set city to send supplies from the ctr of ops at  Erfurt");
    EXPECT_FALSE(s.amountShown);
    EXPECT_FALSE(s.sendShown);
}

// The fixture's reported figures replace the true ones in each text: 20 for Gotha's 8, 3 for the
// corps's 5 and 40 for the centre's 50. The train formed here exists, yet the list of moving
// trains stays empty.
TEST(SupplyStatus, UnderFullFogTheListsShowWhatTheHeadquartersBelieves) {
    SupplyFixture f(kFogFull);
    corps(f.g, 1).ReportedSupplies = 3;
    FormSupplyTrain(f.g, 1, kFrance, 3, 4, 1, 3, 9);
    SupplyStatus s(f.g, kFrance);
    EXPECT_TRUE(s.movingTrains.empty());
    ASSERT_EQ(s.depots.size(), 1u);
    EXPECT_EQ(s.depots[0].text, "Gotha : 20 supplies");
    EXPECT_EQ(s.corpsList[0].text, "Davout (3)");
    EXPECT_EQ(s.centreText, "Supplies At Operations Center : 40");
}

TEST(SupplyStatus, AChoiceClearsTheOthersAndShowsTheAmount) {
    SupplyFixture f;
    SupplyStatus s(f.g, kFrance);
    s.DepotListBoxClick(0);
    // The choice is kept as a town number, not as the clicked row: row 0 of the depots is Gotha,
    // town 2. The value 0 means that nothing of that kind is chosen.
    EXPECT_EQ(s.sourceDepot(), 2);
    EXPECT_EQ(s.choiceText, "Gotha selected, assign supplies");
    EXPECT_TRUE(s.amountShown && s.sendShown && s.choiceShown);
    s.CitySupplyListBoxClick(RowOf(s.towns, 3));
    EXPECT_EQ(s.sourceDepot(), 0);
    EXPECT_EQ(s.destinationTown(), 3);
    // The text is overwritten by hand so that a click which filled it again would be noticed.
    s.centreText = "unchanged";
    s.CorpsSupplyListBoxClick(0);
    EXPECT_EQ(s.destinationTown(), 0);
    EXPECT_EQ(s.destinationCorps(), 1);
    EXPECT_EQ(s.choiceText, "Davout selected, assign supplies");
    EXPECT_EQ(s.centreText, "unchanged");   // a corps leaves the centre text alone
    // The corps list has one row, so row 7 is out of range and the earlier choice must survive it.
    s.CorpsSupplyListBoxClick(7);          // no such row
    EXPECT_EQ(s.destinationCorps(), 1);
}

// The seven branches of forming a train: (fog, choice, amount) -> the load,
// the true and the reported stock left at the town the load came from.
TEST(SupplyStatus, TheTrainsLoadAndTheStocksLeftByBranch) {
    enum Choice { Depot, Town, Corps };
    struct Case {
        const char* what;
        int fog;
        Choice choice;
        int amount;
        bool centreReportedEnemy;
        int load, trueLeft, reportedLeft;
    };
    // Under minimal fog the load is the smaller of the amount and the true stock, and the reported
    // stock stays: 30 asked of Gotha's 8 loads 8 and leaves 0 and 20. Under full fog the reported
    // stock falls by the amount asked, not by the load: 12 asked loads 8 and leaves 20 - 12 = 8
    // reported. It stops at zero, as 45 taken from a reported 40 shows.
    const Case cases[] = {
        {"fog 1: depot with enough", kFogMinimal, Depot, 5, false, 5, 3, 20},
        {"fog 1: depot with less sends what it has", kFogMinimal, Depot, 30, false, 8, 0, 20},
        {"fog 1: centre to a town", kFogMinimal, Town, 20, false, 20, 30, 40},
        {"fog 1: centre with less sends what it has", kFogMinimal, Corps, 80, false, 50, 0, 40},
        {"fog 3: depot: reported falls by the amount", kFogFull, Depot, 12, false, 8, 0, 8},
        {"fog 3: centre reported ours", kFogFull, Town, 45, false, 45, 5, 0},
        {"fog 3: centre reported lost: an empty train", kFogFull, Corps, 10, true, 0, 50, 40},
    };
    for (const Case& c : cases) {
        SupplyFixture f(c.fog);
        // This is set before the dialog is built. The town is still truly French, so a train is
        // formed, but with no load and with both stocks untouched.
        if (c.centreReportedEnemy) town(f.g, 1).ReportedOwner = kPrussia;
        SupplyStatus s(f.g, kFrance);
        // The defaults describe a load that leaves the centre, town 1 at (5,5), for a town. A
        // depot sends the other way, from its own hex to the centre, so that case replaces the
        // source as well as the destination.
        int from = 1, x = 5, y = 5, destKind = 1, dest = 0;
        switch (c.choice) {
            case Depot:
                s.DepotListBoxClick(RowOf(s.depots, 2));
                from = 2, x = 6, y = 7, dest = 1;
                break;
            case Town:
                s.CitySupplyListBoxClick(RowOf(s.towns, 3));
                dest = 3;
                break;
            case Corps:
                s.CorpsSupplyListBoxClick(0);
                destKind = 2, dest = 1;
                break;
        }
        // Typed amounts are not cut to the stock, so 30 and 80 pass here and the load is limited
        // when the train is sent.
        ASSERT_TRUE(s.SetAmountText(std::to_string(c.amount))) << c.what;
        const int i = s.SendSupplyBtnClick();
        ASSERT_NE(i, 0) << c.what;
        const TSupplyTrainRec& t = supplyTrain(f.g, i);
        // The unary plus turns the field into an int, so that a byte-sized one is compared and
        // printed as a number.
        EXPECT_EQ(+t.Supplies, c.load) << c.what;
        EXPECT_EQ(+t.X, x) << c.what;
        EXPECT_EQ(+t.Y, y) << c.what;
        EXPECT_EQ(+t.DestKind, destKind) << c.what;
        EXPECT_EQ(+t.DestIndex, dest) << c.what;
        EXPECT_EQ(+t.Army, 1);
        EXPECT_EQ(+t.Side, kFrance);
        EXPECT_EQ(+town(f.g, from).Supplies, c.trueLeft) << c.what;
        EXPECT_EQ(+town(f.g, from).ReportedSupplies, c.reportedLeft) << c.what;
        // The dialog is filled again: choose again to form another train.
        EXPECT_FALSE(s.sendShown);
        // The choice was cleared with the refill, so a second click sends nothing and returns 0.
        EXPECT_EQ(s.SendSupplyBtnClick(), 0);
    }
}

TEST(SupplyStatus, NoTrainWithoutACentreTheSideTrulyHolds) {
    struct Case {
        const char* what;
        int centre;
        int owner;
    };
    const Case cases[] = {
        {"no centre", 0, kFrance},
        {"centre in enemy hands, believed ours", 1, kPrussia},
    };
    for (const Case& c : cases) {
        for (int fog : {kFogMinimal, kFogFull}) {
            SupplyFixture f(fog);
            army(f.g, 1).Centre = static_cast<u8>(c.centre);
            // The true owner alone changes. ReportedOwner stays French, so even a side that
            // believes it holds the centre is refused.
            town(f.g, 1).Owner = static_cast<u8>(c.owner);
            SupplyStatus s(f.g, kFrance);
            s.DepotListBoxClick(RowOf(s.depots, 2));
            s.SetAmountText("5");
            EXPECT_EQ(s.SendSupplyBtnClick(), 0) << c.what;
            EXPECT_FALSE(s.refusal.empty()) << c.what;
            EXPECT_EQ(s.choiceText, s.refusal);
            // The same dialog is tried again with the centre as the source, so the refusal covers
            // both directions of supply.
            s.CorpsSupplyListBoxClick(0);
            s.SetAmountText("5");
            EXPECT_EQ(s.SendSupplyBtnClick(), 0) << c.what;
            EXPECT_EQ(+town(f.g, 2).Supplies, 8) << c.what;
            EXPECT_EQ(+town(f.g, 1).Supplies, 50) << c.what;
            // Slot 1 being free proves that neither attempt left a train behind.
            EXPECT_EQ(FindFreeSupplyTrain(f.g), 1) << c.what;
        }
    }
}

TEST(SupplyStatus, NoTrainFromADepotLostMeanwhileOrWithNoFreeSlot) {
    SupplyFixture f;
    SupplyStatus s(f.g, kFrance);
    s.DepotListBoxClick(RowOf(s.depots, 2));
    // The depot changes hands after it was chosen, so the owner has to be checked again at the
    // moment of sending.
    town(f.g, 2).Owner = kPrussia;
    EXPECT_EQ(s.SendSupplyBtnClick(), 0);
    EXPECT_EQ(+town(f.g, 2).Supplies, 8);

    SupplyFixture full;
    for (int i = 1; i <= kSupplyTrains; ++i) supplyTrain(full.g, i).Active = 1;
    SupplyStatus t(full.g, kFrance);
    t.CitySupplyListBoxClick(RowOf(t.towns, 3));
    EXPECT_EQ(t.SendSupplyBtnClick(), 0);
    // With all slots in use the stock must stay whole; taking the load before finding a slot would
    // lose it.
    EXPECT_EQ(+town(full.g, 1).Supplies, 50);
}

TEST(SupplyStatus, TheAmountStaysWithinItsBoundsAndTheStock) {
    SupplyFixture f;
    SupplyStatus s(f.g, kFrance);
    struct Typed {
        const char* text;
        bool ok;
        int amount;
    };
    // Numbers are held between 0 and 200 and blanks around them are ignored. Text that is not
    // wholly a number is refused and leaves the amount as it was, so the last three rows still see
    // the 17 of the third: the order of the rows matters.
    const Typed typed[] = {{"-40", true, 0}, {"350", true, 200}, {" 17 ", true, 17},
                           {"abc", false, 17}, {"", false, 17}, {"12x", false, 17}};
    for (const Typed& t : typed) {
        EXPECT_EQ(s.SetAmountText(t.text), t.ok) << t.text;
        EXPECT_EQ(s.amount, t.amount) << t.text;
    }
    // The arrows cap by the stock the load comes from.
    s.DepotListBoxClick(RowOf(s.depots, 2));
    // Gotha holds 8, so 12 becomes 8. For a destination town the centre's 50 is the limit, so 60
    // becomes 50.
    s.UpDown1Click(12);
    EXPECT_EQ(s.amount, 8);
    s.CitySupplyListBoxClick(RowOf(s.towns, 3));
    s.UpDown1Click(60);
    EXPECT_EQ(s.amount, 50);
    s.UpDown1Click(-3);
    EXPECT_EQ(s.amount, 0);
    // A negative typed amount never raises a stock.
    s.SetAmountText("-40");
    // Weimar is still the chosen destination. An amount of 0 forms a train all the same, and the
    // centre keeps its 50.
    ASSERT_NE(s.SendSupplyBtnClick(), 0);
    EXPECT_EQ(+town(f.g, 1).Supplies, 50);
}

TEST(SupplyStatus, OnlyTheFirst88MovingTrainsAreListed) {
    SupplyFixture f;
    // Seven trains more than the list takes.
    for (int i = 0; i < 95; ++i) FormSupplyTrain(f.g, 1, kFrance, 1, 1, 1, 3, 1);
    SupplyStatus s(f.g, kFrance);
    EXPECT_EQ(s.movingTrains.size(), 88u);
}

}  // namespace
}  // namespace korvanne
