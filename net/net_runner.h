// Playing a network game without a window: one machine's side with the
// headless scheduler, an Orders Phase ended at once with End Orders, and
// the NetSync poll run only once both ready flags are set (it would only
// wait otherwise).  PlayLoopbackPair plays a host and its guest of one
// process against each other over a LoopbackLink.
#pragma once

#include <functional>

#include "engine/game.h"
#include "engine/scheduler.h"
#include "net/loopback_session.h"
#include "net/netplay.h"

namespace korvanne::net {

enum class NetStep {
    Progress,   // a handler ran
    Waiting,    // nothing to do until the peer speaks
    Finished,   // the end of the game has reached this machine
};

// One step of one machine: End Orders when an Orders Phase is open and no
// ticker runs, else the next due tick (the NetSync poll once both players
// are ready, or once the peer has gone).
NetStep StepNetworked(Game& g, HeadlessScheduler& scheduler, NetPlay& net);

// The hand-over watch's next tick, with the ticks due before it (the ready
// poll, which only waits then): what a second of waiting brings.  False
// when the watch is off.
bool RunWatchTick(HeadlessScheduler& scheduler);

struct NetMachine {
    Game* game;
    HeadlessScheduler* scheduler;
    NetPlay* net;
};

enum class PairStop { Finished, Stalled, Stopped };

// Plays both machines until the end of the game has reached both, or until
// neither can go on (no event waiting and both machines waiting), or until
// the step limit.  goOn runs between steps; false stops the play there.
PairStop PlayLoopbackPair(LoopbackLink& link, NetMachine host, NetMachine guest,
                          long stepLimit = 20000000, const std::function<bool()>& goOn = {});

}  // namespace korvanne::net
