/*
 * Arranges the encounter's values with the local side first and passes "Exit" on to the Combat
 * Phase.
 */
#include "combat/cavalry_panel.h"

#include "combat/cavalry.h"

namespace korvanne {

CavalryBattlePanel::CavalryBattlePanel(Game& g, const CavalryBattleValues& values) : g_(g) {
    // The side played here comes first; with none, France.
    const bool franceFirst = g.vars.LocalSide != kPrussia;
    sideName[0] = franceFirst ? "France" : "Prussia";
    sideName[1] = franceFirst ? "Prussia" : "France";
    shown[0] = franceFirst ? values.france : values.prussia;
    shown[1] = franceFirst ? values.prussia : values.france;
    winner = values.winner;
}

void CavalryBattlePanel::CavBtlExitBtnClick() {
    if (!exitShown) return;
    // Cleared before the call, so a second click cannot switch the battle ticker on again for the
    // same battle.
    exitShown = false;
    korvanne::CavBtlExitBtnClick(g_);
}

}  // namespace korvanne
