// Corps command, the corps headquarters' movement and the march to the
// sound of the guns.
#include <gtest/gtest.h>

#include "engine/reports.h"
#include "operations/command.h"
#include "tests/operations/ops_fixture.h"

namespace korvanne {
namespace {

using testing::Dice;

// Runs corps command on a small map and reads the outcome from the corps, messenger and report
// records. The fixture gives a human French side army 1 at 2,2 and corps 1 at 10,10; a test adds
// divisions, towns and enemies, then calls RunCorpsCommand. Orders reach divisions as messengers,
// so counting riders shows whether one went out. Later tests have their own setup for the
// headquarters' one-hex move and for the march to the guns, which changes objectives directly.
struct CommandTest : ::testing::Test {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    void SetUp() override {
        testing::PlaceArmy(*g, 1, kFrance, 2, 2);
        testing::PlaceCorps(*g, 1, kFrance, 10, 10);
        side(*g, kFrance).Human = 1;
    }
    TCorpsRec& C() { return corps(*g, 1); }
    // Fills the queue from the first slot; slots beyond the given pairs keep their value. Callers
    // give at most three pairs, and 0,0 stands for an empty slot.
    void Queue(std::initializer_list<std::pair<int, int>> q) {
        int i = 0;
        for (auto [x, y] : q) {
            C().DestX[i] = static_cast<u16>(x);
            C().DestY[i] = static_cast<u16>(y);
            ++i;
        }
    }
};

TEST_F(CommandTest, AverageDivisionDistanceRoundsUp) {
    EXPECT_EQ(AverageDivisionDistance(*g, 1), 1);   // no divisions
    testing::PlaceDiv(*g, 1, kFrance, 10, 10, 1);
    EXPECT_EQ(AverageDivisionDistance(*g, 1), 0);
    testing::PlaceDiv(*g, 2, kFrance, 10, 11, 1);
    testing::PlaceDiv(*g, 3, kFrance, 10, 12, 1).Detached = 1;   // detached ones count
    EXPECT_EQ(AverageDivisionDistance(*g, 1), 1);                // 3 / 3
    testing::PlaceDiv(*g, 4, kPrussia, 10, 12, 1);               // side not tested
    EXPECT_EQ(AverageDivisionDistance(*g, 1), 2);                // 5 / 4, rounded up
}

TEST_F(CommandTest, ObjectiveQueueAdvances) {
    // The corps stands on 10,10. A first slot that is reached or empty is filled from the second,
    // and the third moves up. When the first two are both empty nothing moves up: the first takes
    // the headquarters' hex and 14,14 stays in the third.
    struct Case {
        std::vector<std::pair<int, int>> queue, expected;
    } cases[] = {
        {{{10, 10}, {12, 12}, {0, 0}}, {{12, 12}, {0, 0}, {0, 0}}},   // arrived at a
        {{{0, 0}, {12, 12}, {14, 14}}, {{12, 12}, {14, 14}, {0, 0}}},
        {{{11, 11}, {12, 12}, {0, 0}}, {{11, 11}, {12, 12}, {0, 0}}},   // not there yet
        {{{0, 0}, {0, 0}, {14, 14}}, {{10, 10}, {0, 0}, {14, 14}}},     // the headquarters' hex
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 3; ++i) {
            C().DestX[i] = static_cast<u16>(c.queue[i].first);
            C().DestY[i] = static_cast<u16>(c.queue[i].second);
        }
        RunCorpsCommand(*g);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(+C().DestX[i], c.expected[i].first) << "slot " << i + 1;
            EXPECT_EQ(+C().DestY[i], c.expected[i].second) << "slot " << i + 1;
        }
    }
}

TEST_F(CommandTest, ShatteredCorpsFallsBackOnItsRetreatTownAndRalliesWithoutHits) {
    testing::PlaceTown(*g, 5, kFrance, 4, 4);
    C().RetreatTown = 5;
    // Stance 0 makes the call replace the first objective with the town and clear the two behind
    // it. The rally to stance 1 in the same call does not bring the old objectives back.
    C().Stance = 0;
    Queue({{20, 20}, {21, 21}, {22, 22}});
    RunCorpsCommand(*g);
    EXPECT_EQ(+C().DestX[0], 4);
    EXPECT_EQ(+C().DestY[0], 4);
    EXPECT_EQ(+C().DestX[1], 0);
    EXPECT_EQ(+C().DestX[2], 0);
    EXPECT_EQ(C().Stance, 1);   // no command hits left: it rallies at once
}

