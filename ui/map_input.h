// The map's mouse and keys: the Find buttons, scrolling by keys, edges, the
// overview and the glide to a hex; clicks are handed to the rules' map
// orders (operations/map_orders.h), and their answer opens the pane and sets
// the pointer.  No Qt: the window hands its events here through the
// dispatcher.
#pragma once

#include "engine/game.h"
#include "ui/map_display.h"

namespace korvanne {

enum class MouseButton { Left, Right, Middle };

// Selects the top item of the clicked hex that the map draws and opens its
// pane.
void SelectUnitAtCell(Game& g, MapDisplay& d, MapWindowPort& w);
void CampaignMapMouseDown(Game& g, MapDisplay& d, MapWindowPort& w, MouseButton b, int x, int y);
void CampaignMapMouseMove(Game& g, MapDisplay& d, MapWindowPort& w, int x, int y);
// The status bar's hex and terrain under the pointer at (x, y) of the map:
// it reads the view and the map and changes nothing of the game, so the
// window runs it at once when the pointer moves while the game waits.
void ShowPointerHex(const Game& g, MapDisplay& d, MapWindowPort& w, int x, int y);
void JumpMapMouseDown(Game& g, MapDisplay& d, int x, int y);

// Arms or clears a target mode; the pointer follows it.
void SetMapTargetMode(Game& g, MapDisplay& d, MapWindowPort& w, MapTarget mode);

// Glides the view until the hex is inside it; ends with the hex on screen.
void ScrollToCell(Game& g, MapDisplay& d, MapWindowPort& w, int x, int y);
// Glides the view until the hex stands in its middle (as far as the play
// area allows), two columns and rows a step.
void CentreOnCell(Game& g, MapDisplay& d, MapWindowPort& w, int x, int y);

// The screen-edge handlers and the window's own mouse-move edges.
void HotspotEnter(Game& g, MapDisplay& d, MapWindowPort& w, Edge e);
void FormMouseMove(Game& g, MapDisplay& d, MapWindowPort& w, int x, int y);

// Keys of the window; the codes below stand for the keys the map knows.
enum class GameKey { Escape, PageUp, PageDown, Home, End, Left, Up, Right, Down, Other };
void FormKeyDown(Game& g, MapDisplay& d, MapWindowPort& w, GameKey key);

// The four Find buttons (kind 5 army, 3 corps, 1 division, 0 town): the
// found formation is centred and brought to the top of its hex; a pane
// that no longer shows the selected unit closes.
void FindFormation(Game& g, MapDisplay& d, MapWindowPort& w, FindFormationKind kind);

// The toolbar's three switches.
void ToggleShowForces(Game& g, MapDisplay& d);
void ToggleShowGrid(Game& g, MapDisplay& d);
void ToggleShowTownNames(Game& g, MapDisplay& d);

}  // namespace korvanne
