// Hex neighbours of the campaign map (odd columns stand half a hex higher)
// and the drawing of a straight road between two hexes.
#pragma once

#include <utility>
#include <vector>

namespace korvanne::scenario {

struct Hex {
    int x = 0, y = 0;
    bool operator==(const Hex&) const = default;
};

bool OnMap(Hex h);
// The neighbour in direction d (1 north .. 6 north-west); {0, 0} for a hex
// off the map.
Hex Neighbour(Hex h, int d);
int Opposite(int d);
int Distance(Hex a, Hex b);
// The direction from a to an adjacent b, 0 when not adjacent.
int DirectionTo(Hex a, Hex b);
// The hexes of a straight line from a to b, a first and b last; each hex is
// adjacent to the one before.
std::vector<Hex> Line(Hex a, Hex b);

}  // namespace korvanne::scenario
