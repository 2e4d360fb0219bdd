#include "ui/map_input.h"

#include <algorithm>

#include "engine/route.h"
#include "engine/stacks.h"
#include "ui/map_paint.h"

namespace korvanne {

namespace {

void Repaint(Game& g) {
    g.frontend->Repaint();
    g.frontend->ProcessPendingEvents();
}

void SetMessage(Game& g, std::string_view text) { g.frontend->SetLabel(Label::MessageText, text); }

void CopyPath(MapDisplay& d, const u8 (&path)[20]) {
    for (int i = 0; i < 20; ++i) d.DrawnRoute[i] = path[i];
}

void ClearDrawnRoute(MapDisplay& d) { std::fill(std::begin(d.DrawnRoute), std::end(d.DrawnRoute), 0); }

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
    GameVars& v = g.vars;
    if (!InGrid(v.ClickHexX, v.ClickHexY)) return;
    const TMapCell& m = cell(g, v.ClickHexX, v.ClickHexY);
    // The top entry that the map draws: what the player does not see cannot
    // be clicked.
    int kind = 0, index = 0;
    for (int k = 0; k < std::min<int>(m.StackCount, kStackLimit); ++k)
        if (EntryDrawn(g, d, m.StackKind[k], m.StackIndex[k])) {
            kind = m.StackKind[k];
            index = m.StackIndex[k];
            break;
        }
    // A hex whose every entry is hidden from the player is an empty hex.
    if (kind == 0) return;
    const int local = v.LocalSide;
    const int fog = ViewerFog(g);
    bool own = false;
    switch (kind) {
        case kStackArmy: own = army(g, index).Side == local; break;
        case kStackCorps: own = corps(g, index).Side == local; break;
        case kStackDivision: own = division(g, index).Side == local; break;
        case kStackSupplyTrain: own = supplyTrain(g, index).Side == local; break;
        case kStackDepot:
        case kStackHospital: own = town(g, index).Owner == local; break;
        default: break;
    }
    if (!own) {
        d.PaneMode = BottomPanelMode::None;
        w.ShowPane(BottomPanelMode::None);
        return;
    }
    switch (kind) {
        case kStackArmy:
            v.ArmySelected = 1;
            v.CorpsSelected = 0;
            v.DivisionSelected = 0;
            v.SelectedArmy = static_cast<u16>(index);
            v.CanGiveOrders = 0;
            ClearDrawnRoute(d);
            d.PaneMode = BottomPanelMode::Army;
            break;
        case kStackCorps:
            v.ArmySelected = 0;
            v.CorpsSelected = 1;
            v.DivisionSelected = 0;
            v.SelectedCorps = static_cast<u16>(index);
            if (fog != kFogFull) v.CanGiveOrders = 1;
            CopyPath(d, corps(g, index).Path);
            SetMessage(g, "");
            d.PaneMode = BottomPanelMode::Corps;
            break;
        case kStackDivision:
            v.ArmySelected = 0;
            v.DivisionSelected = 1;
            v.SelectedDivision = static_cast<u16>(index);
            if (fog != kFogFull) v.CanGiveOrders = 1;
            CopyPath(d, division(g, index).Path);
            d.PaneMode = BottomPanelMode::Division;
            break;
        case kStackSupplyTrain:
            v.ArmySelected = v.CorpsSelected = v.DivisionSelected = 0;
            v.CanGiveOrders = 0;
            v.SelectedSupplyTrain = static_cast<u16>(index);
            ClearDrawnRoute(d);
            d.PaneMode = BottomPanelMode::Extra;
            break;
        default:   // a town with a depot or a hospital
            v.ArmySelected = v.CorpsSelected = v.DivisionSelected = 0;
            v.CanGiveOrders = 0;
            v.SelectedTown = static_cast<u16>(index);
            ClearDrawnRoute(d);
            d.PaneMode = BottomPanelMode::SecondExtra;   // the extra pane, for a town
            break;
    }
    w.ShowPane(d.PaneMode);
}

int StackAfterPlacing(const Game& g, int corpsIndex, int x, int y) {
    const TMapCell& m = cell(g, x, y);
    int n = 0;
    // What stays: every entry not of this corps.
    for (int k = 0; k < std::min<int>(m.StackCount, kStackLimit); ++k) {
        const int kind = m.StackKind[k], index = m.StackIndex[k];
        if (kind == kStackCorps && index == corpsIndex) continue;
        if (kind == kStackDivision && index >= 1 && index <= kDivisions &&
            division(g, index).Active && division(g, index).Corps == corpsIndex)
            continue;
        ++n;
    }
    ++n;   // the headquarters
    for (int i = 1; i <= kDivisions; ++i) {
        const TDivisionRec& r = division(g, i);
        if (r.Active && r.Corps == corpsIndex) ++n;
    }
    return n;
}

namespace {

void PlaceCorps(Game& g, MapDisplay& d, int x, int y) {
    GameVars& v = g.vars;
    if (cell(g, x, y).Control != v.LocalSide) return;   // placing stays armed
    if (StackAfterPlacing(g, v.SelectedCorps, x, y) > kStackLimit) {
        g.frontend->ShowGameMessage("There is no room for this corps on that hex.");
        return;
    }
    TCorpsRec& k = corps(g, v.SelectedCorps);
    k.X = static_cast<u16>(x);
    k.Y = static_cast<u16>(y);
    k.ReportedX = static_cast<u16>(x);
    k.ReportedY = static_cast<u16>(y);
    for (int i = 1; i <= kDivisions; ++i) {
        TDivisionRec& r = division(g, i);
        if (!r.Active || r.Corps != v.SelectedCorps) continue;
        r.X = static_cast<u16>(x);
        r.Y = static_cast<u16>(y);
        r.ReportedX = static_cast<u16>(x);
        r.ReportedY = static_cast<u16>(y);
    }
    d.DeployPlacing = false;
    RebuildHexStacks(g);
}

void CopyPathBuffer(Game& g, MapDisplay& d) {
    for (int i = 0; i < 20; ++i) d.DrawnRoute[i] = static_cast<u8>(g.route.PathBuffer[i + 1]);
}

void SetObjective(Game& g, MapDisplay& d, MapWindowPort& w, int x, int y) {
    GameVars& v = g.vars;
    const bool full = ViewerFog(g) == kFogFull;
    int side = 0;
    if (v.CorpsSelected && !v.DivisionSelected && v.SelectedCorps >= 1 && v.SelectedCorps <= kCorps) {
        TCorpsRec& k = corps(g, v.SelectedCorps);
        k.DraftDestX = static_cast<u16>(x);
        k.DraftDestY = static_cast<u16>(y);
        // At Full fog the route starts where headquarters believes the
        // corps to be, where the map draws it.
        d.RouteFromX = full ? k.ReportedX : k.X;
        d.RouteFromY = full ? k.ReportedY : k.Y;
        side = k.Side;
    } else if (v.ArmySelected && v.SelectedArmy >= 1 && v.SelectedArmy <= kArmies) {
        TArmyRec& a = army(g, v.SelectedArmy);
        a.DestX = static_cast<u16>(x);
        a.DestY = static_cast<u16>(y);
        d.RouteFromX = a.X;
        d.RouteFromY = a.Y;
        side = a.Side;
        Repaint(g);
    } else if (v.DivisionSelected && v.SelectedDivision >= 1 && v.SelectedDivision <= kDivisions) {
        TDivisionRec& r = division(g, v.SelectedDivision);
        r.DraftObjectiveX = static_cast<u16>(x);
        r.DraftObjectiveY = static_cast<u16>(y);
        d.RouteFromX = full ? r.ReportedX : r.X;
        d.RouteFromY = full ? r.ReportedY : r.Y;
        side = r.Side;
    } else {
        return;   // nothing selected: the mode stays armed
    }
    if (InGrid(d.RouteFromX, d.RouteFromY)) {
        CrossCountryRoute(g, d.RouteFromX, d.RouteFromY, x, y, side);
        CopyPathBuffer(g, d);
    } else {
        ClearDrawnRoute(d);
    }
    v.CanGiveOrders = 1;
    SetMapTargetMode(g, d, w, MapTarget::None);
    SetMessage(g, "Objective set");
}

void SetRetreatPoint(Game& g, MapDisplay& d, MapWindowPort& w, int x, int y) {
    GameVars& v = g.vars;
    if (v.SelectedCorps < 1 || v.SelectedCorps > kCorps) return;
    int found = 0;
    for (int t = 1; t <= kTowns; ++t)
        if (town(g, t).X == x && town(g, t).Y == y) found = t;   // the higher number wins
    if (found) {
        corps(g, v.SelectedCorps).DraftRetreatTown = static_cast<u16>(found);
        SetMessage(g, "Retreat point set");
        SetMapTargetMode(g, d, w, MapTarget::None);
    } else {
        SetMessage(g, "Not a valid Retreat hex");
    }
}

}  // namespace

void CampaignMapMouseDown(Game& g, MapDisplay& d, MapWindowPort& w, MouseButton b, int x, int y) {
    GameVars& v = g.vars;
    if (v.CurrentBattle >= 1 && v.CurrentBattle <= kBattles) return;
    if (b == MouseButton::Right) {
        if (d.MapTargetMode != MapTarget::None) {
            SetMapTargetMode(g, d, w, MapTarget::None);
            v.CanGiveOrders = 0;
        }
        if (v.ClickHexX != 0 && v.ClickHexY != 0 && InGrid(v.ClickHexX, v.ClickHexY)) {
            // The next entry the map draws comes to the top; entries it does
            // not draw are passed over.
            const TMapCell& m = cell(g, v.ClickHexX, v.ClickHexY);
            const int n = std::min<int>(m.StackCount, kStackLimit);
            for (int i = 0; i < n; ++i) {
                RotateHexStack(g, v.ClickHexX, v.ClickHexY);
                if (EntryDrawn(g, d, m.StackKind[0], m.StackIndex[0])) break;
            }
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
    const TMapCell& m = cell(g, c, r);
    // While placing, a click only places: it selects nothing.
    if (d.DeployPlacing && v.SelectedCorps >= 1 && v.SelectedCorps <= kCorps) {
        PlaceCorps(g, d, c, r);
    } else if (d.MapTargetMode == MapTarget::None && m.StackCount > 0) {
        SelectUnitAtCell(g, d, w);
    }
    if (d.MapTargetMode == MapTarget::Objective)
        SetObjective(g, d, w, c, r);
    else if (d.MapTargetMode == MapTarget::Retreat && v.CorpsSelected)
        SetRetreatPoint(g, d, w, c, r);
    Repaint(g);
}

void CampaignMapMouseMove(Game& g, MapDisplay& d, MapWindowPort& w, int x, int y) {
    int c, r;
    HexAtPixel(g, x, y, c, r);
    d.Location = IntText(c) + "," + IntText(r);
    w.SetLocation(d.Location);
    if (InGrid(c, r))
        if (const char* name = TerrainName(cell(g, c, r).Terrain)) {
            d.TerraTxt = name;
            w.SetTerraTxt(name);
        }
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
