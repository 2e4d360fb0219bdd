// The order dialog: the messenger it takes and fills, the texts and the list
// it shows, and what each way of closing it leaves behind.
#include <gtest/gtest.h>

#include "engine/slots.h"
#include "operations/messengers.h"
#include "operations/order_dialog.h"
#include "tests/operations/panes_support.h"

namespace korvanne {
namespace {

using testing::Dice;
using testing::RecordingPaneWindow;

// The tests write drafts straight into the corps record, with no pane involved, and then call the
// dialog functions with the recording window. That window copies what the dialog shows before it
// runs the scripted answer.
struct OrderDialogTest : ::testing::Test {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    RecordingPaneWindow w;

    // Builds one complete corps draft that every test starts from. Tests that need an empty or
    // extreme value change only that field.
    void SetUp() override {
        g->vars.LocalSide = kFrance;
        g->vars.Phase = kPhaseOrders;
        side(*g, kFrance).FogLevel = kFogMinimal;
        // The army at (10, 4), the corps down the road at (10, 10).
        testing::PlaceArmy(*g, 1, kFrance, 10, 4);
        // The road passes through the corps and ends at Naumburg. From the army in row 4 to the
        // corps in row 10 it is six steps, which gives the three hours the travel line is expected
        // to show.
        testing::RoadDown(*g, 10, 4, 14);
        // Must come before PlaceCorps, which would otherwise name this leader "Leader1".
        testing::NameLeader(*g, 1, "Davout");
        testing::PlaceTown(*g, 5, kFrance, 10, 14, "Naumburg");
        testing::PlaceTown(*g, 6, kFrance, 14, 12, "Jena");
        TCorpsRec& k = testing::PlaceCorps(*g, 1, kFrance, 10, 10);
        k.DraftDestX = 10;
        k.DraftDestY = 14;
        // PlaceCorps gave the corps a standing stance of 2, so the drafted stance differs from it
        // and a messenger filled from the wrong field would be noticed.
        k.DraftStance = kStanceEngage;
        k.DraftUrgency = 6;
        k.DraftRetreatTown = 6;
        k.DraftRest = 1;
        k.DraftToTheGuns = 1;
        g->vars.SelectedCorps = 1;
        g->vars.SelectedArmy = 1;
    }
    TCorpsRec& K() { return corps(*g, 1); }
};

// Both answers run on the same game, so the second order has to take another slot while the first
// messenger is still active. The count of two at the end checks that.
TEST_F(OrderDialogTest, SendReplaceAndAdditionalWriteTheMessenger) {
    testing::PlaceDiv(*g, 3, kFrance, 10, 10, 1);
    testing::PlaceDiv(*g, 7, kFrance, 10, 10, 1).Detached = 1;
    struct Case {
        std::function<void(OrderDialog&)> answer;
        OrderDialogOutcome outcome;
        int additional;
    } cases[] = {{testing::Replace(), kSentReplace, 0}, {testing::Additional(), kSentAdditional, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.additional);
        w.answer = c.answer;
        // Raised again on each pass because the dialog lowers it; without this the second pass
        // would prove nothing.
        g->vars.CanGiveOrders = 1;
        const OrderDialogOutcome got = WriteCorpsOrders(*g, w);
        EXPECT_EQ(got, c.outcome);
        EXPECT_EQ(g->vars.CanGiveOrders, 0);
        const int m = g->vars.DialogMessenger;
        // Stops here when no slot was taken, since slot 0 is no record to read.
        ASSERT_NE(m, 0);
        const TMessengerRec& r = messenger(*g, m);
        // The unary plus turns a byte field into an int, so a failure prints a number and not a
        // character.
        EXPECT_EQ(+r.Active, 1);
        EXPECT_EQ(+r.Additional, c.additional);
        EXPECT_EQ(+r.Rest, 1);
        EXPECT_EQ(+r.ToTheGuns, 1);
        EXPECT_EQ(+r.Side, kFrance);
        // The messenger starts from the army at (10, 4), not from the corps at (10, 10).
        EXPECT_EQ(+r.X, 10);
        EXPECT_EQ(+r.Y, 4);
        EXPECT_EQ(+r.DestX, 10);
        EXPECT_EQ(+r.DestY, 14);
        EXPECT_EQ(+r.Army, 1);
        EXPECT_EQ(+r.Corps, 1);
        EXPECT_EQ(+r.Division, 0);
        EXPECT_EQ(+r.Town, 0);
        EXPECT_EQ(+r.OrderCode, 0);
        EXPECT_EQ(+r.Urgency, 6);
        EXPECT_EQ(+r.RetreatTown, 6);
        EXPECT_EQ(+r.Posture, kStanceEngage);
        // The ticked divisions, in list order: 7 was detached, so unticked.
        EXPECT_EQ(+r.Divisions[0], 3);
        // The list is packed from the front, and unused places hold 0.
        EXPECT_EQ(+r.Divisions[1], 0);
        // Scrolling has to be off while the dialog runs and on again afterwards. The window took
        // its copy of the flag during the dialog.
        EXPECT_TRUE(w.hotspotsOn);
        EXPECT_FALSE(w.hotspotsOnDuringDialog);
    }
    EXPECT_EQ(testing::ActiveMessengers(*g), 2);
}

// Index n of w.text holds the dialog's TextN. Every call here sends an order and so uses up a
// slot, six in all, and each needs a free one: with none left no dialog would run and the texts
// would be those of the call before.
TEST_F(OrderDialogTest, TheTextsOfACorpsOrder) {
    w.answer = testing::Replace();
    WriteCorpsOrders(*g, w);
    EXPECT_EQ(w.text[1], "Davout");
    EXPECT_EQ(w.text[2], "Rest the corps");
    EXPECT_EQ(w.text[3], "To : Naumburg");
    EXPECT_EQ(w.text[4], "Urgency 6");
    EXPECT_EQ(w.text[5], "Travel time :  3 hours");   // six road hexes
    EXPECT_EQ(w.text[6], "Retreat point : Jena");
    EXPECT_EQ(w.text[7], "Attack");
    EXPECT_EQ(w.text[8], "March to the guns");
    EXPECT_TRUE(w.listShown);

    // With the drafts at zero most lines become empty, but the retreat line says in words that
    // there is no point. A destination without a town falls back to its coordinates.
    K().DraftRest = 0;
    K().DraftToTheGuns = 0;
    K().DraftRetreatTown = 0;
    K().DraftUrgency = 0;
    K().DraftStance = 5;
    K().DraftDestX = 10;
    K().DraftDestY = 13;
    WriteCorpsOrders(*g, w);
    EXPECT_EQ(w.text[2], "");
    EXPECT_EQ(w.text[3], "To : 10,13");
    EXPECT_EQ(w.text[4], "");
    EXPECT_EQ(w.text[6], "No retreat point");
    EXPECT_EQ(w.text[7], "");
    EXPECT_EQ(w.text[8], "");
    // The first pair is spelled out so the compiler can deduce the element type of the list.
    // Stance 0 has no word, like the 5 tried above.
    for (const auto& [stance, text] : {std::pair{1, "Withdraw"}, {2, "Hold"}, {3, "Attack"}, {0, ""}}) {
        K().DraftStance = static_cast<u16>(stance);
        WriteCorpsOrders(*g, w);
        EXPECT_EQ(w.text[7], text);
    }
}

TEST_F(OrderDialogTest, DestinationLine) {
    // Makes column 40 the last playable one, so 40 is still named and 41 gives an empty line. Cell
    // (0, 0) counts as no destination.
    g->header().PlayMaxX = 40;
    const struct {
        int x, y;
        const char* text;
    } cases[] = {{10, 14, "To : Naumburg"}, {10, 13, "To : 10,13"}, {41, 10, ""}, {0, 0, ""}, {40, 32, "To : 40,32"}};
    for (const auto& c : cases) EXPECT_EQ(DestinationText(*g, c.x, c.y), c.text) << c.x << "," << c.y;
}

TEST_F(OrderDialogTest, TravelTimeReachableAndUnreachable) {
    // Aborting gives the slot back, so the second call finds the same free messengers as the
    // first.
    w.answer = testing::Abort();
    WriteCorpsOrders(*g, w);
    EXPECT_EQ(w.text[5], "Travel time :  3 hours");
    // Far across open country no messenger route is found.
    K().X = 40;
    K().Y = 30;
    WriteCorpsOrders(*g, w);
    EXPECT_EQ(w.text[5], "Travel time :  no route");
    // Zero hours is a real travel time and is printed as such, unlike the missing route above.
    EXPECT_EQ(TravelTimeText("Travel time : ", 0), "Travel time : 0 hours");
}

// Every way of closing must give back the slot that was reserved before the dialog opened, and
// must leave the drafts alone so the player can go on editing them.
TEST_F(OrderDialogTest, AbortAndEveryOtherCloseLeaveNoMessenger) {
    const std::function<void(OrderDialog&)> closes[] = {
        testing::Abort(),
        [](OrderDialog& d) { d.CloseWithoutSending(); },   // Esc or the close button
        nullptr,                                           // the dialog ended with no button
        [](OrderDialog& d) {                               // a second button after the first does nothing
            // Button 4 aborts and button 1 would send a replacing order. The outcome must still be
            // kNoOrder, because the first button decides.
            d.SendOrdersToCorpsBtn4Click();
            d.SendOrdersToCorpsBtn1Click();
        },
    };
    for (const auto& close : closes) {
        // A null entry becomes an empty std::function, which the window does not call, so the
        // dialog returns with no button pressed.
        w.answer = close;
        g->vars.CanGiveOrders = 1;
        EXPECT_EQ(WriteCorpsOrders(*g, w), kNoOrder);
        EXPECT_EQ(testing::ActiveMessengers(*g), 0);
        // The side must go back to 0 as well as Active, because a slot with only its side set
        // counts as taken.
        EXPECT_EQ(+messenger(*g, 1).Side, 0);
        EXPECT_EQ(g->vars.CanGiveOrders, 0);
        EXPECT_TRUE(w.hotspotsOn);
        // The drafts stay as they were.
        EXPECT_EQ(+K().DraftDestY, 14);
        EXPECT_EQ(+K().DraftStance, kStanceEngage);
    }
    // The division order follows the same rule: an unanswered dialog leaves no messenger.
    g->vars.SelectedDivision = 1;
    testing::PlaceDiv(*g, 1, kFrance, 10, 10, 0);
    w.answer = nullptr;
    EXPECT_EQ(WriteDivisionOrders(*g, w), kNoOrder);
    EXPECT_EQ(testing::ActiveMessengers(*g), 0);
}

// With no slot free the player gets a message and the dialog is not opened at all, neither for a
// corps nor for a division.
TEST_F(OrderDialogTest, NoFreeMessenger) {
    for (int m = 1; m <= kMessengers; ++m) {
        messenger(*g, m).Active = 1;
        messenger(*g, m).Side = kPrussia;
    }
    w.answer = testing::Replace();
    EXPECT_EQ(WriteCorpsOrders(*g, w), kNoOrder);
    EXPECT_EQ(g->vars.DialogMessenger, 0);
    EXPECT_EQ(w.dialogsRun, 0);
    EXPECT_TRUE(w.hotspotsOn);
    // The size is asserted first because the next line reads element 0.
    ASSERT_EQ(g->ownedFrontend->Lines("message: ").size(), 1u);
    EXPECT_EQ(g->ownedFrontend->Lines("message: ")[0], "message: Messenger unavailable.");
    testing::PlaceDiv(*g, 1, kFrance, 10, 10, 0);
    g->vars.SelectedDivision = 1;
    EXPECT_EQ(WriteDivisionOrders(*g, w), kNoOrder);
    EXPECT_EQ(g->ownedFrontend->Lines("message: ").size(), 2u);
    EXPECT_EQ(w.dialogsRun, 0);
}

// Checks which divisions are listed, how each entry is worded, which start ticked, and that the
// messenger carries the ticks as they stood when the order was sent.
TEST_F(OrderDialogTest, TheListOfTheCorpsDivisions) {
    // Fourteen divisions of the corps; only the first twelve are listed.
    for (int d = 1; d <= 14; ++d) {
        // The loop fills records 3 to 16, so entry i shows division i + 3 and the twelfth is
        // division 14. Every fourth one is detached: divisions 6, 10 and 14 are the listed ones
        // that start unticked.
        TDivisionRec& v = testing::PlaceDiv(*g, d + 2, kFrance, 10, 10, 1, 1 + d % 3);
        v.Detached = d % 4 == 0;
    }
    // Divisions 1 and 2 come before the expected first entry, so entry 0 being division 3 shows
    // that both were passed over.
    testing::PlaceDiv(*g, 1, kFrance, 10, 10, 2);        // another corps
    testing::PlaceDiv(*g, 2, kFrance, 10, 10, 1).Active = 0;
    division(*g, 3).Name.Set("Russian 4th Division");
    division(*g, 3).Arm = kInfantry;
    w.answer = [](OrderDialog& d) {
        // Positions count from 0, so 1 is division 4 and 3 is division 6.
        d.SetTicked(1, false);   // untick the second
        d.SetTicked(3, true);    // tick the fourth (detached)
        d.SetTicked(40, true);   // beyond the list: nothing
        d.SendOrdersToCorpsBtn1Click();
    };
    WriteCorpsOrders(*g, w);
    ASSERT_EQ(w.entries.size(), 12u);
    // The name whole, then the arm, the whole cut to 26 characters.
    EXPECT_EQ(w.entries[0].text, "Russian 4th Division Infan");
    EXPECT_EQ(w.entries[0].division, 3);
    EXPECT_EQ(w.entries[11].division, 14);
    // The window copied the entries before the answer changed any tick, so these are the starting
    // ticks: set unless the division is detached.
    for (const auto& e : w.entries) EXPECT_EQ(e.ticked, division(*g, e.division).Detached == 0) << e.division;
    EXPECT_EQ(DivisionEntryText(division(*g, 6)), "Division6 Cavalry  ");
    EXPECT_EQ(DivisionEntryText(division(*g, 4)), "Division4 Artillery  ");
    // A name that names its arm shows it twice, never cut short of it; each
    // arm's text has its own width.
    const struct {
        const char* name;
        int arm;
        const char* text;
    } cases[] = {
        {"Vanguard Infantry", kInfantry, "Vanguard Infantry Infantry"},
        {"Vanguard Cavalry", kCavalry, "Vanguard Cavalry Cavalry "},
        {"Reserve Artillery", kArtillery, "Reserve Artillery Artillery"},
        {"Light Cavalry Brigade", kCavalry, "Light Cavalry Brigade Cav"},
    };
    // The expected texts are 26 characters long for infantry, 25 for cavalry and 27 for artillery.
    // "Vanguard Cavalry Cavalry " has 16 for the name, 1 space, 7 for the arm and 1 trailing
    // space.
    for (const auto& c : cases) {
        TDivisionRec v{};
        v.Name.Set(c.name);
        v.Arm = static_cast<u8>(c.arm);
        EXPECT_EQ(DivisionEntryText(v), c.text) << c.name;
    }
    const TMessengerRec& r = messenger(*g, g->vars.DialogMessenger);
    std::vector<int> want;
    // Rebuilds the expected list from the starting ticks and the two changes. It comes to
    // divisions 3, 5, 6, 7, 8, 9, 11, 12 and 13: 4 was unticked, 6 was ticked, 10 and 14 stayed
    // detached.
    for (int i = 0; i < 12; ++i) {
        const int d = w.entries[static_cast<size_t>(i)].division;
        const bool ticked = i == 3 || (i != 1 && division(*g, d).Detached == 0);
        if (ticked) want.push_back(d);
    }
    std::vector<int> got;
    for (int i = 0; i < 12; ++i)
        if (r.Divisions[i] != 0) got.push_back(r.Divisions[i]);
    EXPECT_EQ(got, want);
}

TEST_F(OrderDialogTest, ACorpsWithoutDivisionsSendsNone) {
    // Slot 1 is the first free one, so the order reuses it. An empty list must still clear all
    // twelve places, or division 55 would travel with the order.
    messenger(*g, 1).Divisions[0] = 55;   // a stale place in the free slot
    w.answer = testing::Replace();
    WriteCorpsOrders(*g, w);
    EXPECT_TRUE(w.entries.empty());
    for (int i = 0; i < 12; ++i) EXPECT_EQ(+messenger(*g, 1).Divisions[i], 0);
}

// Follows one order from the draft to delivery: the dialog fills the slot, MoveMessengers hands it
// over, and the corps takes the drafted values as its own.
TEST_F(OrderDialogTest, TheSentOrderReachesTheCorps) {
    K().CommandRating = 10;
    TDivisionRec& v = testing::PlaceDiv(*g, 4, kFrance, 10, 10, 1);
    v.Detached = 1;
    w.answer = [](OrderDialog& d) {
        d.SetTicked(0, true);
        d.SendOrdersToCorpsBtn1Click();
    };
    WriteCorpsOrders(*g, w);
    // The number is kept so the same slot can be checked for release after delivery.
    const int m = g->vars.DialogMessenger;
    g->header().DayCount = 1;   // the first day a messenger arrives at once
    // Installed only now, so the two scripted draws go to MoveMessengers and not to the dialog.
    Dice dice(*g, {{6, 0}, {6, 0}});
    MoveMessengers(*g);
    EXPECT_EQ(+messenger(*g, m).Active, 0);
    EXPECT_EQ(+K().NewOrders, 1);
    EXPECT_EQ(+K().DestX[0], 10);
    EXPECT_EQ(+K().DestY[0], 14);
    EXPECT_EQ(+K().RetreatTown, 6);
    EXPECT_EQ(+K().RestNextDay, 1);
    EXPECT_EQ(+K().ToTheGuns, 1);
    EXPECT_EQ(+division(*g, 4).Detached, 0);   // ticked, it rejoins
}

// A division order uses the same dialog with fewer lines. Its messenger names division 9 and has
// corps 0, even though the division belongs to corps 1.
TEST_F(OrderDialogTest, DivisionOrder) {
    TDivisionRec& v = testing::PlaceDiv(*g, 9, kFrance, 10, 10, 1);
    v.Name.Set("1st Division");
    // This is the cell of Jena, so the destination line shows the town's name.
    v.DraftObjectiveX = 14;
    v.DraftObjectiveY = 12;
    v.DraftPosture = kPostureScreen;
    v.DraftUrgency = 4;
    g->vars.SelectedDivision = 9;
    struct Case {
        std::function<void(OrderDialog&)> answer;
        OrderDialogOutcome outcome;
        int additional;
    } cases[] = {{testing::Replace(), kSentReplace, 0}, {testing::Additional(), kSentAdditional, 1}};
    for (const Case& c : cases) {
        w.answer = c.answer;
        EXPECT_EQ(WriteDivisionOrders(*g, w), c.outcome);
        const TMessengerRec& r = messenger(*g, g->vars.DialogMessenger);
        EXPECT_EQ(+r.Active, 1);
        EXPECT_EQ(+r.Additional, c.additional);
        EXPECT_EQ(+r.Side, kFrance);
        EXPECT_EQ(+r.X, 10);
        EXPECT_EQ(+r.Y, 4);
        EXPECT_EQ(+r.DestX, 14);
        EXPECT_EQ(+r.DestY, 12);
        EXPECT_EQ(+r.Army, 1);
        EXPECT_EQ(+r.Division, 9);
        EXPECT_EQ(+r.Corps, 0);
        EXPECT_EQ(+r.Urgency, 4);
        EXPECT_EQ(+r.RetreatTown, 0);
        EXPECT_EQ(+r.Posture, kPostureScreen);
    }
    EXPECT_EQ(w.text[1], "1st Division");
    EXPECT_EQ(w.text[2], "");
    EXPECT_EQ(w.text[3], "To : Jena");
    EXPECT_EQ(w.text[4], "Urgency 4");
    EXPECT_EQ(w.text[5], "Travel time : 3 hours");
    EXPECT_EQ(w.text[6], "");
    EXPECT_EQ(w.text[7], "Screen");
    EXPECT_EQ(w.text[8], "");
    EXPECT_FALSE(w.listShown);
    // The words are not those of the corps dialog: 3 reads "Engage" here but "Attack" there, and 4
    // has a word of its own.
    for (const auto& [posture, text] :
         {std::pair{1, "Withdraw"}, {2, "Hold"}, {3, "Engage"}, {4, "Screen"}, {0, ""}}) {
        v.DraftPosture = static_cast<u16>(posture);
        WriteDivisionOrders(*g, w);
        EXPECT_EQ(w.text[7], text);
    }
}

// The limit has to apply before the value is stored in a byte, where 300 would become 44. The text
// must show the same limited number that is sent.
TEST_F(OrderDialogTest, UrgencyBeyondNineIsHeldAtNine) {
    K().DraftUrgency = 300;
    w.answer = testing::Replace();
    WriteCorpsOrders(*g, w);
    EXPECT_EQ(+messenger(*g, g->vars.DialogMessenger).Urgency, 9);
    EXPECT_EQ(w.text[4], "Urgency 9");
}

}  // namespace
}  // namespace korvanne
