/*
 * Appends one line of text to calls for each drawing call, in the order the calls arrive. A line
 * opens with a word for the kind of call, and Lines selects by that opening. The spacing and
 * punctuation are part of what a test compares.
 */
#include "tests/ui/recording_map_canvas.h"

namespace korvanne {

const char* PictureStripName(PictureStrip l) {
    switch (l) {
        case PictureStrip::French: return "French";
        case PictureStrip::Prussian: return "Prussian";
        case PictureStrip::Swords: return "Swords";
        case PictureStrip::Arrows: return "Arrows";
        case PictureStrip::TownNames: return "TownNames";
    }
    // Reached only by a value that matches no case.
    return "?";
}

const char* MapColourName(Colour c) {
    switch (c) {
        case Colour::Black: return "black";
        case Colour::White: return "white";
        case Colour::Red: return "red";
        case Colour::Blue: return "blue";
        case Colour::Navy: return "navy";
        case Colour::Yellow: return "yellow";
        case Colour::Grey: return "grey";
    }
    return "?";
}

namespace {
std::string N(int v) { return std::to_string(v); }
}  // namespace

// Adds a line like the others; the lines recorded before it stay.
void RecordingMapCanvas::Clear() { calls.push_back("clear"); }
// CopyMap(0, 5, 40, 30) records "map 0,5 40x30".
void RecordingMapCanvas::CopyMap(int sx, int sy, int w, int h) {
    calls.push_back("map " + N(sx) + "," + N(sy) + " " + N(w) + "x" + N(h));
}
void RecordingMapCanvas::DrawPicture(PictureStrip list, int index, int x, int y) {
    calls.push_back(std::string("picture ") + PictureStripName(list) + " " + N(index) + " at " + N(x) +
                    "," + N(y));
}
void RecordingMapCanvas::PlainCounter(int side, int x, int y) {
    calls.push_back("plain " + N(side) + " at " + N(x) + "," + N(y));
}
void RecordingMapCanvas::Line(int x1, int y1, int x2, int y2, Colour c, int width) {
    calls.push_back("line " + N(x1) + "," + N(y1) + "-" + N(x2) + "," + N(y2) + " " + MapColourName(c) +
                    " " + N(width));
}
void RecordingMapCanvas::Rect(int x, int y, int w, int h, Colour c, int width) {
    calls.push_back("rect " + N(x) + "," + N(y) + " " + N(w) + "x" + N(h) + " " + MapColourName(c) + " " +
                    N(width));
}
// The clip limit is not recorded, so calls differing only in it give equal lines. The Latin-1
// bytes go in unconverted.
void RecordingMapCanvas::Text(int x, int y, std::string_view latin1, int size, Colour c, int) {
    calls.push_back("text " + N(x) + "," + N(y) + " \"" + std::string(latin1) + "\" " + N(size) + " " +
                    MapColourName(c));
}

std::vector<std::string> RecordingMapCanvas::Lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

}  // namespace korvanne
