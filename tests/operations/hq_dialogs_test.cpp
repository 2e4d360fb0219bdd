// The army headquarters' town dialogs and the attach dialog.
#include <gtest/gtest.h>

#include "operations/hq_dialogs.h"
#include "tests/operations/ops_fixture.h"

namespace korvanne {
namespace {

using namespace korvanne::testing;

// One map that separates the rules of the dialog modes: the five towns differ in size, owner,
// stock and blocked depot. The tests compare town numbers, so a change to a town here changes the
// expected lists below.
struct HqFixture {
    std::unique_ptr<HeadlessGame> game = MakeFixtureGame();
    HeadlessGame& g = *game;
    HqFixture() {
        g.vars.LocalSide = kFrance;
        side(g, kFrance).FogLevel = kFogMinimal;
        PlaceArmy(g, 1, kFrance, 10, 10);
        g.vars.SelectedArmy = 1;
        // 1 big town, 2 of size 2, 3 blocked, 4 enemy, 5 depot of 30.
        PlaceTown(g, 1, kFrance, 5, 5, "Erfurt").SizeClass = 3;
        PlaceTown(g, 2, kFrance, 6, 5, "Gotha").SizeClass = 2;
        TTownRec& t3 = PlaceTown(g, 3, kFrance, 7, 5, "Weimar");
        t3.SizeClass = 4;
        t3.DepotBlocked = 1;
        PlaceTown(g, 4, kPrussia, 8, 5, "Jena").SizeClass = 4;
        TTownRec& t5 = PlaceTown(g, 5, kFrance, 9, 5, "Naumburg");
        t5.SizeClass = 1;
        t5.Supplies = 30;
    }
};

// Keeps the order of the rows, so a comparison checks the order of the list as well as its
// members.
std::vector<int> TownsOf(const TownDialog& d) {
    std::vector<int> v;
    for (const auto& e : d.entries) v.push_back(e.town);
    return v;
}

TEST(TownDialog, EachModeOffersItsTownsUnderItsTitle) {
    HqFixture f;
    struct Case {
        TownDialogMode mode;
        const char* title;
        std::vector<int> towns;
    };
    // Erfurt (size 3) passes as a supply source, Gotha (size 2) is too small and Weimar (size 4)
    // fails on its blocked depot. A hospital accepts size 2 and does not mind the block. Jena is
    // never offered, being Prussian, and Naumburg enters only the lists that ask for supplies.
    const Case cases[] = {
        {TownDialogMode::SupplySource, "Select town to set as supply source", {1}},
        {TownDialogMode::Hospital, "Select town to move the hospital to", {1, 2, 3}},
        {TownDialogMode::BurnDepot, "Select town with supply depot to burn", {5}},
        {TownDialogMode::FriendlyDepots, "List of all friendly depots", {5}},
    };
    for (const Case& c : cases) {
        TownDialog d(f.g, c.mode);
        EXPECT_EQ(d.title, c.title);
        EXPECT_EQ(TownsOf(d), c.towns) << c.title;
        EXPECT_TRUE(d.listEnabled);
    }
    EXPECT_EQ(TownDialog(f.g, TownDialogMode::BurnDepot).entries[0].text, "Naumburg with 30 supplies");
    EXPECT_FALSE(TownDialog(f.g, TownDialogMode::FriendlyDepots).feedbackShown);
}

TEST(TownDialog, AnEmptyChoiceIsDisabledAndSendsNothing) {
    HqFixture f;
    town(f.g, 5).Supplies = 0;
    TownDialog d(f.g, TownDialogMode::BurnDepot);
    EXPECT_TRUE(d.entries.empty());
    EXPECT_FALSE(d.listEnabled);
    // Row 0 does not exist here; the click answers 0, the number that stands for no messenger.
    EXPECT_EQ(d.Click(0), 0);
    EXPECT_EQ(ActiveMessengers(f.g), 0);
}

TEST(TownDialog, OneMessengerPerOpeningReAimedByLaterClicks) {
    HqFixture f;
    TownDialog d(f.g, TownDialogMode::Hospital);
    const int m = d.Click(0);
    ASSERT_NE(m, 0);
    // The unary plus turns a small integer field into an int, so gtest prints a number and not a
    // character when the check fails.
    EXPECT_EQ(+f.g.vars.DialogMessenger, m);
    EXPECT_EQ(d.feedback, "A messenger rides with the order for Erfurt");
    const TMessengerRec& r = messenger(f.g, m);
    EXPECT_EQ(+r.Active, 1);
    EXPECT_EQ(+r.X, 10);
    EXPECT_EQ(+r.Y, 10);
    EXPECT_EQ(+r.Side, kFrance);
    EXPECT_EQ(+r.Army, 1);
    EXPECT_EQ(+r.Corps, 0);
    EXPECT_EQ(+r.Town, 1);
    EXPECT_EQ(+r.OrderCode, kNewHospital);
    // A second and a third click aim the same messenger elsewhere.
    EXPECT_EQ(d.Click(2), m);
    EXPECT_EQ(d.Click(1), m);
    EXPECT_EQ(ActiveMessengers(f.g), 1);
    // The last click decides: row 2 had aimed it at Weimar (3), row 1 then at Gotha (2).
    EXPECT_EQ(+messenger(f.g, m).Town, 2);
    EXPECT_EQ(d.feedback, "The messenger now carries the order for Gotha");
    // A new opening sends a new messenger.
    TownDialog again(f.g, TownDialogMode::BurnDepot);
    const int m2 = again.Click(0);
    EXPECT_NE(m2, m);
    EXPECT_EQ(+messenger(f.g, m2).OrderCode, kBurnDepot);
    EXPECT_EQ(ActiveMessengers(f.g), 2);
}

TEST(TownDialog, NoFreeMessengerSendsNothingAndSaysSo) {
    HqFixture f;
    for (int m = 1; m <= kMessengers; ++m) messenger(f.g, m).Active = 1;
    TownDialog d(f.g, TownDialogMode::SupplySource);
    // Row 0 is Erfurt and could be chosen, so the 0 comes from the full messenger table.
    EXPECT_EQ(d.Click(0), 0);
    EXPECT_EQ(+f.g.vars.DialogMessenger, 0);
    EXPECT_EQ(d.feedback, "No messenger is free: no order sent");
}

TEST(TownDialog, NoArmySelectedSendsNothing) {
    HqFixture f;
    // 0 is no army at all, 3 a number under which the fixture places none.
    for (int a : {0, 3}) {
        f.g.vars.SelectedArmy = static_cast<u16>(a);
        TownDialog d(f.g, TownDialogMode::SupplySource);
        EXPECT_EQ(d.Click(0), 0);
        EXPECT_EQ(ActiveMessengers(f.g), 0);
    }
}

TEST(TownDialog, TheDepotListNeverSendsAndShowsReportsUnderFullFog) {
    HqFixture f;
    side(f.g, kFrance).FogLevel = kFogFull;
    // Believed: Jena is ours with 12; Naumburg is believed empty.
    town(f.g, 4).ReportedOwner = kFrance;
    town(f.g, 4).ReportedSupplies = 12;
    town(f.g, 5).ReportedOwner = kFrance;
    town(f.g, 5).ReportedSupplies = 0;
    TownDialog d(f.g, TownDialogMode::FriendlyDepots);
    // Under full fog both owner and stock come from the reports: Jena is listed though Prussia
    // holds it, and Naumburg is left out though 30 supplies lie there.
    ASSERT_EQ(TownsOf(d), std::vector<int>{4});
    EXPECT_EQ(d.entries[0].text, "Jena with 12 supplies");
    // The row exists, so it is the mode that keeps the click from sending.
    EXPECT_EQ(d.Click(0), 0);
    EXPECT_EQ(ActiveMessengers(f.g), 0);
}

TEST(AttachDialog, PreselectsTheAttachmentAndEscKeepsIt) {
    HqFixture f;
    PlaceCorps(f.g, 2, kFrance, 10, 11);
    PlaceCorps(f.g, 5, kFrance, 10, 12);
    PlaceCorps(f.g, 7, kPrussia, 20, 12);   // of the other army
    NameLeader(f.g, 2, "Davout");
    NameLeader(f.g, 5, "Lannes");
    army(f.g, 1).AttachedCorps = 5;
    AttachDialog d(f.g, 1);
    EXPECT_EQ(d.entries, (std::vector<std::string>{"No attachment", "Davout", "Lannes"}));
    // Row 0 is the entry for no attachment, so corps 5, the second French corps, stands in row 2.
    EXPECT_EQ(d.selected, 2);
    EXPECT_EQ(d.Ok(), 5);
    EXPECT_EQ(d.Escape(), 5);
    d.Select(-1);
    EXPECT_EQ(d.Ok(), 5);   // no selection: no change
    d.Select(0);
    EXPECT_EQ(d.Ok(), 0);
    // Escape gives the attachment the dialog opened with, whatever row was selected since.
    EXPECT_EQ(d.Escape(), 5);
    d.Select(1);
    SetArmyAttachment(f.g, 1, d.Ok());
    EXPECT_EQ(+army(f.g, 1).AttachedCorps, 2);
    SetArmyAttachment(f.g, 1, 7);   // not one of its corps
    EXPECT_EQ(+army(f.g, 1).AttachedCorps, 2);
}

TEST(AttachDialog, AnArmyWithoutCorpsOffersOnlyNoAttachment) {
    HqFixture f;
    AttachDialog d(f.g, 1);
    EXPECT_EQ(d.entries, std::vector<std::string>{"No attachment"});
    EXPECT_EQ(d.Ok(), 0);
    // Army 0 is no army; the dialog still opens and answers 0.
    AttachDialog none(f.g, 0);
    EXPECT_EQ(none.Ok(), 0);
}

}  // namespace
}  // namespace korvanne
