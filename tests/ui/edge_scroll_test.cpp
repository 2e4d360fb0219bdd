// The map's edge scrolling on the window, offscreen, with a scripted pointer
// and a virtual clock: the hotspots' polls scroll wherever the pointer rests
// in a strip, over a control of the window or not, and never while a button
// is held; the window's own mouse moves scroll from its surface only.
#include <gtest/gtest.h>

#include <QMouseEvent>

#include "controls/tick_source.h"
#include "tests/ui/fixture_window.h"

namespace korvanne {
namespace {

// A fixture campaign on the window, the view in the middle of the map so
// that it can move every way.  The hotspots' clock outlives the window that
// waits on it.
struct EdgeClock {
    controls::VirtualClock clock;
};

struct EdgeWindow : EdgeClock, testing::FixtureWindow {
    // The window at (100, 100) of the screen, not shown.
    EdgeWindow() : EdgeWindow(QPoint(100, 100)) {}
    explicit EdgeWindow(QPoint at) {
        window->move(at);
        window->SetEdgePointer([this]() -> std::optional<QPoint> { return pointer; }, [this] { return buttons; },
                               [this] { return clock.MakeSource(); });
        window->EnableScrollHotspots();
    }
    void CentreView() {
        game->vars.ViewCol = 15;
        game->vars.ViewRow = 13;
    }
    QPoint Moved() const { return {game->vars.ViewCol - 15, game->vars.ViewRow - 13}; }
    // The view's move, in columns and rows, after one poll of the hotspots
    // with the pointer here.
    QPoint MoveByPoll(QPoint global, Qt::MouseButtons held) {
        CentreView();
        pointer = global;
        buttons = held;
        clock.Advance(250);
        return Moved();
    }
    // The view's move when the poll finds no button held but comes while
    // another event of the game runs, so that its step waits in the
    // dispatcher's queue, and these buttons go down before the step runs.
    QPoint MoveByQueuedStep(QPoint global, Qt::MouseButtons pressedMeanwhile) {
        CentreView();
        pointer = global;
        buttons = Qt::NoButton;
        bool queued = false;
        game->dispatcher.Post([&] {
            clock.Advance(250);
            queued = game->dispatcher.Queued() > 0;
            buttons = pressedMeanwhile;
        });
        EXPECT_TRUE(queued) << "the poll's step did not wait for the running event";
        buttons = Qt::NoButton;
        return Moved();
    }
    // The view's move after one mouse move over the window at this point of
    // its client area, with these buttons held.
    QPoint MoveByMouse(QPoint at, Qt::MouseButtons held) {
        CentreView();
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(window->mapToGlobal(at)), Qt::NoButton, held,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &move);
        QCoreApplication::processEvents();
        return Moved();
    }

