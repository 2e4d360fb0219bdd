// The pictures of the main window: the campaign map, the overview, and the
// picture lists of the counters, swords, arrows and town name plates.  The
// map pictures are read from "map.bmp" and "JumpMap.bmp" in the data folder;
// a picture that is not there is drawn here from the map grid and the
// records, so the game always has its pictures.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

#include "engine/game.h"
#include "ui/map_paint.h"

namespace korvanne {

struct Art {
    QImage map;    // 82 x 94 pixels a hex
    QImage jump;   // 3 pixels a hex
    std::vector<QImage> lists[5];   // by PictureList
    // Which pictures came from files (the others were drawn here).
    bool mapFromFile = false, jumpFromFile = false;

    const std::vector<QImage>& List(PictureList l) const { return lists[static_cast<int>(l)]; }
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
