// A plain route search that does exactly what the rules say, step by step:
// a work grid made and freed for every search, marking passes over the whole
// play rectangle, and a flood that scans the play rectangle once for each
// cost level 1..100.  It is slow and kept only to check the game's own
// search against it.  Its results go to the same shared globals
// (g.route.PathBuffer, RouteLength, RouteFound, RoadOnlySearch).
//
// Also here: the maps the route tests and the route benchmark run on.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/game.h"
#include "engine/route_state.h"

namespace korvanne::reference {

class RouteSearch {
public:
    explicit RouteSearch(Game& g) : g_(g) {}

    void BeginRouteSearch();
    void EndRouteSearch();
    void MarkCrossCountryHexes();
    void MarkLandHexes();
    void MarkRoadNetwork();
    void BlockEnemyControlledHexes(int side);
    void BlockEnemyOccupiedHexes(int side);
    bool TryStep(int& x, int& y, int d) const;
    u16 StepCost(int fromX, int fromY, int toX, int toY, int d) const;
    void RelaxNeighbours(int x, int y);
    void FloodRoute(int startX, int startY, int goalX, int goalY);
    void ExtractRoute(int startX, int startY, int goalX, int goalY);

    u16 CommunicationRoute(int sx, int sy, int gx, int gy, int side);
    u16 RoadRoute(int sx, int sy, int gx, int gy, int side);
    u16 DetourRoadRoute(int sx, int sy, int gx, int gy, int side);
    u16 RoadRouteAvoidingEnemyUnits(int sx, int sy, int gx, int gy, int side);
    u16 DivisionRoadRoute(int sx, int sy, int gx, int gy, int side);
    u16 HeadquartersRoute(int sx, int sy, int gx, int gy, int side);
    u16 CrossCountryRoute(int sx, int sy, int gx, int gy, int side);
    u16 CourierCrossCountryRoute(int sx, int sy, int gx, int gy, int side);
    u16 DivisionCrossCountryRoute(int sx, int sy, int gx, int gy, int side);
    u16 CourierRoute(int sx, int sy, int gx, int gy, int side);
    u16 ChooseRoadOrCrossCountry(int sx, int sy, int gx, int gy, int side);

    // The work grid between BeginRouteSearch and EndRouteSearch.
    bool HasGrid() const { return grid_ != nullptr; }
    TRouteCell Cell(int x, int y) const;

private:
    enum class Marks { CrossCountry, Land, Road };
    u16 RunKind(int sx, int sy, int gx, int gy, Marks marks, int block, int side,
                bool communication);
    TRouteCell& At(int x, int y) { return grid_[(x - 1) * kMapRows + (y - 1)]; }
    const TRouteCell& At(int x, int y) const { return grid_[(x - 1) * kMapRows + (y - 1)]; }
    bool InRect(int x, int y) const;

    Game& g_;
    std::unique_ptr<TRouteCell[]> grid_;
};

// The kinds of route by number, for tables of cases (0..10 in the order of
// the declarations above, CourierRoute and ChooseRoadOrCrossCountry last).
inline constexpr int kRouteKinds = 11;
const char* RouteKindName(int kind);
u16 RunReferenceKind(RouteSearch& ref, int kind, int sx, int sy, int gx, int gy, int side);
u16 RunGameKind(Game& g, int kind, int sx, int sy, int gx, int gy, int side);

// Map helpers.  LayRoad sets the road flag of the step from (x, y) in
// direction d, and of the step back unless bothWays is false, and gives both
// hexes a road class when they have none.  LayRoadPath lays a road along the
// directions and returns the hex it ends on.  SetHexside sets the feature of
// the hexside between (x, y) and its neighbour in d.  PlaceDivision makes
// division i active at a hex (strength 40 infantry, morale 3, posture 2).
void LayRoad(Game& g, int x, int y, int d, bool bothWays = true, int roadClass = 1);
std::pair<int, int> LayRoadPath(Game& g, int x, int y, const std::vector<int>& directions);
void SetHexside(Game& g, int x, int y, int d, int feature);
void PlaceDivision(Game& g, int i, int x, int y, int side, int corps);

// A random map for comparing searches: mixed terrain, roads (mostly two-way,
// a few one-way flags), rivers and other hexside features, control by both
// sides, and active divisions of both sides.  Sometimes the play rectangle
// is smaller than the map.  The same seed gives the same map.
void BuildRandomRouteMap(Game& g, u32 seed);

// A fixed campaign-like map for the benchmark: a network of roads between
// towns, two rivers crossed by bridges, woods, marsh, rough ground and broken
// country, the east held by side 2, and divisions of both sides on it.
void BuildBenchmarkMap(Game& g);

}  // namespace korvanne::reference
