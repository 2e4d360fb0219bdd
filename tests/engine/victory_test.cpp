// Victory points, the end of the scenario and the texts of the victory
// screen.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <gtest/gtest.h>

#include "engine/filestore.h"
#include "engine/install.h"
#include "engine/headless_play.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "engine/victory.h"
#include "tests/support/campaign_runner.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

// Writes the ownership fields of a town record in one go. The Elbe flag is written on every call,
// so giving a town beyond the river a new owner must pass true again or the town stops counting as
// a crossing.
void Own(Game& g, int t, int owner, int value, bool beyondElbe = false) {
    TTownRec& w = town(g, t);
    w.Exists = 1;
    w.Owner = static_cast<u8>(owner);
    w.Value = static_cast<u8>(value);
    w.BeyondElbe = beyondElbe ? 1 : 0;
}

// A campaign of kind 2 at AITurn 6: France has lost 300 men and Prussia
// 500; France holds Berlin (town 12, value 40) and town 31 (7), Prussia
// holds towns 22 (20) and 30 (13); France has won 3 battles and lost one
// division, Prussia won 2 and lost 4.
std::unique_ptr<HeadlessGame> WorkedCampaign() {
    auto g = testing::MakeFixtureGame();
    // With one side played by a person, the day credited for Berlin and the Elbe is read from
    // AITurn, here 6. With two people or two computer sides it would come from DayCount instead.
    side(*g, kFrance).Human = 1;   // a solitaire game against a computer-run Prussia
    g->header().ScenarioKind = 2;
    g->header().AITurn = 6;
    g->vars.EndDateText = "October 30, 1806";
    side(*g, kFrance).Casualties = 300;
    side(*g, kPrussia).Casualties = 500;
    Own(*g, 12, kFrance, 40);
    Own(*g, 22, kPrussia, 20);
    Own(*g, 30, kPrussia, 13);
    Own(*g, 31, kFrance, 7);
    // Its value of 0 keeps the town sums at 47 and 33, so the town bears on the score through the
    // Elbe term alone.
    Own(*g, 40, kPrussia, 0, true);   // beyond the Elbe, still Prussian
    TScoreTail& t = g->tail();
    // In the tallies index 0 is France and index 1 is Prussia. At 10 points a battle and 15 a
    // division they give 30 - 20 - 15 + 60 = 55.
    t.BattleVictories[0] = 3;
    t.BattleVictories[1] = 2;
    t.DivisionsShattered[0] = 1;
    t.DivisionsShattered[1] = 4;
    t.PointsPerVictory = 10;
    t.PointsPerShattered = 15;
    return g;
}

TEST(VictoryScreen, TheHeadlessFrontEndStoresTheClampedPointsAndTranscribesTheTexts) {
    auto g = WorkedCampaign();
    g->header().GameOver = 1;
    g->frontend->ShowVictoryScreen(*g);
    // The unary plus hands the macro a promoted copy of the value instead of a reference to the
    // record's own field.
    EXPECT_EQ(+g->tail().VictoryPoints, 250) << "292 is stored as 250";
    const auto lines = g->ownedFrontend->Lines("victory: ");
    // An assertion that stops the test, because front() and back() on an empty list are undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "victory: Scenario ends : October 30, 1806");
    // Composing the screen a second time counts the same campaign again and yields the same
    // verdict, so it can serve as the expected last line.
    EXPECT_EQ(lines.back(), "victory: " + ComposeVictoryScreen(*g).VictoryText19);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "victory: French Losses 300"), lines.end());
}

