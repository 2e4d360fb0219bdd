// The centre of operations and the computer side's supply planning.
#include <gtest/gtest.h>

#include "operations/centre.h"
#include "operations/supply_trains.h"
#include "tests/operations/supply_test_support.h"

namespace korvanne {
namespace {

using testing::PutArmy;
using testing::PutCorps;
using testing::PutDivision;
using testing::PutTown;
using testing::PutTrain;

// Gathers the destination towns of active messengers with order code 0, in slot order and without
// looking at side or army. Expected lists therefore depend on slot numbers: {2, 1} means slot 1
// carries town 2 and a later slot town 1.
std::vector<int> CentreMessengers(const Game& g) {
    std::vector<int> out;
    for (int m = 1; m <= kMessengers; ++m) {
        const TMessengerRec& r = messenger(g, m);
        if (r.Active && r.OrderCode == 0 && r.Town != 0) out.push_back(r.Town);
    }
    return out;
}

// France computer-run: army 1 at (20,10) with its base at (20,18) and
// corps 1 beside its headquarters.  Town 1 at (20,14) scores 8 (4 from the
// base, 4 from the corps), towns 2 at (22,14) and 3 at (18,14) score 10.
struct CentreFixture {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    CentreFixture() {
        side(*g, kFrance).Human = 0;
        PutArmy(*g, 1, kFrance, 20, 10, 20, 18, 0);
        PutCorps(*g, 1, kFrance, 20, 10);
        PutTown(*g, 1, kFrance, 20, 14, 0);
        PutTown(*g, 2, kFrance, 22, 14, 0);
        PutTown(*g, 3, kFrance, 18, 14, 0);
    }
    TArmyRec& a() { return army(*g, 1); }
};

// Slot 1 is occupied beforehand, so the order must land in slot 2. Supplied falls to 0 as soon as
// the order leaves, while Centre stays 0 until the messenger arrives.
TEST(CentreChoice, NewCentreGoesByMessengerFromTheHeadquarters) {
    CentreFixture f;
    HeadlessGame& g = *f.g;
    messenger(g, 1).Active = 1;   // slot 1 in use
    messenger(g, 1).Side = kFrance;
    f.a().Supplied = 1;
    ChooseCentreOfOperations(g, kFrance);
    EXPECT_EQ(+f.a().Centre, 0) << "the choice takes effect on arrival";
    EXPECT_EQ(+f.a().Supplied, 0);
    ASSERT_EQ(+g.vars.NewMessenger, 2);
    const TMessengerRec& m = messenger(g, 2);
    EXPECT_EQ(+m.Active, 1);
    EXPECT_EQ(+m.Side, kFrance);
    EXPECT_EQ(+m.X, 20);
    EXPECT_EQ(+m.Y, 10);
    EXPECT_EQ(+m.Town, 1);
    EXPECT_EQ(+m.Army, 1);
    EXPECT_EQ(+m.Corps, 0);
    EXPECT_EQ(+m.Division, 0);
    EXPECT_EQ(+m.OrderCode, 0);
}

TEST(CentreChoice, MessengerWithTheOrderAlreadyUnderWayIsNotDuplicated) {
    CentreFixture f;
    HeadlessGame& g = *f.g;
    ChooseCentreOfOperations(g, kFrance);
    ChooseCentreOfOperations(g, kFrance);
    EXPECT_EQ(CentreMessengers(g), std::vector<int>{1});
    // An order for another army or another town does not count.
    messenger(g, 1).Town = 2;
    // Slot 1 now carries town 2, so the choice of town 1 no longer counts as under way and a
    // second messenger takes slot 2.
    ChooseCentreOfOperations(g, kFrance);
    EXPECT_EQ(CentreMessengers(g), (std::vector<int>{2, 1}));
}

TEST(CentreChoice, WithoutAFreeMessengerNothingIsSent) {
    CentreFixture f;
    HeadlessGame& g = *f.g;
    // Setting Side alone, with Active still 0, is enough to make a slot count as taken.
    for (int m = 1; m <= kMessengers; ++m) messenger(g, m).Side = kPrussia;
    ChooseCentreOfOperations(g, kFrance);
    EXPECT_EQ(+g.vars.NewMessenger, 0);
    EXPECT_EQ(+f.a().Centre, 0);
    EXPECT_EQ(+f.a().Supplied, 0);
}

// Each case spoils town 1 or changes the scores before the choice. With town 1 out, towns 2 and 3
// tie at 10 and the lower number is expected, so 2 also pins the tie rule.
TEST(CentreChoice, CandidateRules) {
    struct Case {
        const char* what;
        void (*exclude)(Game&);   // changes town 1
        int chosen;
    };
    const Case cases[] = {
        {"the lowest score wins", [](Game&) {}, 1},
        {"a town of size class 2", [](Game& g) { town(g, 1).SizeClass = 2; }, 2},
        {"a town that does not exist", [](Game& g) { town(g, 1).Exists = 0; }, 2},
        {"an enemy town", [](Game& g) { town(g, 1).Owner = kPrussia; }, 2},
        {"an enemy division beside it",
         [](Game& g) { PutDivision(g, 9, kPrussia, 20, 15, 10); }, 2},
        {"the centre of the other army",
         [](Game& g) { PutArmy(g, 2, kPrussia, 1, 1, 1, 1, 1); }, 2},
        {"no route from the base point",
         [](Game& g) { cell(g, 20, 14).Terrain = kMarsh; }, 2},
        {"corps to the east weigh in",
         [](Game& g) {
             // These two corps add 6 + 7 to town 1 (8 becomes 21) but 4 + 5 to town 2 (10 becomes
             // 19), so town 2 now has the lowest score.
             PutCorps(g, 5, kFrance, 26, 14);
             PutCorps(g, 6, kFrance, 27, 14);
         },
         2},
        {"inactive corps do not",
         [](Game& g) {
             PutCorps(g, 5, kFrance, 26, 14).Active = 0;
             PutCorps(g, 6, kFrance, 27, 14).Active = 0;
         },
         1},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case keeps one exclusion from leaking into the next.
        CentreFixture f;
        HeadlessGame& g = *f.g;
        c.exclude(g);
        ChooseCentreOfOperations(g, kFrance);
        EXPECT_EQ(CentreMessengers(g), std::vector<int>{c.chosen}) << c.what;
    }
}

// Pairs with the division beside the town in CandidateRules: an enemy at distance 1 rules a
// candidate out, one at distance 2 does not.
TEST(CentreChoice, EnemyTwoHexesAwayStillLeavesTheTownACandidate) {
    CentreFixture f;
    HeadlessGame& g = *f.g;
    PutDivision(g, 9, kPrussia, 20, 16, 10);
    ChooseCentreOfOperations(g, kFrance);
    EXPECT_EQ(CentreMessengers(g), std::vector<int>{1});
}

// Size class 1 disqualifies a town just as class 2 does above. Supplied is cleared even though no
// order goes out.
TEST(CentreChoice, NoCandidateLeavesTheArmyWithoutCentre) {
    CentreFixture f;
    HeadlessGame& g = *f.g;
    for (int t = 1; t <= 3; ++t) town(g, t).SizeClass = 1;
    f.a().Supplied = 1;
    ChooseCentreOfOperations(g, kFrance);
    EXPECT_TRUE(CentreMessengers(g).empty());
    EXPECT_EQ(+f.a().Centre, 0);
    EXPECT_EQ(+f.a().Supplied, 0);
}

// Pins both limits from each side: 12 hexes from the headquarters is kept and 13 is not; an enemy
// at 3 hexes is tolerated and at 2 is not. A human side escapes the distance rule but not the
// enemy rule.
TEST(CentreDrop, TooFarOrThreatenedCentreIsReplacedAtOnceAndServesUntilThen) {
    struct Case {
        const char* what;
        int hqY;          // the headquarters' row; the centre stands at (20,24)
        int enemyY;       // row of an enemy division in column 20, 0 for none
        bool human;
        bool replaced;
    };
    const Case cases[] = {
        {"12 hexes from the headquarters", 12, 0, false, false},
        {"13 hexes from the headquarters", 11, 0, false, true},
        {"13 hexes, but a human plays the side", 11, 0, true, false},
        {"an enemy 3 hexes away", 16, 27, false, false},
        {"an enemy 2 hexes away", 16, 26, false, true},
        {"an enemy 2 hexes away from a human's centre", 16, 26, true, true},
    };
    for (const Case& c : cases) {
        CentreFixture f;
        HeadlessGame& g = *f.g;
        side(g, kFrance).Human = c.human ? 1 : 0;
        PutTown(g, 4, kFrance, 20, 24, 0);
        f.a().Centre = 4;
        f.a().Supplied = 1;
        f.a().Y = static_cast<u16>(c.hqY);
        // The corps moves with the headquarters and so changes the scores. At row 16 town 1 scores
        // 4 + 2 = 6 against 6 + 8 = 14 for town 4, so the replacement is a different town and
        // needs a messenger.
        corps(g, 1).Y = static_cast<u16>(c.hqY);
        if (c.enemyY != 0) PutDivision(g, 9, kPrussia, 20, c.enemyY, 10);
        ChooseCentreOfOperations(g, kFrance);
        EXPECT_EQ(+f.a().Centre, 4) << c.what;
        EXPECT_EQ(+f.a().Supplied, c.replaced ? 0 : 1) << c.what;
        EXPECT_EQ(CentreMessengers(g).size(), c.replaced ? 1u : 0u) << c.what;
    }
}

// The enemy at 2 hexes forces a new choice, but does not bar town 1 as a candidate, and its 8
// still beats 10. Since the result equals the present centre, no messenger is needed and Supplied
// is set directly.
TEST(CentreDrop, OldCentreChosenAgainIsKeptAndSupplied) {
    CentreFixture f;
    HeadlessGame& g = *f.g;
    f.a().Centre = 1;
    PutDivision(g, 9, kPrussia, 20, 16, 10);   // 2 hexes from town 1
    ChooseCentreOfOperations(g, kFrance);
    EXPECT_EQ(+f.a().Centre, 1);
    EXPECT_EQ(+f.a().Supplied, 1);
    EXPECT_TRUE(CentreMessengers(g).empty());
}

// A centre lost to the enemy is zeroed at once, unlike a threatened one, which serves until the
// new order arrives. The first call only drops it; the second picks town 2, because town 1 is now
// Prussian.
TEST(CentreDrop, LostCentreIsDroppedAndReplacedOnlyByTheNextCall) {
    CentreFixture f;
    HeadlessGame& g = *f.g;
    f.a().Centre = 1;
    f.a().Supplied = 1;
    town(g, 1).Owner = kPrussia;
    ChooseCentreOfOperations(g, kFrance);
    EXPECT_EQ(+f.a().Centre, 0);
    EXPECT_EQ(+f.a().Supplied, 0);
    EXPECT_TRUE(CentreMessengers(g).empty());
    ChooseCentreOfOperations(g, kFrance);
    EXPECT_EQ(CentreMessengers(g), std::vector<int>{2});
}

// The route is tested only when the headquarters stands on a road: a reachable centre sets
// Supplied to 1, a cut-off one is dropped. Off the road both fields keep their values, so even a
// cut-off centre stays 1 with Supplied 0.
TEST(CentreDrop, HeadquartersOnARoadTestsTheWayToTheCentre) {
    struct Case {
        const char* what;
        bool onRoad, reachable;
        int centre, supplied;
    };
    for (Case c : {Case{"on a road, reachable", true, true, 1, 1},
                   {"on a road, cut off", true, false, 0, 0},
                   {"off the road, cut off", false, false, 1, 0},
                   {"off the road, reachable", false, true, 1, 0}}) {
        CentreFixture f;
        HeadlessGame& g = *f.g;
        f.a().Centre = 1;
        f.a().Supplied = 0;
        if (c.onRoad) cell(g, 20, 10).RoadClass = 1;
        if (!c.reachable) cell(g, 20, 14).Terrain = kMarsh;   // no route ends there
        ChooseCentreOfOperations(g, kFrance);
        EXPECT_EQ(+f.a().Centre, c.centre) << c.what;
        EXPECT_EQ(+f.a().Supplied, c.supplied) << c.what;
        EXPECT_TRUE(CentreMessengers(g).empty()) << c.what;
    }
}

// Returns the lowest matching slot, or 0 for none, which is unambiguous because slots start at 1.
// destIndex is a corps number for kToCorps and a town number for the other kinds.
int FindTrain(const Game& g, int destKind, int destIndex) {
    for (int i = 1; i <= kSupplyTrains; ++i) {
        const TSupplyTrainRec& t = supplyTrain(g, i);
        if (t.Active && t.DestKind == destKind && t.DestIndex == destIndex) return i;
    }
    return 0;
}

// The centre fixture with town 1 as the centre, holding 200, and corps 1 of
// two divisions (need 4, target 16) at the headquarters, out of reach of
// every town's demand but town 1's: towns 2 and 3 stand far away.
struct PlanFixture : CentreFixture {
    // Runs after the CentreFixture constructor, so it can move the towns placed there. Centre is
    // set directly, which puts it in force without waiting for a messenger.
    PlanFixture() {
        a().Centre = 1;
        town(*g, 1).Supplies = 200;
        town(*g, 2).X = 30;
        town(*g, 2).Y = 4;
        town(*g, 3).X = 5;
        town(*g, 3).Y = 4;
        corps(*g, 1).DivisionCount = 2;
        corps(*g, 1).Army = 1;
        PutDivision(*g, 1, kFrance, 20, 10, 10, 1);
        PutDivision(*g, 2, kFrance, 20, 10, 10, 1);
    }
};

// The stock of 10 and the 6 under way make exactly the target of 16. The loop stops before slot
// 50, which holds the test's own train.
TEST(ComputerSupply, CorpsCoveredByItsStockAndLoadsUnderWayGetsNoTrain) {
    PlanFixture f;
    HeadlessGame& g = *f.g;
    corps(g, 1).Supplies = 10;
    PutTrain(g, 50, kFrance, 25, 25, 6, kToCorps, 1);
    PlanComputerSupply(g, kFrance);
    for (int i = 1; i < 50; ++i) EXPECT_NE(+supplyTrain(g, i).DestKind, kToCorps) << i;
}

// The new load is the target less the corps' own stock, 16 - 4 = 12; the 2 riding in slot 50 are
// not deducted. Town 4 is passed over because its 11 cannot fill that load.
TEST(ComputerSupply, ShortCorpsIsSuppliedFromTheNearestTownWithStockToSpare) {
    PlanFixture f;
    HeadlessGame& g = *f.g;
    corps(g, 1).Supplies = 4;   // lacks 12
    PutTrain(g, 50, kFrance, 25, 25, 2, kToCorps, 1);
    PutTown(g, 4, kFrance, 22, 10, 11);   // nearer, too little
    PutTown(g, 5, kFrance, 24, 10, 30);   // 4 hexes
    PutTown(g, 6, kFrance, 20, 6, 30);    // 4 hexes too: the first one is kept
    PutTown(g, 7, kFrance, 21, 10, 50);
    town(g, 7).SupplyDemand = 5;          // wanted by the plan: no source
    // Towns 5 and 6 lie within 4 hexes of the corps and would otherwise be given a demand, which
    // would rule them out as sources.
    town(g, 1).Supplies = 0;              // the demands stay as they are
    PlanComputerSupply(g, kFrance);
    const int t = FindTrain(g, kToCorps, 1);
    ASSERT_NE(t, 0);
    EXPECT_NE(t, 50);
    const TSupplyTrainRec& r = supplyTrain(g, t);
    EXPECT_EQ(+r.X, 24);
    EXPECT_EQ(+r.Y, 10);
    EXPECT_EQ(+r.Supplies, 12);
    EXPECT_EQ(+r.Army, 1);
    EXPECT_EQ(+r.Side, kFrance);
    EXPECT_EQ(+r.Kind, kWagonConvoy);
    EXPECT_EQ(+r.Delay, 0);
}

// The corps lacks 16 and no town can spare that much, so the centre sends a partial load and is
// emptied, where another town would be skipped.
TEST(ComputerSupply, WithoutATownToSpareTheCentreSendsWhatItHas) {
    PlanFixture f;
    HeadlessGame& g = *f.g;
    town(g, 1).Supplies = 9;
    PlanComputerSupply(g, kFrance);
    const int t = FindTrain(g, kToCorps, 1);
    ASSERT_NE(t, 0);
    EXPECT_EQ(+supplyTrain(g, t).Supplies, 9);
    EXPECT_EQ(+supplyTrain(g, t).X, 20);
    EXPECT_EQ(+supplyTrain(g, t).Y, 14);
    EXPECT_EQ(+town(g, 1).Supplies, 0);
}

// The demand is 2 divisions times 3, doubled: 12. Town 4 already holds 5 and is sent 7; town 5 is
// far from the corps and gets its 12 only as the mission town.
TEST(ComputerSupply, TownsWhereCorpsGatherGetTwiceThreePerDivision) {
    PlanFixture f;
    HeadlessGame& g = *f.g;
    corps(g, 1).Supplies = 16;               // needs no train
    PutTown(g, 4, kFrance, 20, 6, 5);        // 4 hexes from the corps: demand 12
    PutTown(g, 5, kFrance, 30, 20, 0);       // the corps' mission town: 12
    corps(g, 1).MissionTown = 5;
    PutTown(g, 6, kFrance, 20, 4, 0);        // 6 hexes: no demand
    PlanComputerSupply(g, kFrance);
    EXPECT_EQ(+town(g, 4).SupplyDemand, 12);
    EXPECT_EQ(+town(g, 5).SupplyDemand, 12);
    EXPECT_EQ(+town(g, 6).SupplyDemand, 0);
    const int t4 = FindTrain(g, kToTown, 4), t5 = FindTrain(g, kToTown, 5);
    ASSERT_NE(t4, 0);
    ASSERT_NE(t5, 0);
    EXPECT_EQ(+supplyTrain(g, t4).Supplies, 7);
    EXPECT_EQ(+supplyTrain(g, t4).X, 20);
    EXPECT_EQ(+supplyTrain(g, t4).Y, 14);
    EXPECT_EQ(+supplyTrain(g, t5).Supplies, 12);
    EXPECT_EQ(FindTrain(g, kToTown, 6), 0);
    // Town 1 itself is within 4 of the corps: it wants 12, holds more.
    EXPECT_EQ(+town(g, 1).SupplyDemand, 12);
    EXPECT_EQ(+town(g, 1).Supplies, 200 - 7 - 12);
}

// Town 4 is near enough to the corps to want 12, but the enemy at 4 hexes cancels the demand, and
// its 5 leave from its own hex for town 1, the centre.
TEST(ComputerSupply, TownNearTheEnemyGetsNothingAndShipsItsStockBack) {
    PlanFixture f;
    HeadlessGame& g = *f.g;
    corps(g, 1).Supplies = 16;
    PutTown(g, 4, kFrance, 20, 6, 5);
    PutDivision(g, 9, kPrussia, 20, 2, 10);   // 4 hexes from town 4
    PlanComputerSupply(g, kFrance);
    EXPECT_EQ(+town(g, 4).SupplyDemand, 0);
    EXPECT_EQ(FindTrain(g, kToTown, 4), 0);
    const int back = FindTrain(g, kToCentre, 1);
    ASSERT_NE(back, 0);
    EXPECT_EQ(+supplyTrain(g, back).X, 20);
    EXPECT_EQ(+supplyTrain(g, back).Y, 6);
    EXPECT_EQ(+supplyTrain(g, back).Supplies, 5);
    EXPECT_EQ(+town(g, 4).Supplies, 0);
}

TEST(ComputerSupply, CentreWithoutDemandShipsItsOwnStockBackToItself) {
    PlanFixture f;
    HeadlessGame& g = *f.g;
    // A full corps needs no train, so the whole 200 remains in town 1 for the return shipment.
    corps(g, 1).Supplies = 16;
    corps(g, 1).X = 20;
    corps(g, 1).Y = 2;   // 12 hexes from the centre: no demand there
    f.a().Y = 4;
    PlanComputerSupply(g, kFrance);
    const int back = FindTrain(g, kToCentre, 1);
    ASSERT_NE(back, 0);
    EXPECT_EQ(+supplyTrain(g, back).Supplies, 200);
    EXPECT_EQ(+town(g, 1).Supplies, 0);
}

// Side alone marks the slots as taken, as with messengers. Corps 1 is short and would draw a load,
// so the unchanged stocks show that nothing is deducted unless a slot was found.
TEST(ComputerSupply, WithoutAFreeTrainSlotTheShipmentsAreSkipped) {
    PlanFixture f;
    HeadlessGame& g = *f.g;
    PutTown(g, 4, kFrance, 20, 6, 5);
    for (int i = 1; i <= kSupplyTrains; ++i) supplyTrain(g, i).Side = kPrussia;
    PlanComputerSupply(g, kFrance);
    EXPECT_EQ(+town(g, 1).Supplies, 200);
    EXPECT_EQ(+town(g, 4).Supplies, 5);
    for (int i = 1; i <= kSupplyTrains; ++i) ASSERT_EQ(+supplyTrain(g, i).Active, 0);
}

// Corps 1 is short, so planning for France would ship to it; planning for Prussia must leave that
// need alone.
TEST(ComputerSupply, OnlyTheGivenSidePlans) {
    PlanFixture f;
    HeadlessGame& g = *f.g;
    PlanComputerSupply(g, kPrussia);
    EXPECT_EQ(+town(g, 1).Supplies, 200);
    EXPECT_EQ(FindTrain(g, kToCorps, 1), 0);
}

// The army's Hospital is a town number, while the town's is a value of its own. The move clears
// the 2 in town 3 and starts the centre at 1 instead of carrying the 2 over.
TEST(ComputerHospitals, HospitalMovesToTheCentre) {
    CentreFixture f;
    HeadlessGame& g = *f.g;
    f.a().Centre = 1;
    f.a().Hospital = 3;
    town(g, 3).Hospital = 2;
    PutArmy(g, 2, kPrussia, 5, 5, 5, 5, 2);
    PlaceComputerHospitals(g, kFrance);
    EXPECT_EQ(+town(g, 1).Hospital, 1);
    EXPECT_EQ(+town(g, 3).Hospital, 0);
    EXPECT_EQ(+f.a().Hospital, 1);
    EXPECT_EQ(+town(g, 2).Hospital, 0) << "the other side's centre";
    // A centre that already has a hospital keeps it as it is.
    town(g, 1).Hospital = 3;
    PlaceComputerHospitals(g, kFrance);
    EXPECT_EQ(+town(g, 1).Hospital, 3);
}

// With Centre 0 there is nowhere to move to, so the existing hospital in town 3 stays untouched.
TEST(ComputerHospitals, ArmyWithoutCentreGetsNoHospital) {
    CentreFixture f;
    HeadlessGame& g = *f.g;
    f.a().Hospital = 3;
    town(g, 3).Hospital = 2;
    PlaceComputerHospitals(g, kFrance);
    EXPECT_EQ(+f.a().Hospital, 3);
    EXPECT_EQ(+town(g, 3).Hospital, 2);
}

}  // namespace
}  // namespace korvanne
