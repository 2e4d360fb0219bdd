/*
 * Draws the game's pictures in code and writes them to a folder as BMP data, together with a text
 * index of the town name plates. WriteArt is where it all comes together: it runs each Draw
 * function in turn, keeps the encoded pictures in memory and hands the whole set to the file store
 * at the end. Most pictures are strips of equal slots, and the slot number decides what is drawn,
 * so the order of the lists and cases here is the layout of the files. Map scatter and leather
 * grain come from a hash rather than a random source, so they repeat from run to run.
 */
#include "tools/korvanne-art/art.h"

#include "engine/filestore.h"

#include <QDir>
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>

#include "controls/canvas.h"
#include "controls/fonts.h"
#include "controls/text.h"
#include "engine/hex.h"
#include "engine/art_names.h"

namespace korvanne::art {

using controls::Face;
using controls::GameFont;

// Used for the roofs and centre patch of DrawTownSymbol and for the tower of the Find City icon,
// so a change here shows in both the map and the toolbar.
const QColor kTownColour(0xA0, 0x3C, 0x28);

namespace {

// Background of the swords, arrows, town plates and pointers. Those pictures are drawn with
// antialiasing off, because a smoothed edge would mix this colour into pixels that then no longer
// equal it.
const QColor kKey(0xFF, 0x00, 0xFF);
const QColor kPaper(0xE8, 0xDD, 0xBF);
const QColor kInk(0x3A, 0x2A, 0x18);
const QColor kRiver(0x3C, 0x6E, 0xB4);
const QColor kRoad(0x7A, 0x4A, 0x24);
const QColor kRoadCore(0xD8, 0xB8, 0x80);

// A small deterministic scatter: the same hex always gets the same marks.
quint32 Hash(int a, int b, int k) {
    // Each value is multiplied and folded in before the next, so the order of a, b and k counts:
    // (1, 2, 0) and (2, 1, 0) take different paths. The arithmetic is unsigned and wraps at 32
    // bits, which makes overflow and negative inputs well defined.
    quint32 h = 2166136261u;
    for (int v : {a, b, k}) {
        h ^= static_cast<quint32>(v) * 0x9E3779B1u;
        h *= 16777619u;
        // Multiplication only carries low bits upwards. This shift brings high bits down again,
        // which matters because callers take small remainders such as h % 3 and h % 9.
        h ^= h >> 15;
    }
    return h;
}

// Format_RGB32 has no alpha channel, so the slots not drawn on keep the solid fill, be it paper or
// the key colour.
QImage Blank(int w, int h, QColor fill) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

// Hexagon corners relative to the hex's reference point.
QPolygon HexPolygon(QPoint ref) {
    // The reference point is the top left corner, not the centre or the bounding box: the hex
    // reaches from x - 28 to x + 82 and from y to y + 94. The sloping sides take 28 pixels each,
    // so the next column starts 54 + 28 = 82 further right.
    const int x = ref.x(), y = ref.y();
    return QPolygon({QPoint(x, y), QPoint(x + 54, y), QPoint(x + 82, y + 46), QPoint(x + 54, y + 94),
                     QPoint(x, y + 94), QPoint(x - 28, y + 46)});
}

// Columns and rows count from 1. Columns lie 82 apart and rows 94, and even columns sit half a hex
// lower: (1, 1) gives (0, 0), (2, 1) gives (82, 47) and (3, 2) gives (164, 94).
QPoint HexRef(int c, int r) { return QPoint((c - 1) * 82, (r - 1) * 94 + ((c % 2 == 0) ? 47 : 0)); }

// Midpoint of the hexside in direction d (1..6) from the centre.
QPointF SideMid(QPointF centre, int d) {
    // Directions run clockwise from the top: 1 up, 2 upper right, 3 lower right, 4 down, 5 lower
    // left, 6 upper left. Entry 0 only pads the tables so that d can index them directly. Each
    // offset is half the way to the neighbour's centre, for direction 2 half of (82, -47), so
    // lines drawn from two neighbouring centres meet at the same point.
    static const double dx[7] = {0, 0, 41, 41, 0, -41, -41};
    static const double dy[7] = {0, -47, -23.5, 23.5, 47, 23.5, -23.5};
    return QPointF(centre.x() + dx[d], centre.y() + dy[d]);
}

// The ends of the hexside in direction 1..3 of the hex at ref.
QLine SideLine(QPoint ref, int d) {
    // Sides 4 to 6 need no case, since they are sides 1 to 3 of the neighbours there. A value
    // other than 1 or 2 gives side 3.
    const int x = ref.x(), y = ref.y();
    switch (d) {
        case 1: return QLine(x, y, x + 54, y);
        case 2: return QLine(x + 54, y, x + 82, y + 46);
        default: return QLine(x + 82, y + 46, x + 54, y + 94);
    }
}

// Marks scattered over a hex, kept clear of its centre (so that the
// terrain's own colour shows there).
void Scatter(int c, int r, int count, const std::function<void(QPointF, quint32)>& mark) {
    // Mark k depends only on the hex and k, so raising the count for a terrain adds marks and
    // leaves the earlier ones where they were.
    const QPointF centre = HexCentre(c, r);
    for (int k = 0; k < count; ++k) {
        const quint32 h = Hash(c, r, k);
        // One hash gives both the angle, from its remainder by 360, and the distance, from bits
        // further up. With h = 1000 the angle is 280 degrees, and h >> 9 is 1, so the distance is
        // 19.
        const double ang = (h % 360) * M_PI / 180.0;
        const double rad = 18 + (h >> 9) % 18;  // 18..35 from the centre
        const QPointF at(centre.x() + rad * std::cos(ang), centre.y() + rad * std::sin(ang) * 0.95);
        // The hash goes along so that a mark can vary its own look without another source of
        // chance; the woods take the size of their trees from it.
        mark(at, h);
    }
}

// The terrain numbers are those of TerrainColour. Town hexes (6) fall to the default and get no
// scatter, as DrawTownSymbol fills their middle. Antialiasing is left on, so a caller that needs
// hard edges afterwards must switch it off.
void DrawTerrainMarks(QPainter& p, int c, int r, int terrain) {
    p.setRenderHint(QPainter::Antialiasing, true);
    switch (terrain) {
        case 0:  // sea: waves
            p.setPen(QPen(QColor(0x5A, 0x86, 0xB0), 1.5));
            Scatter(c, r, 6, [&](QPointF at, quint32) {
                QPainterPath w;
                w.moveTo(at.x() - 6, at.y());
                w.quadTo(at.x() - 3, at.y() - 3, at.x(), at.y());
                w.quadTo(at.x() + 3, at.y() + 3, at.x() + 6, at.y());
                p.drawPath(w);
            });
            break;
        case 1:  // clear: a few tufts of grass
            p.setPen(QPen(QColor(0xA8, 0xB4, 0x78), 1));
            Scatter(c, r, 5, [&](QPointF at, quint32) {
                p.drawLine(at, at + QPointF(-2, -3));
                p.drawLine(at, at + QPointF(2, -3));
            });
            break;
        case 2:  // broken: hummocks
            p.setPen(QPen(QColor(0x96, 0x7E, 0x50), 1.5));
            Scatter(c, r, 7, [&](QPointF at, quint32) {
                // Qt counts arc angles in sixteenths of a degree, anticlockwise from three
                // o'clock, so 0 to 180 * 16 is the upper half of the ellipse.
                p.drawArc(QRectF(at.x() - 5, at.y() - 3, 10, 6), 0, 180 * 16);
            });
            break;
        case 3:  // woods: trees
            Scatter(c, r, 11, [&](QPointF at, quint32 h) {
                // h % 3 is 0, 1 or 2, which gives radii of 5, 6 or 7.
                const double s = 5 + h % 3;
                p.setPen(QPen(QColor(0x2E, 0x4A, 0x22), 1));
                p.setBrush(QColor(0x4E, 0x7A, 0x3A));
                p.drawEllipse(at, s, s);
                // The brush is taken off again after each tree, since the painter is shared and a
                // later outline or path would otherwise be filled with this green.
                p.setBrush(Qt::NoBrush);
            });
            break;
        case 4:  // marsh: reeds over water lines
            Scatter(c, r, 7, [&](QPointF at, quint32) {
                p.setPen(QPen(QColor(0x5C, 0x8C, 0x9A), 1.5));
                p.drawLine(at + QPointF(-6, 2), at + QPointF(6, 2));
                p.setPen(QPen(QColor(0x4E, 0x6E, 0x3A), 1));
                p.drawLine(at + QPointF(-2, 2), at + QPointF(-3, -4));
                p.drawLine(at + QPointF(0, 2), at + QPointF(0, -5));
                p.drawLine(at + QPointF(2, 2), at + QPointF(3, -4));
            });
            break;
        case 5:  // rough: hills
            Scatter(c, r, 6, [&](QPointF at, quint32) {
                p.setPen(QPen(QColor(0x7A, 0x64, 0x4A), 1.5));
                p.setBrush(QColor(0xA4, 0x8E, 0x72));
                p.drawPolygon(QPolygonF({at + QPointF(-7, 4), at + QPointF(0, -6), at + QPointF(7, 4)}));
                p.setBrush(Qt::NoBrush);
            });
            break;
        case 7:  // impassable: peaks
            Scatter(c, r, 8, [&](QPointF at, quint32) {
                p.setPen(QPen(QColor(0x4A, 0x40, 0x36), 1.5));
                p.setBrush(QColor(0xB0, 0xA8, 0x9C));
                p.drawPolygon(QPolygonF({at + QPointF(-8, 5), at + QPointF(0, -8), at + QPointF(8, 5)}));
                p.setPen(QPen(QColor(0xF0, 0xF0, 0xF0), 1.5));
                p.drawLine(at + QPointF(-2, -5), at + QPointF(0, -8));
                p.drawLine(at + QPointF(0, -8), at + QPointF(2, -5));
                p.setBrush(Qt::NoBrush);
            });
            break;
        default: break;
    }
}

// Works from the outside in: wall, houses, then church, each covering part of what lies before it.
// It returns with antialiasing off.
void DrawTownSymbol(QPainter& p, QPointF centre) {
    p.setRenderHint(QPainter::Antialiasing, true);
    const double cx = centre.x(), cy = centre.y();
    // The town wall.
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(0xE4, 0xD6, 0xB4));
    p.drawEllipse(centre, 21, 17);
    // Houses with red roofs around the church.
    const QColor wall(0xF0, 0xE6, 0xD0), roof = kTownColour;
    p.setPen(QPen(kInk, 1));
    // x and y are the top left corner of the wall, not of the roof. The roof stands out one pixel
    // on either side and rises 0.7 of the wall's height above y, so a house 7 high has a roof of
    // 4.9.
    auto house = [&](double x, double y, double w, double h) {
        p.setBrush(wall);
        p.drawRect(QRectF(x, y, w, h));
        p.setBrush(roof);
        p.drawPolygon(QPolygonF({QPointF(x - 1, y), QPointF(x + w / 2, y - h * 0.7), QPointF(x + w + 1, y)}));
    };
    house(cx - 16, cy + 1, 9, 7);
    house(cx + 7, cy + 2, 9, 7);
    house(cx - 11, cy - 8, 7, 5);
    house(cx + 5, cy - 8, 8, 5);
    // The church at the centre: the centre shows the town's colour.
    p.setBrush(roof);
    p.drawRect(QRectF(cx - 4, cy - 6, 8, 15));
    p.drawPolygon(QPolygonF({QPointF(cx - 4, cy - 6), QPointF(cx, cy - 16), QPointF(cx + 4, cy - 6)}));
    p.setBrush(Qt::NoBrush);
    // Smoothing is switched off before the last patch, so that the 5 by 5 pixels around the centre
    // hold exactly kTownColour, with no blended edge.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRectF(cx - 2, cy - 2, 5, 5), kTownColour);
}

}  // namespace

