// Cavalry battles: when only cavalry meets cavalry there is no strategy and
// no fire round; one exchange of dice decides, the losses are applied at once
// and the loser falls back.
#pragma once

#include "combat/common.h"

namespace korvanne {

struct CavalrySide {
    int strength = 0;   // S
    int quality = 0;    // Q, strength-weighted
    int morale = 0;     // M
    int fatigue = 0;    // F
    int modifier = 0;
    int hitsTaken = 0;
};

// S, Q, M, F and the modifier of side s's cavalry on the current battle's
// hex; the screening side of a kind-1 encounter gets 2 more.
CavalrySide SumCavalrySide(Game& g, int s, int kind, int screeningSide);

// Fights the cavalry encounter of the current battle.  Kind 1 gives the
// screening side its bonus, kind 2 gives none.  True when the cavalry battle
// panel stays up until "Exit"; otherwise the battle ticker is on again.
bool CavalryBattle(Game& g, int kind, int screeningSide);
// "Exit" of the cavalry battle panel.
void CavBtlExitBtnClick(Game& g);

}  // namespace korvanne
