#include "ui/painter_canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextLine>
#include <QTextOption>
#include <algorithm>

#include "controls/fonts.h"
#include "controls/text.h"

namespace korvanne {

namespace {

// A cache that has seen this many texts starts again: the numbers on the
// counters change as the campaign goes on.
constexpr std::size_t kMostCachedTexts = 4096;

// A text size in points on a 96-dpi canvas, in pixels.
int PixelSize(int points) { return points * 96 / 72; }

}  // namespace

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

const QFont& CounterTextCache::Font(int pixelSize, const QPaintDevice* device) {
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    const QFont f = controls::PlainFont(controls::Face::Sans, pixelSize);
    // As the painter holds it: the font for the device drawn on.
    return fonts_.emplace(pixelSize, device ? QFont(f, device) : f).first->second;
}

const CounterTextCache::Entry& CounterTextCache::Get(std::string_view latin1, int pixelSize,
                                                     const QPaintDevice* device) {
    std::string key(1, static_cast<char>(pixelSize));
    key += latin1;
    auto it = entries_.find(key);
    if (it != entries_.end()) return *it->second;
    if (entries_.size() >= kMostCachedTexts) entries_.clear();

    QString text = controls::FromLatin1(latin1);
    // One line: breaks and tabs are spaces, as the painter makes them.
    for (QChar& ch : text)
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch == QLatin1Char('\t'))
            ch = QLatin1Char(' ');
    // The single line the painter lays out for left and top aligned text:
    // left to right, no wrapping width, lines on the font's leading.
    const QFont& font = Font(pixelSize, device);
    auto e = std::make_unique<Entry>();
    e->layout.setText(text);
    e->layout.setFont(font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    option.setFlags(option.flags() | QTextOption::IncludeTrailingSpaces);
    e->layout.setTextOption(option);
    e->layout.setCacheEnabled(true);
    const QFontMetricsF fm(font);
    const qreal leading = fm.leading();
    qreal height = -leading, width = 0;
    e->layout.beginLayout();
    for (;;) {
        QTextLine l = e->layout.createLine();
        if (!l.isValid()) break;
        l.setLineWidth(0x01000000);
        height += leading;
        l.setPosition(QPointF(0, height));
        height += l.height();
        width = std::max(width, l.naturalTextWidth());
    }
    e->layout.endLayout();
    e->bounds = QRectF(0, 0, width, height);
    return *entries_.emplace(std::move(key), std::move(e)).first->second;
}

MapPainterCanvas::MapPainterCanvas(QImage& target, const Art& art, const QImage* source,
                             CounterTextCache* texts)
    : target_(target),
      art_(art),
      source_(source ? *source : art.map),
      ownTexts_(texts ? nullptr : std::make_unique<CounterTextCache>()),
      texts_(texts ? *texts : *ownTexts_),
      p_(&target) {}

void MapPainterCanvas::UsePen(const QColor& colour, int width) {
    if (penKnown_ && penColour_ == colour.rgba() && penWidth_ == width) return;
    p_.setPen(QPen(colour, width));
    penKnown_ = true;
    penColour_ = colour.rgba();
    penWidth_ = width;
}

void MapPainterCanvas::Clear() { p_.fillRect(0, 0, target_.width(), target_.height(), Qt::black); }

void MapPainterCanvas::CopyMap(int sx, int sy, int w, int h) {
    p_.setCompositionMode(QPainter::CompositionMode_Source);
    p_.drawImage(QPoint(0, 0), source_, QRect(sx, sy, w, h));
    p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void MapPainterCanvas::DrawPicture(PictureStrip list, int index, int x, int y) {
    const auto& pictures = art_.List(list);
    if (index < 0 || index >= static_cast<int>(pictures.size())) return;
    p_.drawImage(x, y, pictures[static_cast<std::size_t>(index)]);
}

void MapPainterCanvas::PlainCounter(int side, int x, int y) {
    p_.fillRect(x, y, 90, 90, side == kPrussia ? QColor(0x9a, 0xa4, 0xb0) : QColor(0x7f, 0x9c, 0xd8));
    UsePen(Qt::black, 1);
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(x, y, 89, 89);
}

void MapPainterCanvas::Line(int x1, int y1, int x2, int y2, Colour c, int width) {
    UsePen(ToQColor(c), width);
    p_.drawLine(x1, y1, x2, y2);
}

void MapPainterCanvas::Rect(int x, int y, int w, int h, Colour c, int width) {
    UsePen(ToQColor(c), width);
    p_.setBrush(Qt::NoBrush);
    p_.drawRect(x, y, w, h);
}

void MapPainterCanvas::Text(int x, int y, std::string_view latin1, int size, Colour c, int clipRight) {
    // Placed by its top-left corner, as the counters' positions mean, and
    // cut at the counter's right edge.
    const int px = PixelSize(size);
    const QRect box(x, y, std::max(0, clipRight - x), px + 4);
    if (latin1.empty()) return;
    UsePen(ToQColor(c), 1);
    if (latin1.find('\x9c') != std::string_view::npos) {
        // The painter reads this character as a break between variants of
        // the text; such a text is drawn by the painter itself.
        p_.setFont(controls::PlainFont(controls::Face::Sans, px));
        p_.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, controls::FromLatin1(latin1));
        return;
    }
    const CounterTextCache::Entry& e = texts_.Get(latin1, px, &target_);
    const bool cut = !QRectF(box).contains(e.bounds.translated(x, y));
    if (cut) {
        p_.save();
        p_.setClipRect(box, Qt::IntersectClip);
    }
    e.layout.lineAt(0).draw(&p_, QPointF(x, y));
    if (cut) p_.restore();
}

}  // namespace korvanne
