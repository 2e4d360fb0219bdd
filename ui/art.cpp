#include "ui/art.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>

#include "controls/fonts.h"
#include "controls/picture_file.h"
#include "controls/picture_list.h"
#include "engine/hex.h"
#include "engine/art_names.h"
#include "engine/filestore.h"
#include "controls/text.h"

namespace korvanne {

namespace {

QColor TerrainColour(int t) {
    switch (t) {
        case kSea: return QColor(0x5a, 0x7f, 0xa8);
        case kClear: return QColor(0xd8, 0xd0, 0x9a);
        case kBroken: return QColor(0xc4, 0xb0, 0x78);
        case kWoods: return QColor(0x6f, 0x8f, 0x4e);
        case kMarsh: return QColor(0x9c, 0xae, 0x8a);
        case kRough: return QColor(0xa8, 0x92, 0x6c);
        case kTown: return QColor(0xd8, 0xd0, 0x9a);
        case kImpassable: return QColor(0x6a, 0x5e, 0x56);
        default: return QColor(0, 0, 0);
    }
}

// The corners of hex (c, r) in the map picture.
QPolygonF HexCorners(int c, int r) {
    const double px = (c - 1) * 82.0, py = (r - 1) * 94.0 + (c % 2 == 0 ? 47.0 : 0.0);
    return QPolygonF({QPointF(px, py), QPointF(px + 54, py), QPointF(px + 82, py + 46),
                      QPointF(px + 54, py + 94), QPointF(px, py + 94), QPointF(px - 28, py + 46)});
}

QPointF HexCentre(int c, int r) {
    const double px = (c - 1) * 82.0, py = (r - 1) * 94.0 + (c % 2 == 0 ? 47.0 : 0.0);
    return QPointF(px + 27, py + 47);
}

// A picture file of the data folder is opened only when it is a regular
// file of a picture's size: a folder, a pipe or a file of gigabytes under
// a picture's name is refused, and the drawn one stands in.  The map
// picture, the largest, is some 44 MB.
constexpr std::size_t kMaxPictureBytes = std::size_t{128} << 20;
constexpr std::size_t kMaxIndexBytes = std::size_t{64} << 10;

bool UsableFile(const QString& path, std::size_t maxBytes, std::string& error) {
    return IsRegularFileOfAtMost(path.toStdString(), maxBytes, error);
}

// The game's overview picture begins with the hexes of column and row 0:
// the window shows it from (3, 3).
constexpr int kJumpFileOrigin = 3;

// A picture of the data folder, the size its use needs and how it must fit
// it.  The map view copies from the top-left kMapWidth x kMapHeight of the
// campaign map only (it starts at column 33 at the most) and the overview shows 120
// x 96 from (3, 3), so of a larger picture that part is taken; the
// pictures of a strip are drawn whole, so a strip of another width or
// height is refused.
struct PictureUse {
    const char* file;
    QSize size;
    controls::PictureFit fit;
    const char* instead;   // what the window shows when the file is refused
};

const PictureUse kMapUse{art::kMapFile, QSize(art::kMapWidth, art::kMapHeight), controls::PictureFit::TopLeft,
                         "the game draws its own map"};
const PictureUse kJumpUse{art::kJumpMapFile,
                          QSize(kJumpFileOrigin + kJumpViewWidth, kJumpFileOrigin + kJumpViewHeight),
                          controls::PictureFit::TopLeft, "the game draws its own overview"};
const PictureUse kSettingsBackUse{art::kSettingsBackFile,
                                  QSize(art::kSettingsBackWidth, art::kSettingsBackHeight),
                                  controls::PictureFit::TopLeft, "the settings panels keep their plain colour"};

// A strip: count pictures of one size side by side.
struct StripUse {
    const char* file;
    QSize picture;
    int count;
    bool transparent;
    const char* instead;
};

const StripUse kStripUses[] = {
    {art::kFrenchImagesFile, QSize(art::kCounterSize, art::kCounterSize), art::kFrenchImageCount, false,
     "the game draws its own counters"},
    {art::kPrussianImagesFile, QSize(art::kCounterSize, art::kCounterSize), art::kPrussianImageCount, false,
     "the game draws its own counters"},
    {art::kSwordsFile, QSize(art::kSwordsSize, art::kSwordsSize), art::kSwordsCount, true,
     "the game draws its own battle markers"},
    {art::kArrowsFile, QSize(art::kArrowWidth, art::kArrowHeight), art::kArrowsCount, true,
     "the game draws its own route arrows"},
    {art::kTownNamesFile, QSize(art::kTownPlateWidth, art::kTownPlateHeight), art::kTownNamesCount, true,
     "the game draws its own town name plates"},
};
static_assert(std::size(kStripUses) == 5, "one for each PictureStrip");
const StripUse kToolbarUse{art::kToolbarFile, QSize(art::kToolbarSize, art::kToolbarSize), art::kToolbarCount,
                           false, "the toolbar's buttons draw their own pictures"};
const StripUse kPointersUse{art::kPointersFile, QSize(art::kPointerSize, art::kPointerSize), art::kPointersCount,
                            true, "the map shows a cross for its target pointers"};

// Reads a picture of the data folder for its use, as the file holds it.  A
// picture that is not there is no fault: the window has its own.  One that
// is there and cannot be used is refused, and the words for the player are
// kept in refused.
QImage ReadDataPicture(const QString& dir, const PictureUse& use, std::vector<std::string>& refused) {
    const QString path = QDir(dir).filePath(QString::fromLatin1(use.file));
    std::error_code ec;
    if (std::filesystem::status(path.toStdString(), ec).type() == std::filesystem::file_type::not_found)
        return {};
    std::string error;
    QString problem;
    QImage img;
    if (UsableFile(path, kMaxPictureBytes, error))
        img = controls::ReadPicture(path, use.size, use.fit, &problem);
    else
        problem = QString::fromStdString(error);
    if (img.isNull())
        refused.push_back(std::string("The picture ") + use.file + " " + problem.toStdString() + ": " +
                          use.instead + ".");
    return img;
}

// The picture is converted where it lies: the map picture is some 44 MB,
// and a converted copy would hold it twice while the window starts.
QImage LoadPicture(const QString& dir, const PictureUse& use, std::vector<std::string>& refused) {
    QImage img = ReadDataPicture(dir, use, refused);
    if (!img.isNull()) img.convertTo(QImage::Format_ARGB32_Premultiplied);
    return img;
}

}  // namespace

QImage DrawMapPicture(const Game& g) {
    QImage img(art::kMapWidth, art::kMapHeight, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int c = 1; c <= kMapCols; ++c)
        for (int r = 1; r <= kMapRows; ++r) {
            const TMapCell& m = cell(g, c, r);
            p.setPen(QPen(TerrainColour(m.Terrain).darker(115), 1));
            p.setBrush(TerrainColour(m.Terrain));
            p.drawPolygon(HexCorners(c, r));
        }
    // Woods and marsh get a few marks, roads run from the centre to the
    // edges they cross, towns are a block of houses.
    for (int c = 1; c <= kMapCols; ++c)
        for (int r = 1; r <= kMapRows; ++r) {
            const TMapCell& m = cell(g, c, r);
            const QPointF o = HexCentre(c, r);
            if (m.Terrain == kWoods) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0x4a, 0x6a, 0x34));
                for (int i = 0; i < 5; ++i)
                    p.drawEllipse(o + QPointF(-22 + 11 * i, (i % 2) ? 14 : -12), 7, 7);
            } else if (m.Terrain == kMarsh) {
                p.setPen(QPen(QColor(0x4f, 0x6f, 0x8f), 1.5));
                for (int i = -1; i <= 1; ++i)
                    p.drawLine(o + QPointF(-16, 14.0 * i), o + QPointF(16, 14.0 * i));
            } else if (m.Terrain == kRough || m.Terrain == kBroken) {
                p.setPen(QPen(QColor(0x7a, 0x62, 0x44), 1.5));
                for (int i = -1; i <= 1; ++i)
                    p.drawLine(o + QPointF(-14 + 14 * i, 10), o + QPointF(-7 + 14 * i, -6));
            }
        }
    // Rivers on the hexsides north, north-east and south-east of each hex.
    p.setPen(QPen(QColor(0x2a, 0x5a, 0xc0), 6, Qt::SolidLine, Qt::RoundCap));
    for (int c = 1; c <= kMapCols; ++c)
        for (int r = 1; r <= kMapRows; ++r) {
            const TMapCell& m = cell(g, c, r);
            const QPolygonF h = HexCorners(c, r);
            for (int d = 1; d <= 3; ++d)
                if (m.Hexside[d - 1] == kRiverHexside) p.drawLine(h[d - 1], h[d]);
        }
    p.setPen(QPen(QColor(0x8a, 0x4a, 0x22), 4, Qt::SolidLine, Qt::RoundCap));
    for (int c = 1; c <= kMapCols; ++c)
        for (int r = 1; r <= kMapRows; ++r) {
            const TMapCell& m = cell(g, c, r);
            for (int d = 1; d <= 6; ++d) {
                if (!m.Road[d - 1]) continue;
                int nx, ny;
                Neighbour(c, r, d, nx, ny);
                if (!InGrid(nx, ny)) continue;
                const QPointF a = HexCentre(c, r), b = HexCentre(nx, ny);
                p.drawLine(a, (a + b) / 2);
            }
        }
    for (int c = 1; c <= kMapCols; ++c)
        for (int r = 1; r <= kMapRows; ++r)
            if (cell(g, c, r).Terrain == kTown) {
                const QPointF o = HexCentre(c, r);
                p.setPen(QPen(QColor(0x40, 0x20, 0x10), 1));
                p.setBrush(QColor(0xb0, 0x40, 0x30));
                p.drawRect(QRectF(o.x() - 14, o.y() - 10, 12, 10));
                p.drawRect(QRectF(o.x() + 2, o.y() - 6, 12, 12));
                p.drawRect(QRectF(o.x() - 8, o.y() + 4, 12, 10));
            }
    return img;
}

