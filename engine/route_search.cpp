// The route search: a work grid over the play rectangle, marking passes that
// decide which hexes may be entered, a flood from the start in order of cost,
// and the extraction of at most 50 steps into the shared path buffer.
//
// The flood expands, for each cost level 1..100 in turn, every reached and
// passable hex whose cost is exactly that level, column by column and in
// each column row by row, offering its six neighbours in the order of the
// directions; a neighbour takes a new way only when it is strictly cheaper,
// and the flood stops after the first complete level at whose end the goal
// has been reached.  Rather than scanning the whole map once per level, the
// flood keeps a set of the hexes that took each cost and expands a level's
// set in map order, which visits the same hexes in the same order.
//
// The work grid is kept with the campaign rather than made and freed for
// each search; nothing outside the search can tell the difference.  Each
// search starts a new generation, and a hex takes its fresh state (not
// reached, passable by the search's rule) the first time the search looks
// at it, so a search costs what it reaches rather than the whole map.  The
// cost and the river rule of every step of the map are worked out once and
// kept while the terrain, hexsides and roads stay unchanged.
#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/hex.h"
#include "engine/route.h"

namespace korvanne {

namespace {

inline void AddToLevel(RouteLevel& l, int q) {
    const int k = q >> 6;
    l.bits[k] |= std::uint64_t{1} << (q & 63);
    if (k < l.lo) l.lo = static_cast<u8>(k);
    if (k > l.hi) l.hi = static_cast<u8>(k);
}

// Cost of entering a hex by its terrain: Clear 9, Broken 13, Woods 11,
// Marsh 15, Rough 17; Sea, Town and Impassable 1.
constexpr u8 kTerrainCost[8] = {1, 9, 13, 11, 15, 17, 1, 1};
inline int TerrainCost(int terrain) {
    return terrain >= 0 && terrain < 8 ? kTerrainCost[terrain] : 1;
}

inline int Place(int x, int y) { return x * kRouteGridRows + y; }
inline int PlaceX(int p) { return p / kRouteGridRows; }
inline int PlaceY(int p) { return p % kRouteGridRows; }

// Place offsets of the neighbours in directions 1..6, odd and even columns.
constexpr int kOddStep[7] = {0, -1, kRouteGridRows - 1, kRouteGridRows, 1, -kRouteGridRows,
                             -kRouteGridRows - 1};
constexpr int kEvenStep[7] = {0, -1, kRouteGridRows, kRouteGridRows + 1, 1, -kRouteGridRows + 1,
                              -kRouteGridRows};

inline const TMapCell& MapAt(const Game& g, int x, int y) { return g.map.Cells[x - 1][y - 1]; }

void LoadPlayRect(const Game& g, RouteWork& w) {
    const TGameHeader& h = g.header();
    w.minX = std::max<int>(1, h.PlayMinX);
    w.minY = std::max<int>(1, h.PlayMinY);
    w.maxX = std::min<int>(kMapCols, h.PlayMaxX);
    w.maxY = std::min<int>(kMapRows, h.PlayMaxY);
}

inline bool InRect(const RouteWork& w, int x, int y) {
    return x >= w.minX && x <= w.maxX && y >= w.minY && y <= w.maxY;
}

bool AnyRoadFlag(const TMapCell& c) {
    return (c.Road[0] | c.Road[1] | c.Road[2] | c.Road[3] | c.Road[4] | c.Road[5]) != 0;
}

bool CrossCountryTerrain(const TMapCell& c) {
    const int t = c.Terrain, rc = c.RoadClass;
    return t == kClear || t == kBroken || t == kWoods || t == kTown || rc == 1 || rc == 2;
}

bool LandTerrain(const TMapCell& c) { return c.Terrain >= 1 && c.Terrain <= 6; }

// Whether the search's rule lets it enter the place.
u8 RulePassable(const Game& g, const RouteWork& w, int p) {
    const int x = PlaceX(p), y = PlaceY(p);
    if (!InRect(w, x, y)) return 0;
    const TMapCell& c = MapAt(g, x, y);
    bool ok;
    switch (w.pass) {
        case kPassCrossCountry: ok = CrossCountryTerrain(c); break;
        case kPassLand: ok = LandTerrain(c); break;
        case kPassRoad: ok = AnyRoadFlag(c); break;
        default: ok = false; break;   // a fresh grid, or one marked hex by hex
    }
    if (!ok) return 0;
    if (w.block != kBlockNone) {
        const int control = c.Control;
        if (control != 0 && control != w.side) {
            if (w.block == kBlockControlled) return 0;
            const u8 occ = w.occupiedStamp[p] == w.generation ? w.occupied[p] : 0;
            if ((occ & 2) && !(occ & 1)) return 0;
        }
    }
    return 1;
}

inline RouteWorkPlace& Touch(const Game& g, RouteWork& w, int p) {
    RouteWorkPlace& c = w.places[p];
    if (c.Stamp != w.generation) {
        w.uncheckedTouch = true;
        c.Stamp = w.generation;
        c.Passable = RulePassable(g, w, p);
        c.Reached = 0;
        c.Cost = 0;
        c.Direction = 0;
        c.Prev = 0;
    }
    return c;
}

void NewGeneration(RouteWork& w) {
    if (++w.generation == 0) {
        for (auto& c : w.places) c.Stamp = 0;
        w.occupiedStamp.fill(0);
        w.generation = 1;
    }
}

// Which divisions stand in each hex, for the searching side: bit 1 a
// division of that side, bit 2 a division of another.  Counted once per
// search rather than once per hex.
void CountOccupants(const Game& g, RouteWork& w, int side) {
    for (int i = 0; i < kDivisions; ++i) {
        const TDivisionRec& d = g.state.Divisions[i];
        if (!d.Active) continue;
        const int x = d.X, y = d.Y;
        if (!InGrid(x, y)) continue;
        const int p = Place(x, y);
        if (w.occupiedStamp[p] != w.generation) {
            w.occupiedStamp[p] = w.generation;
            w.occupied[p] = 0;
        }
        const int s = d.Side;
        w.occupied[p] |= (s == side) ? 1 : 2;
    }
}

enum : u8 { kClassCrossCountry = 1, kClassLand = 2, kClassRoad = 4 };

// The bytes of a map cell that decide its steps: Terrain (byte 2), Hexside
// (bytes 6..8), RoadClass (9) and Road (10..15); the others (control,
// stacks, strengths) change during play and do not matter here.
constexpr std::uint64_t kStepBytesA = 0xFFFF000000FF0000ull;

inline void StepBytes(const TMapCell& c, std::uint64_t& a, std::uint64_t& b) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&c);
    std::memcpy(&a, bytes, 8);
    std::memcpy(&b, bytes + 8, 8);
    a &= kStepBytesA;
}

