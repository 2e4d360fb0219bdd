// The platform helpers: the canvas's text placement, picture lists,
// pointer shapes, pauses, the message box and the Yes/No question.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "controls/application.h"
#include "controls/canvas.h"
#include "controls/dialogs.h"
#include "controls/events.h"
#include "controls/fonts.h"
#include "controls/picture_list.h"
#include "tests/controls/qt_app.h"
#include "tests/controls/recording_canvas.h"
#include "tests/support/campaign_runner.h"

namespace korvanne::controls {
namespace {

// The rows of an image that hold a pixel darker than mid grey.
std::pair<int, int> InkRows(const QImage& img) {
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                if (first < 0) first = y;
                last = y;
            }
    return {first, last};
}

TEST(PainterCanvas, TextHangsFromTheTopLeftCorner) {
    testing::QtApp();
    QImage img(100, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        PainterCanvas c(img);
        c.SetFont(GameFont(Face::Sans, 16));
        c.Text(QRect(10, 20, 80, 30), QStringLiteral("TEXT"), Qt::black);
    }
    const auto [first, last] = InkRows(img);
    // A baseline placement at y 20 would put the letters above row 20.
    EXPECT_GE(first, 20);
    EXPECT_LE(first, 26);
    EXPECT_LE(last, 20 + 16);
}

TEST(PainterCanvas, FontSizesAreInPixels) {
    testing::QtApp();
    EXPECT_EQ(GameFont(Face::Serif, 19).pixelSize(), 19);
    EXPECT_EQ(GameFont(Face::Blackletter, 13).family(), QStringLiteral("Blankenburg_UNZ1A"));
    EXPECT_DOUBLE_EQ(PointsForPixels(16), 12.0);
    EXPECT_EQ(PixelsForPoints(12), 16);
    // The faces come with the Debian packages that scripts/deps.sh installs.
    EXPECT_TRUE(MissingFaces().isEmpty()) << MissingFaces().join(", ").toStdString();
}

QImage TwoPictureStrip() {
    QImage strip(20, 10, QImage::Format_RGB32);
    strip.fill(Qt::magenta);
    for (int y = 2; y < 8; ++y)
        for (int x = 2; x < 8; ++x) {
            strip.setPixel(x, y, qRgb(255, 0, 0));
            strip.setPixel(10 + x, y, qRgb(0, 0, 255));
        }
    return strip;
}

TEST(PictureList, CutsTheStripAndDrawsTransparently) {
    testing::QtApp();
    const PictureList list(QStringLiteral("Arrows"), TwoPictureStrip(), 10, Qt::magenta);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.PictureSize(), QSize(10, 10));
    EXPECT_TRUE(list.Picture(2).isNull());
    EXPECT_TRUE(list.Picture(-1).isNull());
    QImage target(30, 30, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        PainterCanvas c(target);
        c.DrawPicture(list, 1, QPoint(5, 5));
        c.DrawPicture(list, 7, QPoint(0, 0));  // no such picture: nothing
    }
    EXPECT_EQ(target.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);   // key: untouched
    EXPECT_EQ(target.pixel(10, 10) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(target.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    RecordingCanvas r;
    r.DrawPicture(list, 1, QPoint(5, 5));
    EXPECT_EQ(r.Calls(), QStringList{"picture Arrows 1 5,5"});
}

TEST(PictureList, LoadRefusesAMissingOrMisshapenFile) {
    testing::QtApp();
    const QDir dir(QString::fromStdString(korvanne::testing::TestWorkDir("controls").string()));
    const QString file = dir.filePath("Strip.bmp");
    ASSERT_TRUE(TwoPictureStrip().save(file, "BMP"));
    PictureList list;
    QString error;
    EXPECT_TRUE(list.Load(file, QSize(10, 10), 2, Qt::magenta, &error)) << error.toStdString();
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Name(), "Strip");
    EXPECT_FALSE(list.Load(file, QSize(10, 10), 3, Qt::magenta, &error));
    EXPECT_TRUE(error.contains("Strip.bmp"));
    EXPECT_EQ(list.Count(), 2);  // the list it had is kept
    EXPECT_FALSE(list.Load(dir.filePath("None.bmp"), QSize(10, 10), 2, Qt::magenta, &error));
    EXPECT_TRUE(error.contains("None.bmp"));
}

TEST(PointerShape, KeyColourIsClearAndTheHotSpotKept) {
    testing::QtApp();
    const QCursor shape = PointerShape(TwoPictureStrip().copy(0, 0, 10, 10), QPoint(4, 5), Qt::magenta);
    EXPECT_EQ(shape.hotSpot(), QPoint(4, 5));
    const QImage img = shape.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(img.pixel(4, 4)), 255);
}