// Towns share the colour of clear country, so the fill alone does not tell them apart; DrawMap
// adds a symbol and DrawJumpMap picks a colour of its own. An unknown number gives the paper
// colour instead of failing.
QColor TerrainColour(int terrain) {
    switch (terrain) {
        case 0: return QColor(0x86, 0xAE, 0xD2);  // sea
        case 1: return QColor(0xDC, 0xE3, 0xB0);  // clear
        case 2: return QColor(0xD2, 0xC0, 0x8E);  // broken
        case 3: return QColor(0x9C, 0xBE, 0x84);  // woods
        case 4: return QColor(0xBC, 0xD6, 0xC6);  // marsh
        case 5: return QColor(0xC2, 0xAE, 0x96);  // rough
        case 6: return QColor(0xDC, 0xE3, 0xB0);  // town: clear country around it
        case 7: return QColor(0x94, 0x8A, 0x7C);  // impassable
        default: return kPaper;
    }
}

// The centre lies 27 right of the reference point, half the 54 pixel top side, and 47 down, half
// the height. HexCentre(2, 1) is (82, 47) + (27, 47) = (109, 94).
QPoint HexCentre(int c, int r) { return HexRef(c, r) + QPoint(27, 47); }

// Paints in layers, each over the whole grid before the next: fill, marks, rivers, roads, bridges,
// towns. The order decides what hides what, so a bridge must come after both the river and the
// road, and a town after the roads that run into its centre.
QImage DrawMap(const Game& g) {
    QImage img = Blank(kMapWidth, kMapHeight, kPaper);
    QPainter p(&img);
    // Terrain, column by column; the half hexes around the grid's edges
    // take the country of the nearest hex, so no view shows bare paper.
    for (int c = 1; c <= kMapCols + 2; ++c)
        for (int r = 0; r <= kMapRows + 1; ++r) {
            // The loops go past the grid, so the indices are pulled back to a real cell before the
            // lookup; row 0 takes row 1 and column kMapCols + 2 takes kMapCols. Only the upper end
            // of c needs a limit, as c starts at 1.
            const int t = cell(g, std::min(c, int(kMapCols)), std::clamp(r, 1, int(kMapRows))).Terrain;
            // Hard edges and no pen: neighbouring fills then meet without the faint seams that
            // smoothed edges would leave. It is set for each hex because the painter's state is
            // shared with the other drawing steps.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(Qt::NoPen);
            p.setBrush(TerrainColour(t));
            p.drawPolygon(HexPolygon(HexRef(c, r)));
        }
    // The marks get a pass of their own, so that no hex filled later can paint over a mark that
    // reaches across its edge. Only real cells get marks; the filler around the grid has plain
    // colour.
    for (int c = 1; c <= kMapCols; ++c)
        for (int r = 1; r <= kMapRows; ++r) DrawTerrainMarks(p, c, r, cell(g, c, r).Terrain);
    p.setBrush(Qt::NoBrush);
    // Rivers on their hexsides (each side once, from the hex of sides 1..3).
    p.setRenderHint(QPainter::Antialiasing, true);
    // Each river side is a separate line. The round caps close the corners where two of them meet
    // at an angle.
    p.setPen(QPen(kRiver, 5, Qt::SolidLine, Qt::RoundCap));
    for (int c = 1; c <= kMapCols; ++c)
        for (int r = 1; r <= kMapRows; ++r)
            for (int d = 1; d <= 3; ++d)
                if (cell(g, c, r).Hexside[d - 1] == 3) p.drawLine(SideLine(HexRef(c, r), d));
    // Roads: from the centre to the side where a road leaves, the main
    // roads broader and with a light crown.
    for (int pass = 0; pass < 2; ++pass)
        for (int c = 1; c <= kMapCols; ++c)
            for (int r = 1; r <= kMapRows; ++r) {
                // RoadClass belongs to the cell, not to the single road, so all roads of a hex
                // have one width, and a road can change width at the hexside where the classes
                // differ.
                const TMapCell& m = cell(g, c, r);
                const bool main = m.RoadClass >= 2;
                for (int d = 1; d <= 6; ++d) {
                    // Directions count from 1 and the arrays from 0, hence d - 1 here and for
                    // Hexside.
                    if (m.Road[d - 1] == 0) continue;
                    const QPointF a = HexCentre(c, r);
                    const QPointF b = SideMid(a, d);
                    // All the dark beds are laid in the first pass and the light crowns in the
                    // second. In a single pass, the bed of a hex drawn later could cut across a
                    // crown already drawn where the roads meet.
                    if (pass == 0) {
                        p.setPen(QPen(kRoad, main ? 6 : 4, Qt::SolidLine, Qt::RoundCap));
                        p.drawLine(a, b);
                    } else if (main) {
                        p.setPen(QPen(kRoadCore, 2, Qt::SolidLine, Qt::RoundCap));
                        p.drawLine(a, b);
                    }
                }
            }
    // Bridges where a road crosses a river.
    for (int c = 1; c <= kMapCols; ++c)
        for (int r = 1; r <= kMapRows; ++r)
            for (int d = 1; d <= 3; ++d) {
                const TMapCell& m = cell(g, c, r);
                if (m.Hexside[d - 1] != 3) continue;
                int nx = 0, ny = 0;
                Neighbour(c, r, d, nx, ny);
                // The road may be recorded on the far side only, so the neighbour is asked about
                // the opposite direction too. InGrid must come first in the condition: at the
                // map's edge the neighbour has no cell to read.
                const bool back = InGrid(nx, ny) && cell(g, nx, ny).Road[OppositeDirection(d) - 1] != 0;
                if (m.Road[d - 1] == 0 && !back) continue;
                const QPointF a = HexCentre(c, r);
                const QPointF mid = SideMid(a, d);
                // The bridge is drawn lying along the x axis and turned to follow the road. For
                // direction 1 the way to the side is (0, -47), which gives -90 degrees; for
                // direction 2 it is (41, -23.5), about -30.
                const double ang = std::atan2(mid.y() - a.y(), mid.x() - a.x()) * 180.0 / M_PI;
                // Saved and restored around each bridge, or the shift and turn of one would add to
                // the next and displace everything drawn later.
                p.save();
                p.translate(mid);
                p.rotate(ang);
                p.setPen(QPen(kInk, 1.5));
                p.setBrush(QColor(0xB4, 0xA8, 0x94));
                p.drawRect(QRectF(-9, -5, 18, 10));
                p.drawLine(QPointF(-9, -5), QPointF(-12, -8));
                p.drawLine(QPointF(-9, 5), QPointF(-12, 8));
                p.drawLine(QPointF(9, -5), QPointF(12, -8));
                p.drawLine(QPointF(9, 5), QPointF(12, 8));
                p.restore();
            }
    // Towns over everything.
    for (int c = 1; c <= kMapCols; ++c)
        for (int r = 1; r <= kMapRows; ++r)
            if (cell(g, c, r).Terrain == 6) DrawTownSymbol(p, HexCentre(c, r));
    // Ended before the image is handed back, so that no painter is still active on it.
    p.end();
    return img;
}

