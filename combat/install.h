// The combat rules that the phase driver and the other subsystems call
// through the rule hooks.
#pragma once

#include "engine/hooks.h"

namespace korvanne {

void InstallCombatRules(RuleHooks& hooks);

}  // namespace korvanne