TEST_F(CommandTest, ComputerCorpsPicksTheNearestSafeTownOnTheWayToBase) {
    // Towns are compared by the distance from the headquarters plus the distance on to the base,
    // and the smallest sum wins. Town 2 would win with 8 but for the enemy at 12,5, which leaves
    // 16 against 28.
    side(*g, kFrance).Human = 0;
    army(*g, 1).BaseX = 10;
    army(*g, 1).BaseY = 2;
    testing::PlaceTown(*g, 1, kFrance, 10, 20);   // 10 + 18
    testing::PlaceTown(*g, 2, kFrance, 10, 6);    // 4 + 4, but the enemy is near
    testing::PlaceTown(*g, 3, kFrance, 10, 14);   // 4 + 12
    testing::PlaceTown(*g, 4, kPrussia, 10, 9);   // not its side
    testing::PlaceDiv(*g, 9, kPrussia, 12, 5);
    RunCorpsCommand(*g);
    EXPECT_EQ(+C().RetreatTown, 3);
    // With the enemy within 3 of it, the town is dropped and another taken.
    division(*g, 9).Y = 15;
    division(*g, 9).X = 10;
    RunCorpsCommand(*g);
    EXPECT_EQ(+C().RetreatTown, 2);
}

TEST_F(CommandTest, DivisionsGetTheirOrdersByMessengerOnlyOnce) {
    testing::PlaceDiv(*g, 3, kFrance, 10, 11, 1);
    testing::PlaceDiv(*g, 4, kFrance, 10, 11, 1).Detached = 1;
    testing::PlaceDiv(*g, 5, kFrance, 10, 11, 2);
    Queue({{20, 20}});
    C().Stance = 3;
    C().Urgency = 2;
    C().RetreatTown = 6;
    testing::PlaceTown(*g, 6, kFrance, 1, 1);
    RunCorpsCommand(*g);
    EXPECT_EQ(testing::ActiveMessengers(*g), 0);   // no order taken yet

    // NewOrders is the gate: the same objective and stance sent nothing in the call before. Only
    // division 3 is told, since 4 is detached and 5 belongs to corps 2.
    C().NewOrders = 1;
    RunCorpsCommand(*g);
    ASSERT_EQ(testing::ActiveMessengers(*g), 1);
    const TMessengerRec& m = messenger(*g, 1);
    EXPECT_EQ(m.Division, 3);
    EXPECT_EQ(m.SenderCorps, 1);
    EXPECT_EQ(m.Army, 0);
    EXPECT_EQ(m.Side, kFrance);
    EXPECT_EQ(+m.X, 10);
    EXPECT_EQ(+m.Y, 10);
    // The destination is the ordered objective, not the hex where division 3 stands.
    EXPECT_EQ(+m.DestX, 20);
    EXPECT_EQ(+m.DestY, 20);
    EXPECT_EQ(+m.Posture, 3);
    EXPECT_EQ(+m.RetreatTown, 6);
    EXPECT_EQ(m.Urgency, 2);
    EXPECT_EQ(g->vars.NewMessenger, 1);

    // While that messenger rides, no second one leaves.
    RunCorpsCommand(*g);
    EXPECT_EQ(testing::ActiveMessengers(*g), 1);
}

TEST_F(CommandTest, HoldStanceKeepsPosturesAndEqualOrdersSendNothing) {
    testing::PlaceDiv(*g, 3, kFrance, 10, 10, 1).Posture = 4;
    // The queue is empty, so the first slot takes the headquarters' hex 10,10. The division
    // already has that objective and keeps its posture, so the order would change nothing and no
    // rider leaves.
    division(*g, 3).ObjectiveX = 10;
    division(*g, 3).ObjectiveY = 10;
    C().NewOrders = 1;
    RunCorpsCommand(*g);
    EXPECT_EQ(testing::ActiveMessengers(*g), 0);
}

