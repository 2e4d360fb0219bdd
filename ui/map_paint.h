// Drawing the campaign map view and the overview map, and the six counter
// builders.  The drawing goes through MapCanvas: on screen a painter on the
// back buffer, in the tests a recorder of the calls.
#pragma once

#include <string_view>

#include "engine/game.h"
#include "ui/map_display.h"

namespace korvanne {

enum class PictureStrip { French, Prussian, Swords, Arrows, TownNames };
// How many pictures each list holds.
int PictureCount(PictureStrip list);

enum class Colour { Black, White, Red, Blue, Navy, Yellow, Grey };

class MapCanvas {
public:
    virtual ~MapCanvas() = default;
    // The whole surface black.
    virtual void Clear() = 0;
    // A plain copy of the map picture's rectangle (sx, sy, w, h) to (0, 0).
    virtual void CopyMap(int sx, int sy, int w, int h) = 0;
    // Picture `index` (0-based) of a list at (x, y); the lists of swords,
    // arrows and name plates are drawn transparently.
    virtual void DrawPicture(PictureStrip list, int index, int x, int y) = 0;
    // A counter with no picture of its own (a picture number out of range).
    virtual void PlainCounter(int side, int x, int y) = 0;
    virtual void Line(int x1, int y1, int x2, int y2, Colour c, int width) = 0;
    virtual void Rect(int x, int y, int w, int h, Colour c, int width) = 0;
    // Text whose top-left corner is (x, y), Latin-1, size in points, cut at
    // the right edge of the counter that begins at clipRight - 90.
    virtual void Text(int x, int y, std::string_view latin1, int size, Colour c,
                      int clipRight) = 0;
};

// Composes the visible part of the map.  Changes only the view (kept on the
// play area) and ShowMarchRouteOnce.
void DrawCampaignMap(Game& g, MapDisplay& d, MapCanvas& canvas);
// The overview: the picture is drawn by the window; this draws the corps
// squares of the local side and the view frame.
void DrawJumpMapMarks(const Game& g, MapCanvas& canvas);

// The counters, each drawn with its top-left corner at (x, y).
void SetUnitDrawing(const Game& g, int division, int x, int y, MapCanvas& c);
void SetCorpsDrawing(const Game& g, int corps, int x, int y, MapCanvas& c);
void SetArmyDrawing(const Game& g, int army, int x, int y, MapCanvas& c);
void SetSupplyDrawing(const Game& g, int train, int x, int y, MapCanvas& c);
void SetDepotDrawing(const Game& g, int town, int x, int y, MapCanvas& c);
void SetHospitalDrawing(const Game& g, int town, int x, int y, MapCanvas& c);

}  // namespace korvanne
