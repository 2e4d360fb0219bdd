// The situation facts of a planning pass: who holds which town, how much
// strength stands near it, which towns are threatened or endangered, which
// corps are free or engaged and whether the armies still reach their
// centres of operations.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "ai/planning.h"
#include "engine/hex.h"
#include "engine/route.h"

namespace korvanne {

namespace {


// The towns linked to town t by connections of the kind, through a callback.
template <typename F>
void ForLinkedTowns(const Game& g, int t, int kind, F f) {
    for (int e = 1; e <= 1500; ++e) {
        const TConnectionRec& c = g.connections.Entries[e - 1];
        if (c.Kind != kind) continue;
        const int a = c.TownA, b = c.TownB;
        if (a == t && ValidTown(b)) f(b);
        else if (b == t && ValidTown(a)) f(a);
    }
}

bool Connected(const Game& g, int a, int b, int kind) {
    for (int e = 1; e <= 1500; ++e) {
        const TConnectionRec& c = g.connections.Entries[e - 1];
        const int x = c.TownA, y = c.TownB;
        if (c.Kind == kind && ((x == a && y == b) || (x == b && y == a))) return true;
    }
    return false;
}

// Divisions take open country within two hexes of them; an enemy division
// that near a hex the enemy controls upholds it, unless it has no strength
// or no morale left to stop anybody.
constexpr int kUpholdRadius = 2;

// The road route of a line of communication through the country as the
// enemy bars it now.  A hex the enemy controls bars the road only while an
// enemy division upholds it: a hex the enemy passed through and left keeps
// its colour until a division of ours comes by, but nobody stands there to
// stop a courier or a train.  The length is 101 when no route is found.
u16 LineRoute(Game& g, int sx, int sy, int gx, int gy, int s) {
    RouteVars& r = g.route;
    BeginRouteSearch(g);
    r.RouteLength = 0;
    if (sx == gx && sy == gy) {
        r.RouteFound = 1;
    } else {
        MarkRoadNetwork(g);
        BlockUpheldEnemyHexes(g, s, kUpholdRadius);
        FloodRoute(g, sx, sy, gx, gy);
        if (r.RouteFound == 1) ExtractRoute(g, sx, sy, gx, gy);
    }
    if (r.RouteFound == 0) r.RouteLength = 101;
    EndRouteSearch(g);
    return r.RouteLength;
}

// True when the line of communication from (sx, sy) to (gx, gy) is cut: the
// enemy bars every road, or the road left open is longer than twice the
// distance and longer than the road itself runs, so that it is the enemy
// who made it long.  A road that winds round a hill on its own cuts nothing.
bool CutOff(Game& g, int sx, int sy, int gx, int gy, int s) {
    const int len = LineRoute(g, sx, sy, gx, gy, s);
    if (!g.route.RouteFound) return true;
    if (len <= 2 * HexDistance(sx, sy, gx, gy)) return false;
    return len > RoadRoute(g, sx, sy, gx, gy, s);
}

}  // namespace

bool TownsConnectedKind1(const Game& g, int a, int b) { return Connected(g, a, b, 1); }
bool TownsConnectedKind2(const Game& g, int a, int b) { return Connected(g, a, b, 2); }

int CorpsStrength(const Game& g, int c) {
    int sum = 0;
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& r = division(g, d);
        if (r.Active && r.Corps == c) sum += r.Strength;
    }
    return sum;
}

void ClearAIFacts(Game& g) {
    for (int i = 1; i <= kTowns; ++i) {
        TTownRec& t = town(g, i);
        const u16 future = t.FutureEnemy;
        const u16 supplyDemand = t.SupplyDemand;
        u8 reserved65[2];
        std::memcpy(reserved65, t.Reserved65, 2);
        auto* first = reinterpret_cast<u8*>(&t) + offsetof(TTownRec, SpottedEnemyNear);
        auto* end = reinterpret_cast<u8*>(&t) + offsetof(TTownRec, SupplyDemand);
        std::memset(first, 0, static_cast<std::size_t>(end - first));
        t.FutureEnemy = future;
        t.SupplyDemand = supplyDemand;
        std::memcpy(t.Reserved65, reserved65, 2);
    }
    for (int i = 1; i <= kCorps; ++i) {
        TCorpsRec& c = corps(g, i);
        c.AIOwn = c.AIOther = c.AIInBeing = c.AIEngaged = 0;
        c.AINearObjective = c.AIAtArmyTown = 0;
        c.AICavalry = 0;
        c.AINearestTown = 0;
        c.RequiredStrength = 0;
    }
    for (int i = 1; i <= kArmies; ++i) {
        TArmyRec& a = army(g, i);
        a.AIOwn = a.AIOther = a.AIInBeing = a.AISupplied = a.AIEngaged = 0;
        a.AICavalry = 0;
        a.AINearestTown = 0;
        a.AIObjective = 0;
    }
}

