// The Combat Phase: one battle of the table per event of the battle ticker,
// handed to the rule for its class; immediate withdrawals and skirmishes are
// settled here.
#pragma once

#include "combat/common.h"

namespace korvanne {

enum class CombatStep {
    NotInCombat,   // the phase is not the Combat Phase: nothing was done
    NeedsPlayer,   // a panel waits for the local player; the ticker stays off
    Settled,       // a battle was settled; the ticker is on again
    PhaseOver,     // no battle was left: the Combat Phase has ended
};

// One event of the battle ticker, up to the end of the Combat Phase (the
// period continuation is the caller's).
CombatStep CombatPhaseStep(Game& g);
// The battle ticker's handler: one step, and at the end of the Combat Phase
// the period continuation.
void BattleTickerTimer(Game& g);

// Class 7 (France's enemy, side 2, withdraws) and 8 (side 1 withdraws).
// True when the side had a division on the hex.
bool ImmediateWithdrawal(Game& g, int s);
// Class 9 (against side 2) and 10 (against side 1).  True when it became a
// pursuit of a side that had a division on the hex.
bool Skirmish(Game& g, int pursued);

}  // namespace korvanne
