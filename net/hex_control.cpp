/*
 * Works out who controls the hexes from division positions and town owners. A pass over the
 * divisions marks two grids, the hexes stood on and those within two hexes; a second pass turns
 * the marks into Control inside the play area. Town owners are written last, so they win over the
 * divisions.
 */
#include "net/hex_control.h"

#include <algorithm>

#include "engine/hex.h"

namespace korvanne::net {

namespace {

bool Side12(int s) { return s == kFrance || s == kPrussia; }

}  // namespace

void DeriveHexControl(Game& g) {
    const TGameHeader& h = g.header();
    const int x1 = std::max<int>(1, h.PlayMinX), x2 = std::min<int>(kMapCols, h.PlayMaxX);
    const int y1 = std::max<int>(1, h.PlayMinY), y2 = std::min<int>(kMapRows, h.PlayMaxY);
    static constexpr int W = kMapCols + 1, H = kMapRows + 1;
    u8 on[W][H] = {}, near[W][H] = {};
    for (int i = 1; i <= kDivisions; ++i) {
        const TDivisionRec& d = division(g, i);
        const int s = d.Side, x = d.X, y = d.Y;
        if (!d.Active || !Side12(s) || !InGrid(x, y)) continue;
        const u8 bit = s == kFrance ? 1 : 2;
        on[x][y] |= bit;
        for (int nx = std::max(1, x - 2); nx <= std::min<int>(kMapCols, x + 2); ++nx)
            for (int ny = std::max(1, y - 2); ny <= std::min<int>(kMapRows, y + 2); ++ny)
                if (HexDistance(nx, ny, x, y) <= 2) near[nx][ny] |= bit;
    }
    // Bit 1 is France and bit 2 Prussia; 3 means both and gives 0, so a contested hex keeps its
    // previous Control, as does a hex without marks.
    auto control = [](u8 bits) -> u8 { return bits == 1 ? kFrance : bits == 2 ? kPrussia : 0; };
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y) {
            TMapCell& m = cell(g, x, y);
            if (m.Terrain == kSea) continue;
            // A division standing alone on a town hex can claim it here; one that is merely near
            // cannot.
            if (const u8 c = control(on[x][y])) m.Control = c;
            else if (m.Terrain != kTown)
                if (const u8 z = control(near[x][y])) m.Control = z;
        }
    for (int t = 1; t <= kTowns; ++t) {
        const TTownRec& w = town(g, t);
        const int x = w.X, y = w.Y;
        if (w.Exists && InGrid(x, y) && Side12(w.Owner)) cell(g, x, y).Control = w.Owner;
    }
}

}  // namespace korvanne::net
