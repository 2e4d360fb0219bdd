// Small helpers shared by the orders and movement rules: the corps and army
// a record names, the enemy test and the leader's name.
#pragma once

#include <string>
#include <string_view>

#include "engine/game.h"
#include "engine/local_side.h"
#include "engine/valid.h"

namespace korvanne::ops {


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

// The least distance from a hex to an active division of a side other than
// `side`; `none` when there is no such division.
int NearestEnemyDistance(const Game& g, int x, int y, int side, int none);

}  // namespace korvanne::ops
