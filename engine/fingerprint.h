// A fingerprint of a campaign: one 64-bit number over the state block, the
// map grid and the connection table, so that a run can be compared with
// another run, a later build, or the other machine of a network game.
#pragma once

#include <cstdint>
#include <string>

namespace korvanne {

struct Game;

// FNV-1a (64 bits) over the bytes of the state block, then the map grid,
// then the connection table.
std::uint64_t StateFingerprint(const Game& g);

// The fingerprint as 16 lowercase hex digits.
std::string FingerprintText(std::uint64_t fingerprint);

}  // namespace korvanne
