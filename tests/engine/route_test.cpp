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

Dirs PathOf(const Game& g, int n) {
    Dirs v;
    for (int i = 1; i <= n; ++i) v.push_back(g.route.PathBuffer[i]);
    return v;
}

bool FirstTwentyEmpty(const Game& g) {
    for (int i = 1; i <= 20; ++i)
        if (g.route.PathBuffer[i] != 0) return false;
    return true;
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

// A river along the east side of column 10: every hexside between columns 10
// and 11.
void RiverEastOfColumn10(Game& g) {
    for (int y = 1; y <= kMapRows; ++y) {
        SetHexside(g, 10, y, 2, kRiverHexside);
        SetHexside(g, 10, y, 3, kRiverHexside);
    }
}

// A road serpentine of 60 steps from (3, 2): south 25, east 10, north 25.
const Dirs kSerpentine = Concat({Repeat({4}, 25), Repeat({2, 3}, 5), Repeat({1}, 25)});

using KindFn = u16 (*)(Game&, int, int, int, int, int);

struct RouteCase {
    const char* name;
    std::function<void(Game&)> build;
    KindFn kind;
    int sx, sy, gx, gy, side;
    u16 result;
    u8 found;
    Dirs path;   // the route found, or empty
};

TEST(RouteKinds, TableOfRoutesOnSmallMaps) {
    auto nothing = [](Game&) {};
    auto serpentine = [](Game& g) { LayRoadPath(g, 3, 2, kSerpentine); };
    auto river = [](Game& g) { RiverEastOfColumn10(g); };
    auto bridge = [](Game& g) {
        RiverEastOfColumn10(g);
        LayRoad(g, 10, 10, 2);   // a bridge from (10,10) to (11,10)
    };
    auto marsh = [](Game& g) { cell(g, 10, 13).Terrain = kMarsh; };
    auto marshRoad = [](Game& g) {
        cell(g, 10, 13).Terrain = kMarsh;
        cell(g, 10, 13).RoadClass = 2;
    };
    auto enemyGoal = [](Game& g) {
        LayRoadPath(g, 10, 10, {4, 4, 4, 4, 4});
        cell(g, 10, 15).Control = 2;
    };
    auto enemyHeldGoal = [](Game& g) {
        LayRoadPath(g, 10, 10, {4, 4, 4, 4, 4});
        cell(g, 10, 15).Control = 2;
        PlaceDivision(g, 5, 10, 15, 2, 10);
    };
    auto enemyHeldWithFriend = [](Game& g) {
        LayRoadPath(g, 10, 10, {4, 4, 4, 4, 4});
        cell(g, 10, 15).Control = 2;
        PlaceDivision(g, 5, 10, 15, 2, 10);
        PlaceDivision(g, 6, 10, 15, 1, 1);
    };
    const RouteCase cases[] = {
        // Open country: a straight line, and the tie between two ways of
        // equal cost going to the one offered first (lower row).
        {"clear straight", nothing, CrossCountryRoute, 10, 10, 10, 13, 1, 3, 1, {4, 4, 4}},
        {"clear tie", nothing, CrossCountryRoute, 10, 10, 12, 10, 1, 2, 1, {2, 3}},
        {"clear tie from odd column", nothing, CrossCountryRoute, 11, 10, 13, 10, 1, 2, 1, {2, 3}},
        // Eleven clear hexes are in reach, twelve are not.
        {"clear reach 11", nothing, CrossCountryRoute, 10, 5, 10, 16, 1, 11, 1, Repeat({4}, 11)},
        {"clear reach 12", nothing, CrossCountryRoute, 10, 5, 10, 17, 1, 0, 0, {}},
        {"land reach 12", nothing, DivisionCrossCountryRoute, 10, 5, 10, 17, 1, 0, 0, {}},
        // A river is crossed only by a bridge.
        {"river", river, CrossCountryRoute, 9, 10, 12, 10, 1, 0, 0, {}},
        {"river courier", river, CourierRoute, 9, 10, 12, 10, 1, 0, 0, {}},
        {"bridge", bridge, CrossCountryRoute, 9, 10, 12, 10, 1, 3, 1, {3, 2, 3}},
        {"bridge courier", bridge, CourierRoute, 9, 10, 12, 10, 1, 3, 1, {3, 2, 3}},
        // The road serpentine: found up to 50 steps, a failure beyond.
        {"road 30", serpentine, RoadRoute, 3, 2, 8, 26, 1, 30, 1,
         Concat({Repeat({4}, 25), Repeat({2, 3}, 2), {2}})},
        {"road 50", serpentine, RoadRoute, 3, 2, 13, 12, 1, 50, 1, Dirs(kSerpentine.begin(), kSerpentine.begin() + 50)},
        {"road 51", serpentine, RoadRoute, 3, 2, 13, 11, 1, 51, 0, {}},
        {"detour road 51", serpentine, DetourRoadRoute, 3, 2, 13, 11, 1, 51, 0, {}},
        {"communication 51", serpentine, CommunicationRoute, 3, 2, 13, 11, 1, 101, 0, {}},
        {"communication 10", serpentine, CommunicationRoute, 3, 2, 3, 12, 1, 10, 1, Repeat({4}, 10)},
        {"road from off the road", serpentine, RoadRoute, 5, 5, 3, 10, 1, 0, 0, {}},
        // Crossing open country toward the serpentine uses its road.
        {"cross country along a road", serpentine, CrossCountryRoute, 3, 2, 3, 27, 1, 25, 1, Repeat({4}, 25)},
        // Marsh without a road is land, not cross-country country.
        {"marsh cross country", marsh, CrossCountryRoute, 10, 10, 10, 13, 1, 0, 0, {}},
        {"marsh land", marsh, DivisionCrossCountryRoute, 10, 10, 10, 13, 1, 3, 1, {4, 4, 4}},
        {"marsh road cross country", marshRoad, CrossCountryRoute, 10, 10, 10, 13, 1, 3, 1, {4, 4, 4}},
        {"marsh road land", marshRoad, DivisionCrossCountryRoute, 10, 10, 10, 13, 1, 3, 1, {4, 4, 4}},
        // A goal the other side controls.
        {"enemy goal communication", enemyGoal, CommunicationRoute, 10, 10, 10, 15, 1, 101, 0, {}},
        {"enemy goal division road", enemyGoal, DivisionRoadRoute, 10, 10, 10, 15, 1, 0, 0, {}},
        {"enemy goal headquarters", enemyGoal, HeadquartersRoute, 10, 10, 10, 15, 1, 0, 0, {}},
        {"enemy goal division land", enemyGoal, DivisionCrossCountryRoute, 10, 10, 10, 15, 1, 0, 0, {}},
        {"enemy goal own side", enemyGoal, HeadquartersRoute, 10, 10, 10, 15, 2, 5, 1, {4, 4, 4, 4, 4}},
        {"enemy goal road", enemyGoal, RoadRoute, 10, 10, 10, 15, 1, 5, 1, {4, 4, 4, 4, 4}},
        {"empty enemy hex", enemyGoal, RoadRouteAvoidingEnemyUnits, 10, 10, 10, 15, 1, 5, 1, {4, 4, 4, 4, 4}},
        {"enemy-held hex", enemyHeldGoal, RoadRouteAvoidingEnemyUnits, 10, 10, 10, 15, 1, 0, 0, {}},
        {"enemy-held hex with a friend", enemyHeldWithFriend, RoadRouteAvoidingEnemyUnits, 10, 10, 10, 15, 1, 5, 1, {4, 4, 4, 4, 4}},
        {"enemy-held hex for its own side", enemyHeldGoal, RoadRouteAvoidingEnemyUnits, 10, 10, 10, 15, 2, 5, 1, {4, 4, 4, 4, 4}},
        // Ends outside the map.
        {"goal outside", nothing, CrossCountryRoute, 10, 10, 10, 33, 1, 0, 0, {}},
        {"goal column 0", nothing, RoadRoute, 10, 10, 0, 5, 1, 0, 0, {}},
        {"goal outside communication", nothing, CommunicationRoute, 10, 10, 44, 5, 1, 101, 0, {}},
        {"start outside", nothing, CrossCountryRoute, 0, 10, 2, 10, 1, 0, 0, {}},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = testing::MakeFixtureGame();
        c.build(*g);
        for (int i = 1; i <= 50; ++i) g->route.PathBuffer[i] = 6;   // leftovers
        const u16 r = c.kind(*g, c.sx, c.sy, c.gx, c.gy, c.side);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(g->route.RouteLength, c.result);
        EXPECT_EQ(g->route.RouteFound, c.found);
        if (c.found) {
            EXPECT_EQ(PathOf(*g, r), c.path);
            if (r < 20) {
                EXPECT_EQ(g->route.PathBuffer[r + 1], 0);
            }
        } else if (c.kind != CommunicationRoute) {
            EXPECT_TRUE(FirstTwentyEmpty(*g));
        }
        // What an earlier search left beyond entry 20 stays.
        if (r <= 20) {
            EXPECT_EQ(g->route.PathBuffer[21], 6);
        }
    }
}

// A failed communication route reports 101 and leaves the path buffer as
// the search left it: a route over 50 steps is there goal first.
TEST(RouteKinds, FailedCommunicationRouteKeepsThePathBuffer) {
    auto g = testing::MakeFixtureGame();
    LayRoadPath(*g, 3, 2, kSerpentine);
    EXPECT_EQ(CommunicationRoute(*g, 3, 2, 13, 11, 1), 101);
    EXPECT_EQ(g->route.RouteFound, 0);
    EXPECT_EQ(PathOf(*g, 3), (Dirs{1, 1, 1}));
    EXPECT_EQ(g->route.PathBuffer[50], 4);   // the second step from the start
}

TEST(RouteKinds, StartEqualToGoalIsAnEmptyRouteFound) {
    auto g = testing::MakeFixtureGame();
    LayRoadPath(*g, 10, 10, {4, 4});
    const KindFn kinds[] = {CommunicationRoute, RoadRoute, DetourRoadRoute,
                            RoadRouteAvoidingEnemyUnits, DivisionRoadRoute, HeadquartersRoute,
                            CrossCountryRoute, CourierCrossCountryRoute, DivisionCrossCountryRoute,
                            CourierRoute, ChooseRoadOrCrossCountry};
    for (KindFn k : kinds)
        for (auto [x, y] : {std::pair{10, 10}, std::pair{20, 20}}) {
            g->route.PathBuffer[1] = 3;
            g->route.RouteFound = 0;
            EXPECT_EQ(k(*g, x, y, x, y, 1), 0);
            EXPECT_EQ(g->route.RouteFound, 1);
            EXPECT_EQ(g->route.RouteLength, 0);
            EXPECT_TRUE(FirstTwentyEmpty(*g));
        }
}

TEST(RouteSearchEngine, StepCosts) {
    auto g = testing::MakeFixtureGame();
    Game& G = *g;
    cell(G, 5, 5).RoadClass = 1;
    cell(G, 7, 7).Terrain = kWoods;
    EXPECT_EQ(StepCost(G, 0, 0, 5, 5, 0), 1);    // start on a road
    EXPECT_EQ(StepCost(G, 0, 0, 7, 7, 0), 11);   // start in Woods
    cell(G, 8, 8).Terrain = kBroken;
    EXPECT_EQ(StepCost(G, 8, 7, 8, 8, 4), 13);   // into Broken
    LayRoad(G, 8, 7, 4);
    EXPECT_EQ(StepCost(G, 8, 7, 8, 8, 4), 1);    // along a road
    // Across a river: a road back from the hex entered makes it 1, else the
    // feature adds 100.
    SetHexside(G, 12, 12, 1, kRiverHexside);
    EXPECT_EQ(StepCost(G, 12, 12, 12, 11, 1), 109);
    EXPECT_EQ(StepCost(G, 12, 11, 12, 12, 4), 109);
    cell(G, 12, 12).Road[0] = 1;                  // one-way: the road leaves (12,12) northward
    EXPECT_EQ(StepCost(G, 12, 12, 12, 11, 1), 109);
    EXPECT_EQ(StepCost(G, 12, 11, 12, 12, 4), 1);
    struct TerrainCase {
        int terrain, cost;
    } terrains[] = {{kSea, 1}, {kClear, 9}, {kBroken, 13}, {kWoods, 11}, {kMarsh, 15},
                    {kRough, 17}, {kTown, 1}, {kImpassable, 1}};
    for (auto t : terrains) {
        cell(G, 20, 20).Terrain = static_cast<u8>(t.terrain);
        EXPECT_EQ(StepCost(G, 20, 19, 20, 20, 4), t.cost) << t.terrain;
    }
}

TEST(RouteSearchEngine, TryStepRiversRoadsAndEdges) {
    auto g = testing::MakeFixtureGame();
    Game& G = *g;
    SetHexside(G, 12, 12, 5, kRiverHexside);   // between (12,12) and its south-west (11,13)
    struct Case {
        int x, y, d;
        bool ok;
        int nx, ny;
    } cases[] = {
        {12, 12, 5, false, 12, 12},   // the river, no road
        {11, 13, 2, false, 11, 13},   // the same hexside from the other side
        {12, 12, 4, true, 12, 13},
        {5, 1, 1, false, 5, 1},       // north off row 1
        {5, 1, 2, false, 5, 1},       // odd column, row 1, north-east
        {6, 1, 2, true, 7, 1},        // even column, row 1, north-east
        {43, 5, 3, false, 43, 5},     // east edge
        {6, 32, 3, false, 6, 32},     // even column, last row, south-east
        {5, 32, 3, true, 6, 32},
        {1, 5, 6, false, 1, 5},       // west edge
        {6, 32, 5, false, 6, 32},
        {7, 32, 5, true, 6, 32},
        {10, 10, 0, true, 10, 10},    // no direction: allowed, moves nothing
    };
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        EXPECT_EQ(TryStep(G, x, y, c.d), c.ok) << c.x << "," << c.y << " d" << c.d;
        EXPECT_EQ(x, c.nx);
        EXPECT_EQ(y, c.ny);
    }
    // A road flag on the far side lets the step across the river.
    cell(G, 11, 13).Road[1] = 1;
    int x = 12, y = 12;
    EXPECT_TRUE(TryStep(G, x, y, 5));
    // Road-only: only along the current hex's road flags, rivers aside.
    G.route.RoadOnlySearch = 1;
    x = 12, y = 12;
    EXPECT_FALSE(TryStep(G, x, y, 5));
    x = 11, y = 13;
    EXPECT_TRUE(TryStep(G, x, y, 2));
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 12);
}

