// Messengers: slots, the ride with its chance per step, the first day, the
// age limits, the order of delivery and the town orders.
#include <gtest/gtest.h>

#include "operations/messengers.h"
#include "engine/slots.h"
#include "tests/operations/ops_fixture.h"

namespace korvanne {
namespace {

using testing::Dice;

// Takes the first free slot and starts a messenger of side s at (x, y); the caller fills in the
// addressee and the order. It needs a free slot, since FindFreeMessenger answers 0 when there is
// none. Marking the slot active is what keeps the next call from getting the same one.
int NewMessenger(Game& g, int s, int x, int y) {
    const int m = FindFreeMessenger(g, s);
    TMessengerRec& r = messenger(g, m);
    r.Active = 1;
    r.Side = static_cast<u8>(s);
    r.X = static_cast<u16>(x);
    r.Y = static_cast<u16>(y);
    return m;
}

TEST(MessengerSlots, FirstFreeInOrderAndNoneWhenAllInUse) {
    auto g = testing::MakeFixtureGame();
    for (int m = 1; m <= kMessengers; ++m) messenger(*g, m).Active = 1;
    messenger(*g, 7).Active = 0;
    // A leftover age. Handing out the slot resets it, while the age of 8, which is in use, has to
    // stay.
    messenger(*g, 7).Age = 12;
    messenger(*g, 9).Active = 0;
    messenger(*g, 8).Age = 5;
    EXPECT_EQ(FindFreeMessenger(*g, kPrussia), 7);
    EXPECT_EQ(+messenger(*g, 7).Age, 0);
    EXPECT_EQ(+messenger(*g, 8).Age, 5);
    messenger(*g, 7).Active = 1;
    messenger(*g, 9).Active = 1;
    EXPECT_EQ(FindFreeMessenger(*g, kFrance), 0);
}

TEST(MessengerSlots, InactiveSlotWithSideIsClearedByTheNextMove) {
    auto g = testing::MakeFixtureGame();
    // Side is set but Active is not: such a slot counts as taken, so the search goes on to 2 until
    // a move has wiped it.
    messenger(*g, 1).Side = kFrance;
    messenger(*g, 1).Corps = 3;
    EXPECT_EQ(FindFreeMessenger(*g, kFrance), 2);
    MoveMessengers(*g);
    EXPECT_EQ(FindFreeMessenger(*g, kFrance), 1);
    EXPECT_EQ(+messenger(*g, 1).Corps, 0);
}

TEST(MessengerRide, StepsPerTickByTheSidesThreshold) {
    // Each tick has two tries. A step needs a roll of at least 1 for France and 2 for Prussia,
    // raised to 4 for Prussia when the delays are on. With delays, rolls of 3 and 4 give one step;
    // for France the option changes nothing.
    struct Case {
        int side;
        bool delays;
        u32 d1, d2;
        int steps;
    } cases[] = {
        {kFrance, false, 0, 0, 0},  {kFrance, false, 1, 0, 1},  {kFrance, false, 0, 1, 1},
        {kFrance, false, 1, 5, 2},  {kPrussia, false, 1, 1, 0}, {kPrussia, false, 2, 1, 1},
        {kPrussia, false, 2, 2, 2}, {kPrussia, true, 3, 3, 0},  {kPrussia, true, 4, 3, 1},
        {kPrussia, true, 3, 4, 1},  {kPrussia, true, 4, 5, 2},  {kFrance, true, 1, 1, 2},
    };
    for (const Case& c : cases) {
        auto g = testing::MakeFixtureGame();
        g->header().PrussianCommandDelays = c.delays ? 1 : 0;
        // Six hexes off, so even two steps leave the messenger on the road and no rolls for the
        // delivery follow.
        testing::PlaceCorps(*g, 1, c.side, 10, 16);
        const int m = NewMessenger(*g, c.side, 10, 10);
        messenger(*g, m).Corps = 1;
        Dice dice(*g, {{6, c.d1}, {6, c.d2}});
        MoveMessengers(*g);
        EXPECT_EQ(+messenger(*g, m).Y, 10 + c.steps) << "side " << c.side << " dice " << c.d1 << "," << c.d2;
        EXPECT_EQ(+messenger(*g, m).X, 10);
        // Age counts ticks and not steps: it is 1 even when both tries failed.
        EXPECT_EQ(+messenger(*g, m).Age, 1);
        EXPECT_TRUE(dice.Done());
    }
}

TEST(MessengerRide, BothTriesDrawEvenWhenTheFirstEndsThePath) {
    auto g = testing::MakeFixtureGame();
    testing::PlaceCorps(*g, 1, kFrance, 10, 11, 0);
    const int m = NewMessenger(*g, kFrance, 10, 10);
    messenger(*g, m).Corps = 1;
    // One step reaches the corps; the second try still draws; then the
    // corps is offered the order (and refuses it).
    Dice dice(*g, {{6, 3}, {6, 3}, {6, 5}, {6, 5}});
    MoveMessengers(*g);
    EXPECT_TRUE(dice.Done());
    // The path ended after one step, so the second success moves nothing: 11 and not 12.
    EXPECT_EQ(+messenger(*g, m).Y, 11);
    EXPECT_EQ(+messenger(*g, m).Active, 1);
}

TEST(MessengerRide, NoRouteDrawsNothingAndWaits) {
    auto g = testing::MakeFixtureGame();
    testing::PlaceCorps(*g, 1, kFrance, 10, 30);   // twenty hexes of open country
    const int m = NewMessenger(*g, kFrance, 10, 10);
    messenger(*g, m).Corps = 1;
    Dice dice(*g);
    MoveMessengers(*g);
    EXPECT_EQ(dice.Asked(), 0u);
    EXPECT_EQ(+messenger(*g, m).Y, 10);
    EXPECT_EQ(+messenger(*g, m).Active, 1);
    EXPECT_EQ(messenger(*g, m).Path[0], 0);
}

TEST(MessengerRide, FirstDayArrivesAtOnce) {
    auto g = testing::MakeFixtureGame();
    // On day 1 the messenger gets from (2, 2) to the corps at (30, 30) and delivers within a
    // single move. The two rolls below are the ones the corps draws to take the order.
    g->header().DayCount = 1;
    testing::PlaceCorps(*g, 1, kFrance, 30, 30, 10);
    const int m = NewMessenger(*g, kFrance, 2, 2);
    messenger(*g, m).Corps = 1;
    messenger(*g, m).DestX = 25;
    messenger(*g, m).DestY = 26;
    Dice dice(*g, {{6, 0}, {6, 0}});
    MoveMessengers(*g);
    EXPECT_EQ(+messenger(*g, m).Active, 0);
    EXPECT_EQ(+corps(*g, 1).DestX[0], 25);
    EXPECT_EQ(corps(*g, 1).NewOrders, 1);
}

TEST(MessengerRide, NoAddresseeOrOneBeyondTheTablesIsCleared) {
    auto g = testing::MakeFixtureGame();
    const int a = NewMessenger(*g, kFrance, 5, 5);
    const int b = NewMessenger(*g, kFrance, 5, 5);
    // 200 lies past the table of divisions, so it must be refused before it serves as an index.
    messenger(*g, b).Division = 200;
    const int c = NewMessenger(*g, kFrance, 5, 5);
    messenger(*g, c).Division = 4;   // an empty record at (0, 0)
    MoveMessengers(*g);
    EXPECT_EQ(+messenger(*g, a).Active, 0);
    EXPECT_EQ(+messenger(*g, b).Active, 0);
    EXPECT_EQ(+messenger(*g, b).Division, 0);
    EXPECT_EQ(+messenger(*g, c).Active, 0);
}

// A messenger on its addressee's hex whose order is refused every tick.
TEST(MessengerAge, RefusedOrdersAreDroppedAtTheirLimit) {
    // An order to a division is given up in tick 21, one to a corps in tick 36. Age starts at 0
    // and grows by one a tick, so the division's order survives age 20 and is cleared at 21.
    struct Case {
        bool toCorps;
        int lastTick;   // the tick in which it is cleared
    } cases[] = {{false, 21}, {true, 36}};
    for (const Case& c : cases) {
        auto g = testing::MakeFixtureGame();
        testing::PlaceCorps(*g, 1, kFrance, 8, 8, 0);
        testing::PlaceDiv(*g, 2, kFrance, 8, 8, 1);
        const int m = NewMessenger(*g, kFrance, 8, 8);
        if (c.toCorps) messenger(*g, m).Corps = 1;
        else messenger(*g, m).Division = 2;
        Dice dice(*g);
        for (int tick = 1; tick <= c.lastTick; ++tick) {
            dice.Add(6, 5);
            dice.Add(6, 5);
            MoveMessengers(*g);
            EXPECT_EQ(+messenger(*g, m).Active, tick < c.lastTick ? 1 : 0) << "tick " << tick;
        }
    }
}

TEST(MessengerDelivery, CorpsFirstThenDivisionThenTown) {
    // The first addressee to take the order ends the search. With 0 the corps takes it and the
    // division is not even asked; with 5 and 0 it passes to the division; with 5 and 5 it comes to
    // the town, whose depot is then burnt.
    struct Case {
        u32 corpsDie, divisionDie;
        bool corpsTakes, divisionTried, divisionTakes, townTried;
    } cases[] = {
        {0, 0, true, false, false, false},
        {5, 0, false, true, true, false},
        {5, 5, false, true, false, true},
    };
    for (const Case& c : cases) {
        auto g = testing::MakeFixtureGame();
        testing::PlaceCorps(*g, 1, kFrance, 6, 6, 2);
        testing::PlaceDiv(*g, 2, kFrance, 6, 6, 1);
        testing::PlaceTown(*g, 3, kFrance, 6, 6).Supplies = 50;
        const int m = NewMessenger(*g, kFrance, 6, 6);
        TMessengerRec& r = messenger(*g, m);
        r.Corps = 1;
        r.Division = 2;
        r.Town = 3;
        r.OrderCode = kBurnDepot;
        r.DestX = 9;
        r.DestY = 9;
        Dice dice(*g, {{6, c.corpsDie}, {6, c.corpsDie}});
        // Rolls for the division are prepared just when it should be asked, so Done fails if it is
        // passed over.
        if (c.divisionTried) {
            dice.Add(6, c.divisionDie);
            dice.Add(6, c.divisionDie);
        }
        MoveMessengers(*g);
        EXPECT_TRUE(dice.Done());
        EXPECT_EQ(corps(*g, 1).NewOrders, c.corpsTakes ? 1 : 0);
        EXPECT_EQ(+division(*g, 2).ObjectiveX, c.divisionTakes ? 9 : 0);
        EXPECT_EQ(+town(*g, 3).Supplies, c.townTried ? 0 : 50);
        // The town is the last stop, so the messenger is finished there too; a refusal by both
        // units does not make it wait.
        EXPECT_EQ(+messenger(*g, m).Active, 0);
    }
}

// Order sets a messenger down on Naumburg's own hex, (12, 12), so one call of MoveMessengers
// delivers it. The tests then check the town and army records and the messages, which Messages
// picks out of the transcript by their prefix.
struct TownOrderTest : ::testing::Test {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    void SetUp() override {
        g->vars.LocalSide = kFrance;
        testing::PlaceArmy(*g, 1, kFrance, 3, 3);
        testing::PlaceTown(*g, 5, kFrance, 12, 12, "Naumburg").Supplies = 80;
        testing::PlaceTown(*g, 6, kFrance, 14, 12, "Jena");
    }
    int Order(int code, int sender = kFrance, int a = 1) {
        const int m = NewMessenger(*g, sender, 12, 12);
        messenger(*g, m).Town = 5;
        messenger(*g, m).OrderCode = static_cast<u16>(code);
        messenger(*g, m).Army = static_cast<u8>(a);
        return m;
    }
    std::vector<std::string> Messages() { return g->ownedFrontend->Lines("message: "); }
};

TEST_F(TownOrderTest, NewCentre) {
    army(*g, 1).LOCBroken = 1;
    Order(kNewCentre);
    MoveMessengers(*g);
    EXPECT_EQ(army(*g, 1).Centre, 5);
    EXPECT_EQ(army(*g, 1).LOCBroken, 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"message: New communication centre setting up at Naumburg"});
}

TEST_F(TownOrderTest, NewHospitalMovesTheHospital) {
    army(*g, 1).Hospital = 6;
    // The hospital is kept twice, as a number in the army and as a flag in the town, and both have
    // to move together.
    town(*g, 6).Hospital = 1;
    Order(kNewHospital);
    MoveMessengers(*g);
    EXPECT_EQ(+town(*g, 6).Hospital, 0);
    EXPECT_EQ(+town(*g, 5).Hospital, 1);
    EXPECT_EQ(army(*g, 1).Hospital, 5);
    EXPECT_EQ(Messages(), std::vector<std::string>{"message: New hospital setting up at Naumburg"});
}

TEST_F(TownOrderTest, HospitalOrderForTheHospitalKeepsIt) {
    army(*g, 1).Hospital = 5;
    // Old and new town are the same here. Clearing the old flag after setting the new one would
    // leave the town without its hospital.
    town(*g, 5).Hospital = 1;
    Order(kNewHospital);
    MoveMessengers(*g);
    EXPECT_EQ(+town(*g, 5).Hospital, 1);
    EXPECT_EQ(army(*g, 1).Hospital, 5);
}

TEST_F(TownOrderTest, BurnTheDepotShownAtFogOneAndTwoOnly) {
    for (int fog : {1, 2, 3}) {
        side(*g, kFrance).FogLevel = static_cast<u16>(fog);
        // Restocked, and the transcript emptied, because the round before burnt the depot and may
        // have left a message.
        town(*g, 5).Supplies = 80;
        g->ownedFrontend->transcript.clear();
        Order(kBurnDepot);
        MoveMessengers(*g);
        EXPECT_EQ(+town(*g, 5).Supplies, 0);
        EXPECT_EQ(Messages().size(), fog < 3 ? 1u : 0u);
        if (fog < 3) {
            EXPECT_EQ(Messages()[0], "message: Naumburg (depot) burnt.");
        }
    }
}

TEST_F(TownOrderTest, OtherSidesTownOrOtherCodeDoesNothing) {
    town(*g, 5).Owner = kPrussia;
    const int m = Order(kBurnDepot);
    MoveMessengers(*g);
    EXPECT_EQ(+town(*g, 5).Supplies, 80);
    // An order that cannot be carried out is dropped and not kept for a later try.
    EXPECT_EQ(+messenger(*g, m).Active, 0);

    town(*g, 5).Owner = kFrance;
    Order(2);
    MoveMessengers(*g);
    EXPECT_EQ(+town(*g, 5).Supplies, 80);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TownOrderTest, MessageOnlyOnTheArmysMachine) {
    // The order is France's and is still carried out; only the message is left out on the Prussian
    // machine.
    g->vars.LocalSide = kPrussia;
    Order(kBurnDepot);
    MoveMessengers(*g);
    EXPECT_EQ(+town(*g, 5).Supplies, 0);
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace korvanne
