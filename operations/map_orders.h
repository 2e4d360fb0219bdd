// The rules behind clicks on the campaign map, as a model without a window:
// which stack entries the local side sees and may click, what a click
// selects, placing a corps in the Deployment Phase, and the objectives and
// retreat points a click sets while a target mode is armed.  The window
// keeps the state below beside its display, hands its clicks here and then
// shows the pane and the pointer the answer names.
#pragma once

#include "engine/game.h"
#include "operations/panes.h"

namespace korvanne {

// The map's order state; the window keeps it, it is not saved.
struct MapOrders {
    bool DeployPlacing = false;
    u16 RouteFromX = 0, RouteFromY = 0;
    MapTarget MapTargetMode = MapTarget::None;
    // The directions of the first 20 steps of the route the map shows.  The
    // window keeps its own copy, so that a route search made for a dialog
    // never changes what the map draws.
    u8 DrawnRoute[20] = {};
    // The pane shown in the bottom panel.
    BottomPanelMode PaneMode = BottomPanelMode::None;
};

// Whether an enemy corps headquarters is shown: at fog level 1 always, else
// only when a unit of the viewer's side shares its hex.
bool EnemyCorpsShown(const Game& g, const TCorpsRec& k);
// Whether the map shows a stack entry to the side played here, and so
// whether a click can reach it.  showForces is the toolbar's switch.
bool EntryShown(const Game& g, bool showForces, int kind, int index);

// One entry of a hex's stack; kind 0 is none.
struct StackEntry {
    int kind = 0, index = 0;
};
// The top entry of the hex that the map shows; none when the hex holds no
// shown entry (or is no map hex).
StackEntry TopShownEntry(const Game& g, bool showForces, int x, int y);
// Rotates the hex's stack until an entry the map shows is on top, at most
// once round.
void RotateToNextShown(Game& g, bool showForces, int x, int y);

// Selects the top shown entry of the clicked hex (ClickHexX, ClickHexY).
// False when the hex shows nothing: the pane stays as it is.  Otherwise
// o.PaneMode is the pane to open (None closes it: the entry is not the local
// side's, and the selection is kept).
bool SelectAtClickedHex(Game& g, MapOrders& o, bool showForces);

// Every entry that would stand on the hex after the corps and its active
// divisions were placed there.
int StackAfterPlacing(const Game& g, int corps, int x, int y);

// Placing the selected corps in the Deployment Phase.  Outside it (the
// Deployment Phase is over, or it is the other machine's) nothing is placed
// and placing ends.
enum class Placing {
    NotDeploying,   // no Deployment Phase runs here: nothing moves
    NotOwnHex,   // the hex is another side's: placing stays armed
    NoRoom,      // the stack would pass its limit: refused with a message
    Placed,      // the corps and its divisions stand on the hex
};
Placing PlaceSelectedCorps(Game& g, MapOrders& o, int x, int y);

// What a left click on a map hex did while an order was being drafted.
enum class TargetClick {
    None,       // no target mode armed, or nothing it could apply to
    Set,        // the objective or retreat point is set; the mode ended
    Refused,    // not a valid retreat hex: the mode stays armed
};
// The left click on map hex (x, y) after ClickHexX, ClickHexY and the
// status bar were set: places, selects or sets the armed target.
struct MapClickResult {
    bool paneChanged = false;    // o.PaneMode is the pane to show
    TargetClick target = TargetClick::None;
};
MapClickResult LeftClickOnHex(Game& g, MapOrders& o, bool showForces, int x, int y);

}  // namespace korvanne