void UpdateBaseFacts(Game& g, int s) {
    for (int i = 1; i <= kTowns; ++i) {
        TTownRec& t = town(g, i);
        if (!t.Exists) continue;
        t.OwnedFact = t.Owner == s ? 1 : 0;
        t.NotOwnedFact = t.Owner != s ? 1 : 0;
    }
    for (int i = 1; i <= kCorps; ++i) {
        TCorpsRec& c = corps(g, i);
        if (!c.Active) continue;
        c.AIOwn = c.Side == s ? 1 : 0;
        c.AIOther = c.Side != s ? 1 : 0;
    }
    for (int i = 1; i <= kArmies; ++i) {
        TArmyRec& a = army(g, i);
        if (a.Active) a.AIOwn = a.Side == s ? 1 : 0;
    }
    // Strength within 3 hexes of each town.
    for (int i = 1; i <= kTowns; ++i) {
        TTownRec& t = town(g, i);
        if (!t.Exists) continue;
        const int tx = t.X, ty = t.Y;
        long enemy = 0, spotted = 0, own = 0;
        for (int d = 1; d <= kDivisions; ++d) {
            const TDivisionRec& r = division(g, d);
            if (!r.Active || HexDistance(tx, ty, r.X, r.Y) > 3) continue;
            if (r.Side != s) {
                enemy += r.Strength;
                if (r.Spotted) spotted += r.Strength;
            } else {
                own += r.Strength;
            }
        }
        t.EnemyNear = Saturate16(enemy);
        t.SpottedEnemyNear = Saturate16(spotted);
        t.OwnNear = Saturate16(own);
        t.EnemySuperiority = (own * 3 / 2 < enemy && own + 2 < enemy) ? Saturate16(enemy - own) : 0;
    }
    for (int i = 1; i <= kCorps; ++i) corps(g, i).AIInBeing = corps(g, i).Active ? 1 : 0;
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& r = division(g, d);
        if (!r.Active || !r.InContact || r.Corps < 1 || r.Corps > kCorps) continue;
        TCorpsRec& c = corps(g, r.Corps);
        if (c.Active) c.AIEngaged = 1;
    }
    for (int i = 1; i <= kCorps; ++i) {
        TCorpsRec& c = corps(g, i);
        if (!c.Active) continue;
        int best = 0, bestDist = 1 << 30;
        for (int t = 1; t <= kTowns; ++t) {
            const TTownRec& tw = town(g, t);
            if (!tw.Exists) continue;
            const int d = HexDistance(c.X, c.Y, tw.X, tw.Y);
            if (d <= bestDist) {   // the highest-numbered of equally near towns
                bestDist = d;
                best = t;
            }
        }
        c.AINearestTown = static_cast<u16>(best);
    }
}

void MarkThreatenedTowns(Game& g) {
    for (int i = 1; i <= kTowns; ++i) {
        TTownRec& t = town(g, i);
        bool safe = true;
        if (t.OwnedFact) {
            bool linked = false;
            ForLinkedTowns(g, i, 1, [&](int o) {
                if (town(g, o).NotOwnedFact) linked = true;
            });
            int nearestEnemy = 100, nearestOwn = 100;
            for (int c = 1; c <= kCorps; ++c) {
                const TCorpsRec& r = corps(g, c);
                if (!r.Active || r.AvgMorale == 0) continue;
                const int d = HexDistance(t.X, t.Y, r.X, r.Y);
                if (r.Side == t.Owner) nearestOwn = std::min(nearestOwn, d);
                else nearestEnemy = std::min(nearestEnemy, d);
            }
            safe = !linked && t.SpottedEnemyNear == 0 && nearestEnemy >= nearestOwn;
        }
        t.Threatened = safe ? 0 : 1;
    }
}

void MarkEndangeredTowns(Game& g) {
    for (int i = 1; i <= kTowns; ++i) {
        TTownRec& t = town(g, i);
        bool endangered = false;
        if (t.OwnedFact) {
            if (t.SpottedEnemyNear != 0) {
                endangered = true;
            } else if (t.Threatened) {
                auto test = [&](int o) {
                    const TTownRec& ot = town(g, o);
                    if (ot.NotOwnedFact && ot.SpottedEnemyNear != 0) endangered = true;
                };
                ForLinkedTowns(g, i, 1, test);
                if (!endangered) ForLinkedTowns(g, i, 2, test);
            }
        }
        t.Endangered = endangered ? 1 : 0;
    }
}

void CheckLinesOfCommunication(Game& g, int s) {
    for (int i = 1; i <= kArmies; ++i) {
        TArmyRec& a = army(g, i);
        if (!a.Active || a.Side != s || !ValidTown(a.Centre)) continue;
        const TTownRec& centre = town(g, a.Centre);
        const int cx = centre.X, cy = centre.Y;
        a.AICutOff = CutOff(g, a.X, a.Y, cx, cy, s) ? 1 : 0;
        a.AIBaseOutOfReach = CutOff(g, a.X, a.Y, a.BaseX, a.BaseY, s) ? 1 : 0;
        for (int c = 1; c <= kCorps; ++c) {
            TCorpsRec& r = corps(g, c);
            if (!r.Active || r.Army != i || r.Side != s) continue;
            r.AICutOff = CutOff(g, r.X, r.Y, cx, cy, s) ? 1 : 0;
        }
    }
}

void ClearBrokenFormationFacts(Game& g) {
    for (int c = 1; c <= kCorps; ++c) {
        TCorpsRec& r = corps(g, c);
        if (r.Active && r.AIInBeing && r.Stance == kStanceShattered) r.AIInBeing = 0;
    }
}

void MarkArmiesInTrouble(Game& g) {
    for (int i = 1; i <= kArmies; ++i) {
        TArmyRec& a = army(g, i);
        bool trouble = false;
        if (a.Active && a.AIOwn) {
            int active = 0, shattered = 0;
            for (int c = 1; c <= kCorps; ++c) {
                const TCorpsRec& r = corps(g, c);
                if (!r.Active || r.Army != i) continue;
                ++active;
                if (r.Stance == kStanceShattered) ++shattered;
            }
            trouble = a.AICutOff || a.AIBaseOutOfReach || 2 * shattered >= active;
        }
        a.AIInTrouble = trouble ? 1 : 0;
    }
}

}  // namespace korvanne
