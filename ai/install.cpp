/*
 * Points five entries of the hook table at the computer opponent's functions for saving, loading,
 * planning, moving army headquarters and learning.
 */
#include "ai/install.h"

#include "ai/history.h"
#include "ai/learning.h"
#include "ai/planning.h"

namespace korvanne {

void InstallComputerRules(RuleHooks& hooks) {
    hooks.SaveHistory = &SaveHistory;
    hooks.LoadHistoryForGame = &LoadHistoryForGame;
    hooks.RunComputerOpponent = &RunComputerOpponent;
    hooks.MoveArmyHeadquarters = &MoveArmyHeadquarters;
    hooks.LearnFromGame = &LearnFromGame;
}

}  // namespace korvanne