void BuildSteps(const Game& g, RouteWork& w) {
    for (auto& a : w.stepCost) a.fill(0);
    for (auto& a : w.roadStepCost) a.fill(0);
    w.classes.fill(0);
    for (int x = w.minX; x <= w.maxX; ++x)
        for (int y = w.minY; y <= w.maxY; ++y) {
            const int p = Place(x, y);
            const TMapCell& from = MapAt(g, x, y);
            StepBytes(from, w.mapCopyA[p], w.mapCopyB[p]);
            w.classes[p] = static_cast<u8>((CrossCountryTerrain(from) ? kClassCrossCountry : 0) |
                                           (LandTerrain(from) ? kClassLand : 0) |
                                           (AnyRoadFlag(from) ? kClassRoad : 0));
            for (int d = 1; d <= 6; ++d) {
                int nx, ny;
                Neighbour(x, y, d, nx, ny);
                // Within the play rectangle the map-edge rules of a step
                // refuse exactly the steps that leave it.
                if (nx < w.minX || nx > w.maxX || ny < w.minY || ny > w.maxY) continue;
                const TMapCell& to = MapAt(g, nx, ny);
                const int feature = d <= 3 ? from.Hexside[d - 1] : to.Hexside[d - 4];
                const bool roadAcross = d <= 3 ? from.Road[d - 1] != 0 : to.Road[d - 4] != 0;
                int s = TerrainCost(to.Terrain);
                if (feature != 0) s += 100;
                if (to.Road[OppositeDirection(d) - 1]) s = 1;
                // Along the roads: exactly the hex's own road flags.
                if (from.Road[d - 1]) w.roadStepCost[p][d] = static_cast<u8>(s);
                // Off them: not across a river without a road.
                if (!(feature == kRiverHexside && !roadAcross)) w.stepCost[p][d] = static_cast<u8>(s);
            }
        }
    w.stepsMinX = w.minX;
    w.stepsMinY = w.minY;
    w.stepsMaxX = w.maxX;
    w.stepsMaxY = w.maxY;
    w.stepsBuilt = true;
}

