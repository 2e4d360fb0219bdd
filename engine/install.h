// The turn engine's own daily rules, plugged into the phase driver's hooks.
#pragma once

#include "engine/hooks.h"

namespace korvanne {

// Fills ArriveReinforcements, DailyUpkeep, UpdateTownControl,
// ComputeVictoryPoints and CheckScenarioEnd.
void InstallEngineRules(RuleHooks& hooks);

}  // namespace korvanne
