// The rules a campaign is played with: every subsystem's Install function.
#pragma once

#include <string>

#include "engine/game.h"

namespace korvanne {

// Fills g.hooks with the rules of every subsystem linked into the program.
void InstallAllRules(Game& g);

// The victory screen's verdict of a game that is over, as the result line
// shows it; empty while no rule gives one.
std::string CampaignVerdict(Game& g);

}  // namespace korvanne
