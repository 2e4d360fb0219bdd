// Hex control on the machine that is not the host.
#pragma once

#include "engine/game.h"

namespace korvanne::net {

// Hex control on the machine that is not the host, which never runs the
// movement: the town hexes take their towns' owners, and the hexes held by,
// or within two hexes of, one side's divisions alone become that side's.
void DeriveHexControl(Game& g);

}  // namespace korvanne::net