// One square of 3 by 3 pixels for each hex at (3c, 3r), without the half step of even columns. As
// columns and rows start at 1, a strip of paper 3 pixels wide remains at the top and left: hex (1,
// 1) covers pixels 3 to 5 both ways.
QImage DrawJumpMap(const Game& g) {
    QImage img = Blank(kJumpMapWidth, kJumpMapHeight, kPaper);
    QPainter p(&img);
    for (int c = 1; c <= kMapCols; ++c)
        for (int r = 1; r <= kMapRows; ++r) {
            const int t = cell(g, c, r).Terrain;
            // Light colours, so that the corps squares stand out.
            QColor col = t == 6 ? QColor(0xE0, 0x9C, 0x88) : TerrainColour(t).lighter(112);
            p.fillRect(QRect(3 * c, 3 * r, 3, 3), col);
        }
    p.end();
    return img;
}

// ---- counters ----

namespace {

// The three colours of a counter: back fills it, border draws frames, tags and unit symbols, and
// band fills the fields set into it.
struct Nation {
    QColor back, border, band;
};

const Nation kFrench{QColor(0xC4, 0xD2, 0xEE), QColor(0x1F, 0x3C, 0x88), QColor(0xEE, 0xF2, 0xFA)};
const Nation kBavarian{QColor(0xCC, 0xE2, 0xF4), QColor(0x2C, 0x6F, 0xB0), QColor(0xF0, 0xF6, 0xFC)};
const Nation kPrussian{QColor(0xD8, 0xD6, 0xCC), QColor(0x20, 0x20, 0x20), QColor(0xF4, 0xF2, 0xEC)};
const Nation kSaxon{QColor(0xDE, 0xEA, 0xD2), QColor(0x2E, 0x6B, 0x2E), QColor(0xF4, 0xF8, 0xEE)};
const Nation kRussian{QColor(0xCF, 0xE0, 0xC8), QColor(0x1F, 0x5A, 0x2F), QColor(0xF0, 0xF6, 0xEC)};

// DrawCounter has one layout for the last three kinds and one for the two headquarters, which
// differ only in the size of the flag and the star.
enum class Kind { ArmyHq, CorpsHq, Depot, Hospital, Train, Infantry, Cavalry, Artillery };

// nation points to one of the constants above, which live as long as the program, so looks can be
// copied freely. flag is read only for the headquarters kinds.
struct CounterLook {
    Kind kind;
    const Nation* nation;
    const char* tag;  // a few letters naming the troop kind
    int flag;         // 0 France, 1 Prussia, 2 Russia
};

// The layout of the counters is written in pixels of a 90 by 90 square. A pen 2 wide on the line
// at 1 covers pixels 0 and 1, so the border lies wholly inside the counter.
void CounterBase(QPainter& p, const Nation& n) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(0, 0, 90, 90), n.back);
    p.setPen(QPen(n.border, 2));
    p.drawRect(QRectF(1, 1, 88, 88));
}

