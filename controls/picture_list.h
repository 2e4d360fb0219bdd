// A picture list: n pictures of one size, cut from a strip laid out left to
// right, drawn one at a time with their transparent colour left unpainted.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <vector>

namespace korvanne::controls {

class PictureList {
public:
    PictureList() = default;
    // Cuts the strip into pictures pictureWidth wide (the strip's height
    // high); a strip narrower than one picture gives an empty list.
    PictureList(QString name, const QImage& strip, int pictureWidth, QColor transparent);

    // Reads a strip from a picture file; false with a message naming the
    // file when it is missing, unreadable or not count pictures of
    // pictureSize side by side (its size is read before its pixels).
    bool Load(const QString& file, QSize pictureSize, int count, QColor transparent,
              QString* error);

    const QString& Name() const { return name_; }
    int Count() const { return static_cast<int>(pictures_.size()); }
    QSize PictureSize() const;
    QColor Transparent() const { return transparent_; }
    // Picture n (0-based); a null image for a number outside the list.
    QImage Picture(int n) const;

private:
    QString name_;
    QColor transparent_ = Qt::magenta;
    std::vector<QImage> pictures_;
};

}  // namespace korvanne::controls
