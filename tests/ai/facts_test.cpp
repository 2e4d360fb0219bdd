#include <cstring>

#include "ai/planning.h"
#include "engine/hex.h"
#include "engine/route.h"
#include "tests/ai/ai_fixtures.h"

namespace korvanne {
namespace {

using namespace korvanne::testing;

TEST(Facts, StrengthNearTownsAndSuperiority) {
    auto g = MakeFixtureGame();
    PlaceTown(*g, 1, 10, 10, 2);
    PlaceTown(*g, 2, 30, 30, 2);
    PlaceCorps(*g, 1, 1, 11, 10);   // French, 1 hex away
    PlaceDivision(*g, 1, 1, 20).Spotted = 1;
    PlaceDivision(*g, 2, 1, 7);
    PlaceCorps(*g, 2, 2, 10, 13);   // Prussian, 3 hexes away
    PlaceDivision(*g, 3, 2, 8);
    PlaceCorps(*g, 3, 2, 10, 14);   // 4 hexes away: not counted
    PlaceDivision(*g, 4, 3, 50);
    ClearAIFacts(*g);
    UpdateBaseFacts(*g, 2);
    const TTownRec& t = town(*g, 1);
    EXPECT_EQ(+t.EnemyNear, 27);
    EXPECT_EQ(+t.SpottedEnemyNear, 20);
    EXPECT_EQ(+t.OwnNear, 8);
    EXPECT_EQ(+t.EnemySuperiority, 19);   // 8 * 3 / 2 = 12 < 27 and 10 < 27
    EXPECT_EQ(+t.OwnedFact, 1);
    EXPECT_EQ(+town(*g, 2).EnemyNear, 0);
    EXPECT_EQ(+town(*g, 2).OwnNear, 0);
    EXPECT_EQ(+town(*g, 2).EnemySuperiority, 0);
    EXPECT_EQ(+corps(*g, 1).AIOther, 1);
    EXPECT_EQ(+corps(*g, 2).AIOwn, 1);
}

TEST(Facts, StrengthSumsStopAtTheTopOfTheirField) {
    auto g = MakeFixtureGame();
    PlaceTown(*g, 1, 10, 10, 2);
    PlaceCorps(*g, 1, 1, 11, 10);
    for (int d = 1; d <= 3; ++d) PlaceDivision(*g, d, 1, 30000).Spotted = 1;
    ClearAIFacts(*g);
    UpdateBaseFacts(*g, 2);
    EXPECT_EQ(+town(*g, 1).EnemyNear, 65535);
    EXPECT_EQ(+town(*g, 1).SpottedEnemyNear, 65535);
    EXPECT_EQ(+town(*g, 1).EnemySuperiority, 65535);
}

TEST(Facts, NearestTownTiesGoToTheHighestNumber) {
    auto g = MakeFixtureGame();
    PlaceTown(*g, 3, 10, 8, 1);
    PlaceTown(*g, 7, 10, 12, 1);
    PlaceCorps(*g, 1, 1, 10, 10);
    ClearAIFacts(*g);
    UpdateBaseFacts(*g, 1);
    EXPECT_EQ(+corps(*g, 1).AINearestTown, 7);
}

TEST(Facts, ThreatenedAndEndangeredTowns) {
    auto g = MakeFixtureGame();
    PlaceTown(*g, 1, 10, 10, 2);   // linked to an enemy town
    PlaceTown(*g, 2, 20, 10, 1);
    PlaceTown(*g, 3, 5, 25, 2);    // enemy corps nearer than own
    PlaceTown(*g, 4, 30, 25, 2);   // safe
    g->connections.Entries[0] = TConnectionRec{2, 1, {0, 0}, 1};
    PlaceCorps(*g, 1, 1, 5, 27);
    PlaceCorps(*g, 2, 2, 30, 26);
    ClearAIFacts(*g);
    UpdateBaseFacts(*g, 2);
    town(*g, 2).SpottedEnemyNear = 5;
    MarkThreatenedTowns(*g);
    MarkEndangeredTowns(*g);
    EXPECT_EQ(+town(*g, 1).Threatened, 1);
    EXPECT_EQ(+town(*g, 1).Endangered, 1) << "threatened, linked to an enemy town with strength near";
    EXPECT_EQ(+town(*g, 2).Threatened, 0) << "not own: safe";
    EXPECT_EQ(+town(*g, 3).Threatened, 1);
    EXPECT_EQ(+town(*g, 3).Endangered, 0);
    EXPECT_EQ(+town(*g, 4).Threatened, 0);
    EXPECT_TRUE(TownsConnectedKind1(*g, 1, 2));
    EXPECT_FALSE(TownsConnectedKind2(*g, 1, 2));
}

TEST(Facts, AnArmyWithoutCorpsIsInTrouble) {
    auto g = MakeFixtureGame();
    PlaceArmy(*g, 2, 10, 10);
    ClearAIFacts(*g);
    UpdateBaseFacts(*g, 2);
    MarkArmiesInTrouble(*g);
    EXPECT_EQ(+army(*g, 2).AIInTrouble, 1);
    PlaceCorps(*g, 1, 2, 10, 11);
    PlaceCorps(*g, 2, 2, 10, 12);
    PlaceCorps(*g, 3, 2, 10, 13).Stance = 0;
    MarkArmiesInTrouble(*g);
    EXPECT_EQ(+army(*g, 2).AIInTrouble, 0) << "one of three shattered";
    corps(*g, 2).Stance = 0;
    MarkArmiesInTrouble(*g);
    EXPECT_EQ(+army(*g, 2).AIInTrouble, 1);
}

TEST(Facts, ClearingKeepsTheFutureAndTheMissions) {
    auto g = MakeFixtureGame();
    TTownRec& t = town(*g, 4);
    t.FutureEnemy = 9;
    t.AttackPriority = 3;
    t.SupplyDemand = 12;
    t.Reserved65[0] = 1;
    corps(*g, 2).Mission = 5;
    corps(*g, 2).RequiredStrength = 7;
    army(*g, 1).AIDefenceTown = 4;
    army(*g, 1).AIObjective = 4;
    ClearAIFacts(*g);
    EXPECT_EQ(+t.FutureEnemy, 9);
    EXPECT_EQ(+t.AttackPriority, 0);
    EXPECT_EQ(+t.SupplyDemand, 12);
    EXPECT_EQ(+t.Reserved65[0], 1);
    EXPECT_EQ(+corps(*g, 2).Mission, 5);
    EXPECT_EQ(+corps(*g, 2).RequiredStrength, 0);
    EXPECT_EQ(+army(*g, 1).AIDefenceTown, 4);
    EXPECT_EQ(+army(*g, 1).AIObjective, 0);
}

// Lays a road from (x, y) to (tx, ty), each step to the neighbour nearest
// the goal (the first of equally near ones), open both ways.
void LayRoad(Game& g, int x, int y, int tx, int ty) {
    while (x != tx || y != ty) {
        int best = 0, bx = x, by = y, bestDist = HexDistance(x, y, tx, ty);
        for (int d = 1; d <= 6; ++d) {
            int nx, ny;
            Neighbour(x, y, d, nx, ny);
            if (!InGrid(nx, ny) || HexDistance(nx, ny, tx, ty) >= bestDist) continue;
            best = d;
            bx = nx;
            by = ny;
            bestDist = HexDistance(nx, ny, tx, ty);
        }
        ASSERT_NE(best, 0);
        cell(g, x, y).Road[best - 1] = 1;
        cell(g, bx, by).Road[OppositeDirection(best) - 1] = 1;
        x = bx;
        y = by;
    }
}

// A line of communication from (10, 5) to (10, 15), ten hexes apart, on
// the fixture's open country, tested for the army headquarters to its
// centre of operations, the headquarters to its base, and a corps to the
// centre.  Roads: straight down column 10; a detour east by column 18 (far
// more than twenty steps); a short way round hex (10, 10) by (12, 10).
TEST(Facts, LinesOfCommunicationAreCutOnlyByTheEnemyNearThem) {
    struct Case {
        const char* what;
        bool straight, detour, bypass;
        bool enemyControls;   // hex (10, 10), on the straight road
        int enemyX, enemyY;   // an enemy division (0: none)
        bool cut;
        int enemyStrength = 10, enemyMorale = 5;
    };
    const Case cases[] = {
        {"a hex the enemy left, its nearest division three hexes away", true, false, false, true, 13, 10, false},
        {"the same hex, an enemy division two hexes away", true, false, false, true, 12, 10, true},
        {"the same hex, an enemy division on it", true, false, false, true, 10, 10, true},
        {"the same hex, a shattered enemy division of morale 0 on it", true, false, false, true, 10, 10, false, 3, 0},
        {"the same hex, an enemy division of strength 0 on it", true, false, false, true, 10, 10, false, 0, 5},
        {"the same hex, an enemy division of strength 1 and morale 1 on it", true, false, false, true, 10, 10, true, 1, 1},
        {"a road that winds round on its own, no enemy", false, true, false, false, 0, 0, false},
        {"the same road, an enemy division beside it but no hex of it held", false, true, false, false, 10, 10, false},
        {"the long way round forced by the hex the enemy holds", true, true, false, true, 10, 10, true},
        {"a short way round the hex the enemy holds", true, false, true, true, 10, 10, false},
        {"no road at all", false, false, false, false, 0, 0, true},
    };
    enum Target { kArmy, kBase, kCorps };
    for (const Case& c : cases)
        for (const Target target : {kArmy, kBase, kCorps}) {
            auto g = MakeFixtureGame();
            if (c.straight) LayRoad(*g, 10, 5, 10, 15);
            if (c.detour) {
                LayRoad(*g, 10, 5, 18, 5);
                LayRoad(*g, 18, 5, 18, 15);
                LayRoad(*g, 18, 15, 10, 15);
            }
            if (c.bypass) {
                LayRoad(*g, 10, 9, 12, 10);
                LayRoad(*g, 12, 10, 10, 11);
            }
            if (c.enemyControls) cell(*g, 10, 10).Control = kPrussia;
            if (c.enemyX) {
                PlaceCorps(*g, 9, kPrussia, c.enemyX, c.enemyY);
                PlaceDivision(*g, 20, 9, c.enemyStrength).Morale = static_cast<u8>(c.enemyMorale);
            }
            // The tested line runs from (10, 5) to (10, 15); the others have
            // both ends on one hex.
            const bool fromCorps = target == kCorps;
            TArmyRec& a = PlaceArmy(*g, kFrance, 10, fromCorps ? 15 : 5);
            PlaceTown(*g, 1, 10, target == kBase ? 5 : 15, kFrance);
            a.Centre = 1;
            a.BaseX = 10;
            a.BaseY = static_cast<u16>(target == kBase ? 15 : a.Y);
            PlaceCorps(*g, 1, kFrance, 10, fromCorps ? 5 : town(*g, 1).Y);
            // Stale values: every test writes its own.
            const u8 stale = c.cut ? 0 : 1;
            a.AICutOff = a.AIBaseOutOfReach = corps(*g, 1).AICutOff = stale;
            CheckLinesOfCommunication(*g, kFrance);
            const char* names[] = {"army", "base", "corps"};
            const auto expect = [&](Target t) { return t == target && c.cut ? 1 : 0; };
            EXPECT_EQ(+a.AICutOff, expect(kArmy)) << c.what << ", " << names[target];
            EXPECT_EQ(+a.AIBaseOutOfReach, expect(kBase)) << c.what << ", " << names[target];
            EXPECT_EQ(+corps(*g, 1).AICutOff, expect(kCorps)) << c.what << ", " << names[target];
            if (c.detour && !c.straight) {
                EXPECT_GT(RoadRoute(*g, 10, 5, 10, 15, kFrance), 20) << "the detour is long";
            }
        }
}

// The enemy's control on the map and the other users of the route stay as
// they were: a hex the enemy left still bars the reinforcement route.
TEST(Facts, TheRouteKindStillBarsEveryHexTheEnemyControls) {
    auto g = MakeFixtureGame();
    LayRoad(*g, 10, 5, 10, 15);
    cell(*g, 10, 10).Control = kPrussia;
    PlaceArmy(*g, kFrance, 10, 5);
    PlaceTown(*g, 1, 10, 15, kFrance);
    army(*g, 1).Centre = 1;
    CheckLinesOfCommunication(*g, kFrance);
    EXPECT_EQ(+army(*g, 1).AICutOff, 0);
    EXPECT_EQ(+cell(*g, 10, 10).Control, kPrussia);
    EXPECT_EQ(CommunicationRoute(*g, 10, 5, 10, 15, kFrance), 101);
    EXPECT_EQ(+g->route.RouteFound, 0);
}

TEST(PlanningPass, BothSidesHumanDoNothing) {
    auto g = MakeFixtureGame();
    side(*g, 1).Human = side(*g, 2).Human = 1;
    g->header().AITurn = 4;
    RunComputerOpponent(*g);
    EXPECT_EQ(+g->header().AITurn, 4);
}

TEST(PlanningPass, EachComputerSideCountsAPassAndRecordsIt) {
    auto g = MakeFixtureGame();
    GiveMemory(*g, 1);
    side(*g, 1).Human = side(*g, 2).Human = 0;
    PlaceTown(*g, 1, 10, 10, 1);
    PlaceArmy(*g, 1, 5, 5);
    PlaceArmy(*g, 2, 30, 20);
    PlaceCorps(*g, 1, 1, 6, 6);
    PlaceDivision(*g, 1, 1, 10);
    PlaceCorps(*g, 2, 2, 29, 20);
    PlaceDivision(*g, 2, 2, 10);
    RunComputerOpponent(*g);
    EXPECT_EQ(+g->header().AITurn, 2);
    EXPECT_EQ(+historySlot(*g->history, 1).TurnsRecorded, 2);
    // Prussia planned last: its view of town 1 is the one recorded at turn 2.
    EXPECT_EQ(+town(*g, 1).NotOwnedFact, 1);
    EXPECT_EQ(+historyEntry(*g->history, 1, 2, 1).Owner, 1);
}

TEST(PlanningPass, FullFogSeesOnlyWhatPastGamesPredict) {
    auto g = MakeFixtureGame();
    GiveMemory(*g, 1);
    side(*g, 1).Human = 1;
    side(*g, 2).Human = 0;
    side(*g, 2).FogLevel = kFogFull;
    PlaceTown(*g, 1, 10, 10, 2);
    PlaceCorps(*g, 1, 1, 10, 11);
    PlaceDivision(*g, 1, 1, 40).Spotted = 1;
    RunComputerOpponent(*g);
    EXPECT_EQ(+town(*g, 1).EnemyNear, 40);
    EXPECT_EQ(+town(*g, 1).SpottedEnemyNear, 0);
    EXPECT_EQ(+town(*g, 1).Endangered, 0);
}

}  // namespace
}  // namespace korvanne