TEST(VictoryPoints, WorkedCampaignOfKindTwo) {
    auto g = WorkedCampaign();
    // Counting leaves the full total of 292 in the tail. It must be checked before
    // ComposeVictoryScreen runs, since that call overwrites it with the clamped value.
    ComputeVictoryPoints(*g);
    // 500 - 300 = 200; towns not French 33 / 4 = 8; battles +30 - 20;
    // divisions -15 + 60; no Elbe -65; Berlin on day 6 +110.
    EXPECT_EQ(+g->tail().VictoryPoints, 200 - 8 + 30 - 20 - 15 + 60 - 65 + 110);
    EXPECT_EQ(+g->tail().BerlinDay, 6);
    // Zero means the Elbe has not been crossed, which is what brings the -65 into the total.
    EXPECT_EQ(+g->tail().ElbeDay, 0);

    const VictoryScreenContent s = ComposeVictoryScreen(*g);
    EXPECT_EQ(+g->tail().VictoryPoints, 250) << "292 is stored as 250";
    EXPECT_EQ(s.GaugeValue, 250);
    EXPECT_EQ(s.GaugeMin, -250);
    EXPECT_EQ(s.GaugeMax, 250);
    EXPECT_EQ(s.VictoryText1, "Scenario ends : October 30, 1806");
    EXPECT_EQ(s.FrenchCasLbl, "French Losses 300");
    EXPECT_EQ(s.PrussianCasLbl, "Prussian Losses 500");
    EXPECT_EQ(s.VictoryText6, "Points for Berlin  +110");
    EXPECT_EQ(s.VictoryText2, "Crossing of the Elbe  -65");
    EXPECT_EQ(s.VictoryText3, "");
    EXPECT_EQ(s.VictoryText4, "Fr. Battle Victories    3");
    EXPECT_EQ(s.VictoryText5, "Fr. Divisions shattered 1");
    EXPECT_EQ(s.VictoryText12, "Pr. Battle Victories    2");
    EXPECT_EQ(s.VictoryText13, "Pr. Divisions shattered 4");
    // The city lines show whole town values, 40 + 7 for France and 20 + 13 for Prussia, although
    // in this kind of scenario the score takes off just a quarter of the 33 outside French hands,
    // rounded down.
    EXPECT_EQ(s.VictoryText7, "Fr City Pts 47");
    EXPECT_EQ(s.VictoryText8, "Pr City Pts 33");
    // The game is not over, so the verdict stays open even with the gauge at its French end.
    EXPECT_EQ(s.VictoryText19, "The campaign is still in doubt");
    EXPECT_EQ(s.LabelEffect1, "<- Prussia             France ->");
    EXPECT_FALSE(s.GameOver);
}

TEST(VictoryPoints, BerlinAndElbeAreCreditedOnceAtTheDayFirstHeld) {
    auto g = WorkedCampaign();
    // Berlin is already French, so this first count notes day 5 and fixes its worth at 170 - 10 *
    // 5 = 120.
    g->header().AITurn = 5;
    ComputeVictoryPoints(*g);
    EXPECT_EQ(+g->tail().BerlinDay, 5);
    g->header().AITurn = 8;
    // The crossing is noted at turn 8 and earns 65 - 5 * 8 = 25, while Berlin keeps its earlier
    // day. The total of 392 also shows that counting alone does not clamp.
    Own(*g, 40, kFrance, 0, true);
    ComputeVictoryPoints(*g);
    EXPECT_EQ(+g->tail().BerlinDay, 5);
    EXPECT_EQ(+g->tail().ElbeDay, 8);
    EXPECT_EQ(+g->tail().VictoryPoints, 200 - 8 + 30 - 20 - 15 + 60 + 25 + 120);
    // Losing Berlin changes the town term but not the credit: the value outside French hands rises
    // from 33 to 73, and 73 / 4 gives 18 in place of 8.
    Own(*g, 12, kPrussia, 40);   // Berlin lost again: the day stays
    g->header().AITurn = 9;
    ComputeVictoryPoints(*g);
    EXPECT_EQ(+g->tail().BerlinDay, 5);
    EXPECT_EQ(+g->tail().VictoryPoints, 200 - 18 + 30 - 20 - 15 + 60 + 25 + 120);
}

