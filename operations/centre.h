// The centre of operations of each army and the supply planning of a side
// the computer plays: which depot town feeds the army, which corps and towns
// get trains, where idle stocks go and where the hospital stands.
#pragma once

#include "engine/game.h"

namespace korvanne {

// Keeps or replaces the centre of operations of each army of the side.  A
// centre too far from a computer-run headquarters (more than 12 hexes), with
// an enemy division within 2 hexes, lost to the enemy or cut off from a
// headquarters on a road is dropped; a new one is sent by messenger from the
// headquarters and takes effect when the messenger reaches the town.
void ChooseCentreOfOperations(Game& g, int side);
// The computer side's supply plan: the centre first, then trains to corps
// that run short and to the towns where corps gather, and idle stocks back
// to the centre.
void PlanComputerSupply(Game& g, int side);
// Sets up a hospital at the centre of operations of each army of the side
// that has none there.
void PlaceComputerHospitals(Game& g, int side);

}  // namespace korvanne