// Expects antialiasing to be off, so DrawCounter draws its bands before the pictures that switch
// it on.
void Band(QPainter& p, QRect r, const Nation& n) {
    p.fillRect(r, n.band);
    p.setPen(QPen(n.border, 1));
    // With a pen of one pixel, drawRect covers one column and row more than its size. Taking 1 off
    // keeps the outline on the filled area: the band at (3, 72), 84 by 16, ends at column 86 and
    // row 87.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void Tag(QPainter& p, QRect box, const char* tag, const Nation& n) {
    // Most looks carry an empty tag; null is accepted as well. Either way nothing is drawn, and
    // font and pen stay as they were.
    if (!tag || !*tag) return;
    p.setFont(GameFont(Face::Sans, 10, true));
    p.setPen(n.border);
    p.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter, QString::fromLatin1(tag));
}

void Flag(QPainter& p, QRect area, int flag, bool army, const Nation& n) {
    p.setRenderHint(QPainter::Antialiasing, true);
    // All else hangs on the pole. For the area (6, 6, 56, 58), x is 14, top is 8 and bottom is 61,
    // as QRect::bottom() is 63, one less than top plus height.
    const int x = area.left() + 8, top = area.top() + 2, bottom = area.bottom() - 2;
    p.setPen(QPen(kInk, 2));
    p.drawLine(x, top, x, bottom);
    const QRect cloth(x + 1, top + 2, army ? 44 : 36, army ? 30 : 24);
    if (flag == 0) {  // the tricolour
        // The last stripe takes what the division leaves over: a cloth 44 wide gives 14, 14 and
        // 16, and one 36 wide gives 12 each.
        const int w = cloth.width() / 3;
        p.fillRect(QRect(cloth.left(), cloth.top(), w, cloth.height()), QColor(0x1F, 0x3C, 0x88));
        p.fillRect(QRect(cloth.left() + w, cloth.top(), w, cloth.height()), QColor(0xF8, 0xF8, 0xF4));
        p.fillRect(QRect(cloth.left() + 2 * w, cloth.top(), cloth.width() - 2 * w, cloth.height()),
                   QColor(0xC0, 0x28, 0x1E));
    } else if (flag == 1) {  // black and white, with a black cross
        p.fillRect(cloth, QColor(0xF8, 0xF8, 0xF4));
        p.fillRect(QRect(cloth.left(), cloth.top() + cloth.height() / 2 - 3, cloth.width(), 6), QColor(0x18, 0x18, 0x18));
        p.fillRect(QRect(cloth.left() + cloth.width() / 2 - 3, cloth.top(), 6, cloth.height()), QColor(0x18, 0x18, 0x18));
    } else {  // white with the blue saltire
        p.fillRect(cloth, QColor(0xF8, 0xF8, 0xF4));
        p.setPen(QPen(QColor(0x1F, 0x3C, 0x9C), 5));
        p.drawLine(cloth.topLeft(), cloth.bottomRight());
        p.drawLine(cloth.bottomLeft(), cloth.topRight());
    }
    // The frame comes after the cloth and so lies over the ends of the cross or saltire.
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(cloth);
    // A gilt finial; the army's headquarters also a star.
    p.setBrush(QColor(0xC8, 0xA0, 0x30));
    p.drawEllipse(QPointF(x, top), 3, 3);
    if (army) {
        QPolygonF star;
        const QPointF c(x + 22, bottom - 8);
        // Ten points at steps of 36 degrees, alternately 9 and 4 from the centre, starting
        // straight up at -90 degrees because y grows downwards.
        for (int i = 0; i < 10; ++i) {
            const double a = -M_PI / 2 + i * M_PI / 5;
            const double rad = (i % 2 == 0) ? 9 : 4;
            star << QPointF(c.x() + rad * std::cos(a), c.y() + rad * std::sin(a));
        }
        p.drawPolygon(star);
    }
    p.setBrush(Qt::NoBrush);
    (void)n;
}

// Infantry gets both diagonals, cavalry the one rising to the right, artillery a filled disc;
// another kind would leave the box empty. The frame is drawn with hard edges, and only the symbol
// inside is smoothed.
void UnitBox(QPainter& p, QRect box, Kind kind, const Nation& n) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(box, n.band);
    p.setPen(QPen(n.border, 2));
    p.drawRect(box);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (kind == Kind::Infantry) {
        p.drawLine(box.topLeft(), box.bottomRight());
        p.drawLine(box.bottomLeft(), box.topRight());
    } else if (kind == Kind::Cavalry) {
        p.drawLine(box.bottomLeft(), box.topRight());
    } else if (kind == Kind::Artillery) {
        p.setBrush(n.border);
        p.drawEllipse(QPointF(box.center()), 7, 7);
        p.setBrush(Qt::NoBrush);
    }
}

