/*
 * Wires a game to the services it calls, and builds a windowless one that owns them. The game
 * object is made first because the scheduler needs the dispatcher inside it.
 */
#include "engine/headless_game.h"

namespace korvanne {

void AttachServices(Game& g, const GameServices& services) {
    g.frontend = &services.frontend;
    g.scheduler = &services.scheduler;
    g.files = &services.files;
    g.peer = services.peer ? services.peer : &g.nullPeer;
    // Reported through the front end the game has when the failure comes.
    Game* game = &g;
    // The lambda keeps the game's address, so the game must stay where it is in memory.
    g.dispatcher.SetFailureReport([game](const std::string& what) { game->frontend->ReportFailure(what); });
}

std::unique_ptr<HeadlessGame> MakeHeadlessGame(std::unique_ptr<FileStore> files) {
    auto g = std::make_unique<HeadlessGame>();
    g->ownedFrontend = std::make_unique<HeadlessFrontend>();
    g->ownedScheduler = std::make_unique<HeadlessScheduler>(g->dispatcher);
    g->ownedFiles = files ? std::move(files) : std::make_unique<MemoryFileStore>();
    AttachServices(*g, {*g->ownedFrontend, *g->ownedScheduler, *g->ownedFiles, nullptr});
    return g;
}

}  // namespace korvanne
