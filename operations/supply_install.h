// Fills the supply rules into the phase driver's hooks.
#pragma once

#include "engine/hooks.h"

namespace korvanne {

void InstallSupplyRules(RuleHooks& hooks);

}  // namespace korvanne
