/*
 * Turns a left click on the map into a placing, a selection or a target for an order.
 * LeftClickOnHex() first places or selects, then handles an armed objective or retreat click.
 * EntryShown() decides what the player may see, and both TopShownEntry() and RotateToNextShown()
 * go by it, so clicking and turning the stack pass over the same hidden entries. MapOrders carries
 * the modes, the pane and the drawn route from click to click, while the selection lies in g.vars
 * and must be made before a target can be set.
 */
#include "operations/map_orders.h"

#include <algorithm>
#include <iterator>

#include "engine/local_side.h"
#include "engine/phase.h"
#include "engine/route.h"
#include "engine/stacks.h"

namespace korvanne {

namespace {

void SetMessage(Game& g, std::string_view text) { g.frontend->SetLabel(Label::MessageText, text); }

void CopyPath(MapOrders& o, const u8 (&path)[20]) {
    for (int i = 0; i < 20; ++i) o.DrawnRoute[i] = path[i];
}

void ClearDrawnRoute(MapOrders& o) { std::fill(std::begin(o.DrawnRoute), std::end(o.DrawnRoute), 0); }

void CopyPathBuffer(Game& g, MapOrders& o) {
    // PathBuffer is read from index 1 and DrawnRoute written from 0, so step 1 goes to entry 0 and
    // step 20 to entry 19.
    for (int i = 0; i < 20; ++i) o.DrawnRoute[i] = static_cast<u8>(g.route.PathBuffer[i + 1]);
}

}  // namespace

// The side of k is not tested here; EntryShown() asks only after ruling out an own corps. Above
// minimal fog the viewer needs an active division or corps on the very same hex; a neighbouring
// hex is not enough.
bool EnemyCorpsShown(const Game& g, const TCorpsRec& k) {
    const int fog = LocalFogLevel(g);
    if (fog == kFogMinimal) return true;
    const int viewer = g.vars.LocalSide;
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& r = division(g, d);
        if (r.Active && r.Side == viewer && r.X == k.X && r.Y == k.Y) return true;
    }
    for (int i = 1; i <= kCorps; ++i) {
        const TCorpsRec& r = corps(g, i);
        if (r.Active && r.Side == viewer && r.X == k.X && r.Y == k.Y) return true;
    }
    return false;
}

// The range tests come before each record lookup because the index arrives straight from a map
// cell. showForces hides armies, corps and divisions but has no effect on trains, depots and
// hospitals.
bool EntryShown(const Game& g, bool showForces, int kind, int index) {
    const int viewer = g.vars.LocalSide;
    const int fog = LocalFogLevel(g);
    switch (kind) {
        case kStackArmy:
            return showForces && index >= 1 && index <= kArmies;
        case kStackCorps: {
            if (!showForces || index < 1 || index > kCorps) return false;
            const TCorpsRec& k = corps(g, index);
            return k.Side == viewer || EnemyCorpsShown(g, k);
        }
        case kStackDivision: {
            if (!showForces || index < 1 || index > kDivisions) return false;
            const TDivisionRec& r = division(g, index);
            if (!r.Active) return false;
            if (r.Side == viewer) return true;
            if (fog == kFogMinimal) return true;
            if (fog == kFogEnemy) return r.Spotted != 0;
            return r.EstStrength != 0;
        }
        case kStackSupplyTrain: {
            if (index < 1 || index > kSupplyTrains) return false;
            const TSupplyTrainRec& t = supplyTrain(g, index);
            return t.Active && t.Side == viewer && t.Kind == 1 &&
                   (fog == kFogMinimal || fog == kFogEnemy) && t.DestIndex != 0;
        }
        case kStackDepot: {
            if (index < 1 || index > kTowns) return false;
            const TTownRec& t = town(g, index);
            // At full fog the depot follows the reported owner and stock, which can differ from
            // the true ones.
            if (fog == kFogFull) return t.ReportedOwner == viewer && t.ReportedSupplies != 0;
            return t.Owner == viewer && t.Supplies != 0;
        }
        case kStackHospital: {
            if (index < 1 || index > kTowns) return false;
            const TTownRec& t = town(g, index);
            return t.Hospital != 0 && t.Owner == viewer;
        }
        default:
            return false;
    }
}