// Before a flood: the steps were worked out for this play rectangle.
void CheckStepsRect(const Game& g, RouteWork& w) {
    if (!w.stepsBuilt || w.stepsMinX != w.minX || w.stepsMinY != w.minY ||
        w.stepsMaxX != w.maxX || w.stepsMaxY != w.maxY)
        BuildSteps(g, w);
}

// Whether a hex of the play rectangle is as it was when the steps were
// worked out; if not, they are worked out again and the result is true.
inline bool RebuiltFor(const Game& g, RouteWork& w, int q) {
    const int x = PlaceX(q), y = PlaceY(q);
    if (x < w.minX || x > w.maxX || y < w.minY || y > w.maxY) return false;
    std::uint64_t a, b;
    StepBytes(MapAt(g, x, y), a, b);
    if (a == w.mapCopyA[q] && b == w.mapCopyB[q]) return false;
    BuildSteps(g, w);
    return true;
}

// Before a flood that did not start from a fresh grid: every hex.
void CheckAllSteps(const Game& g, RouteWork& w) {
    for (int x = w.minX; x <= w.maxX; ++x)
        for (int y = w.minY; y <= w.maxY; ++y)
            if (RebuiltFor(g, w, Place(x, y))) return;
}

// Whether the search's blocking rule closes a hex the terrain rule opened.
template <u8 Block>
inline bool BlockedUnder(const Game& g, const RouteWork& w, int q) {
    const int control = MapAt(g, PlaceX(q), PlaceY(q)).Control;
    if (control == 0 || control == w.side) return false;
    if constexpr (Block == kBlockControlled) {
        return true;
    } else {
        const u8 occ = w.occupiedStamp[q] == w.generation ? w.occupied[q] : 0;
        return (occ & 2) && !(occ & 1);
    }
}

// The flood's own neighbour offer: RelaxNeighbours for a hex inside the play
// rectangle, with the steps worked out beforehand and the search's rule
// fixed at compile time.
// The steps of a hex are used only once the hex and the neighbour a step
// leads to have been compared with the map in this search: a hex is compared
// when the flood first meets it, and the flood meets the neighbours of a
// step before it uses the step's cost.  A refused step south, south-west or
// north-west may be refused for the neighbour's side of the hexside, so its
// neighbour is met as well.  When a comparison finds a change, the steps are
// worked out again and the step is read anew; the steps used before were
// those of hexes that had not changed.
template <bool RoadOnly, u8 Pass, u8 Block>
void Relax(const Game& g, RouteWork& w, int p) {
    const int c0 = w.places[p].Cost;
    const bool odd = (PlaceX(p) & 1) != 0;
    const int* step = odd ? kOddStep : kEvenStep;
    const u8* costs = RoadOnly ? w.roadStepCost[p].data() : w.stepCost[p].data();
    const u32 gen = w.generation;
    for (int d = 1; d <= 6; ++d) {
        int s = costs[d];
        const int q = p + step[d];
        RouteWorkPlace& n = w.places[q];
        if (s == 0 && d <= 3) continue;
        if (n.Stamp != gen) {
            if (RebuiltFor(g, w, q)) s = costs[d];
            if (s == 0) continue;
            n.Stamp = gen;
            u8 pass;
            if constexpr (Pass == kPassCrossCountry) pass = w.classes[q] & kClassCrossCountry;
            else if constexpr (Pass == kPassLand) pass = w.classes[q] & kClassLand;
            else if constexpr (Pass == kPassRoad) pass = w.classes[q] & kClassRoad;
            else pass = 0;
            if constexpr (Block != kBlockNone) {
                if (pass && BlockedUnder<Block>(g, w, q)) pass = 0;
            }
            n.Passable = pass ? 1 : 0;
            n.Reached = 0;
            n.Cost = 0;
            n.Direction = 0;
            n.Prev = 0;
        }
        if (s == 0 || !n.Passable) continue;
        const u16 nc = static_cast<u16>(c0 + s);
        if (n.Reached && n.Cost <= nc) continue;
        n.Reached = 1;
        n.Cost = nc;
        n.Direction = static_cast<u16>(d);
        n.Prev = static_cast<u16>(p);
        if (nc <= kRouteMaxLevel) AddToLevel(w.levels[nc], q);
    }
}

