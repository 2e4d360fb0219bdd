#include "rules/install_all.h"

#include "ai/install.h"
#include "combat/install.h"
#include "engine/game.h"
#include "engine/install.h"
#include "engine/phase.h"
#include "operations/install.h"
#include "operations/supply_install.h"

namespace korvanne {

void InstallAllRules(Game& g) {
    InstallPhaseDriver(g);
    // Each subsystem fills its own hooks of the phase driver.
    InstallEngineRules(g.hooks);
    InstallOperationsRules(g.hooks);
    InstallSupplyRules(g.hooks);
    InstallCombatRules(g.hooks);
    InstallComputerRules(g.hooks);
}

}  // namespace korvanne
