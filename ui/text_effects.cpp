/*
 * Draws label text that shrinks, and at need breaks, to stay inside its box, and builds labels,
 * captions and buttons for the dialogs. LaidOut is the centre: it chooses the font size and the
 * text as drawn, and the measuring methods and paintEvent call it anew. No layout is cached, so a
 * setter only stores its value and asks for a repaint, and what is measured matches what is
 * painted.
 */
#include "ui/text_effects.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "controls/buttons.h"
#include "controls/text.h"

namespace korvanne {

EffectLabel::EffectLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void EffectLabel::SetFace(QColor c) {
    if (c == face_) return;
    face_ = c;
    update();
}

void EffectLabel::SetDesignedSize(int px) {
    designedPx_ = px;
    update();
}

void EffectLabel::SetSmallestSize(int px) {
    // SmallestSize takes 0 as unset, so the least that can be stored is 1.
    smallestPx_ = std::max(px, 1);
    update();
}

// Qt gives a pixelSize of -1 for a font set in points; the result is at least 1, as setPixelSize
// requires.
int EffectLabel::LargestSize() const { return designedPx_ > 0 ? designedPx_ : std::max(font().pixelSize(), 1); }

// Never above LargestSize, so the search in LaidOut tries at least one size. Unset, a largest size
// of 20 gives 13, 12 gives 9 because two thirds would be 8, and 8 stays 8.
int EffectLabel::SmallestSize() const {
    const int largest = LargestSize();
    if (smallestPx_ > 0) return std::min(smallestPx_, largest);
    return std::min(largest, std::max(9, largest * 2 / 3));
}

int EffectLabel::Flags() const {
    return static_cast<int>(alignment()) | Qt::TextExpandTabs | (wordWrap() ? Qt::TextWordWrap : 0);
}

EffectLabel::Layout EffectLabel::LaidOut() const {
    QFont f = font();
    const int largest = LargestSize();
    const int smallest = SmallestSize();
    // Room for the two copies, a pixel each side.
    const QRect room = rect().adjusted(1, 1, -1, -1);
    const auto fits = [&](const QFont& font, const QString& t) {
        const QRect r = QFontMetrics(font).boundingRect(room, Flags(), t);
        return r.width() <= room.width() && r.height() <= room.height();
    };
    // Tries the whole text from the largest size down and takes the first that fits. If none does,
    // f is left at the smallest size, and an unwrapped label is drawn so, running past its room.
    for (int px = largest; px >= smallest; --px) {
        f.setPixelSize(px);
        if (fits(f, text())) return {f, text()};
    }
    // Too long whole at every size: a wrapped label breaks the words that
    // run past its edge, at the largest size that then fits.
    if (!wordWrap()) return {f, text()};
    QString broken;
    for (int px = largest; px >= smallest; --px) {
        f.setPixelSize(px);
        // The break points depend on the font's widths, so they are worked out again for each
        // size. If no size fits, the last one stands, at the smallest size.
        broken = controls::BreakableWords(text(), QFontMetrics(f), room.width());
        if (fits(f, broken)) break;
    }
    return {f, broken};
}

QFont EffectLabel::FittedFont() const { return LaidOut().font; }

int EffectLabel::HeightToHold(int width) const {
    if (text().isEmpty()) return height();
    if (width == this->width() && Fits()) return height();
    // At the smallest size, with the words too long for a line broken where
    // the line ends, as the label lays such a text out.
    QFont f = font();
    f.setPixelSize(SmallestSize());
    const QFontMetrics metrics(f);
    // The pixel kept free on each side is taken off here, and the same two are added to the height
    // below: a width of 200 leaves 198 for the text.
    const int roomWidth = std::max(width - 2, 1);
    const QString broken = wordWrap() ? controls::BreakableWords(text(), metrics, roomWidth) : text();
    const QRect laid = metrics.boundingRect(QRect(0, 0, roomWidth, 1 << 20), Flags(), broken);
    return std::max(height(), laid.height() + 2);
}

QRect EffectLabel::TextRect() const {
    if (text().isEmpty()) return {};
    const Layout l = LaidOut();
    return QFontMetrics(l.font).boundingRect(rect().adjusted(1, 1, -1, -1), Flags(), l.text);
}

QRect EffectLabel::GroundRect() const {
    const QRect t = TextRect();
    if (t.isEmpty()) return {};
    return t.adjusted(-4, -1, 4, 1).intersected(rect());
}

bool EffectLabel::Fits() const {
    const QRect t = TextRect();
    return t.isEmpty() || rect().contains(t.adjusted(-1, -1, 1, 1));
}

void EffectLabel::paintEvent(QPaintEvent*) {
    if (text().isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(kGround);
    p.drawRoundedRect(GroundRect(), 3, 3);
    const Layout l = LaidOut();
    p.setFont(l.font);
    const QRect room = rect().adjusted(1, 1, -1, -1);
    const struct {
        int d;
        QColor c;
    } copies[] = {{-1, kHighlight}, {1, kShadow}, {0, face_}};
    for (const auto& c : copies) {
        p.setPen(c.c);
        // Moving the whole room, which is inset by one pixel, keeps the line breaks the same in
        // all three copies and the shifted room inside the label.
        p.drawText(room.translated(c.d, c.d), Flags(), l.text);
    }
}

EffectLabel* MakeEffectLabel(QWidget* parent, const char* name, QRect r, std::string_view text, QColor face,
                             const QFont& font, bool wrap) {
    auto* l = new EffectLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    l->setWordWrap(wrap);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setFont(font);
    l->SetDesignedSize(font.pixelSize());
    l->SetFace(face);
    l->setText(controls::FromLatin1(text));
    return l;
}

controls::TZK_GradientButton* MakeDialogButton(QWidget* parent, const char* name, const char* caption, QRect r,
                                               const QFont& font) {
    auto* b = new controls::TZK_GradientButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(r);
    b->setFont(font);
    b->SetVertical(true);
    b->SetLightColor(QColor(0xc0, 0xc0, 0xc0));
    b->SetShadowColor(QColor(0x00, 0x00, 0x80));
    b->SetFontColor(Qt::white);
    b->SetCaption(QString::fromLatin1(caption));
    return b;
}

QLabel* MakeCaption(QWidget* parent, const char* name, const char* latin1, QPoint at,
                    const std::optional<QFont>& font, QColor colour) {
    auto* l = new QLabel(parent);
    if (name) l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    if (font) l->setFont(*font);
    if (colour.isValid())
        l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name(QColor::HexRgb)));
    l->setText(QString::fromLatin1(latin1));
    l->move(at);
    // Sized last, because the size follows from the font and the text.
    l->adjustSize();
    return l;
}

}  // namespace korvanne