// Expects the painter to be moved to the counter's top left corner. The bands are empty fields;
// apart from the tag, no text is drawn here.
void DrawCounter(QPainter& p, const CounterLook& s) {
    const Nation& n = *s.nation;
    CounterBase(p, n);
    switch (s.kind) {
        case Kind::Infantry:
        case Kind::Cavalry:
        case Kind::Artillery: {
            Band(p, QRect(4, 1, 82, 13), n);      // the corps' name
            Band(p, QRect(63, 30, 25, 18), n);    // strength
            Band(p, QRect(63, 52, 25, 18), n);    // stragglers and wounded
            Band(p, QRect(3, 72, 84, 16), n);     // the division's name
            const QRect box(8, 22, 50, 40);
            UnitBox(p, box, s.kind, n);
            Tag(p, QRect(4, 60, 56, 14), s.tag, n);
            break;
        }
        case Kind::ArmyHq:
        case Kind::CorpsHq:
            Band(p, QRect(67, 7, 21, 18), n);
            Band(p, QRect(67, 29, 21, 18), n);
            Band(p, QRect(67, 51, 21, 18), n);
            Band(p, QRect(3, 68, 84, 18), n);
            Flag(p, QRect(6, 6, 56, 58), s.flag, s.kind == Kind::ArmyHq, n);
            break;
        case Kind::Depot: {
            Band(p, QRect(3, 58, 40, 15), n);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(kInk, 1.5));
            for (int i = 0; i < 3; ++i) {  // a pile of barrels
                // Barrels 0 and 1 stand at x = 30 and 60 with y = 42. Barrel 2 is drawn last at
                // (45, 22), so it rests on top of both and covers their upper edges.
                const QPointF c(i == 2 ? 45 : 30 + i * 30, i == 2 ? 22 : 42);
                p.setBrush(QColor(0xA8, 0x74, 0x40));
                p.drawRoundedRect(QRectF(c.x() - 12, c.y() - 12, 24, 26), 8, 5);
                p.drawLine(QPointF(c.x() - 12, c.y() - 4), QPointF(c.x() + 12, c.y() - 4));
                p.drawLine(QPointF(c.x() - 12, c.y() + 6), QPointF(c.x() + 12, c.y() + 6));
            }
            p.setBrush(Qt::NoBrush);
            break;
        }
        case Kind::Hospital: {
            Band(p, QRect(37, 66, 20, 16), n);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(QColor(0xF4, 0xF0, 0xE4));  // a tent
            p.drawPolygon(QPolygonF({QPointF(12, 60), QPointF(45, 10), QPointF(78, 60)}));
            // No pen for the cross: its two bars overlap around (45, 42), and outlines would show
            // as lines across the middle.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xC0, 0x28, 0x1E));
            p.drawRect(QRectF(41, 30, 8, 24));
            p.drawRect(QRectF(33, 38, 24, 8));
            p.setBrush(Qt::NoBrush);
            break;
        }
        case Kind::Train: {
            Band(p, QRect(8, 58, 46, 15), n);
            Band(p, QRect(3, 72, 84, 16), n);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(QColor(0xEE, 0xE6, 0xCC));  // the canvas cover
            QPainterPath cover;
            cover.moveTo(16, 36);
            // Both control points lie at y = 8, yet the curve only comes up to y = 15 at its
            // middle: (36 + 3 * 8 + 3 * 8 + 36) / 8.
            cover.cubicTo(16, 8, 74, 8, 74, 36);
            cover.closeSubpath();
            p.drawPath(cover);
            p.setBrush(QColor(0x8A, 0x5A, 0x30));
            p.drawRect(QRectF(12, 36, 66, 8));
            p.setBrush(QColor(0x5A, 0x3A, 0x20));
            p.drawEllipse(QPointF(26, 48), 7, 7);
            p.drawEllipse(QPointF(64, 48), 7, 7);
            p.setBrush(Qt::NoBrush);
            break;
        }
    }
}

// The place in the list is the place in the strip, counted from 0, so inserting or reordering
// entries moves pictures, while appending leaves the others alone. Side 1 gets 13 looks; any other
// value gets the 19 below.
std::vector<CounterLook> Looks(int side) {
    if (side == 1)
        return {{Kind::ArmyHq, &kFrench, "", 0},      {Kind::CorpsHq, &kFrench, "", 0},
                {Kind::Depot, &kFrench, "", 0},       {Kind::Hospital, &kFrench, "", 0},
                {Kind::Train, &kFrench, "", 0},       {Kind::Infantry, &kFrench, "", 0},
                {Kind::Infantry, &kFrench, "Lt", 0},  {Kind::Infantry, &kFrench, "Gd", 0},
                {Kind::Cavalry, &kFrench, "Lt", 0},   {Kind::Cavalry, &kFrench, "Cuir", 0},
                {Kind::Cavalry, &kFrench, "Dr", 0},   {Kind::Artillery, &kFrench, "", 0},
                {Kind::Infantry, &kBavarian, "Bav", 0}};
    // The last two entries stand apart from their groups: a Russian corps headquarters at 17 and
    // the Prussian "Fus" infantry at 18.
    return {{Kind::ArmyHq, &kPrussian, "", 1},     {Kind::CorpsHq, &kPrussian, "", 1},
            {Kind::Depot, &kPrussian, "", 1},      {Kind::Hospital, &kPrussian, "", 1},
            {Kind::Train, &kPrussian, "", 1},      {Kind::Infantry, &kPrussian, "", 1},
            {Kind::Infantry, &kPrussian, "Gr", 1}, {Kind::Cavalry, &kPrussian, "Hus", 1},
            {Kind::Cavalry, &kPrussian, "Cuir", 1}, {Kind::Cavalry, &kPrussian, "Dr", 1},
            {Kind::Artillery, &kPrussian, "", 1},  {Kind::Infantry, &kSaxon, "Sax", 1},
            {Kind::Cavalry, &kSaxon, "Sax", 1},    {Kind::Artillery, &kSaxon, "Sax", 1},
            {Kind::Infantry, &kRussian, "Rus", 2}, {Kind::Cavalry, &kRussian, "Rus", 2},
            {Kind::Artillery, &kRussian, "Rus", 2}, {Kind::CorpsHq, &kRussian, "", 2},
            {Kind::Infantry, &kPrussian, "Fus", 1}};
}

}  // namespace

// The width follows from the number of looks, so the two sides give strips of different length.
QImage DrawCounters(int side) {
    const std::vector<CounterLook> looks = Looks(side);
    QImage img = Blank(kCounterSize * static_cast<int>(looks.size()), kCounterSize, Qt::white);
    QPainter p(&img);
    for (std::size_t i = 0; i < looks.size(); ++i) {
        p.save();
        p.translate(static_cast<int>(i) * kCounterSize, 0);
        // Set after the shift, so the clip is in the counter's own coordinates and keeps a stroke
        // from running into the next slot. The restore below lifts it together with the shift.
        p.setClipRect(QRect(0, 0, kCounterSize, kCounterSize));
        DrawCounter(p, looks[i]);
        p.restore();
    }
    p.end();
    return img;
}

// ---- swords and arrows (transparent: drawn without smoothing over the key) ----

namespace {

// Turns about (132, 132), so two calls with opposite angles cross there. The farthest part is the
// pommel, which ends 122 from that point, so the sabre stays within 132 at any angle, even with
// half its pen added.
void Sabre(QPainter& p, double angle) {
    p.save();
    p.translate(132, 132);
    p.rotate(angle);
    // A curved blade from the hilt at the bottom to the point at the top.
    QPainterPath blade;
    blade.moveTo(-9, 80);
    blade.cubicTo(-14, 20, -10, -60, 8, -112);
    blade.cubicTo(5, -60, 10, 20, 9, 80);
    blade.closeSubpath();
    p.setPen(QPen(QColor(0x30, 0x30, 0x38), 3));
    p.setBrush(QColor(0xC8, 0xCC, 0xD4));
    p.drawPath(blade);
    p.setBrush(QColor(0xC8, 0xA0, 0x30));  // guard and grip
    p.drawRect(QRectF(-20, 78, 40, 9));
    p.setBrush(QColor(0x5A, 0x3A, 0x20));
    p.drawRect(QRectF(-5, 87, 10, 24));
    p.setBrush(QColor(0xC8, 0xA0, 0x30));
    p.drawEllipse(QPointF(0, 115), 7, 7);
    p.restore();
}

// A unit vector for directions 1 to 6, numbered as in SideMid, in steps of 60 degrees. Angles grow
// clockwise because y points down: direction 1 is -90 degrees, which is (0, -1). Entry 0 is
// padding.
QPointF DirectionVector(int d) {
    static const double ang[7] = {0, -90, -30, 30, 90, 150, 210};
    const double a = ang[d] * M_PI / 180.0;
    return QPointF(std::cos(a), std::sin(a));
}

void Arrow(QPainter& p, int d, QColor fill) {
    const QPointF c(30, 25);
    const QPointF v = DirectionVector(d);
    // v turned by a quarter, used for the widths: 4 to each side for the shaft and 10 for the
    // head. In direction 1, n is (1, 0), the tail is at (30, 44), the neck at (30, 18) and the tip
    // at (30, 4).
    const QPointF n(-v.y(), v.x());
    const QPointF tail = c - v * 19, tip = c + v * 21, neck = c + v * 7;
    QPolygonF shape({tail + n * 4, neck + n * 4, neck + n * 10, tip, neck - n * 10, neck - n * 4,
                     tail - n * 4});
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 2));
    p.setBrush(fill);
    p.drawPolygon(shape);
    p.setBrush(Qt::NoBrush);
}

}  // namespace

