/*
 * Draws lines, shapes, text and pictures on an image through one QPainter that lives as long as
 * the canvas. SetPen only stores its colour and width, which the next line or outline turns into a
 * QPen, while the font goes straight to the painter, where measuring reads it back. SetFont
 * therefore has to come before the TextSize and Text calls that depend on it. Pictures with a
 * transparent colour pass through a masked copy, so the source images stay as they were.
 */
#include "controls/canvas.h"

#include <QFontMetrics>
#include <QPainter>

#include "controls/picture_list.h"

namespace korvanne::controls {

namespace {

// The image with every pixel of the transparent colour made clear.
QImage Masked(const QImage& source, QColor transparent) {
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    // Only red, green and blue are compared, so the key matches whatever alpha a pixel has; the
    // other pixels are forced opaque.
    const QRgb key = transparent.rgb() & 0xFFFFFFu;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if ((line[x] & 0xFFFFFFu) == key) line[x] = 0;
            else line[x] |= 0xFF000000u;
        }
    }
    return img;
}

}  // namespace

// The font set here stays current for later Text and TextSize calls.
void Canvas::Text(QRect r, const QString& text, int pixelSize, QColor colour) {
    QFont f;
    f.setPixelSize(pixelSize);
    SetFont(f);
    Text(r, text, colour, kTextTopLeft, false);
}

// ---- PainterCanvas ----

PainterCanvas::PainterCanvas(QImage& target)
    : target_(target), painter_(std::make_unique<QPainter>(&target)) {
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
}

PainterCanvas::~PainterCanvas() { painter_->end(); }

QSize PainterCanvas::Size() const { return target_.size(); }

QPainter& PainterCanvas::Painter() { return *painter_; }

void PainterCanvas::SetPen(QColor colour, int width) {
    pen_ = colour;
    penWidth_ = width;
}

void PainterCanvas::Line(QPoint from, QPoint to) {
    QPen pen(pen_, penWidth_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    if (penWidth_ <= 1) pen.setWidth(0);  // a one-pixel cosmetic line
    painter_->setPen(pen);
    painter_->drawLine(from, to);
}

// With a one-pixel pen QPainter covers one pixel more each way than the size it is given: a 10 x
// 10 rectangle at 0, 0 is passed on as 9 x 9 and covers pixels 0 to 9.
void PainterCanvas::Rectangle(QRect r) {
    QPen pen(pen_, penWidth_ <= 1 ? 0 : penWidth_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter_->setPen(pen);
    painter_->setBrush(Qt::NoBrush);
    // The outline runs along the rectangle's own outer pixels.
    painter_->drawRect(r.adjusted(0, 0, -1, -1));
}

void PainterCanvas::Fill(QRect r, QColor colour) { painter_->fillRect(r, colour); }

void PainterCanvas::Polygon(const QPolygon& points, QColor fill, bool outline) {
    if (outline) painter_->setPen(QPen(pen_, penWidth_ <= 1 ? 0 : penWidth_));
    else painter_->setPen(Qt::NoPen);
    painter_->setBrush(fill);
    painter_->drawPolygon(points);
    painter_->setBrush(Qt::NoBrush);
}

void PainterCanvas::SetFont(const QFont& font) { painter_->setFont(font); }

void PainterCanvas::Text(QRect r, const QString& text, QColor colour, int flags, bool mnemonic) {
    painter_->setPen(colour);
    int f = flags;
    if ((f & Qt::AlignHorizontal_Mask) == 0) f |= Qt::AlignLeft;
    if ((f & Qt::AlignVertical_Mask) == 0) f |= Qt::AlignTop;
    f |= mnemonic ? Qt::TextShowMnemonic : 0;
    // Plain text only: QPainter never reads markup.
    painter_->drawText(r, f, text);
}

QSize PainterCanvas::TextSize(const QString& text, bool mnemonic) const {
    QFontMetrics fm(painter_->font());
    QRect b = fm.boundingRect(QRect(0, 0, 100000, 1000),
                              Qt::AlignLeft | Qt::AlignTop | (mnemonic ? Qt::TextShowMnemonic : 0),
                              text);
    // The height is the font's line height, not that of the characters, so different texts in one
    // font measure equally tall.
    return QSize(b.width(), fm.height());
}

void PainterCanvas::DrawPicture(const PictureList& list, int n, QPoint at) {
    const QImage pic = list.Picture(n);
    if (pic.isNull()) return;
    painter_->drawImage(at, Masked(pic, list.Transparent()));
}

void PainterCanvas::CopyRect(const QImage& source, QRect from, QPoint to) {
    QPainter::CompositionMode old = painter_->compositionMode();
    // Source mode replaces the target's pixels together with their alpha, where the default mode
    // would blend; the old mode is put back for later drawing.
    painter_->setCompositionMode(QPainter::CompositionMode_Source);
    painter_->drawImage(to, source, from);
    painter_->setCompositionMode(old);
}

void PainterCanvas::DrawImageTransparent(const QImage& source, QPoint to, QColor transparent,
                                         QSize target) {
    // Masking comes before scaling, and the scaling blends no pixels, so the key is matched on the
    // original colours and no mixed edge colours appear.
    QImage m = Masked(source, transparent);
    if (!target.isEmpty() && target != m.size())
        m = m.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    painter_->drawImage(to, m);
}

}  // namespace korvanne::controls