TEST(RouteSearchEngine, CostsOfTheFloodAndTheLevelCap) {
    auto g = testing::MakeFixtureGame();
    EXPECT_EQ(CrossCountryRoute(*g, 10, 5, 10, 16, 1), 11);
    // The tenth hex costs 99 and is expanded; the goal is reached at 108.
    EXPECT_EQ(RouteCellAt(*g, 10, 15).Cost, 99);
    EXPECT_EQ(RouteCellAt(*g, 10, 16).Cost, 108);
    EXPECT_EQ(RouteCellAt(*g, 10, 16).PrevY, 15);
    // The start is not marked reached at first, so the first neighbour to
    // expand (at level 18, column 9 before the others) offers it a way back
    // and it takes that way's cost.
    const TRouteCell start = RouteCellAt(*g, 10, 5);
    EXPECT_EQ(start.Reached, 1);
    EXPECT_EQ(start.Cost, 27);
    EXPECT_EQ(start.PrevX, 9);
    EXPECT_EQ(start.PrevY, 5);
    EXPECT_EQ(start.Direction, 3);
    // The eleventh hex costs 108 and is never expanded.
    EXPECT_EQ(CrossCountryRoute(*g, 10, 5, 10, 17, 1), 0);
    EXPECT_EQ(RouteCellAt(*g, 10, 16).Cost, 108);
    EXPECT_EQ(RouteCellAt(*g, 10, 17).Reached, 0);
}

