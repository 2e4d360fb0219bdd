// Supply trains: targets and redirection, steps with wear and delays, and
// unloading into towns and corps.
#include <gtest/gtest.h>

#include "engine/hex.h"
#include "operations/supply.h"
#include "operations/supply_trains.h"
#include "tests/operations/supply_test_support.h"

namespace korvanne {
namespace {

using testing::PutArmy;
using testing::PutCorps;
using testing::PutDivision;
using testing::PutTown;
using testing::PutTrain;
using testing::ScriptedDice;

// Reads the destination point that MoveSupplyTrains writes into the train, so it means something
// only after a call; before that DestX and DestY are still zero.
int DistanceToDest(const TSupplyTrainRec& t) { return HexDistance(t.X, t.Y, t.DestX, t.DestY); }

// French army 1 with its base at (10,20) and its centre town 6 at (14,10);
// train 1 at (10,10) bound for town 5 at (10,14).
struct TrainFixture {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    ScriptedDice dice;
    // Both towns start with no supplies, so any stock found there later came from the train. The
    // script is installed last and starts empty: a draw that a test did not announce fails it.
    TrainFixture(int load = 70, int kind = kWagonConvoy) {
        PutArmy(*g, 1, kFrance, 20, 10, 10, 20, 6);
        PutTown(*g, 5, kFrance, 10, 14, 0);
        PutTown(*g, 6, kFrance, 14, 10, 0);
        PutTrain(*g, 1, kFrance, 10, 10, load, kToTown, 5, kind);
        g->rng.SetScript(&dice);
    }
    TSupplyTrainRec& t() { return supplyTrain(*g, 1); }
};

// The load before wear sets the number of dice: 30 rolls one and 31 two, 120 rolls four and 121
// five. Each is a Random(6) that costs one supply on 0 or 1, so 130 with 2, 5, 1, 3, 0 loses two
// and ends at 128.
TEST(SupplyTrainWear, WagonConvoyLosesOneInThreeForEachThresholdItsLoadExceeds) {
    struct Case {
        int load;
        std::vector<u32> wear;   // the dice of the wear, in order
        int after;
    };
    const Case cases[] = {
        {130, {0, 1, 0, 1, 0}, 125},
        {130, {2, 5, 1, 3, 0}, 128},
        {121, {5, 5, 5, 5, 5}, 121},
        {120, {0, 0, 0, 0}, 116},
        {31, {1, 1}, 29},
        {30, {0}, 29},
        {25, {1}, 24},
        {1, {0}, 0},
    };
    for (const Case& c : cases) {
        TrainFixture f(c.load);
        for (u32 v : c.wear) f.dice.Add(6, v);
        // The last die sets the delay, which is 3 plus its value: 1 gives the 4 expected below.
        // Scripting it after the wear also checks the order of the draws.
        f.dice.Add(2, 1);
        MoveSupplyTrains(*f.g);
        EXPECT_TRUE(f.dice.Done()) << c.load;
        // One draw more than the wear dice. The load of 1 that wears down to 0 still draws its
        // delay die.
        EXPECT_EQ(f.dice.asked.size(), c.wear.size() + 1) << c.load;
        if (c.after == 0) {
            EXPECT_EQ(+f.t().Active, 0) << "an empty train is removed";
            continue;
        }
        EXPECT_EQ(+f.t().Supplies, c.after) << c.load;
        EXPECT_EQ(+f.t().Delay, 4) << c.load;
        // Town 5 is four hexes from the start, so one step leaves three.
        EXPECT_EQ(DistanceToDest(f.t()), 3) << c.load;
    }
}

// A fast convoy draws a single Random(3) and waits die + 1 ticks: 0 gives 1 and 2 gives 3. A wear
// die would ask for Random(6) and fail against this script.
TEST(SupplyTrainWear, FastConvoyKeepsItsLoadAndWaitsOneToThreeTicks) {
    for (u32 die : {0u, 2u}) {
        TrainFixture f(130, kFastConvoy);
        f.dice.Add(3, die);
        MoveSupplyTrains(*f.g);
        EXPECT_TRUE(f.dice.Done());
        EXPECT_EQ(+f.t().Supplies, 130);
        EXPECT_EQ(+f.t().Delay, static_cast<int>(die) + 1);
        EXPECT_EQ(DistanceToDest(f.t()), 3);
    }
}

TEST(SupplyTrainDelay, CountsDownBeforeTheTrainMoves) {
    TrainFixture f;
    f.t().Delay = 2;
    MoveSupplyTrains(*f.g);
    EXPECT_EQ(+f.t().Delay, 1);
    EXPECT_EQ(+f.t().X, 10);
    EXPECT_EQ(+f.t().Y, 10);
    EXPECT_TRUE(f.dice.asked.empty());
    // The tick the delay runs out, it moves.
    f.dice.Add(6, 5);
    f.dice.Add(6, 5);
    f.dice.Add(6, 5);
    f.dice.Add(2, 0);
    MoveSupplyTrains(*f.g);
    EXPECT_TRUE(f.dice.Done());
    // The old delay of 1 runs down to 0 and the train steps in the same call, so the 3 seen here
    // is the new delay, 3 plus a die of 0. The load of 70 took three wear dice first.
    EXPECT_EQ(+f.t().Delay, 3);
    EXPECT_EQ(HexDistance(f.t().X, f.t().Y, 10, 14), 3);
}

// Kind 2 is neither of the two convoy kinds that move: the train draws no dice, yet keeps its
// slot.
TEST(SupplyTrainDelay, OtherKindsNeverMove) {
    TrainFixture f(70, 2);
    MoveSupplyTrains(*f.g);
    EXPECT_TRUE(f.dice.asked.empty());
    EXPECT_EQ(+f.t().X, 10);
    EXPECT_EQ(+f.t().Y, 10);
    EXPECT_EQ(+f.t().Active, 1);
}

TEST(SupplyTrainRoute, WithoutARouteTheTrainWaitsAndDrawsNothing) {
    TrainFixture f;
    cell(*f.g, 10, 14).Terrain = kMarsh;   // no road: no route ends there
    MoveSupplyTrains(*f.g);
    EXPECT_TRUE(f.dice.asked.empty());
    EXPECT_EQ(+f.t().X, 10);
    EXPECT_EQ(+f.t().Y, 10);
    // No step was made, so no new delay was set. The destination point below is filled in all the
    // same, which shows that it is worked out before the route is looked for.
    EXPECT_EQ(+f.t().Delay, 0);
    EXPECT_EQ(+f.t().DestX, 10);
    EXPECT_EQ(+f.t().DestY, 14);
}

TEST(SupplyTrainRoute, StoredPathIsWalkedAndLosesItsFirstStep) {
    TrainFixture f;
    // North first, whatever the way to the town.
    f.t().Path[0] = 1;
    f.t().Path[1] = 4;
    // Filling the last slot with a gap of zeros before it shows that the whole path moves down by
    // one, not just the part up to the first zero: this 4 ends in Path[18] and a 0 enters at
    // Path[19].
    f.t().Path[19] = 4;
    f.dice.Add(6, 5);
    f.dice.Add(6, 5);
    f.dice.Add(6, 5);
    f.dice.Add(2, 0);
    MoveSupplyTrains(*f.g);
    EXPECT_EQ(+f.t().X, 10);
    EXPECT_EQ(+f.t().Y, 9);
    EXPECT_EQ(+f.t().Path[0], 4);
    EXPECT_EQ(+f.t().Path[18], 4);
    EXPECT_EQ(+f.t().Path[19], 0);
}

// Index 0 names no destination. The train's load is cleared with it, and the empty script would
// fail the test if any dice were drawn on the way.
TEST(SupplyTrainTarget, TrainWithoutADestinationIsRemoved) {
    TrainFixture f;
    f.t().DestIndex = 0;
    MoveSupplyTrains(*f.g);
    EXPECT_EQ(+f.t().Active, 0);
    EXPECT_EQ(+f.t().Supplies, 0);
}

TEST(SupplyTrainTarget, LostTownOrEnemyCorpsTurnsTowardTheCentreInTheSameCall) {
    for (int destKind : {kToTown, kToCorps}) {
        TrainFixture f;
        HeadlessGame& g = *f.g;
        if (destKind == kToTown) {
            town(g, 5).Owner = kPrussia;
        } else {
            // The enemy corps stands on the hex of town 5, so both rounds start with the same
            // distance to go and differ only in the kind of destination.
            PutCorps(g, 4, kPrussia, 10, 14);
            f.t().DestKind = kToCorps;
            f.t().DestIndex = 4;
        }
        f.dice.Add(6, 5);
        f.dice.Add(6, 5);
        f.dice.Add(6, 5);
        f.dice.Add(2, 0);
        MoveSupplyTrains(g);
        EXPECT_TRUE(f.dice.Done()) << destKind;
        EXPECT_EQ(+f.t().DestKind, kToCentre) << destKind;
        EXPECT_EQ(+f.t().DestIndex, 6) << destKind;
        EXPECT_EQ(+f.t().DestX, 14) << destKind;
        EXPECT_EQ(+f.t().DestY, 10) << destKind;
        // Centre town 6 at (14,10) is also four hexes from the start; three left means that the
        // train was turned around and took its step in one call.
        EXPECT_EQ(DistanceToDest(f.t()), 3) << destKind;
    }
}

// A train bound for a lost town has only the centre to fall back on. Without one it is removed
// with its load; it is not sent to the base point, as a train already bound for the centre is in
// the next test.
TEST(SupplyTrainTarget, LostTownOfAnArmyWithoutCentreRemovesTheTrain) {
    TrainFixture f;
    HeadlessGame& g = *f.g;
    army(g, 1).Centre = 0;
    town(g, 5).Owner = kPrussia;
    MoveSupplyTrains(g);
    EXPECT_EQ(+f.t().Active, 0);
    EXPECT_TRUE(f.dice.asked.empty());
    EXPECT_EQ(+town(g, 5).Supplies, 0);
}

TEST(SupplyTrainTarget, ArmyWithoutCentreSendsItsTrainToTheBasePointToWait) {
    TrainFixture f;
    HeadlessGame& g = *f.g;
    army(g, 1).Centre = 0;
    army(g, 1).BaseX = 10;
    army(g, 1).BaseY = 12;
    f.t().DestKind = kToCentre;
    f.t().DestIndex = 6;
    for (int step = 0; step < 2; ++step) {
        f.dice.Add(6, 5);
        f.dice.Add(6, 5);
        f.dice.Add(6, 5);
        f.dice.Add(2, 0);
        MoveSupplyTrains(g);
        // Each step sets a delay of 3. Clearing it lets the next call move the train instead of
        // counting down, so two calls cover the two hexes to (10,12).
        f.t().Delay = 0;
    }
    EXPECT_EQ(+f.t().X, 10);
    EXPECT_EQ(+f.t().Y, 12);
    // The base point replaces only the place to drive to. The town number stays as it was, and
    // delivery is still tied to that town.
    EXPECT_EQ(+f.t().DestIndex, 6);
    // On the base point, not on the town: it waits with its load.
    MoveSupplyTrains(g);
    EXPECT_EQ(+f.t().Active, 1);
    EXPECT_EQ(+f.t().Supplies, 70);
    EXPECT_EQ(+town(g, 6).Supplies, 0);
    // A new centre: it drives there.
    army(g, 1).Centre = 5;
    f.dice.Add(6, 5);
    f.dice.Add(6, 5);
    f.dice.Add(6, 5);
    f.dice.Add(2, 0);
    MoveSupplyTrains(g);
    EXPECT_EQ(+f.t().DestIndex, 5);
    // Town 5 at (10,14) is two hexes from the base point (10,12), so one step toward the new
    // centre leaves one.
    EXPECT_EQ(HexDistance(f.t().X, f.t().Y, 10, 14), 1);
}

TEST(SupplyTrainTarget, BasePointOnTheTownItWasSentToDeliversThere) {
    TrainFixture f;
    HeadlessGame& g = *f.g;
    army(g, 1).Centre = 0;
    army(g, 1).BaseX = 10;
    army(g, 1).BaseY = 10;
    f.t().DestKind = kToCentre;
    f.t().DestIndex = 6;
    // Moves only the town's record onto the hex where the train and the base point already are;
    // the terrain there stays Clear. The train has no way to go and unloads at once, without dice.
    town(g, 6).X = 10;
    town(g, 6).Y = 10;
    MoveSupplyTrains(g);
    EXPECT_EQ(+f.t().Active, 0);
    EXPECT_EQ(+town(g, 6).Supplies, 70);
}

// With army 0 there is neither centre nor base point to look up, so the train's own hex becomes
// its destination and it stays put. It unloads only when that hex is the one of the town in
// DestIndex.
TEST(SupplyTrainTarget, TrainWithoutArmyDeliversOnlyStandingOnItsTown) {
    TrainFixture f;
    HeadlessGame& g = *f.g;
    f.t().Army = 0;
    f.t().DestKind = kToCentre;
    f.t().DestIndex = 6;
    MoveSupplyTrains(g);
    EXPECT_EQ(+f.t().Active, 1);
    EXPECT_EQ(+f.t().DestX, 10);
    EXPECT_EQ(+f.t().DestY, 10);
    EXPECT_EQ(+town(g, 6).Supplies, 0);
    // Y is still 10, so this puts the train on town 6 at (14,10).
    f.t().X = 14;
    MoveSupplyTrains(g);
    EXPECT_EQ(+f.t().Active, 0);
    EXPECT_EQ(+town(g, 6).Supplies, 70);
}

// The train starts on the centre's hex, so it unloads without moving or drawing dice: 30 in stock
// plus 70 make 100. Only a delivery into the army's own centre clears LOCBroken, as the next test
// shows.
TEST(SupplyTrainUnload, DeliveryIntoTheCentreRestoresTheLineOfCommunication) {
    TrainFixture f;
    HeadlessGame& g = *f.g;
    army(g, 1).LOCBroken = 1;
    town(g, 6).Supplies = 30;
    f.t().X = 14;
    f.t().DestKind = kToCentre;
    f.t().DestIndex = 6;
    MoveSupplyTrains(g);
    EXPECT_EQ(+f.t().Active, 0);
    EXPECT_EQ(+town(g, 6).Supplies, 100);
    EXPECT_EQ(+army(g, 1).LOCBroken, 0);
    EXPECT_TRUE(f.dice.asked.empty());
}

TEST(SupplyTrainUnload, DeliveryIntoAnotherTownLeavesTheLineBroken) {
    TrainFixture f;
    HeadlessGame& g = *f.g;
    army(g, 1).LOCBroken = 1;
    // X is still 10, so the train stands on town 5, a friendly town that is not the army's centre.
    f.t().Y = 14;
    MoveSupplyTrains(g);
    EXPECT_EQ(+f.t().Active, 0);
    EXPECT_EQ(+town(g, 5).Supplies, 70);
    EXPECT_EQ(+army(g, 1).LOCBroken, 1);
}

// Standing on the right hex is not enough: the owner of the town counts too. The train is neither
// unloaded nor removed and keeps its whole load.
TEST(SupplyTrainUnload, CentreTakenByTheEnemyGetsNoLoad) {
    TrainFixture f;
    HeadlessGame& g = *f.g;
    army(g, 1).LOCBroken = 1;
    town(g, 6).Owner = kPrussia;
    town(g, 6).Supplies = 5;
    f.t().X = 14;
    f.t().DestKind = kToCentre;
    f.t().DestIndex = 6;
    MoveSupplyTrains(g);
    EXPECT_EQ(+f.t().Active, 1);
    EXPECT_EQ(+f.t().Supplies, 70);
    EXPECT_EQ(+town(g, 6).Supplies, 5);
    EXPECT_EQ(+army(g, 1).LOCBroken, 1);
}

// 64990 plus 70 would be 65060. The town stops at 65000 and the train is removed anyway, so the
// other 60 are lost; a corps at its limit leaves them on the train instead.
TEST(SupplyTrainUnload, TownStocksStopAt65000) {
    TrainFixture f;
    HeadlessGame& g = *f.g;
    town(g, 5).Supplies = 64990;
    f.t().Y = 14;
    MoveSupplyTrains(g);
    EXPECT_EQ(+f.t().Active, 0);
    EXPECT_EQ(+town(g, 5).Supplies, 65000);
}

// French corps 2 at (10,10) with two divisions of unloading need 2 each:
// target 16.
struct CorpsTrainFixture : TrainFixture {
    // The base fixture has already aimed the train at town 5; the last two lines turn it to corps
    // 2, on whose hex it stands. The divisions count for the corps because they carry corps number
    // 2.
    CorpsTrainFixture(int load, int stock) : TrainFixture(load) {
        PutCorps(*g, 2, kFrance, 10, 10).Supplies = static_cast<u16>(stock);
        PutDivision(*g, 1, kFrance, 10, 10, 7, 2).Stragglers = 2;
        PutDivision(*g, 2, kFrance, 10, 10, 9, 2).Wounded = 9;
        t().DestKind = kToCorps;
        t().DestIndex = 2;
    }
};

// The target of 16 is four times the plain need of 4. From 6 the corps first takes 10, leaving 20
// on the train. Having reached the target, it takes 4 a call: four calls bring it to 32, and the
// fifth hands over the last 4 and removes the train.
TEST(SupplyTrainUnload, CorpsGetsWhatItLacksThenItsPlainNeedEachCall) {
    CorpsTrainFixture f(30, 6);
    HeadlessGame& g = *f.g;
    MoveSupplyTrains(g);
    EXPECT_EQ(+corps(g, 2).Supplies, 16);
    EXPECT_EQ(+f.t().Supplies, 20);
    EXPECT_EQ(+f.t().Active, 1);
    for (int call = 1; call <= 4; ++call) MoveSupplyTrains(g);
    EXPECT_EQ(+corps(g, 2).Supplies, 32);
    EXPECT_EQ(+f.t().Supplies, 4);
    MoveSupplyTrains(g);
    EXPECT_EQ(+corps(g, 2).Supplies, 36);
    EXPECT_EQ(+f.t().Active, 0);
    EXPECT_TRUE(f.dice.asked.empty());
}

// The corps lacks 16 but the train holds 5, so 5 pass over and the emptied train is removed.
TEST(SupplyTrainUnload, CorpsNeverTakesMoreThanTheTrainCarries) {
    CorpsTrainFixture f(5, 0);
    MoveSupplyTrains(*f.g);
    EXPECT_EQ(+corps(*f.g, 2).Supplies, 5);
    EXPECT_EQ(+f.t().Active, 0);
}

// The need is 4, but only 2 fit below 65000, so the train keeps 68. The second call moves nothing,
// and the train stays active with its load.
TEST(SupplyTrainUnload, CorpsStockStopsAt65000) {
    CorpsTrainFixture f(70, 64998);
    MoveSupplyTrains(*f.g);
    EXPECT_EQ(+corps(*f.g, 2).Supplies, 65000);
    EXPECT_EQ(+f.t().Supplies, 68);
    MoveSupplyTrains(*f.g);
    EXPECT_EQ(+corps(*f.g, 2).Supplies, 65000);
    EXPECT_EQ(+f.t().Supplies, 68);
}

TEST(SupplyTrainUnload, TrainWithLoadLeftFollowsTheCorps) {
    CorpsTrainFixture f(70, 16);
    HeadlessGame& g = *f.g;
    MoveSupplyTrains(g);
    EXPECT_EQ(+f.t().Supplies, 66);
    // The destination point is read from the corps again in each call, so moving the corps is
    // enough to redirect the train. It was two hexes away after this and one after the step.
    corps(g, 2).Y = 12;
    f.dice.Add(6, 5);
    f.dice.Add(6, 5);
    f.dice.Add(6, 5);
    f.dice.Add(2, 0);
    MoveSupplyTrains(g);
    EXPECT_TRUE(f.dice.Done());
    EXPECT_EQ(+f.t().DestY, 12);
    EXPECT_EQ(HexDistance(f.t().X, f.t().Y, 10, 12), 1);
    EXPECT_EQ(+f.t().Supplies, 66);
}

TEST(FormSupplyTrain, TakesTheFirstFreeSlotOrNone) {
    auto g = testing::MakeFixtureGame();
    supplyTrain(*g, 1).Active = 1;
    // A slot counts as free only when both Active and Side are zero, so slots 1 and 2 are passed
    // over for different reasons and the train goes into 3.
    supplyTrain(*g, 2).Side = kPrussia;   // not free either
    EXPECT_EQ(FormSupplyTrain(*g, 1, kFrance, 4, 5, kToTown, 9, 33), 3);
    const TSupplyTrainRec& t = supplyTrain(*g, 3);
    EXPECT_EQ(+t.Active, 1);
    EXPECT_EQ(+t.Army, 1);
    EXPECT_EQ(+t.Side, kFrance);
    EXPECT_EQ(+t.X, 4);
    EXPECT_EQ(+t.Y, 5);
    EXPECT_EQ(+t.Kind, kWagonConvoy);
    EXPECT_EQ(+t.Delay, 0);
    EXPECT_EQ(+t.Supplies, 33);
    EXPECT_EQ(+t.DestKind, kToTown);
    EXPECT_EQ(+t.DestIndex, 9);
    // Slots 1 to 3 are already taken, slot 2 by its side alone. With these filled there is no
    // room, and the function answers 0, which is no valid slot number.
    for (int i = 4; i <= kSupplyTrains; ++i) supplyTrain(*g, i).Active = 1;
    EXPECT_EQ(FormSupplyTrain(*g, 1, kFrance, 4, 5, kToTown, 9, 33), 0);
}

}  // namespace
}  // namespace korvanne