// Berlin and the Elbe taken on the same day of the campaign score the same
// whoever plays the sides: the solitaire games by the computer's pass count
// (one a day, two on the first night: d + 1 on day d), the games with the
// computer on both sides (two passes a day) or on neither (none) by the
// campaign's day counted the same way.
TEST(VictoryPoints, BerlinAndElbeScoreTheDayOfCaptureWhoeverPlays) {
    // One row for each way of sharing the sides between people and the computer. For day 5 the
    // rows give an AITurn of 6, 6, 10 and 0, yet all must be credited with day 6, so the last two
    // cannot be taken from AITurn.
    struct Sides {
        const char* what;
        bool franceHuman, prussiaHuman;
        int passesPerDay, extraPasses;   // AITurn on day d: d * passesPerDay + extraPasses
    } sides[] = {
        {"France computer-run", false, true, 1, 1},
        {"Prussia computer-run", true, false, 1, 1},
        {"both computer-run", false, false, 2, 0},
        {"two people", true, true, 0, 0},
    };
    // The days straddle the points where the terms change sign. Day 12 is credited as 13, where
    // the Elbe is worth 0 and Berlin 40; day 21 is credited as 22, where they are worth -45 and
    // -50.
    for (int day : {1, 5, 12, 21}) {
        i32 points = 0;
        for (const Sides& s : sides) {
            // A fresh campaign for each row, because a day once noted in the tail is kept by later
            // counts.
            auto g = WorkedCampaign();
            side(*g, kFrance).Human = s.franceHuman ? 1 : 0;
            side(*g, kPrussia).Human = s.prussiaHuman ? 1 : 0;
            g->header().DayCount = static_cast<u16>(day);
            g->header().AITurn = static_cast<u16>(day * s.passesPerDay + s.extraPasses);
            Own(*g, 40, kFrance, 0, true);
            ComputeVictoryPoints(*g);
            EXPECT_EQ(+g->tail().BerlinDay, day + 1) << s.what << " on day " << day;
            EXPECT_EQ(+g->tail().ElbeDay, day + 1) << s.what << " on day " << day;
            // The first row supplies the reference total that the other rows are compared with, so
            // it has to stay at the head of the table.
            if (s.franceHuman == false && s.prussiaHuman == true) points = g->tail().VictoryPoints;
            EXPECT_EQ(+g->tail().VictoryPoints, points) << s.what << " on day " << day;
        }
        // Checks the shared total against the formula, so that four equal but wrong results do not
        // pass. On day 5 it is 247 + 35 + 110 = 392.
        EXPECT_EQ(points, 200 - 8 + 30 - 20 - 15 + 60 + (65 - 5 * (day + 1)) + (170 - 10 * (day + 1)))
            << "day " << day;
    }
}

TEST(VictoryPoints, BeforeAnyPassTheFirstDayIsCredited) {
    // A stored day of 0 means "not taken", so a capture before any pass has to be noted as day 1
    // or it would be scored as a failure. The last row has a DayCount of 9 that would give 10; a
    // solitaire game must keep its pass count of 3.
    struct Case {
        const char* what;
        bool franceHuman, prussiaHuman;
        int aiTurn, dayCount, expected;
    } cases[] = {
        {"solitaire, no pass yet", true, false, 0, 0, 1},
        {"two people, the first day", true, true, 0, 0, 1},
        {"both computer-run, the first day", false, false, 0, 0, 1},
        {"two people, day 4", true, true, 0, 4, 5},
        {"solitaire keeps the pass count", true, false, 3, 9, 3},
    };
    for (const Case& c : cases) {
        auto g = WorkedCampaign();
        side(*g, kFrance).Human = c.franceHuman ? 1 : 0;
        side(*g, kPrussia).Human = c.prussiaHuman ? 1 : 0;
        g->header().AITurn = static_cast<u16>(c.aiTurn);
        g->header().DayCount = static_cast<u16>(c.dayCount);
        Own(*g, 40, kFrance, 0, true);
        ComputeVictoryPoints(*g);
        EXPECT_EQ(+g->tail().BerlinDay, c.expected) << c.what;
        EXPECT_EQ(+g->tail().ElbeDay, c.expected) << c.what;
    }
}

