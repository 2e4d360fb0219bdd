// The bevelled label: its copies by bevel and state, its measured text and
// its painting.
#include <gtest/gtest.h>

#include "controls/canvas.h"
#include "controls/label3d.h"
#include "tests/controls/qt_app.h"
#include "tests/controls/recording_canvas.h"

namespace korvanne::controls {
namespace {

// Three different colours, so a copy drawn in the wrong one fails the comparison; blue also shows
// when a disabled label swaps its face colour for grey.
const QColor H = Qt::white, S = Qt::darkGray, F = Qt::blue;

TEST(Label3D, CopiesByBevel) {
    struct Case {
        Label3DBevel bevel;
        int size;
        bool enabled;
        // Compared in order: the face comes last, at offset 0,0, so it is painted over the shifted
        // copies. The size is the shift in pixels, so 2 gives -2,-2 and 2,2.
        std::vector<TextCopy> expected;
    };
    const Case cases[] = {
        {Label3DBevel::Raised, 2, true, {{-2, -2, H}, {2, 2, S}, {0, 0, F}}},
        {Label3DBevel::Lowered, 1, true, {{-1, -1, S}, {1, 1, H}, {0, 0, F}}},
        {Label3DBevel::Shadow, 1, true, {{1, 1, S}, {0, 0, F}}},
        {Label3DBevel::None, 1, true, {{0, 0, F}}},
        // Disabled: no up-left copy, the face in grey text.
        {Label3DBevel::Raised, 1, false, {{1, 1, S}, {0, 0, kGrayText}}},
        {Label3DBevel::Shadow, 1, false, {{1, 1, S}, {0, 0, kGrayText}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Label3DCopies(c.bevel, c.size, c.enabled, H, S, F), c.expected)
            << static_cast<int>(c.bevel) << " " << c.enabled;
}

TEST(Label3D, MeasuredText) {
    EXPECT_EQ(Label3DMeasuredText("", true), " ");
    EXPECT_EQ(Label3DMeasuredText("", false), " ");
    // A lone "&" gains a blank only when the flag is true; an empty text becomes a blank with
    // either value.
    EXPECT_EQ(Label3DMeasuredText("&", true), "& ");
    EXPECT_EQ(Label3DMeasuredText("&", false), "&");
    EXPECT_EQ(Label3DMeasuredText("Jena", true), "Jena");
}

TEST(Label3D, PaintsPlainTextWithItsCopies) {
    testing::QtApp();
    TLabel3D label;
    // Turned off before the resize, so that setting the caption cannot change the 80x16 the text
    // rectangles are checked against.
    label.SetAutoSize(false);
    label.resize(80, 16);
    label.SetCaption("<b>Jena</b>");
    label.SetShadowSize(2);
    label.SetFontColor(Qt::black);
    RecordingCanvas c(QSize(80, 16));
    label.PaintTo(c);
    const QStringList texts = c.CallsOf("text");
    // The bevel is not set here, so the three copies are those of a raised label. Each keeps the
    // full 80x16 and only its corner moves.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].startsWith("text -2,-2 80x16")) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains("#ffffff"));
    EXPECT_TRUE(texts[1].startsWith("text 2,2 80x16"));
    EXPECT_TRUE(texts[1].contains("#808080"));
    EXPECT_TRUE(texts[2].startsWith("text 0,0 80x16"));
    // The markup is the text itself.
    EXPECT_EQ(c.Texts()[2], "<b>Jena</b>");
    EXPECT_EQ(c.CallsOf("fill").size(), 1);

    label.SetTransparent(true);
    // A fresh canvas, since the first one already holds a fill.
    RecordingCanvas t(QSize(80, 16));
    label.PaintTo(t);
    EXPECT_TRUE(t.CallsOf("fill").isEmpty());
}

TEST(Label3D, DisabledRaisedLabelHasNoHighlightCopy) {
    testing::QtApp();
    TLabel3D label;
    label.SetAutoSize(false);
    label.resize(60, 16);
    label.SetCaption("Weimar");
    label.setEnabled(false);
    RecordingCanvas c(QSize(60, 16));
    label.PaintTo(c);
    const QStringList texts = c.CallsOf("text");
    // Shadow and disabled face are both #808080, so only the offsets, 1,1 and then 0,0, tell the
    // two apart.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith("text 1,1 ") && texts[0].contains("#808080"));
    EXPECT_TRUE(texts[1].startsWith("text 0,0 ") && texts[1].contains("#808080"));
}

TEST(Label3D, AutoSizeMeasuresAnEmptyCaptionAsABlank) {
    testing::QtApp();
    TLabel3D label;
    label.SetCaption("");
    EXPECT_GT(label.width(), 0);
    EXPECT_GT(label.height(), 0);
}

}  // namespace
}  // namespace korvanne::controls
