// The army headquarters' own movement, one hex at a time: a person's
// headquarters follows its attached corps or marches to the hex he set; the
// computer's keeps near its own corps, on roads and out of the enemy's reach.
#include "ai/planning.h"
#include "engine/hex.h"
#include "engine/route.h"

namespace korvanne {

namespace {

// Stands for "no such corps". Being larger than ordinary distances, it lets the tests in
// MoveHumanHeadquarters pass without a special case when no enemy corps is left.
constexpr int kNone = 1000;

// The enemy distance runs to the corps of any other side, but the own distance only to corps of
// this very army; corps of sister armies are passed over.
void NearestCorps(const Game& g, int armyIndex, int s, int x, int y, int& enemy, int& own) {
    enemy = kNone;
    own = kNone;
    for (int c = 1; c <= kCorps; ++c) {
        const TCorpsRec& r = corps(g, c);
        if (!r.Active) continue;
        const int d = HexDistance(x, y, r.X, r.Y);
        if (r.Side != s) {
            if (d < enemy) enemy = d;
        } else if (r.Army == armyIndex) {
            if (d < own) own = d;
        }
    }
}

bool OwnDivisionAt(const Game& g, int s, int x, int y) {
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& r = division(g, d);
        if (r.Active && r.Side == s && r.X == x && r.Y == y) return true;
    }
    return false;
}

bool EnemyDivisionAt(const Game& g, int s, int x, int y) {
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& r = division(g, d);
        // A division whose side is 0 does not count as an enemy and bars nothing.
        if (r.Active && r.Side != 0 && r.Side != s && r.X == x && r.Y == y) return true;
    }
    return false;
}

bool OnMap(const Game& g, int x, int y) {
    const TGameHeader& h = g.header();
    // InGrid must come first: it keeps cell from being read with coordinates outside the grid.
    return InGrid(x, y) && x >= h.PlayMinX && x <= h.PlayMaxX && y >= h.PlayMinY && y <= h.PlayMaxY &&
           cell(g, x, y).InPlay != 0;
}

// Whether a headquarters may step from (x, y) in direction d: no river
// crossed without a road, no Sea or Impassable hex, no hex held by the
// enemy (controlled by the other side or with an enemy division on it).
bool MayStep(const Game& g, int s, int x, int y, int d, int nx, int ny) {
    if (!OnMap(g, nx, ny)) return false;
    // Each hexside is stored once, so directions 1 to 3 are looked up in the hex being left and 4
    // to 6 in the hex being entered. A step in direction 5 reads index 1 of the new hex, the index
    // direction 2 uses from there.
    if (d <= 3) {
        const TMapCell& from = cell(g, x, y);
        if (from.Hexside[d - 1] == kRiverHexside && from.Road[d - 1] == 0) return false;
    } else {
        const TMapCell& to = cell(g, nx, ny);
        if (to.Hexside[d - 4] == kRiverHexside && to.Road[d - 4] == 0) return false;
    }
    const TMapCell& to = cell(g, nx, ny);
    if (to.Terrain == kSea || to.Terrain == kImpassable) return false;
    if (to.Control != 0 && to.Control != s) return false;
    return !EnemyDivisionAt(g, s, nx, ny);
}

// Lower is better. With own corps 2 and 4 hexes off and an enemy corps adjacent, a road hex rates
// 100 + 2 + 4 + 4 = 110, and the same hex without a road 210.
int Rating(const Game& g, int armyIndex, int s, int x, int y) {
    int rating = 100;
    for (int c = 1; c <= kCorps; ++c) {
        const TCorpsRec& r = corps(g, c);
        if (!r.Active) continue;
        const int d = HexDistance(x, y, r.X, r.Y);
        if (r.Side != s) {
            if (d < 3) rating += 6 - 2 * d;
        } else if (r.Army == armyIndex) {
            rating += d;
        }
    }
    if (cell(g, x, y).RoadClass == 0) rating += 100;
    return rating;
}

void MoveHumanHeadquarters(Game& g, int i) {
    TArmyRec& a = army(g, i);
    const int s = a.Side;
    const int attached = a.AttachedCorps;
    // The corps' position is copied afresh on each call, so the destination follows it. If the
    // corps belongs to another side or army, the destination already set stands.
    if (attached >= 1 && attached <= kCorps) {
        const TCorpsRec& r = corps(g, attached);
        if (r.Side == s && r.Army == i) {
            a.DestX = r.X;
            a.DestY = r.Y;
        }
    }
    const int hx = a.X, hy = a.Y, dx = a.DestX, dy = a.DestY;
    // A zero coordinate means that no destination is set.
    if (dx == 0 || dy == 0 || (dx == hx && dy == hy)) return;
    HeadquartersRoute(g, hx, hy, dx, dy, s);
    if (!g.route.RouteFound) return;
    int e0, o0;
    // Measured at the old hex, as the yardstick for the step judged below.
    NearestCorps(g, i, s, hx, hy, e0, o0);
    const PathStep step = StepAlongPath(g, {hx, hy}, s, 0, kStepHeadquarters, false);
    if (!step.taken) return;
    const int nx = step.at.x, ny = step.at.y;
    if ((nx == hx && ny == hy) || !InGrid(nx, ny)) return;
    bool accept = OwnDivisionAt(g, s, nx, ny);
    if (!accept) {
        int e1, o1;
        NearestCorps(g, i, s, nx, ny, e1, o1);
        // Without an own division on the new hex, coming nearer to the enemy needs a gain. Going
        // from 4 hexes to 3 is refused unless an own corps gets nearer; going from 7 to 6 passes,
        // as 6 is more than 5.
        accept = e1 >= e0 || o1 < o0 || e1 > 5;
    }
    if (!accept) return;
    a.X = static_cast<u16>(nx);
    a.Y = static_cast<u16>(ny);
    if (IsNetworkGame(g)) g.peer->SendUnitMoved(kMovedArmy, i);
}

void MoveComputerHeadquarters(Game& g, int i) {
    TArmyRec& a = army(g, i);
    const int s = a.Side;
    const int hx = a.X, hy = a.Y;
    if (!InGrid(hx, hy)) return;
    int best = Rating(g, i, s, hx, hy);
    int bx = hx, by = hy;
    for (int d = 1; d <= 6; ++d) {
        const auto [nx, ny] = StepHex(g, {hx, hy}, d);
        if ((nx == hx && ny == hy) || !MayStep(g, s, hx, hy, d, nx, ny)) continue;
        const int r = Rating(g, i, s, nx, ny);
        // The strict comparison keeps the headquarters in place on a tie, and among equal
        // neighbours the lowest direction wins.
        if (r < best) {
            best = r;
            bx = nx;
            by = ny;
        }
    }
    a.X = static_cast<u16>(bx);
    a.Y = static_cast<u16>(by);
}

}  // namespace

void MoveArmyHeadquarters(Game& g) {
    for (int i = 1; i <= kArmies; ++i) {
        TArmyRec& a = army(g, i);
        // An army without a side is struck off for good here, not merely skipped for this call.
        if (a.Side == 0) a.Active = 0;
        if (!a.Active) continue;
        if (a.Side != kFrance && a.Side != kPrussia) continue;
        if (side(g, a.Side).Human != 0) MoveHumanHeadquarters(g, i);
        else MoveComputerHeadquarters(g, i);
    }
}

}  // namespace korvanne
