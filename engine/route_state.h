// The shared results of the route search, read by each caller right after
// its search, and the search's work grid.
#pragma once

#include <array>
#include <cstdint>

#include "engine/types.h"

namespace korvanne {

// One hex of the work grid as the search sees it.
struct TRouteCell {
    u8 Passable = 0;    // 1 = the search may enter this hex
    u8 Reached = 0;     // 1 = the flood has reached this hex
    u16 Cost = 0;       // cost of the best way found so far from the start
    u16 Direction = 0;  // the step that entered this hex on that way
    u16 PrevX = 0;      // the hex that step came from
    u16 PrevY = 0;
};

// The work grid covers the map with a border of one hex all round, so that
// every neighbour of a map hex has a place in it.  A place is numbered
// column-major (x * kRouteGridRows + y, x 0..44, y 0..33): increasing
// numbers run column by column, each column row by row, the order in which
// the flood expands the hexes of one cost level.
inline constexpr int kRouteGridCols = 45;
inline constexpr int kRouteGridRows = 34;
inline constexpr int kRouteGridPlaces = kRouteGridCols * kRouteGridRows;
inline constexpr int kRouteMaxLevel = 100;

// A place of the work grid.  A place whose Stamp is not the search's
// generation has not been looked at in this search: it is not reached, and
// whether it is passable follows from the search's rule (or is 0 once the
// marking passes have been applied one by one).
struct RouteWorkPlace {
    u32 Stamp = 0;
    u8 Passable = 0;
    u8 Reached = 0;
    u16 Cost = 0;
    u16 Direction = 0;
    u16 Prev = 0;   // place of the hex the step came from; 0 is hex (0, 0)
};

// Which hexes a search may enter.  The route kinds state their marking
// passes as one rule that is applied to a hex when the flood first looks at
// it, so a search touches only the hexes it reaches.
enum RoutePassRule : u8 {
    kPassNone = 0,          // nothing is passable (a fresh grid)
    kPassCrossCountry = 1,  // Clear, Broken, Woods, Town, or a road class 1 or 2
    kPassLand = 2,          // every terrain but Sea and Impassable
    kPassRoad = 3,          // any road flag
    kPassExplicit = 4,      // the marking passes were applied hex by hex
};
enum RouteBlockRule : u8 {
    kBlockNone = 0,
    kBlockControlled = 1,   // hexes the other side controls
    kBlockOccupied = 2,     // hexes the other side controls and holds with divisions only of its own
};

inline constexpr int kRouteLevelWords = (kRouteGridPlaces + 63) / 64;
struct RouteLevel {
    std::uint64_t bits[kRouteLevelWords] = {};
    u8 lo = kRouteLevelWords;
    u8 hi = 0;
};

struct RouteWork {
    // The steps of the map, worked out once and used while the map's
    // terrain, hexsides and roads and the play rectangle stay as they were
    // (a flood compares each hex it meets with the copy kept here before it
    // uses the hex's steps): for each
    // place and direction 1..6 the cost of the step (0 = refused) off the
    // roads and along them, and each place's terrain classes.
    std::array<std::array<u8, 8>, kRouteGridPlaces> stepCost{};
    std::array<std::array<u8, 8>, kRouteGridPlaces> roadStepCost{};
    std::array<u8, kRouteGridPlaces> classes{};
    std::array<std::uint64_t, kRouteGridPlaces> mapCopyA{};
    std::array<std::uint64_t, kRouteGridPlaces> mapCopyB{};
    bool stepsBuilt = false;
    int stepsMinX = 0, stepsMinY = 0, stepsMaxX = 0, stepsMaxY = 0;
    std::array<RouteWorkPlace, kRouteGridPlaces> places{};
    // Divisions in each place, counted once per search for the occupied
    // rule: bit 1 a division of the searching side, bit 2 one of another.
    std::array<u32, kRouteGridPlaces> occupiedStamp{};
    std::array<u8, kRouteGridPlaces> occupied{};
    u32 generation = 0;
    u8 pass = kPassNone;
    u8 block = kBlockNone;
    int side = 0;
    bool anyReached = false;
    bool uncheckedTouch = false;   // a hex was met outside the flood
    // The play rectangle of this search, within the map.
    int minX = 1, minY = 1, maxX = 0, maxY = 0;
    // The places that took each cost level 1..100, as a set of bits in
    // place order (a level is expanded in that order); words lo..hi of a
    // level may hold bits.
    std::array<RouteLevel, kRouteMaxLevel + 1> levels{};
};

struct RouteVars {
    // The route, start first: entry i (1..50) is the Direction of step i.
    // Entry 0 is unused.
    u16 PathBuffer[51] = {};
    u16 RouteLength = 0;
    u8 RouteFound = 0;
    u8 RoadOnlySearch = 0;
    // The enemy division that stopped the last stepping division (0 none).
    u16 BlockingDivision = 0;
    // The work grid of the search under way (or of the last one).
    RouteWork RouteGrid;
};

}  // namespace korvanne
