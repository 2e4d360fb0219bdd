#include "tools/korvanne-campaign/rules.h"

#include <algorithm>

#include "engine/install.h"
#include "ai/install.h"
#include "combat/install.h"
#include "engine/victory.h"
#include "operations/install.h"
#include "operations/supply_install.h"

namespace korvanne {

void InstallAllRules(Game& g) {
    // Each subsystem fills its own hooks of the phase driver.
    InstallEngineRules(g.hooks);
    InstallOperationsRules(g.hooks);
    InstallSupplyRules(g.hooks);
    InstallCombatRules(g.hooks);
    InstallComputerRules(g.hooks);
}

std::string CampaignVerdict(Game& g) {
    const i32 stored = g.tail().VictoryPoints;
    const i32 points = std::clamp<i32>(stored, -250, 250);
    return VictoryVerdict(g, points, true);
}

}  // namespace korvanne
