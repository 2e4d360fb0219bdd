// The receiver's entry for a fuzzer: the bytes are taken as one message of
// the peer, received by a guest machine of a small game of its own (made
// afresh for every call, so no call sees another's state).  Any bytes must
// leave it standing: a refused message is only reported.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvanne::net {

// Returns the number of messages refused (0 or 1).
int FuzzReceiver(const std::uint8_t* data, std::size_t size);

}  // namespace korvanne::net
