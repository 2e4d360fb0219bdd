// The game's texts are Latin-1 bytes (town and leader names, messages);
// they reach Qt only through these two, so that "Würzburg" shows as such.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace korvanne::controls {

inline QString FromLatin1(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Characters outside Latin-1 become "?".
inline std::string ToLatin1(const QString& text) {
    const QByteArray b = text.toLatin1();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

}  // namespace korvanne::controls