StackEntry TopShownEntry(const Game& g, bool showForces, int x, int y) {
    if (!InGrid(x, y)) return {};
    const TMapCell& m = cell(g, x, y);
    // Slot 0 is the top. Taking the smaller number keeps the index below kStackLimit even if
    // StackCount is larger.
    for (int k = 0; k < std::min<int>(m.StackCount, kStackLimit); ++k)
        if (EntryShown(g, showForces, m.StackKind[k], m.StackIndex[k]))
            return {m.StackKind[k], m.StackIndex[k]};
    return {};
}

void RotateToNextShown(Game& g, bool showForces, int x, int y) {
    if (!InGrid(x, y)) return;
    // The next entry the map draws comes to the top; entries it does not
    // draw are passed over.
    const TMapCell& m = cell(g, x, y);
    const int n = std::min<int>(m.StackCount, kStackLimit);
    // At most n turns, so the loop also ends on a hex where nothing is shown. m is a reference and
    // sees each turn. With a shown, a hidden and a shown entry from the top down, two turns bring
    // the third to the top.
    for (int i = 0; i < n; ++i) {
        RotateHexStack(g, x, y);
        if (EntryShown(g, showForces, m.StackKind[0], m.StackIndex[0])) break;
    }
}

bool SelectAtClickedHex(Game& g, MapOrders& o, bool showForces) {
    // The hex is taken from ClickHexX and ClickHexY, so the caller must have set them to the hex
    // clicked.
    GameVars& v = g.vars;
    // The top entry that the map draws: what the player does not see cannot
    // be clicked.  A hex whose every entry is hidden is an empty hex.
    const StackEntry top = TopShownEntry(g, showForces, v.ClickHexX, v.ClickHexY);
    const int kind = top.kind, index = top.index;
    if (kind == 0) return false;
    const int local = v.LocalSide;
    const int fog = LocalFogLevel(g);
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
    // A foreign entry empties the pane but leaves the selection flags and numbers alone. The
    // result is still true because the pane has to be redrawn.
    if (!own) {
        o.PaneMode = BottomPanelMode::None;
        return true;
    }
    switch (kind) {
        case kStackArmy:
            v.ArmySelected = 1;
            v.CorpsSelected = 0;
            v.DivisionSelected = 0;
            v.SelectedArmy = static_cast<u16>(index);
            v.CanGiveOrders = 0;
            ClearDrawnRoute(o);
            o.PaneMode = BottomPanelMode::Army;
            break;
        case kStackCorps:
            v.ArmySelected = 0;
            v.CorpsSelected = 1;
            v.DivisionSelected = 0;
            v.SelectedCorps = static_cast<u16>(index);
            // Selecting does not raise CanGiveOrders at full fog; SetObjective() raises it at any
            // fog level once a target is set.
            if (fog != kFogFull) v.CanGiveOrders = 1;
            CopyPath(o, corps(g, index).Path);
            SetMessage(g, "");
            o.PaneMode = BottomPanelMode::Corps;
            break;
        case kStackDivision:
            // CorpsSelected is left as it was, which is why SetObjective() tests DivisionSelected
            // along with it.
            v.ArmySelected = 0;
            v.DivisionSelected = 1;
            v.SelectedDivision = static_cast<u16>(index);
            if (fog != kFogFull) v.CanGiveOrders = 1;
            CopyPath(o, division(g, index).Path);
            o.PaneMode = BottomPanelMode::Division;
            break;
        case kStackSupplyTrain:
            v.ArmySelected = v.CorpsSelected = v.DivisionSelected = 0;
            v.CanGiveOrders = 0;
            v.SelectedSupplyTrain = static_cast<u16>(index);
            ClearDrawnRoute(o);
            o.PaneMode = BottomPanelMode::Extra;
            break;
        // No other kind gets this far: an unknown one leaves own false and has returned above.
        default:   // a town with a depot or a hospital
            v.ArmySelected = v.CorpsSelected = v.DivisionSelected = 0;
            v.CanGiveOrders = 0;
            v.SelectedTown = static_cast<u16>(index);
            ClearDrawnRoute(o);
            o.PaneMode = BottomPanelMode::SecondExtra;   // the extra pane, for a town
            break;
    }
    return true;
}

