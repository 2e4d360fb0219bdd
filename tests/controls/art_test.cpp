// The game's own pictures: the map's size and terrain colours, the town
// plates' names, and the files the build draws into the data folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>

#include <map>

#include "controls/canvas.h"
#include "controls/text.h"
#include "engine/files.h"
#include "engine/filestore.h"
#include "engine/game.h"
#include "tests/controls/qt_app.h"
#include "tools/korvanne-art/art.h"
#include "engine/art_names.h"
#include "tests/controls/recording_canvas.h"

namespace korvanne::art {
namespace {

// Checks the pictures of the game against the 1806 scenario, both as the drawing functions make
// them in memory and as the build left them in the data folder. The tests load the scenario
// through this helper where they need its map cells and town records, then compare sizes, single
// pixels or recorded text with what those records call for. Picture numbers count from 0 and town
// numbers from 1, and PlateTown links the two. The data folder must hold both the scenario and the
// drawn files before the tests run.
std::unique_ptr<HeadlessGame> Scenario1806() {
    auto g = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(KORVANNE_DATA_DIR));
    const FileResult r = LoadScenarioFiles(*g, "1806");
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function returning void. After a
    // failed load the caller still gets the game and goes on with it.
    EXPECT_TRUE(r.ok) << r.message;
    return g;
}

QString DataFile(const char* name) {
    return QString::fromLatin1(KORVANNE_DATA_DIR) + QLatin1Char('/') + QString::fromLatin1(name);
}

TEST(Art, MapCoversEveryViewAndShowsEachTerrainAtAHexCentre) {
    testing::QtApp();
    auto g = Scenario1806();
    const QImage map = DrawMap(*g);
    EXPECT_EQ(map.size(), QSize(kMapWidth, kMapHeight));
    // The farthest view: first column 33 (odd), first row 26, 970 x 600.
    EXPECT_GE(map.width(), (33 - 1) * 82 + 970);
    // With a step of 94 per row, 25 rows above the view and its 600 pixels need a height of 2950.
    EXPECT_GE(map.height(), (26 - 1) * 94 + 600);
    // The two points fix the grid: the next column lies 82 to the right, and an even column sits
    // 47 lower, half of the row step of 94.
    EXPECT_EQ(HexCentre(1, 1), QPoint(27, 47));
    EXPECT_EQ(HexCentre(2, 1), QPoint(109, 94));

    // For each terrain on the grid, one hex without roads or rivers shows
    // the terrain's colour at its centre; a town hex shows the town's.
    std::map<int, QPoint> probe;
    for (int c = 1; c <= kMapCols; ++c)
        for (int r = 1; r <= kMapRows; ++r) {
            const TMapCell& m = cell(*g, c, r);
            // A hex counts as roaded by its road class or by a road in one of its six directions,
            // since either could paint over the centre.
            bool road = m.RoadClass != 0;
            for (int d = 0; d < 6; ++d) road = road || m.Road[d] != 0;
            // Town hexes are taken even with roads, as the test expects the town's colour at their
            // centre. The count check keeps the first hex found for a terrain.
            if ((!road || m.Terrain == 6) && !probe.count(m.Terrain)) probe[m.Terrain] = QPoint(c, r);
        }
    // Guards the loop below, which would pass without checking anything if no hex qualified.
    EXPECT_GE(probe.size(), 6u);
    for (const auto& [terrain, hex] : probe) {
        const QColor expected = terrain == 6 ? kTownColour : TerrainColour(terrain);
        const QPoint at = HexCentre(hex.x(), hex.y());
        // The mask drops the alpha byte, so that only red, green and blue are compared.
        EXPECT_EQ(map.pixel(at) & 0xFFFFFF, expected.rgb() & 0xFFFFFF)
            << "terrain " << terrain << " at hex " << hex.x() << "," << hex.y();
    }
}

TEST(Art, EachTownPlateShowsItsTownsName) {
    testing::QtApp();
    auto g = Scenario1806();
    // Pictures 0 and 87 are swapped: picture 0 is town 88's.
    EXPECT_EQ(PlateTown(0), 88);
    EXPECT_EQ(PlateTown(87), 1);
    EXPECT_EQ(PlateTown(1), 2);
    EXPECT_EQ(PlateTown(86), 87);
    // One slot more than the 88 towns, so that town numbers index it directly; slot 0 stays
    // unused.
    std::vector<bool> seen(89, false);
    for (int n = 0; n < kTownNamesCount; ++n) {
        const int t = PlateTown(n);
        ASSERT_GE(t, 1);
        ASSERT_LE(t, 88);
        seen[t] = true;
        controls::RecordingCanvas canvas(QSize(kTownPlateWidth, kTownPlateHeight));
        const QString name = controls::FromLatin1(town(*g, t).Name.Str());
        DrawTownPlate(canvas, QPoint(0, 0), name);
        // ASSERT, because the next line reads the first text and must not run on an empty list.
        ASSERT_EQ(canvas.Texts().size(), 1);
        EXPECT_EQ(canvas.Texts()[0], name) << "picture " << n;
    }
    // Finds a town that no picture maps to, which the range checks above would let through.
    for (int t = 1; t <= 88; ++t) EXPECT_TRUE(seen[t]) << t;
}

TEST(Art, NoTownPlateCoversAnotherTownsNameOrAnyTownsPicture) {
    testing::QtApp();
    auto g = Scenario1806();
    const QImage strip(DataFile(kTownNamesFile));
    ASSERT_EQ(strip.size(), QSize(kTownPlateWidth * kTownNamesCount, kTownPlateHeight));
    // Where each town's plate paints on the map: the map draws it at
    // (px - 68, py - 28) of its hex, that is 95 left of and 75 above the
    // hex's centre.
    std::vector<QRect> painted(89);
    // Measures the painted part of a plate by uniting all its pixels that differ from the key
    // colour, then moves that box to the town's place on the map. The transparent margin is left
    // out, since it covers nothing.
    for (int n = 0; n < kTownNamesCount; ++n) {
        QRect box;
        for (int y = 0; y < kTownPlateHeight; ++y)
            for (int x = 0; x < kTownPlateWidth; ++x)
                if ((strip.pixel(n * kTownPlateWidth + x, y) & 0xFFFFFF) != kKeyColour)
                    box |= QRect(x, y, 1, 1);
        const int t = PlateTown(n);
        ASSERT_FALSE(box.isEmpty()) << "plate " << n << " is blank";
        EXPECT_LE(box.width(), kTownPlateNameWidth) << town(*g, t).Name.Str();
        const TTownRec& r = town(*g, t);
        // A town with column 0 gets no place on the map. Its rectangle stays empty, and the
        // comparison below skips it.
        if (r.X == 0) continue;
        // Only the first town of a hex shows its plate.
        bool first = true;
        for (int k = 1; k < t; ++k) first = first && !(town(*g, k).X == r.X && town(*g, k).Y == r.Y);
        if (!first) continue;
        // For hex (1,1), with its centre at (27,47), the plate's corner falls at (-68,-28), which
        // is the map's own offset for a hex at 0,0.
        painted[t] = box.translated(HexCentre(r.X, r.Y) - QPoint(95, 75));
    }
    // The town pictures: the wall of every town hex, 21 by 17 around its
    // centre, and the church's spire.
    std::vector<QRect> pictures;
    for (int c = 1; c <= kMapCols; ++c)
        for (int r = 1; r <= kMapRows; ++r)
            if (cell(*g, c, r).Terrain == 6) pictures.push_back(QRect(HexCentre(c, r) - QPoint(23, 19), QSize(47, 39)));
    // Pairs start at t + 1, so two plates are compared once and a plate never with itself. The
    // town pictures have no such exception: a plate must also stay clear of its own town.
    for (int t = 1; t <= 88; ++t) {
        if (painted[t].isEmpty()) continue;
        const std::string name = town(*g, t).Name.Str();
        for (int u = t + 1; u <= 88; ++u)
            EXPECT_FALSE(painted[t].intersects(painted[u])) << name << " and " << town(*g, u).Name.Str();
        for (const QRect& p : pictures) EXPECT_FALSE(painted[t].intersects(p)) << name << " over a town at " << p.center().x() << "," << p.center().y();
    }
}

TEST(Art, TheBuildDrewEveryPictureIntoTheDataFolder) {
    testing::QtApp();
    const struct {
        const char* file;
        QSize size;
    } files[] = {
        {kMapFile, {kMapWidth, kMapHeight}},
        {kJumpMapFile, {kJumpMapWidth, kJumpMapHeight}},
        {kFrenchImagesFile, {kCounterSize * kFrenchImageCount, kCounterSize}},
        {kPrussianImagesFile, {kCounterSize * kPrussianImageCount, kCounterSize}},
        {kSwordsFile, {kSwordsSize * kSwordsCount, kSwordsSize}},
        {kArrowsFile, {kArrowWidth * kArrowsCount, kArrowHeight}},
        {kTownNamesFile, {kTownPlateWidth * kTownNamesCount, kTownPlateHeight}},
        {kToolbarFile, {kToolbarSize * kToolbarCount, kToolbarSize}},
        {kPointersFile, {kPointerSize * kPointersCount, kPointerSize}},
        {kSettingsBackFile, {kSettingsBackWidth, kSettingsBackHeight}},
    };
    for (const auto& f : files) {
        QImageReader reader(DataFile(f.file));
        // A missing or unreadable file gives an invalid size, so this also catches a picture that
        // was never drawn.
        EXPECT_EQ(reader.size(), f.size) << f.file;
    }
    EXPECT_GE(kJumpMapWidth, 120);
    EXPECT_GE(kJumpMapHeight, 96);

    // The index beside the plates names each picture's town.
    auto g = Scenario1806();
    QFile index(DataFile(kTownNamesIndexFile));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = index.readAll().split('\n');
    // At least, not exactly: a line end after the last entry makes split return one more, empty
    // element.
    ASSERT_GE(lines.size(), kTownNamesCount);
    for (int n = 0; n < kTownNamesCount; ++n) {
        const QList<QByteArray> parts = lines[n].split('\t');
        // Three fields parted by tabs: picture number, town number and name. The assertion must
        // come before the fields are indexed.
        ASSERT_EQ(parts.size(), 3) << n;
        EXPECT_EQ(parts[0].toInt(), n);
        EXPECT_EQ(parts[1].toInt(), PlateTown(n));
        // Compares raw bytes, so the index must hold the name in the same encoding as the town
        // record, with no carriage return at the end.
        EXPECT_EQ(parts[2].toStdString(), town(*g, PlateTown(n)).Name.Str());
    }
}

TEST(Art, SameInputGivesTheSameBytes) {
    testing::QtApp();
    auto g = Scenario1806();
    EXPECT_EQ(DrawJumpMap(*g), DrawJumpMap(*g));
    EXPECT_EQ(DrawCounters(2), DrawCounters(2));
    QStringList a, b;
    // The drawing also fills the list passed to it, and the two lists are compared as well as the
    // two images.
    EXPECT_EQ(DrawTownNames(*g, &a), DrawTownNames(*g, &b));
    EXPECT_EQ(a, b);
}

TEST(Art, TheToolbarHoldsNoPureWhite) {
    testing::QtApp();
    const QImage bar = DrawToolbar().convertToFormat(QImage::Format_RGB32);
    // Counting first gives one failure with the number of white pixels instead of one for each of
    // them.
    int white = 0;
    for (int y = 0; y < bar.height(); ++y)
        for (int x = 0; x < bar.width(); ++x)
            if ((bar.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) ++white;
    EXPECT_EQ(white, 0);
}

}  // namespace
}  // namespace korvanne::art
