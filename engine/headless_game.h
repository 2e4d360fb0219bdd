// Building a campaign from its services, and the campaign of a program
// without a window.
#pragma once

#include <memory>

#include "engine/game.h"
#include "engine/headless_frontend.h"
#include "engine/headless_scheduler.h"

namespace korvanne {

// The services a campaign is played with.  A null peer means no network
// session is open (the game's own NullPeer stands in).
struct GameServices {
    Frontend& frontend;
    Scheduler& scheduler;
    FileStore& files;
    Peer* peer = nullptr;
};

// Points the game at its services and reports what fails inside a handler
// through the front end.
void AttachServices(Game& g, const GameServices& services);

// A campaign of a program without a window, with the headless services it
// owns: the front end that records what the rules show, the scheduler of
// the tickers and the files.
struct HeadlessGame : Game {
    std::unique_ptr<HeadlessFrontend> ownedFrontend;
    std::unique_ptr<HeadlessScheduler> ownedScheduler;
    std::unique_ptr<FileStore> ownedFiles;
};

// A headless campaign with the given files (an in-memory store when none
// is given).  Allocated on the heap: the blocks are large.
std::unique_ptr<HeadlessGame> MakeHeadlessGame(std::unique_ptr<FileStore> files = nullptr);

}  // namespace korvanne
