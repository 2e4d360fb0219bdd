// One planning pass of the computer opponent.
#include "ai/planning.h"

#include "ai/history.h"
#include "ai/learning.h"
#include "engine/aggregates.h"
#include "operations/centre.h"

namespace korvanne {

// Takes each side not run by a human from situation facts through town priorities and missions to
// written orders, passing results between steps in the shared game records.
void RunComputerOpponent(Game& g) {
    UpdateAggregates(g);
    for (int s = kFrance; s <= kPrussia; ++s) {
        if (side(g, s).Human != 0) continue;
        ClearAIFacts(g);
        UpdateBaseFacts(g, s);

        const int match = FindBestHistoryMatch(g);
        if (match != 0) PredictEnemyStrength(g, s, match);
        // Under full fog the prediction overwrites the sightings, so later ratings that read
        // SpottedEnemyNear work from it.
        if (side(g, s).FogLevel == kFogFull)
            for (int t = 1; t <= kTowns; ++t) town(g, t).SpottedEnemyNear = town(g, t).PredictedEnemy;

        MarkThreatenedTowns(g);
        MarkEndangeredTowns(g);
        CheckLinesOfCommunication(g, s);
        ClearBrokenFormationFacts(g);
        MarkArmiesInTrouble(g);

        ChooseAIStage(g, s);

        // Hold values come first because the Prussian attack and reinforce rules read
        // HoldPriority; French strike values later add AttackPriority.
        ApplyPrussianHoldRules(g, s);
        SetDefendValues(g, s);
        SetAttackValues(g, s);
        SetReinforceValues(g, s);
        SetStrikeValues(g, s);
        SelectArmyObjective(g, s);

        AssignCutOffMissions(g, s);
        ChooseDefenceTown(g, s);
        AssignAttackMissions(g, s);
        AssignMissionsByPriority(g, s);
        SetRequiredStrength(g, s);
        AssignSupportMissions(g, s);

        WriteAIOrders(g, s);

        PlanComputerSupply(g, s);
        PlaceComputerHospitals(g, s);

        // Advances per computer-run side, so a pass planning both sides adds 2.
        g.header().AITurn = static_cast<u16>(g.header().AITurn + 1);
        RecordHistoryTurn(g);
    }
}

}  // namespace korvanne
