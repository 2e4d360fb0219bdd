/*
 * Draws bitmaps with a transparent colour, greys glyphs, and computes button frames and gradients.
 * The bitmap routines first settle which part of the source counts, then draw it at its own size
 * or stretched; one writes pixels straight into an image, the others hand a private cut to the
 * canvas. Colour matches look at red, green and blue alone. Button frames are one-pixel edge lines
 * whose painting order decides which colour owns the shared corners.
 */
#include "controls/procs.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

#include "controls/canvas.h"

namespace korvanne::controls {

bool SameRgb(QColor a, QColor b) { return (a.rgb() & 0xFFFFFFu) == (b.rgb() & 0xFFFFFFu); }

QRect SourcePart(const QImage& source, const QRect& sourceRect) {
    const int left = sourceRect.left();
    const int top = sourceRect.top();
    const int w = ZkMin(sourceRect.width(), source.width() - left);
    const int h = ZkMin(sourceRect.height(), source.height() - top);
    // A default QRect has size 0 and so means the whole bitmap, and so does a rectangle that
    // starts past the right or bottom edge. One that only overhangs is cut: from left 15, a width
    // of 10 in a bitmap 20 wide becomes 5.
    if (w <= 0 || h <= 0 || sourceRect.isEmpty()) return source.rect();
    return QRect(left, top, w, h);
}

void BlitMaskedTransparent(QImage& target, const QImage& source, int x, int y,
                           QColor transparent, const QRect& sourceRect, int targetHeight,
                           int targetWidth) {
    if (source.isNull() || target.isNull()) return;
    const QRect part = SourcePart(source, sourceRect);
    // Both target sizes must be non-zero to stretch; if either is 0, the part keeps its own width
    // and height.
    const int tw = (targetWidth != 0 && targetHeight != 0) ? targetWidth : part.width();
    const int th = (targetWidth != 0 && targetHeight != 0) ? targetHeight : part.height();
    if (tw <= 0 || th <= 0) return;
    // One known 32-bit format lets the scan lines below be read as QRgb, whatever format the
    // source came in.
    const QImage src = source.convertToFormat(QImage::Format_RGB32);
    const QRgb key = transparent.rgb() & 0xFFFFFFu;
    const bool argb = target.hasAlphaChannel();
    for (int ty = 0; ty < th; ++ty) {
        const int dy = y + ty;
        if (dy < 0 || dy >= target.height()) continue;
        // Nearest source pixel of the stretch, as a plain stretch copies it.
        const int sy = part.top() + static_cast<int>(static_cast<long long>(ty) * part.height() / th);
        const auto* sline = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
        for (int tx = 0; tx < tw; ++tx) {
            const int dx = x + tx;
            if (dx < 0 || dx >= target.width()) continue;
            // Multiplying before dividing spreads the source evenly: a part 4 wide stretched to 8
            // takes column 2 for tx 4 and 5. As tx stays below tw, the result stays inside the
            // part.
            const int sx = part.left() + static_cast<int>(static_cast<long long>(tx) * part.width() / tw);
            const QRgb p = sline[sx] & 0xFFFFFFu;
            if (p == key) continue;
            // The mask took the alpha byte off p, so a target with an alpha channel needs it set
            // again, or the pixel would be invisible.
            target.setPixel(dx, dy, argb ? (p | 0xFF000000u) : p);
        }
    }
}

void DrawBitmapTransparent(Canvas& canvas, int x, int y, QColor colour, const QImage& bitmap,
                           const QRect& sourceRect, int targetHeight, int targetWidth) {
    if (bitmap.isNull()) return;
    const QRect part = SourcePart(bitmap, sourceRect);
    QImage cut = bitmap.copy(part);
    const bool stretch = targetWidth != 0 && targetHeight != 0;
    // The opaque path scales the cut itself, since CopyRect is given only a source rectangle and a
    // point. The transparent path passes the target size on, or an empty QSize for no stretch.
    if (!colour.isValid()) {
        if (stretch)
            cut = cut.scaled(targetWidth, targetHeight, Qt::IgnoreAspectRatio,
                                 Qt::FastTransformation);
        canvas.CopyRect(cut, cut.rect(), QPoint(x, y));
        return;
    }
    canvas.DrawImageTransparent(cut, QPoint(x, y), colour,
                                stretch ? QSize(targetWidth, targetHeight) : QSize());
}

void DrawBitmapRectTransparent(Canvas& canvas, int x, int y, QColor colour,
                               const QImage& bitmap, const QRect& sourceRect, int targetHeight,
                               int targetWidth) {
    DrawBitmapTransparent(canvas, x, y, colour, bitmap, sourceRect, targetHeight, targetWidth);
}

void DrawBitmapTransparentAt(Canvas& canvas, int x, int y, QColor colour, const QImage& bitmap) {
    DrawBitmapTransparent(canvas, x, y, colour, bitmap, QRect(), 0, 0);
}

QColor GreyColour(QColor pixel, QColor light, QColor shadow) {
    const int s = pixel.red() + pixel.green() + pixel.blue();
    // For example, (192, 192, 192) sums to 576 and turns white, (128, 128, 128) with 384 takes the
    // light colour, and (0, 0, 128) with 128 the shadow colour.
    if (s > 550) return QColor(255, 255, 255);
    if (s > 250) return light;
    if (s > 60) return shadow;
    return QColor(0, 0, 0);
}

void GreyGlyph(QImage& bitmap, QColor light, QColor shadow) {
    if (bitmap.isNull()) return;
    if (static_cast<long long>(bitmap.width()) * bitmap.height() > 10000) return;
    // An indexed image takes palette numbers in setPixel, not colours, so other formats are
    // converted before any pixel is written.
    if (bitmap.format() != QImage::Format_RGB32 && bitmap.format() != QImage::Format_ARGB32)
        bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
    const QRgb background = bitmap.pixel(0, 0) & 0xFFFFFFu;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const QRgb p = bitmap.pixel(x, y);
            if ((p & 0xFFFFFFu) == background) continue;
            bitmap.setPixel(x, y, GreyColour(QColor(p), light, shadow).rgb());
        }
}

