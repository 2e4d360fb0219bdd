// Couriers: corps reports, battle reports, town reports and enemy sightings
// walking to their army's headquarters, and what each does on arrival.
#pragma once

#include "engine/game.h"

namespace korvanne {

// Moves every courier two steps toward its army headquarters and applies
// those that arrive (after each movement tick but the last).
void MoveCouriers(Game& g);
// Sets the pending reports of the local side's army (the first army of
// LocalSide) to the battle and town reports waiting there.
void CountLocalReports(Game& g);

}  // namespace korvanne