void ClearLevel(RouteLevel& l) {
    for (int k = l.lo; k <= l.hi && k < kRouteLevelWords; ++k) l.bits[k] = 0;
    l.lo = kRouteLevelWords;
    l.hi = 0;
}

// Applies one marking pass hex by hex over the play rectangle.  Each hex is
// first given its state under the rule so far, so passes can follow one
// another in any order.
template <typename Fn>
void ApplyPass(Game& g, Fn&& fn) {
    RouteWork& w = g.route.RouteGrid;
    LoadPlayRect(g, w);
    for (int x = w.minX; x <= w.maxX; ++x)
        for (int y = w.minY; y <= w.maxY; ++y) {
            RouteWorkPlace& c = Touch(g, w, Place(x, y));
            fn(MapAt(g, x, y), c, x, y);
        }
    w.pass = kPassExplicit;
    w.block = kBlockNone;
}

u16 StartCost(const Game& g, int x, int y) {
    const TMapCell& c = MapAt(g, x, y);
    return static_cast<u16>(c.RoadClass != 0 ? 1 : TerrainCost(c.Terrain));
}

// The flood from the start: its neighbours, then every level 1..100 in
// turn until the goal has been reached at the end of a level.
template <bool RoadOnly, u8 Pass, u8 Block>
void FloodLevels(const Game& g, RouteWork& w, int sp, int gp) {
    Relax<RoadOnly, Pass, Block>(g, w, sp);
    for (int level = 1; level <= kRouteMaxLevel; ++level) {
        RouteLevel& l = w.levels[level];
        // The level's hexes in place order, which is map order.  A hex
        // listed here may since have become cheaper; it is then expanded at
        // its own level.  No hex takes a cost of this level while the level
        // is expanded, since every step costs at least 1.
        for (int k = l.lo; k <= l.hi && k < kRouteLevelWords; ++k) {
            std::uint64_t word = l.bits[k];
            l.bits[k] = 0;
            while (word != 0) {
                const int q = k * 64 + std::countr_zero(word);
                word &= word - 1;
                const RouteWorkPlace& c = w.places[q];
                if (c.Cost == level && c.Reached && c.Passable) Relax<RoadOnly, Pass, Block>(g, w, q);
            }
        }
        l.lo = kRouteLevelWords;
        l.hi = 0;
        const RouteWorkPlace& goal = w.places[gp];
        if (goal.Stamp == w.generation && goal.Reached) break;
    }
}

template <bool RoadOnly, u8 Pass>
void FloodWithBlock(const Game& g, RouteWork& w, int sp, int gp) {
    switch (w.block) {
        case kBlockControlled: FloodLevels<RoadOnly, Pass, kBlockControlled>(g, w, sp, gp); break;
        case kBlockOccupied: FloodLevels<RoadOnly, Pass, kBlockOccupied>(g, w, sp, gp); break;
        default: FloodLevels<RoadOnly, Pass, kBlockNone>(g, w, sp, gp); break;
    }
}

