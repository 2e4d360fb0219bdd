// Stand-ins for the hex geometry, route and aggregate rules while those are
// not yet linked into this program: weak definitions that the real rules
// replace.  The distance follows the map's own rule exactly; a route is
// found along the straight distance when it is shorter than 50 steps.
#include "engine/aggregates.h"
#include "engine/hex.h"
#include "engine/route.h"

namespace korvanne {

#define KORVANNE_WEAK __attribute__((weak))

// Odd columns sit half a hex higher than even ones, so direction 2 leads from (10, 10) to (11, 10)
// but from (11, 10) to (12, 9). A direction outside 1 to 6 gives back the starting hex.
KORVANNE_WEAK void Neighbour(int x, int y, int d, int& nx, int& ny) {
    const bool odd = (x & 1) != 0;
    nx = x;
    ny = y;
    switch (d) {
        case 1: ny = y - 1; break;
        case 2: nx = x + 1; ny = odd ? y - 1 : y; break;
        case 3: nx = x + 1; ny = odd ? y : y + 1; break;
        case 4: ny = y + 1; break;
        case 5: nx = x - 1; ny = odd ? y : y + 1; break;
        case 6: nx = x - 1; ny = odd ? y - 1 : y; break;
        default: break;
    }
}

KORVANNE_WEAK u16 HexDistance(int x1, int y1, int x2, int y2) {
    const int dx = x1 > x2 ? x1 - x2 : x2 - x1;
    const int dy = y1 > y2 ? y1 - y2 : y2 - y1;
    if (dx == 0 || dy == 0) return static_cast<u16>(dx + dy);
    int a = dx / 2;
    // Crossing dx columns gains dx / 2 rows for free, and an odd dx one more when the starting
    // column's parity favours that way. From (10, 10) to (13, 13) a is 2, so the distance is 3 + 1
    // = 4.
    if ((dx & 1) && (((x1 & 1) && y2 < y1) || (!(x1 & 1) && y2 > y1))) ++a;
    return static_cast<u16>(dx + (dy - a > 0 ? dy - a : 0));
}

KORVANNE_WEAK void StepCursor(Game& g, int d) {
    const int x = g.vars.HexCursorX, y = g.vars.HexCursorY;
    // Only the starting hex is tested: a step off the edge is made, and further steps then do
    // nothing.
    if (x == 0 || x > g.header().PlayMaxX || y == 0 || y > g.header().PlayMaxY || d < 1 || d > 6) return;
    int nx, ny;
    Neighbour(x, y, d, nx, ny);
    g.vars.HexCursorX = static_cast<u16>(nx);
    g.vars.HexCursorY = static_cast<u16>(ny);
}

namespace {
u16 StraightRoute(Game& g, int sx, int sy, int gx, int gy) {
    const u16 d = HexDistance(sx, sy, gx, gy);
    // At 50 or more the distance is still returned, so only RouteFound tells failure.
    g.route.RouteFound = d < 50 ? 1 : 0;
    g.route.RouteLength = d;
    return d;
}
}  // namespace

KORVANNE_WEAK u16 CommunicationRoute(Game& g, int sx, int sy, int gx, int gy, int) {
    const u16 d = StraightRoute(g, sx, sy, gx, gy);
    return g.route.RouteFound ? d : 101;
}
KORVANNE_WEAK u16 CrossCountryRoute(Game& g, int sx, int sy, int gx, int gy, int) {
    return StraightRoute(g, sx, sy, gx, gy);
}
KORVANNE_WEAK u16 HeadquartersRoute(Game& g, int sx, int sy, int gx, int gy, int) {
    const u16 d = StraightRoute(g, sx, sy, gx, gy);
    // StepAlongPath takes its direction from this slot, so the route must be computed before the
    // step.
    g.route.PathBuffer[1] = static_cast<u16>(HexDirection(sx, sy, gx, gy));
    return d;
}
KORVANNE_WEAK u8 HexDirection(int x1, int y1, int x2, int y2) {
    const int dx = x1 > x2 ? x1 - x2 : x2 - x1;
    const int dy = y1 > y2 ? y1 - y2 : y2 - y1;
    const bool north = y1 > y2;
    // Ties go to the diagonals, and a level target counts as south: (10, 10) to (13, 10) gives 3.
    if (dy > dx) return north ? 1 : 4;
    if (x2 > x1) return north ? 2 : 3;
    if (x1 > x2) return north ? 6 : 5;
    return 0;
}
KORVANNE_WEAK bool StepAlongPath(Game& g, int, int, int, bool) {
    // Direction 0, stored when start and goal coincide, leaves the cursor in place, yet the result
    // is still true.
    StepCursor(g, g.route.PathBuffer[1]);
    return true;
}
KORVANNE_WEAK void UpdateAggregates(Game&) {}

}  // namespace korvanne
