#include "tools/korvanne-campaign/rules.h"

#include "operations/install.h"

namespace korvanne {

void InstallAllRules(Game& g) {
    // Each subsystem fills its own hooks of the phase driver.
    InstallOperationsRules(g.hooks);
}

std::string CampaignVerdict(Game& /*g*/) {
    // The victory rules give the verdict text here once they exist.
    return "";
}

}  // namespace korvanne
