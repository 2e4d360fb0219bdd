/*
 * Finds routes on the hex map by flooding outward from the start in order of cost, then walking
 * the stored predecessor links back from the goal to get the list of directions. A search makes
 * the work grid, marks which hexes may be entered, optionally unmarks hexes held by the other
 * side, floods, extracts and frees the grid, and that order matters because the later passes read
 * what the earlier ones wrote. Results are left in g.route, so each search overwrites those of the
 * one before. The rest numbers the kinds of route, so that one case can be run through this search
 * or the game's, and builds repeatable maps to run them on.
 */
#include "tests/support/reference_route.h"

#include <algorithm>
#include <cstdlib>
#include <random>

#include "engine/route.h"

namespace korvanne::reference {

namespace {

// Neighbours as the hex table gives them.
void NeighbourOf(int x, int y, int d, int& nx, int& ny) {
    // Directions run clockwise from 1, straight up, and index 0 is no step. Even columns sit half
    // a hex lower than odd ones, so the sideways steps need two tables: direction 2 from (3,5)
    // leads to (4,4), but from (4,4) it leads to (5,4).
    static constexpr int oddDx[7] = {0, 0, 1, 1, 0, -1, -1};
    static constexpr int oddDy[7] = {0, -1, -1, 0, 1, 0, -1};
    static constexpr int evenDx[7] = {0, 0, 1, 1, 0, -1, -1};
    static constexpr int evenDy[7] = {0, -1, 0, 1, 1, 1, 0};
    // The start is taken by value and the result goes out by reference, so callers may pass the
    // same variables for both, as LayRoadPath does. A direction outside 1..6 gives the starting
    // hex back.
    nx = x;
    ny = y;
    if (d < 1 || d > 6) return;
    if (x % 2 == 1) {
        nx = x + oddDx[d];
        ny = y + oddDy[d];
    } else {
        nx = x + evenDx[d];
        ny = y + evenDy[d];
    }
}

// The play rectangle is cut down to the grid here, so loops over it never index a hex that does
// not exist, whatever the header holds.
int MinX(const Game& g) { return std::max<int>(1, g.header().PlayMinX); }
int MinY(const Game& g) { return std::max<int>(1, g.header().PlayMinY); }
int MaxX(const Game& g) { return std::min<int>(kMapCols, g.header().PlayMaxX); }
int MaxY(const Game& g) { return std::min<int>(kMapRows, g.header().PlayMaxY); }

const TMapCell& MapCell(const Game& g, int x, int y) { return cell(g, x, y); }

// Counts hex steps. Each sideways step can also gain half a row, so dx columns cover about dx/2
// rows for nothing and only the remaining rows cost extra.
int Distance(int x1, int y1, int x2, int y2) {
    const int dx = std::abs(x1 - x2), dy = std::abs(y1 - y2);
    if (dx == 0 || dy == 0) return dx + dy;
    int a = dx / 2;
    // With an odd dx the spare half row counts only when leaving an odd column upward or an even
    // one downward. From (1,5) to (4,1), a is 1 + 1 = 2 and the distance 3 + (4 - 2) = 5; from
    // (1,1) to (4,5), a stays 1 and the distance is 6.
    if (dx % 2 == 1 && ((x1 % 2 == 1 && y2 < y1) || (x1 % 2 == 0 && y2 > y1))) a += 1;
    return dx + std::max(0, dy - a);
}

}  // namespace

bool RouteSearch::InRect(int x, int y) const {
    return x >= MinX(g_) && x <= MaxX(g_) && y >= MinY(g_) && y <= MaxY(g_);
}

// Reads a work cell without preconditions: with no grid, or outside the play rectangle, the result
// is a default cell. At() makes no such test.
TRouteCell RouteSearch::Cell(int x, int y) const {
    if (!grid_ || !InRect(x, y)) return {};
    return At(x, y);
}

void RouteSearch::BeginRouteSearch() {
    // Must be cleared before any marking, since MarkRoadNetwork sets it and TryStep obeys it; a
    // road search would otherwise leave its mode on for the next cross-country one.
    g_.route.RoadOnlySearch = 0;
    for (int i = 1; i <= 20; ++i) g_.route.PathBuffer[i] = 0;
    grid_ = std::make_unique<TRouteCell[]>(kMapCols * kMapRows);
    for (int x = MinX(g_); x <= MaxX(g_); ++x)
        for (int y = MinY(g_); y <= MaxY(g_); ++y) At(x, y) = TRouteCell{};
}

void RouteSearch::EndRouteSearch() { grid_.reset(); }

// Terrain 4 and 5 can be entered only where the hex has road class 1 or 2. The class alone
// decides; the road flags are not looked at.
void RouteSearch::MarkCrossCountryHexes() {
    for (int x = MinX(g_); x <= MaxX(g_); ++x)
        for (int y = MinY(g_); y <= MaxY(g_); ++y) {
            const TMapCell& c = MapCell(g_, x, y);
            const int t = c.Terrain;
            const bool ok = t == 1 || t == 2 || t == 3 || t == 6 || c.RoadClass == 1 ||
                            c.RoadClass == 2;
            At(x, y).Passable = ok ? 1 : 0;
        }
}

// Takes terrain 1 to 6 and nothing else, so a road does not open a hex of terrain 0 or 7 here, as
// it does in MarkCrossCountryHexes.
void RouteSearch::MarkLandHexes() {
    for (int x = MinX(g_); x <= MaxX(g_); ++x)
        for (int y = MinY(g_); y <= MaxY(g_); ++y) {
            const int t = MapCell(g_, x, y).Terrain;
            At(x, y).Passable = (t >= 1 && t <= 6) ? 1 : 0;
        }
}

// A hex counts as on the network when it has a flag leading out. One that is merely the far end of
// a one-way flag has none of its own and stays impassable.
void RouteSearch::MarkRoadNetwork() {
    g_.route.RoadOnlySearch = 1;
    for (int x = MinX(g_); x <= MaxX(g_); ++x)
        for (int y = MinY(g_); y <= MaxY(g_); ++y) {
            const TMapCell& c = MapCell(g_, x, y);
            bool any = false;
            for (int d = 0; d < 6; ++d)
                if (c.Road[d] != 0) any = true;
            At(x, y).Passable = any ? 1 : 0;
        }
}

// Only clears marks, so it has to follow a marking pass, which would write Passable afresh. Hexes
// under nobody's control (0) stay open.
void RouteSearch::BlockEnemyControlledHexes(int side) {
    for (int x = MinX(g_); x <= MaxX(g_); ++x)
        for (int y = MinY(g_); y <= MaxY(g_); ++y) {
            const int control = MapCell(g_, x, y).Control;
            if (control != 0 && control != side) At(x, y).Passable = 0;
        }
}

// Blocks a hex only when the other side controls it, an active division of another side stands
// there and none of this side does. A foreign division on a neutral or friendly hex blocks
// nothing.
void RouteSearch::BlockEnemyOccupiedHexes(int side) {
    for (int x = MinX(g_); x <= MaxX(g_); ++x)
        for (int y = MinY(g_); y <= MaxY(g_); ++y) {
            const int control = MapCell(g_, x, y).Control;
            if (control == 0 || control == side) continue;
            bool other = false, own = false;
            for (int i = 1; i <= kDivisions; ++i) {
                const TDivisionRec& d = division(g_, i);
                const int dx = d.X, dy = d.Y, ds = d.Side;
                if (!d.Active || dx != x || dy != y) continue;
                if (ds == side) own = true;
                else other = true;
            }
            if (other && !own) At(x, y).Passable = 0;
        }
}

// Moves x and y one step in direction d and returns true, or returns false and leaves them
// unchanged. The hex reached may still lie outside the play rectangle on its low sides, because
// the low edges are tested against 1, so RelaxNeighbours tests it again.
bool RouteSearch::TryStep(int& x, int& y, int d) const {
    const int maxX = MaxX(g_), maxY = MaxY(g_);
    // 1. Refused at once below the play rectangle's low corner.
    if (x < g_.header().PlayMinX || y < g_.header().PlayMinY) return false;
    if (!InGrid(x, y)) return false;
    // 2. Map edges.
    if (d == 1 && y == 1) return false;
    // Directions 2 and 6 climb a row only from odd columns, and 3 and 5 drop a row only from even
    // ones, so the row matters just in those columns.
    if (d == 2 && (x == maxX || (x % 2 == 1 && y == 1))) return false;
    if (d == 3 && (x == maxX || (x % 2 == 0 && y == maxY))) return false;
    if (d == 4 && y == maxY) return false;
    if (d == 5 && (x <= 1 || (x % 2 == 0 && y >= maxY))) return false;
    if (d == 6 && (x <= 1 || (x % 2 == 1 && y <= 1))) return false;
    // A direction outside 1..6 from an acceptable hex succeeds without moving.
    if (d < 1 || d > 6) return true;
    int nx, ny;
    NeighbourOf(x, y, d, nx, ny);
    if (g_.route.RoadOnlySearch == 1) {
        // 3. Road-only: exactly along the current hex's road flags.
        if (MapCell(g_, x, y).Road[d - 1] == 0) return false;
    } else if (d <= 3) {
        // 4. Rivers without a road are not crossed.
        const TMapCell& c = MapCell(g_, x, y);
        if (c.Hexside[d - 1] == 3 && c.Road[d - 1] == 0) return false;
    } else {
        // A hexside is stored once, on the hex that sees it in direction 1 to 3. For directions 4
        // to 6 it is therefore read from the neighbour at index d - 4: going 5 looks at the
        // neighbour's direction 2, index 1. The road that allows the crossing is the neighbour's
        // flag for the same side.
        if (!InGrid(nx, ny)) return false;
        const TMapCell& n = MapCell(g_, nx, ny);
        if (n.Hexside[d - 4] == 3 && n.Road[d - 4] == 0) return false;
    }
    x = nx;
    y = ny;
    return true;
}

// Cost of entering the destination hex; the hex being left matters only for the hexside between
// them. Direction 0 prices the start hex itself and ignores the from coordinates.
u16 RouteSearch::StepCost(int fromX, int fromY, int toX, int toY, int d) const {
    const TMapCell& to = MapCell(g_, toX, toY);
    int cost;
    switch (to.Terrain) {
        case 1: cost = 9; break;
        case 2: cost = 13; break;
        case 3: cost = 11; break;
        case 4: cost = 15; break;
        case 5: cost = 17; break;
        default: cost = 1; break;
    }
    if (d >= 1 && d <= 6) {
        const int feature = d <= 3 ? MapCell(g_, fromX, fromY).Hexside[d - 1] : to.Hexside[d - 4];
        // Any feature adds the 100, not only the one TryStep refuses. Terrain 2 behind a feature
        // costs 13 + 100 = 113.
        if (feature != 0) cost += 100;
        const int back = d <= 3 ? d + 3 : d - 3;
        // A road replaces the whole sum, feature included, so that 113 becomes 1. The flag tested
        // is the destination's, pointing back; a one-way flag on the hex being left does not earn
        // the low cost.
        if (to.Road[back - 1] != 0) cost = 1;
    } else if (d == 0) {
        if (to.RoadClass != 0) cost = 1;
    }
    return static_cast<u16>(cost);
}

// Offers every neighbour a route through (x, y), whose Cost must already be set.
void RouteSearch::RelaxNeighbours(int x, int y) {
    if (!InGrid(x, y)) return;
    const u16 c0 = At(x, y).Cost;
    for (int d = 1; d <= 6; ++d) {
        int nx = x, ny = y;
        if (!TryStep(nx, ny, d)) continue;
        if (!InRect(nx, ny)) continue;
        TRouteCell& n = At(nx, ny);
        if (n.Passable == 0) continue;
        const u16 s = StepCost(x, y, nx, ny, d);
        const u16 c = static_cast<u16>(c0 + s);
        // The strict comparison keeps the first of two equally cheap routes, so ties fall to the
        // hex scanned first, lower x and then lower y, and on to the route finally reported. Using
        // >= would change routes without changing costs.
        if (n.Reached == 0 || n.Cost > c) {
            n.Cost = c;
            n.Direction = static_cast<u16>(d);
            n.PrevX = static_cast<u16>(x);
            n.PrevY = static_cast<u16>(y);
            n.Reached = 1;
        }
    }
}

void RouteSearch::FloodRoute(int startX, int startY, int goalX, int goalY) {
    g_.route.RouteFound = 1;
    // RunKind has already turned such cases away, so this matters only to direct callers, who need
    // a grid from BeginRouteSearch.
    if (!InRect(startX, startY) || !InRect(goalX, goalY)) {
        // Nothing else happens but the last step.
        g_.route.RouteFound = InRect(goalX, goalY) ? At(goalX, goalY).Reached : 0;
        return;
    }
    // The start pays for its own hex, which uses up part of the 100 levels. It is expanded
    // directly, so it need be neither Passable nor Reached.
    At(startX, startY).Cost = StepCost(0, 0, startX, startY, 0);
    RelaxNeighbours(startX, startY);
    // Every step costs at least 1, so hexes reached during a pass belong to a later level and one
    // scan per level is enough. Hexes costing more than 100 can be reached but are never expanded:
    // from a start of cost 9, crossing a feature into terrain 1 gives 9 + 109 = 118, which serves
    // as a goal but leads no further.
    for (int level = 1; level <= 100; ++level) {
        for (int x = MinX(g_); x <= MaxX(g_); ++x)
            for (int y = MinY(g_); y <= MaxY(g_); ++y) {
                const TRouteCell& c = At(x, y);
                if (c.Passable == 1 && c.Reached == 1 && c.Cost == level) RelaxNeighbours(x, y);
            }
        // Stops after the first full level in which the goal is reached, even if its cost is above
        // that level; cheaper approaches through later levels are not looked for. A search meant
        // to give the same routes must stop at the same point.
        if (At(goalX, goalY).Reached == 1) break;
    }
    g_.route.RouteFound = At(goalX, goalY).Reached;
}

void RouteSearch::ExtractRoute(int startX, int startY, int goalX, int goalY) {
    RouteVars& r = g_.route;
    // During the walk this is the next free slot, counted from 1, and not yet a length.
    r.RouteLength = 1;
    for (int i = 1; i <= 20; ++i) r.PathBuffer[i] = 0;
    if (r.RouteFound != 1) return;
    // Stays 0 until the walk actually arrives at the start, so a broken or overlong chain counts
    // as no route.
    r.RouteFound = 0;
    int x = goalX, y = goalY;
    for (;;) {
        const TRouteCell c = Cell(x, y);
        const int px = c.PrevX, py = c.PrevY;
        // Coordinates begin at 1, so a predecessor of 0 falls outside the rectangle and ends the
        // walk.
        if (!InRect(px, py)) break;
        r.PathBuffer[r.RouteLength] = c.Direction;
        r.RouteLength = static_cast<u16>(r.RouteLength + 1);
        x = px;
        y = py;
        if (x == startX && y == startY) {
            r.RouteFound = 1;
            break;
        }
        // Allows 50 steps at most. The arrival test comes first, so a route whose 50th step
        // reaches the start is still accepted.
        if (r.RouteLength > 50) break;
    }
    if (r.RouteFound == 1) {
        // Turns the next free slot into the number of steps: three steps fill slots 1 to 3, leave
        // 4 here and give 3. The swap then puts the step out of the start in slot 1; the
        // directions already point from start to goal and need only reordering.
        r.RouteLength = static_cast<u16>(r.RouteLength - 1);
        for (int i = 1, j = r.RouteLength; i < j; ++i, --j) std::swap(r.PathBuffer[i], r.PathBuffer[j]);
    }
}

// The common course of all route kinds. With block 1 enemy-controlled hexes are closed, with 2
// enemy-occupied ones, and with 0 neither, in which case side has no effect.
u16 RouteSearch::RunKind(int sx, int sy, int gx, int gy, Marks marks, int block, int side,
                         bool communication) {
    RouteVars& r = g_.route;
    BeginRouteSearch();
    r.RouteLength = 0;
    // Start and goal in the same hex count as found with length 0, even outside the play
    // rectangle, since this test comes first.
    if (sx == gx && sy == gy) {
        r.RouteFound = 1;
    } else if (!InRect(sx, sy) || !InRect(gx, gy)) {
        r.RouteFound = 0;
    } else {
        switch (marks) {
            case Marks::CrossCountry: MarkCrossCountryHexes(); break;
            case Marks::Land: MarkLandHexes(); break;
            case Marks::Road: MarkRoadNetwork(); break;
        }
        if (block == 1) BlockEnemyControlledHexes(side);
        if (block == 2) BlockEnemyOccupiedHexes(side);
        FloodRoute(sx, sy, gx, gy);
        if (r.RouteFound == 1) ExtractRoute(sx, sy, gx, gy);
    }
    if (r.RouteFound == 0) {
        if (communication) {
            // Puts a failed communication route beyond any real one, which has at most 50 steps.
            // The other kinds can return 0 on failure, just as for a route within one hex, so
            // callers must look at RouteFound to tell them apart.
            r.RouteLength = 101;
        } else {
            for (int i = 1; i <= 20; ++i) r.PathBuffer[i] = 0;
        }
    }
    EndRouteSearch();
    return r.RouteLength;
}

u16 RouteSearch::CommunicationRoute(int sx, int sy, int gx, int gy, int side) {
    return RunKind(sx, sy, gx, gy, Marks::Road, 1, side, true);
}
u16 RouteSearch::RoadRoute(int sx, int sy, int gx, int gy, int side) {
    return RunKind(sx, sy, gx, gy, Marks::Road, 0, side, false);
}
u16 RouteSearch::DetourRoadRoute(int sx, int sy, int gx, int gy, int side) {
    return RunKind(sx, sy, gx, gy, Marks::Road, 0, side, false);
}
u16 RouteSearch::RoadRouteAvoidingEnemyUnits(int sx, int sy, int gx, int gy, int side) {
    return RunKind(sx, sy, gx, gy, Marks::Road, 2, side, false);
}
// Searches like CommunicationRoute but differs in what it leaves behind when nothing is found.
u16 RouteSearch::DivisionRoadRoute(int sx, int sy, int gx, int gy, int side) {
    return RunKind(sx, sy, gx, gy, Marks::Road, 1, side, false);
}
u16 RouteSearch::HeadquartersRoute(int sx, int sy, int gx, int gy, int side) {
    return RunKind(sx, sy, gx, gy, Marks::Road, 1, side, false);
}
u16 RouteSearch::CrossCountryRoute(int sx, int sy, int gx, int gy, int side) {
    return RunKind(sx, sy, gx, gy, Marks::CrossCountry, 0, side, false);
}
u16 RouteSearch::CourierCrossCountryRoute(int sx, int sy, int gx, int gy, int side) {
    return RunKind(sx, sy, gx, gy, Marks::CrossCountry, 0, side, false);
}
// The one kind that uses the land marks, and unlike the other cross-country kinds it keeps out of
// enemy-controlled hexes.
u16 RouteSearch::DivisionCrossCountryRoute(int sx, int sy, int gx, int gy, int side) {
    return RunKind(sx, sy, gx, gy, Marks::Land, 1, side, false);
}
u16 RouteSearch::CourierRoute(int sx, int sy, int gx, int gy, int side) {
    return CourierCrossCountryRoute(sx, sy, gx, gy, side);
}

// Prefers the road unless it is a long way round and the country route is much shorter. At
// distance 5 a road of 10 is taken at once. A road of 11 is weighed against the country route: 11
// / 2 is 5, so 6 steps across country keep the road and 5 do not.
u16 RouteSearch::ChooseRoadOrCrossCountry(int sx, int sy, int gx, int gy, int side) {
    RouteVars& r = g_.route;
    const int d = Distance(sx, sy, gx, gy);
    const u16 road = RoadRouteAvoidingEnemyUnits(sx, sy, gx, gy, side);
    // Both this and the path must be saved now, because the second search overwrites them in
    // g.route.
    const bool found = r.RouteFound == 1;
    u16 copy[21] = {};
    for (int i = 1; i <= 20; ++i) copy[i] = r.PathBuffer[i];
    if (found && road <= 2 * d) return road;
    const u16 cross = CrossCountryRoute(sx, sy, gx, gy, side);
    // Also falls back on the road when there is no way across country. The saved steps then go
    // back into the buffer, and RouteFound is set again because the failed search cleared it.
    if (found && (r.RouteFound == 0 || cross > road / 2)) {
        for (int i = 1; i <= 20; ++i) r.PathBuffer[i] = copy[i];
        r.RouteFound = 1;
        return road;
    }
    return cross;
}

const char* RouteKindName(int kind) {
    // The order must match the case numbers in RunReferenceKind and RunGameKind, or results are
    // reported under the wrong name.
    static const char* const names[kRouteKinds] = {
        "CommunicationRoute",       "RoadRoute",
        "DetourRoadRoute",          "RoadRouteAvoidingEnemyUnits",
        "DivisionRoadRoute",        "HeadquartersRoute",
        "CrossCountryRoute",        "CourierCrossCountryRoute",
        "DivisionCrossCountryRoute", "CourierRoute",
        "ChooseRoadOrCrossCountry"};
    return kind >= 0 && kind < kRouteKinds ? names[kind] : "?";
}

// Kind 10 is handled by the default, so a number out of range also runs ChooseRoadOrCrossCountry,
// whereas RouteKindName answers "?".
u16 RunReferenceKind(RouteSearch& ref, int kind, int sx, int sy, int gx, int gy, int side) {
    switch (kind) {
        case 0: return ref.CommunicationRoute(sx, sy, gx, gy, side);
        case 1: return ref.RoadRoute(sx, sy, gx, gy, side);
        case 2: return ref.DetourRoadRoute(sx, sy, gx, gy, side);
        case 3: return ref.RoadRouteAvoidingEnemyUnits(sx, sy, gx, gy, side);
        case 4: return ref.DivisionRoadRoute(sx, sy, gx, gy, side);
        case 5: return ref.HeadquartersRoute(sx, sy, gx, gy, side);
        case 6: return ref.CrossCountryRoute(sx, sy, gx, gy, side);
        case 7: return ref.CourierCrossCountryRoute(sx, sy, gx, gy, side);
        case 8: return ref.DivisionCrossCountryRoute(sx, sy, gx, gy, side);
        case 9: return ref.CourierRoute(sx, sy, gx, gy, side);
        default: return ref.ChooseRoadOrCrossCountry(sx, sy, gx, gy, side);
    }
}

// Takes the same numbers as RunReferenceKind. Both searches report through g.route, so a caller
// comparing them has to copy one result before running the other.
u16 RunGameKind(Game& g, int kind, int sx, int sy, int gx, int gy, int side) {
    switch (kind) {
        case 0: return korvanne::CommunicationRoute(g, sx, sy, gx, gy, side);
        case 1: return korvanne::RoadRoute(g, sx, sy, gx, gy, side);
        case 2: return korvanne::DetourRoadRoute(g, sx, sy, gx, gy, side);
        case 3: return korvanne::RoadRouteAvoidingEnemyUnits(g, sx, sy, gx, gy, side);
        case 4: return korvanne::DivisionRoadRoute(g, sx, sy, gx, gy, side);
        case 5: return korvanne::HeadquartersRoute(g, sx, sy, gx, gy, side);
        case 6: return korvanne::CrossCountryRoute(g, sx, sy, gx, gy, side);
        case 7: return korvanne::CourierCrossCountryRoute(g, sx, sy, gx, gy, side);
        case 8: return korvanne::DivisionCrossCountryRoute(g, sx, sy, gx, gy, side);
        case 9: return korvanne::CourierRoute(g, sx, sy, gx, gy, side);
        default: return korvanne::ChooseRoadOrCrossCountry(g, sx, sy, gx, gy, side);
    }
}

// ---------------------------------------------------------------------------
// Maps.

namespace {

// Wipes the whole map and all divisions, not just the play rectangle, so a map never depends on
// what the Game held before.
void ClearMap(Game& g, int minX, int minY, int maxX, int maxY) {
    TGameHeader& h = g.header();
    h.PlayMinX = static_cast<u16>(minX);
    h.PlayMinY = static_cast<u16>(minY);
    h.PlayMaxX = static_cast<u16>(maxX);
    h.PlayMaxY = static_cast<u16>(maxY);
    g.map = TMapGrid{};
    for (int x = 1; x <= kMapCols; ++x)
        for (int y = 1; y <= kMapRows; ++y) {
            TMapCell& c = cell(g, x, y);
            c.InPlay = (x >= minX && x <= maxX && y >= minY && y <= maxY) ? 1 : 0;
            c.Terrain = kClear;
        }
    for (auto& d : g.state.Divisions) d = TDivisionRec{};
}

}  // namespace

// Sets the road flags of a step both ways (or only one way).
void LayRoad(Game& g, int x, int y, int d, bool bothWays, int roadClass) {
    // The direction must be 1 to 6, since it indexes the road flags directly. Nothing is laid if
    // either hex is off the map.
    int nx, ny;
    NeighbourOf(x, y, d, nx, ny);
    if (!InGrid(x, y) || !InGrid(nx, ny)) return;
    TMapCell& a = cell(g, x, y);
    a.Road[d - 1] = 1;
    // The first road through a hex decides its class; later ones leave it alone.
    if (a.RoadClass == 0) a.RoadClass = static_cast<u8>(roadClass);
    if (bothWays) {
        TMapCell& b = cell(g, nx, ny);
        // The way back is the opposite direction: a road going 2 from (3,5) sets direction 5,
        // index 4, on (4,4). StepCost reads this flag for the low road cost.
        b.Road[(d <= 3 ? d + 3 : d - 3) - 1] = 1;
        if (b.RoadClass == 0) b.RoadClass = static_cast<u8>(roadClass);
    }
}

// Sets the feature of the hexside between (x, y) and its neighbour in d.
void SetHexside(Game& g, int x, int y, int d, int feature) {
    if (d <= 3) {
        if (InGrid(x, y)) cell(g, x, y).Hexside[d - 1] = static_cast<u8>(feature);
    } else {
        // Keeps to the single storage place TryStep and StepCost read: side 4 of (3,5) is written
        // as index 0 of (3,6).
        int nx, ny;
        NeighbourOf(x, y, d, nx, ny);
        if (InGrid(nx, ny)) cell(g, nx, ny).Hexside[d - 4] = static_cast<u8>(feature);
    }
}

// Writes only these fields, so on a map not freshly cleared the division keeps its other values.
// Several divisions may share a hex.
void PlaceDivision(Game& g, int i, int x, int y, int side, int corps) {
    TDivisionRec& d = division(g, i);
    d.Active = 1;
    d.X = static_cast<u16>(x);
    d.Y = static_cast<u16>(y);
    d.Side = static_cast<u8>(side);
    d.Army = static_cast<u8>(side);
    d.Corps = static_cast<u8>(corps);
    d.Strength = d.BaseStrength = 40;
    d.Arm = kInfantry;
    d.Morale = 3;
    d.Posture = 2;
}

std::pair<int, int> LayRoadPath(Game& g, int x, int y, const std::vector<int>& directions) {
    for (int d : directions) {
        LayRoad(g, x, y, d, true, 1);
        // The position moves on even when LayRoad refused the step, so a path leading off the map
        // returns a hex outside it.
        NeighbourOf(x, y, d, x, y);
    }
    return {x, y};
}


void BuildRandomRouteMap(Game& g, u32 seed) {
    std::mt19937 rng(seed);
    // Gives 0 to n - 1. Every draw comes from one generator, so adding, removing or moving a call
    // changes everything drawn after it and the map a seed stands for.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<u32>(n)); };
    int minX = 1, minY = 1, maxX = kMapCols, maxY = kMapRows;
    // One map in four gets a rectangle trimmed by up to four hexes on each edge. Terrain, roads
    // and divisions are still spread over the full map, so searches meet material beyond the
    // rectangle.
    if (pick(4) == 0) {
        minX = 1 + pick(5);
        minY = 1 + pick(5);
        maxX = kMapCols - pick(5);
        maxY = kMapRows - pick(5);
    }
    ClearMap(g, minX, minY, maxX, maxY);
    // Terrain: mostly open country, some of everything.
    static constexpr int weights[8] = {2, 30, 12, 12, 8, 6, 4, 3};
    for (int x = 1; x <= kMapCols; ++x)
        for (int y = 1; y <= kMapRows; ++y) {
            // Weighted draw of terrain 0 to 7; the 77 is the sum of the weights and must follow
            // them, or the loop could run past the table. A draw of 35 loses 2, then 30, and the 3
            // left is below 12, giving terrain 2.
            int r = pick(77), t = 0;
            while (r >= weights[t]) r -= weights[t++];
            TMapCell& c = cell(g, x, y);
            c.Terrain = static_cast<u8>(t);
            // A third of the hexes are nobody's. The rest go to side 1 in the west and 2 in the
            // east, with the border shifted by -4 to 4 for each hex so that the two mix in the
            // middle.
            c.Control = static_cast<u8>(pick(3) == 0 ? 0 : (x < kMapCols / 2 + pick(9) - 4 ? 1 : 2));
            for (int k = 0; k < 3; ++k) {
                const int f = pick(100);
                c.Hexside[k] = static_cast<u8>(f < 10 ? 3 : (f < 13 ? 1 + pick(2) : 0));
            }
        }
    // Roads: random walks, mostly two-way.
    const int walks = 6 + pick(14);
    for (int w = 0; w < walks; ++w) {
        int x = 1 + pick(kMapCols), y = 1 + pick(kMapRows);
        int heading = 1 + pick(6);
        const int len = 5 + pick(60);
        const int cls = 1 + pick(2);
        for (int s = 0; s < len; ++s) {
            // Turns one direction left, none or one right, wrapping round: from 3 the draws 0, 1
            // and 2 give 2, 3 and 4, and from 1 a draw of 0 gives 6.
            if (pick(4) == 0) heading = 1 + (heading + pick(3) + 4) % 6;
            int nx, ny;
            NeighbourOf(x, y, heading, nx, ny);
            if (!InGrid(nx, ny)) {
                // Bouncing off the edge uses up one of the walk's steps, so the loop ends even in
                // a corner.
                heading = 1 + pick(6);
                continue;
            }
            LayRoad(g, x, y, heading, pick(20) != 0, cls);
            x = nx;
            y = ny;
        }
    }
    // A few road classes without flags and flags without a class.
    for (int k = 0; k < 6; ++k) cell(g, 1 + pick(kMapCols), 1 + pick(kMapRows)).RoadClass = 1;
    for (int k = 0; k < 6; ++k) {
        TMapCell& c = cell(g, 1 + pick(kMapCols), 1 + pick(kMapRows));
        c.Road[pick(6)] = 1;
    }
    // Divisions of both sides (and now and then an odd one).
    const int n = pick(60);
    for (int i = 1; i <= n; ++i) {
        const int x = 1 + pick(kMapCols), y = 1 + pick(kMapRows);
        PlaceDivision(g, i, x, y, pick(30) == 0 ? 0 : 1 + pick(2), 1 + pick(kCorps));
        // Has to follow PlaceDivision, which sets Active. About one in eight keeps its hex but is
        // inactive, and BlockEnemyOccupiedHexes must pass it over.
        division(g, i).Active = static_cast<u8>(pick(8) != 0);
    }
}

void BuildBenchmarkMap(Game& g) {
    ClearMap(g, 1, 1, kMapCols, kMapRows);
    std::mt19937 rng(1806);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<u32>(n)); };
    // Mixed country: patches of woods, broken and rough ground and marsh.
    struct Patch { int terrain, count, size; };
    for (const Patch p : {Patch{kWoods, 14, 10}, Patch{kBroken, 12, 9}, Patch{kRough, 6, 7},
                          Patch{kMarsh, 5, 6}}) {
        // Each patch is a random walk that may cross itself, so its size is the most hexes it can
        // cover.
        for (int k = 0; k < p.count; ++k) {
            int x = 1 + pick(kMapCols), y = 1 + pick(kMapRows);
            for (int s = 0; s < p.size; ++s) {
                cell(g, x, y).Terrain = static_cast<u8>(p.terrain);
                int nx, ny;
                NeighbourOf(x, y, 1 + pick(6), nx, ny);
                if (InGrid(nx, ny)) {
                    x = nx;
                    y = ny;
                }
            }
        }
    }
    // Two rivers running north to south.
    for (int river : {14, 29}) {
        int x = river;
        for (int y = 1; y <= kMapRows; ++y) {
            SetHexside(g, x, y, 3, 3);   // its south-east side
            SetHexside(g, x, y, 2, 3);   // and north-east side
            // The river drifts east now and then but stops short of the last column, so there is
            // always a column beyond it.
            if (pick(5) == 0 && x + 1 < kMapCols) ++x;
        }
    }
    // Towns on a grid and roads between neighbouring towns, walked hex by
    // hex toward the next town; where a road crosses a river it has a bridge
    // (the road flag on that hexside).
    int towns[6][4][2];
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j) {
            // Town columns run from 3 to 40 and rows from 3 to 29, and the map must be at least
            // that large.
            towns[i][j][0] = 3 + i * 7 + pick(3);
            towns[i][j][1] = 3 + j * 8 + pick(3);
            cell(g, towns[i][j][0], towns[i][j][1]).Terrain = kTown;
        }
    auto road = [&](int x, int y, int tx, int ty) {
        // Each step goes to the neighbour nearest the target, the lowest direction winning ties;
        // the guard bounds the walk should it never arrive.
        for (int guard = 0; guard < 200 && (x != tx || y != ty); ++guard) {
            int best = 0, bestDist = 1 << 20;
            for (int d = 1; d <= 6; ++d) {
                int nx, ny;
                NeighbourOf(x, y, d, nx, ny);
                if (!InGrid(nx, ny)) continue;
                const int dist = Distance(nx, ny, tx, ty);
                if (dist < bestDist) {
                    bestDist = dist;
                    best = d;
                }
            }
            LayRoad(g, x, y, best, true, 1);
            NeighbourOf(x, y, best, x, y);
        }
    };
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j) {
            // Every town is joined to the next one east, 20 roads in all, but only every other
            // pair north to south, 9 more, so some journeys need a way round.
            if (i + 1 < 6) road(towns[i][j][0], towns[i][j][1], towns[i + 1][j][0], towns[i + 1][j][1]);
            if (j + 1 < 4 && (i + j) % 2 == 0)
                road(towns[i][j][0], towns[i][j][1], towns[i][j + 1][0], towns[i][j + 1][1]);
        }
    // The east is held by side 2, the west by side 1; the middle by nobody.
    for (int x = 1; x <= kMapCols; ++x)
        for (int y = 1; y <= kMapRows; ++y)
            cell(g, x, y).Control = static_cast<u8>(x <= 18 ? 1 : (x >= 26 ? 2 : 0));
    // Divisions of both sides, mostly on the roads near the middle.
    for (int i = 1; i <= 60; ++i) {
        const int side = i <= 30 ? 1 : 2;
        // Side 1 stands in columns 8 to 21 and side 2 in 22 to 35, while columns 19 to 25 are
        // nobody's, so no division starts in a hex the other side controls.
        int x = side == 1 ? 8 + pick(14) : 22 + pick(14);
        int y = 1 + pick(kMapRows);
        PlaceDivision(g, i, x, y, side, 1 + (i - 1) / 4);
    }
}

}  // namespace korvanne::reference