TEST_F(CommandTest, TiredEngagedDivisionDefendsAtOnceAndIsSentEngageAgain) {
    TDivisionRec& v = testing::PlaceDiv(*g, 3, kFrance, 10, 10, 1);
    // The order carries the posture of 3 that the division had, while fatigue drops the division
    // itself to 2 in the same call. The objectives agree, so the difference of 3 against 2 is what
    // sends the messenger.
    v.Posture = 3;
    v.Fatigue = 11;
    v.ObjectiveX = 10;
    v.ObjectiveY = 10;
    C().Stance = 1;
    C().NewOrders = 1;
    RunCorpsCommand(*g);
    EXPECT_EQ(v.Posture, 2);
    ASSERT_EQ(testing::ActiveMessengers(*g), 1);
    EXPECT_EQ(+messenger(*g, 1).Posture, 3);
}

TEST_F(CommandTest, StrayingDivisionsAreRecalled) {
    // Without AIOrders a division is recalled from 4 hexes at urgency 7, from 3 at urgency 4 to 6
    // and from 2 at urgency 2 or 3. With AIOrders the limits are one hex shorter: 3 at urgency 8,
    // 2 at 5 and 1 at 2. Urgency 0 recalls nobody, even at 9 hexes.
    struct Case {
        bool ai;
        int urgency;
        int distance;
        bool recalled;
    } cases[] = {
        {false, 7, 4, true}, {false, 7, 3, false}, {false, 5, 3, true}, {false, 5, 2, false},
        {false, 2, 2, true}, {false, 2, 1, false}, {true, 2, 1, true},  {true, 8, 3, true},
        {true, 8, 2, false}, {false, 0, 9, false}, {true, 0, 9, false},
        // Urgency 4 to 6 is one band, between 3 and 7.
        {false, 4, 3, true}, {false, 4, 2, false}, {false, 6, 3, true}, {false, 6, 2, false},
        {false, 3, 2, true}, {true, 5, 2, true},   {true, 5, 1, false},
    };
    for (const Case& c : cases) {
        // A new game for each case, because a messenger still riding from the case before would
        // hold back the next one.
        auto g2 = testing::MakeFixtureGame();
        testing::PlaceCorps(*g2, 1, kFrance, 10, 10).NewOrders = 1;
        corps(*g2, 1).AIOrders = c.ai ? 1 : 0;
        corps(*g2, 1).Urgency = static_cast<u16>(c.urgency);
        corps(*g2, 1).DestX[0] = 20;
        corps(*g2, 1).DestY[0] = 20;
        testing::PlaceDiv(*g2, 3, kFrance, 10, 10 + c.distance, 1);
        RunCorpsCommand(*g2);
        ASSERT_EQ(testing::ActiveMessengers(*g2), 1);
        // A messenger leaves in either case; its destination tells a recall to 10,10 from the
        // objective 20,20.
        const bool home = messenger(*g2, 1).DestX == 10 && messenger(*g2, 1).DestY == 10;
        EXPECT_EQ(home, c.recalled) << "ai " << c.ai << " urgency " << c.urgency << " d " << c.distance;
    }
}

TEST_F(CommandTest, AfternoonReportOncePerDayUnderFullFog) {
    side(*g, kFrance).FogLevel = kFogFull;
    testing::PlaceDiv(*g, 3, kFrance, 10, 11, 1);
    C().Infantry = 55;
    g->header().Period = kAfternoon;
    g->vars.MovementTick = 0;
    RunCorpsCommand(*g);
    EXPECT_EQ(+C().AfternoonInfantry, 55);
    EXPECT_EQ(+corpsReport(*g, 1).Corps, 1);
    EXPECT_EQ(+corpsReport(*g, 1).DivIndex[0], 3);
    // The later ticks file no second report, so slot 2 stays the first free one. The strength kept
    // with the corps does move on, to 55 + 8 = 63 by tick 8.
    for (int tick = 1; tick <= 8; ++tick) {
        g->vars.MovementTick = static_cast<u16>(tick);
        C().Infantry = static_cast<u16>(55 + tick);
        RunCorpsCommand(*g);
    }
    EXPECT_EQ(FindFreeCorpsReport(*g), 2);
    EXPECT_EQ(+C().AfternoonInfantry, 63);
}

