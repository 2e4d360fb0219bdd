/*
 * Reads LocalSide afresh on each call; LocalSideOf turns an invalid value into 0, and the fog
 * functions check for that 0 before they look up a side's record.
 */
#include "engine/local_side.h"

#include "engine/valid.h"

namespace korvanne {

int LocalSideOf(const Game& g) {
    const int s = g.vars.LocalSide;
    return ValidSide(s) ? s : 0;
}

bool IsLocalSide(const Game& g, int s) { return ValidSide(s) && s == g.vars.LocalSide; }

int LocalFogLevel(const Game& g) {
    const int s = LocalSideOf(g);
    return s != 0 ? static_cast<int>(side(g, s).FogLevel) : static_cast<int>(kFogMinimal);
}

bool LocalSidePlaysAtMost(const Game& g, int fogMax) {
    const int s = LocalSideOf(g);
    if (s == 0) return false;
    const int fog = side(g, s).FogLevel;
    // A level below kFogMinimal fails whatever fogMax is, and a fogMax below kFogMinimal admits no
    // level.
    return fog >= kFogMinimal && fog <= fogMax;
}

bool LocalSideSees(const Game& g, int s, int fogMax) { return IsLocalSide(g, s) && LocalSidePlaysAtMost(g, fogMax); }

void Tell(Game& g, std::string_view text) {
    if (g.frontend) g.frontend->ShowGameMessage(text);
}

}  // namespace korvanne
