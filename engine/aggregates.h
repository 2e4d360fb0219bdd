// Aggregates of corps, armies and sides, and the removal of corps and
// divisions.
#pragma once

#include "engine/game.h"

namespace korvanne {

void UpdateAggregates(Game& g);
void DropDeadDivisions(Game& g);
void RemoveEmptyCorps(Game& g);
void ClearCorps(Game& g, int corpsIndex);
void RemoveDivision(Game& g, int division);

}  // namespace korvanne
