#include "controls/picture_file.h"

#include <QFileInfo>
#include <QImageReader>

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
    QImage picture;
    if (!reader.read(&picture) || picture.size() != header)
        return refuse(QStringLiteral("could not be read whole"));
    if (picture.size() != size) picture = picture.copy(QRect(QPoint(0, 0), size));
    return picture;
}

}  // namespace korvanne::controls
