// Order delivery: a corps takes an order on two dice against its commander's
// rating, a division on two dice against 7.
#include <cstring>

#include <gtest/gtest.h>

#include "engine/reports.h"
#include "operations/messengers.h"
#include "engine/slots.h"
#include "tests/operations/ops_fixture.h"

namespace korvanne {
namespace {

using testing::Dice;

// Hands a prepared messenger record straight to DeliverOrderToCorps or DeliverOrderToDivision and
// checks what the receiver takes from it. Two scripted dice of six, counted from 0, decide first;
// a refused order stops there, and a taken one copies its fields and may announce itself. No
// messenger travels here, and the same record is delivered again and again within a test, so the
// loops reset the receiver's fields between rows.
struct DeliveryTest : ::testing::Test {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    // Slot of the prepared messenger, set in SetUp.
    int m = 0;
    void SetUp() override {
        testing::PlaceCorps(*g, 1, kFrance, 10, 10, 5);
        m = FindFreeMessenger(*g, kFrance);
        TMessengerRec& r = messenger(*g, m);
        r.Active = 1;
        r.Side = kFrance;
        r.Corps = 1;
        r.X = 10;
        r.Y = 10;
        r.DestX = 20;
        r.DestY = 21;
        r.Urgency = 6;
        r.Posture = 3;
    }
    TCorpsRec& C() { return corps(*g, 1); }
    TMessengerRec& M() { return messenger(*g, m); }
};

// The order is taken when the dice total is at most the rating: 2 + 3 passes against 5 and 3 + 3
// does not. A shattered corps adds 2 to the total, so 5 + 5 needs a rating of 12 and even 0 + 0
// needs 2.
TEST_F(DeliveryTest, CorpsTakesOrderWhenDiceAtMostRating) {
    struct Case {
        int rating;
        bool shattered;
        u32 d1, d2;
        bool taken;
    } cases[] = {
        {5, false, 2, 3, true},  {5, false, 3, 3, false}, {10, false, 5, 5, true},
        {0, false, 0, 0, true},  {2, true, 0, 0, true},   {1, true, 0, 0, false},
        {11, true, 5, 5, false}, {12, true, 5, 5, true},
    };
    for (const Case& c : cases) {
        C().CommandRating = static_cast<u8>(c.rating);
        // Stance 0 is what makes a corps shattered. It is set again for each row because a taken
        // order overwrites the stance of a corps that is not.
        C().Stance = c.shattered ? 0 : 2;
        C().NewOrders = 0;
        Dice dice(*g, {{6, c.d1}, {6, c.d2}});
        EXPECT_EQ(+DeliverOrderToCorps(*g, 1, m), c.taken)
            << "rating " << c.rating << " dice " << c.d1 << "+" << c.d2 << " shattered " << c.shattered;
        EXPECT_EQ(+C().NewOrders, c.taken ? 1 : 0);
        EXPECT_TRUE(dice.Done());
    }
}

// The dice total 10 against a rating of 5. Comparing the whole record catches a change to fields
// no other test looks at.
TEST_F(DeliveryTest, RefusedOrderChangesNothing) {
    const TCorpsRec before = C();
    Dice dice(*g, {{6, 5}, {6, 5}});
    EXPECT_FALSE(DeliverOrderToCorps(*g, 1, m));
    EXPECT_EQ(+std::memcmp(&before, &C(), sizeof before), 0);
}

TEST_F(DeliveryTest, TakenOrderSetsObjectiveUrgencyStanceAndAnnounces) {
    g->vars.LocalSide = kFrance;
    testing::NameLeader(*g, 1, "Davout");
    M().RetreatTown = 7;
    M().Rest = 1;
    M().ToTheGuns = 1;
    g->header().Period = kMidDay;
    Dice dice(*g, {{6, 0}, {6, 0}});
    ASSERT_TRUE(DeliverOrderToCorps(*g, 1, m));
    EXPECT_EQ(+C().DestX[0], 20);
    EXPECT_EQ(+C().DestY[0], 21);
    EXPECT_EQ(+C().Urgency, 6);
    // The stance comes from the messenger's Posture.
    EXPECT_EQ(+C().Stance, 3);
    EXPECT_EQ(+C().RetreatTown, 7);
    // Rest in the order becomes RestNextDay in the corps.
    EXPECT_EQ(+C().RestNextDay, 1);
    EXPECT_EQ(+C().ToTheGuns, 1);
    EXPECT_EQ(+C().OrderDate, DateStamp(*g));
    EXPECT_EQ(+C().OrderPeriod, kMidDay);
    EXPECT_EQ(g->ownedFrontend->Lines("orders: "),
              std::vector<std::string>{"orders: Davout has received new orders."});
}

// The message and the stamp follow different rules. OrderDate is written whenever the corps
// belongs to the local side, even at fog level 3 where nothing is announced; for another side, or
// with no local side, neither happens.
TEST_F(DeliveryTest, AnnouncementOnlyForLocalSideAtFogOneOrTwo) {
    struct Case {
        int local;
        int fog;
        bool announced;
        bool stamped;
    } cases[] = {
        {kFrance, 1, true, true}, {kFrance, 2, true, true}, {kFrance, 3, false, true},
        {kPrussia, 1, false, false}, {0, 1, false, false},
    };
    for (const Case& c : cases) {
        g->vars.LocalSide = static_cast<u16>(c.local);
        side(*g, kFrance).FogLevel = static_cast<u16>(c.fog);
        g->ownedFrontend->transcript.clear();
        // Cleared so that a date left by an earlier row cannot pass for a new stamp.
        C().OrderDate = 0;
        Dice dice(*g, {{6, 0}, {6, 0}});
        ASSERT_TRUE(DeliverOrderToCorps(*g, 1, m));
        EXPECT_EQ(g->ownedFrontend->Lines("orders: ").size(), c.announced ? 1u : 0u) << c.local << " " << c.fog;
        EXPECT_EQ(+C().OrderDate != 0, c.stamped);
    }
}

// An additional order goes into the first empty place, and an ordinary one replaces the first
// objective only, leaving the two behind it: {5, 6, 7} becomes {20, 6, 7}.
TEST_F(DeliveryTest, ObjectiveQueueAdditionalAndReplacing) {
    struct Case {
        bool additional;
        u16 queue[3];
        u16 dest;
        u16 expected[3];
    } cases[] = {
        {true, {5, 0, 0}, 20, {5, 20, 0}},
        {true, {5, 6, 0}, 20, {5, 6, 20}},
        {true, {5, 6, 7}, 20, {5, 6, 20}},   // a full queue loses its last objective
        {true, {0, 0, 0}, 20, {20, 0, 0}},
        {false, {5, 6, 7}, 20, {20, 6, 7}},
        {false, {5, 6, 7}, 0, {5, 6, 7}},    // a zero coordinate places nothing
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) C().DestX[i] = C().DestY[i] = c.queue[i];
        M().Additional = c.additional ? 1 : 0;
        M().DestX = c.dest;
        // With DestX at 0 the Y is still 9, so one zero coordinate is enough for the objective to
        // be left out.
        M().DestY = c.dest == 0 ? 9 : c.dest;
        Dice dice(*g, {{6, 0}, {6, 0}});
        ASSERT_TRUE(DeliverOrderToCorps(*g, 1, m));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(+C().DestX[i], c.expected[i]) << "slot " << i + 1;
        // The order counts as new even when it placed no objective.
        EXPECT_EQ(+C().NewOrders, 1);
    }
}

TEST_F(DeliveryTest, ShatteredCorpsTakesOnlyRetreatRestAndNewOrders) {
    C().Stance = 0;
    // The lowest rating that still passes with these dice, since 5 + 5 + 2 is 12.
    C().CommandRating = 12;
    C().Urgency = 1;
    M().RetreatTown = 4;
    M().Rest = 1;
    M().ToTheGuns = 1;
    Dice dice(*g, {{6, 5}, {6, 5}});
    ASSERT_TRUE(DeliverOrderToCorps(*g, 1, m));
    EXPECT_EQ(+C().RetreatTown, 4);
    EXPECT_EQ(+C().RestNextDay, 1);
    EXPECT_EQ(+C().NewOrders, 1);
    // The messenger carried ToTheGuns, an objective at (20, 21), urgency 6 and posture 3; the
    // checks from here on show the corps' own values left as they were.
    EXPECT_EQ(+C().ToTheGuns, 0);
    EXPECT_EQ(+C().DestX[0], 10);
    EXPECT_EQ(+C().Urgency, 1);
    EXPECT_EQ(+C().Stance, 0);
}

// A division rejoins only if it is both on the messenger's list and in the corps that takes the
// order. Divisions 4 and 5 each lack one of the two.
TEST_F(DeliveryTest, ListedDivisionsRejoinTheCorps) {
    testing::PlaceDiv(*g, 3, kFrance, 10, 10, 1).Detached = 1;
    testing::PlaceDiv(*g, 4, kFrance, 10, 10, 2).Detached = 1;   // another corps
    testing::PlaceDiv(*g, 5, kFrance, 10, 10, 1).Detached = 1;   // not listed
    M().Divisions[0] = 3;
    M().Divisions[1] = 4;
    M().Divisions[2] = 300;   // beyond the table: ignored
    Dice dice(*g, {{6, 0}, {6, 0}});
    ASSERT_TRUE(DeliverOrderToCorps(*g, 1, m));
    EXPECT_EQ(+division(*g, 3).Detached, 0);
    EXPECT_EQ(+division(*g, 4).Detached, 1);
    EXPECT_EQ(+division(*g, 5).Detached, 1);
}

// Once the order is taken, each attached division of the corps draws a die of 100 in number order,
// and a draw below 20 adds a command hit until BreakThreshold is reached.
TEST_F(DeliveryTest, HumanSideRollsCommandHitsPerAttachedDivision) {
    side(*g, kFrance).Human = 1;
    testing::PlaceDiv(*g, 2, kFrance, 10, 10, 1);
    testing::PlaceDiv(*g, 3, kFrance, 10, 10, 1).Detached = 1;   // draws nothing
    testing::PlaceDiv(*g, 4, kFrance, 10, 10, 2);                // other corps: nothing
    testing::PlaceDiv(*g, 6, kFrance, 10, 10, 1);
    testing::PlaceDiv(*g, 7, kFrance, 10, 10, 1);
    C().BreakThreshold = 2;
    C().CommandHits = 0;
    // Division 2 draws 19 (a hit), 6 draws 20 (none), 7 draws 0 (a hit, now
    // at the threshold).
    Dice dice(*g, {{6, 0}, {6, 0}, {100, 19}, {100, 20}, {100, 0}});
    ASSERT_TRUE(DeliverOrderToCorps(*g, 1, m));
    EXPECT_EQ(+C().CommandHits, 2);
    EXPECT_TRUE(dice.Done());

    // At the threshold no die is drawn.
    Dice again(*g, {{6, 0}, {6, 0}});
    // The script holds only the two order dice: with CommandHits already at 2 the three divisions
    // draw nothing.
    ASSERT_TRUE(DeliverOrderToCorps(*g, 1, m));
    EXPECT_EQ(+C().CommandHits, 2);
}

// Division 2 would draw a die of 100 if the side were human; here the order dice are the only ones
// scripted.
TEST_F(DeliveryTest, ComputerSideDrawsNoCommandHits) {
    testing::PlaceDiv(*g, 2, kFrance, 10, 10, 1);
    Dice dice(*g, {{6, 0}, {6, 0}});
    ASSERT_TRUE(DeliverOrderToCorps(*g, 1, m));
    EXPECT_EQ(+C().CommandHits, 0);
}

// A division in place of a corps, with a name long enough to be cut in the announcement and a
// posture value that does not fit in one byte.
struct DivisionDeliveryTest : ::testing::Test {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    int m = 0;
    void SetUp() override {
        testing::PlaceDiv(*g, 9, kFrance, 4, 4, 1).Name.Set("Friant's Division abc");
        m = FindFreeMessenger(*g, kFrance);
        TMessengerRec& r = messenger(*g, m);
        r.Active = 1;
        r.Side = kFrance;
        r.Division = 9;
        r.DestX = 8;
        r.DestY = 9;
        r.Urgency = 4;
        r.Posture = 0x0103;   // only the low byte is the posture
    }
};

TEST_F(DivisionDeliveryTest, TakesOrderWhenDiceAtMostSeven) {
    struct Case {
        u32 d1, d2;
        bool taken;
    } cases[] = {{2, 5, true}, {3, 5, false}, {0, 0, true}, {5, 5, false}};
    for (const Case& c : cases) {
        // Back to 0, so that a refused order shows as an objective left untouched.
        division(*g, 9).ObjectiveX = 0;
        Dice dice(*g, {{6, c.d1}, {6, c.d2}});
        EXPECT_EQ(+DeliverOrderToDivision(*g, 9, m), c.taken);
        EXPECT_EQ(+division(*g, 9).ObjectiveX, c.taken ? 8 : 0);
    }
    // The last row was refused, so these values come from the earlier orders that were taken.
    EXPECT_EQ(+division(*g, 9).ObjectiveY, 9);
    EXPECT_EQ(+division(*g, 9).Urgency, 4);
    EXPECT_EQ(+division(*g, 9).Posture, 3);
}

// A nonzero Army in the messenger marks an order from the army, which detaches the division from
// its corps. Army 0 leaves it attached and is not announced even at fog level 1. Unlike a corps
// order, one to a division stays silent at level 2.
TEST_F(DivisionDeliveryTest, ArmyOrderDetachesAndAnnouncesOnlyAtMinimalFog) {
    g->vars.LocalSide = kFrance;
    struct Case {
        int army;
        int fog;
        bool announced;
    } cases[] = {{1, 1, true}, {1, 2, false}, {1, 3, false}, {0, 1, false}};
    for (const Case& c : cases) {
        side(*g, kFrance).FogLevel = static_cast<u16>(c.fog);
        messenger(*g, m).Army = static_cast<u8>(c.army);
        division(*g, 9).Detached = 0;
        g->ownedFrontend->transcript.clear();
        Dice dice(*g, {{6, 0}, {6, 0}});
        ASSERT_TRUE(DeliverOrderToDivision(*g, 9, m));
        EXPECT_EQ(+division(*g, 9).Detached, c.army != 0 ? 1 : 0);
        const auto lines = g->ownedFrontend->Lines("orders: ");
        // Stops the test on a wrong count, since lines[0] is read below.
        ASSERT_EQ(lines.size(), c.announced ? 1u : 0u);
        if (c.announced) {
            // The name appears cut to its first fifteen characters.
            EXPECT_EQ(lines[0], "orders: Friant's Divisi has received new orders.");
        }
    }
}

}  // namespace
}  // namespace korvanne
