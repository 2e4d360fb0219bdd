// The display state of the main window and the geometry of the map view:
// which part of the campaign map is shown, the hex under a pixel, and every
// way the view moves (keys, screen edges, the overview map, the glide to a
// hex).  No Qt here: the window binds these to its widgets, and the tests
// drive them as tables.
#pragma once

#include <string>
#include <string_view>

#include <optional>

#include "engine/game.h"
#include "engine/hex.h"
#include "operations/formation_dialogs.h"
#include "operations/map_orders.h"
#include "operations/panes.h"

namespace korvanne {

inline constexpr int kHexWidth = 82;
inline constexpr int kHexHeight = 94;
inline constexpr int kMapViewWidth = 970;     // the back buffer
inline constexpr int kMapViewHeight = 600;
inline constexpr int kJumpViewWidth = 120;    // the overview as the window shows it
inline constexpr int kJumpViewHeight = 96;
inline constexpr int kViewColsDefault = 12;
inline constexpr int kViewRowsDefault = 6;

// The window's own display variables; they are not saved with the game.
// The map's order state (target mode, placing, the drawn route, the pane)
// is the rules' model, kept here beside what only the drawing uses.
struct MapDisplay : MapOrders {
    bool ShowForces = true;
    bool ShowGrid = false;
    bool ShowTownNames = false;
    bool ShowMarchRouteOnce = false;
    bool EdgeScrolling = true;
    // The hex cursor of the drawing, apart from the rules' own.
    int CursorX = 0, CursorY = 0;
    // What the status bar shows of the pointer's hex.
    std::string Location, TerraTxt;
    // The pointer over the map: 0 normal, otherwise the target mode's.
    int MapCursor = 0;
};

// What the map logic asks of the window besides the engine's front end.
class MapWindowPort {
public:
    virtual ~MapWindowPort() = default;
    // A pause of the window's thread that lets pending events run.
    virtual void Pause(int ms) = 0;
    // The pane of the bottom panel.
    virtual void ShowPane(BottomPanelMode mode) = 0;
    // The labels the map writes itself.
    virtual void SetLocation(std::string_view text) = 0;
    virtual void SetTerraTxt(std::string_view text) = 0;
    // The pointer shape of the map (0 normal).
    virtual void SetMapCursor(int shape) = 0;
    // Closes the main window once the running handler has returned.
    virtual void CloseWindow() = 0;
    // The formation chooser of the Find buttons: the hex of the one chosen,
    // nothing when none was.
    virtual std::optional<Hex> ChooseFormation(FindFormationKind kind) = 0;
};

// The greatest view column and row the play rectangle allows: the view's
// first column is odd, column PlayMaxX and row PlayMaxY can be shown, and
// neither falls below 1 however small the play rectangle.
int MaxViewCol(const Game& g);
int MaxViewRow(const Game& g);
// Keeps the view on the play area: column odd in 1..MaxViewCol, row in
// 1..MaxViewRow.  Every mover of the view ends with this.
void ClampView(Game& g);
// The view columns and rows as used by the drawing (12 and 6 unless set).
int ViewCols(const Game& g);
int ViewRows(const Game& g);

// The reference point of hex (c, r) in the view.
void HexOrigin(const Game& g, int c, int r, int& px, int& py);
// The hex under a pixel of the map view (the result may lie off the map).
void HexAtPixel(const Game& g, int x, int y, int& c, int& r);
// True when the hex's centre lies within the map view.
bool HexOnScreen(const Game& g, int c, int r);

// Screen edges, in the order the window's own mouse-move tests them.
enum class Edge { Top, Left, Bottom, Right };
// One edge step of the view (2 columns or rows), clamped.
void EdgeMove(Game& g, Edge e);
// The keys that scroll the map.
enum class ScrollKey { PageUp, PageDown, Home, End, Left, Up, Right, Down };
void KeyMove(Game& g, ScrollKey k);
// A click on the overview map at (x, y).
void JumpMapMove(Game& g, int x, int y);

// The view ScrollToCell glides toward: the hex centred, clamped.
void ScrollTarget(const Game& g, int x, int y, int& col, int& row);
// One glide step toward the target (2 columns, 2 rows at most).
void ScrollStep(Game& g, int targetCol, int targetRow);
// The hex is inside the view and away from its first column and row.
bool HexWellInside(const Game& g, int x, int y);
// The greatest number of glide steps ScrollToCell takes.
inline constexpr int kScrollStepLimit = 20;

// The terrain names of the status bar; nullptr for an unknown code.
const char* TerrainName(int terrain);

}  // namespace korvanne
