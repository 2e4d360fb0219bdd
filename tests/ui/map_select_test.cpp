// Clicks on the map: selection, the right-click rotation, target modes,
// deployment placing, the status bar and the Find buttons.
#include <gtest/gtest.h>

#include "engine/stacks.h"
#include "tests/ui/ui_fixture.h"
#include "ui/map_input.h"
#include "ui/map_paint.h"

namespace korvanne {
namespace {

using testing::FakePort;
using testing::MakeUiGame;

// The pixel of the map view at the middle of hex (c, r).
void PixelOf(const Game& g, int c, int r, int& x, int& y) {
    int px, py;
    HexOrigin(g, c, r, px, py);
    x = px + 27;
    y = py + 47;
}

void Click(Game& g, MapDisplay& d, FakePort& w, int c, int r, MouseButton b = MouseButton::Left) {
    int x, y;
    PixelOf(g, c, r, x, y);
    CampaignMapMouseDown(g, d, w, b, x, y);
}

TEST(MapSelect, LeftClicksOnOwnEnemyEmptyAndOffMapHexes) {
    auto g = MakeUiGame(kFogEnemy);
    division(*g, 2).Spotted = 1;
    MapDisplay d;
    FakePort w;
    // Own: the corps on top of (10, 10).
    Click(*g, d, w, 10, 10);
    EXPECT_EQ(w.location, "10,10");
    EXPECT_EQ(w.pane, 2);
    EXPECT_EQ(g->vars.SelectedCorps, 1);
    EXPECT_EQ(g->vars.CorpsSelected, 1);
    EXPECT_EQ(g->vars.CanGiveOrders, 1);
    // Enemy: the pane closes, the flags stay.
    Click(*g, d, w, 12, 10);
    EXPECT_EQ(w.pane, 0);
    EXPECT_EQ(g->vars.CorpsSelected, 1);
    EXPECT_EQ(g->vars.ClickHexX, 12);
    // Empty: nothing changes but the clicked hex.
    w.pane = -1;
    Click(*g, d, w, 8, 8);
    EXPECT_EQ(w.pane, -1);
    EXPECT_EQ(g->vars.SelectedCorps, 1);
    EXPECT_EQ(g->vars.ClickHexX, 8);
    // Off the map: only a repaint; the clicked hex stays.
    g->vars.ViewCol = 33;
    g->vars.ViewRow = 27;
    const long before = g->ownedFrontend->repaints;
    CampaignMapMouseDown(*g, d, w, MouseButton::Left, 969, 599);   // hex 44, 32
    EXPECT_EQ(g->vars.ClickHexX, 8);
    EXPECT_EQ(g->ownedFrontend->repaints, before + 1);
}

TEST(MapSelect, AnUnspottedEnemyCannotBeClicked) {
    auto g = MakeUiGame(kFogEnemy);
    MapDisplay d;
    FakePort w;
    Click(*g, d, w, 10, 10);
    ASSERT_EQ(w.pane, 2);
    // Division 3 is in the stack of (14, 10) but not drawn: the click finds
    // nothing there and the pane stays open.
    Click(*g, d, w, 14, 10);
    EXPECT_EQ(w.pane, 2);
}

TEST(MapSelect, RightClickRotatesTheLastClickedHexPastUndrawnEntries) {
    auto g = MakeUiGame(kFogEnemy);
    // An unspotted enemy division stands with the French corps and division.
    division(*g, 3).X = 10;
    division(*g, 3).Y = 10;
    RebuildHexStacks(*g);
    MapDisplay d;
    FakePort w;
    // Before any left click a right click only repaints.
    const long before = g->ownedFrontend->repaints;
    Click(*g, d, w, 10, 10, MouseButton::Right);
    EXPECT_EQ(g->ownedFrontend->repaints, before + 1);
    EXPECT_EQ(w.pane, -1);

    Click(*g, d, w, 10, 10);
    ASSERT_EQ(w.pane, 2);
    // The pointer elsewhere: the clicked hex's stack turns all the same.
    Click(*g, d, w, 20, 20, MouseButton::Right);
    EXPECT_EQ(w.pane, 3);
    EXPECT_EQ(g->vars.SelectedDivision, 1);
    // Next: the enemy division is passed over, back to the corps.
    Click(*g, d, w, 20, 20, MouseButton::Right);
    EXPECT_EQ(w.pane, 2);
    const TMapCell& m = cell(*g, 10, 10);
    EXPECT_EQ(m.StackKind[0], kStackCorps);
}

TEST(MapSelect, ClicksDuringABattleAreIgnored) {
    auto g = MakeUiGame();
    g->vars.CurrentBattle = 3;
    MapDisplay d;
    FakePort w;
    const long before = g->ownedFrontend->repaints;
    Click(*g, d, w, 10, 10);
    EXPECT_EQ(g->vars.ClickHexX, 0);
    EXPECT_EQ(g->ownedFrontend->repaints, before);
}

TEST(MapSelect, WithBothSidesRunByTheComputerNothingIsSelected) {
    auto g = MakeUiGame();
    g->vars.LocalSide = 0;
    MapDisplay d;
    FakePort w;
    Click(*g, d, w, 10, 10);
    EXPECT_EQ(g->vars.ClickHexX, 0);
    EXPECT_EQ(w.pane, -1);
}

TEST(MapSelect, ObjectiveModeSetsTheDraftAndTheRouteWithoutSelecting) {
    auto g = MakeUiGame(kFogFull);
    MapDisplay d;
    FakePort w;
    Click(*g, d, w, 10, 10);
    ASSERT_EQ(g->vars.SelectedCorps, 1);
    // Headquarters believes the corps at (9, 10).
    corps(*g, 1).ReportedX = 9;
    SetMapTargetMode(*g, d, w, MapTarget::Objective);
    Click(*g, d, w, 12, 10);   // an enemy hex: no selection in this mode
    EXPECT_EQ(+corps(*g, 1).DraftDestX, 12);
    EXPECT_EQ(+corps(*g, 1).DraftDestY, 10);
    EXPECT_EQ(d.RouteFromX, 9);
    EXPECT_EQ(d.RouteFromY, 10);
    EXPECT_EQ(g->vars.CanGiveOrders, 1);
    EXPECT_EQ(d.MapTargetMode, MapTarget::None);
    EXPECT_EQ(w.cursor, 0);
    EXPECT_EQ(g->ownedFrontend->Text(Label::MessageText), "Objective set");
    EXPECT_EQ(w.pane, 2);   // the enemy click did not close the pane
    // The drawn route is the window's own copy: three steps east-ish.
    int steps = 0;
    for (u8 s : d.DrawnRoute) steps += s != 0;
    EXPECT_EQ(steps, 3);
    // A later search for something else leaves the drawn route alone.
    g->route.PathBuffer[1] = 6;
    EXPECT_NE(d.DrawnRoute[0], 6);
}

TEST(MapSelect, RetreatModeWantsATown) {
    auto g = MakeUiGame();
    MapDisplay d;
    FakePort w;
    Click(*g, d, w, 10, 10);
    SetMapTargetMode(*g, d, w, MapTarget::Retreat);
    Click(*g, d, w, 8, 8);
    EXPECT_EQ(g->ownedFrontend->Text(Label::MessageText), "Not a valid Retreat hex");
    EXPECT_EQ(d.MapTargetMode, MapTarget::Retreat);
    town(*g, 4).X = 8;
    town(*g, 4).Y = 8;
    town(*g, 7).X = 8;
    town(*g, 7).Y = 8;
    Click(*g, d, w, 8, 8);
    EXPECT_EQ(+corps(*g, 1).DraftRetreatTown, 7);   // the higher number wins
    EXPECT_EQ(g->ownedFrontend->Text(Label::MessageText), "Retreat point set");
    EXPECT_EQ(d.MapTargetMode, MapTarget::None);
}

TEST(MapSelect, RightClickDisarmsATargetMode) {
    auto g = MakeUiGame();
    MapDisplay d;
    FakePort w;
    Click(*g, d, w, 10, 10);
    SetMapTargetMode(*g, d, w, MapTarget::Objective);
    w.cursor = 3;
    Click(*g, d, w, 10, 10, MouseButton::Right);
    EXPECT_EQ(d.MapTargetMode, MapTarget::None);
    EXPECT_EQ(w.cursor, 0);
}

TEST(MapSelect, DeploymentPlacing) {
    auto g = MakeUiGame(kFogFull);
    g->vars.DeploymentPhase = 1;
    MapDisplay d;
    FakePort w;
    Click(*g, d, w, 10, 10);
    d.DeployPlacing = true;
    // Another side's hex: nothing, placing stays armed, nothing selected.
    Click(*g, d, w, 12, 10);
    EXPECT_TRUE(d.DeployPlacing);
    EXPECT_EQ(w.pane, 2);
    EXPECT_EQ(+corps(*g, 1).X, 10);
    // An own hex: the corps and its division move, reported hexes too.
    cell(*g, 7, 7).Control = kFrance;
    Click(*g, d, w, 7, 7);
    EXPECT_FALSE(d.DeployPlacing);
    EXPECT_EQ(+corps(*g, 1).X, 7);
    EXPECT_EQ(+corps(*g, 1).ReportedY, 7);
    EXPECT_EQ(+division(*g, 1).X, 7);
    EXPECT_EQ(+division(*g, 1).ReportedX, 7);
    EXPECT_EQ(+cell(*g, 7, 7).StackCount, 2);
}

TEST(MapSelect, PlacingOnAFullHexIsRefused) {
    auto g = MakeUiGame();
    cell(*g, 7, 7).Control = kFrance;
    // Fourteen French divisions of other corps stand on (7, 7).
    for (int i = 10; i < 24; ++i) {
        TDivisionRec& r = division(*g, i);
        r.Active = 1;
        r.Side = kFrance;
        r.Corps = 3;
        r.X = 7;
        r.Y = 7;
    }
    RebuildHexStacks(*g);
    g->vars.DeploymentPhase = 1;
    MapDisplay d;
    FakePort w;
    Click(*g, d, w, 10, 10);
    d.DeployPlacing = true;
    EXPECT_EQ(StackAfterPlacing(*g, 1, 7, 7), 16);
    Click(*g, d, w, 7, 7);
    EXPECT_TRUE(d.DeployPlacing);
    EXPECT_EQ(+corps(*g, 1).X, 10);
    ASSERT_FALSE(g->ownedFrontend->Lines("message: ").empty());
}

TEST(MapSelect, MouseMoveShowsHexAndTerrain) {
    auto g = MakeUiGame();
    cell(*g, 9, 9).Terrain = kWoods;
    MapDisplay d;
    FakePort w;
    int x, y;
    PixelOf(*g, 9, 9, x, y);
    CampaignMapMouseMove(*g, d, w, x, y);
    EXPECT_EQ(w.location, "9,9");
    EXPECT_EQ(w.terrain, "Woods");
    // Off the map: the hex but no terrain.
    g->vars.ViewCol = 33;
    CampaignMapMouseMove(*g, d, w, 969, 10);
    EXPECT_EQ(w.location, "44,4");   // an even column: the row above
    EXPECT_EQ(w.terrain, "Woods");
}

TEST(MapSelect, FindBringsTheFormationToTheTopAndScrollsToIt) {
    auto g = MakeUiGame();
    MapDisplay d;
    FakePort w;
    // Without a chooser answer nothing happens.
    FindFormation(*g, d, w, kFindDivisions);
    EXPECT_EQ(w.askedKind, 1);
    EXPECT_EQ(g->vars.ClickHexX, 0);
    w.chosen = true;
    w.chosenX = 10;
    w.chosenY = 10;
    g->vars.SelectedDivision = 1;
    g->vars.ViewCol = 25;
    g->vars.ViewRow = 20;
    FindFormation(*g, d, w, kFindDivisions);
    EXPECT_EQ(g->vars.ClickHexX, 10);
    EXPECT_TRUE(HexOnScreen(*g, 10, 10));
    EXPECT_EQ(+cell(*g, 10, 10).StackKind[0], kStackDivision);
    EXPECT_EQ(+cell(*g, 10, 10).StackIndex[0], 1);
}

// A Find selects what it finds: a pane that showed another unit of that
// kind closes (its target disarmed), any other pane stays; the view ends
// with the formation in its middle.
TEST(MapSelect, FindLeavesNoPaneOfAnotherUnitAndCentresTheFormation) {
    struct Case {
        const char* what;
        int pane;       // the pane open before
        FindFormationKind kind;   // the Find button
        int chosen;     // the index the chooser selects
        int paneAfter;  // -1: the pane was not touched
    };
    const Case cases[] = {
        {"corps pane, another corps found", 2, kFindCorps, 2, 0},
        {"corps pane, its own corps found", 2, kFindCorps, 1, -1},
        {"corps pane, a division found", 2, kFindDivisions, 3, -1},
        {"division pane, another division found", 3, kFindDivisions, 3, 0},
        {"division pane, a corps found", 3, kFindCorps, 2, -1},
        {"army pane, another army found", 1, kFindArmies, 2, 0},
        {"town pane, another town found", 5, kFindTowns, 2, 0},
        {"supply train pane, a corps found", 4, kFindCorps, 2, -1},
        {"no pane", 0, kFindCorps, 2, -1},
    };
    for (const Case& c : cases) {
        auto g = MakeUiGame();
        GameVars& v = g->vars;
        MapDisplay d;
        FakePort w;
        v.SelectedArmy = v.SelectedCorps = v.SelectedDivision = v.SelectedTown = 1;
        v.CorpsSelected = 1;
        v.CanGiveOrders = 1;
        d.PaneMode = static_cast<BottomPanelMode>(c.pane);
        d.MapTargetMode = MapTarget::Objective;
        w.chosen = true;
        w.chosenX = 12;
        w.chosenY = 10;
        w.onChoose = [&] {
            u16& sel = c.kind == 5 ? v.SelectedArmy : c.kind == 3 ? v.SelectedCorps
                       : c.kind == 1 ? v.SelectedDivision : v.SelectedTown;
            sel = static_cast<u16>(c.chosen);
        };
        v.ViewCol = 25;
        v.ViewRow = 20;
        FindFormation(*g, d, w, c.kind);
        EXPECT_EQ(w.pane, c.paneAfter) << c.what;
        if (c.paneAfter == 0) {
            EXPECT_EQ(d.PaneMode, BottomPanelMode::None) << c.what;
            EXPECT_EQ(d.MapTargetMode, MapTarget::None) << c.what;
            EXPECT_EQ(v.CanGiveOrders, 0) << c.what;
        } else {
            EXPECT_EQ(static_cast<int>(d.PaneMode), c.pane) << c.what;
            EXPECT_EQ(d.MapTargetMode, MapTarget::Objective) << c.what;
        }
        int tc, tr;
        ScrollTarget(*g, 12, 10, tc, tr);
        EXPECT_EQ(v.ViewCol, tc) << c.what;
        EXPECT_EQ(v.ViewRow, tr) << c.what;
        EXPECT_EQ(v.ClickHexX, 12) << c.what;
    }
}

TEST(MapSelect, FindCentresTheFormationEvenWhenItIsAlreadyOnScreen) {
    auto g = MakeUiGame();
    MapDisplay d;
    FakePort w;
    w.chosen = true;
    w.chosenX = 15;
    w.chosenY = 9;
    // The hex stands well inside the view, near its right edge.
    g->vars.ViewCol = 5;
    g->vars.ViewRow = 5;
    ASSERT_TRUE(HexWellInside(*g, 15, 9));
    FindFormation(*g, d, w, kFindCorps);
    int tc, tr;
    ScrollTarget(*g, 15, 9, tc, tr);
    EXPECT_EQ(g->vars.ViewCol, tc);
    EXPECT_EQ(g->vars.ViewRow, tr);
    const int hx = 15 - g->vars.ViewCol, hy = 9 - g->vars.ViewRow;
    EXPECT_GE(hx, 5);
    EXPECT_LE(hx, 6);
    EXPECT_GE(hy, 2);
    EXPECT_LE(hy, 3);
    // Every step of the glide waited 50 ms.
    EXPECT_FALSE(w.pauses.empty());
    for (int p : w.pauses) EXPECT_EQ(p, 50);
}

TEST(MapSelect, EscapeAsksAndQuitsOnYes) {
    auto g = MakeUiGame();
    MapDisplay d;
    FakePort w;
    g->ownedFrontend->answers = {"no"};
    FormKeyDown(*g, d, w, GameKey::Escape);
    EXPECT_FALSE(w.closed);
    g->ownedFrontend->answers = {"yes"};
    g->scheduler->SetTicker(Ticker::Campaign, true);
    FormKeyDown(*g, d, w, GameKey::Escape);
    EXPECT_TRUE(w.closed);
    EXPECT_FALSE(g->scheduler->TickerOn(Ticker::Campaign));
    const auto questions = g->ownedFrontend->Lines("question: ");
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_NE(questions[0].find("Are you sure you want to quit?"), std::string::npos);
    EXPECT_EQ(g->ownedFrontend->Lines("message: ").back(), "message: Leaving Korvanne.");
}

TEST(MapSelect, AnyOtherKeyRepaintsAndPauses) {
    auto g = MakeUiGame();
    MapDisplay d;
    FakePort w;
    g->vars.ViewCol = 9;
    g->vars.ViewRow = 9;
    FormKeyDown(*g, d, w, GameKey::Other);
    EXPECT_EQ(g->vars.ViewCol, 9);
    FormKeyDown(*g, d, w, GameKey::Down);
    EXPECT_EQ(g->vars.ViewRow, 13);
    EXPECT_EQ(w.pauses, (std::vector<int>{200, 200}));
}

TEST(MapSelect, EdgesDoNothingWithEdgeScrollingOff) {
    auto g = MakeUiGame();
    MapDisplay d;
    FakePort w;
    g->vars.ViewCol = 9;
    g->vars.ViewRow = 9;
    d.EdgeScrolling = false;
    HotspotEnter(*g, d, w, Edge::Right);
    FormMouseMove(*g, d, w, 1010, 700);
    EXPECT_EQ(g->vars.ViewCol, 9);
    d.EdgeScrolling = true;
    FormMouseMove(*g, d, w, 1010, 700);   // bottom and right
    EXPECT_EQ(g->vars.ViewCol, 11);
    EXPECT_EQ(g->vars.ViewRow, 11);
    EXPECT_EQ(w.pauses, (std::vector<int>{100, 100}));
}

}  // namespace
}  // namespace korvanne
