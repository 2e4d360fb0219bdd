// A map canvas that writes down what it is asked to draw, one line a call,
// so that a test reads the drawing without depending on a font's pixels.
#pragma once

#include <string>
#include <vector>

#include "ui/map_paint.h"

namespace korvanne {

class RecordingMapCanvas : public MapCanvas {
public:
    void Clear() override;
    void CopyMap(int sx, int sy, int w, int h) override;
    void DrawPicture(PictureStrip list, int index, int x, int y) override;
    void PlainCounter(int side, int x, int y) override;
    void Line(int x1, int y1, int x2, int y2, Colour c, int width) override;
    void Rect(int x, int y, int w, int h, Colour c, int width) override;
    void Text(int x, int y, std::string_view latin1, int size, Colour c, int clipRight) override;

    // Lines that begin with the prefix.
    std::vector<std::string> Lines(const std::string& prefix) const;
    std::vector<std::string> calls;
};

const char* PictureStripName(PictureStrip l);
const char* MapColourName(Colour c);

}  // namespace korvanne
