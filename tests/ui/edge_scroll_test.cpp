// The map's edge scrolling on the window, offscreen, with a scripted pointer
// and a virtual clock: the hotspots' polls and the window's own mouse moves
// scroll from the window's surface (the campaign map included), its frame and
// beyond it, never while a button is held nor from over one of the window's
// controls.
#include <gtest/gtest.h>

#include <QMouseEvent>

#include "controls/tick_source.h"
#include "tests/ui/fixture_window.h"

namespace korvanne {
namespace {

// A fixture campaign on the window, the view in the middle of the map so
// that it can move every way, the window at (100, 100) of the screen.
// The hotspots' clock outlives the window that waits on it.
struct EdgeClock {
    controls::VirtualClock clock;
};

struct EdgeWindow : EdgeClock, testing::FixtureWindow {
    EdgeWindow() {
        window->move(100, 100);
        window->SetEdgePointer([this]() -> std::optional<QPoint> { return pointer; }, [this] { return buttons; },
                               [this] { return clock.MakeSource(); });
        window->EnableScrollHotspots();
    }
    void CentreView() {
        game->vars.ViewCol = 15;
        game->vars.ViewRow = 13;
    }
    // The view's move, in columns and rows, after one poll of the hotspots
    // with the pointer here.
    QPoint MoveByPoll(QPoint global, Qt::MouseButtons held) {
        CentreView();
        pointer = global;
        buttons = held;
        clock.Advance(250);
        return {game->vars.ViewCol - 15, game->vars.ViewRow - 13};
    }
    // The view's move after one mouse move over the window at this point of
    // its client area, with these buttons held.
    QPoint MoveByMouse(QPoint at, Qt::MouseButtons held) {
        CentreView();
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(window->mapToGlobal(at)), Qt::NoButton, held,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &move);
        QCoreApplication::processEvents();
        return {game->vars.ViewCol - 15, game->vars.ViewRow - 13};
    }

    std::optional<QPoint> pointer;
    Qt::MouseButtons buttons = Qt::NoButton;
};

const QPoint kUp(0, -2), kLeftward(-2, 0), kDown(0, 2), kRightward(2, 0), kStill(0, 0);

TEST(EdgeScroll, TheHotspotsScrollFromTheWindowsSurfaceOnlyAndNeverWithAButtonHeld) {
    EdgeWindow w;
    const QRect f = w.window->frameGeometry();
    const int x = f.x(), y = f.y(), r = f.x() + f.width(), b = f.y() + f.height();
    const QPoint client = w.window->mapToGlobal(QPoint(0, 0));
    const struct {
        const char* where;
        QPoint at;      // on the screen
        QPoint moves;   // with no button held
    } cases[] = {
        // Just beyond each edge: the pointer held against the screen's edge.
        {"above the top", {x + 100, y - 1}, kUp},
        {"left of the left", {x - 1, y + 100}, kLeftward},
        {"below the bottom", {x + 100, b}, kDown},
        {"right of the right", {r, y + 100}, kRightward},
        // The window's own surface inside a strip: the last row under the
        // bottom panel, the last column beside the toolbar, the first
        // column between the map and the bottom panel.
        {"the surface at the bottom", client + QPoint(100, 734), kDown},
        {"the surface at the right", client + QPoint(1014, 100), kRightward},
        {"the surface at the left", client + QPoint(0, 638), kLeftward},
        // The campaign map at the left edge: the map scrolls under it.
        {"the map", {x + 3, y + 100}, kLeftward},
        // The window's controls inside the strips: the status bar, the
        // bottom panel and the toolbar.
        {"the status bar", {x + 100, y + 3}, kStill},
        {"the bottom panel", {x + 100, b - 4}, kStill},
        {"the toolbar", {r - 4, y + 100}, kStill},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(w.MoveByPoll(c.at, Qt::NoButton), c.moves) << c.where;
        for (const Qt::MouseButtons held : {Qt::MouseButtons(Qt::LeftButton), Qt::MouseButtons(Qt::RightButton)})
            EXPECT_EQ(w.MoveByPoll(c.at, held), kStill) << c.where << " with a button held";
    }
    // A press on the bottom panel dragged to the window's bottom edge and
    // held there, poll after poll.
    w.CentreView();
    w.pointer = QPoint(x + 300, b - 2);
    w.buttons = Qt::LeftButton;
    w.clock.Advance(2500);
    EXPECT_EQ(+w.game->vars.ViewRow, 13);
    EXPECT_EQ(+w.game->vars.ViewCol, 15);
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