QImage DrawSwords() {
    QImage img = Blank(kSwordsSize * kSwordsCount, kSwordsSize, kKey);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Every slot gets the same crossed pair; the slot number only sets the place.
    for (int i = 0; i < kSwordsCount; ++i) {
        p.save();
        p.translate(i * kSwordsSize, 0);
        p.setClipRect(QRect(0, 0, kSwordsSize, kSwordsSize));
        Sabre(p, -35);
        Sabre(p, 35);
        p.restore();
    }
    p.end();
    return img;
}

QImage DrawArrows() {
    QImage img = Blank(kArrowWidth * kArrowsCount, kArrowHeight, kKey);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < kArrowsCount; ++i) {
        p.save();
        p.translate(i * kArrowWidth, 0);
        p.setClipRect(QRect(0, 0, kArrowWidth, kArrowHeight));
        // Divisions red, corps blue.
        Arrow(p, i % 6 + 1, i < 6 ? QColor(0xC0, 0x28, 0x1E) : QColor(0x1E, 0x3C, 0xA0));
        p.restore();
    }
    p.end();
    return img;
}

// ---- town name plates ----

int PlateTown(int picture) {
    // Pictures count from 0 and towns from 1, and the first and last towns have changed places.
    // With five towns, pictures 0 to 4 would show 5, 2, 3, 4, 1, so each town still appears
    // exactly once.
    if (picture == 0) return kTownNamesCount;
    if (picture == kTownNamesCount - 1) return 1;
    return picture + 1;
}

void DrawTownPlate(controls::Canvas& canvas, QPoint origin, const QString& name) {
    // The name, as large as fits the banner between its notched ends.
    constexpr int kEnd = 7;
    // Tries 14 down to 10 and stops at the first size that fits between the ends. If even 10 is
    // too wide, the loop ends with the font of size 10 still set, as a size is set only inside the
    // loop.
    int px = 14;
    for (; px > 9; --px) {
        canvas.SetFont(GameFont(Face::Serif, px, true));
        if (canvas.TextSize(name).width() <= kTownPlateNameWidth - 2 * kEnd) break;
    }
    // Measured with the font the loop left set. A text 50 wide gives 50 + 14 + 2 = 66, while one
    // of 15 would give 31 and is raised to 36, so that a short name still has a proper banner. A
    // longer one is held to the plate's width.
    const int w = std::clamp(canvas.TextSize(name).width() + 2 * kEnd + 2, 36, kTownPlateNameWidth);
    const int h = kTownPlateNameHeight;
    const int x = origin.x() + kTownPlateCentreX - w / 2, y = origin.y() + kTownPlateNameTop;
    // A banner with notched ends, on the key colour.
    const QColor parchment(0xF2, 0xE6, 0xC4), edge(0x5A, 0x3A, 0x1C);
    canvas.SetPen(edge, 1);
    // The middle point of each end lies 4 pixels further in than its corners, which makes the
    // notches. The text below starts at x + 6 and so stays clear of them.
    canvas.Polygon(QPolygon({QPoint(x, y), QPoint(x + w - 1, y), QPoint(x + w - 5, y + h / 2),
                             QPoint(x + w - 1, y + h - 1), QPoint(x, y + h - 1), QPoint(x + 4, y + h / 2)}),
                   parchment, true);
    canvas.Text(QRect(x + kEnd - 1, y, w - 2 * kEnd + 2, h), name, QColor(0x2A, 0x1A, 0x0C),
                Qt::AlignHCenter | Qt::AlignVCenter, false);
}

// index may be null when only the picture is wanted. Otherwise one line per picture is appended,
// with the picture number, the town number and the name parted by tabs; what the list already
// holds is kept.
QImage DrawTownNames(const Game& g, QStringList* index) {
    QImage img = Blank(kTownPlateWidth * kTownNamesCount, kTownPlateHeight, kKey);
    {
        // The block ends the canvas, and the painter in it, before the image is returned.
        controls::PainterCanvas canvas(img);
        canvas.Painter().setRenderHint(QPainter::Antialiasing, false);
        for (int n = 0; n < kTownNamesCount; ++n) {
            const int t = PlateTown(n);
            const std::string name = town(g, t).Name.Str();
            DrawTownPlate(canvas, QPoint(n * kTownPlateWidth, 0), controls::FromLatin1(name));
            // The name is put in last, so a percent sign in it cannot be taken for one of the
            // numbered places.
            if (index)
                *index << QStringLiteral("%1\t%2\t%3").arg(n).arg(t).arg(controls::FromLatin1(name));
        }
    }
    return img;
}

// ---- toolbar, pointers, backgrounds ----

