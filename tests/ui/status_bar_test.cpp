// The status bar and the pointer, offscreen: the hex under the pointer is
// shown while the game waits (where it lets the window's events run, in a
// pause, under a box), never by running a rule inside the waiting one, and
// after a busy spell it is the hex the pointer moved to last.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>

#include <string>

#include "tests/ui/fixture_window.h"
#include "ui/map_display.h"

namespace korvanne {
namespace {

using testing::RunUntil;
using testing::WhenShown;

// A move of the pointer to the pixel of the widget, as the platform queues
// it: delivered only when the event loop runs.
void QueueMove(QWidget* to, QPoint at) {
    QCoreApplication::postEvent(to, new QMouseEvent(QEvent::MouseMove, QPointF(at), QPointF(to->mapToGlobal(at)),
                                                    Qt::NoButton, Qt::NoButton, Qt::NoModifier));
}

struct StatusWindow : testing::FixtureWindow {
    StatusWindow() {
        // The announcement stays until the test closes it.
        window->announcementTickMs = 120000;
        window->show();
        map = window->findChild<QWidget*>(QStringLiteral("CampaignMap"));
        location = qobject_cast<QLabel*>(window->Part(MainPart::Location));
    }
    // The pixel of the map at the middle of hex (c, r).
    QPoint PixelOf(int c, int r) const {
        int px, py;
        HexOrigin(*game, c, r, px, py);
        return {px + 27, py + 47};
    }
    std::string Shown() const { return location ? location->text().toStdString() : std::string("no Location"); }

    QWidget* map = nullptr;
    QLabel* location = nullptr;
};

// The player moves the pointer to one hex and then to another while a game
// event runs and lets the window's events run once: the status bar shows
// each hex as the pointer reaches it, and the second when the event is done.
TEST(StatusBar, AfterABusySpellItShowsTheLastHexThePointerMovedTo) {
    StatusWindow w;
    ASSERT_NE(w.map, nullptr);
    ASSERT_NE(w.location, nullptr);
    Game& g = *w.game;
    ASSERT_TRUE(HexOnScreen(g, 8, 21) && HexOnScreen(g, 11, 22));
    std::string afterFirst, afterBoth;
    bool ran = false;
    g.dispatcher.Post([&] {
        ran = true;
        QueueMove(w.map, w.PixelOf(8, 21));
        g.frontend->ProcessPendingEvents();
        afterFirst = w.Shown();
        QueueMove(w.map, w.PixelOf(11, 21));
        QueueMove(w.map, w.PixelOf(11, 22));
        g.frontend->ProcessPendingEvents();
        afterBoth = w.Shown();
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(afterFirst, "8,21");
    EXPECT_EQ(afterBoth, "11,22");
    // The move left pending by the spell runs where the pointer stood last.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Shown(), "11,22");
    EXPECT_EQ(g.dispatcher.Queued(), 0u);
}

// A pause of the game (here one that lasts until the pointer's move has
// come, or a bound only a missing move reaches), the message box and the
// announcement: the status bar follows the pointer over the map beside the
// box; over the box itself it stays as it was.
TEST(StatusBar, ItFollowsThePointerWhileTheGameWaits) {
    StatusWindow w;
    ASSERT_NE(w.map, nullptr);
    ASSERT_NE(w.location, nullptr);
    Game& g = *w.game;
    w.frontend.pause = [&](int) { RunUntil([&] { return w.Shown() == "9,23"; }, 20000); };
    std::string inPause;
    g.dispatcher.Post([&] {
        QueueMove(w.map, w.PixelOf(9, 23));
        g.frontend->Pause(100);
        inPause = w.Shown();
    });
    EXPECT_EQ(inPause, "9,23");

    // The boxes stand at the map's top left; hex 14,22 lies beside them.
    ASSERT_TRUE(HexOnScreen(g, 14, 22));
    const QPoint beside = w.PixelOf(14, 22) + w.map->pos();
    for (const char* form : {"TMsgDialog", "TMessLost"}) {
        std::string overBox, besideBox;
        bool shown = false;
        WhenShown(w.window.get(), form, [&](QWidget* box) {
            shown = true;
            QWidget* overlay = box->parentWidget();
            ASSERT_NE(overlay, nullptr);
            // Over the box: no hex of the map.
            QueueMove(overlay, box->geometry().center());
            QCoreApplication::processEvents();
            overBox = w.Shown();
            QueueMove(overlay, beside);
            RunUntil([&] { return w.Shown() == "14,22"; }, 20000);
            besideBox = w.Shown();
            dynamic_cast<FramePanel*>(box)->Finish(1);
        });
        g.dispatcher.Post([&, form] {
            if (std::string(form) == "TMsgDialog")
                g.frontend->ShowGameMessage("Weather is Clear.");
            else
                g.frontend->ShowSupplyAnnouncement("Davout is out of supply");
        });
        ASSERT_TRUE(shown) << form;
        EXPECT_EQ(overBox, "9,23") << form;
        EXPECT_EQ(besideBox, "14,22") << form;
        // The next box starts from another hex.
        g.dispatcher.Post([&] {
            QueueMove(w.map, w.PixelOf(9, 23));
            g.frontend->Pause(100);
        });
        EXPECT_EQ(w.Shown(), "9,23");
    }
}

}  // namespace
}  // namespace korvanne