TEST_F(CommandTest, AfternoonReportClearsTheEntriesAfterTheLastDivision) {
    side(*g, kFrance).FogLevel = kFogFull;
    for (int d = 1; d <= 11; ++d) testing::PlaceDiv(*g, d, kFrance, 10, 11, 1).Posture = 3;
    // The slot last held a report of twelve divisions.
    TCorpsReportRec& old = corpsReport(*g, 1);
    // Eleven divisions write entries 0 to 10. Without clearing, entry 11 would still show division
    // 31 with posture 2 and strength 7.
    for (int i = 0; i < 12; ++i) {
        old.DivIndex[i] = static_cast<u16>(20 + i);
        old.DivPosture[i] = 2;
        old.DivStrength[i] = 7;
    }
    g->header().Period = kAfternoon;
    g->vars.MovementTick = 0;
    RunCorpsCommand(*g);
    const TCorpsReportRec& r = corpsReport(*g, 1);
    EXPECT_EQ(+r.DivIndex[10], 11);
    EXPECT_EQ(+r.DivPosture[10], 3);
    EXPECT_EQ(+r.DivIndex[11], 0);
    EXPECT_EQ(+r.DivPosture[11], 0);
    EXPECT_EQ(+r.DivStrength[11], 0);
}

TEST_F(CommandTest, NoAfternoonReportOutsideFullFogOrAfternoon) {
    side(*g, kFrance).FogLevel = kFogEnemy;
    g->header().Period = kAfternoon;
    RunCorpsCommand(*g);
    side(*g, kFrance).FogLevel = kFogFull;
    g->header().Period = kMidDay;
    RunCorpsCommand(*g);
    EXPECT_EQ(FindFreeCorpsReport(*g), 1);
    EXPECT_EQ(+C().AfternoonInfantry, 0);
}

TEST_F(CommandTest, RestingCorpsRalliesAndReturnsToFallback) {
    g->vars.LocalSide = kFrance;
    testing::NameLeader(*g, 1, "Lannes");
    C().Stance = 0;
    C().Resting = 1;
    C().CommandHits = 2;
    // Two dice plus 2 must not exceed this rating: 3 + 3 + 2 = 8 fails, 2 + 2 + 2 = 6 just passes
    // and 0 + 1 + 2 = 3 passes. A passed try takes off one command hit, and a failed one does not
    // end the series. With the last hit gone the stance returns to 1.
    C().CommandRating = 6;
    C().RetreatTown = 2;
    testing::PlaceTown(*g, 2, kFrance, 10, 10);
    army(*g, 1).Hospital = 0;
    // Half the threshold: near is 5 (no enemy); the rest order; then the
    // rally tries of two dice plus 2: 3 + 3 fails, 2 + 2 and 0 + 1 succeed.
    Dice dice(*g, {{6, 3}, {6, 3}, {6, 2}, {6, 2}, {6, 0}, {6, 1}});
    C().BreakThreshold = 4;
    RunCorpsCommand(*g);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+C().CommandHits, 0);
    EXPECT_EQ(C().Stance, 1);
    EXPECT_EQ(C().RestNextDay, 1);
    EXPECT_EQ(g->ownedFrontend->Lines("message: "),
              std::vector<std::string>{"message: Lannes has rallied his corps!"});
}

TEST_F(CommandTest, RatingZeroNeverRallies) {
    C().Resting = 1;
    C().CommandHits = 1;
    // The lowest possible try is 0 + 0 + 2 = 2, still above 0, so even the best dice cannot rally
    // the corps.
    C().CommandRating = 0;
    C().BreakThreshold = 10;   // below half: near stays 100
    Dice dice(*g, {{6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}});
    RunCorpsCommand(*g);
    EXPECT_EQ(+C().CommandHits, 1);
}

TEST_F(CommandTest, ShatteredComputerCorpsRestsOnlyClearOfTheEnemy) {
    struct Case {
        int side;
        int enemyDistance;
        bool rests;
    } cases[] = {{kFrance, 3, true}, {kFrance, 2, false}, {kPrussia, 4, true}, {kPrussia, 3, false}};
    for (const Case& c : cases) {
        auto g2 = testing::MakeFixtureGame();
        testing::PlaceArmy(*g2, 1, c.side, 2, 2);
        testing::PlaceArmy(*g2, 2, c.side, 2, 2);
        TCorpsRec& k = testing::PlaceCorps(*g2, 1, c.side, 10, 10);
        k.Stance = 0;
        k.AIOrders = 1;
        k.CommandHits = 6;
        testing::PlaceTown(*g2, 1, c.side, 10, 10);   // too near to be a rest town
        // The subtraction gives the opposing side, which relies on the two side constants adding
        // up to 3.
        testing::PlaceDiv(*g2, 5, 3 - c.side, 10, 10 + c.enemyDistance);
        RunCorpsCommand(*g2);
        EXPECT_EQ(k.RestNextDay, c.rests ? 1 : 0) << "side " << c.side << " enemy at " << c.enemyDistance;
    }
}

