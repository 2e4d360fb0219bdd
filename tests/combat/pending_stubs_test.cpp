// TEMPORARY: stand-ins for the hex geometry, routes and removal that are
// still being written elsewhere; deleted as soon as they land.
#include "engine/aggregates.h"
#include "engine/hex.h"
#include "engine/route.h"

namespace korvanne {

__attribute__((weak)) void Neighbour(int x, int y, int d, int& nx, int& ny) {
    const bool odd = x & 1;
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

__attribute__((weak)) u16 HexDistance(int x1, int y1, int x2, int y2) {
    const int dx = std::abs(x1 - x2), dy = std::abs(y1 - y2);
    if (dx == 0 || dy == 0) return static_cast<u16>(dx + dy);
    int a = dx / 2;
    if ((dx & 1) && (((x1 & 1) && y2 < y1) || (!(x1 & 1) && y2 > y1))) ++a;
    return static_cast<u16>(dx + std::max(0, dy - a));
}

__attribute__((weak)) void StepCursor(Game& g, int d) {
    const int x = g.vars.HexCursorX, y = g.vars.HexCursorY;
    if (x == 0 || x > g.header().PlayMaxX || y == 0 || y > g.header().PlayMaxY || d < 1 || d > 6) return;
    int nx, ny;
    Neighbour(x, y, d, nx, ny);
    g.vars.HexCursorX = static_cast<u16>(nx);
    g.vars.HexCursorY = static_cast<u16>(ny);
}

__attribute__((weak)) void RemoveDivision(Game& g, int d) {
    TDivisionRec& r = division(g, d);
    const int s = r.Side;
    g.tail().DivisionsShattered[s == 1 ? 0 : 1]++;
    r.Active = 0;
    r.X = r.Y = 0;
    r.Side = 0;
    r.Strength = 0;
    r.OffMap = 254;
    r.RetreatOwed = 0;
}

__attribute__((weak)) void PlanSafeDivisionRoute(Game&, int, int, int, int, int, int) {}

__attribute__((weak)) bool StepAlongPath(Game& g, int, int division, int mode, bool) {
    const int dir = g.route.PathBuffer[1];
    StepCursor(g, dir);
    if (mode == 3) {
        TDivisionRec& r = korvanne::division(g, division);
        r.X = g.vars.HexCursorX;
        r.Y = g.vars.HexCursorY;
    }
    return true;
}

}  // namespace korvanne
