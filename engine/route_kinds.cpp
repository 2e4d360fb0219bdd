// The route kinds: each is one complete search with its own recipe of
// marking passes.  Road kinds keep to the road network, cross-country kinds
// may leave it, and the side-aware kinds keep out of hexes the enemy
// controls or holds.
#include <algorithm>

#include "engine/hex.h"
#include "engine/route.h"

namespace korvanne {

namespace {

bool InPlayRect(const Game& g, int x, int y) {
    const TGameHeader& h = g.header();
    return x >= std::max<int>(1, h.PlayMinX) && x <= std::min<int>(kMapCols, h.PlayMaxX) &&
           y >= std::max<int>(1, h.PlayMinY) && y <= std::min<int>(kMapRows, h.PlayMaxY);
}

// The frame every kind shares.  The recipe of marking passes is given as the
// rule the flood applies to each hex it reaches:
//   road network                        -> kPassRoad
//   cross-country hexes                 -> kPassCrossCountry
//   land hexes                          -> kPassLand
//   then enemy-controlled hexes blocked -> kBlockControlled
//   or enemy-occupied hexes blocked     -> kBlockOccupied
// A search that finds nothing leaves path entries 1..20 empty and the length
// the search left (0, or 51 for a route over 50 steps); a communication
// route reports 101 instead, larger than any route.
u16 RunRouteKind(Game& g, int sx, int sy, int gx, int gy, u8 pass, u8 block, int side,
                 bool communication) {
    RouteVars& r = g.route;
    BeginRouteSearch(g);
    r.RouteLength = 0;
    if (sx == gx && sy == gy) {
        r.RouteFound = 1;
    } else if (!InPlayRect(g, sx, sy) || !InPlayRect(g, gx, gy)) {
        r.RouteFound = 0;
    } else {
        SetRoutePassRule(g, pass, block, side);
        FloodRoute(g, sx, sy, gx, gy);
        if (r.RouteFound == 1) ExtractRoute(g, sx, sy, gx, gy);
    }
    if (r.RouteFound == 0) {
        if (communication) {
            r.RouteLength = 101;
        } else {
            for (int i = 1; i <= 20; ++i) r.PathBuffer[i] = 0;
        }
    }
    EndRouteSearch(g);
    return r.RouteLength;
}

}  // namespace

u16 CommunicationRoute(Game& g, int sx, int sy, int gx, int gy, int side) {
    return RunRouteKind(g, sx, sy, gx, gy, kPassRoad, kBlockControlled, side, true);
}

u16 RoadRoute(Game& g, int sx, int sy, int gx, int gy, int) {
    return RunRouteKind(g, sx, sy, gx, gy, kPassRoad, kBlockNone, 0, false);
}

u16 DetourRoadRoute(Game& g, int sx, int sy, int gx, int gy, int) {
    return RunRouteKind(g, sx, sy, gx, gy, kPassRoad, kBlockNone, 0, false);
}

u16 RoadRouteAvoidingEnemyUnits(Game& g, int sx, int sy, int gx, int gy, int side) {
    return RunRouteKind(g, sx, sy, gx, gy, kPassRoad, kBlockOccupied, side, false);
}

u16 DivisionRoadRoute(Game& g, int sx, int sy, int gx, int gy, int side) {
    return RunRouteKind(g, sx, sy, gx, gy, kPassRoad, kBlockControlled, side, false);
}

u16 HeadquartersRoute(Game& g, int sx, int sy, int gx, int gy, int side) {
    return RunRouteKind(g, sx, sy, gx, gy, kPassRoad, kBlockControlled, side, false);
}

u16 CrossCountryRoute(Game& g, int sx, int sy, int gx, int gy, int) {
    return RunRouteKind(g, sx, sy, gx, gy, kPassCrossCountry, kBlockNone, 0, false);
}

u16 CourierCrossCountryRoute(Game& g, int sx, int sy, int gx, int gy, int) {
    return RunRouteKind(g, sx, sy, gx, gy, kPassCrossCountry, kBlockNone, 0, false);
}

u16 DivisionCrossCountryRoute(Game& g, int sx, int sy, int gx, int gy, int side) {
    return RunRouteKind(g, sx, sy, gx, gy, kPassLand, kBlockControlled, side, false);
}

u16 CourierRoute(Game& g, int sx, int sy, int gx, int gy, int side) {
    return CourierCrossCountryRoute(g, sx, sy, gx, gy, side);
}

// A road route up to twice the straight distance is always taken; a longer
// road detour gives way only to a cross-country route of at most half its
// length; without a road route the cross-country route (found or not) is the
// answer.  When the road route is written back after the cross-country
// search, RouteLength keeps the cross-country search's value: callers use the
// returned length.
u16 ChooseRoadOrCrossCountry(Game& g, int sx, int sy, int gx, int gy, int side) {
    RouteVars& r = g.route;
    const int d = HexDistance(sx, sy, gx, gy);
    const u16 road = RoadRouteAvoidingEnemyUnits(g, sx, sy, gx, gy, side);
    const bool roadFound = r.RouteFound == 1;
    u16 kept[20];
    std::copy(r.PathBuffer + 1, r.PathBuffer + 21, kept);
    if (roadFound && road <= 2 * d) return road;
    const u16 cross = CrossCountryRoute(g, sx, sy, gx, gy, side);
    if (roadFound && (r.RouteFound == 0 || cross > road / 2)) {
        std::copy(kept, kept + 20, r.PathBuffer + 1);
        r.RouteFound = 1;
        return road;
    }
    return cross;
}

}  // namespace korvanne
