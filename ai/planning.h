// The computer opponent's planning pass: the situation facts it gathers,
// the town priorities of its weighted rules, the missions it gives its
// corps, the orders that carry them, and its army headquarters' movement.
#pragma once

#include "engine/game.h"
#include "engine/valid.h"

namespace korvanne {

// A corps' mission from the computer opponent (TCorpsRec.Mission).
enum Mission : u16 {
    kNoMission = 0,
    kMissionDefend = 1,      // fall back on and defend a town
    kMissionHold = 2,        // hold a town
    kMissionReinforce = 3,   // reinforce an endangered own town
    kMissionAttack = 5,      // attack the army objective
    kMissionSupport = 6,     // support another corps
    kMissionTakeTown = 7,    // march on and take a town
};

// The whole planning pass for every computer-run side, France first.
void RunComputerOpponent(Game& g);

// Situation facts.
void ClearAIFacts(Game& g);
void UpdateBaseFacts(Game& g, int side);
void MarkThreatenedTowns(Game& g);
void MarkEndangeredTowns(Game& g);
// Whether each army of the side, its base and each of its corps are cut off
// from the army's centre of operations: no road gets past the hexes the
// enemy upholds with divisions near them, or the one left is a long way
// round that the road itself does not take.
void CheckLinesOfCommunication(Game& g, int side);
void ClearBrokenFormationFacts(Game& g);
void MarkArmiesInTrouble(Game& g);
bool TownsConnectedKind1(const Game& g, int a, int b);
bool TownsConnectedKind2(const Game& g, int a, int b);

// Town priorities.
void ApplyPrussianHoldRules(Game& g, int side);
void SetDefendValues(Game& g, int side);
void SetAttackValues(Game& g, int side);
void SetReinforceValues(Game& g, int side);
void SetStrikeValues(Game& g, int side);
void SelectArmyObjective(Game& g, int side);

// Rule tests of one town for the planning side.
bool EnemyCorpsNearLinkedTown(const Game& g, int side, int t);
bool EnemyStrengthNearTown(const Game& g, int side, int t);
bool PredictedEnemyAtTown(const Game& g, int side, int t);
bool FutureEnemyAtEnemyTown(const Game& g, int side, int t);

// Missions.
void AssignCutOffMissions(Game& g, int side);
void ChooseDefenceTown(Game& g, int side);
void AssignAttackMissions(Game& g, int side);
void AssignMissionsByPriority(Game& g, int side);
void SetRequiredStrength(Game& g, int side);
void AssignSupportMissions(Game& g, int side);

// Orders.
void WriteAIOrders(Game& g, int side);

// One step of each army headquarters.
void MoveArmyHeadquarters(Game& g);

// The strength of a corps: its active divisions' Strength, 32 bits wide.
int CorpsStrength(const Game& g, int c);

}  // namespace korvanne
