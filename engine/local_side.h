// The side played on this machine, as the rules ask of it: which side that
// is, the fog level it plays at, and the message box that tells its player.
#pragma once

#include <string_view>

#include "engine/game.h"

namespace korvanne {

// The side played on this machine, 0 when none is (both computer-run).
int LocalSideOf(const Game& g);
// `s` is the side played on this machine.
bool IsLocalSide(const Game& g, int s);
// The fog level of the side played on this machine; with no side played
// here (LocalSide 0) the window shows everything, as at fog level 1.
int LocalFogLevel(const Game& g);
// A side is played on this machine, at a fog level from 1 (Minimal) up to
// fogMax.
bool LocalSidePlaysAtMost(const Game& g, int fogMax);
// `s` is the side played on this machine, and it plays at a fog level from
// 1 up to fogMax.
bool LocalSideSees(const Game& g, int s, int fogMax);

// The game's message box, when the game has a window.
void Tell(Game& g, std::string_view text);

}  // namespace korvanne
