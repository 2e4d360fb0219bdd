// The map canvas on screen: a painter on the back buffer, with the window's
// pictures.
#pragma once

#include <QImage>
#include <QPainter>

#include "ui/art.h"
#include "ui/map_paint.h"

namespace korvanne {

class PainterCanvas : public MapCanvas {
public:
    PainterCanvas(QImage& target, const Art& art, const QImage* source = nullptr);
    void Clear() override;
    void CopyMap(int sx, int sy, int w, int h) override;
    void DrawPicture(PictureList list, int index, int x, int y) override;
    void PlainCounter(int side, int x, int y) override;
    void Line(int x1, int y1, int x2, int y2, Colour c, int width) override;
    void Rect(int x, int y, int w, int h, Colour c, int width) override;
    void Text(int x, int y, std::string_view latin1, int size, Colour c, int clipRight) override;

private:
    QImage& target_;
    const Art& art_;
    const QImage& source_;   // the map picture CopyMap reads
    QPainter p_;
};

QColor ToQColor(Colour c);

}  // namespace korvanne
