// The network game's fuzzing entries, kept with the fuzzing programs: a
// message of the peer taken by the receiver of a small game of its own, and
// the count of a game's reported failures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/game.h"

namespace korvanne::fuzz {

struct ReceiverResult {
    int refused = 0;    // messages the receiver refused (0 or 1)
    int failures = 0;   // handlers the dispatcher reported as failed
};

// The bytes are taken as one message of the peer, received by a guest
// machine of a small game made afresh for every call (no call sees
// another's state).  Any bytes must leave it standing: a refused message is
// only reported.
ReceiverResult FuzzReceiver(const std::uint8_t* data, std::size_t size);

// A small network game of one machine (no scenario files): the whole map in
// play, the 8th of October 1806, the given side played here.
std::unique_ptr<HeadlessGame> SmallNetworkGame(u16 localSide);

// The "failure: " lines of a headless game's front end: a handler that
// threw, caught by the dispatcher.
int FailureReports(const HeadlessGame& g);
// The first of them (empty when none).
std::string FirstFailure(const HeadlessGame& g);

}  // namespace korvanne::fuzz
