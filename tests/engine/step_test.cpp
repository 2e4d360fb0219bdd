#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/hex.h"
#include "engine/route.h"
#include "tests/support/fixtures.h"
#include "tests/support/reference_route.h"

namespace korvanne {
namespace {

using reference::LayRoad;
using reference::LayRoadPath;
using reference::PlaceDivision;
using reference::SetHexside;
using Dirs = std::vector<int>;

constexpr int kMover = 1;

Dirs DivisionPath(const Game& g, int i) {
    const TDivisionRec& d = division(g, i);
    Dirs v;
    for (int k = 0; k < 20; ++k) v.push_back(d.Path[k]);
    return v;
}

Dirs Padded(Dirs v) {
    v.resize(20, 0);
    return v;
}

Dirs Repeat(Dirs part, int times) {
    Dirs v;
    for (int i = 0; i < times; ++i) v.insert(v.end(), part.begin(), part.end());
    return v;
}

Dirs Concat(std::initializer_list<Dirs> parts) {
    Dirs v;
    for (const Dirs& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

void SetFriend(Game& g, int i, int x, int y, int corps, int strength, int urgency, int action = 1) {
    PlaceDivision(g, i, x, y, 1, corps);
    TDivisionRec& d = division(g, i);
    d.Strength = static_cast<u16>(strength);
    d.Urgency = static_cast<u8>(urgency);
    d.Action = static_cast<u16>(action);
}

void SetEnemy(Game& g, int i, int x, int y) { PlaceDivision(g, i, x, y, 2, 10); }

struct StepCase {
    const char* name;
    std::function<void(Game&)> setup;
    int mode;
    bool mayEnter;
    int d;
    bool ok;
    int cursorX, cursorY;   // the cursor afterwards
    int blocking;           // BlockingDivision afterwards (division mode)
};

// The mover is division 1 of side 1, corps 1, infantry, urgency 2, standing
// on (10,10); the hex south of it is (10,11).
TEST(StepAlongPath, TableOfSteps) {
    auto none = [](Game&) {};
    auto twoFriendsOtherCorps = [](Game& g) {
        SetFriend(g, 2, 10, 11, 5, 60, 2);
        SetFriend(g, 3, 10, 11, 5, 70, 3);
    };
    auto twoFriendsOwnCorps = [](Game& g) {
        SetFriend(g, 2, 10, 11, 1, 60, 2);
        SetFriend(g, 3, 10, 11, 1, 70, 3);
    };
    auto oneEnemy = [](Game& g) { SetEnemy(g, 7, 10, 11); };
    auto enemyThenBigFriend = [](Game& g) {
        SetEnemy(g, 7, 10, 11);
        SetFriend(g, 8, 10, 11, 5, 240, 2);
    };
    auto bigFriendThenEnemy = [](Game& g) {
        SetFriend(g, 2, 10, 11, 5, 240, 2);
        SetEnemy(g, 7, 10, 11);
    };
    auto lowUrgencyFriends = [](Game& g) {
        SetFriend(g, 2, 10, 11, 5, 200, 1);
        SetFriend(g, 3, 10, 11, 5, 200, 0);
    };
    auto restingFriends = [](Game& g) {
        SetFriend(g, 2, 10, 11, 5, 200, 2, 3);
        SetFriend(g, 3, 10, 11, 5, 200, 2, 3);
    };
    auto cavalryMover = [](Game& g) {
        division(g, kMover).Arm = kCavalry;
        SetFriend(g, 2, 10, 11, 5, 60, 2);
        SetFriend(g, 3, 10, 11, 5, 70, 3);
    };
    auto screening = [](Game& g) {
        division(g, kMover).Posture = 4;
        SetFriend(g, 2, 10, 11, 5, 200, 2);
        SetEnemy(g, 7, 10, 11);
    };
    auto noMorale = [&](Game& g) {
        oneEnemy(g);
        division(g, kMover).Morale = 0;
    };
    auto fallingBack = [&](Game& g) {
        oneEnemy(g);
        division(g, kMover).Posture = 1;
    };
    auto owingRetreat = [&](Game& g) {
        oneEnemy(g);
        division(g, kMover).RetreatOwed = 1;
    };
    auto roughHex = [](Game& g) {
        cell(g, 10, 11).Terrain = kRough;
        SetFriend(g, 2, 10, 11, 1, 94, 2);   // 1 + 47 = 48: still fits
    };
    auto roughHexFull = [](Game& g) {
        cell(g, 10, 11).Terrain = kRough;
        SetFriend(g, 2, 10, 11, 1, 96, 2);   // 1 + 48 = 49
    };
    auto townHex = [](Game& g) {
        cell(g, 10, 11).Terrain = kTown;
        SetFriend(g, 2, 10, 11, 5, 170, 2);   // 171
    };
    auto riverNorth = [](Game& g) { SetHexside(g, 10, 10, 1, kRiverHexside); };
    auto riverSouthWest = [](Game& g) { SetHexside(g, 10, 10, 5, kRiverHexside); };
    auto bridgeSouthWest = [](Game& g) {
        SetHexside(g, 10, 10, 5, kRiverHexside);
        cell(g, 9, 11).Road[1] = 1;   // the road on the far (north-east) side
    };
    auto topRow = [](Game& g) {
        division(g, kMover).Y = 1;
        g.vars.HexCursorY = 1;
    };
    auto lastColumn = [](Game& g) {
        division(g, kMover).X = 43;
        g.vars.HexCursorX = 43;
    };
    auto cursorOff = [](Game& g) { g.vars.HexCursorX = 0; };

    const StepCase cases[] = {
        {"open hex", none, 3, false, 4, true, 10, 11, 0},
        {"friends of another corps: 2 + 130 > 120", twoFriendsOtherCorps, 3, false, 4, false, 10, 11, 0},
        {"friends of the own corps: 2 + 65", twoFriendsOwnCorps, 3, false, 4, true, 10, 11, 0},
        {"attacking: 4", twoFriendsOtherCorps, 3, true, 4, true, 10, 11, 0},
        {"cavalry counts half: 2 + 65", cavalryMover, 3, false, 4, true, 10, 11, 0},
        {"friends of lower urgency count 1", lowUrgencyFriends, 3, false, 4, true, 10, 11, 0},
        {"resting friends count 2", restingFriends, 3, false, 4, true, 10, 11, 0},
        {"enemy, may not enter", oneEnemy, 3, false, 4, false, 10, 11, 7},
        {"enemy, may enter", oneEnemy, 3, true, 4, true, 10, 11, 7},
        {"enemy then friend: 2 + 241", enemyThenBigFriend, 3, false, 4, false, 10, 11, 7},
        {"friend then enemy: 2", bigFriendThenEnemy, 3, false, 4, true, 10, 11, 7},
        {"screen enters a crowded enemy hex", screening, 3, false, 4, true, 10, 11, 0},
        {"no morale may not enter", noMorale, 3, true, 4, false, 10, 11, 7},
        {"falling back may not enter", fallingBack, 3, true, 4, false, 10, 11, 7},
        {"owing a retreat may not enter", owingRetreat, 3, true, 4, false, 10, 11, 7},
        {"rough holds 48", roughHex, 3, false, 4, true, 10, 11, 0},
        {"rough full at 49", roughHexFull, 3, false, 4, false, 10, 11, 0},
        {"town holds 180", townHex, 3, false, 4, true, 10, 11, 0},
        {"river north: cursor stays", riverNorth, 3, true, 1, false, 10, 10, 0},
        {"river south-west: cursor on the neighbour", riverSouthWest, 3, true, 5, false, 9, 11, 0},
        {"bridge south-west", bridgeSouthWest, 3, true, 5, true, 9, 11, 0},
        {"off the top of the map", topRow, 3, true, 1, false, 10, 1, 0},
        {"off the east of the map", lastColumn, 3, true, 3, false, 43, 10, 0},
        {"no direction", none, 3, true, 0, false, 10, 10, 0},
        {"not a direction", none, 3, true, 7, false, 10, 10, 0},
        {"cursor off the map", cursorOff, 3, true, 4, false, 0, 10, 0},
        // Other movers: only the river and the map edge stop them.
        {"messenger into an enemy hex", oneEnemy, 1, false, 4, true, 10, 11, 0},
        {"train into a crowded hex", twoFriendsOtherCorps, 2, false, 4, true, 10, 11, 0},
        {"headquarters across a river", riverNorth, 4, false, 1, false, 10, 10, 0},
        {"headquarters off the map", topRow, 4, false, 1, false, 10, 1, 0},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = testing::MakeFixtureGame();
        PlaceDivision(*g, kMover, 10, 10, 1, 1);
        division(*g, kMover).Urgency = 2;
        division(*g, kMover).CrossedRiver = 1;
        g->vars.HexCursorX = 10;
        g->vars.HexCursorY = 10;
        c.setup(*g);
        const int startX = division(*g, kMover).X, startY = division(*g, kMover).Y;
        g->route.PathBuffer[1] = static_cast<u16>(c.d);
        g->route.BlockingDivision = 99;
        const int div = c.mode == 3 ? kMover : 0;
        // The set-up places the start on the window's cursor; the step
        // gives its end back and leaves the window's cursor where it was.
        const Hex start{g->vars.HexCursorX, g->vars.HexCursorY};
        const PathStep step =
            StepAlongPath(*g, start, 1, div, static_cast<StepMode>(c.mode), c.mayEnter);
        EXPECT_EQ(step.taken, c.ok);
        EXPECT_EQ(step.at.x, c.cursorX);
        EXPECT_EQ(step.at.y, c.cursorY);
        EXPECT_EQ(g->vars.HexCursorX, start.x);
        EXPECT_EQ(g->vars.HexCursorY, start.y);
        const TDivisionRec& m = division(*g, kMover);
        if (c.mode == 3) {
            EXPECT_EQ(g->route.BlockingDivision, c.blocking);
            if (c.ok) {
                EXPECT_EQ(int(m.X), c.cursorX);
                EXPECT_EQ(int(m.Y), c.cursorY);
            }
        } else {
            EXPECT_EQ(g->route.BlockingDivision, 99);
        }
        if (c.mode != 3 || !c.ok) {
            // A refused step, or another mover's, changes no division.
            EXPECT_EQ(int(m.X), startX);
            EXPECT_EQ(int(m.Y), startY);
            EXPECT_EQ(m.CrossedRiver, 1);
            EXPECT_EQ(int(m.TrailX), 0);
        }
    }
}

TEST(StepAlongPath, RiverCrossingAndTrail) {
    auto g = testing::MakeFixtureGame();
    PlaceDivision(*g, kMover, 10, 10, 1, 1);
    SetHexside(*g, 10, 10, 5, kRiverHexside);
    cell(*g, 9, 11).Road[1] = 1;
    Hex at;   // where the last step's walk ended
    auto step = [&](int d) {
        const TDivisionRec& m = division(*g, kMover);
        g->route.PathBuffer[1] = static_cast<u16>(d);
        const PathStep s = StepAlongPath(*g, {m.X, m.Y}, 1, kMover, kStepDivision, true);
        at = s.at;
        return s.taken;
    };
    // Across the bridge: the river is marked and the trail starts.
    ASSERT_TRUE(step(5));
    TDivisionRec& m = division(*g, kMover);
    EXPECT_EQ(m.CrossedRiver, 1);
    EXPECT_EQ(int(m.TrailX), 10);
    EXPECT_EQ(int(m.TrailY), 10);
    EXPECT_EQ(m.Trail[0], 5);
    // A plain step clears the mark; the trail fills entry by entry.
    ASSERT_TRUE(step(4));
    EXPECT_EQ(m.CrossedRiver, 0);
    EXPECT_EQ(m.Trail[1], 4);
    for (int k = 0; k < 8; ++k) ASSERT_TRUE(step(k % 2 == 0 ? 3 : 4));
    EXPECT_EQ(m.Trail[9], 4);
    // The eleventh step: the trail's start moves one hex along the oldest
    // step, the rest move down, the newest is entry 10, and the cursor is
    // left on the trail's new start.
    const int beforeX = m.X, beforeY = m.Y;
    ASSERT_TRUE(step(4));
    EXPECT_EQ(int(m.TrailX), 9);
    EXPECT_EQ(int(m.TrailY), 11);
    EXPECT_EQ(m.Trail[0], 4);
    EXPECT_EQ(m.Trail[1], 3);
    EXPECT_EQ(m.Trail[9], 4);
    EXPECT_EQ(int(m.X), beforeX);
    EXPECT_EQ(int(m.Y), beforeY + 1);
    EXPECT_EQ(at.x, 9);
    EXPECT_EQ(at.y, 11);
    // Walking the trail from its start ends on the division.
    int x = m.TrailX, y = m.TrailY;
    for (int k = 0; k < 10; ++k) Neighbour(x, y, m.Trail[k], x, y);
    EXPECT_EQ(x, int(m.X));
    EXPECT_EQ(y, int(m.Y));
}

TEST(StackingCapacity, ByTerrain) {
    EXPECT_EQ(StackingCapacity(kClear), 120);
    EXPECT_EQ(StackingCapacity(kBroken), 90);
    EXPECT_EQ(StackingCapacity(kWoods), 72);
    EXPECT_EQ(StackingCapacity(kMarsh), 72);
    EXPECT_EQ(StackingCapacity(kRough), 48);
    EXPECT_EQ(StackingCapacity(kTown), 180);
    EXPECT_EQ(StackingCapacity(kSea), 48);
    EXPECT_EQ(StackingCapacity(kImpassable), 48);
}

TEST(NearestRoadHex, LastRoadHexOfTheSquare) {
    auto g = testing::MakeFixtureGame();
    cell(*g, 9, 9).RoadClass = 1;
    cell(*g, 11, 11).RoadClass = 2;
    cell(*g, 11, 8).RoadClass = 1;
    HexResult r = NearestRoadHex(*g, 10, 10, 1);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.x, 11);
    EXPECT_EQ(r.y, 11);   // column 11 after column 9; row 11 after nothing
    r = NearestRoadHex(*g, 10, 10, 2);
    EXPECT_EQ(r.x, 11);
    EXPECT_EQ(r.y, 11);   // (11,8) comes before (11,11) in its column
    EXPECT_FALSE(NearestRoadHex(*g, 20, 20, 4).found);
    EXPECT_FALSE(NearestRoadHex(*g, 0, 10, 4).found);
    // At the map's corners the square is shifted inside: around (1,1) with
    // radius 2 it covers columns and rows 1..5.
    cell(*g, 5, 5).RoadClass = 1;
    r = NearestRoadHex(*g, 1, 1, 2);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.x, 5);
    cell(*g, 39, 28).RoadClass = 1;
    r = NearestRoadHex(*g, 43, 32, 2);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.x, 39);
    EXPECT_EQ(r.y, 28);
    // On a play rectangle narrower than the square it starts at column 1.
    g->header().PlayMaxX = 3;
    cell(*g, 1, 10).RoadClass = 1;
    r = NearestRoadHex(*g, 2, 10, 4);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.x, 1);
}

