/*
 * Runs one hash through three blocks of a campaign in a fixed order, each block starting from the
 * last one's result, and writes the number as text.
 */
#include "engine/fingerprint.h"

#include <cstdio>

#include "engine/game.h"

namespace korvanne {

namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

std::uint64_t Mix(std::uint64_t h, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        // The byte goes in before the multiply, so the order of bytes counts as well.
        h ^= p[i];
        h *= kFnvPrime;
    }
    return h;
}

}  // namespace

std::uint64_t StateFingerprint(const Game& g) {
    std::uint64_t h = kFnvOffset;
    h = Mix(h, &g.state, sizeof g.state);
    h = Mix(h, &g.map, sizeof g.map);
    h = Mix(h, &g.connections, sizeof g.connections);
    return h;
}

std::string FingerprintText(std::uint64_t fingerprint) {
    // Sixteen digits and the closing NUL.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(fingerprint));
    return buf;
}

}  // namespace korvanne
