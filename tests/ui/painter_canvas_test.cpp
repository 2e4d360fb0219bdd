// The map canvas on Qt: the counters' texts drawn from their kept layouts
// have exactly the pixels the painter's own text drawing gives them, and the
// pen kept from one line to the next draws what a fresh pen draws.  Both
// sides are drawn with the same font here, so the comparison holds whatever
// font the machine has.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <string>

#include "controls/text.h"
#include "tests/ui/qt_support.h"
#include "ui/art.h"
#include "ui/painter_canvas.h"

namespace korvanne {
namespace {

using testing::TestApp;

// A surface with something under the text: edges of light and dark, so
// that the text's soft pixels blend with different colours.
QImage Background() {
    QImage img(200, 40, QImage::Format_RGB32);
    QPainter p(&img);
    for (int x = 0; x < 200; x += 10)
        p.fillRect(x, 0, 10, 40, (x / 10) % 2 ? QColor(0xd8, 0xd0, 0x9a) : QColor(0x7f, 0x9c, 0xd8));
    return img;
}

// How the counter texts were drawn before they were kept: a new font and
// the painter's text drawing into the counter's cut rectangle.
void DrawnAfresh(QImage& img, int x, int y, const std::string& latin1, int size, Colour c,
                 int clipRight) {
    QPainter p(&img);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(size * 96 / 72);
    p.setFont(f);
    p.setPen(ToQColor(c));
    const int w = std::max(0, clipRight - x);
    p.drawText(QRect(x, y, w, size * 96 / 72 + 4), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               controls::FromLatin1(latin1));
}

TEST(MapPainterCanvas, CounterTextsFromTheirKeptLayoutsHaveThePaintersPixels) {
    TestApp();
    const Art art;   // the texts need no pictures
    CounterTextCache kept;
    const struct Case {
        const char* text;
        int x, size, clipRight;
        Colour colour;
    } cases[] = {
        {"7000", 66, 9, 90, Colour::Black},
        {"42", 70, 8, 90, Colour::Red},
        {"Division Dupo", 4, 9, 90, Colour::Black},    // a name cut at its length
        {"Bernadotte", 4, 8, 90, Colour::Red},
        {"Hohenlohe-Ingelf", 4, 8, 90, Colour::Black},   // wider than its counter: cut at the edge
        {"W\xfcrzburg", 4, 8, 90, Colour::Black},        // Latin-1
        {"Davout ", 4, 9, 90, Colour::Black},            // a trailing space
        {"a\tb\nc\rd", 4, 9, 90, Colour::Black},         // one line of spaces
        {"12345678", 66, 9, 90, Colour::Red},            // past the edge
        {"8", 95, 9, 90, Colour::Black},                 // no room at all
        {"", 4, 9, 90, Colour::Black},
        {"I", 20, 9, 90, Colour::Black},
        {"1\x9c" "2", 4, 9, 90, Colour::Black},          // the painter's variant mark
    };
    for (int paint = 0; paint < 2; ++paint) {
        // The first paint lays the texts out, the second draws them kept.
        for (const Case& t : cases) {
            QImage expected = Background(), drawn = Background();
            DrawnAfresh(expected, t.x, 10, t.text, t.size, t.colour, t.clipRight);
            {
                MapPainterCanvas c(drawn, art, nullptr, &kept);
                c.Text(t.x, 10, t.text, t.size, t.colour, t.clipRight);
            }
            EXPECT_EQ(drawn, expected) << "\"" << t.text << "\" in paint " << paint;
        }
    }
    // The same text in another size is laid out again.
    const std::size_t before = kept.Size();
    {
        QImage img = Background();
        MapPainterCanvas c(img, art, nullptr, &kept);
        c.Text(4, 10, "7000", 12, Colour::Black, 90);
    }
    EXPECT_EQ(kept.Size(), before + 1);
}

TEST(MapPainterCanvas, AKeptPenDrawsWhatAFreshOneDraws) {
    TestApp();
    const Art art;
    QImage expected(120, 120, QImage::Format_RGB32), drawn(120, 120, QImage::Format_RGB32);
    expected.fill(Qt::white);
    drawn.fill(Qt::white);
    const struct {
        int x1, y1, x2, y2;
        Colour c;
        int width;
    } lines[] = {{0, 0, 54, 0, Colour::Black, 1},   {54, 0, 82, 46, Colour::Black, 1},
                 {82, 46, 54, 94, Colour::Red, 1},  {10, 10, 100, 10, Colour::Yellow, 2},
                 {10, 20, 100, 90, Colour::Yellow, 2}, {5, 100, 110, 100, Colour::Black, 1}};
    {
        QPainter p(&expected);
        for (const auto& l : lines) {
            p.setPen(QPen(ToQColor(l.c), l.width));
            p.drawLine(l.x1, l.y1, l.x2, l.y2);
        }
        p.setPen(QPen(ToQColor(Colour::Navy), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(30, 30, 4, 4);
        p.drawRect(40, 30, 4, 4);
    }
    {
        MapPainterCanvas c(drawn, art);
        for (const auto& l : lines) c.Line(l.x1, l.y1, l.x2, l.y2, l.c, l.width);
        c.Rect(30, 30, 4, 4, Colour::Navy, 2);
        c.Rect(40, 30, 4, 4, Colour::Navy, 2);
    }
    EXPECT_EQ(drawn, expected);
}

}  // namespace
}  // namespace korvanne
