// A picture file read for a use of a known size: of the wrong size it is
// refused in words, its size taken from the file's header before its
// pixels; of a larger one only the part the use draws is kept.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>

#include <filesystem>

#include "controls/picture_file.h"
#include "controls/picture_list.h"
#include "tests/controls/bmp_header.h"
#include "tests/controls/qt_app.h"
#include "tests/support/campaign_runner.h"

namespace korvanne::controls {
namespace {

// A picture whose top-left w x h are white and the rest red.
QImage Marked(QSize whole, QSize part) {
    QImage img(whole, QImage::Format_RGB32);
    img.fill(Qt::red);
    for (int y = 0; y < std::min(whole.height(), part.height()); ++y)
        for (int x = 0; x < std::min(whole.width(), part.width()); ++x) img.setPixel(x, y, qRgb(255, 255, 255));
    return img;
}

void WriteBytes(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST(PictureFile, APictureOfTheWrongSizeIsRefusedAndOfALargerOneThePartTaken) {
    testing::QtApp();
    const std::filesystem::path dir = testing::TestWorkDir("controls");
    const QString file = QString::fromStdString((dir / "picture.bmp").string());
    const struct {
        const char* what;
        QSize written;   // a picture of this size, or none
        const char* bytes;   // else these bytes, when not null ("" writes no file)
        QSize needed;
        PictureFit fit;
        const char* problem;   // nullptr: taken
    } cases[] = {
        {"whole, of its size", {40, 10}, nullptr, {40, 10}, PictureFit::Whole, nullptr},
        {"whole, a pixel wider", {41, 10}, nullptr, {40, 10}, PictureFit::Whole, "is 41 x 10 pixels, not 40 x 10"},
        {"whole, a pixel narrower", {39, 10}, nullptr, {40, 10}, PictureFit::Whole, "is 39 x 10 pixels, not 40 x 10"},
        {"whole, a pixel taller", {40, 11}, nullptr, {40, 10}, PictureFit::Whole, "is 40 x 11 pixels, not 40 x 10"},
        {"whole, a pixel shorter", {40, 9}, nullptr, {40, 10}, PictureFit::Whole, "is 40 x 9 pixels, not 40 x 10"},
        {"top-left, of its size", {30, 20}, nullptr, {30, 20}, PictureFit::TopLeft, nullptr},
        {"top-left, larger", {35, 24}, nullptr, {30, 20}, PictureFit::TopLeft, nullptr},
        {"top-left, twice the pixels", {30, 40}, nullptr, {30, 20}, PictureFit::TopLeft, nullptr},
        {"top-left, a pixel narrower", {29, 20}, nullptr, {30, 20}, PictureFit::TopLeft,
         "is 29 x 20 pixels, where 30 x 20 are needed"},
        {"top-left, a pixel shorter", {30, 19}, nullptr, {30, 20}, PictureFit::TopLeft,
         "is 30 x 19 pixels, where 30 x 20 are needed"},
        {"top-left, wider but shorter", {60, 19}, nullptr, {30, 20}, PictureFit::TopLeft,
         "is 60 x 19 pixels, where 30 x 20 are needed"},
        {"top-left, more than twice the pixels", {30, 41}, nullptr, {30, 20}, PictureFit::TopLeft,
         "is 30 x 41 pixels, more than 2 times the 30 x 20 that are needed"},
        {"not a picture", {}, "no picture at all", {30, 20}, PictureFit::TopLeft, "is not a picture that can be read"},
        {"not there", {}, "", {30, 20}, PictureFit::Whole, "is not there"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        if (c.bytes) {
            if (*c.bytes) WriteBytes(file, QByteArray(c.bytes));
        } else {
            ASSERT_TRUE(Marked(c.written, c.needed).save(file, "BMP"));
        }
        QString problem;
        const QImage got = ReadPicture(file, c.needed, c.fit, &problem);
        if (c.problem) {
            EXPECT_TRUE(got.isNull());
            EXPECT_EQ(problem.toStdString(), c.problem);
            continue;
        }
        ASSERT_FALSE(got.isNull()) << problem.toStdString();
        EXPECT_EQ(got.size(), c.needed);
        // The part kept is the picture's top-left.
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x)
                ASSERT_EQ(got.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
    }
}

// The size is the header's, read before the pixels: a strip whose header
// says 20,000 rows is refused for its size, though the rows are not there
// to be decoded.
TEST(PictureFile, TheSizeIsReadFromTheHeaderBeforeThePixels) {
    testing::QtApp();
    const std::filesystem::path dir = testing::TestWorkDir("controls");
    const QString file = QString::fromStdString((dir / "FrenchImages.bmp").string());
    WriteBytes(file, testing::BmpHeaderOnly(1170, 20000));
    QString problem;
    EXPECT_TRUE(ReadPicture(file, QSize(1170, 90), PictureFit::Whole, &problem).isNull());
    EXPECT_EQ(problem.toStdString(), "is 1170 x 20000 pixels, not 1170 x 90");

    // Of the right size in its header and without its pixels, the picture
    // is refused for its length: 90 rows of 1170 pixels of 3 bytes, each
    // row padded to 3512 bytes, after the 54 bytes of its headers.
    WriteBytes(file, testing::BmpHeaderOnly(1170, 90));
    EXPECT_TRUE(ReadPicture(file, QSize(1170, 90), PictureFit::Whole, &problem).isNull());
    EXPECT_EQ(problem.toStdString(), "is 54 bytes long, where its pixels need 316134");
}

// A BMP file is refused, before its pixels are decoded, when it is shorter
// than its header's pixels need: the offset they begin at plus their rows,
// each padded to four bytes.  Qt's reader takes such a file, the missing
// rows black.  Files of each depth a BMP may have, whole, a byte longer,
// cut by a byte, after their headers and in the middle of their pixels,
// and with their pixels' offset moved past the file's end.
TEST(PictureFile, ABmpShorterThanItsPixelsIsRefusedBeforeItIsDecoded) {
    testing::QtApp();
    const std::filesystem::path dir = testing::TestWorkDir("controls");
    const QString file = QString::fromStdString((dir / "picture.bmp").string());
    const QSize size(13, 7);   // rows of 13 pixels need padding at every depth
    QImage rgb(size, QImage::Format_RGB32);   // 91 colours
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) rgb.setPixel(x, y, qRgb(x * 19, y * 30, 7));
    QImage plain(size, QImage::Format_RGB32);   // one colour
    plain.fill(qRgb(10, 200, 30));
    // The files Qt writes, and of the depths it does not write, a file of
    // 13 x 7 pixels whose rows are padded to four bytes.
    const auto saved = [&file](const QImage& picture) {
        QFile::remove(file);
        EXPECT_TRUE(picture.save(file, "BMP"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    const auto made = [](int bits) {
        QByteArray b = testing::BmpHeaderOnly(13, 7);
        const quint32 row = (13 * bits + 31) / 32 * 4;
        qToLittleEndian<quint16>(static_cast<quint16>(bits), b.data() + 28);
        qToLittleEndian<quint32>(54 + row * 7, b.data() + 2);
        qToLittleEndian<quint32>(row * 7, b.data() + 34);
        return b + QByteArray(static_cast<qsizetype>(row * 7), '\x33');
    };
    const struct {
        const char* what;
        QByteArray whole;
        int bits;
    } pictures[] = {
        {"24 bits a pixel", saved(rgb), 24},
        {"8 bits a pixel and a palette", saved(rgb.convertToFormat(QImage::Format_Indexed8)), 8},
        {"4 bits a pixel and a palette", saved(plain.convertToFormat(QImage::Format_Indexed8)), 4},
        {"1 bit a pixel and a palette", saved(rgb.convertToFormat(QImage::Format_Mono)), 1},
        {"32 bits a pixel", made(32), 32},
        {"16 bits a pixel", made(16), 16},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.what);
        const QByteArray& whole = p.whole;
        ASSERT_GE(whole.size(), 54);
        ASSERT_EQ(qFromLittleEndian<quint16>(whole.constData() + 28), p.bits);
        const qint64 length = whole.size();
        const qint64 offset = qFromLittleEndian<quint32>(whole.constData() + 10);
        QByteArray pastTheEnd = whole;
        qToLittleEndian<quint32>(static_cast<quint32>(length + 1), pastTheEnd.data() + 10);
        const auto needs = [](qint64 has, qint64 needed) {
            return "is " + std::to_string(has) + " bytes long, where its pixels need " + std::to_string(needed);
        };
        const struct {
            const char* what;
            QByteArray bytes;
            std::string problem;   // empty: taken
        } cases[] = {
            {"whole", whole, ""},
            {"a byte over", whole + QByteArray(1, '\0'), ""},
            {"a byte short", whole.left(length - 1), needs(length - 1, length)},
            {"its headers alone", whole.left(offset), needs(offset, length)},
            {"cut inside its pixels", whole.left((offset + length) / 2), needs((offset + length) / 2, length)},
            {"its pixels past the end", pastTheEnd, needs(length, length + 1 + (length - offset))},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            WriteBytes(file, c.bytes);
            QString problem;
            const QImage got = ReadPicture(file, size, PictureFit::Whole, &problem);
            if (c.problem.empty()) {
                EXPECT_EQ(got.size(), size) << problem.toStdString();
            } else {
                EXPECT_TRUE(got.isNull());
                EXPECT_EQ(problem.toStdString(), c.problem);
            }
        }
    }
}

TEST(PictureFile, AStripOfTheRightWidthAndTheWrongHeightIsRefused) {
    testing::QtApp();
    const std::filesystem::path dir = testing::TestWorkDir("controls");
    const QString file = QString::fromStdString((dir / "Strip.bmp").string());
    ASSERT_TRUE(Marked({20, 11}, {20, 11}).save(file, "BMP"));
    PictureList list;
    QString error;
    EXPECT_FALSE(list.Load(file, QSize(10, 10), 2, Qt::magenta, &error));
    EXPECT_EQ(error, QStringLiteral("The picture file \"%1\" is 20 x 11 pixels, not 20 x 10, for 2 pictures of 10 x 10.")
                         .arg(file));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.Load(file, QSize(10, 11), 2, Qt::magenta, &error)) << error.toStdString();
    EXPECT_EQ(list.PictureSize(), QSize(10, 11));
}

}  // namespace
}  // namespace korvanne::controls
