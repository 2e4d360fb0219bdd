// The side played on this machine: its fog level, and who is told what.
#include <gtest/gtest.h>

#include "engine/local_side.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

TEST(LocalSide, TheSidePlayedHereAndItsFogLevel) {
    struct Case {
        const char* what;
        // localSide is stored as given, even when it names no side: the last row stores 3 and
        // expects LocalSideOf to give 0.
        int localSide, frenchFog, prussianFog;
        int side, fog;               // LocalSideOf, LocalFogLevel
        // A level of 0 fails this test although it is not above the limit, so "at most" also needs
        // a real level and a side played here.
        bool playsUpToEnemy;         // LocalSidePlaysAtMost(kFogEnemy)
        // Needs the side to match as well as the level: Prussia at Minimal passes the test above
        // but fails this one.
        bool franceSeesUpToEnemy;    // LocalSideSees(France, kFogEnemy)
        bool prussiaSeesAtMinimal;   // LocalSideSees(Prussia, kFogMinimal)
    } cases[] = {
        {"no side played here shows everything but tells no side", 0, kFogFull, kFogFull,
         0, kFogMinimal, false, false, false},
        {"France at Minimal", kFrance, kFogMinimal, kFogFull, kFrance, kFogMinimal, true, true, false},
        {"France at Enemy", kFrance, kFogEnemy, kFogMinimal, kFrance, kFogEnemy, true, true, false},
        {"France at Full", kFrance, kFogFull, kFogMinimal, kFrance, kFogFull, false, false, false},
        {"Prussia at Minimal", kPrussia, kFogFull, kFogMinimal, kPrussia, kFogMinimal, true, false, true},
        {"Prussia at Enemy", kPrussia, kFogMinimal, kFogEnemy, kPrussia, kFogEnemy, true, false, false},
        {"a level 0 read from a file is no level the player sees at", kFrance, 0, kFogEnemy,
         kFrance, 0, false, false, false},
        {"a side number beyond the two is no side", 3, kFogFull, kFogFull, 0, kFogMinimal, false, false, false},
    };
    for (const Case& c : cases) {
        // A new game for each row, so no side number or fog level carries over from the row
        // before.
        auto g = testing::MakeFixtureGame();
        g->vars.LocalSide = static_cast<u16>(c.localSide);
        side(*g, kFrance).FogLevel = static_cast<u16>(c.frenchFog);
        side(*g, kPrussia).FogLevel = static_cast<u16>(c.prussianFog);
        EXPECT_EQ(LocalSideOf(*g), c.side) << c.what;
        EXPECT_EQ(LocalFogLevel(*g), c.fog) << c.what;
        EXPECT_EQ(LocalSidePlaysAtMost(*g, kFogEnemy), c.playsUpToEnemy) << c.what;
        EXPECT_EQ(LocalSideSees(*g, kFrance, kFogEnemy), c.franceSeesUpToEnemy) << c.what;
        EXPECT_EQ(LocalSideSees(*g, kPrussia, kFogMinimal), c.prussiaSeesAtMinimal) << c.what;
        EXPECT_EQ(IsLocalSide(*g, kFrance), c.side == kFrance) << c.what;
        // Checked in the rows without a local side too, where LocalSideOf itself gives 0: a bare
        // comparison of the two numbers would wrongly match there.
        EXPECT_FALSE(IsLocalSide(*g, 0)) << c.what;
    }
}

TEST(LocalSide, TellShowsTheMessageBoxOnlyWhereThereIsAWindow) {
    auto g = testing::MakeFixtureGame();
    Tell(*g, "Berlin has fallen to France.");
    EXPECT_EQ(g->ownedFrontend->Lines("message: "), std::vector<std::string>{"message: Berlin has fallen to France."});
    // Only the pointer Tell goes through is cleared; ownedFrontend keeps the recorded lines, so
    // they can still be counted below.
    g->frontend = nullptr;
    Tell(*g, "nobody reads this");
    EXPECT_EQ(g->ownedFrontend->Lines("message: ").size(), 1u);
}

}  // namespace
}  // namespace korvanne
