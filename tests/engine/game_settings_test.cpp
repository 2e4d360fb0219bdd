// The game settings dialog: what it shows of the set-up and the three
// settings it writes back on closing.
#include <gtest/gtest.h>

#include "engine/game_settings.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

using namespace korvanne::testing;

// Builds the settings dialog's data from a game and compares it with the header, the side records
// and the running variables, then changes it and closes it. The constructor does the reading,
// Close carries the changes back into the game, and values altered in between are held in the
// dialog object. No window is involved.
TEST(GameSettings, ShowsTheSetUpAsItIs) {
    struct Case {
        const char* what;
        bool networked;
        int local;
        // The four buttons form two pairs, the first for solitaire and the second for a network
        // game, and in each pair the second button stands for France. So at most one is on, and
        // none when no side is played here.
        bool rb1, rb2, rb3, rb4;
    };
    const Case cases[] = {
        {"solitaire, France here", false, kFrance, false, true, false, false},
        {"solitaire, Prussia here", false, kPrussia, true, false, false, false},
        {"networked, France here", true, kFrance, false, false, false, true},
        {"networked, Prussia here", true, kPrussia, false, false, true, false},
        {"no side played here", false, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        auto game = MakeFixtureGame();
        Game& g = *game;
        g.header().Networked = c.networked ? 1 : 0;
        g.vars.LocalSide = static_cast<u16>(c.local);
        // The two sides get different fog levels, so exchanged sides would show: full fog is
        // button 0, minimal fog button 2.
        side(g, kFrance).FogLevel = kFogFull;
        side(g, kPrussia).FogLevel = kFogMinimal;
        g.header().LEstocqArrives = 1;
        g.header().StartYear = 1806, g.header().StartMonth = 10, g.header().StartDay = 8;
        g.header().EndYear = 1806, g.header().EndMonth = 11, g.header().EndDay = 2;
        GameSettings s(g, true);
        EXPECT_EQ(s.networkBox, c.networked) << c.what;
        EXPECT_EQ(s.solitaireBox, !c.networked) << c.what;
        EXPECT_EQ(s.playerRB1, c.rb1) << c.what;
        EXPECT_EQ(s.playerRB2, c.rb2) << c.what;
        EXPECT_EQ(s.playerRB3, c.rb3) << c.what;
        EXPECT_EQ(s.playerRB4, c.rb4) << c.what;
        EXPECT_EQ(s.fogButton[kFrance], 0);
        EXPECT_EQ(s.fogButton[kPrussia], 2);
        EXPECT_TRUE(s.lestocqArrives);
        EXPECT_FALSE(s.freeDeployment || s.russianIntervention || s.prussianCommandDelays ||
                     s.betterPrussianCommand);
        EXPECT_EQ(s.startDate, "October 8, 1806");
        EXPECT_EQ(s.endDate, "November 2, 1806");
        // Building the dialog also stores the end date's text in the game's variables.
        EXPECT_EQ(g.vars.EndDateText, "November 2, 1806");
    }
}

TEST(GameSettings, AMonthOutOfRangeAddsNoWord) {
    auto game = MakeFixtureGame();
    Game& g = *game;
    g.header().EndYear = 1806, g.header().EndMonth = 13, g.header().EndDay = 2;
    // Month 13 has no name, so the text starts at the day, without a gap where the word would
    // stand.
    EXPECT_EQ(GameSettings(g, false).endDate, "2, 1806");
}

TEST(GameSettings, ClosingAppliesSpeedAutosaveAndScrolling) {
    auto game = MakeFixtureGame();
    Game& g = *game;
    g.header().Speed = 4;
    g.vars.AutoSave = 1;
    GameSettings s(g, true);
    EXPECT_EQ(s.speed, 4);
    EXPECT_TRUE(s.autoSave);
    EXPECT_TRUE(s.scrolling);
    // SetSpeed brings a value outside 1 to 10 back to the nearest limit: 12 becomes 10 and 0
    // becomes 1.
    s.SetSpeed(12);
    EXPECT_EQ(s.speed, 10);
    s.SetSpeed(0);
    EXPECT_EQ(s.speed, 1);
    s.SetSpeed(7);
    s.autoSave = false;
    s.scrolling = false;
    // With scrolling switched off Close returns false, while speed and autosave are read back from
    // the game itself.
    EXPECT_FALSE(s.Close(g));
    EXPECT_EQ(+g.header().Speed, 7);
    EXPECT_EQ(+g.vars.AutoSave, 0);
    // The set-up is never written.
    EXPECT_EQ(+g.header().Networked, 0);
}

}  // namespace
}  // namespace korvanne
