/*
 * Sets the scale rounding for high-density screens and lists which of the game's three faces the
 * font database lacks.
 */
#include "controls/application.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include "controls/fonts.h"

namespace korvanne::controls {

void PrepareApplication() {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

QStringList MissingFaces() {
    QStringList missing;
    // The family list is fetched once and searched for each face.
    const QStringList families = QFontDatabase::families();
    for (Face f : {Face::Sans, Face::Serif, Face::Blackletter})
        if (!families.contains(FaceFamily(f))) missing << FaceFamily(f);
    return missing;
}

}  // namespace korvanne::controls
