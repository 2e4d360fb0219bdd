#include "controls/picture_list.h"

#include <QFileInfo>

namespace korvanne::controls {

PictureList::PictureList(QString name, const QImage& strip, int pictureWidth, QColor transparent)
    : name_(std::move(name)), transparent_(transparent) {
    if (strip.isNull() || pictureWidth <= 0) return;
    const int n = strip.width() / pictureWidth;
    pictures_.reserve(n);
    for (int i = 0; i < n; ++i)
        pictures_.push_back(strip.copy(i * pictureWidth, 0, pictureWidth, strip.height()));
}

bool PictureList::Load(const QString& file, int pictureWidth, int count, QColor transparent,
                       QString* error) {
    QImage strip;
    if (!strip.load(file)) {
        if (error) *error = QStringLiteral("The picture file \"%1\" is missing or unreadable.").arg(file);
        return false;
    }
    if (pictureWidth <= 0 || strip.width() != pictureWidth * count) {
        if (error)
            *error = QStringLiteral("The picture file \"%1\" is %2 pixels wide, not %3 pictures of %4.")
                         .arg(file)
                         .arg(strip.width())
                         .arg(count)
                         .arg(pictureWidth);
        return false;
    }
    *this = PictureList(QFileInfo(file).completeBaseName(), strip, pictureWidth, transparent);
    return true;
}

QSize PictureList::PictureSize() const {
    return pictures_.empty() ? QSize() : pictures_.front().size();
}

QImage PictureList::Picture(int n) const {
    if (n < 0 || n >= Count()) return QImage();
    return pictures_[static_cast<std::size_t>(n)];
}

}  // namespace korvanne::controls
