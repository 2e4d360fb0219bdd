// Battle detection and the battle table: every hex where divisions in contact
// with the enemy stand becomes one battle of at most 15; each battle is summed
// by side and arm and given the class that decides how it is fought.
#pragma once

#include "combat/common.h"

namespace korvanne {

// Clears and rebuilds the table from the divisions in contact; true when
// some battle lists a corps.
bool FindBattles(Game& g);
// Moves smaller neighbouring battles into larger ones; true when it merged.
bool MergeAdjacentBattles(Game& g);
// Moves every active division, corps and army headquarters standing on the
// hex of battle src onto the hex of battle dest.
void MergeBattles(Game& g, int dest, int src);
// Strength by side and arm, and the sides' readiness 0..20.
void SumBattleStrengths(Game& g, int b);
int ClassifyBattle(Game& g, int b);
// Sums and classifies every battle and drops the ones that cannot be fought;
// true when a battle remains.
bool RefreshBattles(Game& g);
// The whole detection after the ninth tick: find, merge and find again,
// refresh.  True when a Combat Phase follows.
bool DetectBattles(Game& g);

// The side with more divisions on the hex that crossed a river hexside, 0 none.
int RiverSideAt(const Game& g, int x, int y);
// The total of a side's three arms in a battle entry.
int BattleTotal(const TBattleRec& b, int s);

}  // namespace korvanne
