// The game settings dialog (TGameParaForm) without a window: how the running
// game was set up (players, fog of war, optional rules, dates), shown only,
// and the three settings that may change during a game: the speed of
// movement, the autosave switch and the screen-edge scrolling switch.
#pragma once

#include <string>

#include "engine/game.h"

namespace korvanne {

class GameSettings {
public:
    // Fills the dialog from the game; edgeScrolling is the window's switch
    // as it stands.  Sets the game's EndDateText.
    GameSettings(Game& g, bool edgeScrolling);

    // The speed arrows: 1 to 10, no wrap.
    void SetSpeed(int v);

    // "Exit" and Esc alike: Speed and AutoSave go into the game; gives back
    // the scrolling switch for the window to apply to its edge hotspots.
    bool Close(Game& g) const;

    // Shown only.
    bool networkBox = false, solitaireBox = false;
    bool playerRB1 = false, playerRB2 = false;   // solitaire: you are Prussia / France
    bool playerRB3 = false, playerRB4 = false;   // networked: you are Prussia / France
    // Fog of war by side (index 1 France, 2 Prussia): 0 Full, 1 Enemy,
    // 2 Minimal; -1 when the side's level is none of these.
    int fogButton[3] = {-1, -1, -1};
    bool freeDeployment = false, russianIntervention = false, lestocqArrives = false,
         prussianCommandDelays = false, betterPrussianCommand = false;
    std::string startDate, endDate;

    // Changeable.
    int speed = 1;
    bool autoSave = false;
    bool scrolling = false;
};

}  // namespace korvanne