TEST(NearestRoadHex, FriendlyAndFree) {
    auto g = testing::MakeFixtureGame();
    PlaceDivision(*g, kMover, 10, 10, 1, 1);
    for (auto [x, y] : {std::pair{9, 9}, std::pair{11, 11}, std::pair{10, 12}}) {
        cell(*g, x, y).RoadClass = 1;
        cell(*g, x, y).Control = 1;
    }
    cell(*g, 11, 11).Control = 2;        // the enemy's
    PlaceDivision(*g, 30, 10, 12, 2, 10);  // held
    HexResult r = NearestFriendlyRoadHex(*g, 10, 10, 2, kMover);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.x, 9);
    EXPECT_EQ(r.y, 9);
    division(*g, 30).Active = 0;
    r = NearestFriendlyRoadHex(*g, 10, 10, 2, kMover);
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 12);
}

TEST(PlanDivisionRoute, RoadToRoad) {
    auto g = testing::MakeFixtureGame();
    const Dirs serpentine = Concat({Repeat({4}, 25), Repeat({2, 3}, 5), Repeat({1}, 25)});
    LayRoadPath(*g, 3, 2, serpentine);
    PlaceDivision(*g, kMover, 3, 2, 1, 1);
    // 30 road steps: the first 20.
    PlanDivisionRoute(*g, kMover, 3, 2, 8, 26, 1);
    EXPECT_EQ(DivisionPath(*g, kMover), Repeat({4}, 20));
    // 50 steps: the same 20.
    division(*g, kMover).Path[0] = 0;
    PlanDivisionRoute(*g, kMover, 3, 2, 13, 12, 1);
    EXPECT_EQ(DivisionPath(*g, kMover), Repeat({4}, 20));
    // 60 steps: the road route fails, and so does the cross-country one,
    // which reaches the goal first along the same road: an empty path.
    PlanDivisionRoute(*g, kMover, 3, 2, 13, 2, 1);
    EXPECT_EQ(DivisionPath(*g, kMover), Padded({}));
}