namespace {

// The lens is centred on (17, 12) with radius 6, and the four Find icons place their signs inside
// it. It is drawn without a brush, which ToolIcon clears beforehand, so the button shows through
// the glass.
void Magnifier(QPainter& p) {
    p.setPen(QPen(kInk, 2));
    p.drawEllipse(QPointF(17, 12), 6, 6);
    p.setPen(QPen(kInk, 3));
    p.drawLine(QPointF(13, 17), QPointF(6, 24));
}

// The number is the button's place from the top, the same order that the toolbar test spells out.
// A new or moved button therefore needs its case moved here as well. A number without a case
// leaves a bare button.
void ToolIcon(QPainter& p, int i) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    const QColor red(0xB0, 0x24, 0x1A), blue(0x1F, 0x3C, 0x88);
    switch (i) {
        case 0:  // End Orders: a sealed letter
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(QColor(0xF2, 0xEA, 0xD4));
            p.drawRect(QRectF(5, 8, 20, 14));
            p.drawLine(QPointF(5, 8), QPointF(15, 16));
            p.drawLine(QPointF(25, 8), QPointF(15, 16));
            p.setBrush(red);
            p.drawEllipse(QPointF(15, 17), 3.5, 3.5);
            break;
        case 1:  // Find Army: glass and a star
        case 2:  // Find Corps: glass and a pennant
        case 3:  // Find Division: glass and a box
        case 4:  // Find City: glass and a tower
            Magnifier(p);
            p.setPen(QPen(i == 4 ? kTownColour : blue, 1.5));
            if (i == 1) {
                QPolygonF star;
                for (int k = 0; k < 10; ++k) {
                    const double a = -M_PI / 2 + k * M_PI / 5;
                    const double rad = (k % 2 == 0) ? 4.5 : 2;
                    star << QPointF(17 + rad * std::cos(a), 12 + rad * std::sin(a));
                }
                p.setBrush(blue);
                p.drawPolygon(star);
            } else if (i == 2) {
                p.drawLine(QPointF(15, 8), QPointF(15, 16));
                p.setBrush(blue);
                p.drawPolygon(QPolygonF({QPointF(15, 8), QPointF(21, 10), QPointF(15, 12)}));
            } else if (i == 3) {
                p.drawRect(QRectF(13.5, 9.5, 7, 5));
                p.drawLine(QPointF(13.5, 9.5), QPointF(20.5, 14.5));
                p.drawLine(QPointF(13.5, 14.5), QPointF(20.5, 9.5));
            } else {
                p.setBrush(kTownColour);
                p.drawRect(QRectF(15, 10, 4, 6));
                p.drawPolygon(QPolygonF({QPointF(15, 10), QPointF(17, 7), QPointF(19, 10)}));
            }
            break;
        case 5:  // List Depots: a barrel and lines
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(QColor(0xA8, 0x74, 0x40));
            p.drawRoundedRect(QRectF(4, 8, 11, 14), 4, 3);
            for (int k = 0; k < 3; ++k) p.drawLine(QPointF(18, 10 + 5 * k), QPointF(26, 10 + 5 * k));
            break;
        case 6:  // Set speed: an hourglass
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(QColor(0xD8, 0xB8, 0x60));
            // The point (15, 15) comes twice, so a single polygon forms two triangles that touch
            // at the neck.
            p.drawPolygon(QPolygonF({QPointF(8, 5), QPointF(22, 5), QPointF(15, 15), QPointF(22, 25),
                                     QPointF(8, 25), QPointF(15, 15)}));
            p.drawLine(QPointF(6, 5), QPointF(24, 5));
            p.drawLine(QPointF(6, 25), QPointF(24, 25));
            break;
        case 7:  // Load Game: an open chest, arrow out
        case 8:  // Save Game: a chest, arrow in
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(QColor(0x8A, 0x5A, 0x30));
            p.drawRect(QRectF(5, 15, 20, 10));
            p.setPen(QPen(i == 7 ? QColor(0x2E, 0x6B, 0x2E) : red, 2.5));
            if (i == 7) {
                p.drawLine(QPointF(15, 14), QPointF(15, 4));
                p.drawLine(QPointF(15, 4), QPointF(11, 8));
                p.drawLine(QPointF(15, 4), QPointF(19, 8));
            } else {
                p.drawLine(QPointF(15, 3), QPointF(15, 13));
                p.drawLine(QPointF(15, 13), QPointF(11, 9));
                p.drawLine(QPointF(15, 13), QPointF(19, 9));
            }
            break;
        case 9: {  // Victory Point Report: a laurel wreath
            p.setPen(QPen(QColor(0x2E, 0x6B, 0x2E), 2));
            p.drawArc(QRectF(6, 5, 18, 20), 200 * 16, 140 * 16);
            p.drawArc(QRectF(6, 5, 18, 20), -20 * 16, -140 * 16);
            p.setBrush(QColor(0x2E, 0x6B, 0x2E));
            for (int k = 0; k < 5; ++k) {
                // The second angle is always 180 degrees less the first, 110 and 70, then 140 and
                // 40, so each pair of leaves mirrors across x = 15. The last pair, 230 and -50,
                // leaves the wreath open at the top.
                const double a = (110 + k * 30) * M_PI / 180.0;
                p.drawEllipse(QPointF(15 + 9 * std::cos(a), 15 + 10 * std::sin(a)), 1.6, 1.6);
                const double b = (70 - k * 30) * M_PI / 180.0;
                p.drawEllipse(QPointF(15 + 9 * std::cos(b), 15 + 10 * std::sin(b)), 1.6, 1.6);
            }
            p.setPen(QPen(QColor(0xC8, 0xA0, 0x30), 1));
            p.setBrush(QColor(0xC8, 0xA0, 0x30));
            p.drawEllipse(QPointF(15, 14), 3.5, 3.5);
            break;
        }
        case 10:  // City Names: a small plate with letters
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(QColor(0xF2, 0xE6, 0xC4));
            p.drawRect(QRectF(3, 9, 24, 12));
            p.setFont(GameFont(Face::Serif, 10, true));
            p.drawText(QRectF(3, 9, 24, 12), Qt::AlignCenter, QStringLiteral("Aa"));
            break;
        case 11:  // Open Chat: a speech scroll
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(QColor(0xF2, 0xEA, 0xD4));
            p.drawRoundedRect(QRectF(4, 5, 22, 14), 4, 4);
            p.drawPolygon(QPolygonF({QPointF(9, 19), QPointF(8, 26), QPointF(14, 19)}));
            for (int k = 0; k < 2; ++k) p.drawLine(QPointF(8, 10 + 4 * k), QPointF(22, 10 + 4 * k));
            break;
        case 12:  // Show Forces: stacked counters
            p.setPen(QPen(kInk, 1.2));
            // From back to front: the counter at (5, 5) is drawn last and covers most of the
            // others. The diagonals that follow are laid on it.
            for (int k = 2; k >= 0; --k) {
                p.setBrush(k == 0 ? QColor(0xC4, 0xD2, 0xEE) : QColor(0xD8, 0xD6, 0xCC));
                p.drawRect(QRectF(5 + 3 * k, 5 + 3 * k, 14, 14));
            }
            p.drawLine(QPointF(5, 5), QPointF(19, 19));
            p.drawLine(QPointF(5, 19), QPointF(19, 5));
            break;
        case 13: {  // Show grid: hexes
            p.setPen(QPen(kInk, 1.2));
            auto hex = [&](double cx, double cy) {
                QPolygonF h;
                for (int k = 0; k < 6; ++k) {
                    // Starting at angle 0 puts a corner to the right, so the hexes have flat tops
                    // like those of the map. The centres below lie 9 apart across, one and a half
                    // times the radius of 6, and 10 apart down, close to the 10.4 of a true hex.
                    const double a = k * M_PI / 3;
                    h << QPointF(cx + 6 * std::cos(a), cy + 6 * std::sin(a));
                }
                p.drawPolygon(h);
            };
            hex(10, 10);
            hex(19, 15);
            hex(10, 20);
            break;
        }
        case 14:  // Request Orders: a bell
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(QColor(0xC8, 0xA0, 0x30));
            p.drawPolygon(QPolygonF({QPointF(8, 21), QPointF(10, 10), QPointF(15, 6), QPointF(20, 10),
                                     QPointF(22, 21)}));
            p.drawLine(QPointF(6, 21), QPointF(24, 21));
            p.drawEllipse(QPointF(15, 24), 2, 2);
            break;
        default: break;
    }
    p.setBrush(Qt::NoBrush);
}

}  // namespace

