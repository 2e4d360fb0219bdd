// The bevelled label: plain text with one or two copies shifted
// diagonally in a highlight and a shadow colour, for a raised, lowered or
// shadowed look.  Text is always plain, never markup.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

#include "controls/procs.h"

namespace korvanne::controls {

class Canvas;

enum class Label3DBevel { None, Lowered, Raised, Shadow };

// One drawing of the text: its offset and colour.  The last one is the face.
struct TextCopy {
    int dx = 0, dy = 0;
    QColor colour;
    bool operator==(const TextCopy&) const = default;
};
// The copies of a label, in drawing order: the up-left copy (not for
// Shadow, and only while enabled), the down-right copy (always, but not for
// None), then the face in the font colour or, disabled, in grey text.
std::vector<TextCopy> Label3DCopies(Label3DBevel bevel, int shadowSize, bool enabled,
                                    QColor highlight, QColor shadow, QColor fontColour);
// The text a label is measured by: a blank for an empty caption, or for a
// lone "&" while the accelerator character is shown.
QString Label3DMeasuredText(const QString& caption, bool showAccelChar);

class TLabel3D : public QWidget {
    Q_OBJECT
public:
    explicit TLabel3D(QWidget* parent = nullptr);

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& text);
    QColor FontColor() const { return fontColour_; }
    void SetFontColor(QColor c);
    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment a);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool v);
    QColor Color() const { return colour_; }
    void SetColor(QColor c);
    // With AutoSize the label takes the size of its text (without copies).
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    // The platform label's vertical layout: Qt::AlignTop (the default),
    // Qt::AlignVCenter or Qt::AlignBottom.
    Qt::Alignment Layout() const { return layout_; }
    void SetLayout(Qt::Alignment a);

    QColor HighLightColor() const { return highlight_; }
    void SetHighLightColor(QColor c);
    QColor ShadowColor() const { return shadow_; }
    void SetShadowColor(QColor c);
    Label3DBevel Bevel() const { return bevel_; }
    void SetBevel(Label3DBevel b);
    int ShadowSize() const { return shadowSize_; }
    void SetShadowSize(int s);

    void PaintTo(Canvas& canvas);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Resized();

    QString caption_;
    QColor fontColour_ = Qt::black;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool transparent_ = false;
    bool showAccelChar_ = true;
    QColor colour_ = kButtonFace;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    Qt::Alignment layout_ = Qt::AlignTop;
    QColor highlight_ = kButtonHighlight;
    QColor shadow_ = kButtonShadow;
    Label3DBevel bevel_ = Label3DBevel::Raised;
    int shadowSize_ = 1;
};

}  // namespace korvanne::controls
