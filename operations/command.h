// Corps command: the retreat town, the objective queue, the daily report,
// orders to the divisions, the rest town and the rally; the movement of the
// corps headquarters; and the march to the sound of the guns.
#pragma once

#include "engine/game.h"

namespace korvanne {

// The corps' command logic, corps 1..18 in order (inactive ones skipped).
void RunCorpsCommand(Game& g);
// The mean distance of the corps' active divisions from its headquarters,
// rounded up; 1 for a corps without divisions.
u16 AverageDivisionDistance(const Game& g, int k);
// Every corps headquarters one hex toward the division that needs it most.
void MoveCorpsHeadquarters(Game& g);
// Divisions of corps marching to the guns turn toward nearby fighting.
void MarchToTheGuns(Game& g);

}  // namespace korvanne
