// Hex geometry of the campaign map: 43 columns by 32 rows, 1-based, odd
// columns standing half a hex higher than even ones.  Directions: 0 none,
// 1 north, 2 north-east, 3 south-east, 4 south, 5 south-west, 6 north-west.
#pragma once

#include <bit>
#include <cstdint>

#include "engine/game.h"

namespace korvanne {

inline constexpr int OppositeDirection(int d) { return d <= 3 ? d + 3 : d - 3; }

// The neighbour of (x, y) in direction d (1..6), not tested against the map.
void Neighbour(int x, int y, int d, int& nx, int& ny);
// A road leaves hex (x, y) across its hexside in direction dir (1..6): the
// hex's own road entry; false off the map and for no direction.
bool RoadLeaves(const Game& g, int x, int y, int dir);

// Number of hex steps between two hexes; 0 for the same hex.  Every range
// rule asks it, many thousand times a tick: it lives here to be inlined.
inline constexpr u16 HexDistance(int x1, int y1, int x2, int y2) {
    const int dx = x1 > x2 ? x1 - x2 : x2 - x1;
    const int dy = y1 > y2 ? y1 - y2 : y2 - y1;
    if (dx == 0 || dy == 0) return static_cast<u16>(dx + dy);
    // Moving across dx columns climbs or drops dx div 2 rows for free; an odd
    // dx gives one more row toward the north from an odd column and toward
    // the south from an even one.
    int a = dx / 2;
    if ((dx & 1) && (((x1 & 1) && y2 < y1) || (!(x1 & 1) && y2 > y1))) ++a;
    return static_cast<u16>(dx + (dy > a ? dy - a : 0));
}
// The hexes at a distance from minRange to maxRange (at most 2) of a hex, as
// column and row offsets, for a hex in an even column (parity 0) and in an
// odd one (parity 1): found with HexDistance itself, measured from the
// centre hex.  The offsets may lead off the map; callers test them.
struct HexOffset {
    i8 dx = 0;
    i8 dy = 0;
};
struct HexOffsets {
    int count = 0;
    HexOffset at[19] = {};
};
inline constexpr HexOffsets HexesWithin(int parity, int minRange, int maxRange) {
    HexOffsets r;
    const int x = 10 + parity, y = 10;
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy) {
            const int d = HexDistance(x, y, x + dx, y + dy);
            if (d < minRange || d > maxRange || r.count == 19) continue;
            r.at[r.count++] = {static_cast<i8>(dx), static_cast<i8>(dy)};
        }
    return r;
}

// A set of hexes of the map: one row mask per column (bit y-1 for row y),
// with a border of two columns on either side, so that the hexes near any
// hex of the map fall in it.  Hexes off the map's rows are never in it.
class HexMask {
public:
    static constexpr int kBorder = 2;
    static_assert(kMapRows <= 32, "a column's rows fit one 32-bit mask");

    // The rows of column x (-1..kMapCols + 2) in the set.
    u32 Column(int x) const { return columns_[x - 1 + kBorder]; }
    bool Has(int x, int y) const { return (Column(x) >> (y - 1)) & 1u; }
    // (x, y) on the map.
    void Add(int x, int y) { columns_[x - 1 + kBorder] |= u32{1} << (y - 1); }

    // The hexes near a hex, as row masks of the five columns x-2 .. x+2:
    // entry dx+2 has bit dy+2 set for the hex (x+dx, y+dy).
    struct Near {
        u8 rows[5] = {};
        int first = 2, last = 2;   // the entries that hold hexes
    };
    // The hexes at a distance from minRange to maxRange (at most 2) of a hex
    // in an even column (parity 0) or an odd one (parity 1), measured by
    // HexDistance from it.
    static constexpr Near Within(int parity, int minRange, int maxRange) {
        Near n;
        const HexOffsets o = HexesWithin(parity, minRange, maxRange);
        for (int k = 0; k < o.count; ++k) {
            const int dx = o.at[k].dx + 2;
            n.rows[dx] = static_cast<u8>(n.rows[dx] | (1u << (o.at[k].dy + 2)));
            n.first = dx < n.first ? dx : n.first;
            n.last = dx > n.last ? dx : n.last;
        }
        return n;
    }
    // The rows of column x+dx-2 near (x, y), a hex of the map.
    static u32 RowsNear(const Near& n, int dx, int y) {
        return static_cast<u32>((std::uint64_t{n.rows[dx]} << (y - 1)) >> 2);
    }
    // Adds the hexes of the map near (x, y), a hex of the map.
    template <Near N>
    void AddNear(int x, int y) {
        for (int dx = N.first; dx <= N.last; ++dx) columns_[x - 1 + dx] |= RowsNear(N, dx, y);
    }
    void AddNear(int x, int y, const Near& n) {
        for (int dx = n.first; dx <= n.last; ++dx) columns_[x - 1 + dx] |= RowsNear(n, dx, y);
    }
    // Calls f(column, row) for each hex of the set near (x, y), a hex of the
    // map, column by column; the hexes near known when compiling.
    template <Near N, typename F>
    void ForEachNear(int x, int y, F&& f) const {
        for (int dx = N.first; dx <= N.last; ++dx)
            for (u32 b = columns_[x - 1 + dx] & RowsNear(N, dx, y); b != 0; b &= b - 1)
                f(x + dx - 2, std::countr_zero(b) + 1);
    }
    template <typename F>
    void ForEachNear(int x, int y, const Near& n, F&& f) const {
        for (int dx = n.first; dx <= n.last; ++dx)
            for (u32 b = columns_[x - 1 + dx] & RowsNear(n, dx, y); b != 0; b &= b - 1)
                f(x + dx - 2, std::countr_zero(b) + 1);
    }

private:
    u32 columns_[kMapCols + 2 * kBorder] = {};
};

// Rough heading 0..6 from the first hex toward the second.
u8 HexDirection(int x1, int y1, int x2, int y2);
// The direction 1..6 whose hexside joins the first hex to the second, its
// neighbour; 0 when they are not neighbours.
u8 NeighbourDirection(int x1, int y1, int x2, int y2);
// A hex of the map by column and row.
struct Hex {
    int x = 0;
    int y = 0;
    bool operator==(const Hex&) const = default;
};

// The hex one step from `from` in the direction, as every stepping rule
// walks: from a hex off the play area (column or row 0, or beyond the play
// rectangle's last) or with no direction 1..6 it stays where it is.  The
// new hex is not tested: a step off the edge gives column or row 0, or one
// beyond the last; callers test it.
Hex StepHex(const Game& g, Hex from, int direction);
// The window's hex cursor (g.vars.HexCursorX/Y) moved one hex as StepHex
// walks.  The rules never move it: they walk with StepHex.
void StepCursor(Game& g, int direction);

struct NearestTownResult {
    bool found = false;
    int town = 0;
    int distance = 200;
};
NearestTownResult NearestTown(const Game& g, int x, int y);

}  // namespace korvanne