template <bool RoadOnly>
void FloodWithPass(const Game& g, RouteWork& w, int sp, int gp) {
    switch (w.pass) {
        case kPassCrossCountry: FloodWithBlock<RoadOnly, kPassCrossCountry>(g, w, sp, gp); break;
        case kPassLand: FloodWithBlock<RoadOnly, kPassLand>(g, w, sp, gp); break;
        case kPassRoad: FloodWithBlock<RoadOnly, kPassRoad>(g, w, sp, gp); break;
        // A fresh grid, or one marked hex by hex: a hex not yet looked at is
        // not passable.
        default: FloodLevels<RoadOnly, kPassNone, kBlockNone>(g, w, sp, gp); break;
    }
}

void FloodFrom(const Game& g, RouteWork& w, bool roadOnly, int sp, int gp) {
    if (roadOnly) FloodWithPass<true>(g, w, sp, gp);
    else FloodWithPass<false>(g, w, sp, gp);
}

}  // namespace

// Fixes the passable rule of the search under way: the marking passes of a
// route kind, applied to each hex as the flood reaches it.  Used by the route
// kinds right after BeginRouteSearch.
void SetRoutePassRule(Game& g, u8 pass, u8 block, int side) {
    RouteWork& w = g.route.RouteGrid;
    w.pass = pass;
    w.block = block;
    w.side = side;
    if (pass == kPassRoad) g.route.RoadOnlySearch = 1;
    if (block == kBlockOccupied) CountOccupants(g, w, side);
}

void BeginRouteSearch(Game& g) {
    RouteVars& r = g.route;
    r.RoadOnlySearch = 0;
    for (int i = 1; i <= 20; ++i) r.PathBuffer[i] = 0;
    RouteWork& w = r.RouteGrid;
    NewGeneration(w);
    LoadPlayRect(g, w);
    w.pass = kPassNone;
    w.block = kBlockNone;
    w.side = 0;
    w.anyReached = false;
    w.uncheckedTouch = false;
}

void EndRouteSearch(Game&) {
    // The work grid stays with the campaign for the next search.
}

void MarkCrossCountryHexes(Game& g) {
    ApplyPass(g, [](const TMapCell& m, RouteWorkPlace& c, int, int) {
        c.Passable = CrossCountryTerrain(m) ? 1 : 0;
    });
}

void MarkLandHexes(Game& g) {
    ApplyPass(g, [](const TMapCell& m, RouteWorkPlace& c, int, int) {
        c.Passable = LandTerrain(m) ? 1 : 0;
    });
}

void MarkRoadNetwork(Game& g) {
    g.route.RoadOnlySearch = 1;
    ApplyPass(g, [](const TMapCell& m, RouteWorkPlace& c, int, int) {
        c.Passable = AnyRoadFlag(m) ? 1 : 0;
    });
}

void BlockEnemyControlledHexes(Game& g, int side) {
    ApplyPass(g, [side](const TMapCell& m, RouteWorkPlace& c, int, int) {
        const int control = m.Control;
        if (control != 0 && control != side) c.Passable = 0;
    });
}

void BlockEnemyOccupiedHexes(Game& g, int side) {
    // Occupants counted once for the whole pass.
    std::array<u8, kRouteGridPlaces> occ{};
    for (int i = 0; i < kDivisions; ++i) {
        const TDivisionRec& d = g.state.Divisions[i];
        if (!d.Active) continue;
        const int x = d.X, y = d.Y;
        if (!InGrid(x, y)) continue;
        const int s = d.Side;
        occ[Place(x, y)] |= (s == side) ? 1 : 2;
    }
    ApplyPass(g, [side, &occ](const TMapCell& m, RouteWorkPlace& c, int x, int y) {
        const int control = m.Control;
        if (control == 0 || control == side) return;
        const u8 o = occ[Place(x, y)];
        if ((o & 2) && !(o & 1)) c.Passable = 0;
    });
}

