// A small script of orders for whole-campaign tests: each corps is sent once,
// by messenger from its army's headquarters, toward the other army's centre
// of operations.
#pragma once

#include <array>

#include "engine/game.h"

namespace korvanne::testing {

// Sets up "1806" as the start-up dialog would for a solitaire game with
// France played by a person under Full fog and Prussia at fog level 2;
// false when it could not be set up.
bool SetUp1806FranceUnderFullFog(Game& g);
// The main window's creation and first showing, with no autosave.
void OpenMainWindow(Game& g);

// The other side's army's centre of operations (0 when it has none).
int EnemyCentre(const Game& g, int side);

// Sends each active corps not yet ordered (sent[k] false) a messenger with
// an attack order on the enemy's centre; marks the corps sent.  A corps is
// tried again on a later call when no messenger slot was free.
void OrderCorpsOnce(Game& g, std::array<bool, kCorps + 1>& sent);

}  // namespace korvanne::testing