void DrawDropDownArrow(Canvas& canvas, int x, int y, QColor fontColour) {
    canvas.SetPen(fontColour, 1);
    canvas.Polygon(QPolygon({QPoint(x, y), QPoint(x + 3, y), QPoint(x + 2, y + 2)}), fontColour,
                   true);
}

int ScreenColorDepth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 24;
}

namespace {

// The edges of a rectangle whose right and bottom lie just outside it.
struct Edges {
    int l, t, r, b;
};

// Lines lie on the first row and column inside the edges; an empty rectangle draws nothing.
void TopLeft(Canvas& c, const Edges& e, QColor colour) {
    if (e.r <= e.l || e.b <= e.t) return;
    c.Fill(QRect(e.l, e.t, e.r - e.l, 1), colour);
    c.Fill(QRect(e.l, e.t, 1, e.b - e.t), colour);
}

// The right and bottom edges lie just outside, hence the - 1 to reach the last row and column.
void BottomRight(Canvas& c, const Edges& e, QColor colour) {
    if (e.r <= e.l || e.b <= e.t) return;
    c.Fill(QRect(e.l, e.b - 1, e.r - e.l, 1), colour);
    c.Fill(QRect(e.r - 1, e.t, 1, e.b - e.t), colour);
}

}  // namespace

void DrawButtonFrame(Canvas& canvas, const QRect& rect, int bevelWidth, QColor light,
                     QColor shadow, bool pressed) {
    (void)bevelWidth;
    (void)light;
    (void)shadow;
    // QRect::right() and bottom() name the last pixel inside, so the outer edges come from the
    // position plus the size.
    Edges e{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    if (pressed) {
        TopLeft(canvas, e, kButtonDarkShadow);       // sunken inner, top and left
        // Drawn after the dark lines, so the highlight takes the top right and bottom left corners
        // they share.
        BottomRight(canvas, e, kButtonHighlight);    // sunken outer, bottom and right
        e = {e.l + 1, e.t + 1, e.r - 1, e.b - 1};
        TopLeft(canvas, e, kButtonShadow);           // sunken outer, top and left
    } else {
        BottomRight(canvas, e, kButtonDarkShadow);   // raised outer, bottom and right
        // Each step shrinks the edges so that the next lines spare those already drawn. For a 10 x
        // 10 frame at (0, 0), dark fills row and column 9, the highlight row and column 0 up to 8,
        // and the shadow row and column 8 from 1 on.
        e.r -= 1;
        e.b -= 1;
        TopLeft(canvas, e, kButtonHighlight);        // raised inner, top and left
        e.l += 1;
        e.t += 1;
        BottomRight(canvas, e, kButtonShadow);       // raised inner, bottom and right
    }
}

int GradientChannel(int light, int shadow, int n, int s) {
    // Guards the division below when there are no lines.
    if (n <= 0) return light;
    const double step = static_cast<double>(std::abs(shadow - light)) / n * s;
    // The default rounding mode sends halves to the even neighbour.
    const int delta = static_cast<int>(std::nearbyint(step));
    // From 200 to 100 with n = 8 and s = 3 the step is 37.5, rounded to the even 38, which gives
    // 162.
    return shadow >= light ? light + delta : light - delta;
}

// While s lies in 0..n, each channel stays between its two ends; beyond that it can leave 0..255,
// which makes the QColor invalid.
QColor GradientColour(QColor light, QColor shadow, int n, int s) {
    return QColor(GradientChannel(light.red(), shadow.red(), n, s),
                  GradientChannel(light.green(), shadow.green(), n, s),
                  GradientChannel(light.blue(), shadow.blue(), n, s));
}

}  // namespace korvanne::controls
