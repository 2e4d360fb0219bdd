/*
 * Looks up a corps leader's name behind a range check, and scans the division table for the
 * closest enemy.
 */
#include "operations/common.h"

#include "engine/hex.h"

namespace korvanne::ops {

std::string LeaderName(const Game& g, const TCorpsRec& c) {
    const int l = c.Leader;
    return ValidLeader(l) ? leader(g, l).Name.Str() : std::string();
}

int NearestEnemyDistance(const Game& g, int x, int y, int side, int none) {
    int best = none;
    for (int e = 1; e <= kDivisions; ++e) {
        const TDivisionRec& v = division(g, e);
        if (!IsEnemyOf(v, side)) continue;
        const int n = HexDistance(x, y, v.X, v.Y);
        // Strictly less, so an enemy at distance none or beyond leaves none as the result.
        if (n < best) best = n;
    }
    return best;
}

}  // namespace korvanne::ops