TEST(RouteSearchEngine, BuildingBlocksInTheirOrder) {
    auto g = testing::MakeFixtureGame();
    Game& G = *g;
    LayRoadPath(G, 5, 5, {4, 4, 4});
    BeginRouteSearch(G);
    // Every hex starts impassable.
    EXPECT_EQ(RouteCellAt(G, 5, 6).Passable, 0);
    MarkRoadNetwork(G);
    EXPECT_EQ(G.route.RoadOnlySearch, 1);
    EXPECT_EQ(RouteCellAt(G, 5, 6).Passable, 1);
    EXPECT_EQ(RouteCellAt(G, 6, 6).Passable, 0);
    cell(G, 5, 7).Control = 2;
    BlockEnemyControlledHexes(G, 1);
    EXPECT_EQ(RouteCellAt(G, 5, 7).Passable, 0);
    FloodRoute(G, 5, 5, 5, 8);
    EXPECT_EQ(G.route.RouteFound, 0);
    ExtractRoute(G, 5, 5, 5, 8);
    EXPECT_EQ(G.route.RouteLength, 1);
    EndRouteSearch(G);

    // A goal that a marking pass made impassable is never reached.
    BeginRouteSearch(G);
    MarkRoadNetwork(G);
    FloodRoute(G, 5, 5, 5, 8);
    EXPECT_EQ(G.route.RouteFound, 1);
    ExtractRoute(G, 5, 5, 5, 8);
    EXPECT_EQ(G.route.RouteFound, 1);
    EXPECT_EQ(G.route.RouteLength, 3);
    EXPECT_EQ(PathOf(G, 3), (Dirs{4, 4, 4}));
    EndRouteSearch(G);
}

