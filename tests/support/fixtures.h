// Shared helpers of the tests: small campaigns built in code and scripted
// dice.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/game.h"

namespace korvanne::testing {

// Dice that answer from a script and check the n each draw asks for.
// Each entry is (n expected, value returned); n 0 in an entry accepts any n.
// When the script runs out, further draws fail the test and return 0.
class ScriptedDice : public DiceScript {
public:
    struct Draw {
        u32 n;
        u32 value;
    };
    ScriptedDice() = default;
    ScriptedDice(std::initializer_list<Draw> draws) : script(draws) {}
    u32 Draw(u32 n) override;
    void Add(u32 n, u32 value) { script.push_back({n, value}); }
    bool Done() const { return script.empty(); }

    std::deque<struct Draw> script;
    std::vector<u32> asked;   // every n asked for, in order
};

// A headless campaign on an empty all-Clear map: play rectangle 1..43 by
// 1..32, every hex in play, 8 October 1806, Morning; no units.
std::unique_ptr<HeadlessGame> MakeFixtureGame();

// Fills a state block with a recognisable byte pattern that still passes
// the record checks (used by round-trip tests).
void FillPattern(Game& g);

}  // namespace korvanne::testing
