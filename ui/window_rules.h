// The rules' calls into the window (the victory screen, the glide to a hex,
// the pauses, the bottom panel's mode, the closing), on the Qt window.
#pragma once

#include "engine/game.h"

namespace korvanne {

class KorvanneWindow;

// The window of a game played with the Qt front end; null otherwise.
KorvanneWindow* WindowOf(Game& g);
// Fills the window hooks.
void InstallWindowRules(Game& g);

}  // namespace korvanne