TEST(PlanDivisionRoute, RoadTooLongAndCountryTooWideLeavesAnEmptyPath) {
    auto g = testing::MakeFixtureGame();
    // 42 steps east along row 5, then 18 south.
    LayRoadPath(*g, 1, 5, Concat({Repeat({3, 2}, 21), Repeat({4}, 18)}));
    PlaceDivision(*g, kMover, 1, 5, 1, 1);
    for (int k = 0; k < 20; ++k) division(*g, kMover).Path[k] = 6;
    PlanDivisionRoute(*g, kMover, 1, 5, 43, 23, 1);
    EXPECT_EQ(DivisionPath(*g, kMover), Padded({}));
}

// A road from (4,10) to (24,10), laid east: even columns on row 10, odd
// columns on row 11.
void RoadAlongRow10(Game& g) { LayRoadPath(g, 4, 10, Repeat({3, 2}, 10)); }

TEST(PlanDivisionRoute, LegsToAndFromTheRoad) {
    struct Case {
        const char* name;
        int sx, sy, gx, gy;
        Dirs path;
    } cases[] = {
        // Off the road at (6,13): the road hex found at radius 2 is the last
        // of the square, (7,11); then along the road to (14,10).
        {"from off the road", 6, 13, 14, 10, Concat({{1, 1, 2}, Repeat({2, 3}, 3), {2}})},
        // To (14,13) off the road: along the road to (15,11), the last road
        // hex of the square around the goal, then across.
        {"to off the road", 4, 10, 14, 13, Concat({Repeat({3, 2}, 5), {3}, {5, 4, 4}})},
        // Both ends off the road: to the road, along it, and off it again.
        {"both off the road", 6, 13, 14, 13, Concat({{1, 1, 2}, Repeat({2, 3}, 4), {5, 4, 4}})},
        // No road hex within 4 of the start: one cross-country leg.
        {"no road near", 30, 25, 33, 25, {2, 2, 3}},
        // Start and goal outside the map: nothing changes.
        {"goal outside", 6, 13, 14, 33, Repeat({6}, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = testing::MakeFixtureGame();
        RoadAlongRow10(*g);
        PlaceDivision(*g, kMover, c.sx, c.sy, 1, 1);
        for (int k = 0; k < 20; ++k) division(*g, kMover).Path[k] = 6;
        PlanDivisionRoute(*g, kMover, c.sx, c.sy, c.gx, c.gy, 1);
        EXPECT_EQ(DivisionPath(*g, kMover), Padded(c.path));
    }
}

TEST(PlanDivisionRoute, FailedFirstLegFallsBackToOneCrossCountryLeg) {
    auto g = testing::MakeFixtureGame();
    RoadAlongRow10(*g);
    // Impassable ground all along row 12 cuts the division at (8,14) off
    // from the road: the leg to the road hex near it fails, no road leg is
    // walked from that hex, and the march goes straight across country to
    // the goal at (12,14).
    for (int x = 1; x <= kMapCols; ++x) cell(*g, x, 12).Terrain = kImpassable;
    PlaceDivision(*g, kMover, 8, 14, 1, 1);
    PlanDivisionRoute(*g, kMover, 8, 14, 12, 14, 1);
    const Dirs path = DivisionPath(*g, kMover);
    CrossCountryRoute(*g, 8, 14, 12, 14, 1);
    ASSERT_EQ(g->route.RouteFound, 1);
    Dirs cross;
    for (int i = 1; i <= g->route.RouteLength; ++i) cross.push_back(g->route.PathBuffer[i]);
    EXPECT_EQ(cross.size(), 4u);
    EXPECT_EQ(path, Padded(cross));
}

TEST(PlanSafeDivisionRoute, KeepsToFriendlyCountry) {
    auto g = testing::MakeFixtureGame();
    RoadAlongRow10(*g);
    PlaceDivision(*g, kMover, 6, 13, 1, 1);
    // No road hex is the division's side's: one whole cross-country leg of
    // the side-aware kind, which crosses Marsh.
    cell(*g, 7, 13).Terrain = kMarsh;
    cell(*g, 8, 13).Terrain = kMarsh;
    PlanSafeDivisionRoute(*g, kMover, 6, 13, 9, 13, 1);
    EXPECT_EQ(DivisionPath(*g, kMover), Padded({2, 2, 3}));   // through (7,13)
    // With the road hexes of row 10 the side's, the march joins the road at
    // the last of them in the square of radius 3, (8,10).
    for (int x = 4; x <= 24; ++x) cell(*g, x, 10).Control = 1;
    PlanSafeDivisionRoute(*g, kMover, 6, 13, 14, 10, 1);
    EXPECT_EQ(DivisionPath(*g, kMover), Padded(Concat({{1, 1, 2, 2}, Repeat({3, 2}, 3)})));
    // A road hex held by a division is no place to join the road: (6,10).
    PlaceDivision(*g, 40, 8, 10, 1, 2);
    PlanSafeDivisionRoute(*g, kMover, 6, 13, 14, 10, 1);
    EXPECT_EQ(DivisionPath(*g, kMover), Padded(Concat({{1, 1, 1}, Repeat({3, 2}, 4)})));
    // Road to road through a hex the enemy controls: the road leg fails and
    // the march goes across country around it.
    division(*g, 40).Active = 0;
    cell(*g, 10, 10).Control = 2;
    division(*g, kMover).X = 6;
    division(*g, kMover).Y = 10;
    PlanSafeDivisionRoute(*g, kMover, 6, 10, 14, 10, 1);
    DivisionCrossCountryRoute(*g, 6, 10, 14, 10, 1);
    ASSERT_EQ(g->route.RouteFound, 1);
    Dirs cross;
    for (int i = 1; i <= g->route.RouteLength; ++i) cross.push_back(g->route.PathBuffer[i]);
    EXPECT_EQ(DivisionPath(*g, kMover), Padded(cross));
}

TEST(PlanDetour, AroundOccupiedHexes) {
    auto g = testing::MakeFixtureGame();
    PlaceDivision(*g, kMover, 10, 10, 1, 1);
    const Dirs old = Concat({Repeat({4}, 10), Repeat({3}, 10)});
    for (int k = 0; k < 20; ++k) division(*g, kMover).Path[k] = static_cast<u8>(old[k]);
    PlaceDivision(*g, 2, 10, 11, 1, 1);
    PlaceDivision(*g, 3, 10, 12, 2, 10);
    PlaceDivision(*g, 4, 10, 13, 1, 1);
    // The road around: (11,11), (11,12), (11,13), (11,14), then (10,14).
    LayRoadPath(*g, 10, 10, {3, 4, 4, 4, 5});
    PlanDetour(*g, kMover, 10, 10, 1);
    // The detour to the fourth hex, then the old entries 5 to 18 (up to the
    // path's entry 19).
    EXPECT_EQ(DivisionPath(*g, kMover),
              Padded(Concat({{3, 4, 4, 4, 5}, Repeat({4}, 6), Repeat({3}, 8)})));

    // A road straight on (the detour search does not mind divisions): four
    // steps, then all of the old entries 5 to 19.
    {
        auto h = testing::MakeFixtureGame();
        PlaceDivision(*h, kMover, 10, 10, 1, 1);
        for (int k = 0; k < 20; ++k) division(*h, kMover).Path[k] = static_cast<u8>(old[k]);
        PlaceDivision(*h, 2, 10, 11, 1, 1);
        PlaceDivision(*h, 3, 10, 12, 2, 10);
        PlaceDivision(*h, 4, 10, 13, 1, 1);
        LayRoadPath(*h, 10, 10, {4, 4, 4, 4});
        PlanDetour(*h, kMover, 10, 10, 1);
        EXPECT_EQ(DivisionPath(*h, kMover),
                  Padded(Concat({{4, 4, 4, 4}, Repeat({4}, 6), Repeat({3}, 9)})));
    }

    // Nothing free within ten: nothing changes.
    for (int k = 0; k < 20; ++k) division(*g, kMover).Path[k] = static_cast<u8>(old[k]);
    for (int i = 0; i < 10; ++i) PlaceDivision(*g, 20 + i, 10, 11 + i, 1, 1);
    PlanDetour(*g, kMover, 10, 10, 1);
    EXPECT_EQ(DivisionPath(*g, kMover), old);

    // No road detour: the path is emptied.
    for (int i = 0; i < 10; ++i) division(*g, 20 + i).Active = 0;
    auto h = testing::MakeFixtureGame();
    PlaceDivision(*h, kMover, 10, 10, 1, 1);
    for (int k = 0; k < 20; ++k) division(*h, kMover).Path[k] = static_cast<u8>(old[k]);
    PlaceDivision(*h, 2, 10, 11, 1, 1);
    PlanDetour(*h, kMover, 10, 10, 1);
    EXPECT_EQ(DivisionPath(*h, kMover), Padded({}));
}

}  // namespace
}  // namespace korvanne
