// The button kit: the face layout, glyph cells, states, groups and the
// mouse.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "controls/buttons.h"
#include "controls/canvas.h"
#include "tests/controls/qt_app.h"
#include "tests/controls/recording_canvas.h"

namespace korvanne::controls {
namespace {

// Tests the button kit from its layout arithmetic up to its reaction to the mouse. The first tests
// call the free functions that place a face and cut a glyph strip into cells; the later ones build
// real buttons on a plain parent widget. Painting is checked in two ways: a RecordingCanvas lists
// the drawing calls as text, which fixes positions and colours, and a PainterCanvas on an image
// gives pixels to read back. Mouse behaviour is driven by QTest or by enter and leave events sent
// straight to the button.
TEST(ButtonLayout, FourLayouts) {
    struct Case {
        ButtonLayout layout;
        int W, H, GW, GH, TW, TH, S, M;
        FacePlacement expected;
    };
    // A 100 x 25 button, a 16 x 16 glyph, a 40 x 13 caption, spacing 1.
    const Case cases[] = {
        {ButtonLayout::GlyphLeft, 100, 25, 16, 16, 40, 13, 1, 0, {39, 6, 22, 4, 81}},
        {ButtonLayout::GlyphLeft, 100, 25, 16, 16, 40, 13, 1, 4, {39, 6, 22, 4, 81}},
        {ButtonLayout::GlyphRight, 100, 25, 16, 16, 40, 13, 1, 0, {21, 6, 63, 4, 17}},
        {ButtonLayout::GlyphTop, 100, 50, 16, 16, 40, 13, 1, 0, {30, 26, 42, 9, 72}},
        {ButtonLayout::GlyphTop, 100, 50, 16, 16, 40, 13, 1, 4, {26, 26, 42, 9, 70}},
        {ButtonLayout::GlyphBottom, 100, 50, 16, 16, 40, 13, 1, 0, {30, 9, 42, 26, 72}},
        {ButtonLayout::GlyphBottom, 100, 50, 16, 16, 40, 13, 1, 4, {26, 9, 42, 26, 70}},
        // Odd sizes: division truncates.
        {ButtonLayout::GlyphLeft, 75, 23, 0, 0, 33, 13, 1, 0, {22, 5, 21, 11, 57}},
    };
    // The first row traced: half the width plus the spacing less half the caption is 50 + 1 - 20 =
    // 31, and half the glyph moves the caption to 39. The glyph ends one pixel before it, at 39 -
    // 1 - 16 = 22, and the mark stands at 39 + 40 + 2 = 81. An M of 4 changes nothing with the
    // glyph at the left; with the glyph above or below, it moves the caption from 30 to 26 and the
    // mark from 72 to 70.
    for (const Case& c : cases) {
        const FacePlacement f = PlaceFace(c.layout, c.W, c.H, c.GW, c.GH, c.TW, c.TH, c.S, c.M);
        EXPECT_EQ(f.captionLeft, c.expected.captionLeft) << static_cast<int>(c.layout) << " M" << c.M;
        EXPECT_EQ(f.captionTop, c.expected.captionTop) << static_cast<int>(c.layout);
        EXPECT_EQ(f.glyphLeft, c.expected.glyphLeft) << static_cast<int>(c.layout);
        EXPECT_EQ(f.glyphTop, c.expected.glyphTop) << static_cast<int>(c.layout);
        EXPECT_EQ(f.markLeft, c.expected.markLeft) << static_cast<int>(c.layout);
    }
}

TEST(GlyphCells, StripsAndSingles) {
    struct Case {
        int w, h, previous;
        GlyphCells expected;
    };
    // A width that is a multiple of the height gives square cells, so 48 x 16 makes three.
    // Otherwise the earlier count stays and divides the width: 40 / 3 truncates to 13. With no
    // earlier count the whole width is one cell and the count stays 0. A zero width or height
    // clears both values, whatever came before.
    const Case cases[] = {
        {48, 16, 0, {3, 16}},  // normal, disabled, pressed
        {32, 32, 0, {1, 32}},  // one picture in every state
        {32, 16, 0, {2, 16}},
        {40, 16, 0, {0, 40}},  // not a multiple, on a new button: one cell 40 wide
        {40, 16, 3, {3, 13}},  // after a 48 x 16 strip the count stays 3
        {0, 16, 3, {0, 0}},
        {16, 0, 3, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountGlyphCells(c.w, c.h, c.previous), c.expected) << c.w << "x" << c.h;
    // States count from 1, and a cell starts at (state - 1) times the cell size. A state beyond
    // the strip's count falls back to the first cell, as state 3 does with two cells.
    EXPECT_EQ(GlyphCellLeft(1, {3, 16}), 0);
    EXPECT_EQ(GlyphCellLeft(2, {3, 16}), 16);
    EXPECT_EQ(GlyphCellLeft(3, {3, 16}), 32);
    EXPECT_EQ(GlyphCellLeft(3, {2, 16}), 0);
    EXPECT_EQ(GlyphCellLeft(2, {2, 16}), 16);
    EXPECT_EQ(GlyphCellLeft(2, {1, 32}), 0);
}

// Builds a strip of square cells side by side, one plain colour each, in the order of the states.
QImage Strip(std::initializer_list<QRgb> cells, int size = 16) {
    QImage img(size * static_cast<int>(cells.size()), size, QImage::Format_RGB32);
    int i = 0;
    for (QRgb c : cells) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) img.setPixel(i * size + x, y, c);
        // Bottom-left pixel of the strip is its transparent colour.
        ++i;
    }
    return img;
}

TEST(BaseButton, GlyphCellPerState) {
    testing::QtApp();
    QWidget parent;
    TZK_basebutton b(&parent, 32);
    QImage strip = Strip({qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200)});
    // Without this pixel the first cell's red would sit in the bottom-left corner, become the
    // transparent colour and take the whole normal cell with it.
    strip.setPixel(0, 15, qRgb(255, 255, 255));  // the transparent colour
    b.SetGlyph(strip);
    EXPECT_EQ(b.Cells(), (GlyphCells{3, 16}));
    EXPECT_EQ(b.GlyphTransparent().rgb() & 0xFFFFFF, 0xFFFFFFu);
    // Pixel (5,5) lies well inside a cell and away from the transparent corner, so it shows which
    // cell was cut out: red for normal, green for disabled, blue for pressed.
    EXPECT_EQ(b.MakeGlyphVariant(1).pixel(5, 5) & 0xFFFFFF, 0xC80000u);
    EXPECT_EQ(b.MakeGlyphVariant(2).pixel(5, 5) & 0xFFFFFF, 0x00C800u);
    EXPECT_EQ(b.MakeGlyphVariant(3).pixel(5, 5) & 0xFFFFFF, 0x0000C8u);
    // A 40 x 16 glyph afterwards keeps three cells.
    b.SetGlyph(QImage(40, 16, QImage::Format_RGB32));
    EXPECT_EQ(b.Cells(), (GlyphCells{3, 13}));
    // A new button has no earlier count to keep, so the same 40 x 16 picture gives a different
    // answer here.
    TZK_basebutton fresh(&parent, 32);
    fresh.SetGlyph(QImage(40, 16, QImage::Format_RGB32));
    EXPECT_EQ(fresh.Cells(), (GlyphCells{0, 40}));
}