void BlockUpheldEnemyHexes(Game& g, int side, int radius) {
    // The hexes within `radius` of an active division of another side that
    // still has strength and morale (a shattered one stops nobody), found
    // once for the whole pass.
    std::array<u8, kRouteGridPlaces> near{};
    for (int i = 0; i < kDivisions; ++i) {
        const TDivisionRec& d = g.state.Divisions[i];
        if (!d.Active || d.Side == 0 || d.Side == side || d.Strength == 0 || d.Morale == 0) continue;
        const int dx = d.X, dy = d.Y;
        if (!InGrid(dx, dy)) continue;
        for (int x = std::max(1, dx - radius); x <= std::min<int>(kMapCols, dx + radius); ++x)
            for (int y = std::max(1, dy - radius); y <= std::min<int>(kMapRows, dy + radius); ++y)
                if (HexDistance(dx, dy, x, y) <= radius) near[Place(x, y)] = 1;
    }
    ApplyPass(g, [side, &near](const TMapCell& m, RouteWorkPlace& c, int x, int y) {
        const int control = m.Control;
        if (control != 0 && control != side && near[Place(x, y)]) c.Passable = 0;
    });
}

bool TryStep(Game& g, int& x, int& y, int d) {
    const TGameHeader& h = g.header();
    const int maxX = std::min<int>(kMapCols, h.PlayMaxX);
    const int maxY = std::min<int>(kMapRows, h.PlayMaxY);
    if (x < h.PlayMinX || y < h.PlayMinY) return false;
    if (!InGrid(x, y)) return false;   // no cell to read the step from
    switch (d) {
        case 1: if (y == 1) return false; break;
        case 2: if (x == maxX || ((x & 1) && y == 1)) return false; break;
        case 3: if (x == maxX || (!(x & 1) && y == maxY)) return false; break;
        case 4: if (y == maxY) return false; break;
        case 5: if (x <= 1 || (!(x & 1) && y >= maxY)) return false; break;
        case 6: if (x <= 1 || ((x & 1) && y <= 1)) return false; break;
        default: return true;   // moves nothing
    }
    int nx, ny;
    Neighbour(x, y, d, nx, ny);
    const TMapCell& from = MapAt(g, x, y);
    if (g.route.RoadOnlySearch == 1) {
        if (!from.Road[d - 1]) return false;
    } else if (d <= 3) {
        if (from.Hexside[d - 1] == kRiverHexside && !from.Road[d - 1]) return false;
    } else {
        // The far side of a south, south-west or north-west hexside is the
        // neighbour's; a hex beyond the map has none to read.
        if (!InGrid(nx, ny)) return false;
        const TMapCell& to = MapAt(g, nx, ny);
        if (to.Hexside[d - 4] == kRiverHexside && !to.Road[d - 4]) return false;
    }
    x = nx;
    y = ny;
    return true;
}

u16 StepCost(const Game& g, int fromX, int fromY, int toX, int toY, int d) {
    const TMapCell& to = cell(g, toX, toY);
    int s = TerrainCost(to.Terrain);
    if (d == 0) return static_cast<u16>(to.RoadClass != 0 ? 1 : s);
    if (d < 1 || d > 6) return static_cast<u16>(s);
    const int feature = d <= 3 ? cell(g, fromX, fromY).Hexside[d - 1] : to.Hexside[d - 4];
    if (feature != 0) s += 100;
    if (to.Road[OppositeDirection(d) - 1]) s = 1;
    return static_cast<u16>(s);
}

void RelaxNeighbours(Game& g, int x, int y) {
    if (!InGrid(x, y)) return;
    RouteWork& w = g.route.RouteGrid;
    LoadPlayRect(g, w);
    const int c0 = Touch(g, w, Place(x, y)).Cost;
    for (int d = 1; d <= 6; ++d) {
        int nx = x, ny = y;
        if (!TryStep(g, nx, ny, d)) continue;
        if (!InRect(w, nx, ny)) continue;
        RouteWorkPlace& n = Touch(g, w, Place(nx, ny));
        if (!n.Passable) continue;
        const u16 nc = static_cast<u16>(c0 + StepCost(g, x, y, nx, ny, d));
        if (!n.Reached || n.Cost > nc) {
            n.Reached = 1;
            n.Cost = nc;
            n.Direction = static_cast<u16>(d);
            n.Prev = static_cast<u16>(Place(x, y));
            w.anyReached = true;
        }
    }
}

