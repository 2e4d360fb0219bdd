/*
 * Checks how a corps's mission becomes a messenger carrying an order, and how an army headquarters
 * takes its step on the map. The order tests script the dice: a draw names the die and the result
 * it gives, and the script must be used up, so the number and order of draws are tested along with
 * the messenger's fields. For each corps two six-sided rest dice come first, and an urgency die
 * follows only if an order is really written. The headquarters tests build their own games and
 * compare positions before and after a move, for computer and human sides.
 */
#include "ai/planning.h"
#include "engine/hex.h"
#include "tests/ai/ai_fixtures.h"
#include "tests/support/reference_route.h"

namespace korvanne {
namespace {

using namespace korvanne::testing;

class Orders : public ::testing::Test {
protected:
    // Table tests call this again for each case, so a messenger or fact from one case cannot reach
    // the next. Army 2 stands at 30,20, which is where its messengers start.
    void SetUp() override {
        g = MakeFixtureGame();
        PlaceArmy(*g, 2, 30, 20);
        PlaceTown(*g, 1, 20, 10, 2);
        PlaceTown(*g, 2, 25, 15, 2);
        PlaceCorps(*g, 1, 2, 22, 12);
        ClearAIFacts(*g);
        UpdateBaseFacts(*g, 2);
    }
    // Runs the writer with the given draws and returns the messenger written
    // (0 when none).
    int Write(std::initializer_list<struct ScriptedDice::Draw> draws) {
        ScriptedDice dice(draws);
        g->rng.SetScript(&dice);
        WriteAIOrders(*g, 2);
        // The script lives on this function's stack, so the generator must let go of it before the
        // return.
        g->rng.SetScript(nullptr);
        EXPECT_TRUE(dice.Done()) << dice.script.size() << " draws left";
        // This finds the lowest active messenger, not the newest, so once an order has been
        // written the game must be rebuilt before the next call.
        for (int m = 1; m <= kMessengers; ++m)
            if (messenger(*g, m).Active) return m;
        return 0;
    }
    std::unique_ptr<HeadlessGame> g;
};

// A corps that is itself cut off falls back on the defence town in Engage,
// to fight through what cuts it, still not turning toward the guns; every
// other order is the same cut off or not.
TEST_F(Orders, EachMissionWritesItsOrder) {
    struct Case {
        int mission;
        bool cutOff;
        u32 urgencyN, urgencyDie;
        int urgency, posture, guns;
    };
    // The urgencies fit a base plus the die: 3 + 5 = 8 for mission 1, 1 + 2 = 3 for mission 2, and
    // a base of 2 for missions 3, 5 and 7, as in 2 + 2 = 4.
    const Case cases[] = {{1, false, 6, 5, 8, 1, 0}, {1, true, 6, 5, 8, 3, 0}, {2, false, 3, 2, 3, 2, 1},
                          {2, true, 3, 2, 3, 2, 1},  {3, false, 3, 0, 2, 2, 1}, {5, false, 3, 1, 3, 3, 1},
                          {7, false, 3, 2, 4, 3, 1}, {7, true, 3, 2, 4, 3, 1}};
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(::testing::Message() << "mission " << c.mission << (c.cutOff ? ", cut off" : ""));
        // The defence town differs from the corps's MissionTown, so the destination shows which of
        // the two was used. Mission 1 goes by the army's defence town and the others by
        // MissionTown.
        army(*g, 2).AIDefenceTown = 2;
        corps(*g, 1).Mission = static_cast<u16>(c.mission);
        corps(*g, 1).MissionTown = 1;
        corps(*g, 1).AICutOff = c.cutOff ? 1 : 0;
        const int m = Write({{6, 0}, {6, 0}, {c.urgencyN, c.urgencyDie}});
        // Messengers count from 1, so a 0 must stop the test before it is used as an index.
        ASSERT_NE(m, 0) << c.mission;
        const TMessengerRec& msg = messenger(*g, m);
        const int dest = c.mission == 1 ? 2 : 1;
        EXPECT_EQ(+msg.DestX, +town(*g, dest).X) << c.mission;
        EXPECT_EQ(+msg.DestY, +town(*g, dest).Y);
        EXPECT_EQ(+msg.X, 30);
        EXPECT_EQ(+msg.Y, 20);
        EXPECT_EQ(+msg.Side, 2);
        EXPECT_EQ(+msg.Army, 2);
        EXPECT_EQ(+msg.Corps, 1);
        EXPECT_EQ(+msg.Urgency, c.urgency);
        EXPECT_EQ(+msg.Posture, c.posture);
        EXPECT_EQ(+msg.ToTheGuns, c.guns);
        EXPECT_EQ(+msg.Additional, 0);
        if (c.mission == 1) {
            EXPECT_EQ(+msg.RetreatTown, 2);
        }
        EXPECT_EQ(+corps(*g, 1).AIOrders, 1);
    }
}

TEST_F(Orders, RestFlagRange) {
    struct Case {
        int hits, fatigue, stragglers;
        u32 die1, die2;
        bool rest;
    };
    // The corps's weariness is a third of its hits plus fatigue plus stragglers, set against 10
    // plus two dice of 0 to 5, so 10 to 20. It rests only when strictly above the roll: 3 hits,
    // fatigue 9 and 1 straggler give 1 + 9 + 1 = 11, which beats 10 but not 11.
    const Case cases[] = {
        {0, 21, 0, 5, 5, true},    // 21: always, even on 20
        {30, 5, 6, 5, 5, true},    // 10 + 5 + 6
        {0, 10, 0, 0, 0, false},   // 10: never, even on 10
        {3, 9, 1, 0, 0, true},     // 11 against 10
        {3, 9, 1, 0, 1, false},
    };
    for (const Case& c : cases) {
        SetUp();
        TCorpsRec& r = corps(*g, 1);
        r.CommandHits = static_cast<u16>(c.hits);
        r.AvgFatigue = static_cast<u16>(c.fatigue);
        r.Stragglers = static_cast<u16>(c.stragglers);
        r.Mission = 2;
        r.MissionTown = 1;
        const int m = Write({{6, c.die1}, {6, c.die2}, {3, 0}});
        ASSERT_NE(m, 0);
        EXPECT_EQ(+messenger(*g, m).Rest, c.rest ? 1 : 0) << c.hits << " " << c.fatigue;
    }
}

// The rest dice are drawn before the town is looked up, so they are spent even when nothing is
// sent. Leaving them out of the script would shift the draws of every corps that follows.
TEST_F(Orders, AnOrderWithoutATownIsNotSent) {
    corps(*g, 1).Mission = 7;
    corps(*g, 1).MissionTown = 0;
    EXPECT_EQ(Write({{6, 0}, {6, 0}}), 0) << "no urgency die either";
    // Mission 1 depends on the army's defence town, so that one is cleared here.
    corps(*g, 1).Mission = 1;
    army(*g, 2).AIDefenceTown = 0;
    EXPECT_EQ(Write({{6, 0}, {6, 0}}), 0);
    EXPECT_EQ(+corps(*g, 1).AIOrders, 0);
}

TEST_F(Orders, DepotTownIsTheBestScoreAndTheFirstOnTies) {
    // Corps at (22, 12): town 1 at distance 2, town 2 at distance 5.
    town(*g, 1).DefendValue = 5;   // 5 + 1 = 6
    town(*g, 2).DefendValue = 4;   // 4 + 2 = 6: a tie, town 1 first
    // Mission 3 is used because mission 1 would put the defence town into RetreatTown instead of
    // the best score.
    corps(*g, 1).Mission = 3;
    corps(*g, 1).MissionTown = 2;
    int m = Write({{6, 0}, {6, 0}, {3, 0}});
    EXPECT_EQ(+messenger(*g, m).RetreatTown, 1);
    // A hospital at town 2 adds 25: 4 + 2 + 25 = 31 against town 1's
    // DefendValue + 1.
    struct Case {
        int defend1, depot;
    };
    // The cases straddle the tie at 31: a defend value of 29 gives town 1 a score of 30 and loses,
    // while 30 gives 31 and wins by coming first.
    const Case cases[] = {{5, 2}, {29, 2}, {30, 1}, {31, 1}};
    for (const Case& c : cases) {
        SetUp();
        town(*g, 1).DefendValue = static_cast<u16>(c.defend1);
        town(*g, 2).DefendValue = 4;
        town(*g, 2).Hospital = 1;
        corps(*g, 1).Mission = 3;
        corps(*g, 1).MissionTown = 2;
        m = Write({{6, 0}, {6, 0}, {3, 0}});
        EXPECT_EQ(+messenger(*g, m).RetreatTown, c.depot) << "town 1 defend value " << c.defend1;
    }
}

TEST_F(Orders, CorpsWithoutMissionSupportsTheNearestCorpsWithOne) {
    // Corps 2 gets its mission before the facts are rebuilt below, and the script's {3, 0} draw
    // relies on the mission surviving that.
    PlaceCorps(*g, 2, 2, 10, 10).Mission = 7;
    corps(*g, 2).MissionTown = 1;
    PlaceCorps(*g, 3, 2, 23, 12);
    ClearAIFacts(*g);
    UpdateBaseFacts(*g, 2);
    corps(*g, 1).Mission = 0;
    // Corps 1: rest dice, then support of corps 2 (the nearest with a
    // mission); corps 2: rest dice and its own order; corps 3 supports 1.
    ScriptedDice dice{{6, 0}, {6, 0}, {4, 1}, {6, 0}, {6, 0}, {3, 0}, {6, 0}, {6, 0}, {4, 0}};
    g->rng.SetScript(&dice);
    WriteAIOrders(*g, 2);
    g->rng.SetScript(nullptr);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+corps(*g, 1).Mission, 6);
    EXPECT_EQ(+corps(*g, 1).MissionParam, 2);
    // Corps are handled in number order. Corps 1 has already been given mission 6 when corps 3
    // looks for a partner, so it counts as one with a mission and is nearer than corps 2.
    EXPECT_EQ(+corps(*g, 3).MissionParam, 1);
    EXPECT_EQ(+messenger(*g, 1).DestX, 10) << "support marches to the partner's hex";
    // A support order draws a four-sided die on a base of 4, here 4 + 1.
    EXPECT_EQ(+messenger(*g, 1).Urgency, 5);
}

