// What the map draws, through the recording canvas: counters by fog level,
// the counters' texts, plates, swords, outlines, routes and the overview.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/stacks.h"
#include "tests/ui/ui_fixture.h"
#include "ui/map_paint.h"
#include "tests/ui/recording_map_canvas.h"

namespace korvanne {
namespace {

using testing::MakeUiGame;

int Count(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(part) != std::string::npos;
    }));
}

std::vector<std::string> Draw(Game& g, MapDisplay& d) {
    RecordingMapCanvas c;
    DrawCampaignMap(g, d, c);
    return c.calls;
}

// Hex (c, r) has its reference point at (c - 5) * 82, (r - 5) * 94 (+ 47 in
// even columns) with the view at 5, 5; entry k of its stack is drawn at
// (px - 12 + 2k, py + 2k).
TEST(MapPaint, CountersByFogLevel) {
    struct Case {
        int fog;
        int spotted, estimate;
        bool unspottedDrawn;   // Prussian division 3 at (14, 10)
        bool enemyCorpsDrawn;  // Prussian corps 2 with its division at (12, 10)
    } cases[] = {
        {kFogMinimal, 0, 0, true, true},
        {kFogEnemy, 0, 0, false, false},
        {kFogEnemy, 1, 0, true, false},
        {kFogFull, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        auto g = MakeUiGame(c.fog);
        division(*g, 3).Spotted = static_cast<u8>(c.spotted);
        division(*g, 3).EstStrength = static_cast<u16>(c.estimate);
        if (c.fog == kFogFull) {
            // A sighting has put division 3 at (14, 10).
            division(*g, 3).LastSeenX = 14;
            division(*g, 3).LastSeenY = 10;
        }
        RebuildHexStacks(*g);
        MapDisplay d;
        const auto calls = Draw(*g, d);
        // The own corps and division at (10, 10): px 410, py 470 + 47 = 517.
        EXPECT_EQ(Count(calls, "picture French 5 at 400,519"), 1) << c.fog;
        EXPECT_EQ(Count(calls, "picture French 6 at 402,521"), 1) << c.fog;
        // Division 3 (picture 8 + 1 = 9) at (14, 10): px 738, py 517.
        EXPECT_EQ(Count(calls, "picture Prussian 9 "), c.unspottedDrawn ? 1 : 0) << c.fog;
        EXPECT_EQ(Count(calls, "picture Prussian 7 "), c.enemyCorpsDrawn ? 1 : 0) << c.fog;
    }
    // Full fog: a sighting's estimate makes the division drawn.
    auto g = MakeUiGame(kFogFull);
    division(*g, 3).EstStrength = 5000;
    division(*g, 3).LastSeenX = 14;
    division(*g, 3).LastSeenY = 10;
    RebuildHexStacks(*g);
    MapDisplay d;
    EXPECT_EQ(Count(Draw(*g, d), "picture Prussian 9 "), 1);
}

TEST(MapPaint, AnOwnUnitStandsAtItsReportedHexAtFullFog) {
    auto g = MakeUiGame(kFogFull);
    corps(*g, 1).ReportedX = 8;
    corps(*g, 1).ReportedY = 8;
    division(*g, 1).ReportedX = 8;
    division(*g, 1).ReportedY = 8;
    RebuildHexStacks(*g);
    MapDisplay d;
    const auto calls = Draw(*g, d);
    // (8, 8): px 246, py 329 (even column).
    EXPECT_EQ(Count(calls, "picture French 5 at 236,331"), 1);
    EXPECT_EQ(Count(calls, "picture French 5 at 400,519"), 0);
}

TEST(MapPaint, ShowForcesOffHidesUnitsButNotInstallations) {
    auto g = MakeUiGame();
    TTownRec& t = town(*g, 1);
    t.X = 9;
    t.Y = 9;
    t.Owner = kFrance;
    t.Supplies = 40;
    t.Hospital = 2;
    RebuildHexStacks(*g);
    MapDisplay d;
    d.ShowForces = false;
    const auto calls = Draw(*g, d);
    EXPECT_EQ(Count(calls, "picture French 5 "), 0);
    EXPECT_EQ(Count(calls, "picture French 6 "), 0);
    EXPECT_EQ(Count(calls, "picture French 2 "), 1);   // the depot
    EXPECT_EQ(Count(calls, "picture French 3 "), 1);   // the hospital
    EXPECT_EQ(Count(calls, "\"40\""), 1);
}

TEST(MapPaint, CounterTextsAtTheirPositionsAndCuts) {
    auto g = MakeUiGame();
    leader(*g, 1).Name.Set("Bernadotte-Ponte-Corvo");
    corps(*g, 1).Leader = 1;
    division(*g, 1).OutOfSupply = 2;
    RecordingMapCanvas c;
    SetUnitDrawing(*g, 1, 100, 200, c);
    SetCorpsDrawing(*g, 1, 300, 200, c);
    SetUnitDrawing(*g, 2, 500, 200, c);   // an enemy division: no text
    const auto calls = c.calls;
    const std::vector<std::string> expected = {
        "picture French 6 at 100,200",
        "text 104,274 \"Division Dupo\" 9 red",
        "text 166,233 \"7000\" 9 red",
        "text 166,255 \"42\" 9 red",
        "text 120,202 \"I\" 9 red",
        "picture French 5 at 300,200",
        "text 370,210 \"4\" 8 black",
        "text 370,232 \"3\" 8 black",
        "text 370,254 \"5\" 8 black",
        "text 304,270 \"Bernadotte\" 8 black",
        "picture Prussian 8 at 500,200",
    };
    EXPECT_EQ(calls, expected);
    // Full fog: the reported strength and losses.
    side(*g, kFrance).FogLevel = kFogFull;
    division(*g, 1).ReportedStrength = 6500;
    division(*g, 1).ReportedStragglers = 5;
    division(*g, 1).ReportedWounded = 6;
    RecordingMapCanvas f;
    SetUnitDrawing(*g, 1, 0, 0, f);
    EXPECT_EQ(Count(f.calls, "text 66,33 \"6500\" 9 black"), 1);
    EXPECT_EQ(Count(f.calls, "text 66,55 \"11\" 9 black"), 1);
}

TEST(MapPaint, APictureNumberOutOfRangeDrawsAPlainCounter) {
    auto g = MakeUiGame();
    division(*g, 1).Image = 13;    // France has 13 pictures, 0..12
    division(*g, 2).Image = 18;    // Prussia has 19
    corps(*g, 2).Image = 19;
    RecordingMapCanvas c;
    SetUnitDrawing(*g, 1, 0, 0, c);
    SetUnitDrawing(*g, 2, 0, 0, c);
    SetCorpsDrawing(*g, 2, 0, 0, c);
    EXPECT_EQ(c.calls[0], "plain 1 at 0,0");
    EXPECT_EQ(Count(c.calls, "picture Prussian 18 at 0,0"), 1);
    EXPECT_EQ(c.calls.back(), "plain 2 at 0,0");
}

TEST(MapPaint, TownPlatesShowEachTownsOwnName) {
    auto g = MakeUiGame();
    for (int t : {1, 2, 88}) {
        town(*g, t).X = static_cast<u16>(6 + t % 5);
        town(*g, t).Y = 7;
        cell(*g, town(*g, t).X, 7).Terrain = kTown;
    }
    MapDisplay d;
    d.ShowTownNames = true;
    const auto calls = Draw(*g, d);
    // Town 1 at (7, 7), town 2 at (8, 7), town 88 at (9, 7).
    EXPECT_EQ(Count(calls, "picture TownNames 0 at 96,160"), 1);
    EXPECT_EQ(Count(calls, "picture TownNames 1 at 178,207"), 1);
    EXPECT_EQ(Count(calls, "picture TownNames 87 at 260,160"), 1);
}

TEST(MapPaint, TownPlatesStayOnTheirHexAtTheViewsEdges) {
    // The view starts at (5, 5): hex (5, 5) at (0, 0), (6, 4) half above
    // the view at (82, -47), (6, 5) at (82, 47).
    auto g = MakeUiGame();
    const struct {
        int town, x, y;
        const char* drawn;
    } cases[] = {
        // The first column's plate is not pushed right over its
        // north-eastern neighbour town, and moves by the hex's hidden half
        // where there is none; the first row's is moved down only until
        // its banner shows.
        {1, 5, 5, "picture TownNames 0 at -68,-12"},
        {4, 5, 7, "picture TownNames 3 at -40,160"},
        {2, 6, 4, "picture TownNames 1 at 14,-75"},
        {3, 6, 5, "picture TownNames 2 at 14,19"},
    };
    for (const auto& c : cases) {
        town(*g, c.town).X = static_cast<u16>(c.x);
        town(*g, c.town).Y = static_cast<u16>(c.y);
        cell(*g, c.x, c.y).Terrain = kTown;
    }
    MapDisplay d;
    d.ShowTownNames = true;
    const auto calls = Draw(*g, d);
    for (const auto& c : cases) EXPECT_EQ(Count(calls, c.drawn), 1) << c.drawn;
}

TEST(MapPaint, GridIsRedOnOtherSidesHexesWhilePlacing) {
    auto g = MakeUiGame();
    cell(*g, 6, 6).Control = kFrance;
    MapDisplay d;
    d.ShowGrid = true;
    d.DeployPlacing = true;
    const auto calls = Draw(*g, d);
    // Hex (5, 5) at (0, 0) belongs to nobody: red; (6, 6) at (82, 141): black.
    EXPECT_EQ(Count(calls, "line 0,0-54,0 red 1"), 1);
    EXPECT_EQ(Count(calls, "line 82,141-136,141 black 1"), 1);
}

TEST(MapPaint, TheHalfVisibleTopRowOfEvenColumnsIsDrawn) {
    auto g = MakeUiGame();
    corps(*g, 1).X = 6;
    corps(*g, 1).Y = 4;   // row 4 of column 6 stands at py = -47
    RebuildHexStacks(*g);
    MapDisplay d;
    EXPECT_EQ(Count(Draw(*g, d), "picture French 5 at 72,-45"), 1);
}

TEST(MapPaint, BattleSwordsOnlyInTheCombatPhaseAtFogOneOrTwo) {
    for (int fog : {kFogMinimal, kFogEnemy, kFogFull}) {
        auto g = MakeUiGame(fog);
        g->vars.Phase = kPhaseCombat;
        g->vars.CurrentBattle = 1;
        g->BattleTable[1].X = 10;
        g->BattleTable[1].Y = 10;
        MapDisplay d;
        // (10, 10): px 410, py 517; swords at (410 - 24 - 78, 517 - 24 - 100).
        EXPECT_EQ(Count(Draw(*g, d), "picture Swords 6 at 308,393"), fog == kFogFull ? 0 : 1) << fog;
    }
}

TEST(MapPaint, ClickedHexOutlineAndCorpsRoute) {
    auto g = MakeUiGame();
    g->vars.Phase = kPhaseOrders;
    g->vars.ClickHexX = 10;
    g->vars.ClickHexY = 10;
    g->vars.CorpsSelected = 1;
    g->vars.SelectedCorps = 1;
    g->vars.CanGiveOrders = 1;
    MapDisplay d;
    d.DrawnRoute[0] = 2;   // north-east, then south
    d.DrawnRoute[1] = 0;   // skipped
    d.DrawnRoute[2] = 4;
    const auto calls = Draw(*g, d);
    EXPECT_EQ(Count(calls, "yellow 2"), 6);
    EXPECT_EQ(Count(calls, "line 410,517-464,517 yellow 2"), 1);
    // Corps arrows are pictures d + 5; from (10, 10) north-east is (11, 10).
    EXPECT_EQ(Count(calls, "picture Arrows 7 at 437,548"), 1);
    EXPECT_EQ(Count(calls, "picture Arrows 9 at 519,501"), 1);
    EXPECT_EQ(Count(calls, "picture Arrows "), 2);
}

TEST(MapPaint, TheMarchTrailIsDrawnOnce) {
    auto g = MakeUiGame();
    g->vars.Phase = kPhaseOrders;
    g->vars.DivisionSelected = 1;
    g->vars.SelectedDivision = 1;
    g->vars.CanGiveOrders = 1;
    division(*g, 1).TrailX = 10;
    division(*g, 1).TrailY = 10;
    division(*g, 1).Trail[0] = 1;
    MapDisplay d;
    d.ShowMarchRouteOnce = true;
    EXPECT_EQ(Count(Draw(*g, d), "picture Arrows 0 "), 1);
    EXPECT_FALSE(d.ShowMarchRouteOnce);
    EXPECT_EQ(Count(Draw(*g, d), "picture Arrows 0 "), 0);
}

TEST(MapPaint, TheOverviewFramesTheViewWhereItsClicksMapIt) {
    auto g = MakeUiGame();
    g->vars.ViewCol = 5;
    g->vars.ViewRow = 19;
    RecordingMapCanvas c;
    DrawJumpMapMarks(*g, c);
    const std::vector<std::string> expected = {"rect 27,27 4x4 navy 2", "rect 12,54 36x18 black 2"};
    EXPECT_EQ(c.calls, expected);
}

TEST(MapPaint, TheBufferIsClearedBeforeTheMapIsCopied) {
    auto g = MakeUiGame();
    g->vars.ViewCol = 40;
    g->vars.ViewRow = 30;
    MapDisplay d;
    const auto calls = Draw(*g, d);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "clear");
    EXPECT_EQ(calls[1], "map 2624,2444 970x600");   // view 33, 27
}

}  // namespace
}  // namespace korvanne
