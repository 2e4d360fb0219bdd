#include "controls/canvas.h"

#include <QFontMetrics>
#include <QPainter>

#include "controls/picture_list.h"

namespace korvanne::controls {

namespace {

QString RectText(QRect r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString PointText(QPoint p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); }

// The image with every pixel of the transparent colour made clear.
QImage Masked(const QImage& source, QColor transparent) {
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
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

QString ColourName(QColor c) { return c.name(QColor::HexRgb); }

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
    return QSize(b.width(), fm.height());
}

void PainterCanvas::DrawPicture(const PictureList& list, int n, QPoint at) {
    const QImage pic = list.Picture(n);
    if (pic.isNull()) return;
    painter_->drawImage(at, Masked(pic, list.Transparent()));
}

void PainterCanvas::CopyRect(const QImage& source, QRect from, QPoint to) {
    QPainter::CompositionMode old = painter_->compositionMode();
    painter_->setCompositionMode(QPainter::CompositionMode_Source);
    painter_->drawImage(to, source, from);
    painter_->setCompositionMode(old);
}

void PainterCanvas::DrawImageTransparent(const QImage& source, QPoint to, QColor transparent,
                                         QSize target) {
    QImage m = Masked(source, transparent);
    if (!target.isEmpty() && target != m.size())
        m = m.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    painter_->drawImage(to, m);
}

// ---- RecordingCanvas ----

RecordingCanvas::RecordingCanvas(QSize size) : size_(size) {}

QSize RecordingCanvas::Size() const { return size_; }

void RecordingCanvas::SetPen(QColor colour, int width) {
    calls_ << QStringLiteral("pen %1 %2").arg(ColourName(colour)).arg(width);
}

void RecordingCanvas::Line(QPoint from, QPoint to) {
    calls_ << QStringLiteral("line %1 %2").arg(PointText(from), PointText(to));
}

void RecordingCanvas::Rectangle(QRect r) { calls_ << QStringLiteral("rect %1").arg(RectText(r)); }

void RecordingCanvas::Fill(QRect r, QColor colour) {
    calls_ << QStringLiteral("fill %1 %2").arg(RectText(r), ColourName(colour));
}

void RecordingCanvas::Polygon(const QPolygon& points, QColor fill, bool outline) {
    QStringList pts;
    for (const QPoint& p : points) pts << PointText(p);
    calls_ << QStringLiteral("polygon %1 %2%3")
                  .arg(ColourName(fill), pts.join(QLatin1Char(' ')),
                       outline ? QStringLiteral(" outlined") : QString());
}

void RecordingCanvas::SetFont(const QFont& font) {
    pixelSize_ = font.pixelSize() > 0 ? font.pixelSize() : 13;
    calls_ << QStringLiteral("font %1 px%2").arg(font.family()).arg(pixelSize_);
}

void RecordingCanvas::Text(QRect r, const QString& text, QColor colour, int flags, bool mnemonic) {
    (void)flags;
    QString shown = text;
    if (mnemonic) {
        shown.clear();
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
            shown += text[i];
        }
    }
    calls_ << QStringLiteral("text %1 px%2 %3 %4")
                  .arg(RectText(r))
                  .arg(pixelSize_)
                  .arg(ColourName(colour), shown);
    texts_ << shown;
}

QSize RecordingCanvas::TextSize(const QString& text, bool mnemonic) const {
    int n = static_cast<int>(text.size());
    if (mnemonic) n -= static_cast<int>(text.count(QLatin1Char('&')));
    return QSize(6 * n, pixelSize_);
}

void RecordingCanvas::DrawPicture(const PictureList& list, int n, QPoint at) {
    calls_ << QStringLiteral("picture %1 %2 %3").arg(list.Name()).arg(n).arg(PointText(at));
}

void RecordingCanvas::CopyRect(const QImage& source, QRect from, QPoint to) {
    (void)source;
    calls_ << QStringLiteral("copy %1 to %2").arg(RectText(from), PointText(to));
}

void RecordingCanvas::DrawImageTransparent(const QImage& source, QPoint to, QColor transparent,
                                           QSize target) {
    const QSize s = target.isEmpty() ? source.size() : target;
    calls_ << QStringLiteral("image %1x%2 at %3 key %4")
                  .arg(s.width())
                  .arg(s.height())
                  .arg(PointText(to), ColourName(transparent));
}

QStringList RecordingCanvas::CallsOf(const QString& word) const {
    QStringList out;
    for (const QString& c : calls_)
        if (c.startsWith(word + QLatin1Char(' '))) out << c;
    return out;
}

QStringList RecordingCanvas::Texts() const { return texts_; }

}  // namespace korvanne::controls
