// Divisions: the decision each time one is due to move, and its march,
// attack or rest by day and its march by night.
#pragma once

#include "engine/game.h"

namespace korvanne {

// Counts the move delay down with the corps' command test; while the delay
// lasts it does nothing more, otherwise it scores march, attack and rest
// from the division's situation, takes the best and carries it out (a march
// plans its path).  Returns the new Action.
int ChooseDivisionAction(Game& g, int d);
// Mean Morale + Quality - Fatigue (plus 1) of the side's active divisions on
// the hex; 0 when there are none or the total is negative.
u16 FriendlyQualityInHex(const Game& g, int x, int y, int s);
// One division's decision and step in a movement tick.
void MoveDivision(Game& g, int d);
// The night march: every marching division one step.
void NightMoveDivisions(Game& g);

}  // namespace korvanne
