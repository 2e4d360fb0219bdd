// Checked references and 16-bit arithmetic shared by every rule: a record
// index is valid from 1 to its table's size (index 0 names no record), and
// a 16-bit field never wraps: sums are made wide and held at the limits.
#pragma once

#include <algorithm>

#include "engine/records.h"

namespace korvanne {

inline constexpr bool ValidSide(int s) { return s == kFrance || s == kPrussia; }
inline constexpr bool ValidArmy(int a) { return a >= 1 && a <= kArmies; }
inline constexpr bool ValidCorps(int k) { return k >= 1 && k <= kCorps; }
inline constexpr bool ValidDivision(int d) { return d >= 1 && d <= kDivisions; }
inline constexpr bool ValidTown(int t) { return t >= 1 && t <= kTowns; }
inline constexpr bool ValidLeader(int l) { return l >= 1 && l <= kLeaders; }

// A value held at 0..65535 (0..255) instead of wrapping.
inline constexpr u16 Saturate16(long long v) { return static_cast<u16>(std::clamp<long long>(v, 0, 0xFFFF)); }
inline constexpr u8 Saturate8(long long v) { return static_cast<u8>(std::clamp<long long>(v, 0, 0xFF)); }

// The most retreat hexes a division may owe, in a file, a peer's record or
// play: what the rules add to a debt is held there, so that a game loaded
// with a large debt still writes a save that loads again.
inline constexpr long kMaxRetreatOwed = 1000000;
inline constexpr i32 AddRetreatOwed(i32 owed, long long more) {
    return static_cast<i32>(std::clamp<long long>(static_cast<long long>(owed) + more, 0, kMaxRetreatOwed));
}

}  // namespace korvanne