QImage DrawJumpPicture(const Game& g) {
    QImage img(3 * kMapCols + 3, 3 * kMapRows + 3, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0xe8, 0xe4, 0xd0));
    for (int c = 1; c <= kMapCols; ++c)
        for (int r = 1; r <= kMapRows; ++r) {
            QColor col = TerrainColour(cell(g, c, r).Terrain).lighter(125);
            if (cell(g, c, r).Terrain == kTown) col = QColor(0xb0, 0x40, 0x30);
            for (int dx = 0; dx < 3; ++dx)
                for (int dy = 0; dy < 3; ++dy) img.setPixelColor(3 * (c - 1) + dx, 3 * (r - 1) + dy, col);
        }
    if (img.width() < kJumpViewWidth || img.height() < kJumpViewHeight) {
        QImage big(std::max(img.width(), kJumpViewWidth), std::max(img.height(), kJumpViewHeight),
                   QImage::Format_ARGB32_Premultiplied);
        big.fill(QColor(0xe8, 0xe4, 0xd0));
        QPainter p(&big);
        p.drawImage(0, 0, img);
        p.end();
        return big;
    }
    return img;
}

QImage DrawCounterPicture(int side, int image) {
    QImage img(90, 90, QImage::Format_ARGB32_Premultiplied);
    const QColor face = side == kPrussia ? QColor(0x9a, 0xa4, 0xb0) : QColor(0x7f, 0x9c, 0xd8);
    img.fill(face);
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(1, 1, 87, 87);
    // The field where names and numbers are written is kept light.
    p.setPen(Qt::NoPen);
    p.setBrush(face.lighter(140));
    p.drawRect(3, 70, 84, 17);
    p.drawRect(62, 3, 25, 66);
    p.drawRect(3, 3, 58, 13);
    // A symbol box in the middle: the kind of counter by its picture.
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::white);
    const QRect box(10, 24, 46, 36);
    p.drawRect(box);
    if (image == 2) {          // depot: a barrel
        p.drawEllipse(box.adjusted(12, 4, -12, -4));
    } else if (image == 3) {   // hospital: a cross
        p.setBrush(Qt::red);
        p.setPen(Qt::NoPen);
        p.drawRect(box.center().x() - 4, box.top() + 5, 8, 26);
        p.drawRect(box.left() + 10, box.center().y() - 4, 26, 8);
    } else if (image == 4) {   // supply train: a wagon
        p.drawRect(box.adjusted(8, 8, -8, -14));
        p.drawEllipse(QPoint(box.left() + 14, box.bottom() - 8), 5, 5);
        p.drawEllipse(QPoint(box.right() - 14, box.bottom() - 8), 5, 5);
    } else if (image <= 1) {   // headquarters: a flag
        p.drawLine(box.left() + 12, box.bottom() - 4, box.left() + 12, box.top() + 4);
        p.setBrush(side == kPrussia ? Qt::black : QColor(0x20, 0x30, 0x90));
        p.drawRect(box.left() + 12, box.top() + 4, 20, 12);
    } else if (image % 3 == 0) {   // cavalry
        p.drawLine(box.bottomLeft(), box.topRight());
    } else if (image % 3 == 1) {   // artillery
        p.setBrush(Qt::black);
        p.drawEllipse(box.center(), 6, 6);
    } else {                       // infantry
        p.drawLine(box.topLeft(), box.bottomRight());
        p.drawLine(box.bottomLeft(), box.topRight());
    }
    return img;
}