TEST(BaseButton, FlatGrayedInactiveGreysUntilTheMouseIsOver) {
    testing::QtApp();
    QWidget parent;
    TZK_basebutton b(&parent, 32);
    QImage glyph(16, 16, QImage::Format_RGB32);
    // Magenta fills the bottom-left corner too and so becomes the transparent colour; the one
    // pixel at (5,5) is the glyph proper.
    glyph.fill(qRgb(255, 0, 255));
    glyph.setPixel(5, 5, qRgb(200, 30, 30));  // s = 260: light when greyed
    b.SetGlyph(glyph);
    b.SetLightColor(QColor(0xEE, 0xEE, 0xEE));
    b.SetFlat(true);
    EXPECT_FALSE(b.Framed());
    // The flat button at rest shows its glyph in grey: the pixel takes the light colour set above
    // instead of its own red.
    EXPECT_EQ(b.MakeGlyphVariant(1).pixel(5, 5) & 0xFFFFFF, 0xEEEEEEu);
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    // Sent directly, so the test depends neither on a visible window nor on the real pointer.
    QCoreApplication::sendEvent(&b, &enter);
    EXPECT_TRUE(b.Framed());
    EXPECT_EQ(b.MakeGlyphVariant(1).pixel(5, 5) & 0xFFFFFF, 0xC81E1Eu);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&b, &leave);
    EXPECT_FALSE(b.Framed());
    // The group must come first, because SetDown has no effect in group 0. A button that is down
    // then keeps its colours without the mouse.
    b.SetGroupIndex(1);
    b.SetDown(true);
    EXPECT_EQ(b.MakeGlyphVariant(1).pixel(5, 5) & 0xFFFFFF, 0xC81E1Eu);
}

