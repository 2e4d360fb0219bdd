// The computer opponent's learning memory: one block of 273124 bytes, held
// in the campaign while a game runs and stored whole as each computer-run
// side's history file.  Its typed layout comes with the computer opponent.
#pragma once

#include "engine/types.h"

namespace korvanne {

inline constexpr std::size_t kHistoryBytes = 273124;

#pragma pack(push, 1)
struct THistoryBuffer {
    u8 Bytes[kHistoryBytes];
};
#pragma pack(pop)
static_assert(sizeof(THistoryBuffer) == kHistoryBytes);

}  // namespace korvanne
