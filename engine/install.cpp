/*
 * Assigns plain function addresses, replacing whatever those hooks held; PeriodContinuation is not
 * among them, since InstallPhaseDriver sets that one.
 */
#include "engine/install.h"

#include "engine/towns.h"
#include "engine/upkeep.h"
#include "engine/victory.h"

namespace korvanne {

void InstallEngineRules(RuleHooks& hooks) {
    hooks.ArriveReinforcements = &ArriveReinforcements;
    hooks.DailyUpkeep = &DailyUpkeep;
    hooks.UpdateTownControl = &UpdateTownControl;
    hooks.ComputeVictoryPoints = &ComputeVictoryPoints;
    hooks.CheckScenarioEnd = &CheckScenarioEnd;
}

}  // namespace korvanne