QImage DrawTownPlate(const std::string& name) {
    // The plate of the data folder's layout: a banner centred on the town,
    // across the top edge of its hex.
    QImage img(art::kTownPlateWidth, art::kTownPlateHeight, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QString text = controls::FromLatin1(name);
    QFont f = controls::PlainFont(controls::Face::Serif, 14, true);
    for (int px = 14; px > 9 && QFontMetrics(f).horizontalAdvance(text) > art::kTownPlateNameWidth - 14; --px)
        f = controls::PlainFont(controls::Face::Serif, px - 1, true);
    p.setFont(f);
    const int w = std::clamp(QFontMetrics(f).horizontalAdvance(text) + 16, 36, art::kTownPlateNameWidth);
    const QRect plate(art::kTownPlateCentreX - w / 2, art::kTownPlateNameTop, w, art::kTownPlateNameHeight);
    p.setPen(QPen(QColor(0x40, 0x30, 0x20), 1));
    p.setBrush(QColor(0xf4, 0xec, 0xd0));
    p.drawRoundedRect(plate.adjusted(0, 0, -1, -1), 3, 3);
    p.setPen(Qt::black);
    p.drawText(plate, Qt::AlignCenter, text);
    return img;
}

QImage DrawSwords() {
    QImage img(264, 264, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(90, 90, 174, 174);
    p.drawLine(174, 90, 90, 174);
    p.setPen(QPen(QColor(0xe0, 0xe0, 0xe8), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(92, 92, 172, 172);
    p.drawLine(172, 92, 92, 172);
    p.setPen(QPen(QColor(0xa0, 0x70, 0x20), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(150, 170, 170, 150);
    p.drawLine(94, 150, 114, 170);
    return img;
}

QImage DrawArrow(int direction, bool corps) {
    QImage img(60, 50, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Directions clockwise from north, 60 degrees apart.
    const double angle = (direction - 1) * 60.0 * M_PI / 180.0;
    const QPointF c(30, 25), tip = c + QPointF(std::sin(angle), -std::cos(angle)) * 20;
    const QPointF tail = c - (tip - c);
    const QColor col = corps ? QColor(0xc0, 0x10, 0x10) : QColor(0x10, 0x20, 0xa0);
    p.setPen(QPen(col, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(tail, tip);
    const QPointF back = (c - tip) / 20.0 * 9.0;
    const QPointF side(-back.y() * 0.7, back.x() * 0.7);
    p.setBrush(col);
    p.drawPolygon(QPolygonF({tip, tip + back + side, tip + back - side}));
    return img;
}

namespace {

// The key colour of a strip becomes see-through.
QImage KeyToAlpha(const QImage& picture) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = qRgb(0xFF, 0x00, 0xFF);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A strip of the data folder, or nothing when it is missing or refused
// (the pictures drawn here stand in).
std::vector<QImage> LoadStrip(const QString& dir, const StripUse& use, std::vector<std::string>& refused) {
    const PictureUse whole{use.file, QSize(use.picture.width() * use.count, use.picture.height()),
                           controls::PictureFit::Whole, use.instead};
    const QImage strip = ReadDataPicture(dir, whole, refused);
    if (strip.isNull()) return {};
    const controls::PictureList list(QString::fromLatin1(use.file), strip, use.picture.width(), Qt::magenta);
    std::vector<QImage> out;
    for (int i = 0; i < list.Count(); ++i) {
        const QImage p = list.Picture(i);
        out.push_back(use.transparent ? KeyToAlpha(p) : p.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return out;
}

// The name plates in town order (picture k - 1 names town k), whatever
// order the strip keeps them in: its index file says which town each
// picture names.  Without a usable index file the strip's documented
// order (pictures 0 and 87 swapped) is undone.
std::vector<QImage> TownPlatesInTownOrder(const QString& dir, std::vector<QImage> strip) {
    if (strip.size() != static_cast<std::size_t>(kTowns)) return {};
    std::vector<QImage> byTown(kTowns);
    const QString indexPath = QDir(dir).filePath(QString::fromLatin1(art::kTownNamesIndexFile));
    QFile index(indexPath);
    int placed = 0;
    std::string error;
    if (UsableFile(indexPath, kMaxIndexBytes, error) && index.open(QIODevice::ReadOnly)) {
        while (!index.atEnd()) {
            const QList<QByteArray> f = index.readLine().split('\t');
            if (f.size() < 2) continue;
            bool ok1 = false, ok2 = false;
            const int picture = f[0].trimmed().toInt(&ok1), t = f[1].trimmed().toInt(&ok2);
            if (!ok1 || !ok2 || picture < 0 || picture >= kTowns || t < 1 || t > kTowns) continue;
            if (byTown[t - 1].isNull()) ++placed;
            byTown[t - 1] = strip[static_cast<std::size_t>(picture)];
        }
    }
    if (placed == kTowns) return byTown;
    std::swap(strip[0], strip[kTowns - 1]);
    return strip;
}

}  // namespace

Art LoadArt(const Game& g, const QString& dir) {
    Art a;
    a.map = LoadPicture(dir, kMapUse, a.refused);
    a.mapFromFile = !a.map.isNull();
    if (!a.mapFromFile) a.map = DrawMapPicture(g);
    a.jump = LoadPicture(dir, kJumpUse, a.refused);
    a.jumpFromFile = !a.jump.isNull();
    if (a.jumpFromFile) {
        a.jumpOrigin = kJumpFileOrigin;
    } else {
        a.jump = DrawJumpPicture(g);
    }
    for (int l = 0; l < 4; ++l) a.lists[l] = LoadStrip(dir, kStripUses[l], a.refused);
    a.lists[4] = TownPlatesInTownOrder(dir, LoadStrip(dir, kStripUses[4], a.refused));
    for (const auto& l : a.lists) a.listsFromFile += l.empty() ? 0 : 1;
    if (a.lists[0].empty())
        for (int i = 0; i < PictureCount(PictureStrip::French); ++i)
            a.lists[0].push_back(DrawCounterPicture(kFrance, i));
    if (a.lists[1].empty())
        for (int i = 0; i < PictureCount(PictureStrip::Prussian); ++i)
            a.lists[1].push_back(DrawCounterPicture(kPrussia, i));
    if (a.lists[2].empty())
        for (int i = 0; i < PictureCount(PictureStrip::Swords); ++i) a.lists[2].push_back(DrawSwords());
    if (a.lists[3].empty())
        for (int i = 0; i < 12; ++i) a.lists[3].push_back(DrawArrow(i % 6 + 1, i >= 6));
    if (a.lists[4].empty())
        for (int t = 1; t <= kTowns; ++t) a.lists[4].push_back(DrawTownPlate(town(g, t).Name.Str()));
    a.toolbar = LoadStrip(dir, kToolbarUse, a.refused);
    a.pointers = LoadStrip(dir, kPointersUse, a.refused);
    a.settingsBack = LoadPicture(dir, kSettingsBackUse, a.refused);
    return a;
}

}  // namespace korvanne
