// A small drawing surface: what the game's windows and the kit's controls
// draw with.  PainterCanvas paints on a QImage; the tests draw on a
// recording of their own (tests/controls/recording_canvas.h).
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

namespace korvanne::controls {

class PictureList;

// How a text sits in its rectangle: flags of Qt::AlignmentFlag and
// Qt::TextFlag (left and top when none is given).  Text is always plain:
// no canvas ever reads markup.
enum TextFlags : int {
    kTextTopLeft = 0,
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual QSize Size() const = 0;

    virtual void SetPen(QColor colour, int width) = 0;
    virtual void Line(QPoint from, QPoint to) = 0;
    // Outline of the rectangle, in the pen.
    virtual void Rectangle(QRect r) = 0;
    virtual void Fill(QRect r, QColor colour) = 0;
    // A filled polygon in the given colour, outlined in the pen when
    // outline is set.
    virtual void Polygon(const QPolygon& points, QColor fill, bool outline) = 0;

    virtual void SetFont(const QFont& font) = 0;
    // Text placed in a rectangle (top-left corner first unless the flags say
    // otherwise) in the colour, on a transparent background.  With mnemonic
    // set, an "&" marks the next character and is not shown.
    virtual void Text(QRect r, const QString& text, QColor colour, int flags = kTextTopLeft,
                      bool mnemonic = false) = 0;
    // Width and height that Text takes for a single line in the current font.
    virtual QSize TextSize(const QString& text, bool mnemonic = false) const = 0;

    // Picture n of a picture list at (x, y), its transparent colour left
    // unpainted.
    virtual void DrawPicture(const PictureList& list, int n, QPoint at) = 0;
    // A rectangle of an image copied to (x, y), every pixel painted.
    virtual void CopyRect(const QImage& source, QRect from, QPoint to) = 0;
    // An image drawn at (x, y), the pixels of the transparent colour left
    // unpainted; stretched to the target size when it is not empty.
    virtual void DrawImageTransparent(const QImage& source, QPoint to, QColor transparent,
                                      QSize target = QSize()) = 0;

    // The text form of the calls above, with a pixel font size and colour.
    void Text(QRect r, const QString& text, int pixelSize, QColor colour);
};

// QPainter on a QImage that outlives the canvas.
class PainterCanvas : public Canvas {
public:
    explicit PainterCanvas(QImage& target);
    ~PainterCanvas() override;

    QSize Size() const override;
    void SetPen(QColor colour, int width) override;
    void Line(QPoint from, QPoint to) override;
    void Rectangle(QRect r) override;
    void Fill(QRect r, QColor colour) override;
    void Polygon(const QPolygon& points, QColor fill, bool outline) override;
    void SetFont(const QFont& font) override;
    void Text(QRect r, const QString& text, QColor colour, int flags = kTextTopLeft,
              bool mnemonic = false) override;
    QSize TextSize(const QString& text, bool mnemonic = false) const override;
    void DrawPicture(const PictureList& list, int n, QPoint at) override;
    void CopyRect(const QImage& source, QRect from, QPoint to) override;
    void DrawImageTransparent(const QImage& source, QPoint to, QColor transparent,
                              QSize target = QSize()) override;
    using Canvas::Text;

    // The painter, for drawing that the canvas does not cover (the art).
    class QPainter& Painter();

private:
    QImage& target_;
    std::unique_ptr<class QPainter> painter_;
    QColor pen_ = Qt::black;
    int penWidth_ = 1;
};

}  // namespace korvanne::controls