QImage DrawToolbar() {
    QImage img = Blank(kToolbarSize * kToolbarCount, kToolbarSize, QColor(0x20, 0x18, 0x10));
    QPainter p(&img);
    for (int i = 0; i < kToolbarCount; ++i) {
        p.save();
        p.translate(i * kToolbarSize, 0);
        p.setClipRect(QRect(0, 0, kToolbarSize, kToolbarSize));
        // The frame needs hard edges. ToolIcon switches smoothing on, and the restore at the end
        // of each round takes that back.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRect(0, 0, 30, 30), QColor(0xD8, 0xCC, 0xA8));
        // Light along the top and left, dark along the bottom and right, so that the button looks
        // raised. The dark lines start at 1 and leave the light corners whole.
        p.setPen(QPen(QColor(0xF0, 0xE8, 0xD0), 1));
        p.drawLine(0, 0, 29, 0);
        p.drawLine(0, 0, 0, 29);
        p.setPen(QPen(QColor(0x6A, 0x58, 0x3A), 1));
        p.drawLine(29, 1, 29, 29);
        p.drawLine(1, 29, 29, 29);
        ToolIcon(p, i);
        p.restore();
    }
    p.end();
    return img;
}

QImage DrawPointers() {
    QImage img = Blank(kPointerSize * kPointersCount, kPointerSize, kKey);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The order of the letters is the order of the slots.
    const char* letters[kPointersCount] = {"A", "C", "D"};
    for (int i = 0; i < kPointersCount; ++i) {
        p.save();
        p.translate(i * kPointerSize, 0);
        // A ring with cross hairs, white under black to show on any ground.
        for (int pass = 0; pass < 2; ++pass) {
            // The white pass is 4 wide and the black one 2, which leaves a white rim of one pixel
            // on each side of every black line. All the white is drawn first, so that it cannot
            // cut into black lines that cross it.
            p.setPen(QPen(pass == 0 ? QColor(0xFE, 0xFE, 0xFE) : QColor(0, 0, 0), pass == 0 ? 4 : 2));
            p.drawEllipse(QPoint(15, 15), 9, 9);
            p.drawLine(15, 1, 15, 10);
            p.drawLine(15, 20, 15, 29);
            p.drawLine(1, 15, 10, 15);
            p.drawLine(20, 15, 29, 15);
        }
        // The red square covers pixels 14 to 16 both ways, so (15, 15) is its exact middle.
        p.fillRect(QRect(14, 14, 3, 3), QColor(0xC0, 0x28, 0x1E));
        // The label comes after the ring and covers its lower right part. The outline of 9 by 11
        // below covers the same 10 by 12 pixels as this fill.
        p.fillRect(QRect(22, 20, 10, 12), QColor(0xFE, 0xFE, 0xFE));
        p.setPen(QColor(0, 0, 0));
        p.drawRect(QRect(22, 20, 9, 11));
        p.setFont(GameFont(Face::Sans, 10, true));
        p.drawText(QRect(22, 20, 10, 12), Qt::AlignCenter, QString::fromLatin1(letters[i]));
        p.restore();
    }
    p.end();
    return img;
}

QImage DrawSettingsBack() {
    QImage img = Blank(kSettingsBackWidth, kSettingsBackHeight, QColor(0x2A, 0x22, 0x1A));
    QPainter p(&img);
    // Dark leather with a faint grain and a gilt double rule.
    for (int y = 0; y < kSettingsBackHeight; y += 3)
        for (int x = 0; x < kSettingsBackWidth; x += 3) {
            // The grain is hashed from the pixel position, so each block of 3 by 3 keeps its shade
            // from run to run.
            const quint32 h = Hash(x, y, 7);
            const int v = static_cast<int>(h % 9);
            // v runs from 0 to 8 and blue gets only half of it, so the lighter blocks turn warmer
            // instead of greyer.
            p.fillRect(QRect(x, y, 3, 3), QColor(0x2A + v, 0x22 + v, 0x1A + v / 2));
        }
    p.setPen(QPen(QColor(0xB8, 0x94, 0x40), 2));
    // A rectangle at 8 with a width reduced by 17 ends at the width less 9, which leaves 8 pixels
    // free on either side. The inner rule does the same at 14 with 29.
    p.drawRect(QRect(8, 8, kSettingsBackWidth - 17, kSettingsBackHeight - 17));
    p.setPen(QPen(QColor(0xB8, 0x94, 0x40), 1));
    p.drawRect(QRect(14, 14, kSettingsBackWidth - 29, kSettingsBackHeight - 29));
    p.end();
    return img;
}

// Returns false on the first failure and describes it in error, which may be null. Some pictures
// contain text, so Qt's application object must exist before the call, as its fonts depend on it.
bool WriteArt(const Game& g, const QString& dir, QString* error) {
    QStringList index;
    const struct {
        const char* file;
        std::function<QImage()> draw;
    } pictures[] = {
        {kMapFile, [&] { return DrawMap(g); }},
        {kJumpMapFile, [&] { return DrawJumpMap(g); }},
        {kFrenchImagesFile, [] { return DrawCounters(1); }},
        {kPrussianImagesFile, [] { return DrawCounters(2); }},
        {kSwordsFile, [] { return DrawSwords(); }},
        {kArrowsFile, [] { return DrawArrows(); }},
        {kTownNamesFile, [&] { return DrawTownNames(g, &index); }},
        {kToolbarFile, [] { return DrawToolbar(); }},
        {kPointersFile, [] { return DrawPointers(); }},
        {kSettingsBackFile, [] { return DrawSettingsBack(); }},
    };
    // Every picture and the index go into place together, through fresh
    // temporary files of the folder, or none does.
    std::vector<QByteArray> bytes;
    // Only memory is filled in this loop, so a picture that cannot be encoded ends the call before
    // the folder is touched. The loop must also finish before the index text is built, as drawing
    // the town names is what fills index.
    for (const auto& pic : pictures) {
        const QImage img = pic.draw().convertToFormat(QImage::Format_RGB32);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        if (!img.save(&buffer, "BMP")) {
            if (error) *error = QStringLiteral("cannot draw \"%1\"").arg(QString::fromLatin1(pic.file));
            return false;
        }
        bytes.push_back(std::move(data));
    }
    QByteArray indexText;
    for (const QString& line : index) indexText += line.toLatin1() + "\n";
    // The entries point into bytes and indexText without owning them, so both must stay alive and
    // unchanged until WriteAll is done. That is why the list is built only when both are complete.
    std::vector<FileWrite> files;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        files.push_back({pictures[i].file, bytes[i].constData(), static_cast<std::size_t>(bytes[i].size())});
    // The index goes last, after the pictures in their own order. A failure number from the store
    // is therefore looked up in files, not in pictures, which has no entry for the index.
    files.push_back({kTownNamesIndexFile, indexText.constData(), static_cast<std::size_t>(indexText.size())});
    DirectoryFileStore store(dir.toStdString());
    WriteFailure failure;
    std::string why;
    if (!store.WriteAll(files, failure, why)) {
        if (error)
            *error = QStringLiteral("cannot write \"%1\": %2")
                         .arg(QDir(dir).filePath(QString::fromStdString(files[failure.failed].name.name)),
                              QString::fromStdString(why));
        return false;
    }
    return true;
}

}  // namespace korvanne::art
