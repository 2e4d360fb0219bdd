// The pictures of the main window: the campaign map, the overview, and the
// picture lists of the counters, swords, arrows and town name plates.  The
// map pictures are read from "map.bmp" and "JumpMap.bmp" in the data folder;
// a picture that is not there, or not of the size its use needs, is drawn
// here from the map grid and the records, so the game always has its
// pictures.
#pragma once

#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "engine/game.h"
#include "ui/map_paint.h"

namespace korvanne {

struct Art {
    QImage map;    // 82 x 94 pixels a hex
    QImage jump;   // 3 pixels a hex
    std::vector<QImage> lists[5];   // by PictureStrip
    std::vector<QImage> toolbar;    // the 15 toolbar pictures (empty: drawn by the buttons)
    std::vector<QImage> pointers;   // the map pointers of pointer numbers 2, 3, 4
    // The game settings dialog's background; a null picture when the data
    // folder has none (the dialog then keeps its plain colour).
    QImage settingsBack;
    // A sentence for each picture file of the data folder that is there but
    // was refused (not of the size its use needs, not a picture, not a
    // regular file), saying what the window shows in its place; the window
    // shows them once it is on the screen.  A file that is not there is not
    // named: the window has its own pictures.
    std::vector<std::string> refused;
    // Which pictures came from files (the others were drawn here).
    bool mapFromFile = false, jumpFromFile = false;
    int listsFromFile = 0;
    // Where the overview's hex (1, 1) begins in its picture: the drawn
    // picture puts hex (c, r) at 3(c-1), 3(r-1), the game's JumpMap.bmp at
    // 3c, 3r; the window shows the picture from here, so picture, corps
    // squares, view frame and clicks all agree.
    int jumpOrigin = 0;

    const std::vector<QImage>& List(PictureStrip l) const { return lists[static_cast<int>(l)]; }
};

// Reads what the data folder holds and draws the rest.
Art LoadArt(const Game& g, const QString& dataDir);

// The pictures drawn from the map grid and the records.
QImage DrawMapPicture(const Game& g);
QImage DrawJumpPicture(const Game& g);
QImage DrawCounterPicture(int side, int image);
QImage DrawTownPlate(const std::string& latin1Name);
QImage DrawSwords();
QImage DrawArrow(int direction, bool corps);

}  // namespace korvanne
