#include "engine/hex.h"

#include <algorithm>
#include <cstdlib>

namespace korvanne {

namespace {

// Column and row offsets of the six neighbours, for odd and for even
// columns: in an odd column the two side neighbours toward the north lie one
// row up, in an even column they lie on the same row.
constexpr int kOddDx[7] = {0, 0, 1, 1, 0, -1, -1};
constexpr int kOddDy[7] = {0, -1, -1, 0, 1, 0, -1};
constexpr int kEvenDx[7] = {0, 0, 1, 1, 0, -1, -1};
constexpr int kEvenDy[7] = {0, -1, 0, 1, 1, 1, 0};

}  // namespace

void Neighbour(int x, int y, int d, int& nx, int& ny) {
    if (d < 1 || d > 6) {
        nx = x;
        ny = y;
        return;
    }
    if (x & 1) {
        nx = x + kOddDx[d];
        ny = y + kOddDy[d];
    } else {
        nx = x + kEvenDx[d];
        ny = y + kEvenDy[d];
    }
}

bool RoadLeaves(const Game& g, int x, int y, int dir) {
    return InGrid(x, y) && dir >= 1 && dir <= 6 && cell(g, x, y).Road[dir - 1] != 0;
}

u8 HexDirection(int x1, int y1, int x2, int y2) {
    // A rough heading with no correction for the column's parity.
    const int east = x2 > x1 ? 1 : (x1 > x2 ? -1 : 0);
    const bool north = y1 > y2;
    const int dx = std::abs(x1 - x2);
    const int dy = std::abs(y1 - y2);
    if (dy > dx) return north ? 1 : 4;
    if (east > 0) return north ? 2 : 3;
    if (east < 0) return north ? 6 : 5;
    return 0;
}

u8 NeighbourDirection(int x1, int y1, int x2, int y2) {
    for (int d = 1; d <= 6; ++d) {
        int nx = 0, ny = 0;
        Neighbour(x1, y1, d, nx, ny);
        if (nx == x2 && ny == y2) return static_cast<u8>(d);
    }
    return 0;
}

Hex StepHex(const Game& g, Hex from, int direction) {
    const int maxX = std::min<int>(kMapCols, g.header().PlayMaxX);
    const int maxY = std::min<int>(kMapRows, g.header().PlayMaxY);
    if (from.x < 1 || from.x > maxX || from.y < 1 || from.y > maxY) return from;
    if (direction < 1 || direction > 6) return from;
    Hex to;
    Neighbour(from.x, from.y, direction, to.x, to.y);
    return to;
}

void StepCursor(Game& g, int direction) {
    const Hex to = StepHex(g, {g.vars.HexCursorX, g.vars.HexCursorY}, direction);
    g.vars.HexCursorX = static_cast<u16>(to.x);
    g.vars.HexCursorY = static_cast<u16>(to.y);
}

NearestTownResult NearestTown(const Game& g, int x, int y) {
    NearestTownResult r;
    for (int t = 1; t <= kTowns; ++t) {
        const TTownRec& tr = town(g, t);
        if (tr.Exists == 0) continue;
        const int d = HexDistance(tr.X, tr.Y, x, y);
        // Strictly nearer only: of two towns at the same distance the
        // lower-numbered one stays.
        if (d < r.distance) {
            r.found = true;
            r.town = t;
            r.distance = d;
        }
    }
    return r;
}

}  // namespace korvanne
