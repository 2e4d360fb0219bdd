// The button kit: a base button that lays out a glyph, a caption and a
// drop-down mark and draws its frame, the gradient button and the image
// button.  They take no keyboard focus (Space never clicks them), click only
// when the left button is released over them, and do nothing while
// disabled.  OnClick is where the window hands the click to its dispatcher.
#pragma once

#include <QColor>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include <functional>

#include "controls/procs.h"

namespace korvanne::controls {

class Canvas;

enum class ButtonLayout { GlyphLeft, GlyphRight, GlyphTop, GlyphBottom };

// Where the face's parts go on a button W x H: the caption's top-left
// corner, the glyph's and the left of the drop-down mark.  GW x GH is the
// glyph cell, TW x TH the caption, S the spacing, M 4 with a drop-down mark
// and 0 without.
struct FacePlacement {
    int captionLeft = 0, captionTop = 0, glyphLeft = 0, glyphTop = 0, markLeft = 0;
    bool operator==(const FacePlacement&) const = default;
};
FacePlacement PlaceFace(ButtonLayout layout, int W, int H, int GW, int GH, int TW, int TH, int S,
                        int M);

// The cells of a glyph strip: a width that is a multiple of the height
// gives width / height cells; any other width keeps the count as it was (0
// for a new button), and the cell is the width / count wide, or the whole
// width when the count is 0.
struct GlyphCells {
    int count = 0;
    int width = 0;
    bool operator==(const GlyphCells&) const = default;
};
GlyphCells CountGlyphCells(int width, int height, int previousCount);
// Left of the cell of a kind: 1 normal, 2 disabled, 3 pressed (the first
// cell when the strip has fewer).
int GlyphCellLeft(int kind, const GlyphCells& cells);

class TZK_basebutton : public QWidget {
    Q_OBJECT
public:
    // 25 x 25; screenDepth decides once whether the screen is low-colour.
    explicit TZK_basebutton(QWidget* parent = nullptr, int screenDepth = ScreenColorDepth());
    ~TZK_basebutton() override;

    std::function<void()> OnClick;

    QColor LightColor() const { return light_; }
    virtual void SetLightColor(QColor c);
    QColor ShadowColor() const { return shadow_; }
    virtual void SetShadowColor(QColor c);
    const QImage& Glyph() const { return glyph_; }
    void SetGlyph(const QImage& glyph);
    GlyphCells Cells() const { return cells_; }
    QColor GlyphTransparent() const { return glyphTransparent_; }
    QMenu* DropDownMenu() const { return menu_; }
    void SetDropDownMenu(QMenu* menu);
    bool GrayedInactive() const { return grayedInactive_; }
    void SetGrayedInactive(bool v);
    // The caption; an "&" marks the accelerator (Alt and the character).
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    ButtonLayout Layout() const { return layout_; }
    void SetLayout(ButtonLayout v);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int v);
    QColor FontColor() const { return fontColour_; }
    void SetFontColor(QColor c);
    bool Down() const { return down_; }
    void SetDown(bool v);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int v);
    void SetButtonEnabled(bool v);
    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    bool MarkDropDown() const { return markDropDown_; }
    void SetMarkDropDown(bool v);
    int Spacing() const { return spacing_; }
    void SetSpacing(int v);
    bool Paint256() const { return paint256_; }
    void SetPaint256(bool v);

    bool LowColour() const { return lowColour_; }
    bool Framed() const { return framed_; }
    int PressState() const { return pressState_; }

    // One cell of the glyph (kind 1 normal, 2 disabled, 3 pressed), greyed
    // when a flat button with GrayedInactive is neither framed nor down.
    QImage MakeGlyphVariant(int kind) const;
    // Glyph, caption, mark and frame over a face already drawn.
    void PaintFace(Canvas& canvas);
    // The whole button: its face, then PaintFace.
    virtual void PaintTo(Canvas& canvas);

    // The accelerator character of the caption, or a null character.
    QChar Accelerator() const;
    // What the accelerator does: press, release and click, with pending
    // events run between, when the button is enabled and visible.
    void TriggerAccelerator();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

    virtual void MouseEntered();
    virtual void MouseLeft();
    void LeftDown();
    void LeftUp(bool overControl);

    bool framed_ = true;
    int pressState_ = 0;

private:
    void UpdateShortcut();

    bool lowColour_ = false;
    QColor light_ = kButtonHighlight;
    QColor shadow_ = kButtonShadow;
    QImage glyph_;
    GlyphCells cells_;
    QColor glyphTransparent_ = Qt::white;
    QPointer<QMenu> menu_;
    bool grayedInactive_ = true;
    QString caption_;
    ButtonLayout layout_ = ButtonLayout::GlyphLeft;
    int bevelWidth_ = 1;
    QColor fontColour_ = Qt::black;
    bool down_ = false;
    int groupIndex_ = 0;
    bool flat_ = false;
    bool markDropDown_ = true;
    int spacing_ = 1;
    bool paint256_ = false;
    bool pressedHere_ = false;
    QShortcut* shortcut_ = nullptr;
};

class TZK_GradientButton : public TZK_basebutton {
    Q_OBJECT
public:
    explicit TZK_GradientButton(QWidget* parent = nullptr, int screenDepth = ScreenColorDepth());
    bool Vertical() const { return vertical_; }
    void SetVertical(bool v);
    void PaintTo(Canvas& canvas) override;

private:
    bool vertical_ = false;
};

class TZK_ImageButton : public TZK_basebutton {
    Q_OBJECT
public:
    explicit TZK_ImageButton(QWidget* parent = nullptr, int screenDepth = ScreenColorDepth());

    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);
    const QImage& UpImage() const { return up_; }
    void SetUpImage(const QImage& img);
    const QImage& DownImage() const { return downImage_; }
    void SetDownImage(const QImage& img);
    const QImage& MouseOverImage() const { return over_; }
    void SetMouseOverImage(const QImage& img);
    QColor TransparentColor() const { return transparentColour_; }
    void SetTransparentColor(QColor c);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    bool Hot() const { return hot_; }

    void FillMissingImages();
    // The picture the button shows now.
    const QImage& CurrentImage() const;
    void PaintTo(Canvas& canvas) override;

protected:
    void MouseEntered() override;
    void MouseLeft() override;

private:
    bool stretch_ = true;
    QImage up_, downImage_, over_;
    QColor transparentColour_ = Qt::white;
    bool transparent_ = true;
    bool hot_ = false;
};

// Return, Enter and Space press a box's one button, its default, as the
// platform's boxes do (through the button's accelerator path, when it is
// enabled and shown).  True when the key is one of them and so belongs to
// the box; a repeat of a held key presses nothing, so that a key held down
// never runs on through the boxes that follow.
bool PressDefaultButton(const QKeyEvent& key, TZK_basebutton* button);

}  // namespace korvanne::controls
