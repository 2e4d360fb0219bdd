// Losses, morale, retreat, shattering and surrender: pending hits become
// killed, wounded and stragglers when a battle is over, beaten divisions fall
// back toward a retreat town, and a corps broken by its command hits is
// shattered.
#pragma once

#include "combat/common.h"

namespace korvanne {

// Morale loss from the division's pending hits, passed on to its corps.
void MoraleTest(Game& g, int d);
// Adds command hits to a corps (two thirds of them for a supplied corps of
// the side winning the battle being fought).
void AddCorpsHits(Game& g, int k, int n);
// The loss roll for each pending hit, then the division's state after them.
void RollLosses(Game& g, int d);
// The command-hit test of a straggler: a corps short of its break threshold
// may take one more hit.
void StragglerCommandTest(Game& g, int d);
// Casualties of the division's army side for its pending hits.
void CountCasualties(Game& g, int d);
// The pending hits of every division on the current battle's hex.
void ApplyLosses(Game& g);
// After a battle: destroyed divisions are removed, the others walk the
// retreat hexes they owe.
void PostBattleRetreats(Game& g);
// Plans the division's retreat and walks the hexes it owes; a division with
// no way back surrenders its cut-off men.
void RetreatDivision(Game& g, int d);
// After the ninth tick: corps whose command hits reached their break
// threshold are shattered.
void CheckCorpsShattering(Game& g);

// The move delay a retreat step leaves behind, by the hex left.
int RetreatMoveDelay(const Game& g, int fromX, int fromY, int direction, int arm);
// The break threshold of a corps after it has shattered.
int ShatteredBreakThreshold(int moraleSum, int rating);

}  // namespace korvanne
