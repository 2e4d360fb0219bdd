// The runs of text a widget draws, read from a recording paint engine
// instead of pixels: each run as the painter hands it on, with the box of
// its line (from the top of its letters' ascent to the bottom of their
// descent) in the widget's coordinates.
#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

namespace korvanne::testing {

struct DrawnText {
    QString text;
    QRectF box;
};

// Everything the widget (and its children) draws as text when painted once.
std::vector<DrawnText> TextDrawnBy(QWidget* widget);

// The runs' texts one after another, without the spaces, the line breaks
// and the zero-width break marks between them: what a reader sees of them.
QString SeenLetters(const std::vector<DrawnText>& runs);

}  // namespace korvanne::testing
