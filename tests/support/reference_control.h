// Contact and town control as the rules say them, plainly: every observer
// measures its distance to every division and town, and the zone of town
// control measures every hex of the map against every division.  They are
// slow and kept only to check the game's own ScoutAndContact and
// UpdateTownControl against them (the tests play whole campaigns with both;
// the benchmark times both on the same states).  The couriers and the fall
// of a town are the game's own (SendDivisionSighting, SendTownSighting,
// TownFalls, SendStockReport): what is checked is who is found, and in what
// order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/game.h"

namespace korvanne::reference {

void ScoutAndContact(Game& g);
void UpdateTownControl(Game& g, int x1, int y1, int x2, int y2);

// Puts the plain versions into the game's rule hooks, in place of the
// game's own (after InstallAllRules).
void InstallReferenceControl(Game& g);

// A whole campaign played with every rule of the game and the computer on
// both sides (or France played by a person whose Orders Phases end at once),
// from the scenario and history files of dataDir, writing its history files
// into workDir; with `plain` the plain contact and town control above take
// the place of the game's own.
struct CampaignSetUp {
    std::string dataDir, workDir;
    int choice = 2;   // the start-up's scenario button: 1 Jena, 2 1806, 3 Scharn
    int fog = 2;      // both sides' fog level
    bool frenchPerson = false;
    bool seeded = false;
    u32 seed = 0;
    // Called once the rules are installed, to put others into the hooks.
    std::function<void(Game&)> alsoInstall;
};
struct CampaignRun {
    bool setUp = false;
    std::string stop;                      // HeadlessStopName
    long ticks = 0;                        // Campaign ticker handlers run
    std::uint64_t fingerprint = 0;         // StateFingerprint at the end
    std::vector<std::uint64_t> days;       // StateFingerprint at each new Morning
    std::vector<std::string> transcript;   // what the window was told
    u32 seed = 0;                          // the generator at the end
};
CampaignRun PlayCampaign(const CampaignSetUp& setUp, bool plain);

}  // namespace korvanne::reference