// Supply routes pick the road unless it is a long detour.
TEST(RouteKinds, ChooseRoadOrCrossCountry) {
    // From (10,10) to (10,18), 8 hexes: a long road of 20 steps around to
    // the east, and a short road through (11,14) of 9 or 11 steps that the
    // road search may not use, since an enemy division holds a hex of it in
    // enemy country.
    const Dirs longRoad = Concat({Repeat({2, 3}, 3), Repeat({4}, 8), Repeat({6, 5}, 3)});
    const Dirs short9 = {4, 4, 4, 3, 4, 5, 4, 4, 4};
    const Dirs short11 = {3, 3, 3, 4, 4, 5, 5, 5, 4, 4, 4};
    auto build = [&](Game& g, const Dirs& shortRoad, int ex, int ey) {
        EXPECT_EQ(LayRoadPath(g, 10, 10, longRoad), (std::pair{10, 18}));
        EXPECT_EQ(LayRoadPath(g, 10, 10, shortRoad), (std::pair{10, 18}));
        cell(g, ex, ey).Control = 2;
        PlaceDivision(g, 50, ex, ey, 2, 12);
    };
    {
        auto g = testing::MakeFixtureGame();
        build(*g, short9, 11, 14);
        EXPECT_EQ(ChooseRoadOrCrossCountry(*g, 10, 10, 10, 18, 1), 9);
        EXPECT_EQ(g->route.RouteFound, 1);
        EXPECT_EQ(PathOf(*g, 9), short9);
    }
    {
        auto g = testing::MakeFixtureGame();
        build(*g, short11, 13, 13);
        EXPECT_EQ(ChooseRoadOrCrossCountry(*g, 10, 10, 10, 18, 1), 20);
        EXPECT_EQ(g->route.RouteFound, 1);
        EXPECT_EQ(PathOf(*g, 20), longRoad);
        // The length left behind is the cross-country search's.
        EXPECT_EQ(g->route.RouteLength, 11);
    }
    {
        // No cross-country route: the goal is Marsh with road flags but no
        // road class, open to the road search only.
        auto g = testing::MakeFixtureGame();
        LayRoadPath(*g, 10, 10, longRoad);
        cell(*g, 10, 18).Terrain = kMarsh;
        cell(*g, 10, 18).RoadClass = 0;
        EXPECT_EQ(ChooseRoadOrCrossCountry(*g, 10, 10, 10, 18, 1), 20);
        EXPECT_EQ(g->route.RouteFound, 1);
        EXPECT_EQ(PathOf(*g, 20), longRoad);
        EXPECT_EQ(g->route.RouteLength, 0);
    }
    {
        // A road route up to twice the distance is taken at once.
        auto g = testing::MakeFixtureGame();
        EXPECT_EQ(LayRoadPath(*g, 10, 10, short11), (std::pair{10, 18}));
        EXPECT_EQ(ChooseRoadOrCrossCountry(*g, 10, 10, 10, 18, 1), 11);
        EXPECT_EQ(PathOf(*g, 11), short11);
    }
    {
        // No road route: the cross-country answer, found or not.
        auto g = testing::MakeFixtureGame();
        EXPECT_EQ(ChooseRoadOrCrossCountry(*g, 10, 10, 10, 18, 1), 8);
        EXPECT_EQ(g->route.RouteFound, 1);
        EXPECT_EQ(ChooseRoadOrCrossCountry(*g, 10, 1, 10, 18, 1), 0);
        EXPECT_EQ(g->route.RouteFound, 0);
    }
}

TEST(RouteKinds, CourierRouteIsTheCourierCrossCountryRoute) {
    auto g = testing::MakeFixtureGame();
    LayRoadPath(*g, 3, 2, kSerpentine);
    const u16 a = CourierRoute(*g, 3, 2, 9, 26, 1);
    const Dirs pa = PathOf(*g, a);
    const u16 b = CourierCrossCountryRoute(*g, 3, 2, 9, 26, 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(pa, PathOf(*g, b));
    EXPECT_EQ(a, 31);
}

}  // namespace
}  // namespace korvanne
