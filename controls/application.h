// What a program of the game sets before it creates its QApplication, and
// the check that the game's faces are installed.
#pragma once

#include <QStringList>

namespace korvanne::controls {

// Whole-number scale factors on high-density screens, so that the fixed
// layout keeps its one-pixel lines sharp.  Call before the application
// object is made.
void PrepareApplication();

// The families of the game's faces that this machine lacks (empty when all
// are there); needs the application object.
QStringList MissingFaces();

}  // namespace korvanne::controls
