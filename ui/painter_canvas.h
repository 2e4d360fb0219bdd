// The map canvas on screen: a painter on the back buffer, with the window's
// pictures.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ui/art.h"
#include "ui/map_paint.h"

namespace korvanne {

// The counters' texts laid out once.  A counter's name or number is shaped
// the first time it is drawn in its size, and every later paint draws the
// kept layout: a repaint makes no font and shapes no text.  The layout is
// the one the painter's own text drawing makes for a single line hung from
// its top-left corner, so the pixels are those of QPainter::drawText.
class CounterTextCache {
public:
    struct Entry {
        QTextLayout layout;
        QRectF bounds;   // of the laid-out line, from the top-left corner
    };
    // The layout of a Latin-1 text in a pixel size, for the device drawn on.
    const Entry& Get(std::string_view latin1, int pixelSize, const QPaintDevice* device);
    std::size_t Size() const { return entries_.size(); }

private:
    const QFont& Font(int pixelSize, const QPaintDevice* device);
    std::unordered_map<std::string, std::unique_ptr<Entry>> entries_;
    std::map<int, QFont> fonts_;
};

class MapPainterCanvas : public MapCanvas {
public:
    // Without a text cache of its own the canvas keeps one for its life.
    MapPainterCanvas(QImage& target, const Art& art, const QImage* source = nullptr,
                  CounterTextCache* texts = nullptr);
    void Clear() override;
    void CopyMap(int sx, int sy, int w, int h) override;
    void DrawPicture(PictureStrip list, int index, int x, int y) override;
    void PlainCounter(int side, int x, int y) override;
    void Line(int x1, int y1, int x2, int y2, Colour c, int width) override;
    void Rect(int x, int y, int w, int h, Colour c, int width) override;
    void Text(int x, int y, std::string_view latin1, int size, Colour c, int clipRight) override;

private:
    // Sets the pen unless it is the one set last.
    void UsePen(const QColor& colour, int width);

    QImage& target_;
    const Art& art_;
    const QImage& source_;   // the map picture CopyMap reads
    std::unique_ptr<CounterTextCache> ownTexts_;
    CounterTextCache& texts_;
    QPainter p_;
    bool penKnown_ = false;
    QRgb penColour_ = 0;
    int penWidth_ = 0;
};

QColor ToQColor(Colour c);

}  // namespace korvanne
