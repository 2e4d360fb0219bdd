// The cavalry battle panel (CavBtlPanel) without a window: the two sides'
// names and their ten values, and "Exit", which hands back to the Combat
// Phase once.
#pragma once

#include <string>

#include "engine/cavalry_values.h"
#include "engine/game.h"

namespace korvanne {

class CavalryBattlePanel {
public:
    // Fills the panel from the encounter's values: the labels ending in 1
    // show the side played here, those ending in 2 the other side.
    CavalryBattlePanel(Game& g, const CavalryBattleValues& values);

    // "Exit": acts only while the battle waits for it.
    void CavBtlExitBtnClick();

    std::string sideName[2];   // CavBtlTxt1, CavBtlTxt2
    // By panel side: strength, losses, quality, morale, fatigue.
    CavalrySideValues shown[2] = {};
    int winner = 0;
    bool exitShown = true;

private:
    Game& g_;
};

}  // namespace korvanne