TEST(BaseButton, DownOnlyWithinAGroup) {
    testing::QtApp();
    QWidget parent, other;
    TZK_basebutton a(&parent, 32), b(&parent, 32), c(&parent, 32), d(&other, 32), e(&parent, 32);
    a.SetDown(true);
    EXPECT_FALSE(a.Down());  // group 0
    a.SetGroupIndex(3);
    b.SetGroupIndex(3);
    c.SetGroupIndex(4);
    d.SetGroupIndex(3);
    a.SetDown(true);
    c.SetDown(true);
    d.SetDown(true);
    EXPECT_TRUE(a.Down());
    // Pressing b releases a, since both share a parent and group 3. c differs in its group and d
    // in its parent, so they stay down.
    b.SetDown(true);
    EXPECT_TRUE(b.Down());
    EXPECT_FALSE(a.Down());  // released by its group
    EXPECT_TRUE(c.Down());   // another group
    EXPECT_TRUE(d.Down());   // another parent
    // Leaving the group also releases the button, which keeps the rule that a button in group 0 is
    // never down.
    b.SetGroupIndex(0);
    EXPECT_FALSE(b.Down());
    (void)e;
}

TEST(BaseButton, ClickOnlyWhenReleasedOverAnEnabledButton) {
    testing::QtApp();
    QWidget parent;
    parent.resize(200, 100);
    TZK_GradientButton b(&parent, 32);
    // The button is 80 wide, so the release at x = 150 below falls outside it, while (5,5) is
    // inside.
    b.setGeometry(10, 10, 80, 25);
    b.SetCaption("&Send");
    parent.show();
    int clicks = 0;
    b.OnClick = [&] { ++clicks; };
    EXPECT_EQ(b.focusPolicy(), Qt::NoFocus);

    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    // Pressed over it, released outside: no click.
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    // 2 while the button is held; the release brings it back to 0 whether or not it counts as a
    // click.
    EXPECT_EQ(b.PressState(), 2);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(150, 5));
    EXPECT_EQ(b.PressState(), 0);
    EXPECT_EQ(clicks, 1);
    // The right button does nothing.
    QTest::mouseClick(&b, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    // Space never clicks: the button takes no focus.
    QTest::keyClick(&b, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
    // The accelerator does.
    EXPECT_EQ(b.Accelerator(), QChar('s'));
    // Called directly, with no key event. It shares the click path and the enabled check: it
    // raises the count to 2 here and leaves it there once the button is disabled.
    b.TriggerAccelerator();
    EXPECT_EQ(clicks, 2);
    // Disabled: nothing.
    b.SetButtonEnabled(false);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    b.TriggerAccelerator();
    EXPECT_EQ(clicks, 2);
}

TEST(BaseButton, DisabledCaptionIsSilverThenGreyTwoPixelsOn) {
    testing::QtApp();
    QWidget parent;
    TZK_basebutton b(&parent, 32);
    b.resize(100, 25);
    b.SetCaption("Abort");
    RecordingCanvas enabled(QSize(100, 25));
    b.PaintTo(enabled);
    // An enabled caption is drawn once. The disabled one takes two calls, silver first and grey
    // second, so the grey lies on top where they overlap.
    ASSERT_EQ(enabled.CallsOf("text").size(), 1);
    b.SetButtonEnabled(false);
    RecordingCanvas disabled(QSize(100, 25));
    b.PaintTo(disabled);
    const QStringList texts = disabled.CallsOf("text");
    // Both entries are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(texts.size(), 2);
    // Caption 30 x 13 (the recording measures 6 pixels a character) on a
    // 100 x 25 button without glyph: left 50 + 1 - 15 = 36, top 12 - 6 = 6.
    EXPECT_TRUE(texts[0].startsWith("text 36,6 ")) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains("#c0c0c0"));
    EXPECT_TRUE(texts[1].startsWith("text 38,8 ")) << texts[1].toStdString();
    EXPECT_TRUE(texts[1].contains("#808080"));
}

