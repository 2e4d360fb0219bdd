// The game's texts are Latin-1 bytes (town and leader names, messages);
// they reach Qt only through these two, so that "Würzburg" shows as such.
#pragma once

#include <QString>

#include <string>
#include <string_view>

class QFontMetrics;

namespace korvanne::controls {

inline QString FromLatin1(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Characters outside Latin-1 become "?".
inline std::string ToLatin1(const QString& text) {
    const QByteArray b = text.toLatin1();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// The text with a place to break (a zero-width space, which shows nothing)
// between the letters of each word wider than width in these metrics: a
// long name or path wraps where its line ends instead of running past the
// edge of its box.  The other words and every space are left as they are.
QString BreakableWords(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace korvanne::controls
