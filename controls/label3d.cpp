/*
 * Draws a caption as several offset copies in different colours, which gives it a raised, lowered
 * or shadowed look. Label3DCopies decides the copies and their order, and PaintTo draws them over
 * an optional background. Setters that affect the measured text also go through Resized, which
 * fits the widget to sizeHint when auto-size is on; those for colour, bevel and alignment only ask
 * for a repaint.
 */
#include "controls/label3d.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include "controls/assign.h"
#include "controls/canvas.h"

namespace korvanne::controls {

// The copies are listed back to front, the face last so that it lies on top. Lowered with size 1,
// enabled, gives the shadow colour at -1, -1, the highlight at 1, 1 and the font colour at 0, 0. A
// disabled label gets a grey face and no upper-left copy.
std::vector<TextCopy> Label3DCopies(Label3DBevel bevel, int shadowSize, bool enabled,
                                    QColor highlight, QColor shadow, QColor fontColour) {
    std::vector<TextCopy> out;
    const QColor face = enabled ? fontColour : kGrayText;
    if (bevel == Label3DBevel::None) {
        out.push_back({0, 0, face});
        return out;
    }
    QColor upLeft = highlight, downRight = shadow;
    if (bevel == Label3DBevel::Lowered) std::swap(upLeft, downRight);
    if (bevel != Label3DBevel::Shadow && enabled)
        out.push_back({-shadowSize, -shadowSize, upLeft});
    out.push_back({shadowSize, shadowSize, bevel == Label3DBevel::Shadow ? shadow : downRight});
    out.push_back({0, 0, face});
    return out;
}

QString Label3DMeasuredText(const QString& caption, bool showAccelChar) {
    // An empty caption, or a lone "&" that would only mark an accelerator, gets a space so that
    // there is a character to measure.
    if (caption.isEmpty() || (showAccelChar && caption == QLatin1String("&")))
        return caption + QLatin1Char(' ');
    return caption;
}

TLabel3D::TLabel3D(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    Resized();
}

void TLabel3D::SetCaption(const QString& text) {
    if (text == caption_) return;
    caption_ = text;
    Resized();
    update();
}

void TLabel3D::SetFontColor(QColor c) {
    if (Assign(fontColour_, c)) update();
}

void TLabel3D::SetAlignment(Qt::Alignment a) {
    if (Assign(alignment_, a)) update();
}

void TLabel3D::SetTransparent(bool v) {
    if (Assign(transparent_, v)) update();
}

void TLabel3D::SetShowAccelChar(bool v) {
    if (v == showAccelChar_) return;
    showAccelChar_ = v;
    Resized();
    update();
}

void TLabel3D::SetColor(QColor c) {
    if (Assign(colour_, c)) update();
}

void TLabel3D::SetAutoSize(bool v) {
    autoSize_ = v;
    Resized();
}

void TLabel3D::SetWordWrap(bool v) {
    wordWrap_ = v;
    Resized();
    update();
}

void TLabel3D::SetLayout(Qt::Alignment a) {
    // Only the vertical bits are kept, because PaintTo combines them with the separately stored
    // alignment.
    if (Assign(layout_, a & Qt::AlignVertical_Mask)) update();
}

void TLabel3D::SetHighLightColor(QColor c) {
    if (Assign(highlight_, c)) update();
}

void TLabel3D::SetShadowColor(QColor c) {
    if (Assign(shadow_, c)) update();
}

void TLabel3D::SetBevel(Label3DBevel b) {
    if (Assign(bevel_, b)) update();
}

void TLabel3D::SetShadowSize(int s) {
    if (Assign(shadowSize_, s)) update();
}

QSize TLabel3D::sizeHint() const {
    QFontMetrics fm(font());
    const QString text = Label3DMeasuredText(caption_, showAccelChar_);
    int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs |
                (showAccelChar_ ? Qt::TextShowMnemonic : 0);
    // With word wrap the text is broken at the widget's present width; otherwise the bound is wide
    // enough to leave long captions on one line.
    QRect bound(0, 0, wordWrap_ ? width() : 100000, 100000);
    if (wordWrap_) flags |= Qt::TextWordWrap;
    const QRect r = fm.boundingRect(bound, flags, text);
    // Never lower than one line of the font.
    return QSize(r.width(), fm.height() > r.height() ? fm.height() : r.height());
}

void TLabel3D::Resized() {
    if (autoSize_) resize(sizeHint());
}

void TLabel3D::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        Resized();
        update();
    }
    // Being enabled changes only the colours and copies, not the measured size, so a repaint is
    // enough.
    if (event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(event);
}

void TLabel3D::PaintTo(Canvas& canvas) {
    const QRect client(0, 0, width(), height());
    if (!transparent_) canvas.Fill(client, colour_);
    canvas.SetFont(font());
    const int flags =
        static_cast<int>(layout_) | Qt::TextExpandTabs | Qt::TextWordWrap | static_cast<int>(alignment_);
    for (const TextCopy& copy :
         Label3DCopies(bevel_, shadowSize_, isEnabled(), highlight_, shadow_, fontColour_))
        canvas.Text(client.translated(copy.dx, copy.dy), caption_, copy.colour, flags,
                    showAccelChar_);
}

void TLabel3D::paintEvent(QPaintEvent*) {
    QImage face(size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; clearing them also lets what is behind the widget show
    // through when no background is filled.
    face.fill(Qt::transparent);
    {
        // The inner scope ends the canvas's painter before the finished image is drawn on the
        // widget.
        PainterCanvas canvas(face);
        PaintTo(canvas);
    }
    QPainter p(this);
    p.drawImage(0, 0, face);
}

}  // namespace korvanne::controls
