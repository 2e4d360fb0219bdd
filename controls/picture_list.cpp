/*
 * Cuts a strip image into equal pictures, kept as separate images and handed out by number. A load
 * reads the strip at its exact full size and swaps in a whole new list only when that succeeds, so
 * a failed load leaves the earlier pictures, name and transparent colour as they were.
 */
#include "controls/picture_list.h"

#include <QFileInfo>

#include "controls/picture_file.h"

namespace korvanne::controls {

PictureList::PictureList(QString name, const QImage& strip, int pictureWidth, QColor transparent)
    : name_(std::move(name)), transparent_(transparent) {
    if (strip.isNull() || pictureWidth <= 0) return;
    // Whole division drops a leftover at the right: a strip 100 wide cut at 32 gives 3 pictures
    // and leaves 4 columns unused.
    const int n = strip.width() / pictureWidth;
    pictures_.reserve(n);
    for (int i = 0; i < n; ++i)
        pictures_.push_back(strip.copy(i * pictureWidth, 0, pictureWidth, strip.height()));
}

bool PictureList::Load(const QString& file, QSize pictureSize, int count, QColor transparent,
                       QString* error) {
    QString problem;
    const QImage strip = pictureSize.isEmpty() || count <= 0
                             ? QImage()
                             : ReadPicture(file, QSize(pictureSize.width() * count, pictureSize.height()),
                                           PictureFit::Whole, &problem);
    // The problem text is still empty here when the size or count ruled out reading at all.
    if (strip.isNull()) {
        if (error)
            *error = QStringLiteral("The picture file \"%1\" %2, for %3 pictures of %4 x %5.")
                         .arg(file, problem.isEmpty() ? QStringLiteral("cannot hold them") : problem)
                         .arg(count)
                         .arg(pictureSize.width())
                         .arg(pictureSize.height());
        return false;
    }
    *this = PictureList(QFileInfo(file).completeBaseName(), strip, pictureSize.width(), transparent);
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
