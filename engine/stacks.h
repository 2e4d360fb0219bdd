// The stacks of units and installations drawn in each hex, and each side's
// strength in a hex.
#pragma once

#include "engine/game.h"

namespace korvanne {

// Appends an entry at the bottom of the hex's stack; a sixteenth entry is
// dropped.  Hexes outside the map are ignored.
void AddToHexStack(Game& g, int x, int y, u8 kind, u8 index);
// Empties the stacks of the play rectangle and fills them again from the
// records, as the local side may see them.
void RebuildHexStacks(Game& g);
// Moves the top entry of the hex's stack to the bottom.
void RotateHexStack(Game& g, int x, int y);
// Rotates the hex's stack until the entry (index, kind) is on top, at most 51
// rotations; the first rotation happens even when it is on top already.
void BringToTop(Game& g, int x, int y, int index, int kind);
// Recomputes both sides' strength in every hex and the battle markers.
void UpdateHexStrengths(Game& g);

}  // namespace korvanne