TEST(VictoryPoints, BerlinAndElbeTermsAndLines) {
    // The days are planted in the tail instead of being earned by holding towns. Berlin is worth
    // 170 - 10 * day and the Elbe 65 - 5 * day, with -100 and -65 for day 0. Days 17 and 13 bring
    // both to nothing, and the lines then read "-0", since the plus sign is kept for values above
    // zero.
    struct Case {
        int berlinDay, elbeDay, points;
        const char* berlinLine;
        const char* elbeLine;
    } cases[] = {
        {0, 0, -165, "Points for Berlin  -100", "Crossing of the Elbe  -65"},
        {5, 8, 145, "Points for Berlin  +120", "Crossing of the Elbe  +25"},
        {16, 12, 15, "Points for Berlin  +10", "Crossing of the Elbe  +5"},
        {17, 13, 0, "Points for Berlin  -0", "Crossing of the Elbe  -0"},
        {20, 20, -65, "Points for Berlin  -30", "Crossing of the Elbe  -35"},
    };
    for (const Case& c : cases) {
        // With nothing else to score, the total is the sum of the two terms, for example 120 + 25
        // = 145 for days 5 and 8.
        auto g = testing::MakeFixtureGame();   // no towns of value, no losses
        g->header().ScenarioKind = 3;
        g->tail().BerlinDay = static_cast<u16>(c.berlinDay);
        g->tail().ElbeDay = static_cast<u16>(c.elbeDay);
        ComputeVictoryPoints(*g);
        EXPECT_EQ(+g->tail().VictoryPoints, c.points) << c.berlinDay << "/" << c.elbeDay;
        const VictoryScreenContent s = ComposeVictoryScreen(*g);
        EXPECT_EQ(s.VictoryText6, c.berlinLine);
        EXPECT_EQ(s.VictoryText2, c.elbeLine);
    }
}

TEST(VictoryPoints, KindOneCountsWholeTownValuesAndNoBerlinOrElbe) {
    auto g = WorkedCampaign();
    g->header().ScenarioKind = 1;
    // A planted crossing day that would be worth 65 - 15 = 50 in the other kinds. The total of 269
    // below leaves no room for it, which proves that kind 1 ignores the field.
    g->tail().ElbeDay = 3;
    ComputeVictoryPoints(*g);
    // 200; towns +40 - 20 - 13 + 7; battles +30 - 20; divisions -15 + 60.
    EXPECT_EQ(+g->tail().VictoryPoints, 200 + 14 + 10 + 45);
    EXPECT_EQ(+g->tail().BerlinDay, 0) << "kind 1 notes no day for Berlin";
    const VictoryScreenContent s = ComposeVictoryScreen(*g);
    EXPECT_EQ(s.VictoryText6, "");
    EXPECT_EQ(s.VictoryText2, "");
    EXPECT_EQ(s.VictoryText3, "");
    EXPECT_EQ(s.VictoryText7, "Fr City Pts 47");
    EXPECT_EQ(s.VictoryText8, "Pr City Pts 33");

    // Town 12 is French from the worked campaign, so town 22 completes the pair that ends the
    // scenario.
    Own(*g, 22, kFrance, 20);   // France holds towns 12 and 22
    EXPECT_TRUE(CheckScenarioEnd(*g));
}

TEST(VictoryPoints, StoredTotalIsClampedByTheScreen) {
    // The rows cover a total beyond each end of the gauge, one exactly on its upper end and one
    // inside it, which must pass through unchanged.
    struct Case {
        int french, prussian, stored;
    } cases[] = {{0, 300, 250}, {300, 0, -250}, {0, 250, 250}, {40, 0, -40}};
    for (const Case& c : cases) {
        auto g = testing::MakeFixtureGame();
        // Kind 1 leaves out Berlin and the Elbe, which would otherwise take 165 points from a game
        // where neither was taken. The total is then the plain difference in losses.
        g->header().ScenarioKind = 1;
        side(*g, kFrance).Casualties = static_cast<u16>(c.french);
        side(*g, kPrussia).Casualties = static_cast<u16>(c.prussian);
        ComputeVictoryPoints(*g);
        EXPECT_EQ(+g->tail().VictoryPoints, c.prussian - c.french) << "counting keeps the total";
        const VictoryScreenContent s = ComposeVictoryScreen(*g);
        EXPECT_EQ(+g->tail().VictoryPoints, c.stored);
        EXPECT_EQ(s.GaugeValue, c.stored);
    }
}