TEST_F(Orders, NoCorpsWithAMissionMeansNoOrders) {
    PlaceCorps(*g, 2, 2, 10, 10);
    // Both corps draw their rest dice, but with no partner to support neither reaches an urgency
    // die.
    EXPECT_EQ(Write({{6, 0}, {6, 0}, {6, 0}, {6, 0}}), 0);
}

TEST_F(Orders, NoFreeMessengerKeepsTheMission) {
    // Setting Side alone is enough to make a messenger record count as taken; Active is left as it
    // was.
    for (int m = 1; m <= kMessengers; ++m) messenger(*g, m).Side = 1;
    corps(*g, 1).Mission = 2;
    corps(*g, 1).MissionTown = 1;
    // Only the rest dice are listed: the search for a free messenger comes before the urgency die.
    ScriptedDice dice{{6, 0}, {6, 0}};
    g->rng.SetScript(&dice);
    WriteAIOrders(*g, 2);
    g->rng.SetScript(nullptr);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+corps(*g, 1).Mission, 2);
    EXPECT_EQ(+g->vars.NewMessenger, 0);
}

TEST(ArmyHeadquarters, ComputerRatingOfTheNeighbours) {
    auto g = MakeFixtureGame();
    side(*g, 1).Human = 0;
    PlaceArmy(*g, 1, 10, 10);
    // A road everywhere takes the penalty for roadless hexes out of the rating, so only the
    // distance to the enemy tells the hexes apart.
    for (int x = 1; x <= kMapCols; ++x)
        for (int y = 1; y <= kMapRows; ++y) cell(*g, x, y).RoadClass = 1;
    // An enemy corps two hexes north: the headquarters' own hex rates
    // 100 + 2, north (1 hex from it) 100 + 4, south-east and south (3
    // hexes) 100: south-east comes first.
    PlaceCorps(*g, 1, 2, 10, 8);
    MoveArmyHeadquarters(*g);
    EXPECT_EQ(+army(*g, 1).X, 11);
    EXPECT_EQ(+army(*g, 1).Y, 11);
    // With the south-east and south hexes roadless (+ 100), the lowest is
    // north-east or south-west ... all at 2 hexes (+ 2) like the own hex,
    // which stays first on ties.
    army(*g, 1).X = 10;
    army(*g, 1).Y = 10;
    cell(*g, 11, 11).RoadClass = 0;
    cell(*g, 10, 11).RoadClass = 0;
    // South-west is 3 hexes from the enemy too, so it must lose its road as well or it would rate
    // 100 and win.
    cell(*g, 9, 11).RoadClass = 0;
    MoveArmyHeadquarters(*g);
    EXPECT_EQ(+army(*g, 1).X, 10);
    EXPECT_EQ(+army(*g, 1).Y, 10);
}

