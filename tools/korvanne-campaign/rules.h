// The runner's view of a finished game.
#pragma once

#include <string>

#include "engine/game.h"
#include "rules/install_all.h"

namespace korvanne {

// The victory screen's verdict of a game that is over, as the result line
// shows it; empty while no rule gives one.
std::string CampaignVerdict(Game& g);

}  // namespace korvanne
