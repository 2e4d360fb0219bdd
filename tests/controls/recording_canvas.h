// A canvas for the tests of the kit: it writes down what it is asked to
// draw, so that a test reads a drawing without depending on a font's pixels.
#pragma once

#include <QStringList>

#include "controls/canvas.h"

namespace korvanne::controls {

// Records each call as one line, e.g. "text 4,74 90x16 px9 #000000 Jena".
// Text is measured as 6 pixels per character and the font's pixel size
// high, so that layouts come out the same on every machine.
class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(QSize size = QSize(100, 100));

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

    const QStringList& Calls() const { return calls_; }
    // The calls that start with the word (e.g. "text").
    QStringList CallsOf(const QString& word) const;
    // The texts written, in order.
    QStringList Texts() const;
    void Clear() { calls_.clear(); }

private:
    QSize size_;
    QStringList calls_;
    QStringList texts_;
    int pixelSize_ = 13;
};

// Colour as "#rrggbb" (the recording's spelling).
QString ColourName(QColor c);

}  // namespace korvanne::controls
