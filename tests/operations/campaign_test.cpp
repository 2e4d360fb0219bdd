// Orders given in code travel by messenger, are taken, pass down to the
// divisions, and the divisions march through the ticks and the night.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/headless_play.h"
#include "engine/phase.h"
#include "operations/divisions.h"
#include "operations/install.h"
#include "engine/slots.h"
#include "tests/operations/ops_fixture.h"

namespace korvanne {
namespace {

struct NightWatch {
    int nights = 0;
    int stepsByNight = 0;
    int fatigueAfterNight = 0;   // the most any division carried after a night march
};

TEST(OrdersEndToEnd, OrderRidesToTheCorpsAndTheDivisionsMarch) {
    auto game = testing::MakeFixtureGame();
    HeadlessGame& g = *game;
    g.header().DayCount = 2;
    g.vars.LocalSide = kFrance;
    side(g, kFrance).Human = 1;
    // A road south from the army headquarters past the corps to the town.
    testing::RoadDown(g, 5, 2, 24);
    testing::PlaceArmy(g, 1, kFrance, 5, 3);
    testing::PlaceArmy(g, 2, kPrussia, 40, 30);
    testing::PlaceTown(g, 1, kFrance, 5, 20, "Saalfeld");
    testing::NameLeader(g, 1, "Lannes");
    TCorpsRec& c = testing::PlaceCorps(g, 1, kFrance, 5, 9, 10);
    c.BreakThreshold = 40;
    for (int d : {1, 2}) {
        TDivisionRec& v = testing::PlaceDiv(g, d, kFrance, 5, 9, 1, d == 1 ? kInfantry : kCavalry, 12);
        v.Morale = 4;
        v.OutOfSupply = 6;   // hungry troops straggle on every march step
    }

    const int m = FindFreeMessenger(g, kFrance);
    ASSERT_NE(m, 0);
    TMessengerRec& r = messenger(g, m);
    r.Active = 1;
    r.Side = kFrance;
    r.Army = 1;
    r.Corps = 1;
    r.X = 5;
    r.Y = 3;
    r.DestX = 5;
    r.DestY = 20;
    r.Urgency = 6;
    r.Posture = 3;

    InstallPhaseDriver(g);
    InstallOperationsRules(g.hooks);
    static NightWatch watch;
    watch = {};
    g.hooks.NightMoveDivisions = [](Game& game) {
        int before[3];
        for (int d = 1; d <= 2; ++d) before[d] = division(game, d).Y;
        NightMoveDivisions(game);
        ++watch.nights;
        for (int d = 1; d <= 2; ++d) {
            watch.stepsByNight += division(game, d).Y != before[d] ? 1 : 0;
            watch.fatigueAfterNight = std::max<int>(watch.fatigueAfterNight, division(game, d).Fatigue);
        }
    };

    // The first Movement Phase: the messenger rides and the order is offered.
    BeginMovementPhase(g);
    HeadlessPlay play;
    play.days = 3;
    EXPECT_EQ(PlayHeadless(g, *g.ownedScheduler, play), HeadlessStop::DaysPlayed);

    EXPECT_EQ(c.NewOrders, 1);
    EXPECT_EQ(c.Stance, 3);
    const auto orders = g.ownedFrontend->Lines("orders: ");
    ASSERT_FALSE(orders.empty());
    EXPECT_EQ(orders[0], "orders: Lannes has received new orders.");
    EXPECT_EQ(watch.nights, 3);
    EXPECT_GT(watch.stepsByNight, 0);
    EXPECT_GE(watch.fatigueAfterNight, 2);
    for (int d = 1; d <= 2; ++d) {
        const TDivisionRec& v = division(g, d);
        EXPECT_EQ(+v.ObjectiveX, 5) << d;
        EXPECT_EQ(+v.ObjectiveY, 20) << d;
        EXPECT_EQ(v.Posture, 3) << d;
        EXPECT_EQ(+v.X, 5) << d;
        EXPECT_EQ(+v.Y, 20) << d;
        EXPECT_GT(+v.Stragglers, 0) << d;
    }
    EXPECT_EQ(+c.Y, 20);
    // Every order was delivered: no messenger is left riding.
    EXPECT_EQ(testing::ActiveMessengers(g), 0);
}

}  // namespace
}  // namespace korvanne
