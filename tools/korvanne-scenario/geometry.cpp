#include "tools/korvanne-scenario/geometry.h"

#include <cmath>
#include <cstdlib>

#include "engine/records.h"

namespace korvanne::scenario {

bool OnMap(Hex h) { return h.x >= 1 && h.x <= kMapCols && h.y >= 1 && h.y <= kMapRows; }

Hex Neighbour(Hex h, int d) {
    // Only a hex of the map has neighbours: anything else is never stepped
    // from (and its coordinates are never added to).
    if (!OnMap(h)) return {0, 0};
    const bool odd = (h.x & 1) != 0;
    switch (d) {
        case 1: return {h.x, h.y - 1};
        case 2: return odd ? Hex{h.x + 1, h.y - 1} : Hex{h.x + 1, h.y};
        case 3: return odd ? Hex{h.x + 1, h.y} : Hex{h.x + 1, h.y + 1};
        case 4: return {h.x, h.y + 1};
        case 5: return odd ? Hex{h.x - 1, h.y} : Hex{h.x - 1, h.y + 1};
        case 6: return odd ? Hex{h.x - 1, h.y - 1} : Hex{h.x - 1, h.y};
    }
    return h;
}

int Opposite(int d) { return d <= 3 ? d + 3 : d - 3; }

int Distance(Hex a, Hex b) {
    const int dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
    if (dx == 0 || dy == 0) return dx + dy;
    int allowance = dx / 2;
    if ((dx & 1) && (((a.x & 1) && b.y < a.y) || (!(a.x & 1) && b.y > a.y))) ++allowance;
    return dx + std::max(0, dy - allowance);
}

int DirectionTo(Hex a, Hex b) {
    for (int d = 1; d <= 6; ++d)
        if (Neighbour(a, d) == b) return d;
    return 0;
}

namespace {
// Centre of a hex on the plane: columns 1.5 apart, rows sqrt(3) apart, odd
// columns raised by half a row.
void Centre(Hex h, double& cx, double& cy) {
    const double r = std::sqrt(3.0);
    cx = 1.5 * h.x;
    cy = r * h.y - ((h.x & 1) ? r / 2 : 0.0);
}
}  // namespace

std::vector<Hex> Line(Hex a, Hex b) {
    std::vector<Hex> out{a};
    double ax, ay, bx, by;
    Centre(a, ax, ay);
    Centre(b, bx, by);
    const double lx = bx - ax, ly = by - ay;
    const double len = std::sqrt(lx * lx + ly * ly);
    Hex cur = a;
    while (!(cur == b)) {
        const int left = Distance(cur, b);
        Hex best{};
        double bestOff = 1e18;
        for (int d = 1; d <= 6; ++d) {
            Hex n = Neighbour(cur, d);
            if (!OnMap(n) || Distance(n, b) != left - 1) continue;
            double nx, ny;
            Centre(n, nx, ny);
            // Distance of the neighbour's centre from the straight line a-b.
            const double off = len > 0 ? std::abs((nx - ax) * ly - (ny - ay) * lx) / len : 0;
            if (off < bestOff - 1e-9) {
                bestOff = off;
                best = n;
            }
        }
        if (best.x == 0) break;  // cannot happen on the map; ends the line
        cur = best;
        out.push_back(cur);
    }
    return out;
}

}  // namespace korvanne::scenario
