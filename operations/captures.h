// Captures and overruns: what a division's movement does to what it meets.
#pragma once

#include "engine/game.h"

namespace korvanne {

// The division captures the enemy supply trains on its hex and chases off
// enemy headquarters there, unless enemy divisions still hold the hex.
void CaptureAtHex(Game& g, int d);
// Captures at a hex by the division that has just moved there: that
// division when it stands there, else the first active division on it.
void CapturesAt(Game& g, int movedDivision, int x, int y);
// Divisions left in a hex with enemy infantry or cavalry and none of their
// own are overrun: they retreat, or are destroyed.
void OverrunLoneDivisions(Game& g);

}  // namespace korvanne
