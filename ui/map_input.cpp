#include "ui/map_input.h"

#include <algorithm>

#include "engine/stacks.h"
#include "ui/map_paint.h"

namespace korvanne {

namespace {

void Repaint(Game& g) {
    g.frontend->Repaint();
    g.frontend->ProcessPendingEvents();
}

bool IsSide(int s) { return s == kFrance || s == kPrussia; }

}  // namespace

void SetMapTargetMode(Game& g, MapDisplay& d, MapWindowPort& w, MapTarget mode) {
    (void)g;
    d.MapTargetMode = mode;
    // The target pointer goes back to the arrow whenever no mode is armed.
    if (mode == MapTarget::None) {
        d.MapCursor = 0;
        w.SetMapCursor(0);
    }
}

void SelectUnitAtCell(Game& g, MapDisplay& d, MapWindowPort& w) {
    if (SelectAtClickedHex(g, d, d.ShowForces)) w.ShowPane(d.PaneMode);
}

void CampaignMapMouseDown(Game& g, MapDisplay& d, MapWindowPort& w, MouseButton b, int x, int y) {
    GameVars& v = g.vars;
    if (v.CurrentBattle >= 1 && v.CurrentBattle <= kBattles) return;
    if (b == MouseButton::Right) {
        if (d.MapTargetMode != MapTarget::None) {
            SetMapTargetMode(g, d, w, MapTarget::None);
            v.CanGiveOrders = 0;
        }
        if (v.ClickHexX != 0 && v.ClickHexY != 0 && InGrid(v.ClickHexX, v.ClickHexY)) {
            RotateToNextShown(g, d.ShowForces, v.ClickHexX, v.ClickHexY);
            Repaint(g);
            SelectUnitAtCell(g, d, w);
        }
        Repaint(g);
        return;
    }
    int c, r;
    HexAtPixel(g, x, y, c, r);
    if (!IsSide(v.LocalSide) || !InGrid(c, r)) {
        Repaint(g);
        return;
    }
    v.ClickHexX = static_cast<u16>(c);
    v.ClickHexY = static_cast<u16>(r);
    d.Location = IntText(c) + "," + IntText(r);
    w.SetLocation(d.Location);
    const MapClickResult click = LeftClickOnHex(g, d, d.ShowForces, c, r);
    if (click.paneChanged) w.ShowPane(d.PaneMode);
    // A target set ends its mode, and the pointer goes back to the arrow.
    if (click.target == TargetClick::Set) SetMapTargetMode(g, d, w, MapTarget::None);
    Repaint(g);
}

void ShowPointerHex(const Game& g, MapDisplay& d, MapWindowPort& w, int x, int y) {
    int c, r;
    HexAtPixel(g, x, y, c, r);
    d.Location = IntText(c) + "," + IntText(r);
    w.SetLocation(d.Location);
    if (InGrid(c, r))
        if (const char* name = TerrainName(cell(g, c, r).Terrain)) {
            d.TerraTxt = name;
            w.SetTerraTxt(name);
        }
}

void CampaignMapMouseMove(Game& g, MapDisplay& d, MapWindowPort& w, int x, int y) {
    ShowPointerHex(g, d, w, x, y);
    g.frontend->ProcessPendingEvents();
}

void JumpMapMouseDown(Game& g, MapDisplay& d, int x, int y) {
    (void)d;
    JumpMapMove(g, x, y);
    Repaint(g);
}

void ScrollToCell(Game& g, MapDisplay& d, MapWindowPort& w, int x, int y) {
    (void)d;
    if (!InGrid(x, y)) return;
    ClampView(g);
    if (HexWellInside(g, x, y)) {
        Repaint(g);
        return;
    }
    int tc, tr;
    ScrollTarget(g, x, y, tc, tr);
    for (int pass = 0; pass < kScrollStepLimit; ++pass) {
        ScrollStep(g, tc, tr);
        w.Pause(50);
        Repaint(g);
        if (HexWellInside(g, x, y) || (g.vars.ViewCol == tc && g.vars.ViewRow == tr)) break;
    }
    // The glide always ends at its target at the latest, and the target
    // holds the hex.
    if (!HexOnScreen(g, x, y)) {
        g.vars.ViewCol = static_cast<u16>(tc);
        g.vars.ViewRow = static_cast<u16>(tr);
        Repaint(g);
    }
}

void HotspotEnter(Game& g, MapDisplay& d, MapWindowPort& w, Edge e) {
    if (!d.EdgeScrolling) return;
    EdgeMove(g, e);
    Repaint(g);
    w.Pause(100);
}

void FormMouseMove(Game& g, MapDisplay& d, MapWindowPort& w, int x, int y) {
    if (d.EdgeScrolling) {
        if (y < 38) HotspotEnter(g, d, w, Edge::Top);
        if (x < 32) HotspotEnter(g, d, w, Edge::Left);
        if (y > 690) HotspotEnter(g, d, w, Edge::Bottom);
        if (x > 1000) HotspotEnter(g, d, w, Edge::Right);
    }
    g.frontend->ProcessPendingEvents();
}

void FormKeyDown(Game& g, MapDisplay& d, MapWindowPort& w, GameKey key) {
    (void)d;
    if (key == GameKey::Escape) {
        if (!g.frontend->AskYesNo("Are you sure you want to quit?")) return;
        g.frontend->ShowGameMessage("Leaving Korvanne.");
        g.scheduler->SetTicker(Ticker::Campaign, false);
        w.CloseWindow();
        return;
    }
    switch (key) {
        case GameKey::PageUp: KeyMove(g, ScrollKey::PageUp); break;
        case GameKey::PageDown: KeyMove(g, ScrollKey::PageDown); break;
        case GameKey::Home: KeyMove(g, ScrollKey::Home); break;
        case GameKey::End: KeyMove(g, ScrollKey::End); break;
        case GameKey::Left: KeyMove(g, ScrollKey::Left); break;
        case GameKey::Up: KeyMove(g, ScrollKey::Up); break;
        case GameKey::Right: KeyMove(g, ScrollKey::Right); break;
        case GameKey::Down: KeyMove(g, ScrollKey::Down); break;
        default: ClampView(g); break;
    }
    Repaint(g);
    w.Pause(200);
}

void CentreOnCell(Game& g, MapDisplay& d, MapWindowPort& w, int x, int y) {
    (void)d;
    if (!InGrid(x, y)) return;
    ClampView(g);
    int tc, tr;
    ScrollTarget(g, x, y, tc, tr);
    const auto there = [&] { return g.vars.ViewCol == tc && g.vars.ViewRow == tr; };
    for (int pass = 0; pass < kScrollStepLimit && !there(); ++pass) {
        ScrollStep(g, tc, tr);
        w.Pause(50);
        Repaint(g);
    }
    if (!there()) {
        g.vars.ViewCol = static_cast<u16>(tc);
        g.vars.ViewRow = static_cast<u16>(tr);
    }
    Repaint(g);
}

namespace {

// The unit the open pane shows, as its buttons find it; -1 for a pane that
// shows none of the selections (none, a supply train, a battle).
int UnitOfPane(const GameVars& v, BottomPanelMode paneMode) {
    switch (paneMode) {
        case BottomPanelMode::Army: return v.SelectedArmy;
        case BottomPanelMode::Corps: return v.SelectedCorps;
        case BottomPanelMode::Division: return v.SelectedDivision;
        case BottomPanelMode::SecondExtra: return v.SelectedTown;
        default: return -1;
    }
}

}  // namespace

void FindFormation(Game& g, MapDisplay& d, MapWindowPort& w, FindFormationKind kind) {
    GameVars& v = g.vars;
    const int shown = UnitOfPane(v, d.PaneMode);
    const std::optional<Hex> cell = w.ChooseFormation(kind);
    const bool found = cell.has_value();
    const int x = found ? cell->x : 0, y = found ? cell->y : 0;
    // The chooser selects what it finds.  A pane whose unit is no longer
    // the one selected would send its orders to the found unit: it closes
    // (with its armed target, as after a sent order).  The found unit's own
    // pane is not opened: a click on its hex, where it is now on top, does.
    const bool paneClosed = shown != -1 && UnitOfPane(v, d.PaneMode) != shown;
    if (paneClosed) {
        SetMapTargetMode(g, d, w, MapTarget::None);
        v.CanGiveOrders = 0;
        d.PaneMode = BottomPanelMode::None;
        w.ShowPane(BottomPanelMode::None);
    }
    if (!found || !InGrid(x, y)) {
        if (paneClosed) Repaint(g);
        return;
    }
    v.ClickHexX = static_cast<u16>(x);
    v.ClickHexY = static_cast<u16>(y);
    // "Select formation to center map on": the view glides until the
    // formation stands in its middle.
    CentreOnCell(g, d, w, x, y);
    if (kind == kFindArmies) BringToTop(g, x, y, v.SelectedArmy, kStackArmy);
    if (kind == kFindCorps) BringToTop(g, x, y, v.SelectedCorps, kStackCorps);
    if (kind == kFindDivisions) BringToTop(g, x, y, v.SelectedDivision, kStackDivision);
    Repaint(g);
}

void ToggleShowForces(Game& g, MapDisplay& d) {
    d.ShowForces = !d.ShowForces;
    Repaint(g);
}
void ToggleShowGrid(Game& g, MapDisplay& d) {
    d.ShowGrid = !d.ShowGrid;
    Repaint(g);
}
void ToggleShowTownNames(Game& g, MapDisplay& d) {
    d.ShowTownNames = !d.ShowTownNames;
    Repaint(g);
}

}  // namespace korvanne
