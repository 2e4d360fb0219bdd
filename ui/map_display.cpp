#include "ui/map_display.h"

#include <algorithm>
#include <cstdlib>

namespace korvanne {

int ViewCols(const Game& g) { return g.vars.ViewCols ? g.vars.ViewCols : kViewColsDefault; }
int ViewRows(const Game& g) { return g.vars.ViewRows ? g.vars.ViewRows : kViewRowsDefault; }

// The last column (PlayMaxX) shows whole when the view starts ViewCols - 2
// columns before it; the first column of a view is always odd.  All signed,
// so a play rectangle narrower than the view leaves the view at column 1.
int MaxViewCol(const Game& g) {
    int c = static_cast<int>(g.header().PlayMaxX) - ViewCols(g) + 2;
    if (c % 2 == 0) --c;
    return std::max(c, 1);
}

// The last row shows when the view starts ViewRows - 1 rows before it.
int MaxViewRow(const Game& g) {
    const int r = static_cast<int>(g.header().PlayMaxY) - ViewRows(g) + 1;
    return std::max(r, 1);
}

namespace {
void SetView(Game& g, int col, int row) {
    int c = std::clamp(col, 1, MaxViewCol(g));
    if (c % 2 == 0) --c;
    if (c < 1) c = 1;
    g.vars.ViewCol = static_cast<u16>(c);
    g.vars.ViewRow = static_cast<u16>(std::clamp(row, 1, MaxViewRow(g)));
}
}  // namespace

void ClampView(Game& g) {
    if (g.vars.ViewCols == 0) g.vars.ViewCols = kViewColsDefault;
    if (g.vars.ViewRows == 0) g.vars.ViewRows = kViewRowsDefault;
    SetView(g, g.vars.ViewCol, g.vars.ViewRow);
}

void HexOrigin(const Game& g, int c, int r, int& px, int& py) {
    px = (c - static_cast<int>(g.vars.ViewCol)) * kHexWidth;
    py = (r - static_cast<int>(g.vars.ViewRow)) * kHexHeight;
    if (c % 2 == 0) py += kHexHeight / 2;
}

// Whole-number division rounding down, so that a pixel left of or above the
// view (a pointer dragged off the map) still gives the hex there.
static int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

void HexAtPixel(const Game& g, int x, int y, int& c, int& r) {
    c = FloorDiv(x, kHexWidth) + g.vars.ViewCol;
    if (c % 2 != 0)
        r = FloorDiv(y, kHexHeight) + g.vars.ViewRow;
    else
        r = FloorDiv(y + kHexHeight / 2, kHexHeight) + g.vars.ViewRow - 1;
}

bool HexOnScreen(const Game& g, int c, int r) {
    int px, py;
    HexOrigin(g, c, r, px, py);
    const int cx = px + 27, cy = py + kHexHeight / 2;
    return cx >= 0 && cx < kMapViewWidth && cy >= 0 && cy < kMapViewHeight;
}

void EdgeMove(Game& g, Edge e) {
    int c = g.vars.ViewCol, r = g.vars.ViewRow;
    switch (e) {
        case Edge::Top: r -= 2; break;
        case Edge::Left: c -= 2; break;
        case Edge::Bottom: r += 2; break;
        case Edge::Right: c += 2; break;
    }
    SetView(g, c, r);
}

void KeyMove(Game& g, ScrollKey k) {
    int c = g.vars.ViewCol, r = g.vars.ViewRow;
    const int cols = ViewCols(g), rows = ViewRows(g);
    switch (k) {
        case ScrollKey::PageUp: r -= rows; break;
        case ScrollKey::PageDown: r += rows; break;
        case ScrollKey::Home: c -= cols; break;
        case ScrollKey::End: c += cols; break;
        case ScrollKey::Left: c -= 2; break;
        case ScrollKey::Up: r -= 2; break;
        case ScrollKey::Right: c += 2; break;
        case ScrollKey::Down: r += 4; break;   // down moves 4 rows, the other arrows 2
    }
    // Home moves by an even number of columns: the view stays on odd ones.
    SetView(g, c, r);
}

void JumpMapMove(Game& g, int x, int y) {
    // The overview draws hex (c, r) at 3(c-1), 3(r-1); a click maps back.
    SetView(g, x / 3 + 1, y / 3 + 1);
}

void ScrollTarget(const Game& g, int x, int y, int& col, int& row) {
    int c = x - ViewCols(g) / 2;
    c = std::clamp(c, 1, MaxViewCol(g));
    if (c % 2 == 0) --c;
    if (c < 1) c = 1;
    col = c;
    row = std::clamp(y - ViewRows(g) / 2, 1, MaxViewRow(g));
}

void ScrollStep(Game& g, int targetCol, int targetRow) {
    auto toward = [](int from, int to) {
        const int d = to - from;
        if (d > 2) return from + 2;
        if (d < -2) return from - 2;
        return to;
    };
    SetView(g, toward(g.vars.ViewCol, targetCol), toward(g.vars.ViewRow, targetRow));
}

bool HexWellInside(const Game& g, int x, int y) {
    const int vc = g.vars.ViewCol, vr = g.vars.ViewRow;
    return vc < x && x < vc + ViewCols(g) && vr < y && y < vr + ViewRows(g);
}

const char* TerrainName(int terrain) {
    static const char* const names[] = {"Sea",   "Clear", "Broken", "Woods",
                                        "Marsh", "Rough", "Town",   "Impassable"};
    if (terrain < 0 || terrain > 7) return nullptr;
    return names[terrain];
}

}  // namespace korvanne
