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
// Moves the hex cursor (g.vars.HexCursorX/Y) one hex in the direction.
void StepCursor(Game& g, int direction);

struct NearestTownResult {
    bool found = false;
    int town = 0;
    int distance = 200;
};
NearestTownResult NearestTown(const Game& g, int x, int y);

}  // namespace korvanne