TEST(ArmyHeadquarters, ComputerStaysOnTiesAndAvoidsForbiddenHexes) {
    auto g = MakeFixtureGame();
    side(*g, 1).Human = 0;
    PlaceArmy(*g, 1, 10, 10);
    // The road under the headquarters is the only one laid here, so staying is cheaper than any
    // step.
    cell(*g, 10, 10).RoadClass = 1;
    MoveArmyHeadquarters(*g);
    EXPECT_EQ(+army(*g, 1).X, 10);
    EXPECT_EQ(+army(*g, 1).Y, 10) << "every neighbour is roadless";
    // Its own corps two hexes south: the hex toward it would rate lower,
    // but it is sea, enemy-held or across a river without a bridge.
    cell(*g, 10, 10).RoadClass = 0;
    for (int x = 1; x <= kMapCols; ++x)
        for (int y = 1; y <= kMapRows; ++y) cell(*g, x, y).RoadClass = 1;
    PlaceCorps(*g, 1, 1, 10, 12);
    // The lambdas capture nothing, which lets them convert to plain function pointers; whatever
    // they change must come in through the Game argument.
    struct Block {
        const char* what;
        void (*apply)(Game&);
    };
    const Block blocks[] = {
        {"sea", [](Game& gg) { cell(gg, 10, 11).Terrain = kSea; }},
        {"impassable", [](Game& gg) { cell(gg, 10, 11).Terrain = kImpassable; }},
        {"enemy control", [](Game& gg) { cell(gg, 10, 11).Control = 2; }},
        {"river", [](Game& gg) { cell(gg, 10, 11).Hexside[0] = kRiverHexside; }},
    };
    for (const Block& b : blocks) {
        // The previous block is undone and the headquarters put back, so each round tests one
        // obstacle alone.
        for (int y = 9; y <= 12; ++y) {
            cell(*g, 10, y).Terrain = kClear;
            cell(*g, 10, y).Control = 0;
            cell(*g, 10, y).Hexside[0] = 0;
        }
        army(*g, 1).X = 10;
        army(*g, 1).Y = 10;
        b.apply(*g);
        MoveArmyHeadquarters(*g);
        // Only the blocked hex is ruled out; whether the headquarters stays or steps elsewhere is
        // left open.
        EXPECT_FALSE(army(*g, 1).X == 10 && army(*g, 1).Y == 11) << b.what;
    }
    // With no obstacle left it does step to 10,11, which proves that the blocks above were what
    // kept it away.
    for (int y = 9; y <= 12; ++y) cell(*g, 10, y).Control = 0, cell(*g, 10, y).Hexside[0] = 0,
                                  cell(*g, 10, y).Terrain = kClear;
    army(*g, 1).X = 10;
    army(*g, 1).Y = 10;
    MoveArmyHeadquarters(*g);
    EXPECT_EQ(+army(*g, 1).Y, 11);
}

