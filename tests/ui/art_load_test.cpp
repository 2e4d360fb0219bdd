// The window's pictures from the data folder, each checked against the size
// its use needs: one that does not fit is refused in a sentence for the
// player and the drawn picture stands in; of the campaign map, the overview
// and the settings background a larger picture gives the part the window
// shows.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QtEndian>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/art_names.h"
#include "engine/headless_game.h"
#include "tests/controls/bmp_header.h"
#include "tests/support/campaign_runner.h"
#include "tests/ui/qt_support.h"
#include "ui/art.h"

namespace korvanne {
namespace {

namespace fs = std::filesystem;
using testing::TestApp;

// Every picture the window shows, compared pixel for pixel.
void ExpectSamePictures(const Art& a, const Art& b) {
    EXPECT_TRUE(a.map == b.map) << "map";
    EXPECT_TRUE(a.jump == b.jump) << "overview";
    EXPECT_EQ(a.jumpOrigin, b.jumpOrigin);
    for (int l = 0; l < 5; ++l) EXPECT_TRUE(a.lists[l] == b.lists[l]) << "list " << l;
    EXPECT_TRUE(a.toolbar == b.toolbar) << "toolbar";
    EXPECT_TRUE(a.pointers == b.pointers) << "pointers";
    EXPECT_TRUE(a.settingsBack == b.settingsBack) << "settings background";
}

// Each picture file: the size its use needs, and what the player reads the
// window shows when it is refused.
struct PictureFile {
    const char* file;
    QSize needed;
    const char* instead;
};
const PictureFile kMap{art::kMapFile, {3594, 3055}, "the game draws its own map"};
const PictureFile kJump{art::kJumpMapFile, {123, 99}, "the game draws its own overview"};
const PictureFile kFrench{art::kFrenchImagesFile, {1170, 90}, "the game draws its own counters"};
const PictureFile kPrussian{art::kPrussianImagesFile, {1710, 90}, "the game draws its own counters"};
const PictureFile kSwords{art::kSwordsFile, {1848, 264}, "the game draws its own battle markers"};
const PictureFile kArrows{art::kArrowsFile, {720, 50}, "the game draws its own route arrows"};
const PictureFile kPlates{art::kTownNamesFile, {19008, 58}, "the game draws its own town name plates"};
const PictureFile kToolbar{art::kToolbarFile, {450, 30}, "the toolbar's buttons draw their own pictures"};
const PictureFile kPointers{art::kPointersFile, {96, 32}, "the map shows a cross for its target pointers"};
const PictureFile kSettings{art::kSettingsBackFile, {801, 593}, "the settings panels keep their plain colour"};

// A folder that holds one picture of the wrong size loads as a folder
// without it, and its sentence says which file, its size, the size needed
// and what stands in.  The tall strip is the file's header alone: its size
// is read before its pixels.
TEST(ArtFiles, APictureOfTheWrongWidthOrHeightIsRefusedAndTheDrawnOneStandsIn) {
    TestApp();
    const fs::path root = testing::TestWorkDir("ui");
    auto g = MakeHeadlessGame();
    fs::create_directories(root / "none");
    const Art drawn = LoadArt(*g, QString::fromStdString((root / "none").string()));
    ASSERT_TRUE(drawn.refused.empty());

    const struct {
        const PictureFile& picture;
        QSize size;
        bool headerOnly;
        const char* problem;
    } cases[] = {
        {kMap, {10, 10}, false, "is 10 x 10 pixels, where 3594 x 3055 are needed"},
        {kMap, {3593, 3055}, false, "is 3593 x 3055 pixels, where 3594 x 3055 are needed"},
        {kMap, {3594, 3054}, false, "is 3594 x 3054 pixels, where 3594 x 3055 are needed"},
        {kMap, {3594, 6111}, true, "is 3594 x 6111 pixels, more than 2 times the 3594 x 3055 that are needed"},
        {kJump, {122, 99}, false, "is 122 x 99 pixels, where 123 x 99 are needed"},
        {kJump, {123, 98}, false, "is 123 x 98 pixels, where 123 x 99 are needed"},
        {kFrench, {1170, 20000}, true, "is 1170 x 20000 pixels, not 1170 x 90"},
        {kFrench, {1169, 90}, false, "is 1169 x 90 pixels, not 1170 x 90"},
        {kFrench, {1170, 89}, false, "is 1170 x 89 pixels, not 1170 x 90"},
        {kPrussian, {1800, 90}, false, "is 1800 x 90 pixels, not 1710 x 90"},
        {kPrussian, {1710, 91}, false, "is 1710 x 91 pixels, not 1710 x 90"},
        {kSwords, {1847, 264}, false, "is 1847 x 264 pixels, not 1848 x 264"},
        {kSwords, {1848, 265}, false, "is 1848 x 265 pixels, not 1848 x 264"},
        {kArrows, {721, 50}, false, "is 721 x 50 pixels, not 720 x 50"},
        {kArrows, {720, 60}, false, "is 720 x 60 pixels, not 720 x 50"},
        {kPlates, {18792, 58}, false, "is 18792 x 58 pixels, not 19008 x 58"},
        {kPlates, {19008, 57}, false, "is 19008 x 57 pixels, not 19008 x 58"},
        {kToolbar, {420, 30}, false, "is 420 x 30 pixels, not 450 x 30"},
        {kToolbar, {450, 34}, false, "is 450 x 34 pixels, not 450 x 30"},
        {kPointers, {97, 32}, false, "is 97 x 32 pixels, not 96 x 32"},
        {kPointers, {96, 64}, false, "is 96 x 64 pixels, not 96 x 32"},
        {kSettings, {800, 593}, false, "is 800 x 593 pixels, where 801 x 593 are needed"},
        {kSettings, {801, 592}, false, "is 801 x 592 pixels, where 801 x 593 are needed"},
    };
    for (const auto& c : cases) {
        const std::string what =
            std::string(c.picture.file) + " of " + std::to_string(c.size.width()) + " x " + std::to_string(c.size.height());
        SCOPED_TRACE(what);
        const fs::path dir = root / "one";
        fs::remove_all(dir);
        fs::create_directories(dir);
        const QString file = QString::fromStdString((dir / c.picture.file).string());
        if (c.headerOnly) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(testing::BmpHeaderOnly(c.size.width(), c.size.height()));
        } else {
            QImage img(c.size, QImage::Format_RGB32);
            img.fill(Qt::darkGreen);
            ASSERT_TRUE(img.save(file, "BMP"));
        }
        const Art a = LoadArt(*g, QString::fromStdString(dir.string()));
        EXPECT_EQ(a.refused, std::vector<std::string>{std::string("The picture ") + c.picture.file + " " + c.problem +
                                                      ": " + c.picture.instead + "."});
        ExpectSamePictures(a, drawn);
    }
}

// A picture file cut short is refused before its pixels are decoded, as a
// picture of the wrong size is: every picture the window loads, each of the
// size its use needs, cut inside its headers, after them, inside its
// pixels, and whole but with its pixels' offset past the file's end.  Each
// is named in its sentence, and the drawn picture stands in.
TEST(ArtFiles, APictureFileCutShortIsRefusedAndTheDrawnOneStandsIn) {
    TestApp();
    const fs::path root = testing::TestWorkDir("ui");
    auto g = MakeHeadlessGame();
    fs::create_directories(root / "none");
    const Art drawn = LoadArt(*g, QString::fromStdString((root / "none").string()));
    ASSERT_TRUE(drawn.refused.empty());

    for (const PictureFile* picture : {&kMap, &kJump, &kFrench, &kPrussian, &kSwords, &kArrows, &kPlates, &kToolbar,
                                       &kPointers, &kSettings}) {
        SCOPED_TRACE(picture->file);
        // 24 bits a pixel, each row padded to four bytes, after the 54
        // bytes of the headers.
        const qint64 row = (picture->needed.width() * 3 + 3) / 4 * 4;
        const qint64 length = 54 + row * picture->needed.height();
        const QByteArray whole =
            testing::BmpHeaderOnly(picture->needed.width(), picture->needed.height()) + QByteArray(length - 54, '\x40');
        QByteArray pastTheEnd = whole;
        qToLittleEndian<quint32>(static_cast<quint32>(length + 1), pastTheEnd.data() + 10);
        const auto needs = [](qint64 has, qint64 needed) {
            return "is " + std::to_string(has) + " bytes long, where its pixels need " + std::to_string(needed);
        };
        const struct {
            const char* what;
            QByteArray bytes;
            std::string problem;
        } cases[] = {
            {"cut inside its headers", whole.left(30), "is not a picture that can be read"},
            {"cut after its headers", whole.left(54), needs(54, length)},
            {"cut inside its pixels", whole.left(length / 2), needs(length / 2, length)},
            {"cut by a byte", whole.left(length - 1), needs(length - 1, length)},
            {"its pixels past the end", pastTheEnd, needs(length, length + 1 + (length - 54))},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const fs::path dir = root / "one";
            fs::remove_all(dir);
            fs::create_directories(dir);
            {
                QFile f(QString::fromStdString((dir / picture->file).string()));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                ASSERT_EQ(f.write(c.bytes), c.bytes.size());
            }
            const Art a = LoadArt(*g, QString::fromStdString(dir.string()));
            EXPECT_EQ(a.refused, std::vector<std::string>{std::string("The picture ") + picture->file + " " +
                                                          c.problem + ": " + picture->instead + "."});
            ExpectSamePictures(a, drawn);
        }
    }
}

// The campaign map, the overview and the settings background are shown
// from their top-left part: a larger picture gives that part, the rest
// never shown and not kept.
TEST(ArtFiles, OfALargerMapOverviewOrBackgroundThePartShownIsTaken) {
    TestApp();
    const fs::path dir = testing::TestWorkDir("ui");
    const struct {
        const PictureFile& picture;
        QSize size;
    } cases[] = {
        {kMap, {3600, 3060}},
        {kJump, {132, 99}},
        {kSettings, {900, 700}},
    };
    for (const auto& c : cases) {
        // White where the window shows the picture, red beyond.
        QImage img(c.size, QImage::Format_RGB32);
        img.fill(Qt::red);
        QPainter(&img).fillRect(QRect(QPoint(0, 0), c.picture.needed), Qt::white);
        ASSERT_TRUE(img.save(QString::fromStdString((dir / c.picture.file).string()), "BMP"));
    }
    auto g = MakeHeadlessGame();
    const Art a = LoadArt(*g, QString::fromStdString(dir.string()));
    EXPECT_EQ(a.refused, std::vector<std::string>{});
    EXPECT_TRUE(a.mapFromFile);
    EXPECT_TRUE(a.jumpFromFile);
    EXPECT_EQ(a.jumpOrigin, 3);
    for (const QImage* p : {&a.map, &a.jump, &a.settingsBack}) {
        QImage white(p->size(), p->format());
        white.fill(Qt::white);
        EXPECT_TRUE(*p == white) << p->width() << " x " << p->height();
    }
    EXPECT_EQ(a.map.size(), kMap.needed);
    EXPECT_EQ(a.jump.size(), kJump.needed);
    EXPECT_EQ(a.settingsBack.size(), kSettings.needed);
}

}  // namespace
}  // namespace korvanne
