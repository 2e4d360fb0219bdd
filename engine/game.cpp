/*
 * Builds the error texts for the inlined record and map accessors, which call here only once an
 * index or hex has failed its test.
 */
#include "engine/game.h"

#include <string>

namespace korvanne {

void ThrowIndexError(const char* what, int index, int count) {
    throw RecordIndexError(std::string(what) + " " + std::to_string(index) + " is outside 1.." +
                           std::to_string(count));
}

void ThrowHexError(int x, int y) {
    throw RecordIndexError("hex (" + std::to_string(x) + ", " + std::to_string(y) +
                           ") is outside the map");
}

}  // namespace korvanne