TEST(ArmyHeadquarters, HumanStepTowardTheEnemy) {
    struct Case {
        const char* what;
        int enemyY;
        bool ownDivisionAhead;
        bool steps;
    };
    // The step under test is from 10,10 to 10,9. An enemy at row 7 would then be 2 hexes away and
    // holds the headquarters back, unless an own division already stands on 10,9; an enemy at row
    // 2 is too far to matter.
    const Case cases[] = {
        {"enemy 3 hexes ahead, own corps behind", 7, false, false},
        {"onto a hex held by an own division", 7, true, true},
        {"enemy far away", 2, false, true},
    };
    for (const Case& c : cases) {
        auto g = MakeFixtureGame();
        AllRoads(*g);
        side(*g, 1).Human = 1;
        TArmyRec& a = PlaceArmy(*g, 1, 10, 10);
        a.DestX = 10;
        a.DestY = 5;
        PlaceCorps(*g, 1, 2, 10, c.enemyY);
        PlaceCorps(*g, 2, 1, 10, 15);
        if (c.ownDivisionAhead) {
            PlaceDivision(*g, 1, 2, 5);
            // Only the row is changed, since corps 2 and its division are already in column 10.
            division(*g, 1).Y = 9;
        }
        MoveArmyHeadquarters(*g);
        EXPECT_EQ(+army(*g, 1).Y, c.steps ? 9 : 10) << c.what;
    }
}

