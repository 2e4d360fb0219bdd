// The shared results of the route search, read by each caller right after
// its search, and the search's work grid.
#pragma once

#include "engine/types.h"

namespace korvanne {

struct RouteVars {
    // The route, start first: entry i (1..50) is the Direction of step i.
    // Entry 0 is unused.
    u16 PathBuffer[51] = {};
    u16 RouteLength = 0;
    u8 RouteFound = 0;
    u8 RoadOnlySearch = 0;
    // The enemy division that stopped the last stepping division (0 none).
    u16 BlockingDivision = 0;
};

}  // namespace korvanne
