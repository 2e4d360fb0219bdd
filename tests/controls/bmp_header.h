// A BMP file's two headers for a 24-bit picture of w x h, with no pixels
// after them: a file whose size only its header tells.
#pragma once

#include <QByteArray>
#include <QtEndian>

namespace korvanne::testing {

inline QByteArray BmpHeaderOnly(int w, int h) {
    QByteArray b(54, '\0');
    auto put32 = [&b](int at, quint32 v) { qToLittleEndian(v, b.data() + at); };
    auto put16 = [&b](int at, quint16 v) { qToLittleEndian(v, b.data() + at); };
    const quint32 row = (static_cast<quint32>(w) * 3 + 3) & ~3u;
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54 + row * static_cast<quint32>(h));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<quint32>(w));
    put32(22, static_cast<quint32>(h));
    put16(26, 1);
    put16(28, 24);
    put32(34, row * static_cast<quint32>(h));
    return b;
}

}  // namespace korvanne::testing
