// The route search, its route kinds and the stepping of units along a path.
// Every kind takes a start hex, a goal hex and a side (some kinds ignore the
// side) and returns a length; afterwards g.route.PathBuffer holds the route
// start first, g.route.RouteLength the length and g.route.RouteFound 1 or 0.
#pragma once

#include "engine/game.h"
#include "engine/hex.h"

namespace korvanne {

// The search engine and its building blocks.
void BeginRouteSearch(Game& g);
void EndRouteSearch(Game& g);
void MarkCrossCountryHexes(Game& g);
void MarkLandHexes(Game& g);
void MarkRoadNetwork(Game& g);
void BlockEnemyControlledHexes(Game& g, int side);
void BlockEnemyOccupiedHexes(Game& g, int side);
// Blocks the hexes another side controls while one of its active divisions
// with strength and morale above 0 stands within `radius` hexes of them.
void BlockUpheldEnemyHexes(Game& g, int side, int radius);
bool TryStep(Game& g, int& x, int& y, int d);
u16 StepCost(const Game& g, int fromX, int fromY, int toX, int toY, int d);
void RelaxNeighbours(Game& g, int x, int y);
void FloodRoute(Game& g, int startX, int startY, int goalX, int goalY);
void ExtractRoute(Game& g, int startX, int startY, int goalX, int goalY);
// The work grid's view of hex (x, y) in the search under way, or after the
// last one (for tests and tools); a hex outside the play rectangle reads as
// an empty cell.
TRouteCell RouteCellAt(const Game& g, int x, int y);

// Sets which hexes the search under way may enter, as the route kinds do
// in place of their marking passes (RoutePassRule, RouteBlockRule of
// route_state.h; the side for the blocking rules).  A road rule also sets
// RoadOnlySearch.  Call right after BeginRouteSearch.
void SetRoutePassRule(Game& g, u8 pass, u8 block, int side);

// The route kinds.
u16 CommunicationRoute(Game& g, int sx, int sy, int gx, int gy, int side);
u16 RoadRoute(Game& g, int sx, int sy, int gx, int gy, int side);
u16 DetourRoadRoute(Game& g, int sx, int sy, int gx, int gy, int side);
u16 RoadRouteAvoidingEnemyUnits(Game& g, int sx, int sy, int gx, int gy, int side);
u16 DivisionRoadRoute(Game& g, int sx, int sy, int gx, int gy, int side);
u16 HeadquartersRoute(Game& g, int sx, int sy, int gx, int gy, int side);
u16 CrossCountryRoute(Game& g, int sx, int sy, int gx, int gy, int side);
u16 CourierCrossCountryRoute(Game& g, int sx, int sy, int gx, int gy, int side);
u16 DivisionCrossCountryRoute(Game& g, int sx, int sy, int gx, int gy, int side);
// Messengers and couriers.
u16 CourierRoute(Game& g, int sx, int sy, int gx, int gy, int side);
// Supply trains and the supply rules.
u16 ChooseRoadOrCrossCountry(Game& g, int sx, int sy, int gx, int gy, int side);

// Stepping and the division planners.
u16 StackingCapacity(int terrain);
// Who steps along a path: mode 3 checks and moves a division; the other
// movers are moved by their caller and are stopped only by a river and the
// map's edge.
enum StepMode : u8 { kStepCourier = 1, kStepSupplyTrain = 2, kStepDivision = 3, kStepHeadquarters = 4 };
// What one step leaves: whether it was taken, and the hex the step's walk
// ends on.  A step taken ends on the hex entered (a division whose trail
// is full: on the trail's new start); a refused one on the start, or on
// the hex it would have entered when the hex's stacking, or a river on the
// far hex's own side (south, south-west, north-west), refused it.
struct PathStep {
    bool taken = false;
    Hex at;
};
// One step from `from` along g.route.PathBuffer entry 1.  Messengers and
// couriers, trains and headquarters: the caller moves its unit to `at`;
// a division (mode 3) is moved here.
PathStep StepAlongPath(Game& g, Hex from, int side, int division, StepMode mode, bool mayEnterEnemy);
struct HexResult {
    bool found = false;
    int x = 0;
    int y = 0;
};
HexResult NearestRoadHex(const Game& g, int x, int y, int radius);
HexResult NearestFriendlyRoadHex(const Game& g, int x, int y, int radius, int division);
void PlanDivisionRoute(Game& g, int division, int sx, int sy, int gx, int gy, int side);
void PlanSafeDivisionRoute(Game& g, int division, int sx, int sy, int gx, int gy, int side);
void PlanDetour(Game& g, int division, int x, int y, int side);

}  // namespace korvanne