void FloodRoute(Game& g, int startX, int startY, int goalX, int goalY) {
    RouteVars& r = g.route;
    RouteWork& w = r.RouteGrid;
    LoadPlayRect(g, w);
    r.RouteFound = 1;
    if (!InRect(w, startX, startY) || !InRect(w, goalX, goalY)) {
        // No flood; the result is whether the goal was reached already (a
        // goal outside the play rectangle never is).
        r.RouteFound = 0;
        if (InRect(w, goalX, goalY)) {
            const RouteWorkPlace& goal = w.places[Place(goalX, goalY)];
            r.RouteFound = (goal.Stamp == w.generation && goal.Reached) ? 1 : 0;
        }
        return;
    }
    for (int level = 1; level <= kRouteMaxLevel; ++level) ClearLevel(w.levels[level]);
    if (w.anyReached) {
        // Hexes reached before the flood began (by RelaxNeighbours called on
        // its own) take their places in the level lists.
        for (int x = w.minX; x <= w.maxX; ++x)
            for (int y = w.minY; y <= w.maxY; ++y) {
                const RouteWorkPlace& c = w.places[Place(x, y)];
                if (c.Stamp == w.generation && c.Reached && c.Passable && c.Cost >= 1 &&
                    c.Cost <= kRouteMaxLevel)
                    AddToLevel(w.levels[c.Cost], Place(x, y));
            }
    }
    w.anyReached = true;
    const int sp = Place(startX, startY);
    const int gp = Place(goalX, goalY);
    // The start takes the cost of entering it (1 on a road, else its
    // terrain's) but is not marked reached.
    // Hexes met before the flood (by marking passes applied one by one, or
    // RelaxNeighbours called on its own) were not compared with the map.
    const bool metUnchecked = w.uncheckedTouch;
    Touch(g, w, sp).Cost = StartCost(g, startX, startY);
    CheckStepsRect(g, w);
    if (metUnchecked) CheckAllSteps(g, w);
    else RebuiltFor(g, w, sp);
    FloodFrom(g, w, r.RoadOnlySearch == 1, sp, gp);
    const RouteWorkPlace& goal = w.places[gp];
    r.RouteFound = (goal.Stamp == w.generation && goal.Reached) ? 1 : 0;
}

void ExtractRoute(Game& g, int startX, int startY, int goalX, int goalY) {
    RouteVars& r = g.route;
    RouteWork& w = r.RouteGrid;
    LoadPlayRect(g, w);
    r.RouteLength = 1;
    for (int i = 1; i <= 20; ++i) r.PathBuffer[i] = 0;
    if (r.RouteFound != 1) return;
    r.RouteFound = 0;
    int x = goalX, y = goalY;
    for (;;) {
        // A hex outside the play rectangle holds no way (its predecessor
        // reads as hex (0, 0)).
        int px = 0, py = 0, dir = 0;
        if (InRect(w, x, y)) {
            const RouteWorkPlace& c = w.places[Place(x, y)];
            if (c.Stamp == w.generation) {
                px = PlaceX(c.Prev);
                py = PlaceY(c.Prev);
                dir = c.Direction;
            }
        }
        if (!InRect(w, px, py)) break;
        r.PathBuffer[r.RouteLength] = static_cast<u16>(dir);
        ++r.RouteLength;
        x = px;
        y = py;
        if (x == startX && y == startY) {
            r.RouteFound = 1;
            break;
        }
        if (r.RouteLength > 50) break;
    }
    if (r.RouteFound == 1) {
        --r.RouteLength;
        std::reverse(r.PathBuffer + 1, r.PathBuffer + 1 + r.RouteLength);
    }
}

TRouteCell RouteCellAt(const Game& g, int x, int y) {
    TRouteCell out;
    const RouteWork& w = g.route.RouteGrid;
    if (!InRect(w, x, y)) return out;
    const int p = Place(x, y);
    const RouteWorkPlace& c = w.places[p];
    if (c.Stamp != w.generation) {
        out.Passable = RulePassable(g, w, p);
        return out;
    }
    out.Passable = c.Passable;
    out.Reached = c.Reached;
    out.Cost = c.Cost;
    out.Direction = c.Direction;
    out.PrevX = static_cast<u16>(PlaceX(c.Prev));
    out.PrevY = static_cast<u16>(PlaceY(c.Prev));
    return out;
}

}  // namespace korvanne
