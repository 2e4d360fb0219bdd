// Two machines of a network game in one test process: each a headless game
// with every rule of the game, its own session and its own NetPlay.
#pragma once

#include <memory>
#include <string>

#include "engine/game.h"
#include "net/netplay.h"
#include "net/session.h"

namespace korvanne::net::testing {

struct Machine {
    std::unique_ptr<HeadlessGame> game;
    std::unique_ptr<NetPlay> net;
    Session* session = nullptr;
    bool ready = false;

    Game& g() { return *game; }
    HeadlessFrontend& fe() { return *game->ownedFrontend; }
    HeadlessScheduler& sched() { return *game->ownedScheduler; }
};

// What the start-up dialog is given besides the scenario and the side.
struct MachineOptions {
    bool freeDeployment = false;   // "Free Deployment" ticked
    // Both sides' orders from the computer (both machines mark them
    // computer-run); else the players give them, and give none.
    bool computerOrders = true;
};

// Sets up one machine as the start-up dialog would for "Networked Game :
// France" (host) or "Networked Game : Prussia", on the shipped scenario of
// the given button (1 Jena, 2 "1806", 3 Scharn), the connection made by
// `connect`.  Unless the options say otherwise, both sides' orders come
// from the computer.  Delivery stays held until the window's first showing.
// With savedDir the machine resumes the game saved there as "net.KSD"
// instead (scenarioButton is then ignored).
void SetUpMachine(Machine& m, Session& session, bool host, int scenarioButton,
                  const std::function<bool(Machine&)>& connect, const std::string& savedDir = "",
                  const MachineOptions& options = {});

// Saves the machine's game as "net" into dir, as "Save Game" would.
bool SaveMachine(Machine& m, const std::string& dir);

// The usual connection: the host opens "Korvanne", the guest joins the first
// session it finds.
bool HostSession(Machine& m);
bool JoinFirstSession(Machine& m);

// The one Qt application of the test program (the TCP tests need its
// event loop).
void EnsureQtApplication();

// The shipped data directory.
std::string DataDir();

}  // namespace korvanne::net::testing