    std::optional<QPoint> pointer;
    Qt::MouseButtons buttons = Qt::NoButton;
};

const QPoint kUp(0, -2), kLeftward(-2, 0), kDown(0, 2), kRightward(2, 0), kStill(0, 0);

// Points of the window's client area (1015 x 735) that lie in one strip
// each, both in a frameless window and in a framed one, and what lies
// under each.
const struct EdgeCase {
    const char* where;
    controls::EdgeStrip strip;
    QPoint at;          // in the window's client area
    const char* over;   // the control under the pointer; null for none
    QPoint moves;       // with no button held
} kEdgeCases[] = {
    {"the status bar at the top", controls::kTopStrip, {500, 0}, "BackPanel", kUp},
    {"the status bar at the left", controls::kLeftStrip, {0, 20}, "BackPanel", kLeftward},
    {"the map at the left", controls::kLeftStrip, {0, 300}, "CampaignMap", kLeftward},
    {"the bottom panel at the left", controls::kLeftStrip, {3, 645}, "BottomPanel", kLeftward},
    {"the bottom panel at the bottom", controls::kBottomStrip, {500, 731}, "BottomPanel", kDown},
    {"the overview map at the bottom", controls::kBottomStrip, {950, 731}, "JumpMap", kDown},
    {"the toolbar at the right", controls::kRightStrip, {1011, 300}, "Panel2", kRightward},
    {"the overview map at the right", controls::kRightStrip, {1011, 645}, "JumpMap", kRightward},
    {"the window's surface at the right", controls::kRightStrip, {1014, 100}, nullptr, kRightward},
    // Just beyond the client area: the frame, or beyond the window.
    {"above the top", controls::kTopStrip, {500, -1}, nullptr, kUp},
    {"left of the left", controls::kLeftStrip, {-1, 300}, nullptr, kLeftward},
    {"below the bottom", controls::kBottomStrip, {500, 735}, nullptr, kDown},
    {"right of the right", controls::kRightStrip, {1015, 300}, nullptr, kRightward},
};

// Each case in one window, shown as the player sees it: the point is in its
// strip alone and over its control, it scrolls its edge when no button is
// held, and nothing scrolls with a button held at the poll or gone down
// before the poll's step runs.
void ExpectEdgesScrollOverEverything(EdgeWindow& w, const char* window) {
    for (const EdgeCase& c : kEdgeCases) {
        const QPoint global = w.window->mapToGlobal(c.at);
        for (int s = 0; s < 4; ++s)
            ASSERT_EQ(controls::PointInEdgeRect(w.window->HotspotRect(s), global), s == c.strip)
                << window << ", " << c.where << ": the point is not in its strip alone";
        if (c.over) {
            const QWidget* under = w.window->childAt(c.at);
            const QWidget* control = w.window->findChild<QWidget*>(QString::fromLatin1(c.over));
            ASSERT_NE(control, nullptr) << c.over;
            ASSERT_TRUE(under && (under == control || control->isAncestorOf(under)))
                << window << ", " << c.where << ": not over " << c.over;
        }
        EXPECT_EQ(w.MoveByPoll(global, Qt::NoButton), c.moves) << window << ", " << c.where;
        for (const Qt::MouseButtons held : {Qt::MouseButtons(Qt::LeftButton), Qt::MouseButtons(Qt::RightButton)})
            EXPECT_EQ(w.MoveByPoll(global, held), kStill) << window << ", " << c.where << " with a button held";
        EXPECT_EQ(w.MoveByQueuedStep(global, Qt::NoButton), c.moves)
            << window << ", " << c.where << ", the step run after another event";
        EXPECT_EQ(w.MoveByQueuedStep(global, Qt::LeftButton), kStill)
            << window << ", " << c.where << ", the button pressed before the waiting step ran";
    }
}

TEST(EdgeScroll, AFramelessWindowAtTheScreensCornerScrollsFromEveryStripWhateverLiesUnderThePointer) {
    EdgeWindow w(QPoint(0, 0));
    // No frame at all, as a window manager leaves a maximised or frameless
    // window (the title hints would bring the frame back).
    w.window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    w.window->show();
    w.window->move(0, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
    ASSERT_EQ(w.window->frameGeometry(), QRect(0, 0, kClientWidth, kClientHeight));
    // The issue's own point: the pointer against the screen's top edge,
    // over the status bar.
    ASSERT_EQ(w.window->mapToGlobal(QPoint(500, 0)), QPoint(500, 0));
    ExpectEdgesScrollOverEverything(w, "frameless");
}

TEST(EdgeScroll, AFramedWindowScrollsFromEveryStripWhateverLiesUnderThePointer) {
    EdgeWindow w(QPoint(100, 100));
    w.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
    ASSERT_NE(w.window->frameGeometry(), w.window->geometry()) << "the platform gave the window no frame";
    ExpectEdgesScrollOverEverything(w, "framed");
}

TEST(EdgeScroll, APressDraggedToAnEdgeAndHeldThereScrollsNothing) {
    EdgeWindow w;
    // A press on the bottom panel dragged to the window's bottom edge and
    // held there, poll after poll.
    w.CentreView();
    w.pointer = w.window->mapToGlobal(QPoint(300, 733));
    w.buttons = Qt::LeftButton;
    w.clock.Advance(2500);
    EXPECT_EQ(w.Moved(), kStill);
    // Let go, and the edge scrolls at the next poll.
    w.buttons = Qt::NoButton;
    w.clock.Advance(250);
    EXPECT_EQ(w.Moved(), kDown);
}

TEST(EdgeScroll, TheWindowsOwnMovesScrollFromItsSurfaceOnlyAndNeverWithAButtonHeld) {
    EdgeWindow w;
    w.window->DisableScrollHotspots();
    const struct {
        const char* where;
        QPoint at;      // in the window's client area
        QPoint moves;   // with no button held
    } cases[] = {
        {"the top, between the status bar and the toolbar", {971, 20}, kUp},
        {"the left, between the map and the bottom panel", {1, 638}, kLeftward},
        {"the bottom, under the bottom panel", {100, 734}, kDown},
        {"the right, beside the toolbar", {1014, 100}, kRightward},
        {"the bottom panel", {100, 700}, kStill},
        {"the toolbar", {990, 100}, kStill},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(w.MoveByMouse(c.at, Qt::NoButton), c.moves) << c.where;
        EXPECT_EQ(w.MoveByMouse(c.at, Qt::LeftButton), kStill) << c.where << " with a button held";
    }
}

}  // namespace
}  // namespace korvanne
