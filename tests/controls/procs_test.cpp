// The kit's drawing procedures: greying, transparent drawing, the button
// frame and the gradient channel.
#include <gtest/gtest.h>

#include "controls/canvas.h"
#include "controls/procs.h"
#include "tests/controls/qt_app.h"
#include "tests/controls/recording_canvas.h"

namespace korvanne::controls {
namespace {

// Light and shadow are two different greys, both distinct from black and white, so each of the
// four results of the greying can be told apart.
const QColor kLight(0xDD, 0xDD, 0xDD);
const QColor kShadow(0x44, 0x44, 0x44);

TEST(GreyGlyph, ColourBySumOfChannels) {
    struct Case {
        QColor pixel;
        QColor expected;
    };
    // The sum of red, green and blue picks the result: above 550 white, above 250 light, above 60
    // shadow, otherwise black. The cases sit on both sides of each limit.
    const Case cases[] = {
        {QColor(255, 255, 41), Qt::white},   // 551
        {QColor(255, 255, 40), kLight},      // 550
        {QColor(200, 51, 0), kLight},        // 251
        {QColor(200, 50, 0), kShadow},       // 250
        {QColor(61, 0, 0), kShadow},         // 61
        {QColor(20, 20, 20), Qt::black},     // 60
        {QColor(0, 0, 0), Qt::black},
        {QColor(255, 255, 255), Qt::white},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GreyColour(c.pixel, kLight, kShadow).rgb(), c.expected.rgb())
            << c.pixel.name().toStdString();
        // The same through a glyph whose background (pixel 0, 0) differs.
        QImage glyph(4, 4, QImage::Format_RGB32);
        // The fill differs from all the case colours. Pixel (0, 0) names the background, so a case
        // equal to it would be left ungreyed.
        glyph.fill(QColor(1, 2, 3));
        glyph.setPixel(2, 2, c.pixel.rgb());
        GreyGlyph(glyph, kLight, kShadow);
        // The mask drops the alpha byte, which Format_RGB32 reads back as 0xFF, so that only the
        // colour is compared.
        EXPECT_EQ(glyph.pixel(2, 2) & 0xFFFFFF, c.expected.rgb() & 0xFFFFFF);
    }
}

TEST(GreyGlyph, BackgroundColourIsKeptAnywhere) {
    QImage glyph(10, 10, QImage::Format_RGB32);
    glyph.fill(QColor(255, 0, 255));  // would be light
    // The sum is 200, which lies between 61 and 250 and so becomes shadow. This one pixel proves
    // that the greying ran at all, since the others must stay as they are.
    glyph.setPixel(5, 5, qRgb(0, 0, 200));
    glyph.setPixel(9, 9, qRgb(255, 0, 255));
    GreyGlyph(glyph, kLight, kShadow);
    EXPECT_EQ(glyph.pixel(0, 0) & 0xFFFFFF, 0xFF00FFu);
    EXPECT_EQ(glyph.pixel(9, 9) & 0xFFFFFF, 0xFF00FFu);
    EXPECT_EQ(glyph.pixel(3, 7) & 0xFFFFFF, 0xFF00FFu);
    EXPECT_EQ(glyph.pixel(5, 5) & 0xFFFFFF, kShadow.rgb() & 0xFFFFFF);
}

TEST(GreyGlyph, OnlyUpToTenThousandPixels) {
    // 100 x 100 is 10000 pixels and is still greyed; one more column or row makes 10100 and leaves
    // the glyph untouched.
    for (auto [w, h, greyed] : {std::tuple{100, 100, true}, std::tuple{101, 100, false},
                                std::tuple{100, 101, false}, std::tuple{16, 16, true}}) {
        QImage glyph(w, h, QImage::Format_RGB32);
        glyph.fill(Qt::white);
        // The sum is 30, so greying turns this pixel black. In a glyph that is too large it keeps
        // 0x0A0A0A.
        glyph.setPixel(1, 1, qRgb(10, 10, 10));
        glyph.setPixel(w - 1, h - 1, qRgb(40, 40, 40));  // s = 120: shadow
        GreyGlyph(glyph, kLight, kShadow);
        EXPECT_EQ((glyph.pixel(w - 1, h - 1) & 0xFFFFFF) == (kShadow.rgb() & 0xFFFFFF), greyed)
            << w << "x" << h;
        EXPECT_EQ(glyph.pixel(1, 1) & 0xFFFFFF, greyed ? 0u : 0x0A0A0Au);
    }
}

QImage Checker() {
    // 4 x 2: red, key, red, key / key, blue, key, blue (key = green).
    QImage img(4, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            img.setPixel(x, y, ((x + y) % 2 == 1) ? qRgb(0, 255, 0) : (y == 0 ? qRgb(255, 0, 0) : qRgb(0, 0, 255)));
    return img;
}

TEST(BlitMaskedTransparent, KeyColourKeepsTheBackground) {
    QImage target(6, 4, QImage::Format_RGB32);
    target.fill(Qt::white);
    const QImage src = Checker();
    // The empty rectangle takes the whole bitmap and the zero size keeps it unstretched. Placed at
    // (1, 1), source pixel (1, 0) lands on (2, 1) and source pixel (1, 1) on (2, 2).
    BlitMaskedTransparent(target, src, 1, 1, QColor(0, 255, 0), QRect(), 0, 0);
    EXPECT_EQ(target.pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(target.pixel(2, 1) & 0xFFFFFF, 0xFFFFFFu);  // key: background
    EXPECT_EQ(target.pixel(2, 2) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(target.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(src, Checker());  // the source is left as it was
}

TEST(BlitMaskedTransparent, RectangleIsCutToTheBitmapAndStretched) {
    const QImage src = Checker();
    // Only 2 columns and 2 rows of the 10 x 10 request lie inside the 4 x 2 bitmap, so the size
    // shrinks while the corner stays.
    EXPECT_EQ(SourcePart(src, QRect(2, 0, 10, 10)), QRect(2, 0, 2, 2));
    EXPECT_EQ(SourcePart(src, QRect()), src.rect());
    QImage target(8, 8, QImage::Format_RGB32);
    target.fill(Qt::white);
    // The cut part (2, 0)-(4, 2) stretched to 4 x 4: each pixel doubled.
    BlitMaskedTransparent(target, src, 0, 0, QColor(0, 255, 0), QRect(2, 0, 10, 10), 4, 4);
    EXPECT_EQ(target.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(target.pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(target.pixel(2, 0) & 0xFFFFFF, 0xFFFFFFu);
    // Halving (3, 3) gives (1, 1) in the cut part, which is source pixel (3, 1), a blue one. The
    // exact colours hold only if stretching does not blend neighbours.
    EXPECT_EQ(target.pixel(3, 3) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(target.pixel(4, 0) & 0xFFFFFF, 0xFFFFFFu);  // nothing beyond 4 x 4
}

TEST(DrawBitmapTransparent, NoColourPaintsEveryPixel) {
    testing::QtApp();
    const QImage src = Checker();
    QImage target(4, 2, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        // The inner block ends the canvas's life before the image is compared and filled again.
        PainterCanvas c(target);
        // A default QColor is invalid and stands for no key, so the green pixels are painted too
        // and the target equals the source.
        DrawBitmapTransparentAt(c, 0, 0, QColor(), src);
    }
    EXPECT_EQ(target, src);
    target.fill(Qt::white);
    {
        PainterCanvas c(target);
        DrawBitmapTransparentAt(c, 0, 0, QColor(0, 255, 0), src);
    }
    EXPECT_EQ(target.pixel(1, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(target.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
}

TEST(DrawButtonFrame, RaisedAndSunkenEdges) {
    testing::QtApp();
    struct Probe {
        bool pressed;
        QPoint at;
        QRgb colour;
    };
    // On a 10 x 10 image the outer ring lies at 0 and 9 and the inner one at 1 and 8. Raised, the
    // inner grey shows at the right and bottom; pressed, it moves to the left and top, and (8, 8)
    // keeps the face colour. No probe expects the red or blue passed in.
    const Probe probes[] = {
        {false, {0, 0}, 0xFFFFFF},  {false, {0, 5}, 0xFFFFFF}, {false, {9, 9}, 0x000000},
        {false, {9, 0}, 0x000000},  {false, {8, 8}, 0x808080}, {false, {8, 4}, 0x808080},
        {false, {4, 4}, 0xC0C0C0},  {true, {0, 0}, 0x000000},  {true, {9, 9}, 0xFFFFFF},
        {true, {1, 1}, 0x808080},   {true, {1, 5}, 0x808080},  {true, {8, 8}, 0xC0C0C0},
    };
    for (const Probe& p : probes) {
        QImage img(10, 10, QImage::Format_RGB32);
        img.fill(kButtonFace);
        {
            PainterCanvas c(img);
            DrawButtonFrame(c, img.rect(), 1, Qt::red, Qt::blue, p.pressed);
        }
        EXPECT_EQ(img.pixel(p.at) & 0xFFFFFF, p.colour)
            << (p.pressed ? "pressed " : "raised ") << p.at.x() << "," << p.at.y();
    }
}

TEST(DrawDropDownArrow, TriangleInTheFontColour) {
    RecordingCanvas c;
    DrawDropDownArrow(c, 10, 20, Qt::blue);
    // The count is asserted first because indexing an empty list would end the test run.
    ASSERT_EQ(c.CallsOf("polygon").size(), 1);
    EXPECT_EQ(c.CallsOf("polygon")[0], "polygon #0000ff 10,20 13,20 12,22 outlined");
}

TEST(Gradient, WhiteToBlackOverTenRows) {
    // Each row is 25.5 further on, and the step's product is rounded half to even before it is
    // subtracted: row 1 takes 26 from 255 and gives 229, row 3 takes 76 (from 76.5) and gives 179.
    // Rounding the result instead would give 230 and 178.
    const int expected[] = {255, 229, 204, 179, 153, 127, 102, 77, 51, 25};
    for (int s = 0; s < 10; ++s) EXPECT_EQ(GradientChannel(255, 0, 10, s), expected[s]) << s;
    // The end colour belongs to step 10, one past the last of the ten rows, so a drawn gradient
    // stops at 25.
    EXPECT_EQ(GradientChannel(255, 0, 10, 10), 0);
    // Rising channels add the same steps.
    EXPECT_EQ(GradientChannel(0, 255, 10, 3), 76);
    EXPECT_EQ(GradientChannel(0, 255, 10, 7), 178);
    EXPECT_EQ(GradientColour(Qt::white, Qt::black, 10, 5), QColor(127, 127, 127));
}

TEST(ColourDepth, LowColourIsFifteenBitsOrLess) {
    EXPECT_TRUE(IsLowColour(8));
    EXPECT_TRUE(IsLowColour(15));
    EXPECT_FALSE(IsLowColour(16));
    EXPECT_FALSE(IsLowColour(32));
}

}  // namespace
}  // namespace korvanne::controls