// A pause is a wait on the real clock, so this test runs on it; what it
// checks is an order of events, not a time: a wait of the pause's length
// armed just before it comes due no later than the pause's own, and Qt runs
// every wait that is due before the pause's loop ends.
TEST(EventPump, APauseLetsPendingEventsRunAndLastsItsTime) {
    testing::QtApp();
    QtEventPump pump;
    bool ran = false, due = false;
    QTimer::singleShot(0, [&] { ran = true; });
    QTimer::singleShot(30, Qt::PreciseTimer, [&] { due = true; });
    pump.Pause(30);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(due);
    ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    for (int i = 0; i < 100 && !ran; ++i) pump.ProcessPendingEvents();
    EXPECT_TRUE(ran);
}

TEST(AskYesNo, AnswersByTheButtonPressed) {
    testing::QtApp();
    for (auto [button, expected] : {std::pair{QMessageBox::Yes, true}, std::pair{QMessageBox::No, false}}) {
        QString shownText;
        Qt::TextFormat format = Qt::RichText;
        // Answer the box from inside its own loop, once it is up; a box that
        // never comes leaves the texts unset.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&, b = button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            look.stop();
            shownText = box->text();
            format = box->textFormat();
            // A box the click leaves open fails the test in bounded time and
            // is closed, instead of hanging it.
            QTimer::singleShot(60000, box, [box] {
                if (!box->isVisible()) return;
                ADD_FAILURE() << "The yes/no box is still open a minute after its button was clicked.";
                box->reject();
            });
            box->button(b)->click();
        });
        look.start(0);
        EXPECT_EQ(AskYesNo(nullptr, "Korvanne", "<b>Quit</b> the game?"), expected);
        EXPECT_EQ(shownText, "<b>Quit</b> the game?");
        EXPECT_EQ(format, Qt::PlainText);
    }
}

// The box's OK takes Return, Enter and Space from the keyboard, and a name
// far wider than the box wraps inside it, shown whole.
TEST(ShowMessage, ReturnEnterAndSpaceCloseItAndALongNameWrapsInside) {
    testing::QtApp();
    const QString text = QStringLiteral("The game was not loaded: /home/player/saves/") + QString(200, QLatin1Char('c')) +
                         QStringLiteral(".KSD is refused: its name is longer than 79 characters.");
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        const char* keyName = key == Qt::Key_Return ? "Return" : key == Qt::Key_Enter ? "Enter" : "Space";
        bool shown = false;
        int waits = 0;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            // The keys go to the box once it is the active window (a bound
            // that only a box never activated reaches).
            if (!box->isActiveWindow() && ++waits < 10000) return;
            look.stop();
            shown = true;
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (label) {
                EXPECT_EQ(QString(label->text()).remove(QChar(0x200B)), text);
                const QRect laid = QFontMetrics(label->font())
                                       .boundingRect(QRect(0, 0, label->width(), 100000), Qt::TextWordWrap, label->text());
                EXPECT_LE(laid.width(), label->width()) << "the name runs past the box's edge";
            } else {
                ADD_FAILURE() << "no label in the box";
            }
            QWidget* keyboard = QApplication::focusWidget();
            QTest::keyClick(keyboard && box->isAncestorOf(keyboard) ? keyboard : box, key);
            if (box->isVisible()) {
                ADD_FAILURE() << keyName << " did not close the box";
                box->done(0);
            }
        });
        look.start(0);
        ShowMessage(nullptr, QStringLiteral("Korvanne"), text);
        EXPECT_TRUE(shown) << keyName;
    }
}

// A refusal that quotes a path of 300 characters: the box is as tall as its
// wrapped text, every line of it inside the box, the reason at its end too.
TEST(ShowMessage, ARefusalWithA300CharacterPathIsSeenWhole) {
    testing::QtApp();
    QString path;
    for (int i = 0; path.size() < 300; ++i) path += i % 3 == 0 ? QStringLiteral("/the-autumn-campaign-of-1806") : QStringLiteral("/saves");
    path.truncate(300);
    const QString text = QStringLiteral("The game was not loaded: ") + path +
                         QStringLiteral("/bad_save.KSD is too short: 5000 bytes where 158702 are needed.");
    bool shown = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        look.stop();
        shown = true;
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label) {
            const QRect laid = QFontMetrics(label->font())
                                   .boundingRect(QRect(0, 0, label->width(), 100000), Qt::TextWordWrap, label->text());
            EXPECT_LE(laid.width(), label->width()) << "a line runs past the box's edge";
            EXPECT_LE(laid.height(), label->height()) << "the text runs below its label";
            EXPECT_TRUE(box->rect().contains(QRect(label->mapTo(box, QPoint(0, 0)), label->size())))
                << "the label runs out of the box";
            EXPECT_EQ(QString(label->text()).remove(QChar(0x200B)), text);
        } else {
            ADD_FAILURE() << "no label in the box";
        }
        box->done(0);
    });
    look.start(0);
    ShowMessage(nullptr, QStringLiteral("Korvanne"), text);
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace korvanne::controls
