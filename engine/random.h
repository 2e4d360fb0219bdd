// The one generator of chance in a campaign.  The order in which dice are
// drawn is part of the rules, so the generator is exact: a 32-bit linear
// congruential generator that starts from seed 0 and is never reseeded.
#pragma once

#include "engine/types.h"

namespace korvanne {

// Tests replace the dice with a script; the script is told the n asked for.
class DiceScript {
public:
    virtual ~DiceScript() = default;
    virtual u32 Draw(u32 n) = 0;
};

class Generator {
public:
    // Each call first steps the seed (seed x 134775813 + 1 mod 2^32), then
    // returns (seed x n) >> 32: a number 0..n-1.  Random(0) gives 0 and still
    // steps the seed.
    u32 Random(u32 n) {
        seed_ = seed_ * 134775813u + 1u;
        if (script_) return script_->Draw(n);
        return static_cast<u32>((static_cast<std::uint64_t>(seed_) * n) >> 32);
    }

    u32 Seed() const { return seed_; }
    void SetSeed(u32 s) { seed_ = s; }
    void SetScript(DiceScript* script) { script_ = script; }

private:
    u32 seed_ = 0;
    DiceScript* script_ = nullptr;
};

}  // namespace korvanne
