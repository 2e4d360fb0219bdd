/*
 * Draws and drives a plain, a gradient and an image button. Each paint renders PaintTo into a
 * clear image and copies it to the widget; the derived buttons replace PaintTo to lay their own
 * ground, then call PaintFace for caption, glyph and frame. Mouse and accelerator both press
 * through LeftDown, and the state they share (pressed, held down, framed) selects the glyph cell
 * and the frame. Setters only schedule a repaint, while a press or release repaints at once so
 * that it is seen before any handler runs.
 */
#include "controls/buttons.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>

#include "controls/assign.h"
#include "controls/canvas.h"

namespace korvanne::controls {

// W and H are the button, GW and GH one glyph cell, TW and TH the caption, S the gap and M the
// room for the drop-down mark. Glyph left with W 100, H 30, a 16 by 16 glyph, a 40 by 12 caption
// and S 4 puts the caption at 42, 9, the glyph at 22, 7 and the mark at 84.
FacePlacement PlaceFace(ButtonLayout layout, int W, int H, int GW, int GH, int TW, int TH, int S,
                        int M) {
    // Height of glyph, gap and caption stacked, plus 2. With the glyph on top, H 60, GH 16, TH 12
    // and S 4, B is 34, the caption top 33 and the glyph top 13.
    const int B = GH + TH + S + 2;
    FacePlacement f;
    switch (layout) {
        case ButtonLayout::GlyphLeft:
            f.captionLeft = W / 2 + GW / 2 + S - TW / 2;
            f.captionTop = H / 2 - TH / 2;
            f.glyphLeft = f.captionLeft - S - GW;
            f.glyphTop = H / 2 - GH / 2;
            f.markLeft = f.captionLeft + TW + 2;
            break;
        case ButtonLayout::GlyphRight:
            f.captionLeft = W / 2 - TW / 2 - S - GW / 2;
            f.captionTop = H / 2 - TH / 2;
            f.glyphLeft = TW / 2 + W / 2 + S - GW / 2;
            f.glyphTop = H / 2 - GH / 2;
            // The glyph takes the caption's right side, so the mark goes to its left.
            f.markLeft = f.captionLeft - 4;
            break;
        case ButtonLayout::GlyphTop:
            f.captionLeft = W / 2 - TW / 2 - M;
            f.captionTop = GH + H / 2 + S - B / 2;
            f.glyphLeft = W / 2 - GW / 2;
            f.glyphTop = f.captionTop - GH - S;
            f.markLeft = f.captionLeft + TW + M / 2 + 2;
            break;
        case ButtonLayout::GlyphBottom:
            f.captionLeft = W / 2 - TW / 2 - M;
            f.captionTop = H / 2 - B / 2;
            f.glyphLeft = W / 2 - GW / 2;
            f.glyphTop = f.captionTop + GH + S;
            f.markLeft = f.captionLeft + TW + M / 2 + 2;
            break;
    }
    return f;
}

GlyphCells CountGlyphCells(int width, int height, int previousCount) {
    if (height <= 0 || width <= 0) return {};
    GlyphCells c;
    // Cells are taken as square when the width is a multiple of the height: 48 by 16 holds three.
    // Otherwise the earlier count stands, so 40 by 16 after a count of 2 gives cells 20 wide, and
    // after 0 one cell of the full width.
    c.count = (width % height == 0) ? width / height : previousCount;
    if (c.count > 255) c.count = 255;  // the count is kept in a byte
    c.width = c.count != 0 ? width / c.count : width;
    return c;
}

// Kind 1 is the normal face, 2 the disabled and 3 the pressed one. A kind the strip has no cell
// for uses the first cell; with three cells of 16, kind 3 starts at 32.
int GlyphCellLeft(int kind, const GlyphCells& cells) {
    if (kind == 2 && cells.count >= 2) return cells.width;
    if (kind == 3 && cells.count >= 3) return 2 * cells.width;
    return 0;
}

namespace {

// A 3D frame of the given line width: top-left colour, then bottom-right.
void Frame3D(Canvas& c, QRect r, QColor topLeft, QColor bottomRight, int width) {
    // Each pass draws a one-pixel ring and shrinks the rectangle, stopping early when nothing is
    // left. The top-right and bottom-left corners take the second colour.
    for (int i = 0; i < width && r.width() > 0 && r.height() > 0; ++i) {
        c.Fill(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
        c.Fill(QRect(r.left(), r.top() + 1, 1, r.height() - 1), topLeft);
        c.Fill(QRect(r.left() + r.width() - 1, r.top(), 1, r.height() - 1), bottomRight);
        c.Fill(QRect(r.left(), r.top() + r.height() - 1, r.width(), 1), bottomRight);
        r.adjust(1, 1, -1, -1);
    }
}

}  // namespace

// ---- TZK_basebutton ----

TZK_basebutton::TZK_basebutton(QWidget* parent, int screenDepth)
    : QWidget(parent), lowColour_(IsLowColour(screenDepth)) {
    // The button never takes keyboard focus; keys reach it through its shortcut or
    // PressDefaultButton.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover, true);
    resize(25, 25);
}

TZK_basebutton::~TZK_basebutton() = default;

void TZK_basebutton::SetLightColor(QColor c) {
    if (Assign(light_, c)) update();
}

void TZK_basebutton::SetShadowColor(QColor c) {
    shadow_ = c;
    update();
}

void TZK_basebutton::SetGlyph(const QImage& glyph) {
    // This format has no alpha, so transparency depends on the colour picked below.
    glyph_ = glyph.isNull() ? QImage() : glyph.convertToFormat(QImage::Format_RGB32);
    if (glyph_.isNull() || glyph_.height() == 0) {
        // Clearing the cells also forgets the count, so the next glyph inherits none.
        cells_ = {};
    } else {
        // The bitmap's own transparent colour: its bottom-left pixel.
        glyphTransparent_ = QColor(glyph_.pixel(0, glyph_.height() - 1));
        cells_ = CountGlyphCells(glyph_.width(), glyph_.height(), cells_.count);
    }
    update();
}

void TZK_basebutton::SetDropDownMenu(QMenu* menu) {
    menu_ = menu;
    if (markDropDown_) update();
}

void TZK_basebutton::SetGrayedInactive(bool v) {
    if (Assign(grayedInactive_, v)) update();
}

void TZK_basebutton::SetCaption(const QString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    // The accelerator letter is part of the caption, so the shortcut must be rebuilt with it.
    UpdateShortcut();
    update();
}

void TZK_basebutton::SetLayout(ButtonLayout v) {
    if (Assign(layout_, v)) update();
}

void TZK_basebutton::SetBevelWidth(int v) {
    if (Assign(bevelWidth_, v)) update();
}

void TZK_basebutton::SetFontColor(QColor c) {
    if (Assign(fontColour_, c)) update();
}

void TZK_basebutton::SetDown(bool v) {
    // Only a button in a group can stay down; in group 0 the call does nothing.
    if (v == down_ || groupIndex_ == 0) return;
    down_ = v;
    update();
    if (!down_ || !parentWidget()) return;
    // A group reaches no further than the direct children of one parent, but buttons of the
    // derived types belong to it too.
    const auto siblings =
        parentWidget()->findChildren<TZK_basebutton*>(Qt::FindDirectChildrenOnly);
    for (TZK_basebutton* other : siblings) {
        if (other == this || other->groupIndex_ != groupIndex_ || !other->down_) continue;
        other->down_ = false;
        other->update();
    }
}

void TZK_basebutton::SetGroupIndex(int v) {
    groupIndex_ = v;
    if (v == 0 && down_) {
        // Cleared directly, because SetDown ignores calls once the group is 0.
        down_ = false;
        update();
    }
}

void TZK_basebutton::SetButtonEnabled(bool v) {
    if (v == isEnabled()) return;
    setEnabled(v);
    update();
}

void TZK_basebutton::SetFlat(bool v) {
    flat_ = v;
    // A flat button has a frame only while the mouse is over it.
    framed_ = !v;
    update();
}

void TZK_basebutton::SetMarkDropDown(bool v) {
    if (Assign(markDropDown_, v)) update();
}

void TZK_basebutton::SetSpacing(int v) {
    spacing_ = v;
    update();
}

void TZK_basebutton::SetPaint256(bool v) {
    paint256_ = v;
    update();
}

QImage TZK_basebutton::MakeGlyphVariant(int kind) const {
    if (glyph_.isNull() || cells_.width <= 0) return QImage();
    QImage cell = glyph_.copy(GlyphCellLeft(kind, cells_), 0, cells_.width, glyph_.height());
    // Works on the copied cell, so the stored glyph keeps its colours for when the mouse returns.
    if (flat_ && !framed_ && !down_ && grayedInactive_) GreyGlyph(cell, light_, shadow_);
    return cell;
}

void TZK_basebutton::PaintFace(Canvas& canvas) {
    canvas.SetFont(font());
    // Room is kept for the mark only when it is switched on and there is a menu to open.
    const int M = (markDropDown_ && menu_) ? 4 : 0;
    const int GH = glyph_.isNull() ? 0 : glyph_.height();
    const int GW = cells_.width;
    const QSize text = canvas.TextSize(caption_, true);
    const int W = width(), H = height();
    const FacePlacement f =
        PlaceFace(layout_, W, H, GW, GH, text.width(), text.height(), spacing_, M);

    // The caption's rectangle runs to the right edge less the frame and
    // the mark; the text is not clipped to it.
    QRect captionRect(QPoint(f.captionLeft, f.captionTop),
                      QPoint(W - bevelWidth_ - M - 1 - 1, H - 1));
    // A long caption on a narrow button can start past the right edge; the rectangle is kept at
    // least one pixel each way.
    if (captionRect.width() < 1) captionRect.setWidth(1);
    if (captionRect.height() < 1) captionRect.setHeight(1);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine;
    if (!caption_.isEmpty()) {
        if (isEnabled()) {
            canvas.Text(captionRect, caption_, fontColour_, flags, true);
        } else {
            canvas.Text(captionRect, caption_, kSilver, flags, true);
            // Drawn second, so the gray text lies over the silver, two pixels right and down.
            canvas.Text(captionRect.adjusted(2, 2, 0, 0), caption_, kGray, flags, true);
        }
    }
    if (M == 4) DrawDropDownArrow(canvas, f.markLeft, f.captionTop + 1, fontColour_);
    if (GH > 0) {
        // Disabled outranks pressed. A button merely held down in its group keeps the normal cell
        // and shows its state by the frame.
        const int kind = !isEnabled() ? 2 : (pressState_ == 2 ? 3 : 1);
        DrawBitmapTransparentAt(canvas, f.glyphLeft, f.glyphTop, glyphTransparent_,
                                MakeGlyphVariant(kind));
    }
    const QRect client(0, 0, W, H);
    if (flat_) {
        if (framed_) {
            // Swapping the two colours makes the frame look sunken.
            if (pressState_ == 2 || down_) Frame3D(canvas, client, shadow_, light_, bevelWidth_);
            else Frame3D(canvas, client, light_, shadow_, bevelWidth_);
        }
    } else if (bevelWidth_ > 0) {
        DrawButtonFrame(canvas, client, bevelWidth_, light_, shadow_, down_ || pressState_ == 2);
    }
}

void TZK_basebutton::PaintTo(Canvas& canvas) {
    canvas.Fill(QRect(0, 0, width(), height()), kButtonFace);
    PaintFace(canvas);
}

void TZK_basebutton::paintEvent(QPaintEvent*) {
    // Starting clear lets the parent show wherever PaintTo draws nothing.
    QImage face(size(), QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    {
        PainterCanvas canvas(face);
        PaintTo(canvas);
    }
    QPainter p(this);
    p.drawImage(0, 0, face);
}

void TZK_basebutton::LeftDown() {
    pressState_ = 2;
    // Drawn at once, not queued, since a menu or a click handler may follow directly.
    repaint();
    if (menu_) {
        QCoreApplication::processEvents();
        // Raised again before the menu opens, because an open popup takes the mouse and the
        // release need not arrive here.
        framed_ = !flat_;
        pressState_ = 0;
        repaint();
        // Tested again, since the events just processed may have changed the menu.
        if (menu_) menu_->popup(mapToGlobal(QPoint(0, height())));
    }
}

void TZK_basebutton::LeftUp(bool overControl) {
    // Reset before OnClick, so the handler finds the button already released.
    pressState_ = 0;
    repaint();
    if (overControl && OnClick) OnClick();
}

void TZK_basebutton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    pressedHere_ = true;
    LeftDown();
}

void TZK_basebutton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    const bool wasPressed = pressedHere_;
    pressedHere_ = false;
    // A click needs both the press and the release on this button; dragging off before letting go
    // cancels it.
    LeftUp(wasPressed && rect().contains(event->position().toPoint()));
}

void TZK_basebutton::MouseEntered() {
    framed_ = true;
    // Only a flat button's face depends on framed_, so others need no repaint.
    if (flat_) update();
}

void TZK_basebutton::MouseLeft() {
    framed_ = !flat_;
    if (flat_) update();
}

void TZK_basebutton::enterEvent(QEnterEvent*) { MouseEntered(); }

void TZK_basebutton::leaveEvent(QEvent*) { MouseLeft(); }

void TZK_basebutton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(event);
}