// The tallies and their points are 16-bit values a file may hold at their
// top: their products are counted wide, never run over (a release build once
// showed vp=-131261 for the Prussian losses below).
TEST(VictoryPoints, TalliesAtTheTopOfTheirFieldsDoNotRunOver) {
    // The terms column is worked out by hand as French less Prussian victories and Prussian less
    // French divisions, each times its points. The LL suffix makes the products 64-bit, as 65535 *
    // 65535 is 4294836225 and does not fit an int.
    struct Case {
        u16 frVictories, prVictories, frShattered, prShattered, perVictory, perShattered;
        std::int64_t terms;   // the tallies' part of the score
    };
    const Case cases[] = {
        {0, 0, 0, 65535, 0, 65535, 65535LL * 65535},
        {0, 0, 65535, 0, 0, 65535, -65535LL * 65535},
        {65535, 0, 0, 65535, 65535, 65535, 2 * 65535LL * 65535},
        {0, 65535, 65535, 0, 65535, 65535, -2 * 65535LL * 65535},
        {3, 2, 1, 4, 10, 15, 10 + 45},
    };
    for (const Case& c : cases) {
        auto g = WorkedCampaign();
        TScoreTail& t = g->tail();
        t.BattleVictories[0] = c.frVictories;
        t.BattleVictories[1] = c.prVictories;
        t.DivisionsShattered[0] = c.frShattered;
        t.DivisionsShattered[1] = c.prShattered;
        t.PointsPerVictory = c.perVictory;
        t.PointsPerShattered = c.perShattered;
        ComputeVictoryPoints(*g);
        const i32 vp = t.VictoryPoints;
        // The rest of the worked campaign's score is small beside the terms.
        const std::int64_t expected =
            std::clamp<std::int64_t>(c.terms, INT32_MIN / 2, INT32_MAX / 2);
        // Terms beyond half the 32-bit range are expected to be held at that half, which leaves
        // room to add the rest of the score. That rest is 292 - 55 = 237, well within the
        // tolerance of 1000. The difference is taken in 64 bits so that the check itself cannot
        // overflow.
        EXPECT_LE(std::abs(static_cast<std::int64_t>(vp) - expected), 1000) << c.terms;
        // The tolerance alone would let a small score through with the wrong sign, as in the last
        // row, so the sign is checked as well.
        EXPECT_EQ(vp > 0, c.terms > 0) << c.terms;
    }
}

TEST(VictoryScreen, VerdictAtTheEnd) {
    // The row at 150 shows that a threshold counts as reached when it is met exactly. The last two
    // rows show that no score, however high or low, gives a winner while the game is running.
    struct Case {
        int points;
        bool over;
        const char* verdict;
    } cases[] = {
        {200, true, "France has won a decisive victory!"},
        {150, true, "France has won a decisive victory!"},
        {120, true, "France has won the campaign!"},
        {60, true, "France has won a marginal victory."},
        {0, true, "The campaign is still in doubt"},
        {-60, true, "The Fourth Coalition has won a marginal victory."},
        {-120, true, "The Fourth Coalition has won the campaign!"},
        {-150, true, "The Fourth Coalition has won a decisive victory!"},
        {200, false, "The campaign is still in doubt"},
        {-200, false, "The campaign is still in doubt"},
    };
    for (const Case& c : cases) {
        auto g = testing::MakeFixtureGame();
        g->header().ScenarioKind = 1;
        TScoreTail& t = g->tail();
        t.MarginalThreshold[0] = 50;
        t.CampaignThreshold[0] = 100;
        t.DecisiveThreshold[0] = 150;
        // The Prussian thresholds are negative and are reached from above, so -120 passes -50 and
        // -100 but not -150 and gives the middle verdict.
        t.MarginalThreshold[1] = -50;
        t.CampaignThreshold[1] = -100;
        t.DecisiveThreshold[1] = -150;
        // Losses are stored unsigned, so a negative score is made by giving the losses to France
        // instead of Prussia.
        if (c.points >= 0)
            side(*g, kPrussia).Casualties = static_cast<u16>(c.points);
        else
            side(*g, kFrance).Casualties = static_cast<u16>(-c.points);
        g->header().GameOver = c.over ? 1 : 0;
        EXPECT_EQ(ComposeVictoryScreen(*g).VictoryText19, c.verdict) << c.points << " " << c.over;
        // The same verdict is asked for directly with the points passed in, which separates the
        // choice of text from the counting.
        EXPECT_EQ(VictoryVerdict(*g, c.points, c.over), c.verdict);
    }
}

