// Turning routes into movement: one step of a unit along the first Direction
// of the path buffer, and the planners that write a division's own path of
// 20 Directions.
#include <algorithm>
#include <bitset>

#include "engine/hex.h"
#include "engine/route.h"

namespace korvanne {

namespace {

int PlayMaxX(const Game& g) { return std::min<int>(kMapCols, g.header().PlayMaxX); }
int PlayMaxY(const Game& g) { return std::min<int>(kMapRows, g.header().PlayMaxY); }

bool InPlayRect(const Game& g, int x, int y) {
    const TGameHeader& h = g.header();
    return x >= std::max<int>(1, h.PlayMinX) && x <= PlayMaxX(g) &&
           y >= std::max<int>(1, h.PlayMinY) && y <= PlayMaxY(g);
}

bool AnyActiveDivisionAt(const Game& g, int x, int y) {
    for (int i = 0; i < kDivisions; ++i) {
        const TDivisionRec& d = g.state.Divisions[i];
        const int dx = d.X, dy = d.Y;
        if (d.Active && dx == x && dy == y) return true;
    }
    return false;
}

bool HasRoadClass(const Game& g, int x, int y) { return cell(g, x, y).RoadClass != 0; }

// The square of 2r + 1 columns (or rows) around c, shifted (not cut) to lie
// inside 1..max; on a map narrower than the square it starts at 1.
void SquareSpan(int c, int r, int max, int& lo, int& hi) {
    lo = std::max(1, c - r);
    hi = lo + 2 * r;
    if (hi > max) {
        hi = max;
        lo = std::max(1, hi - 2 * r);
    }
}

}  // namespace

// Strength points a hex holds by its terrain.  Sea and Impassable hexes are
// entered only along a road that crosses them, a narrow causeway or pass:
// they hold as little as Rough ground.
u16 StackingCapacity(int terrain) {
    switch (terrain) {
        case kClear: return 120;
        case kBroken: return 90;
        case kWoods: return 72;
        case kMarsh: return 72;
        case kRough: return 48;
        case kTown: return 180;
        default: return 48;
    }
}

PathStep StepAlongPath(Game& g, Hex from, int side, int divisionIndex, StepMode mode, bool mayEnterEnemy) {
    RouteVars& r = g.route;
    const int d = r.PathBuffer[1];
    const bool divisionMode = mode == kStepDivision;
    bool mayEnter = mayEnterEnemy;
    if (divisionMode) {
        // A division step needs its division.
        if (divisionIndex < 1 || divisionIndex > kDivisions) return {false, from};
        const TDivisionRec& mover = division(g, divisionIndex);
        // A division without morale, falling back or owing a retreat does not
        // push into the enemy.
        if (mover.Morale == 0 || mover.Posture == kPostureFallback || mover.RetreatOwed != 0) mayEnter = false;
        r.BlockingDivision = 0;
    }
    const int x0 = from.x, y0 = from.y;
    const int maxX = PlayMaxX(g), maxY = PlayMaxY(g);
    if (d < 1 || d > 6 || x0 < 1 || x0 > maxX || y0 < 1 || y0 > maxY) return {false, from};
    int nx, ny;
    Neighbour(x0, y0, d, nx, ny);
    const Hex next{nx, ny};
    // No unit steps off the map.
    if (nx < 1 || nx > maxX || ny < 1 || ny > maxY) return {false, from};
    const TMapCell& here = cell(g, x0, y0);
    const TMapCell& to = cell(g, nx, ny);
    // A river is crossed only where a road crosses it.  The far side of a
    // south, south-west or north-west hexside is the neighbour's: a step
    // refused there ends the walk on the neighbour.
    if (d <= 3) {
        if (here.Hexside[d - 1] == kRiverHexside && !here.Road[d - 1]) return {false, from};
    } else {
        if (to.Hexside[d - 4] == kRiverHexside && !to.Road[d - 4]) return {false, next};
    }
    if (!divisionMode) return {true, next};

    TDivisionRec& mover = division(g, divisionIndex);
    // Stacking: what already stands in the hex entered, in strength points
    // ("friendly" is the side the step is made for, the mover's own)
    // (a screening division is never stopped).  Each friendly division takes
    // room; an enemy in the hex makes it nearly full for a division that may
    // not attack, and full when no friend holds the hex with it.
    int count = 0;
    if (mover.Posture <= kPostureEngage) {
        bool friendHere = false;
        for (int i = 0; i < kDivisions; ++i) {
            const TDivisionRec& o = g.state.Divisions[i];
            const int ox = o.X, oy = o.Y, os = o.Side;
            if (o.Active && os == side && ox == nx && oy == ny) friendHere = true;
        }
        const int moverCorps = mover.Corps, moverUrgency = mover.Urgency;
        const bool cavalry = mover.Arm == kCavalry;
        for (int i = 1; i <= kDivisions; ++i) {
            const TDivisionRec& o = g.state.Divisions[i - 1];
            const int ox = o.X, oy = o.Y, os = o.Side;
            if (!o.Active || os == 0 || ox != nx || oy != ny) continue;
            if (os == side) {
                count += 1;
                const int strength = o.Strength;
                if (o.Action == kRest || mayEnter) {
                    count += 1;
                } else if (cavalry || o.Corps == moverCorps) {
                    count += strength / 2;
                } else if (o.Urgency >= moverUrgency) {
                    count += strength;
                }
            } else {
                r.BlockingDivision = static_cast<u16>(i);
                count = mayEnter ? 1 : (friendHere ? 2 : 200);
            }
        }
    }
    if (count > 0 && count > StackingCapacity(to.Terrain)) return {false, next};

    const bool river = d <= 3 ? here.Hexside[d - 1] == kRiverHexside
                              : to.Hexside[d - 4] == kRiverHexside;
    mover.CrossedRiver = river ? 1 : 0;
    mover.X = static_cast<u16>(nx);
    mover.Y = static_cast<u16>(ny);

    // The trail of the last ten steps.  When it is full its start moves one
    // hex along the oldest step, and the walk ends on that start.
    const int tx = mover.TrailX, ty = mover.TrailY;
    if (tx != 0 && ty != 0) {
        int free = -1;
        for (int k = 0; k < 10; ++k)
            if (mover.Trail[k] == 0) {
                free = k;
                break;
            }
        if (free >= 0) {
            mover.Trail[free] = static_cast<u8>(d);
        } else {
            const Hex start = StepHex(g, {tx, ty}, mover.Trail[0]);
            mover.TrailX = static_cast<u16>(start.x);
            mover.TrailY = static_cast<u16>(start.y);
            for (int k = 0; k < 9; ++k) mover.Trail[k] = mover.Trail[k + 1];
            mover.Trail[9] = static_cast<u8>(d);
            return {true, start};
        }
    } else {
        mover.TrailX = static_cast<u16>(x0);
        mover.TrailY = static_cast<u16>(y0);
        mover.Trail[0] = static_cast<u8>(d);
    }
    return {true, next};
}

// The last hex with a road class in the square around (x, y), scanned column
// by column and each column row by row.
HexResult NearestRoadHex(const Game& g, int x, int y, int radius) {
    HexResult res;
    if (!InPlayRect(g, x, y) || radius < 0) return res;
    int x1, x2, y1, y2;
    SquareSpan(x, radius, PlayMaxX(g), x1, x2);
    SquareSpan(y, radius, PlayMaxY(g), y1, y2);
    for (int cx = x1; cx <= x2; ++cx)
        for (int cy = y1; cy <= y2; ++cy)
            if (g.map.Cells[cx - 1][cy - 1].RoadClass != 0) res = {true, cx, cy};
    return res;
}

// The same square; a hex qualifies when the division's side controls it, it
// has a road class and no active division stands on it.
HexResult NearestFriendlyRoadHex(const Game& g, int x, int y, int radius, int divisionIndex) {
    HexResult res;
    if (!InPlayRect(g, x, y) || radius < 0) return res;
    const int ownSide = division(g, divisionIndex).Side;
    std::bitset<kMapCols * kMapRows> occupied;
    for (int i = 0; i < kDivisions; ++i) {
        const TDivisionRec& d = g.state.Divisions[i];
        const int dx = d.X, dy = d.Y;
        if (d.Active && InGrid(dx, dy)) occupied.set((dx - 1) * kMapRows + (dy - 1));
    }
    int x1, x2, y1, y2;
    SquareSpan(x, radius, PlayMaxX(g), x1, x2);
    SquareSpan(y, radius, PlayMaxY(g), y1, y2);
    for (int cx = x1; cx <= x2; ++cx)
        for (int cy = y1; cy <= y2; ++cy) {
            const TMapCell& c = g.map.Cells[cx - 1][cy - 1];
            if (c.Control == ownSide && c.RoadClass != 0 &&
                !occupied.test((cx - 1) * kMapRows + (cy - 1)))
                res = {true, cx, cy};
        }
    return res;
}

namespace {

enum RouteLegKind { kRoadLeg = 1, kFinalCrossLeg = 2, kFirstCrossLeg = 3, kWholeCrossLeg = 4 };

struct RouteLeg {
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
    int kind = kWholeCrossLeg;
};

using RoadHexFinder = HexResult (*)(const Game&, int x, int y, int radius, int division);

HexResult AnyRoadHex(const Game& g, int x, int y, int radius, int) {
    return NearestRoadHex(g, x, y, radius);
}

// The road hex near an off-road end: the first radius 1..4 that finds one.
HexResult RoadHexNear(const Game& g, RoadHexFinder find, int x, int y, int divisionIndex) {
    for (int radius = 1; radius <= 4; ++radius) {
        HexResult h = find(g, x, y, radius, divisionIndex);
        if (h.found) return h;
    }
    return {};
}

// The legs of a march from start to goal.  With both ends on a road: one
// road leg.  With one end off the road: a cross-country leg between it and a
// road hex near it, and a road leg for the rest.  With both ends off the
// road: to a road hex near the start, along the road to a road hex near the
// goal, and on to the goal.  When a road hex that is needed cannot be found,
// the march is one cross-country leg from start to goal.
int PlanLegs(const Game& g, RoadHexFinder find, int divisionIndex, int sx, int sy, int gx, int gy,
             RouteLeg legs[3]) {
    const bool startOnRoad = HasRoadClass(g, sx, sy);
    const bool goalOnRoad = HasRoadClass(g, gx, gy);
    if (startOnRoad && goalOnRoad) {
        legs[0] = {sx, sy, gx, gy, kRoadLeg};
        return 1;
    }
    HexResult nearStart, nearGoal;
    if (!startOnRoad) nearStart = RoadHexNear(g, find, sx, sy, divisionIndex);
    if (!goalOnRoad) nearGoal = RoadHexNear(g, find, gx, gy, divisionIndex);
    if (!startOnRoad && !goalOnRoad) {
        if (nearStart.found && nearGoal.found) {
            legs[0] = {sx, sy, nearStart.x, nearStart.y, kFirstCrossLeg};
            legs[1] = {nearStart.x, nearStart.y, nearGoal.x, nearGoal.y, kRoadLeg};
            legs[2] = {nearGoal.x, nearGoal.y, gx, gy, kFinalCrossLeg};
            return 3;
        }
    } else if (!startOnRoad) {
        if (nearStart.found) {
            legs[0] = {sx, sy, nearStart.x, nearStart.y, kFirstCrossLeg};
            legs[1] = {nearStart.x, nearStart.y, gx, gy, kRoadLeg};
            return 2;
        }
    } else if (nearGoal.found) {
        legs[0] = {sx, sy, nearGoal.x, nearGoal.y, kRoadLeg};
        legs[1] = {nearGoal.x, nearGoal.y, gx, gy, kFinalCrossLeg};
        return 2;
    }
    legs[0] = {sx, sy, gx, gy, kWholeCrossLeg};
    return 1;
}

// Runs the legs in order and writes their Directions into the division's
// path, at most 20.  A leg that finds no route ends the march there: the
// legs after it would start from a hex the division never reaches.  When
// already the first leg fails, the march falls back to one cross-country leg
// from start to goal.
void WritePlannedPath(Game& g, int divisionIndex, bool safe, int side, const RouteLeg* legs,
                      int count, int sx, int sy, int gx, int gy) {
    auto run = [&](const RouteLeg& leg) -> u16 {
        if (leg.kind == kRoadLeg)
            return safe ? DivisionRoadRoute(g, leg.fromX, leg.fromY, leg.toX, leg.toY, side)
                        : RoadRoute(g, leg.fromX, leg.fromY, leg.toX, leg.toY, side);
        return safe ? DivisionCrossCountryRoute(g, leg.fromX, leg.fromY, leg.toX, leg.toY, side)
                    : CrossCountryRoute(g, leg.fromX, leg.fromY, leg.toX, leg.toY, side);
    };
    u8 path[20] = {};
    int written = 0;
    auto append = [&](u16 length) {
        for (int i = 1; i <= length && i <= 50 && written < 20; ++i)
            path[written++] = static_cast<u8>(g.route.PathBuffer[i]);
    };
    for (int k = 0; k < count && written < 20; ++k) {
        const u16 length = run(legs[k]);
        if (g.route.RouteFound != 1) {
            if (k == 0 && legs[0].kind != kWholeCrossLeg) {
                const u16 whole = run(RouteLeg{sx, sy, gx, gy, kWholeCrossLeg});
                if (g.route.RouteFound == 1) append(whole);
            }
            break;
        }
        append(length);
    }
    TDivisionRec& dv = division(g, divisionIndex);
    std::copy(path, path + 20, dv.Path);
}

}  // namespace

void PlanDivisionRoute(Game& g, int divisionIndex, int sx, int sy, int gx, int gy, int side) {
    if (!InPlayRect(g, sx, sy) || !InPlayRect(g, gx, gy)) return;
    RouteLeg legs[3];
    const int count = PlanLegs(g, AnyRoadHex, divisionIndex, sx, sy, gx, gy, legs);
    WritePlannedPath(g, divisionIndex, false, side, legs, count, sx, sy, gx, gy);
}

// As PlanDivisionRoute, keeping to hexes the division's side does not lose to
// the enemy: road hexes near the ends must be its side's and free, and the
// legs avoid hexes the other side controls.
void PlanSafeDivisionRoute(Game& g, int divisionIndex, int sx, int sy, int gx, int gy, int side) {
    if (!InPlayRect(g, sx, sy) || !InPlayRect(g, gx, gy)) return;
    RouteLeg legs[3];
    const int count = PlanLegs(g, NearestFriendlyRoadHex, divisionIndex, sx, sy, gx, gy, legs);
    WritePlannedPath(g, divisionIndex, true, side, legs, count, sx, sy, gx, gy);
}

// A detour for the night march: the first free hex among the next ten of the
// division's path becomes the target of a road detour, and the rest of the
// old path follows it.
void PlanDetour(Game& g, int divisionIndex, int x, int y, int side) {
    TDivisionRec& dv = division(g, divisionIndex);
    Hex walk{x, y};
    int at = 0, fx = 0, fy = 0;
    for (int i = 1; i <= 10; ++i) {
        walk = StepHex(g, walk, dv.Path[i - 1]);
        const int cx = walk.x, cy = walk.y;
        if (!AnyActiveDivisionAt(g, cx, cy)) {
            at = i;
            fx = cx;
            fy = cy;
            break;
        }
    }
    if (at == 0) return;
    // The old path after the target, without its 20th step.
    u8 kept[20] = {};
    int keptCount = 0;
    for (int j = at + 1; j <= 19; ++j) kept[keptCount++] = dv.Path[j - 1];
    u8 path[20] = {};
    const u16 n = DetourRoadRoute(g, x, y, fx, fy, side);
    if (g.route.RouteFound == 1) {
        int written = 0;
        for (int i = 1; i <= n && i <= 50 && written < 20; ++i)
            if (g.route.PathBuffer[i] != 0) path[written++] = static_cast<u8>(g.route.PathBuffer[i]);
        for (int k = 0; k < keptCount && written < 19; ++k)
            if (kept[k] != 0) path[written++] = kept[k];
    }
    std::copy(path, path + 20, dv.Path);
}

}  // namespace korvanne
