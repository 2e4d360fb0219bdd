// Plugs the computer opponent into the phase driver's hooks.
#pragma once

#include "engine/hooks.h"

namespace korvanne {

void InstallComputerRules(RuleHooks& hooks);

}  // namespace korvanne
