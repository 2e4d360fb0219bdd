// The game's faces, from the Debian font packages: a sans, a serif and the
// fixed-pitch face of the lists (fonts-liberation2) and the blackletter of
// the message box (fonts-blankenburg).  Sizes are in pixels.
#pragma once

#include <QFont>
#include <QString>

namespace korvanne::controls {

enum class Face { Sans, Serif, Mono, Blackletter };

QString FaceFamily(Face face);
// The face at a size in pixels, drawn as the platform draws it (the
// windows' captions, lists and buttons).
QFont PlainFont(Face face, int pixelSize, bool bold = false);
// The same, antialiased and fully hinted (the kit's drawn controls).
QFont GameFont(Face face, int pixelSize, bool bold = false);

// A size given in points on the original 96-dpi canvas, in pixels, and the
// other way round (points = pixels x 72 / 96).
inline double PointsForPixels(int pixels) { return pixels * 72.0 / 96.0; }
inline int PixelsForPoints(int points) { return (points * 96 + 36) / 72; }

}  // namespace korvanne::controls
