// The game's texts are Latin-1 bytes; these are the only doors between them
// and Qt's strings.  Labels show plain text, never rich text.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace korvanne {

inline QString Latin1(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string ToLatin1(const QString& s) { return s.toLatin1().toStdString(); }

}  // namespace korvanne
