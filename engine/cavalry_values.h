// The values of a cavalry battle, with their sides named: the window shows
// them and message 85 carries them (side 1, France, first; then side 2).
#pragma once

namespace korvanne {

struct CavalrySideValues {
    int strength = 0;
    int hitsTaken = 0;
    int quality = 0;
    int morale = 0;
    int fatigue = 0;
};

struct CavalryBattleValues {
    CavalrySideValues france;    // side 1
    CavalrySideValues prussia;   // side 2
    int winner = 0;              // the winning side, 1 or 2
};

}  // namespace korvanne
