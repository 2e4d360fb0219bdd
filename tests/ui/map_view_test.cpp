// The map view's geometry: the hex under a pixel, the one view clamp every
// mover ends with, the keys, the edges, the overview and the glide to a hex.
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"
#include "ui/map_display.h"
#include "ui/map_input.h"

namespace korvanne {
namespace {

using testing::FakePort;
using testing::MakeUiGame;

TEST(MapView, HexUnderAPixel) {
    auto g = MakeUiGame();
    g->vars.ViewCol = 5;
    g->vars.ViewRow = 19;
    struct Case {
        int x, y, col, row;
    } cases[] = {
        {0, 0, 5, 19}, {81, 93, 5, 19}, {82, 0, 6, 18}, {82, 47, 6, 19}, {969, 599, 16, 24},
        {0, 94, 5, 20}, {163, 140, 6, 19}, {164, 0, 7, 19},
    };
    for (const Case& c : cases) {
        int col, row;
        HexAtPixel(*g, c.x, c.y, col, row);
        EXPECT_EQ(col, c.col) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
}

TEST(MapView, HexOriginMatchesThePixelRule) {
    auto g = MakeUiGame();
    g->vars.ViewCol = 5;
    g->vars.ViewRow = 19;
    for (int c = 5; c <= 16; ++c)
        for (int r = 18; r <= 25; ++r) {
            int px, py;
            HexOrigin(*g, c, r, px, py);
            int col, row;
            HexAtPixel(*g, px + 10, py + 10, col, row);
            EXPECT_EQ(col, c);
            EXPECT_EQ(row, r);
        }
}

TEST(MapView, TheClampKeepsTheViewOddAndOnThePlayArea) {
    auto g = MakeUiGame();
    EXPECT_EQ(MaxViewCol(*g), 33);
    EXPECT_EQ(MaxViewRow(*g), 27);
    struct Case {
        int col, row, wantCol, wantRow;
    } cases[] = {
        {0, 0, 1, 1}, {2, 1, 1, 1}, {33, 27, 33, 27}, {34, 28, 33, 27}, {43, 32, 33, 27},
        {60000, 60000, 33, 27}, {6, 19, 5, 19}, {7, 19, 7, 19},
    };
    for (const Case& c : cases) {
        g->vars.ViewCol = static_cast<u16>(c.col);
        g->vars.ViewRow = static_cast<u16>(c.row);
        ClampView(*g);
        EXPECT_EQ(g->vars.ViewCol, c.wantCol) << c.col;
        EXPECT_EQ(g->vars.ViewRow, c.wantRow) << c.row;
    }
    // Column 43 and the bottom row show at the greatest view.
    g->vars.ViewCol = 33;
    g->vars.ViewRow = 27;
    EXPECT_TRUE(HexOnScreen(*g, 43, 32));
    EXPECT_TRUE(HexOnScreen(*g, 42, 32));
    // A play rectangle smaller than the view leaves the view at 1, 1.
    g->header().PlayMaxX = 8;
    g->header().PlayMaxY = 4;
    g->vars.ViewCol = 9;
    g->vars.ViewRow = 9;
    ClampView(*g);
    EXPECT_EQ(g->vars.ViewCol, 1);
    EXPECT_EQ(g->vars.ViewRow, 1);
}

// The view's last column and row, for play rectangles and views of other
// sizes: the last column of the play area shows at the greatest view and not
// at the one before it, and every mover stops there.
TEST(MapView, TheLastViewColumnAndRowForEachPlayArea) {
    struct Case {
        int playMaxX, viewCols, wantCol;
    } cols[] = {
        {43, 12, 33}, {44, 12, 33}, {45, 12, 35}, {46, 12, 35}, {13, 12, 3}, {12, 12, 1},
        {11, 12, 1},  {1, 12, 1},   {43, 10, 35}, {44, 10, 35}, {43, 11, 33}, {42, 11, 33},
    };
    for (const Case& c : cols) {
        auto g = MakeUiGame();
        g->header().PlayMaxX = static_cast<u16>(c.playMaxX);
        g->vars.ViewCols = static_cast<u16>(c.viewCols);
        EXPECT_EQ(MaxViewCol(*g), c.wantCol) << c.playMaxX << " / " << c.viewCols;
        // Far right, one past, and an even column at the end: all clamp to it.
        for (int col : {60000, c.wantCol + 1, c.wantCol + 2, c.wantCol}) {
            g->vars.ViewCol = static_cast<u16>(col);
            ClampView(*g);
            EXPECT_EQ(g->vars.ViewCol, c.wantCol) << c.playMaxX << " from " << col;
        }
        g->vars.ViewCol = static_cast<u16>(c.wantCol);
        EdgeMove(*g, Edge::Right);
        EXPECT_EQ(g->vars.ViewCol, c.wantCol) << c.playMaxX;
        KeyMove(*g, ScrollKey::End);
        EXPECT_EQ(g->vars.ViewCol, c.wantCol) << c.playMaxX;
        if (c.viewCols == 12 && c.wantCol > 1) {
            g->vars.ViewRow = 1;
            EXPECT_TRUE(HexOnScreen(*g, c.playMaxX, 1)) << c.playMaxX;
            g->vars.ViewCol = static_cast<u16>(c.wantCol - 2);
            EXPECT_FALSE(HexOnScreen(*g, c.playMaxX, 1)) << c.playMaxX;
        }
    }
    struct RowCase {
        int playMaxY, viewRows, wantRow;
    } rows[] = {{32, 6, 27}, {33, 6, 28}, {7, 6, 2}, {6, 6, 1}, {5, 6, 1}, {32, 8, 25}};
    for (const RowCase& c : rows) {
        auto g = MakeUiGame();
        g->header().PlayMaxY = static_cast<u16>(c.playMaxY);
        g->vars.ViewRows = static_cast<u16>(c.viewRows);
        EXPECT_EQ(MaxViewRow(*g), c.wantRow) << c.playMaxY << " / " << c.viewRows;
        g->vars.ViewRow = static_cast<u16>(c.wantRow + 1);
        ClampView(*g);
        EXPECT_EQ(g->vars.ViewRow, c.wantRow) << c.playMaxY;
        EdgeMove(*g, Edge::Bottom);
        EXPECT_EQ(g->vars.ViewRow, c.wantRow) << c.playMaxY;
    }
}

TEST(MapView, EveryMoverEndsInsideTheClamp) {
    auto g = MakeUiGame();
    const int corners[][2] = {{1, 1}, {33, 1}, {1, 27}, {33, 27}, {17, 13}};
    for (const auto& at : corners) {
        for (int e = 0; e < 4; ++e) {
            g->vars.ViewCol = static_cast<u16>(at[0]);
            g->vars.ViewRow = static_cast<u16>(at[1]);
            EdgeMove(*g, static_cast<Edge>(e));
            EXPECT_GE(g->vars.ViewCol, 1);
            EXPECT_LE(g->vars.ViewCol, 33);
            EXPECT_EQ(g->vars.ViewCol % 2, 1);
            EXPECT_GE(g->vars.ViewRow, 1);
            EXPECT_LE(g->vars.ViewRow, 27);
        }
        for (int k = 0; k < 8; ++k) {
            g->vars.ViewCol = static_cast<u16>(at[0]);
            g->vars.ViewRow = static_cast<u16>(at[1]);
            KeyMove(*g, static_cast<ScrollKey>(k));
            EXPECT_GE(g->vars.ViewCol, 1);
            EXPECT_LE(g->vars.ViewCol, 33);
            EXPECT_EQ(g->vars.ViewCol % 2, 1);
            EXPECT_GE(g->vars.ViewRow, 1);
            EXPECT_LE(g->vars.ViewRow, 27);
        }
    }
    // The overview: anywhere on its 120 x 96 pixels.
    for (int x = 0; x < 120; x += 7)
        for (int y = 0; y < 96; y += 5) {
            JumpMapMove(*g, x, y);
            EXPECT_LE(g->vars.ViewCol, 33);
            EXPECT_LE(g->vars.ViewRow, 27);
            EXPECT_EQ(g->vars.ViewCol % 2, 1);
        }
}

TEST(MapView, EdgeStepsMoveTwoAndTheBottomEdgeScrollsDown) {
    auto g = MakeUiGame();
    struct Case {
        Edge e;
        int col, row, wantCol, wantRow;
    } cases[] = {
        {Edge::Top, 9, 9, 9, 7},     {Edge::Top, 9, 2, 9, 1},     {Edge::Left, 9, 9, 7, 9},
        {Edge::Left, 1, 9, 1, 9},    {Edge::Bottom, 9, 9, 9, 11}, {Edge::Bottom, 9, 26, 9, 27},
        {Edge::Bottom, 9, 27, 9, 27}, {Edge::Right, 9, 9, 11, 9}, {Edge::Right, 33, 9, 33, 9},
    };
    for (const Case& c : cases) {
        g->vars.ViewCol = static_cast<u16>(c.col);
        g->vars.ViewRow = static_cast<u16>(c.row);
        EdgeMove(*g, c.e);
        EXPECT_EQ(g->vars.ViewCol, c.wantCol) << static_cast<int>(c.e);
        EXPECT_EQ(g->vars.ViewRow, c.wantRow) << static_cast<int>(c.e);
    }
}

TEST(MapView, KeysMoveByTheirSteps) {
    auto g = MakeUiGame();
    struct Case {
        ScrollKey k;
        int col, row, wantCol, wantRow;
    } cases[] = {
        {ScrollKey::PageUp, 9, 15, 9, 9},   {ScrollKey::PageUp, 9, 4, 9, 1},
        {ScrollKey::PageDown, 9, 9, 9, 15}, {ScrollKey::PageDown, 9, 25, 9, 27},
        {ScrollKey::Home, 21, 9, 9, 9},     {ScrollKey::Home, 9, 9, 1, 9},
        {ScrollKey::End, 9, 9, 21, 9},      {ScrollKey::End, 25, 9, 33, 9},
        {ScrollKey::Left, 9, 9, 7, 9},      {ScrollKey::Left, 1, 9, 1, 9},
        {ScrollKey::Up, 9, 9, 9, 7},        {ScrollKey::Up, 9, 2, 9, 1},
        {ScrollKey::Right, 9, 9, 11, 9},    {ScrollKey::Right, 33, 9, 33, 9},
        {ScrollKey::Down, 9, 9, 9, 13},     {ScrollKey::Down, 9, 25, 9, 27},
    };
    for (const Case& c : cases) {
        g->vars.ViewCol = static_cast<u16>(c.col);
        g->vars.ViewRow = static_cast<u16>(c.row);
        KeyMove(*g, c.k);
        EXPECT_EQ(g->vars.ViewCol, c.wantCol) << static_cast<int>(c.k);
        EXPECT_EQ(g->vars.ViewRow, c.wantRow) << static_cast<int>(c.k);
    }
}

TEST(MapView, TheOverviewClickMapsBackToItsHexes) {
    auto g = MakeUiGame();
    JumpMapMove(*g, 27, 30);   // hex 10, 11 at 3(c-1), 3(r-1)
    EXPECT_EQ(g->vars.ViewCol, 9);   // pulled onto an odd column
    EXPECT_EQ(g->vars.ViewRow, 11);
    JumpMapMove(*g, 119, 95);
    EXPECT_EQ(g->vars.ViewCol, 33);
    EXPECT_EQ(g->vars.ViewRow, 27);
}

TEST(MapView, ScrollToCellEndsWithTheHexOnScreenWithinItsBound) {
    const int hexes[][2] = {{1, 1}, {43, 32}, {22, 16}, {43, 1}, {1, 32}, {2, 32}, {42, 1}};
    for (const auto& h : hexes) {
        auto g = MakeUiGame();
        MapDisplay d;
        FakePort port;
        g->vars.ViewCol = 17;
        g->vars.ViewRow = 13;
        ScrollToCell(*g, d, port, h[0], h[1]);
        EXPECT_TRUE(HexOnScreen(*g, h[0], h[1])) << h[0] << "," << h[1];
        EXPECT_LE(static_cast<int>(port.pauses.size()), kScrollStepLimit);
        for (int ms : port.pauses) EXPECT_EQ(ms, 50);
    }
    // A hex already well inside: one repaint and no glide.
    auto g = MakeUiGame();
    MapDisplay d;
    FakePort port;
    g->vars.ViewCol = 5;
    g->vars.ViewRow = 5;
    const long before = g->ownedFrontend->repaints;
    ScrollToCell(*g, d, port, 8, 8);
    EXPECT_EQ(g->ownedFrontend->repaints, before + 1);
    EXPECT_TRUE(port.pauses.empty());
    EXPECT_EQ(g->vars.ViewCol, 5);
    // Off the map: nothing at all.
    ScrollToCell(*g, d, port, 44, 8);
    EXPECT_EQ(g->ownedFrontend->repaints, before + 1);
}

TEST(MapView, ScrollToCellGlidesTwoColumnsAStep) {
    // Each step moves the view 2 columns and 2 rows toward the centred,
    // clamped target and pauses 50 ms; the glide stops once the hex is well
    // inside (first) or the target is reached.
    struct Case {
        int fromCol, fromRow, x, y, wantCol, wantRow, steps;
    } cases[] = {
        // Target 23, 17; well inside from view 19, 17 on (9 steps).
        {1, 1, 30, 20, 19, 17, 9},
        // Target 1, 1 reached before the hex is ever well inside.
        {17, 13, 1, 1, 1, 1, 8},
        // Target 33, 27 (the last view); well inside only there.
        {17, 13, 43, 32, 33, 27, 8},
        // Target 15, 10: the rows arrive first, the hex is well inside at 11, 10.
        {5, 12, 21, 13, 11, 10, 3},
    };
    for (const Case& c : cases) {
        auto g = MakeUiGame();
        MapDisplay d;
        FakePort port;
        g->vars.ViewCol = static_cast<u16>(c.fromCol);
        g->vars.ViewRow = static_cast<u16>(c.fromRow);
        ScrollToCell(*g, d, port, c.x, c.y);
        EXPECT_EQ(g->vars.ViewCol, c.wantCol) << c.x << "," << c.y;
        EXPECT_EQ(g->vars.ViewRow, c.wantRow) << c.x << "," << c.y;
        EXPECT_EQ(port.pauses, std::vector<int>(static_cast<std::size_t>(c.steps), 50)) << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace korvanne