namespace korvanne {
namespace {

using namespace korvanne::testing;

// References that a state may hold (0 for "none" wherever a loaded state
// allows it, a MissionParam or a connection out of range) are not followed:
// the pass, the orders and the headquarters' steps complete, and a reference
// beyond its table counts as none: the same game with those references
// cleared plans to the same bytes, and the valid corps and towns get their
// facts.
TEST(PlanningPass, ReferencesOutOfRangeAreNotFollowed) {
    const auto make = [](bool outOfRange) {
        auto g = MakeFixtureGame();
        FillPattern(*g);
        GiveMemory(*g, 2);
        side(*g, 1).Human = side(*g, 2).Human = 0;
        for (int c = 1; c <= kCorps; ++c) {
            TCorpsRec& r = PlaceCorps(*g, c, 1 + c % 2, 1 + c * 2, 1 + c);
            r.Army = static_cast<u8>(c % 3 == 0 ? 0 : r.Side);
            r.MissionParam = static_cast<u16>(c * 40);
            r.Mission = static_cast<u16>(c % 9);
            r.MissionTown = 0;
        }
        for (int a = 1; a <= 2; ++a) {
            TArmyRec& r = PlaceArmy(*g, a, 5 * a, 5 * a);
            r.Centre = 0;
            r.AttachedCorps = 0;
            r.AIDefenceTown = 0;
            r.AIObjective = 0;
        }
        if (outOfRange) {
            g->connections.Entries[0] = TConnectionRec{1, 999, {0, 0}, 1};
            g->connections.Entries[1] = TConnectionRec{0, 5, {0, 0}, 2};
        } else {
            g->connections.Entries[0] = TConnectionRec{};
            g->connections.Entries[1] = TConnectionRec{};
        }
        town(*g, 31).X = 0;
        // A division of a corps beyond the table belongs to no corps and is
        // counted in no army: in the clean game, one of no corps and no army.
        TDivisionRec& d = division(*g, 7);
        d.Corps = outOfRange ? 99 : 0;
        if (!outOfRange) d.Army = 0;
        return g;
    };
    auto g = make(true);
    auto clean = make(false);
    for (int day = 0; day < 3; ++day) {
        ASSERT_NO_THROW(RunComputerOpponent(*g));
        ASSERT_NO_THROW(MoveArmyHeadquarters(*g));
        RunComputerOpponent(*clean);
        MoveArmyHeadquarters(*clean);
    }
    // The division's reference is left as it was, to be refused by the rules
    // that read it; everything else is as in the clean game.
    EXPECT_EQ(+division(*g, 7).Corps, 99);
    division(*g, 7).Corps = 0;
    division(*g, 7).Army = 0;
    EXPECT_EQ(std::memcmp(&g->state, &clean->state, sizeof g->state), 0);

    // The last side planned was Prussia: its own corps and the others'.
    for (int c = 1; c <= kCorps; ++c) {
        const TCorpsRec& r = corps(*g, c);
        if (!r.Active) continue;
        EXPECT_EQ(+r.AIOwn, r.Side == kPrussia ? 1 : 0) << "corps " << c;
        EXPECT_EQ(+r.AIOther, r.Side != kPrussia ? 1 : 0) << "corps " << c;
        EXPECT_GE(+r.AINearestTown, 1) << "corps " << c;
        EXPECT_LE(+r.AINearestTown, kTowns) << "corps " << c;
    }
    for (int t = 1; t <= kTowns; ++t) {
        const TTownRec& r = town(*g, t);
        if (!r.Exists) continue;
        EXPECT_EQ(+r.OwnedFact, r.Owner == kPrussia ? 1 : 0) << "town " << t;
    }
}

}  // namespace
}  // namespace korvanne