// Counts the hex as it would be after the placing. The corps' own entries are left out first, so
// that a corps placed on its present hex does not count twice. Example: the hex holds this
// headquarters, one of its divisions and one other entry; with 4 active divisions in the corps the
// result is 1 + 1 + 4 = 6.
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

// SelectedCorps must be a valid index, which LeftClickOnHex() tests, and x, y must lie on the map.
// The refusals come before any record is written, so a refused corps has not moved.
Placing PlaceSelectedCorps(Game& g, MapOrders& o, int x, int y) {
    GameVars& v = g.vars;
    // A placing armed in the Deployment Phase does not outlast it.
    if (!DeploymentOpen(g)) {
        o.DeployPlacing = false;
        return Placing::NotDeploying;
    }
    // This refusal and the next leave DeployPlacing on, so the player can try another hex with the
    // next click.
    if (cell(g, x, y).Control != v.LocalSide) return Placing::NotOwnHex;
    if (StackAfterPlacing(g, v.SelectedCorps, x, y) > kStackLimit) {
        g.frontend->ShowGameMessage("There is no room for this corps on that hex.");
        return Placing::NoRoom;
    }
    const u16 hx = static_cast<u16>(x), hy = static_cast<u16>(y);
    // A corps placed stays where it was placed until it is ordered on: the
    // hex becomes its objective and every division's, and nothing of where
    // it stood before is left to march by (the objectives queued after the
    // first, the routes planned, the trail walked).
    TCorpsRec& k = corps(g, v.SelectedCorps);
    k.X = hx;
    k.Y = hy;
    // The reported hex moves along with the true one; otherwise SetObjective() would start the
    // route at the old place under full fog.
    k.ReportedX = hx;
    k.ReportedY = hy;
    // Members are packed: written one by one, by value.
    for (int i = 0; i < 3; ++i) {
        k.DestX[i] = i == 0 ? hx : u16{0};
        k.DestY[i] = i == 0 ? hy : u16{0};
    }
    for (u8& step : k.Path) step = 0;
    for (int i = 1; i <= kDivisions; ++i) {
        TDivisionRec& r = division(g, i);
        if (!r.Active || r.Corps != v.SelectedCorps) continue;
        r.X = hx;
        r.Y = hy;
        r.ReportedX = hx;
        r.ReportedY = hy;
        r.ObjectiveX = hx;
        r.ObjectiveY = hy;
        for (u8& step : r.Path) step = 0;
        r.TrailX = 0;
        r.TrailY = 0;
        for (u8& step : r.Trail) step = 0;
    }
    o.DeployPlacing = false;
    // The map shows no route for the corps any more.
    ClearDrawnRoute(o);
    // The map cells keep their stacks apart from the records, so the rebuild must come after the
    // last position is written, or units would still be listed on their old hexes.
    RebuildHexStacks(g);
    return Placing::Placed;
}

