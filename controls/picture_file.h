// A picture file read for a use of a known size.  The size the file's header
// gives is checked before its pixels are decoded, so a picture of the wrong
// size is refused without taking the memory its pixels would.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace korvanne::controls {

// How a picture must fit the size its use needs.
enum class PictureFit {
    // The use draws the picture whole: it must be of the size exactly.
    Whole,
    // The use draws only from the top-left part of the size: a larger
    // picture gives that part.  Its whole is decoded before the part is
    // taken, so it may hold at most kMostSpareFactor times the part's
    // pixels.
    TopLeft,
};

inline constexpr int kMostSpareFactor = 2;

// The picture of the file, or a null image and in problem what is wrong
// with it, in words that follow the file's name ("is 10 x 10 pixels, where
// 3594 x 3055 are needed").
QImage ReadPicture(const QString& file, QSize size, PictureFit fit, QString* problem);

}  // namespace korvanne::controls
