// Plugs the orders and movement rules into the phase driver's hooks.
#pragma once

#include "engine/hooks.h"

namespace korvanne {

void InstallOperationsRules(RuleHooks& hooks);

}  // namespace korvanne