TEST(BaseButton, DropDownMarkBesideTheCaption) {
    testing::QtApp();
    QWidget parent;
    TZK_basebutton b(&parent, 32);
    b.resize(100, 50);
    b.SetCaption("Menu");  // 24 x 13 in the recording
    b.SetLayout(ButtonLayout::GlyphTop);
    QMenu menu;
    b.SetDropDownMenu(&menu);
    RecordingCanvas c(QSize(100, 50));
    b.PaintTo(c);
    // M = 4: caption left 50 - 12 - 4 = 34; B = 0 + 13 + 1 + 2 = 16,
    // caption top 0 + 25 + 1 - 8 = 18; mark at 34 + 24 + 2 + 2 = 62, 19.
    ASSERT_EQ(c.CallsOf("polygon").size(), 1);
    // The three points make a small triangle pointing down, three pixels wide and two high.
    EXPECT_TRUE(c.CallsOf("polygon")[0].contains(" 62,19 65,19 64,21")) << c.CallsOf("polygon")[0].toStdString();
    EXPECT_TRUE(c.CallsOf("text")[0].startsWith("text 34,18 "));
    // Turns off the mark alone; the menu stays attached to the button.
    b.SetMarkDropDown(false);
    RecordingCanvas none(QSize(100, 50));
    b.PaintTo(none);
    EXPECT_TRUE(none.CallsOf("polygon").isEmpty());
}

TEST(GradientButton, RowsAndLowColourFace) {
    testing::QtApp();
    QWidget parent;
    TZK_GradientButton b(&parent, 32);
    b.resize(40, 10);
    b.SetVertical(true);
    b.SetLightColor(Qt::white);
    b.SetShadowColor(Qt::black);
    b.SetBevelWidth(0);
    RecordingCanvas c(QSize(40, 10));
    b.PaintTo(c);
    const QStringList fills = c.CallsOf("fill");
    ASSERT_GE(fills.size(), 10);
    // The colour runs from light in the top row to shadow at the bottom, one fill per row. Row 3
    // of 10 has lost three tenths of 255 and stands at 178.5, expected as 179; row 7 stands at
    // 76.5, expected as 77.
    EXPECT_EQ(fills[0], "fill 0,0 40x1 #ffffff");
    EXPECT_EQ(fills[3], "fill 0,3 40x1 #b3b3b3");  // 179
    EXPECT_EQ(fills[7], "fill 0,7 40x1 #4d4d4d");  // 77

    // Built with 8 instead of 32, the button paints one flat silver face in place of the gradient.
    TZK_GradientButton low(&parent, 8);
    low.resize(40, 10);
    low.SetBevelWidth(0);
    RecordingCanvas lc(QSize(40, 10));
    low.PaintTo(lc);
    ASSERT_EQ(lc.CallsOf("fill").size(), 1);
    EXPECT_EQ(lc.CallsOf("fill")[0], "fill 0,0 40x10 #c0c0c0");
    // Brings the gradient back even at 8. This button was not set to vertical, so its fills run
    // across the width at the full height of 10.
    low.SetPaint256(true);
    RecordingCanvas lp(QSize(40, 10));
    low.PaintTo(lp);
    EXPECT_EQ(lp.CallsOf("fill").size(), 41);
    EXPECT_TRUE(lp.CallsOf("fill")[0].contains("2x10"));
}

