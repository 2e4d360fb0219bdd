// Small helpers shared by the orders and movement rules: checked references,
// capped 16-bit sums, the enemy test and the messages to the local side.
#pragma once

#include <string>
#include <string_view>

#include "engine/game.h"

namespace korvanne::ops {

inline bool ValidSide(int s) { return s == kFrance || s == kPrussia; }
inline bool ValidCorps(int k) { return k >= 1 && k <= kCorps; }
inline bool ValidDivision(int d) { return d >= 1 && d <= kDivisions; }
inline bool ValidTown(int t) { return t >= 1 && t <= kTowns; }
inline bool ValidArmy(int a) { return a >= 1 && a <= kArmies; }
inline bool ValidLeader(int l) { return l >= 1 && l <= kLeaders; }

// A 16-bit value plus an amount, held at 0..65535 instead of wrapping.
inline u16 Capped16(long long v) {
    if (v < 0) return 0;
    if (v > 65535) return 65535;
    return static_cast<u16>(v);
}
inline u8 Capped8(long long v) {
    if (v < 0) return 0;
    if (v > 255) return 255;
    return static_cast<u8>(v);
}

// The corps a division belongs to, or nullptr when it has none (or names
// one beyond the table).
inline TCorpsRec* CorpsOf(Game& g, const TDivisionRec& d) {
    const int k = d.Corps;
    return ValidCorps(k) ? &corps(g, k) : nullptr;
}
inline TArmyRec* ArmyOf(Game& g, int a) { return ValidArmy(a) ? &army(g, a) : nullptr; }

// An active division of a side other than `side` (dead records of side 0
// take no part).
inline bool IsEnemyOf(const TDivisionRec& e, int side) {
    return e.Active && e.Side != 0 && e.Side != side;
}

inline bool InPlayRectangle(const Game& g, int x, int y) {
    const TGameHeader& h = g.header();
    return x >= h.PlayMinX && x <= h.PlayMaxX && y >= h.PlayMinY && y <= h.PlayMaxY && InGrid(x, y);
}

// The name of a corps' leader ("" when the corps has none).
std::string LeaderName(const Game& g, const TCorpsRec& c);

// The fog level the local side plays at, 0 when no side is played here.
int LocalFog(const Game& g);
// True when `s` is the local side and plays at one of the fog levels given.
bool LocalSideSees(const Game& g, int s, int fogMax);

// The least distance from a hex to an active division of a side other than
// `side`; `none` when there is no such division.
int NearestEnemyDistance(const Game& g, int x, int y, int side, int none);

}  // namespace korvanne::ops
