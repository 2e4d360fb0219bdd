// The rules a campaign is played with: the phase driver and every
// subsystem's Install function, in one place for every program that plays.
#pragma once

namespace korvanne {

struct Game;

// Installs the phase driver and fills g.hooks with the rules of the engine,
// orders and movement, supply, combat and the computer opponent.
void InstallAllRules(Game& g);

}  // namespace korvanne
