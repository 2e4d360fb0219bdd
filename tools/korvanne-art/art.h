// The drawing of the game's pictures (korvanne-art writes them).
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

#include "engine/game.h"

namespace korvanne::controls {
class Canvas;
}

namespace korvanne::art {

// The plain colour of a terrain on the campaign map (0 Sea .. 7
// Impassable); a town hex shows kTownColour at its centre.
QColor TerrainColour(int terrain);
extern const QColor kTownColour;
// The centre of hex (c, r) in map.bmp.
QPoint HexCentre(int c, int r);

QImage DrawMap(const Game& g);
QImage DrawJumpMap(const Game& g);
// The counter strip of side 1 or 2.
QImage DrawCounters(int side);
QImage DrawSwords();
QImage DrawArrows();

// The town whose name picture n (0-based) of the plates shows.
int PlateTown(int picture);
// One plate at the origin, its name written through the canvas.
void DrawTownPlate(controls::Canvas& canvas, QPoint origin, const QString& name);
// The plate strip; index receives one line per picture.
QImage DrawTownNames(const Game& g, QStringList* index);

QImage DrawToolbar();
QImage DrawPointers();
QImage DrawSettingsBack();

// Draws every picture into the folder; false with a message naming the
// file that could not be written.
bool WriteArt(const Game& g, const QString& dir, QString* error);

}  // namespace korvanne::art