// The letter after the first single ampersand, in lower case, or a null character without one. A
// doubled ampersand is literal text and is skipped as a pair: "Save && &Exit" gives e. One at the
// very end is ignored.
QChar TZK_basebutton::Accelerator() const {
    for (int i = 0; i + 1 < caption_.size(); ++i) {
        if (caption_[i] != QLatin1Char('&')) continue;
        if (caption_[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption_[i + 1].toLower();
    }
    return QChar();
}

void TZK_basebutton::UpdateShortcut() {
    // The old shortcut must go first, or its key would still press the button.
    delete shortcut_;
    shortcut_ = nullptr;
    const QChar key = Accelerator();
    if (key.isNull()) return;
    // The letter is passed through a key sequence to get its key code, then joined with Alt: e
    // becomes Alt+E.
    shortcut_ = new QShortcut(QKeySequence(Qt::ALT | QKeySequence(QString(key))[0].key()), this);
    connect(shortcut_, &QShortcut::activated, this, [this] { TriggerAccelerator(); });
}

// Plays a whole click without the mouse. Events are processed between the steps so that the
// pressed face is seen, and OnClick runs even when LeftDown has opened a menu.
void TZK_basebutton::TriggerAccelerator() {
    if (!isEnabled() || !isVisible()) return;
    QCoreApplication::processEvents();
    LeftDown();
    QCoreApplication::processEvents();
    pressState_ = 0;
    repaint();
    QCoreApplication::processEvents();
    if (OnClick) OnClick();
}

bool PressDefaultButton(const QKeyEvent& key, TZK_basebutton* button) {
    const bool buttonKey = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Space;
    // The keypad flag is masked out because the keypad's Enter carries it; any other modifier
    // leaves the key to the caller.
    if (!button || !buttonKey || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    // A held key is still reported as used, but only its first press clicks.
    if (!key.isAutoRepeat()) button->TriggerAccelerator();
    return true;
}

// ---- TZK_GradientButton ----

TZK_GradientButton::TZK_GradientButton(QWidget* parent, int screenDepth)
    : TZK_basebutton(parent, screenDepth) {}

void TZK_GradientButton::SetVertical(bool v) {
    vertical_ = v;
    update();
}

void TZK_GradientButton::PaintTo(Canvas& canvas) {
    const int W = width(), H = height();
    // A low-colour screen gets the plain face unless Paint256 asks for the gradient.
    if (!LowColour() || Paint256()) {
        // On a low-colour screen the lines are two pixels wide.
        const int line = LowColour() ? 2 : 1;
        const int n = vertical_ ? H : W;
        for (int s = 0; s <= n; ++s) {
            const QColor c = GradientColour(LightColor(), ShadowColor(), n, s);
            if (vertical_) canvas.Fill(QRect(0, s, W, line), c);
            else canvas.Fill(QRect(s, 0, line, H), c);
        }
    } else {
        canvas.Fill(QRect(0, 0, W, H), kButtonFace);
    }
    PaintFace(canvas);
}

// ---- TZK_ImageButton ----

TZK_ImageButton::TZK_ImageButton(QWidget* parent, int screenDepth)
    : TZK_basebutton(parent, screenDepth) {}

void TZK_ImageButton::SetStretch(bool v) {
    if (Assign(stretch_, v)) update();
}

// The up image serves for a missing down or mouse-over image. Images already present are kept, and
// without an up image nothing is filled.
void TZK_ImageButton::FillMissingImages() {
    if (up_.width() < 1) return;
    if (downImage_.isNull()) downImage_ = up_.copy();
    if (over_.isNull()) over_ = up_.copy();
}

void TZK_ImageButton::SetUpImage(const QImage& img) {
    up_ = img.copy();
    FillMissingImages();
    update();
}

void TZK_ImageButton::SetDownImage(const QImage& img) {
    downImage_ = img.copy();
    FillMissingImages();
    update();
}

void TZK_ImageButton::SetMouseOverImage(const QImage& img) {
    over_ = img.copy();
    if (hot_) update();
}

void TZK_ImageButton::SetTransparentColor(QColor c) {
    if (Assign(transparentColour_, c)) update();
}

void TZK_ImageButton::SetTransparent(bool v) {
    if (Assign(transparent_, v)) update();
}

void TZK_ImageButton::MouseEntered() {
    framed_ = true;
    // Stays false without a mouse-over image, so CurrentImage falls back to the up image.
    hot_ = !over_.isNull();
    update();
}

void TZK_ImageButton::MouseLeft() {
    framed_ = !Flat();
    hot_ = false;
    update();
}

// Pressed outranks mouse-over. The result refers to a member and is valid only until that image is
// set again.
const QImage& TZK_ImageButton::CurrentImage() const {
    if (pressState_ == 2) return downImage_;
    if (hot_) return over_;
    return up_;
}

void TZK_ImageButton::PaintTo(Canvas& canvas) {
    // The mouse-over setter does not fill gaps itself, so a null image given there is replaced
    // here before it is drawn.
    if (downImage_.isNull() || over_.isNull()) FillMissingImages();
    const int W = width(), H = height();
    // A transparent button lets its parent's painting show through (the
    // face starts clear); an opaque one takes the parent's colour.
    if (!transparent_) {
        const QColor back =
            parentWidget() ? parentWidget()->palette().window().color() : kButtonFace;
        canvas.Fill(QRect(0, 0, W, H), back);
    }
    // With no up image this branch is taken even in low colour, so the ground laid above stays
    // instead of the plain face.
    if (!LowColour() || Paint256() || up_.isNull()) {
        const QImage& img = CurrentImage();
        if (!img.isNull()) {
            if (transparent_) {
                if (stretch_)
                    DrawBitmapRectTransparent(canvas, 0, 0, transparentColour_, img,
                                              QRect(0, 0, W, H), H, W);
                else
                    DrawBitmapTransparentAt(canvas, 0, 0, transparentColour_, img);
            } else if (stretch_) {
                // The drawing call takes height before width.
                DrawBitmapTransparent(canvas, 0, 0, QColor(), img, QRect(), H, W);
            } else {
                DrawBitmapTransparentAt(canvas, 0, 0, QColor(), img);
            }
        }
    } else {
        canvas.Fill(QRect(0, 0, W, H), kButtonFace);
    }
    PaintFace(canvas);
}

}  // namespace korvanne::controls
