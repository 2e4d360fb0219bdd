#include "controls/picture_file.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <cstdlib>
#include <limits>

namespace korvanne::controls {

namespace {

QString SizeText(QSize s) { return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height()); }

qint64 Pixels(QSize s) { return qint64{s.width()} * s.height(); }

// What is wrong with a picture of the file's size, or nothing.
QString SizeProblem(QSize file, QSize size, PictureFit fit) {
    const QString is = QStringLiteral("is %1 pixels, ").arg(SizeText(file));
    if (fit == PictureFit::Whole)
        return file == size ? QString() : is + QStringLiteral("not %1").arg(SizeText(size));
    if (file.width() < size.width() || file.height() < size.height())
        return is + QStringLiteral("where %1 are needed").arg(SizeText(size));
    if (Pixels(file) > kMostSpareFactor * Pixels(size))
        return is + QStringLiteral("more than %1 times the %2 that are needed")
                        .arg(kMostSpareFactor)
                        .arg(SizeText(size));
    return {};
}

// The bytes a BMP file's pixels take by its header: from the offset where
// they begin, every row padded to four bytes (the size the header gives,
// for compressed rows).  Qt's reader takes a file cut short inside its
// pixels, the rows it lacks left black, so the length is checked before
// the pixels are decoded.  0 when the file is no BMP whose header this
// reads (the reader judges it).
quint64 BmpBytesNeeded(const QByteArray& h) {
    if (h.size() < 18 || h[0] != 'B' || h[1] != 'M') return 0;
    const auto u16 = [&h](int at) { return quint64{qFromLittleEndian<quint16>(h.constData() + at)}; };
    const auto u32 = [&h](int at) { return quint64{qFromLittleEndian<quint32>(h.constData() + at)}; };
    const quint64 offset = u32(10), info = u32(14);
    quint64 width = 0, rows = 0, bits = 0, compression = 0, sizeImage = 0;
    if (info == 12 && h.size() >= 26) {   // the old header of 16-bit sizes
        width = u16(18);
        rows = u16(20);
        bits = u16(24);
    } else if (info >= 40 && h.size() >= 54) {
        width = static_cast<quint64>(std::llabs(qFromLittleEndian<qint32>(h.constData() + 18)));
        rows = static_cast<quint64>(std::llabs(qFromLittleEndian<qint32>(h.constData() + 22)));   // < 0: top-down
        bits = u16(28);
        compression = u32(30);
        sizeImage = u32(34);
    } else {
        return 0;
    }
    constexpr quint64 kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
    quint64 pixels = sizeImage;
    if (compression == kRgb || compression == kBitFields || compression == kAlphaBitFields) {
        const quint64 stride = (width * bits + 31) / 32 * 4;   // below 2^46: no overflow
        if (rows != 0 && stride > (std::numeric_limits<quint64>::max() - offset) / rows)
            return std::numeric_limits<quint64>::max();
        pixels = stride * rows;
    }
    return offset + pixels;
}

// What is wrong with a file shorter than its header's pixels need, or
// nothing.
QString ShortFileProblem(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};   // the reader says why
    const quint64 length = static_cast<quint64>(f.size());
    const quint64 needed = BmpBytesNeeded(f.read(54));
    if (needed <= length) return {};
    return QStringLiteral("is %1 bytes long, where its pixels need %2").arg(length).arg(needed);
}

}  // namespace

QImage ReadPicture(const QString& file, QSize size, PictureFit fit, QString* problem) {
    auto refuse = [problem](const QString& why) {
        if (problem) *problem = why;
        return QImage();
    };
    if (!QFileInfo::exists(file)) return refuse(QStringLiteral("is not there"));
    QImageReader reader(file);
    const QSize header = reader.size();
    if (!header.isValid() || header.isEmpty()) return refuse(QStringLiteral("is not a picture that can be read"));
    if (const QString wrong = SizeProblem(header, size, fit); !wrong.isEmpty()) return refuse(wrong);
    if (const QString cut = ShortFileProblem(file); !cut.isEmpty()) return refuse(cut);
    QImage picture;
    if (!reader.read(&picture) || picture.size() != header)
        return refuse(QStringLiteral("could not be read whole"));
    if (picture.size() != size) picture = picture.copy(QRect(QPoint(0, 0), size));
    return picture;
}

}  // namespace korvanne::controls
