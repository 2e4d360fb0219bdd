/*
 * Tests the header's flag alone, whichever Peer the game holds.
 */
#include "engine/peer.h"

#include "engine/game.h"

namespace korvanne {

bool IsNetworkGame(const Game& g) { return g.header().Networked != 0; }

}  // namespace korvanne
