// Contact and reconnaissance: who touches whom and who sees whom.
#pragma once

#include "engine/game.h"

namespace korvanne {

// Rewrites every division's InContact, Spotted and SpottedBefore, and under
// full fog of war sends the sightings of enemy divisions seen for the first
// time to the observer's army headquarters.
void ScoutAndContact(Game& g);

}  // namespace korvanne