TEST(VictoryScreen, BothMarginalConditionsGiveThePrussianVerdict) {
    auto g = testing::MakeFixtureGame();
    g->header().ScenarioKind = 1;
    g->header().GameOver = 1;
    TScoreTail& t = g->tail();
    t.MarginalThreshold[0] = 50;
    t.CampaignThreshold[0] = 100;
    t.DecisiveThreshold[0] = 150;
    // The Prussian marginal threshold is set above the French one so that the two ranges overlap:
    // 60 points are at least 50 and also at most 80. Neither side reaches a higher grade, so the
    // outcome rests on which marginal test prevails.
    t.MarginalThreshold[1] = 80;
    t.CampaignThreshold[1] = -100;
    t.DecisiveThreshold[1] = -150;
    side(*g, kPrussia).Casualties = 60;
    EXPECT_EQ(ComposeVictoryScreen(*g).VictoryText19, "The Fourth Coalition has won a marginal victory.");
}

// The computer opponent's learning at the end, marked in a spare byte.
void MarkLearned(Game& g) { g.tail().Reserved52[0] = static_cast<u8>(g.tail().Reserved52[0] + 1); }

TEST(ScenarioEnd, EndDateOrBerlinWithTown22EndsTheGame) {
    // The dates after 30 October have smaller day numbers, and the 1807 row a smaller month too,
    // so they pass only if year, month and day are compared in that order. The last two rows show
    // that town 22 ends the game together with town 12, not by itself.
    struct Case {
        const char* what;
        int year, month, day;
        int owner12, owner22;
        bool over;
    } cases[] = {
        {"before the end date", 1806, 10, 29, kFrance, kPrussia, false},
        {"on the end date", 1806, 10, 30, kPrussia, kPrussia, true},
        {"past the end date", 1806, 11, 2, kPrussia, kPrussia, true},
        {"past the end date, a year on", 1807, 1, 1, kPrussia, kPrussia, true},
        {"towns 12 and 22 French", 1806, 10, 12, kFrance, kFrance, true},
        {"town 22 French only", 1806, 10, 12, kPrussia, kFrance, false},
    };
    for (const Case& c : cases) {
        auto g = testing::MakeFixtureGame();
        g->hooks.LearnFromGame = &MarkLearned;
        // Starts from a stale end mark, so the rows where play goes on prove that the check resets
        // it and does not merely leave it alone.
        g->header().GameOver = 1;   // cleared first by the test
        g->header().Year = static_cast<u16>(c.year);
        g->header().Month = static_cast<u8>(c.month);
        g->header().Day = static_cast<u8>(c.day);
        Own(*g, 12, c.owner12, 40);
        Own(*g, 22, c.owner22, 20);
        // The two sides start with different fog levels, so a running game must be seen to keep
        // each side's own setting, while the end brings both to the minimal level.
        side(*g, kFrance).FogLevel = kFogFull;
        side(*g, kPrussia).FogLevel = kFogEnemy;
        EXPECT_EQ(CheckScenarioEnd(*g), c.over) << c.what;
        EXPECT_EQ(+g->header().GameOver, c.over ? 1 : 0) << c.what;
        EXPECT_EQ(+side(*g, kFrance).FogLevel, c.over ? kFogMinimal : kFogFull) << c.what;
        EXPECT_EQ(+side(*g, kPrussia).FogLevel, c.over ? kFogMinimal : kFogEnemy) << c.what;
        // Exactly 1 at the end shows that the learning hook ran once, and 0 that it does not run
        // while the game continues.
        EXPECT_EQ(+g->tail().Reserved52[0], c.over ? 1 : 0) << c.what;
    }
}

TEST(ScenarioEnd, WithoutTheLearningHookTheEndStillComes) {
    auto g = testing::MakeFixtureGame();
    // The hook is left unset here, so the check must cope with its absence. The fixture's own year
    // and month supply the rest of the date.
    g->header().Day = 30;
    EXPECT_TRUE(CheckScenarioEnd(*g));
}

TEST(VictoryScreen, ClosingAFinishedGameShowsEverything) {
    auto g = testing::MakeFixtureGame();
    side(*g, kFrance).FogLevel = kFogFull;
    side(*g, kPrussia).FogLevel = kFogFull;
    // The first close happens with the game still running and must change nothing; the same call
    // after GameOver is set lifts the fog for both sides.
    CloseVictoryScreen(*g);
    EXPECT_EQ(+side(*g, kFrance).FogLevel, kFogFull) << "a game still running keeps its fog";
    g->header().GameOver = 1;
    CloseVictoryScreen(*g);
    EXPECT_EQ(+side(*g, kFrance).FogLevel, kFogMinimal);
    EXPECT_EQ(+side(*g, kPrussia).FogLevel, kFogMinimal);
}