TEST_F(CommandTest, HumanCorpsBadlyHitMakesForTheHospital) {
    testing::PlaceTown(*g, 8, kFrance, 4, 4);
    army(*g, 1).Hospital = 8;
    // The hospital replaces this town both as retreat town and as first objective, without the
    // scoring that a computer side's corps goes through.
    testing::PlaceTown(*g, 9, kPrussia, 12, 12);   // lost to the enemy
    C().CommandHits = 5;
    C().RetreatTown = 9;
    RunCorpsCommand(*g);
    EXPECT_EQ(+C().RetreatTown, 8);
    EXPECT_EQ(+C().DestX[0], 4);
    EXPECT_EQ(+C().DestY[0], 4);
}

TEST_F(CommandTest, RestTownScoresSizeAndDistanceWithBonusDice) {
    // A score is 100 less twice the distance plus three times the size class, and the bonus adds
    // 10 and two ten-sided dice. Town 2 gets 93 + 10 + 0 + 0 = 103 and town 3 gets 90 + 10 + 9 + 9
    // = 118, so the dice overturn the base scores.
    side(*g, kFrance).Human = 0;
    C().CommandHits = 5;
    // Every town is within 4 of the enemy: no retreat town qualifies, and
    // the rest town is chosen.
    testing::PlaceTown(*g, 1, kFrance, 10, 12).SizeClass = 9;    // too near the headquarters
    testing::PlaceTown(*g, 2, kFrance, 10, 18).SizeClass = 3;    // 100 - 16 + 9 = 93
    testing::PlaceTown(*g, 3, kFrance, 10, 15).SizeClass = 0;    // 100 - 10 = 90
    testing::PlaceTown(*g, 4, kFrance, 30, 10);                  // enemy too near it
    // An enemy 4 hexes away bars towns 2 and 3 as retreat towns but not as rest towns.
    testing::PlaceDiv(*g, 7, kPrussia, 14, 18);
    testing::PlaceDiv(*g, 8, kPrussia, 14, 15);
    testing::PlaceDiv(*g, 9, kPrussia, 30, 12);
    testing::PlaceDiv(*g, 10, kPrussia, 6, 12);
    army(*g, 1).Hospital = 2;
    // Towns 2 and 3 each draw their hospital bonus: 93 + 10 against 90 + 28.
    Dice dice(*g, {{10, 0}, {10, 0}, {10, 9}, {10, 9}});
    RunCorpsCommand(*g);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+C().RetreatTown, 3);
    EXPECT_EQ(+C().DestY[0], 15);
}

TEST_F(CommandTest, RestTownIsChosenAmongEveryTownTheSideHolds) {
    side(*g, kFrance).Human = 0;
    C().CommandHits = 5;
    testing::PlaceTown(*g, 2, kFrance, 10, 15);                  // 100 - 10 = 90
    testing::PlaceTown(*g, 3, kFrance, 10, 16).SizeClass = 5;    // 100 - 12 + 15 = 103
    // Clearing Exists does not take the town out of the choice. Equal dice give both towns 10, so
    // it wins by 113 to 100; skipping it would also leave two scripted dice undrawn.
    town(*g, 3).Exists = 0;
    testing::PlaceDiv(*g, 7, kPrussia, 14, 15);   // no town is a safe retreat town
    army(*g, 1).Hospital = 2;
    // Both towns draw their hospital bonus, the one outside the scenario too.
    Dice dice(*g, {{10, 0}, {10, 0}, {10, 0}, {10, 0}});
    RunCorpsCommand(*g);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+C().RetreatTown, 3);
    EXPECT_EQ(+C().DestY[0], 16);
}

// Headquarters, objective and divisions share column 10 with the road, so a step shows as a change
// of one in Y.
struct HeadquartersTest : ::testing::Test {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    void SetUp() override {
        TCorpsRec& c = testing::PlaceCorps(*g, 1, kFrance, 10, 10);
        c.DestX[0] = 10;
        c.DestY[0] = 20;
        testing::RoadDown(*g, 10, 2, 30);   // headquarters keep to the roads
    }
};