TEST(ArmyHeadquarters, HumanFollowsItsAttachedCorps) {
    auto g = MakeFixtureGame();
    AllRoads(*g);
    side(*g, 1).Human = 1;
    TArmyRec& a = PlaceArmy(*g, 1, 10, 10);
    PlaceCorps(*g, 3, 1, 10, 14);
    // No destination is set by hand: the move copies the attached corps's hex into it and then
    // takes one step that way, from row 10 to 11.
    a.AttachedCorps = 3;
    MoveArmyHeadquarters(*g);
    EXPECT_EQ(+army(*g, 1).DestY, 14);
    EXPECT_EQ(+army(*g, 1).Y, 11);
}

TEST(ArmyHeadquarters, ArmyWithoutSideIsMadeInactive) {
    auto g = MakeFixtureGame();
    army(*g, 1).Active = 1;
    army(*g, 1).Side = 0;
    MoveArmyHeadquarters(*g);
    EXPECT_EQ(+army(*g, 1).Active, 0);
}

// In a network game a human army headquarters' step is announced as the
// unit-moved message's army kind (3), whatever the army's stack kind is.
TEST(ArmyHeadquarters, AStepOfANetworkGameIsSentAsAnArmyMove) {
    // Only the unit-moved message is recorded; the rest of the peer's behaviour comes from
    // NullPeer.
    struct Sent : NullPeer {
        std::vector<std::pair<int, int>> moves;
        void SendUnitMoved(MovedUnitKind kind, int index) override { moves.emplace_back(kind, index); }
    } peer;
    // The peer is declared before the game that points to it, so it is destroyed after it.
    auto g = MakeFixtureGame();
    g->peer = &peer;
    g->header().Networked = 1;
    side(*g, 1).Human = 1;
    TArmyRec& a = PlaceArmy(*g, 1, 10, 10);
    a.DestX = 10;
    a.DestY = 14;
    reference::LayRoadPath(*g, 10, 10, {4, 4, 4, 4});   // a road south to 10,14
    MoveArmyHeadquarters(*g);
    // Without a step there would be nothing to announce, so this stops the test before an empty
    // list is blamed on the sending.
    ASSERT_NE(+army(*g, 1).Y, 10) << "the headquarters did not step";
    EXPECT_EQ(peer.moves, (std::vector<std::pair<int, int>>{{kMovedArmy, 1}}));
    // Pins the number itself, as the comparison above would still pass if the constant were
    // renumbered.
    EXPECT_EQ(+kMovedArmy, 3);
}

}  // namespace
}  // namespace korvanne
