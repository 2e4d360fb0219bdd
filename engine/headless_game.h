// Building a campaign from its services, and the campaign of a program
// without a window.
#pragma once

#include <memory>

#include "engine/game.h"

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

// A campaign with a headless front end and scheduler and the given files
// (an in-memory store when none is given).  Allocated on the heap: the
// blocks are large.
std::unique_ptr<Game> MakeHeadlessGame(std::unique_ptr<FileStore> files = nullptr);

}  // namespace korvanne