TEST(ImageButton, PicturesByState) {
    testing::QtApp();
    QWidget parent;
    TZK_ImageButton b(&parent, 32);
    b.resize(30, 30);
    QImage up(30, 30, QImage::Format_RGB32);
    up.fill(Qt::red);
    b.SetUpImage(up);
    // Setting the up picture also fills the slots that are still empty, so a button with one
    // picture has something to show in each state. A picture set later replaces the filled-in one,
    // as with the down picture below.
    EXPECT_EQ(b.DownImage(), up);  // filled in from the up picture
    EXPECT_EQ(b.MouseOverImage(), up);
    QImage down(30, 30, QImage::Format_RGB32);
    down.fill(Qt::blue);
    b.SetDownImage(down);
    EXPECT_EQ(b.CurrentImage(), up);
    parent.show();
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(b.CurrentImage(), down);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(b.CurrentImage(), up);

    QImage frame(30, 30, QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    {
        // The inner block ends the canvas before the frame is read back.
        PainterCanvas c(frame);
        b.PaintTo(c);
    }
    EXPECT_EQ(frame.pixel(15, 15) & 0xFFFFFF, 0xFF0000u);
}

TEST(ImageButton, StretchShowsTheTopLeftOfALargePictureAndStretchesASmallOne) {
    testing::QtApp();
    QWidget parent;
    TZK_ImageButton b(&parent, 32);
    b.resize(30, 30);
    b.SetBevelWidth(0);
    QImage large(60, 60, QImage::Format_RGB32);
    large.fill(Qt::blue);
    // Paints only the top-left quarter red, exactly the size of the button. If the picture were
    // shrunk to fit, pixel (29,29) would come from the far blue corner instead.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) large.setPixel(x, y, qRgb(255, 0, 0));
    b.SetUpImage(large);
    QImage frame(30, 30, QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    {
        PainterCanvas c(frame);
        b.PaintTo(c);
    }
    EXPECT_EQ(frame.pixel(29, 29) & 0xFFFFFF, 0xFF0000u);  // only the red quarter, full scale
    QImage small(15, 15, QImage::Format_RGB32);
    small.fill(Qt::green);
    // The bottom-left corner of this picture is green, and green is still drawn: the rule that
    // makes a glyph's bottom-left pixel transparent does not hold here.
    small.setPixel(0, 0, qRgb(255, 255, 255));  // transparent colour: left clear
    TZK_ImageButton s(&parent, 32);
    s.resize(30, 30);
    s.SetBevelWidth(0);
    s.SetUpImage(small);
    // Clears the red left by the first button; otherwise the alpha check at (1,1) would find that
    // paint and fail.
    frame.fill(Qt::transparent);
    {
        PainterCanvas c(frame);
        s.PaintTo(c);
    }
    EXPECT_EQ(frame.pixel(29, 29) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(qAlpha(frame.pixel(1, 1)), 0);  // the white pixel, stretched to 2 x 2
    // At twice the size the white pixel covers 0 to 1 in both directions, so (2,2) is the first
    // pixel that must be opaque.
    EXPECT_EQ(qAlpha(frame.pixel(2, 2)), 255);
}

TEST(ImageButton, MouseOverPictureWhileTheMouseIsOver) {
    testing::QtApp();
    QWidget parent;
    TZK_ImageButton b(&parent, 32);
    QImage up(30, 30, QImage::Format_RGB32), over(30, 30, QImage::Format_RGB32);
    up.fill(Qt::red);
    over.fill(Qt::yellow);
    b.SetUpImage(up);
    // Comes after SetUpImage and replaces the up picture that was filled in there.
    b.SetMouseOverImage(over);
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
    QCoreApplication::sendEvent(&b, &enter);
    EXPECT_TRUE(b.Hot());
    EXPECT_EQ(b.CurrentImage(), over);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&b, &leave);
    EXPECT_FALSE(b.Hot());
    EXPECT_EQ(b.CurrentImage(), up);
}

TEST(BaseButton, PressingPopsTheMenuUpUnderTheBottomLeftCorner) {
    testing::QtApp();
    QWidget parent;
    parent.setGeometry(100, 100, 300, 200);
    TZK_basebutton b(&parent, 32);
    b.setGeometry(20, 30, 80, 25);
    QMenu menu;
    menu.addAction(QStringLiteral("Hold"));
    b.SetDropDownMenu(&menu);
    parent.show();
    // The test goes on while the menu is open, so the press must show the menu without waiting for
    // a choice.
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b.PressState(), 0);  // released again before the menu comes up
    EXPECT_TRUE(menu.isVisible());
    // The button is 25 high, so the point (0,25) in its own coordinates is the first one below its
    // left edge.
    EXPECT_EQ(menu.pos(), b.mapToGlobal(QPoint(0, 25)));
    // An open popup takes the mouse and keyboard, so it is closed before the widgets go.
    menu.hide();
}

}  // namespace
}  // namespace korvanne::controls
