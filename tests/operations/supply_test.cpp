// The supply rules: the need table, what divisions eat at night, how corps
// refill their trains, the towns' reserves and foraging.
#include <gtest/gtest.h>

#include "engine/hex.h"
#include "engine/reports.h"
#include "engine/route.h"
#include "operations/supply.h"
#include "operations/supply_install.h"
#include "tests/operations/supply_test_support.h"

namespace korvanne {
namespace {

using testing::PutCorps;
using testing::PutDivision;
using testing::PutTown;
using testing::PutTrain;
using testing::ScriptedDice;
using testing::Screen;

// The need is 1 for sizes 4 to 8, 2 for 9 to 15 and 3 for 16 to 25. Below 4 and from 26 up it is
// 0, so a very large division needs nothing; each edge is tried from both sides.
TEST(SupplyNeed, SizeClassesAtTheirBoundaries) {
    struct Case {
        int size, need;
    };
    for (Case c : {Case{0, 0}, {3, 0}, {4, 1}, {8, 1}, {9, 2}, {15, 2}, {16, 3}, {25, 3}, {26, 0},
                   {500, 0}})
        EXPECT_EQ(NeedForSize(c.size), c.need) << "size " << c.size;
}

// The same division can have a different need under each measure, because each one builds the size
// from other fields before the table is read.
TEST(SupplyNeed, EachRuleCountsTheDivisionItsOwnWay) {
    struct Case {
        int strength, wounded, stragglers;
        NeedMeasure measure;
        int need;
    };
    // Halving the stragglers rounds down: 8 with 1 straggler stays at size 8 and need 1, while 8
    // with 2 becomes 9 and need 2. The 9 wounded in the first row count for nothing under
    // Consumption, but under Replenishment 11 and 5 wounded make 16, need 3.
    const Case cases[] = {
        // Strength + Stragglers div 2.
        {3, 9, 1, NeedMeasure::Consumption, 0},
        {3, 0, 2, NeedMeasure::Consumption, 1},
        {8, 0, 1, NeedMeasure::Consumption, 1},
        {8, 0, 2, NeedMeasure::Consumption, 2},
        {25, 0, 1, NeedMeasure::Consumption, 3},
        {25, 0, 2, NeedMeasure::Consumption, 0},
        // Strength + Wounded + Stragglers.
        {2, 1, 0, NeedMeasure::Replenishment, 0},
        {2, 1, 1, NeedMeasure::Replenishment, 1},
        {11, 5, 0, NeedMeasure::Replenishment, 3},
        {20, 5, 0, NeedMeasure::Replenishment, 3},
        {20, 5, 1, NeedMeasure::Replenishment, 0},
        // Strength + Stragglers.
        {3, 9, 0, NeedMeasure::Unloading, 0},
        {7, 0, 1, NeedMeasure::Unloading, 1},
        {7, 0, 2, NeedMeasure::Unloading, 2},
        {20, 0, 6, NeedMeasure::Unloading, 0},
    };
    for (const Case& c : cases) {
        // The empty braces zero the fields that the rows do not set.
        TDivisionRec d{};
        d.Strength = static_cast<u16>(c.strength);
        d.Wounded = static_cast<u16>(c.wounded);
        d.Stragglers = static_cast<u16>(c.stragglers);
        EXPECT_EQ(DivisionNeed(d, c.measure), c.need)
            << c.strength << "/" << c.wounded << "/" << c.stragglers << " measure "
            << static_cast<int>(c.measure);
    }
}

TEST(SupplyNeed, CorpsNeedSumsItsActiveDivisions) {
    auto g = testing::MakeFixtureGame();
    PutDivision(*g, 1, kFrance, 10, 10, 10, 3);   // 2
    PutDivision(*g, 2, kFrance, 10, 10, 20, 3);   // 3
    // Division 3 is inactive and division 4 belongs to corps 4, so neither adds to the sum of 2 +
    // 3.
    PutDivision(*g, 3, kFrance, 10, 10, 20, 3).Active = 0;
    PutDivision(*g, 4, kFrance, 10, 10, 20, 4);
    EXPECT_EQ(CorpsNeed(*g, 3, NeedMeasure::Replenishment), 5);
    // The target is four times the need for France and twice the need for Prussia.
    EXPECT_EQ(TargetStock(kFrance, 5), 20);
    EXPECT_EQ(TargetStock(kPrussia, 5), 10);
}

// Checks that each hook is filled, not which function it holds; the tests below call the rules
// directly.
TEST(SupplyInstall, FillsTheFiveHooks) {
    RuleHooks h;
    InstallSupplyRules(h);
    EXPECT_NE(h.RollTownRequisitions, nullptr);
    EXPECT_NE(h.ConsumeDivisionSupply, nullptr);
    EXPECT_NE(h.ReplenishCorpsSupplies, nullptr);
    EXPECT_NE(h.MoveSupplyTrains, nullptr);
    EXPECT_NE(h.CaptureTownStocks, nullptr);
}

TEST(TownRequisitions, ReserveIsTheSumOfTheSupplyDice) {
    auto g = testing::MakeFixtureGame();
    PutTown(*g, 1, kFrance, 5, 5, 0).SupplyDice = 3;
    PutTown(*g, 2, kPrussia, 7, 7, 0).Requisition = 7;   // no dice: cleared
    // Each pair is the range asked for and the value drawn, counted from 0, so a draw of 5 is a
    // die showing 6. Three pairs serve town 1's three dice, and Done shows that town 2 drew none.
    ScriptedDice dice{{6, 0}, {6, 5}, {6, 2}};
    g->rng.SetScript(&dice);
    RollTownRequisitions(*g);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+town(*g, 1).Requisition, 1 + 6 + 3);
    // The dice are used up by the roll, so a second call would not roll them again.
    EXPECT_EQ(+town(*g, 1).SupplyDice, 0);
    EXPECT_EQ(+town(*g, 2).Requisition, 0);
}

// A division of need 2 at (10,10) with its corps on the same hex.
struct ConsumptionFixture {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    ConsumptionFixture() {
        // Divisions eat at night and in no other period, so without this line the tests would see
        // no consumption.
        g->header().Period = kNight;
        PutCorps(*g, 1, kFrance, 10, 10).Supplies = 10;
        PutDivision(*g, 1, kFrance, 10, 10, 10, 1);
    }
    TDivisionRec& div() { return division(*g, 1); }
};

TEST(DivisionConsumption, DoubleWhenNoneOfTheLastThreeActionsWasAMarch) {
    struct Case {
        u16 action, prev, prev2;
        int eaten;
    };
    // In these rows an action of 1 in any of the three fields keeps the consumption at the need of
    // 2. With no 1 among them it doubles to 4, whatever the other values are, as the last row
    // shows.
    for (Case c : {Case{1, 0, 0, 2}, {3, 1, 0, 2}, {3, 3, 1, 2}, {3, 3, 3, 4}, {0, 0, 0, 4},
                   {2, 4, 5, 4}}) {
        ConsumptionFixture f;
        f.div().Action = c.action;
        f.div().PrevAction = c.prev;
        f.div().PrevAction2 = c.prev2;
        ConsumeDivisionSupply(*f.g);
        EXPECT_EQ(+corps(*f.g, 1).Supplies, 10 - c.eaten)
            << c.action << "," << c.prev << "," << c.prev2;
        EXPECT_EQ(+f.div().OutOfSupply, 0);
    }
}

TEST(DivisionConsumption, NothingOutsideNight) {
    for (u8 period : {kMorning, kMidDay, kAfternoon}) {
        ConsumptionFixture f;
        f.g->header().Period = period;
        // Both counters start above zero so that a reset would show as clearly as an increase.
        f.div().OutOfSupply = 2;
        f.div().Stragglers = 2;
        ConsumeDivisionSupply(*f.g);
        EXPECT_EQ(+corps(*f.g, 1).Supplies, 10);
        EXPECT_EQ(+f.div().OutOfSupply, 2);
        EXPECT_EQ(+f.div().Stragglers, 2);
    }
}

// One division eats three times in the same game, and before each later meal the source used so
// far is made too small. A meal comes whole from a single source: the corps's last 1 is not topped
// up from the town.
TEST(DivisionConsumption, CorpsFirstThenTownThenTrain) {
    ConsumptionFixture f;
    HeadlessGame& g = *f.g;
    PutTown(g, 4, kFrance, 10, 11, 10);
    PutTrain(g, 3, kFrance, 11, 10, 10, 0, 4);
    ConsumeDivisionSupply(g);
    EXPECT_EQ(+corps(g, 1).Supplies, 8);
    EXPECT_EQ(+town(g, 4).Supplies, 10);
    EXPECT_EQ(+supplyTrain(g, 3).Supplies, 10);

    // A corps train holding less than the need is passed over for the town.
    corps(g, 1).Supplies = 1;
    ConsumeDivisionSupply(g);
    EXPECT_EQ(+corps(g, 1).Supplies, 1);
    EXPECT_EQ(+town(g, 4).Supplies, 8);

    // Without a town, the train beside it.
    town(g, 4).Supplies = 0;
    ConsumeDivisionSupply(g);
    EXPECT_EQ(+supplyTrain(g, 3).Supplies, 8);
    EXPECT_EQ(+f.div().OutOfSupply, 0);
}

TEST(DivisionConsumption, TownsTakenInOrderAndOnlyWhenTheyHoldTheWholeNeed) {
    ConsumptionFixture f;
    HeadlessGame& g = *f.g;
    // An empty corps train sends the search on to the towns.
    corps(g, 1).Supplies = 0;
    PutTown(g, 1, kPrussia, 10, 11, 50);   // enemy
    PutTown(g, 2, kFrance, 10, 12, 50);    // two hexes away
    PutTown(g, 3, kFrance, 11, 10, 1);     // too little
    // Towns 4 and 5 both qualify, and the lower number pays: 5 - 2 = 3, while town 5 keeps its 5.
    // Town 3, tried earlier, keeps its 1 because it cannot cover the need alone.
    PutTown(g, 4, kFrance, 9, 10, 5);
    PutTown(g, 5, kFrance, 10, 9, 5);
    ConsumeDivisionSupply(g);
    EXPECT_EQ(+town(g, 1).Supplies, 50);
    EXPECT_EQ(+town(g, 2).Supplies, 50);
    EXPECT_EQ(+town(g, 3).Supplies, 1);
    EXPECT_EQ(+town(g, 4).Supplies, 3);
    EXPECT_EQ(+town(g, 5).Supplies, 5);
    EXPECT_EQ(+f.div().OutOfSupply, 0);
}

TEST(DivisionConsumption, TrainsOfTheSideWithinAHexWithTheWholeNeed) {
    ConsumptionFixture f;
    HeadlessGame& g = *f.g;
    corps(g, 1).Supplies = 0;
    // Train 1 stands on the division's own hex but is Prussian. Train 2 is a hex too far and train
    // 3 too small, so train 4 gives 2 of its 9.
    PutTrain(g, 1, kPrussia, 10, 10, 50, 0, 1);
    PutTrain(g, 2, kFrance, 10, 12, 50, 0, 1);
    PutTrain(g, 3, kFrance, 10, 11, 1, 0, 1);
    PutTrain(g, 4, kFrance, 10, 11, 9, 0, 1);
    ConsumeDivisionSupply(g);
    EXPECT_EQ(+supplyTrain(g, 1).Supplies, 50);
    EXPECT_EQ(+supplyTrain(g, 2).Supplies, 50);
    EXPECT_EQ(+supplyTrain(g, 3).Supplies, 1);
    EXPECT_EQ(+supplyTrain(g, 4).Supplies, 7);
}

TEST(DivisionConsumption, UnsuppliedDivisionCountsNightsAndLosesStragglers) {
    ConsumptionFixture f;
    HeadlessGame& g = *f.g;
    corps(g, 1).Supplies = 0;
    f.div().OutOfSupply = 2;
    f.div().Stragglers = 1;   // size 10 + 0 keeps need 2
    ConsumeDivisionSupply(g);
    EXPECT_EQ(+f.div().OutOfSupply, 3);
    EXPECT_EQ(+f.div().Stragglers, 0);
    // The second night starts with no stragglers left: the count must stay at 0 and not wrap below
    // it, while the nights without supply go on counting.
    ConsumeDivisionSupply(g);
    EXPECT_EQ(+f.div().OutOfSupply, 4);
    EXPECT_EQ(+f.div().Stragglers, 0);
}

TEST(DivisionConsumption, CorpsTrainOutOfReach) {
    struct Case {
        const char* what;
        int corpsX, corpsY;
        bool blockTwo;           // impassable (10,11) and (11,11) force a detour of 4 steps
        u8 corpsTerrain;
    };
    // Each row breaks the reach in a different way: by distance, by the length of the route, or by
    // there being no route at all. The corps holds 10 throughout, so a shortage of stock cannot be
    // the cause.
    const Case cases[] = {
        {"4 hexes away", 10, 14, false, kClear},
        {"within 2 hexes, but the route takes 4 steps", 11, 12, true, kClear},
        {"no route reaches the headquarters", 10, 12, false, kMarsh},
    };
    for (const Case& c : cases) {
        ConsumptionFixture f;
        HeadlessGame& g = *f.g;
        corps(g, 1).X = static_cast<u16>(c.corpsX);
        corps(g, 1).Y = static_cast<u16>(c.corpsY);
        // Marsh on the headquarters hex is what makes it unreachable in the last row; the other
        // rows write clear ground.
        cell(g, c.corpsX, c.corpsY).Terrain = c.corpsTerrain;
        if (c.blockTwo) {
            for (int x : {10, 11}) cell(g, x, 11).Terrain = kImpassable;
            // These checks keep the row honest: the headquarters is 2 hexes away, so the 4 steps
            // of the route are what puts it out of reach. A change to the map that opened a
            // shorter way would stop the test here.
            ASSERT_EQ(HexDistance(10, 10, c.corpsX, c.corpsY), 2) << c.what;
            ASSERT_EQ(ChooseRoadOrCrossCountry(g, 10, 10, c.corpsX, c.corpsY, kFrance), 4) << c.what;
        }
        ConsumeDivisionSupply(g);
        EXPECT_EQ(+corps(g, 1).Supplies, 10) << c.what;
        EXPECT_EQ(+f.div().OutOfSupply, 1) << c.what;
    }
}

// The corps train reaches a division whose headquarters stands at most 3
// hexes away by a route of at most 3 steps: at each bound it gives, one hex
// or one step over it does not.  The division stands at (10,10); the route's
// length is the one the supply rules' own route search finds.
TEST(DivisionConsumption, CorpsTrainAtItsBoundOfReachAndOneStepOver) {
    struct Case {
        const char* what;
        Hex hq;
        std::vector<Hex> blocked;   // impassable hexes
        int hexes, steps;
        bool supplied;
    };
    // Distance and route are tested apart. With 3 hexes in a straight line, blocking (10,11) adds
    // one step and supply fails; with 2 hexes the same block gives a route of 3 steps and supply
    // still arrives.
    const Case cases[] = {
        {"3 hexes away by a route of 3 steps", {10, 13}, {}, 3, 3, true},
        {"3 hexes away, the route turned aside to 4 steps", {10, 13}, {{10, 11}}, 3, 4, false},
        {"2 hexes away, the route turned aside to 3 steps", {10, 12}, {{10, 11}}, 2, 3, true},
        {"2 hexes away, the route turned aside to 4 steps", {11, 12}, {{10, 11}, {11, 11}}, 2, 4, false},
        {"4 hexes away by a route of 4 steps", {10, 14}, {}, 4, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConsumptionFixture f;
        HeadlessGame& g = *f.g;
        corps(g, 1).X = static_cast<u16>(c.hq.x);
        corps(g, 1).Y = static_cast<u16>(c.hq.y);
        for (const Hex& h : c.blocked) cell(g, h.x, h.y).Terrain = kImpassable;
        // The hexes and steps named in the row are confirmed on the real map before the meal, so a
        // failure below points to the supply rule and not to the layout.
        ASSERT_EQ(HexDistance(10, 10, c.hq.x, c.hq.y), c.hexes);
        ASSERT_EQ(ChooseRoadOrCrossCountry(g, 10, 10, c.hq.x, c.hq.y, kFrance), c.steps);
        ASSERT_TRUE(g.route.RouteFound);
        ConsumeDivisionSupply(g);
        // A supplied division takes its need of 2 from the 10 and counts no night without supply;
        // otherwise the stock is whole and one night is counted.
        EXPECT_EQ(+corps(g, 1).Supplies, c.supplied ? 8 : 10);
        EXPECT_EQ(+f.div().OutOfSupply, c.supplied ? 0 : 1);
    }
}

TEST(DivisionConsumption, NeedZeroIsSuppliedOnlyByAFullCorpsTrainInReach) {
    ConsumptionFixture f;
    HeadlessGame& g = *f.g;
    // The corps train has stock and is in reach, so the division counts as supplied although
    // nothing is taken.
    f.div().Strength = 30;   // 26 or more: need 0
    PutTown(g, 2, kFrance, 10, 11, 50);
    ConsumeDivisionSupply(g);
    EXPECT_EQ(+f.div().OutOfSupply, 0);
    EXPECT_EQ(+corps(g, 1).Supplies, 10);

    // A stock of 0 would cover a need of 0 by plain arithmetic, yet the division counts as
    // unsupplied. The town beside it with 50 does not help either.
    corps(g, 1).Supplies = 0;
    ConsumeDivisionSupply(g);
    EXPECT_EQ(+f.div().OutOfSupply, 1);
    EXPECT_EQ(+town(g, 2).Supplies, 50);
}

// A corps at (10,10) under leader 1 with two divisions of replenishment
// need 2 each: target 16 for France, 8 for Prussia.
struct ReplenishFixture {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    explicit ReplenishFixture(int sideNo = kFrance) {
        g->vars.LocalSide = kFrance;
        PutCorps(*g, 1, sideNo, 10, 10, 1);
        // Each division reaches size 9 in its own way, 8 + 1 wounded and 6 + 3 stragglers, so both
        // fields have to be counted in full. Halved stragglers would give the second one size 7
        // and a need of 1.
        PutDivision(*g, 1, sideNo, 10, 10, 8, 1).Wounded = 1;
        PutDivision(*g, 2, sideNo, 10, 10, 6, 1).Stragglers = 3;
    }
    TCorpsRec& k() { return corps(*g, 1); }
};

TEST(CorpsReplenishment, RefillsToFourDaysForFranceAndTwoForPrussia) {
    for (int s : {kFrance, kPrussia}) {
        ReplenishFixture f(s);
        HeadlessGame& g = *f.g;
        PutTown(g, 3, s, 12, 11, 100);
        f.k().Supplies = 3;
        ReplenishCorpsSupplies(g);
        // With 3 in hand France takes 13 and leaves the town 87; Prussia takes 5 and leaves it 95.
        const int target = s == kFrance ? 16 : 8;
        EXPECT_EQ(+f.k().Supplies, target) << "side " << s;
        EXPECT_EQ(+town(g, 3).Supplies, 100 - (target - 3));
        EXPECT_EQ(+f.k().SupplyTown, 3);
    }
}

TEST(CorpsReplenishment, CorpsAtItsTargetTakesNothing) {
    ReplenishFixture f;
    HeadlessGame& g = *f.g;
    PutTown(g, 3, kFrance, 11, 10, 100);
    f.k().Supplies = 20;
    // The 7 is a marker: a corps already over its target of 16 must not have its supply town
    // rewritten or its surplus taken away.
    f.k().SupplyTown = 7;
    ReplenishCorpsSupplies(g);
    EXPECT_EQ(+f.k().Supplies, 20);
    EXPECT_EQ(+f.k().SupplyTown, 7);
    EXPECT_EQ(+town(g, 3).Supplies, 100);
}

// Unlike a division's meal, a refill is gathered from several sources and each gives what it has.
// Of the 14 wanted, towns 4 and 5 give 5 and 3, train 3 gives 4, and train 4 the last 2, keeping
// 8.
TEST(CorpsReplenishment, TownsInOrderThenTrainsBesideTheHeadquarters) {
    ReplenishFixture f;
    HeadlessGame& g = *f.g;
    f.k().Supplies = 2;                     // wants 14
    PutTown(g, 1, kPrussia, 10, 11, 100);   // enemy town
    PutTown(g, 2, kFrance, 10, 14, 100);    // 4 hexes away
    PutTown(g, 3, kFrance, 10, 12, 100);
    cell(g, 10, 12).Terrain = kMarsh;       // no route reaches it
    PutTown(g, 4, kFrance, 11, 10, 5);
    PutTown(g, 5, kFrance, 9, 10, 3);
    PutTrain(g, 1, kPrussia, 10, 10, 50, 0, 1);
    PutTrain(g, 2, kFrance, 10, 12, 50, 0, 1);   // 2 hexes away
    PutTrain(g, 3, kFrance, 10, 9, 4, 2, 9);     // bound elsewhere: gives all the same
    PutTrain(g, 4, kFrance, 10, 11, 10, 1, 4);
    ReplenishCorpsSupplies(g);
    EXPECT_EQ(+f.k().Supplies, 16);
    EXPECT_EQ(+town(g, 1).Supplies, 100);
    EXPECT_EQ(+town(g, 2).Supplies, 100);
    EXPECT_EQ(+town(g, 3).Supplies, 100);
    EXPECT_EQ(+town(g, 4).Supplies, 0);
    EXPECT_EQ(+town(g, 5).Supplies, 0);
    // The trains that give after the towns do not change this field.
    EXPECT_EQ(+f.k().SupplyTown, 5);   // the last town it drew on
    EXPECT_EQ(+supplyTrain(g, 1).Supplies, 50);
    EXPECT_EQ(+supplyTrain(g, 2).Supplies, 50);
    EXPECT_EQ(+supplyTrain(g, 3).Supplies, 0);
    EXPECT_EQ(+supplyTrain(g, 4).Supplies, 8);
}

TEST(CorpsReplenishment, BeingSuppliedAnnouncedOnlyForAnEmptyLocalCorpsWithoutFullFog) {
    struct Case {
        int supplies;
        u16 fog;
        int localSide;
        bool shown;
    };
    // The first two rows show the line under both lighter fog levels. Each later row changes one
    // condition of the first: full fog, another local side, or a stock of 1 instead of none.
    for (Case c : {Case{0, kFogMinimal, kFrance, true}, {0, kFogEnemy, kFrance, true},
                   {0, kFogFull, kFrance, false}, {0, kFogMinimal, kPrussia, false},
                   {1, kFogMinimal, kFrance, false}}) {
        ReplenishFixture f;
        HeadlessGame& g = *f.g;
        g.vars.LocalSide = static_cast<u16>(c.localSide);
        side(g, kFrance).FogLevel = c.fog;
        PutTown(g, 3, kFrance, 11, 10, 100);
        f.k().Supplies = static_cast<u16>(c.supplies);
        ReplenishCorpsSupplies(g);
        // Picks out the lines that begin with this prefix, so other output on the screen does not
        // disturb the test.
        const auto lines = Screen(g).Lines("supply: ");
        if (c.shown)
            EXPECT_EQ(lines, std::vector<std::string>{"supply: Leader 1 being supplied from Town 3"});
        else
            EXPECT_TRUE(lines.empty()) << c.supplies << " " << c.fog << " " << c.localSide;
    }
}

TEST(CorpsReplenishment, OutOfSupplyAnnouncedAtNightOnly) {
    for (u8 period : {kMorning, kMidDay, kAfternoon, kNight}) {
        ReplenishFixture f;
        HeadlessGame& g = *f.g;
        g.header().Period = period;
        // No town or train was placed, so the corps stays empty in each period and the hour alone
        // decides whether it is announced.
        ReplenishCorpsSupplies(g);
        const auto lines = Screen(g).Lines("supply: ");
        if (period == kNight)
            EXPECT_EQ(lines, std::vector<std::string>{"supply: Leader 1 is out of supply"});
        else
            EXPECT_TRUE(lines.empty()) << int(period);
        // A free first slot shows that without full fog no written report is made, even at night.
        EXPECT_EQ(FindFreeCorpsReport(g), 1);
    }
}

TEST(CorpsReplenishment, OutOfSupplyNotAnnouncedForTheOtherSideOrACorpsWithStock) {
    ReplenishFixture f;
    HeadlessGame& g = *f.g;
    g.header().Period = kNight;
    // Two reasons for silence are tried in one game: first an empty corps that is not the local
    // side's, then a local corps with 1 in stock. The check at the end covers both calls.
    g.vars.LocalSide = kPrussia;
    ReplenishCorpsSupplies(g);
    g.vars.LocalSide = kFrance;
    f.k().Supplies = 1;
    ReplenishCorpsSupplies(g);
    EXPECT_TRUE(Screen(g).Lines("supply: ").empty());
}

// Under full fog the news travels as a corps report in the first free slot and nothing appears on
// the screen.
TEST(CorpsReplenishment, UnderFullFogTheNightOutOfSupplyGoesAsAReport) {
    ReplenishFixture f;
    HeadlessGame& g = *f.g;
    g.header().Period = kNight;
    side(g, kFrance).FogLevel = kFogFull;
    side(g, kPrussia).FogLevel = kFogFull;
    testing::PutArmy(g, 1, kFrance, 12, 12, 1, 1, 0);
    // The corps starts with a supply town, but the report must carry 0, since no town supplied it
    // this time.
    f.k().SupplyTown = 6;
    division(g, 1).Posture = 3;
    // A Prussian corps 3, empty too; France reports first.
    PutCorps(g, 3, kPrussia, 30, 20, 2);
    PutDivision(g, 5, kPrussia, 30, 20, 10, 3);
    // A slot counts as used when its Corps is not 0, so France's report goes to slot 2 and
    // Prussia's to slot 3.
    corpsReport(g, 1).Corps = 9;   // slot 1 in use
    ReplenishCorpsSupplies(g);
    EXPECT_TRUE(Screen(g).Lines("supply: ").empty());
    const TCorpsReportRec& r = corpsReport(g, 2);
    EXPECT_EQ(+r.Corps, 1);
    EXPECT_EQ(+r.Active, 1);
    EXPECT_EQ(+r.Side, kFrance);
    EXPECT_EQ(+r.Supplies, 0);
    EXPECT_EQ(+r.SupplyTown, 0);
    // The divisions fill the report's list from entry 0, each with its posture beside it, and a 0
    // follows the last one.
    EXPECT_EQ(+r.DivIndex[0], 1);
    EXPECT_EQ(+r.DivPosture[0], 3);
    EXPECT_EQ(+r.DivIndex[1], 2);
    EXPECT_EQ(+r.DivIndex[2], 0);
    // This is the column of the army at (12,12), not of the corps at (10,10).
    EXPECT_EQ(+r.HQX, 12);
    EXPECT_EQ(+corpsReport(g, 3).Corps, 3);
}

TEST(CorpsReplenishment, UnderFullFogWithoutAFreeSlotNothingIsSent) {
    ReplenishFixture f;
    HeadlessGame& g = *f.g;
    g.header().Period = kNight;
    side(g, kFrance).FogLevel = kFogFull;
    // With each slot taken the report is dropped: no older report is overwritten and the screen is
    // not used instead.
    for (int i = 1; i <= kCorpsReports; ++i) corpsReport(g, i).Corps = 18;
    ReplenishCorpsSupplies(g);
    EXPECT_TRUE(Screen(g).Lines("supply: ").empty());
    for (int i = 1; i <= kCorpsReports; ++i) ASSERT_EQ(+corpsReport(g, i).Corps, 18);
}

// Three French divisions of corps 1 on a town of 40 supplies and 10 reserve.
struct CaptureFixture {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    CaptureFixture() {
        PutTown(*g, 7, kFrance, 15, 15, 40).Requisition = 10;
        // The number of divisions sets how much a corps may keep, so 3 allows 12.
        PutCorps(*g, 1, kFrance, 15, 15).DivisionCount = 3;
        for (int d = 1; d <= 3; ++d) PutDivision(*g, d, kFrance, 15, 15, 10, 1);
    }
};

// Each division on the hex draws two dice and the highest total wins for its corps; here division
// 2 does, with 2 and 2. Stock and reserve are pooled as 40 + 10 = 50, the corps keeps 12, and the
// remaining 38 return as ordinary supplies, leaving no reserve.
TEST(TownCapture, FrenchCorpsKeepsFourPerDivisionAndLeavesTheRest) {
    CaptureFixture f;
    HeadlessGame& g = *f.g;
    ScriptedDice dice{{6, 1}, {6, 1}, {6, 2}, {6, 2}, {6, 0}, {6, 0}};
    g.rng.SetScript(&dice);
    int k = -1, s = -1, r = -1;
    EXPECT_TRUE(CaptureTownStocks(g, 7, k, s, r));
    EXPECT_TRUE(dice.Done());
    // The three results are the winning corps and the town's stock and reserve as they stood
    // before the capture.
    EXPECT_EQ(k, 1);
    EXPECT_EQ(s, 40);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(+corps(g, 1).Supplies, 12);
    EXPECT_EQ(+town(g, 7).Supplies, 38);
    EXPECT_EQ(+town(g, 7).Requisition, 0);
}

TEST(TownCapture, HighestRollWinsAndTheEarlierDivisionKeepsATie) {
    CaptureFixture f;
    HeadlessGame& g = *f.g;
    // Twenty divisions would allow 80, more than the pool of 50, so the corps takes it all and the
    // town is left with 0.
    PutCorps(g, 2, kFrance, 15, 15).DivisionCount = 20;
    // Divisions 2 and 3 draw 4 + 4 and 3 + 5, which tie. They are put in different corps so that
    // the result tells which of them won.
    division(g, 2).Corps = 2;
    division(g, 3).Corps = 1;
    PutDivision(g, 4, kFrance, 16, 15, 10, 1);   // not on the hex: draws nothing
    // Division 1 rolls 5, divisions 2 and 3 roll 9 each.
    ScriptedDice dice{{6, 2}, {6, 2}, {6, 4}, {6, 4}, {6, 3}, {6, 5}};
    g.rng.SetScript(&dice);
    int k = 0, s = 0, r = 0;
    EXPECT_TRUE(CaptureTownStocks(g, 7, k, s, r));
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(k, 2);
    EXPECT_EQ(+corps(g, 2).Supplies, 50);
    EXPECT_EQ(+town(g, 7).Supplies, 0);
}

// In each row the call returns false and changes no stock, but it still fills the results: corps 0
// and the town's figures as they are.
TEST(TownCapture, NothingTaken) {
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers and the table
        // needs no wrapper type.
        void (*setUp)(Game&);
    };
    const Case cases[] = {
        {"Prussia never forages",
         [](Game& g) {
             for (int d = 1; d <= 3; ++d) division(g, d).Side = kPrussia;
         }},
        {"an empty town",
         [](Game& g) {
             town(g, 7).Supplies = 0;
             town(g, 7).Requisition = 0;
         }},
        {"inactive divisions",
         [](Game& g) {
             for (int d = 1; d <= 3; ++d) division(g, d).Active = 0;
         }},
    };
    for (const Case& c : cases) {
        CaptureFixture f;
        HeadlessGame& g = *f.g;
        c.setUp(g);
        // Read after setUp, because the row for the empty town changes these figures itself.
        const int supplies = town(g, 7).Supplies, reserve = town(g, 7).Requisition;
        ScriptedDice dice;   // no draw at all
        g.rng.SetScript(&dice);
        // Starting from -1 shows that the call writes all three results even when nothing is
        // taken.
        int k = -1, s = -1, r = -1;
        EXPECT_FALSE(CaptureTownStocks(g, 7, k, s, r)) << c.what;
        EXPECT_EQ(k, 0) << c.what;
        EXPECT_EQ(s, supplies) << c.what;
        EXPECT_EQ(r, reserve) << c.what;
        EXPECT_EQ(+town(g, 7).Supplies, supplies) << c.what;
        EXPECT_EQ(+town(g, 7).Requisition, reserve) << c.what;
        EXPECT_EQ(+corps(g, 1).Supplies, 0) << c.what;
    }
}

TEST(TownCapture, WinnerWithoutACorpsTakesNothing) {
    CaptureFixture f;
    HeadlessGame& g = *f.g;
    // The win is not passed on: division 2 has the highest roll but no corps, so divisions 1 and 3
    // of corps 1 get nothing and the town keeps both stocks.
    division(g, 2).Corps = 0;
    // Division 2 wins with 12.
    ScriptedDice dice{{6, 0}, {6, 0}, {6, 5}, {6, 5}, {6, 0}, {6, 0}};
    g.rng.SetScript(&dice);
    int k = -1, s = 0, r = 0;
    EXPECT_FALSE(CaptureTownStocks(g, 7, k, s, r));
    EXPECT_EQ(k, 0);
    EXPECT_EQ(+town(g, 7).Supplies, 40);
    EXPECT_EQ(+town(g, 7).Requisition, 10);
}

TEST(TownCapture, LargeStocksNeverWrap) {
    CaptureFixture f;
    HeadlessGame& g = *f.g;
    // Together these make 125000, more than 16 bits hold. After the corps's 12 the rest is still
    // too large, so it is cut to kStockCap; a sum that wrapped would leave the town a smaller,
    // wrong stock.
    town(g, 7).Supplies = 65000;
    town(g, 7).Requisition = 60000;
    // All the rolls are equal, so the tie goes to division 1 and with it to corps 1.
    ScriptedDice dice{{6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}};
    g.rng.SetScript(&dice);
    int k = 0, s = 0, r = 0;
    EXPECT_TRUE(CaptureTownStocks(g, 7, k, s, r));
    EXPECT_EQ(+corps(g, 1).Supplies, 12);
    EXPECT_EQ(+town(g, 7).Supplies, kStockCap);
}

}  // namespace
}  // namespace korvanne
