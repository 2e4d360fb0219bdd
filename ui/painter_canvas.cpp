#include "ui/painter_canvas.h"

#include <QFont>

#include "controls/text.h"

namespace korvanne {

QColor ToQColor(Colour c) {
    switch (c) {
        case Colour::Black: return QColor(0, 0, 0);
        case Colour::White: return QColor(255, 255, 255);
        case Colour::Red: return QColor(255, 0, 0);
        case Colour::Blue: return QColor(0, 0, 255);
        case Colour::Navy: return QColor(0, 0, 128);
        case Colour::Yellow: return QColor(255, 255, 0);
        case Colour::Grey: return QColor(128, 128, 128);
    }
    return QColor(0, 0, 0);
}

PainterCanvas::PainterCanvas(QImage& target, const Art& art, const QImage* source)
    : target_(target), art_(art), source_(source ? *source : art.map), p_(&target) {}

void PainterCanvas::Clear() { p_.fillRect(0, 0, target_.width(), target_.height(), Qt::black); }

void PainterCanvas::CopyMap(int sx, int sy, int w, int h) {
    p_.setCompositionMode(QPainter::CompositionMode_Source);
    p_.drawImage(QPoint(0, 0), source_, QRect(sx, sy, w, h));
    p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void PainterCanvas::DrawPicture(PictureList list, int index, int x, int y) {
    const auto& pictures = art_.List(list);
    if (index < 0 || index >= static_cast<int>(pictures.size())) return;
    p_.drawImage(x, y, pictures[static_cast<std::size_t>(index)]);
}

void PainterCanvas::PlainCounter(int side, int x, int y) {
    p_.fillRect(x, y, 90, 90, side == kPrussia ? QColor(0x9a, 0xa4, 0xb0) : QColor(0x7f, 0x9c, 0xd8));
    p_.setPen(QPen(Qt::black, 1));
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(x, y, 89, 89);
}

void PainterCanvas::Line(int x1, int y1, int x2, int y2, Colour c, int width) {
    p_.setPen(QPen(ToQColor(c), width));
    p_.drawLine(x1, y1, x2, y2);
}

void PainterCanvas::Rect(int x, int y, int w, int h, Colour c, int width) {
    p_.setPen(QPen(ToQColor(c), width));
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(x, y, w, h);
}

void PainterCanvas::Text(int x, int y, std::string_view latin1, int size, Colour c, int clipRight) {
    // A size in points on a 96-dpi canvas: pixels = points * 96 / 72.
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(size * 96 / 72);
    p_.setFont(f);
    p_.setPen(ToQColor(c));
    // Placed by its top-left corner, as the counters' positions mean.
    const int w = std::max(0, clipRight - x);
    p_.drawText(QRect(x, y, w, size * 96 / 72 + 4), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                controls::FromLatin1(latin1));
}

}  // namespace korvanne
