/*
 * Maps each face to a font family and builds fonts from it, GameFont adding smoothing and hinting
 * to what PlainFont returns.
 */
#include "controls/fonts.h"

namespace korvanne::controls {

QString FaceFamily(Face face) {
    switch (face) {
        case Face::Sans: return QStringLiteral("Liberation Sans");
        case Face::Serif: return QStringLiteral("Liberation Serif");
        case Face::Mono: return QStringLiteral("Liberation Mono");
        case Face::Blackletter: return QStringLiteral("Blankenburg_UNZ1A");
    }
    // Reached only by a value outside the enumeration.
    return QStringLiteral("Liberation Sans");
}

QFont PlainFont(Face face, int pixelSize, bool bold) {
    QFont f(FaceFamily(face));
    // Qt refuses pixel sizes of 0 or less, so these become 1.
    f.setPixelSize(pixelSize > 0 ? pixelSize : 1);
    f.setBold(bold);
    return f;
}

QFont GameFont(Face face, int pixelSize, bool bold) {
    QFont f = PlainFont(face, pixelSize, bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

}  // namespace korvanne::controls
