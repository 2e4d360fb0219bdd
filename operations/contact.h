// Contact and reconnaissance: who touches whom and who sees whom.
#pragma once

#include "engine/game.h"

namespace korvanne {

// Rewrites every division's InContact, Spotted and SpottedBefore, and under
// full fog of war sends the sightings of enemy divisions seen for the first
// time to the observer's army headquarters.
void ScoutAndContact(Game& g);

// The couriers of a first sighting, as ScoutAndContact sends them (and the
// plain search of the tests and the benchmark, which must send the same).
// Division c has seen division d: a sighting from c's corps headquarters to
// the corps' army, with a fresh report of the corps.
void SendDivisionSighting(Game& g, int c, int d);
// Garrisoned town t of the observing side has seen division c.
void SendTownSighting(Game& g, int t, int c, int observingSide);

}  // namespace korvanne
