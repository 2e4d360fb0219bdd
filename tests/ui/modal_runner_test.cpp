// The modal runner's backdrop: the dimmed copy of the map under a dialog
// starts at the dialog's own corner of the back buffer, keeps the pixels
// where x + y is even and blackens the others, up to its last row and
// column.
#include <gtest/gtest.h>

#include <QImage>

#include "tests/ui/qt_support.h"
#include "ui/main_window.h"

namespace korvanne {
namespace {

// A back buffer whose every pixel names its own position.
QImage NumberedBuffer() {
    QImage img(kMapViewWidth, kMapViewHeight, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x % 256, y % 256, 1 + (x / 256) * 16 + y / 256));
    return img;
}

TEST(ModalRunner, TheDimmedBackdropComesFromTheDialogsCornerAndBlackensEveryOtherPixel) {
    testing::TestApp();
    const QImage back = NumberedBuffer();
    struct Case {
        int w, h, sx, sy;
    };
    const Case cases[] = {{313, 170, 0, 0}, {313, 170, 2, 21}, {591, 428, 190, 133}, {7, 5, 963, 595}};
    for (const Case& c : cases) {
        const QImage out = DimmedCopy(back, c.w, c.h, c.sx, c.sy);
        ASSERT_EQ(out.width(), c.w);
        ASSERT_EQ(out.height(), c.h);
        for (int y : {0, 1, c.h - 2, c.h - 1})
            for (int x : {0, 1, c.w - 2, c.w - 1}) {
                const QRgb want = (x + y) % 2 ? qRgb(0, 0, 0) : back.pixel(c.sx + x, c.sy + y);
                EXPECT_EQ(out.pixel(x, y), want) << c.sx << "," << c.sy << " at " << x << "," << y;
            }
    }
    // Past the buffer's edge the copy is black.
    const QImage edge = DimmedCopy(back, 4, 4, kMapViewWidth - 2, kMapViewHeight - 2);
    EXPECT_EQ(edge.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_EQ(edge.pixel(0, 0), back.pixel(kMapViewWidth - 2, kMapViewHeight - 2));
}

}  // namespace
}  // namespace korvanne
