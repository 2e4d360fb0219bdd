// Free-slot searches and clearing of the messenger and supply-train arrays,
// shared by every order writer, the captures and the removal of a corps.
#pragma once

#include "engine/game.h"

namespace korvanne {

// First free messenger slot (Active and Side both 0) in 1..500, with its Age
// set to 0; 0 when all are in use.  The caller's side does not matter.
int FindFreeMessenger(Game& g, int side);
// Clears every field of a messenger but ToTheGuns, Path and Checksum.
void ClearMessenger(Game& g, int m);
// First free supply-train slot (Active and Side both 0), 0 when none.
int FindFreeSupplyTrain(const Game& g);
// Clears every field of a supply train, its path included.
void ClearSupplyTrain(Game& g, int t);

}  // namespace korvanne
