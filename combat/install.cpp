/*
 * Points five rule hooks at the combat functions, so that shattering, morale tests, retreats,
 * battle detection and the battle ticker are reached through the table.
 */
#include "combat/install.h"

#include "combat/battle_table.h"
#include "combat/combat_phase.h"
#include "combat/losses.h"

namespace korvanne {

void InstallCombatRules(RuleHooks& hooks) {
    hooks.CheckCorpsShattering = &CheckCorpsShattering;
    hooks.MoraleTest = &MoraleTest;
    hooks.RetreatDivision = &RetreatDivision;
    hooks.DetectBattles = &DetectBattles;
    hooks.BattleTickerTimer = &BattleTickerTimer;
}

}  // namespace korvanne