TEST_F(HeadquartersTest, MovesOneHexTowardTheDivisionNearestTheObjective) {
    // Division 1 is 4 hexes from the objective at row 20 and division 2 is 6; division 3 is nearer
    // but detached. One call moves the headquarters a single hex, however far the target is.
    testing::PlaceDiv(*g, 1, kFrance, 10, 16, 1);
    testing::PlaceDiv(*g, 2, kFrance, 10, 14, 1);
    testing::PlaceDiv(*g, 3, kFrance, 10, 18, 1).Detached = 1;
    MoveCorpsHeadquarters(*g);
    EXPECT_EQ(+corps(*g, 1).X, 10);
    EXPECT_EQ(+corps(*g, 1).Y, 11);
}

// In a network game the step is announced as the unit-moved message's
// corps kind (2) with the corps' number.
TEST_F(HeadquartersTest, AStepOfANetworkGameIsSentAsACorpsMove) {
    // Records the announced moves. The game holds only a pointer to this local object, so it has
    // to outlive the call that moves the headquarters.
    struct Sent : NullPeer {
        std::vector<std::pair<int, int>> moves;
        void SendUnitMoved(MovedUnitKind kind, int index) override { moves.emplace_back(kind, index); }
    } peer;
    g->peer = &peer;
    g->header().Networked = 1;
    testing::PlaceDiv(*g, 1, kFrance, 10, 16, 1);
    MoveCorpsHeadquarters(*g);
    ASSERT_EQ(+corps(*g, 1).Y, 11);
    EXPECT_EQ(peer.moves, (std::vector<std::pair<int, int>>{{kMovedCorps, 1}}));
    EXPECT_EQ(+kMovedCorps, 2);
}

TEST_F(HeadquartersTest, OutOfSupplyDivisionFarthestFromTheObjectiveFirst) {
    // Supply comes before the objective: by nearness alone this division would draw the
    // headquarters south to row 11. Divisions 2 and 3 are 15 and 12 hexes from the objective, both
    // to the north, so the step goes to row 9.
    testing::PlaceDiv(*g, 1, kFrance, 10, 19, 1);
    testing::PlaceDiv(*g, 2, kFrance, 10, 5, 1).OutOfSupply = 1;
    testing::PlaceDiv(*g, 3, kFrance, 10, 8, 1).OutOfSupply = 1;
    MoveCorpsHeadquarters(*g);
    EXPECT_EQ(+corps(*g, 1).Y, 9);
}

TEST_F(HeadquartersTest, StaysWhenAllOnTheObjectiveOrDetachedOrOnItsTarget) {
    testing::PlaceDiv(*g, 1, kFrance, 10, 10, 1);
    testing::PlaceDiv(*g, 2, kFrance, 10, 25, 1).Detached = 1;
    MoveCorpsHeadquarters(*g);
    EXPECT_EQ(+corps(*g, 1).Y, 10);
    division(*g, 1).Active = 0;
    MoveCorpsHeadquarters(*g);
    EXPECT_EQ(+corps(*g, 1).Y, 10);
}

TEST_F(HeadquartersTest, LastOfEquallyNearWinsAndRoutedDivisionsAreNotSoughtOut) {
    TCorpsRec& c = corps(*g, 1);
    c.Y = 20;   // on its objective
    // Routed and out of supply: not the division the headquarters seeks out.
    TDivisionRec& routed = testing::PlaceDiv(*g, 1, kFrance, 10, 5, 1);
    routed.Posture = 0;
    routed.OutOfSupply = 2;
    // Two hexes north and two hexes south of the objective: the later one.
    testing::PlaceDiv(*g, 2, kFrance, 10, 18, 1);
    // A later division at the same distance of 2 replaces the earlier one. Division 2 or the
    // routed division would have led to row 19 instead.
    testing::PlaceDiv(*g, 3, kFrance, 10, 22, 1);
    MoveCorpsHeadquarters(*g);
    EXPECT_EQ(+c.X, 10);
    EXPECT_EQ(+c.Y, 21);
    // The route kept three steps of which one is left after the step.
    EXPECT_EQ(+c.Path[0], 4);
    EXPECT_EQ(+c.Path[1], 0);
    EXPECT_EQ(+c.Path[19], 0);
}

