// The kit's drawing procedures: transparent bitmap drawing, greying of a
// glyph, the drop-down mark, the screen's colour depth and the frame of a
// button.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

namespace korvanne::controls {

class Canvas;

// The fixed palette of the 3D frames (there are no system 3D colours on
// this platform): the button face, its highlight, shadow and dark shadow.
inline const QColor kButtonFace{0xC0, 0xC0, 0xC0};
inline const QColor kButtonHighlight{0xFF, 0xFF, 0xFF};
inline const QColor kButtonShadow{0x80, 0x80, 0x80};
inline const QColor kButtonDarkShadow{0x00, 0x00, 0x00};
inline const QColor kSilver{0xC0, 0xC0, 0xC0};
inline const QColor kGray{0x80, 0x80, 0x80};
inline const QColor kGrayText{0x80, 0x80, 0x80};

inline int ZkMax(int a, int b) { return a > b ? a : b; }
inline int ZkMin(int a, int b) { return a < b ? a : b; }
// Right - Left and Bottom - Top of a rectangle whose right and bottom lie
// just outside it (QRect's width and height).
inline int RectWidth(const QRect& r) { return r.width(); }
inline int RectHeight(const QRect& r) { return r.height(); }

// True when the two colours have the same red, green and blue.
bool SameRgb(QColor a, QColor b);

// The part of a source that a source rectangle gives: cut to the bitmap;
// the whole bitmap when the rectangle is empty (either size 0).
QRect SourcePart(const QImage& source, const QRect& sourceRect);

// Draws the source part onto the target at (x, y), stretched to
// targetWidth x targetHeight when both are non-zero, leaving every target
// pixel whose (stretched) source pixel has the transparent colour as it was.
// The source is left as it was.
void BlitMaskedTransparent(QImage& target, const QImage& source, int x, int y,
                           QColor transparent, const QRect& sourceRect, int targetHeight,
                           int targetWidth);

// Opaque drawing when the colour is invalid (QColor(): "no colour"),
// otherwise transparent drawing by that colour; the caller's bitmap is
// never touched.
void DrawBitmapTransparent(Canvas& canvas, int x, int y, QColor colour, const QImage& bitmap,
                           const QRect& sourceRect, int targetHeight, int targetWidth);
void DrawBitmapRectTransparent(Canvas& canvas, int x, int y, QColor colour,
                               const QImage& bitmap, const QRect& sourceRect, int targetHeight,
                               int targetWidth);
void DrawBitmapTransparentAt(Canvas& canvas, int x, int y, QColor colour, const QImage& bitmap);

// What one pixel becomes in a greyed glyph, by s = R + G + B: above 550
// white, 251..550 the light colour, 61..250 the shadow colour, 60 or less
// black.
QColor GreyColour(QColor pixel, QColor light, QColor shadow);
// Recolours a glyph in place for the inactive look: a bitmap of more than
// 10000 pixels is left as it is; pixels of the colour of pixel (0, 0) (the
// background) are kept.
void GreyGlyph(QImage& bitmap, QColor light, QColor shadow);

// The small drop-down mark: a filled triangle (x, y), (x + 3, y),
// (x + 2, y + 2) in the font colour.
void DrawDropDownArrow(Canvas& canvas, int x, int y, QColor fontColour);

// Bits per pixel of the primary screen (24 when there is none).  The
// buttons take their depth when created, so tests pass their own.
int ScreenColorDepth();
// A depth of 15 or less is a low-colour screen.
inline bool IsLowColour(int depth) { return depth <= 15; }

// The raised or sunken frame of a button that is not flat, in the fixed
// palette (the bevel width and the two colours are not used).
void DrawButtonFrame(Canvas& canvas, const QRect& rect, int bevelWidth, QColor light,
                     QColor shadow, bool pressed);

// One channel of gradient line s of n: light + Round((shadow - light) / n * s),
// computed on the absolute difference in floating point, halves to the even
// neighbour.
int GradientChannel(int light, int shadow, int n, int s);
// The colour of gradient line s of n.
QColor GradientColour(QColor light, QColor shadow, int n, int s);

}  // namespace korvanne::controls
