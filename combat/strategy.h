// Battle strategies: the computer's choice from the situation at the battle
// hex, and the resolution of both sides' strategies by initiative.
#pragma once

#include "combat/common.h"

namespace korvanne {

// Situation at battle b for side s (active divisions only).
int OwnStrengthAtBattle(const Game& g, int b, int s);
int EnemyStrengthAtBattle(const Game& g, int b, int s);
int OwnBattleCondition(const Game& g, int b, int s);
int EnemyBattleCondition(const Game& g, int b, int s);
int OwnReservesNearBattle(const Game& g, int b, int s);
int EnemyStrengthAroundBattle(const Game& g, int b, int s);
bool EnemyMostlyOutOfSupply(const Game& g, int b, int s);
int BattlePostureMajority(const Game& g, int b, int s);

// Sets side s's strategy for the current battle.
void ChooseComputerStrategy(Game& g, int s);
// Resolves both strategies of the current battle: initiative, battle type,
// the withdrawing side and the fire mode.
void ResolveStrategies(Game& g);

// Every division of the side on the current battle's hex owes one more
// retreat hex.
void OweRetreatOnHex(Game& g, int s);

}  // namespace korvanne
