// Hex geometry of the campaign map: 43 columns by 32 rows, 1-based, odd
// columns standing half a hex higher than even ones.  Directions: 0 none,
// 1 north, 2 north-east, 3 south-east, 4 south, 5 south-west, 6 north-west.
#pragma once

#include "engine/game.h"

namespace korvanne {

inline constexpr int OppositeDirection(int d) { return d <= 3 ? d + 3 : d - 3; }

// The neighbour of (x, y) in direction d (1..6), not tested against the map.
void Neighbour(int x, int y, int d, int& nx, int& ny);

// Number of hex steps between two hexes; 0 for the same hex.
u16 HexDistance(int x1, int y1, int x2, int y2);
// Rough heading 0..6 from the first hex toward the second.
u8 HexDirection(int x1, int y1, int x2, int y2);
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