namespace {

TargetClick SetObjective(Game& g, MapOrders& o, int x, int y) {
    GameVars& v = g.vars;
    const bool full = LocalFogLevel(g) == kFogFull;
    int side = 0;
    // The order of the tests decides when several flags are set: a corps without a division first,
    // then an army, then a division.
    if (v.CorpsSelected && !v.DivisionSelected && v.SelectedCorps >= 1 && v.SelectedCorps <= kCorps) {
        TCorpsRec& k = corps(g, v.SelectedCorps);
        // A corps or a division receives only a draft here, and its DestX or ObjectiveX stays as
        // it is; the army branch writes the destination itself.
        k.DraftDestX = static_cast<u16>(x);
        k.DraftDestY = static_cast<u16>(y);
        // At Full fog the route starts where headquarters believes the
        // corps to be, where the map draws it.
        o.RouteFromX = full ? k.ReportedX : k.X;
        o.RouteFromY = full ? k.ReportedY : k.Y;
        side = k.Side;
    } else if (v.ArmySelected && v.SelectedArmy >= 1 && v.SelectedArmy <= kArmies) {
        TArmyRec& a = army(g, v.SelectedArmy);
        a.DestX = static_cast<u16>(x);
        a.DestY = static_cast<u16>(y);
        o.RouteFromX = a.X;
        o.RouteFromY = a.Y;
        side = a.Side;
        g.frontend->Repaint();
        g.frontend->ProcessPendingEvents();
    } else if (v.DivisionSelected && v.SelectedDivision >= 1 && v.SelectedDivision <= kDivisions) {
        TDivisionRec& r = division(g, v.SelectedDivision);
        r.DraftObjectiveX = static_cast<u16>(x);
        r.DraftObjectiveY = static_cast<u16>(y);
        o.RouteFromX = full ? r.ReportedX : r.X;
        o.RouteFromY = full ? r.ReportedY : r.Y;
        side = r.Side;
    } else {
        return TargetClick::None;   // nothing selected: the mode stays armed
    }
    // A start outside the grid gives no route to draw, yet the objective is still set and the mode
    // ends.
    if (InGrid(o.RouteFromX, o.RouteFromY)) {
        // The path buffer is shared through g.route, so the result is copied at once, before
        // another search can overwrite it.
        CrossCountryRoute(g, o.RouteFromX, o.RouteFromY, x, y, side);
        CopyPathBuffer(g, o);
    } else {
        ClearDrawnRoute(o);
    }
    v.CanGiveOrders = 1;
    o.MapTargetMode = MapTarget::None;
    SetMessage(g, "Objective set");
    return TargetClick::Set;
}

TargetClick SetRetreatPoint(Game& g, MapOrders& o, int x, int y) {
    GameVars& v = g.vars;
    if (v.SelectedCorps < 1 || v.SelectedCorps > kCorps) return TargetClick::None;
    int found = 0;
    for (int t = 1; t <= kTowns; ++t)
        if (town(g, t).X == x && town(g, t).Y == y) found = t;   // the higher number wins
    // The target mode stays on after a refusal, so the player can click another hex.
    if (!found) {
        SetMessage(g, "Not a valid Retreat hex");
        return TargetClick::Refused;
    }
    corps(g, v.SelectedCorps).DraftRetreatTown = static_cast<u16>(found);
    SetMessage(g, "Retreat point set");
    o.MapTargetMode = MapTarget::None;
    return TargetClick::Set;
}

}  // namespace

MapClickResult LeftClickOnHex(Game& g, MapOrders& o, bool showForces, int x, int y) {
    GameVars& v = g.vars;
    MapClickResult result;
    // While placing, a click only places: it selects nothing (and outside
    // the Deployment Phase it does nothing at all).
    if (o.DeployPlacing && v.SelectedCorps >= 1 && v.SelectedCorps <= kCorps) {
        // The corps' pane is filled again: it shows the new objective.
        if (PlaceSelectedCorps(g, o, x, y) == Placing::Placed) {
            o.PaneMode = BottomPanelMode::Corps;
            result.paneChanged = true;
        }
    } else if (o.MapTargetMode == MapTarget::None && cell(g, x, y).StackCount > 0) {
        result.paneChanged = SelectAtClickedHex(g, o, showForces);
    }
    // Neither step above changes MapTargetMode, so a click that selects cannot set a target as
    // well.
    if (o.MapTargetMode == MapTarget::Objective)
        result.target = SetObjective(g, o, x, y);
    else if (o.MapTargetMode == MapTarget::Retreat && v.CorpsSelected)
        result.target = SetRetreatPoint(g, o, x, y);
    return result;
}

}  // namespace korvanne
