// The effect labels of the framed dialogs.  Their text is drawn three times:
// an aqua highlight one pixel up and left, a navy shadow one pixel down and
// right, and the face on top, on a dark ground laid behind the text's lines
// so that the dimmed map under a dialog never shows through the letters.
#pragma once

#include <QColor>
#include <QLabel>
#include <optional>
#include <string_view>

namespace korvanne {

namespace controls {
class TZK_GradientButton;
}

class EffectLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr QColor kHighlight{0x00, 0xff, 0xff};   // aqua
    static constexpr QColor kShadow{0x00, 0x00, 0x80};      // navy
    static constexpr QColor kGround{0x0a, 0x0a, 0x18};

    explicit EffectLabel(QWidget* parent = nullptr);

    QColor Face() const { return face_; }
    void SetFace(QColor c);
    // The size the label was laid out for, in pixels.  A text too long for
    // the box takes the largest smaller size, down to two thirds of it,
    // that lets it fit (wrapped, when the label wraps).  A wrapped text that
    // fits at no size whole, a long name or path among its words, has the
    // words too long for a line broken where the line ends.
    void SetDesignedSize(int px);
    // The smallest size the text may take, in pixels (two thirds of the
    // designed size, 9 at least, unless set).
    void SetSmallestSize(int px);
    int SmallestSize() const;
    QFont FittedFont() const;
    // The height the label needs, at the given width, to hold its whole
    // text at its smallest size (its own height when the text fits already).
    int HeightToHold(int width) const;
    // Where the text lies with the fitted font, and the ground behind it,
    // in the label's coordinates; both empty for an empty text.
    QRect TextRect() const;
    QRect GroundRect() const;
    // The text, copies included, lies within the box.
    bool Fits() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    struct Layout {
        QFont font;
        QString text;   // as drawn
    };
    Layout LaidOut() const;
    int Flags() const;
    // The size the text takes when it fits: the designed size, or the font's.
    int LargestSize() const;
    QColor face_ = Qt::white;
    int designedPx_ = 0;
    int smallestPx_ = 0;   // 0: two thirds of the designed size
};

// An effect label at its place, plain text only.
EffectLabel* MakeEffectLabel(QWidget* parent, const char* name, QRect r, std::string_view text, QColor face,
                             const QFont& font, bool wrap = true);

// A plain-text caption at its place, as large as its text, in the given
// font and colour (a null colour keeps the style's own, on a transparent
// ground otherwise); unnamed when name is null.
QLabel* MakeCaption(QWidget* parent, const char* name, const char* latin1, QPoint at,
                    const std::optional<QFont>& font = std::nullopt, QColor colour = QColor());

// The framed dialogs' vertical gradient button at its place: silver to
// navy, a white caption in the given font.
controls::TZK_GradientButton* MakeDialogButton(QWidget* parent, const char* name, const char* caption, QRect r,
                                               const QFont& font);

}  // namespace korvanne