// "1806" played headless from its first Morning with the daily rules in
// (the armies stand still without the orders and movement rules): it runs to
// its end date, 30 October, and the end of the scenario gives a verdict.
TEST(Campaign, Scenario1806RunsToItsEndWithAVerdict) {
    namespace fs = std::filesystem;
    const fs::path data = KORVANNE_DATA_DIR;
    if (!fs::exists(data / "1806.KSD")) GTEST_SKIP() << "the scenario files are not built";
    // A copy of the files, so that nothing the run writes reaches the build's own.
    const fs::path dir = testing::TestWorkDir("victory");
    for (const char* f : {"1806.KSD", "1806.KSM", "cnxn.KSC"}) fs::copy_file(data / f, dir / f);

    auto game = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(dir.string()));
    HeadlessGame& g = *game;
    g.ownedFrontend->recordDisplay = false;
    InstallPhaseDriver(g);
    InstallEngineRules(g.hooks);
    // The lambda plays the person at the start-up dialog: scenario, sides and fog levels are
    // chosen before the last click moves on. RunStartUp reports whether a game is ready to be
    // played.
    const bool ready = RunStartUp(g, [](StartUpDialog& d) {
        d.ScenBtn2Click();
        d.SetSideBtn4Click();   // "Solitaire Game : France"
        d.SetFrenchFogBtn1Click();
        d.SetPrussianFogBtn1Click();
        d.NextScenBtnClick();
    });
    ASSERT_TRUE(ready);
    MainWindowCreated(g);
    g.vars.AutoSave = 0;
    MainWindowFirstShown(g);

    const HeadlessStop stop = PlayHeadless(g, *g.ownedScheduler, HeadlessPlay{});
    // The name of the stop reason is printed on failure, which tells a run that halted early from
    // one that reached its end.
    EXPECT_EQ(stop, HeadlessStop::GameOver) << HeadlessStopName(stop);
    const TGameHeader& h = g.header();
    EXPECT_EQ(+h.GameOver, 1);
    EXPECT_EQ(+h.Year, 1806);
    EXPECT_EQ(+h.Month, 10);
    EXPECT_EQ(+h.Day, 30);
    // The end is noticed as soon as the last day opens, so the period is still Morning.
    EXPECT_EQ(+h.Period, kMorning);

    const VictoryScreenContent s = ComposeVictoryScreen(g);
    // The test does not fix who wins, since that depends on how the run plays out. It asks that
    // the text be one of the seven known verdicts.
    const std::vector<std::string> verdicts = {
        "The campaign is still in doubt",
        "France has won a decisive victory!",
        "France has won the campaign!",
        "France has won a marginal victory.",
        "The Fourth Coalition has won a decisive victory!",
        "The Fourth Coalition has won the campaign!",
        "The Fourth Coalition has won a marginal victory.",
    };
    EXPECT_NE(std::find(verdicts.begin(), verdicts.end(), s.VictoryText19), verdicts.end());
    EXPECT_EQ(s.VictoryText1, "Scenario ends : October 30, 1806");
    EXPECT_GE(s.GaugeValue, kVictoryGaugeMin);
    EXPECT_LE(s.GaugeValue, kVictoryGaugeMax);
    // Printed for the reader of the test log; none of these figures is checked.
    std::cout << "1806: vp=" << s.GaugeValue << " verdict=\"" << s.VictoryText19 << "\"\n"
              << "      " << s.VictoryText6 << " | " << s.VictoryText2 << " | " << s.VictoryText7
              << " | " << s.VictoryText8 << "\n";
    int trains = 0;
    // Supply trains are numbered from 1, so the loop includes kSupplyTrains itself. Adding up the
    // Active fields gives the number in use.
    for (int t = 1; t <= kSupplyTrains; ++t) trains += supplyTrain(g, t).Active;
    std::cout << "      daily trains sent: " << trains << ", messages shown: "
              << g.ownedFrontend->Lines("message: ").size() << "\n";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace korvanne
