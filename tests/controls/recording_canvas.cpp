/*
 * Turns each drawing call into one line of text in a list, which tests then compare or filter by
 * the leading word. Nothing is painted and no real font is measured. The exception to plain
 * logging is the font: its pixel size is kept from one call to the next, and both the text lines
 * and the measured sizes use it, so a font must be set before the text that depends on it.
 */
#include "tests/controls/recording_canvas.h"

#include <QFont>

#include "controls/picture_list.h"

namespace korvanne::controls {

namespace {

QString RectText(QRect r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString PointText(QPoint p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); }

}  // namespace

// HexRgb leaves out alpha, so an invalid colour is written as "#000000", the same as black.
QString ColourName(QColor c) { return c.name(QColor::HexRgb); }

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
    // A font sized in points reports a pixel size of -1; it then counts as 13, the starting value.
    pixelSize_ = font.pixelSize() > 0 ? font.pixelSize() : 13;
    calls_ << QStringLiteral("font %1 px%2").arg(font.family()).arg(pixelSize_);
}

void RecordingCanvas::Text(QRect r, const QString& text, QColor colour, int flags, bool mnemonic) {
    (void)flags;
    QString shown = text;
    if (mnemonic) {
        shown.clear();
        for (int i = 0; i < text.size(); ++i) {
            // A marker is skipped and the character after it is taken as it is: "&File" shows
            // "File" and "A&&B" shows "A&B". A lone marker at the end stays.
            if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
            shown += text[i];
        }
    }
    // The text is filled in last, together with the colour, so a "%1" inside it is not taken for a
    // placeholder.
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
    // The default QSize is -1 x -1 and so counts as empty, which means the picture's own size.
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
