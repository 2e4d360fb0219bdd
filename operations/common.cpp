#include "operations/common.h"

#include "engine/hex.h"

namespace korvanne::ops {

std::string LeaderName(const Game& g, const TCorpsRec& c) {
    const int l = c.Leader;
    return ValidLeader(l) ? leader(g, l).Name.Str() : std::string();
}

int LocalFog(const Game& g) {
    const int v = g.vars.LocalSide;
    return ValidSide(v) ? static_cast<int>(side(g, v).FogLevel) : 0;
}

bool LocalSideSees(const Game& g, int s, int fogMax) {
    if (!ValidSide(s) || s != g.vars.LocalSide) return false;
    const int fog = side(g, s).FogLevel;
    return fog >= kFogMinimal && fog <= fogMax;
}

int NearestEnemyDistance(const Game& g, int x, int y, int side, int none) {
    int best = none;
    for (int e = 1; e <= kDivisions; ++e) {
        const TDivisionRec& v = division(g, e);
        if (!IsEnemyOf(v, side)) continue;
        const int n = HexDistance(x, y, v.X, v.Y);
        if (n < best) best = n;
    }
    return best;
}

}  // namespace korvanne::ops