TEST(MarchToTheGuns, RangesByCorpsAndWeather) {
    // In weather 1 a division marches up to 5 hexes to a fight of its own corps and up to 3 to one
    // of another corps. Weather 2 cuts both to 2. In weather 3 a fight of its own corps still
    // draws it at 3 hexes, another corps' only at 2. In weather 0 its own corps' fight draws it at
    // 1 hex but not at 2.
    struct Case {
        int weather;
        bool sameCorps;
        int distance;
        bool sent;
    } cases[] = {
        {1, true, 5, true},  {1, true, 6, false},  {1, false, 3, true},  {1, false, 4, false},
        {2, true, 2, true},  {2, true, 3, false},  {2, false, 2, true},  {3, true, 3, true},
        {3, false, 2, true}, {3, false, 3, false}, {0, true, 1, true},   {0, true, 2, false},
    };
    for (const Case& c : cases) {
        auto g = testing::MakeFixtureGame();
        g->header().Weather = static_cast<u8>(c.weather);
        testing::PlaceCorps(*g, 1, kFrance, 10, 10).ToTheGuns = 1;
        testing::PlaceCorps(*g, 2, kFrance, 10, 10);
        TDivisionRec& d = testing::PlaceDiv(*g, 1, kFrance, 10, 10, 1);
        d.ObjectiveX = 3;
        d.ObjectiveY = 3;
        d.Urgency = 2;
        testing::PlaceDiv(*g, 2, kFrance, 10, 10 + c.distance, c.sameCorps ? 1 : 2).InContact = 1;
        MarchToTheGuns(*g);
        EXPECT_EQ(d.ToBattle, c.sent ? 1 : 0) << "weather " << c.weather << " d " << c.distance;
        EXPECT_EQ(+d.ObjectiveY, c.sent ? 10 + c.distance : 3);
        EXPECT_EQ(d.Urgency, c.sent ? 9 : 2);
    }
}

TEST(MarchToTheGuns, AFightOfNoCorpsCountsAsAnotherCorpsAndTheEnemyNever) {
    // In weather 1 the limits are 5 hexes within the corps and 3 outside it, and corps 0 falls
    // under the 3. The Prussian division has the same corps number and stands one hex off, so its
    // side alone rules it out.
    struct Case {
        int engagedCorps;   // of the engaged division 2
        int engagedSide;
        int distance;
        bool sent;
    } cases[] = {
        {0, kFrance, 3, true},  {0, kFrance, 4, false},
        {1, kPrussia, 1, false}, {1, kFrance, 5, true},
    };
    for (const Case& c : cases) {
        auto g = testing::MakeFixtureGame();
        g->header().Weather = 1;
        testing::PlaceCorps(*g, 1, kFrance, 10, 10).ToTheGuns = 1;
        TDivisionRec& d = testing::PlaceDiv(*g, 1, kFrance, 10, 10, 1);
        testing::PlaceDiv(*g, 2, c.engagedSide, 10, 10 + c.distance, c.engagedCorps).InContact = 1;
        MarchToTheGuns(*g);
        EXPECT_EQ(d.ToBattle, c.sent ? 1 : 0) << "corps " << c.engagedCorps << " d " << c.distance;
    }
}

TEST(MarchToTheGuns, NeverInContactOrWaveringAndFlagsClearedEachCall) {
    auto g = testing::MakeFixtureGame();
    testing::PlaceCorps(*g, 1, kFrance, 10, 10).ToTheGuns = 1;
    TDivisionRec& wavering = testing::PlaceDiv(*g, 1, kFrance, 10, 11, 1);
    // Engaged division 2 is one hex away, so distance does not hold this division back; its morale
    // of 1 does.
    wavering.Morale = 1;
    wavering.ToBattle = 1;
    TDivisionRec& engaged = testing::PlaceDiv(*g, 2, kFrance, 10, 12, 1);
    engaged.InContact = 1;
    engaged.ToBattle = 1;
    TDivisionRec& last = testing::PlaceDiv(*g, 3, kFrance, 10, 9, 1);
    testing::PlaceDiv(*g, 4, kFrance, 10, 8, 1).InContact = 1;
    // The clearing also covers records that hold no division, so an old flag cannot pass to one
    // placed there later.
    division(*g, 7).ToBattle = 1;   // an empty record
    MarchToTheGuns(*g);
    EXPECT_EQ(wavering.ToBattle, 0);
    EXPECT_EQ(engaged.ToBattle, 0);
    EXPECT_EQ(division(*g, 7).ToBattle, 0);
    // The last engaged division in index order wins.
    EXPECT_EQ(last.ToBattle, 1);
    EXPECT_EQ(+last.ObjectiveY, 8);
}

}  // namespace
}  // namespace korvanne
