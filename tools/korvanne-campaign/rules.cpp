#include "tools/korvanne-campaign/rules.h"

namespace korvanne {

void InstallAllRules(Game& /*g*/) {
    // Each subsystem's Install function is called here, once it exists:
    // the daily rules of the turn engine (upkeep, reinforcements, town
    // control, victory points and the scenario's end), orders and movement,
    // supply, combat and the computer opponent.  Until then every hook is
    // empty and the armies stand still.
}

std::string CampaignVerdict(Game& /*g*/) {
    // The victory rules give the verdict text here once they exist.
    return "";
}

}  // namespace korvanne
