// The screen-edge hotspot: strict inside, the order of its events, the
// previous position, and the window's edge strips.
#include <gtest/gtest.h>

#include <QMouseEvent>

#include "controls/hotspot.h"
#include "tests/controls/qt_app.h"

namespace korvanne::controls {
namespace {

struct Rig {
    VirtualClock clock;
    QPoint pointer{500, 500};
    std::vector<std::string> events;
    std::unique_ptr<TZK_Hotspot> hotspot;

    explicit Rig(EdgeRect r) {
        hotspot = std::make_unique<TZK_Hotspot>(
            nullptr, [this]() -> std::optional<QPoint> { return pointer; }, clock.MakeSource());
        hotspot->SetRect(r);
        hotspot->SetInterval(250);
        hotspot->SetThreadPriority(ThreadPriority::Normal);
        auto log = [this](const char* what) {
            return [this, what](QPoint p) {
                events.push_back(std::string(what) + " " + std::to_string(p.x()) + "," +
                                 std::to_string(p.y()));
            };
        };
        hotspot->OnInHotspot = log("in");
        hotspot->OnEnter = log("enter");
        hotspot->OnLeave = log("leave");
    }
    void At(int x, int y) {
        pointer = QPoint(x, y);
        clock.Advance(250);
    }
};

TEST(Hotspot, StrictlyInside) {
    const EdgeRect top{0, 0, 967, 8};  // the top strip of a window at (0, 0)
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {{1, 1, true},   {966, 7, true},  {0, 4, false},  {967, 4, false},
                          {500, 0, false}, {500, 8, false}, {500, 7, true}, {1, 7, true}};
    for (const Case& c : cases)
        EXPECT_EQ(PointInEdgeRect(top, QPoint(c.x, c.y)), c.inside) << c.x << "," << c.y;
}

TEST(Hotspot, InThenEnterInOneTickThenLeave) {
    Rig rig({0, 0, 967, 8});
    rig.hotspot->SetActive(true);
    rig.At(500, 400);
    rig.At(500, 4);
    rig.At(501, 3);
    rig.At(501, 8);  // on the edge: outside
    rig.At(501, 9);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"in 500,4", "enter 500,4", "in 501,3",
                                                     "leave 501,8"}));
}

TEST(Hotspot, NothingWhileInactive) {
    Rig rig({0, 0, 967, 8});
    rig.At(500, 4);
    rig.hotspot->SetInterval(100);  // changing the interval keeps it off
    rig.hotspot->SetThreadPriority(ThreadPriority::Idle);
    rig.At(500, 3);
    rig.clock.Advance(1000);
    EXPECT_TRUE(rig.events.empty());
    EXPECT_EQ(rig.hotspot->PreviousPosition(), QPoint(-1, -1));
}

TEST(Hotspot, FirstPreviousPositionIsMinusOne) {
    // A rectangle that holds (-1, -1) sees no entry at its first tick inside.
    Rig rig({-5, -5, 10, 10});
    rig.hotspot->SetActive(true);
    rig.At(2, 2);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"in 2,2"}));
}

TEST(Hotspot, PreviousPositionIsReadAfterTheHandlers) {
    Rig rig({0, 0, 967, 8});
    // The handler moves the pointer out (as a scroll step would move the
    // view and the user the mouse): the next tick inside is a fresh entry.
    rig.hotspot->OnInHotspot = [&](QPoint) {
        rig.events.push_back("in");
        rig.pointer = QPoint(500, 300);
    };
    rig.hotspot->SetActive(true);
    rig.At(500, 4);
    EXPECT_EQ(rig.hotspot->PreviousPosition(), QPoint(500, 300));
    rig.At(500, 4);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"in", "enter 500,4", "in", "enter 500,4"}));
}

TEST(Hotspot, UnknownPointerRaisesNothing) {
    VirtualClock clock;
    int events = 0;
    TZK_Hotspot h(nullptr, []() -> std::optional<QPoint> { return std::nullopt; },
                  clock.MakeSource());
    h.SetRect({0, 0, 2000, 2000});
    h.OnInHotspot = [&](QPoint) { ++events; };
    h.SetActive(true);
    clock.Advance(1000);
    EXPECT_EQ(events, 0);
}

TEST(Hotspot, ClientAreaConvertsThroughTheOwner) {
    testing::QtApp();
    QWidget owner;
    owner.setGeometry(100, 100, 200, 200);
    VirtualClock clock;
    QPoint pointer;
    std::vector<QPoint> seen;
    TZK_Hotspot h(&owner, [&]() -> std::optional<QPoint> { return pointer; },
                  clock.MakeSource());
    h.Area = HotSpotArea::Client;
    h.SetRect({0, 0, 50, 50});
    h.OnInHotspot = [&](QPoint p) { seen.push_back(p); };
    h.SetActive(true);
    pointer = owner.mapToGlobal(QPoint(10, 20));
    clock.Advance(55);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], QPoint(10, 20));
}

TEST(WindowEdgeStrips, PointerAtTheScreenEdgeIsInside) {
    // The window at the screen's top-left corner, 1023 x 767 on a
    // 1024 x 768 screen: the pointer pinned at each screen edge scrolls.
    const auto s = WindowEdgeStrips(QRect(0, 0, 1023, 767));
    EXPECT_TRUE(PointInEdgeRect(s[kTopStrip], QPoint(500, 0)));
    EXPECT_TRUE(PointInEdgeRect(s[kTopStrip], QPoint(0, 0)));
    EXPECT_TRUE(PointInEdgeRect(s[kLeftStrip], QPoint(0, 300)));
    EXPECT_TRUE(PointInEdgeRect(s[kBottomStrip], QPoint(500, 767)));
    EXPECT_TRUE(PointInEdgeRect(s[kRightStrip], QPoint(1023, 300)));
    // The strips are 8 pixels deep: the last row within is 7 in.
    EXPECT_TRUE(PointInEdgeRect(s[kTopStrip], QPoint(500, 7)));
    EXPECT_FALSE(PointInEdgeRect(s[kTopStrip], QPoint(500, 8)));
    EXPECT_FALSE(PointInEdgeRect(s[kTopStrip], QPoint(967, 3)));
    EXPECT_EQ(s[kBottomStrip].top, 759);
    EXPECT_EQ(s[kRightStrip].left, 1015);
    // A strip's rectangle taken as written never holds its own outer row.
    EXPECT_FALSE(PointInEdgeRect(EdgeRect{0, 0, 967, 8}, QPoint(500, 0)));

    // A window elsewhere on a larger screen: the strips follow it.
    const auto m = WindowEdgeStrips(QRect(300, 200, 1023, 767));
    EXPECT_TRUE(PointInEdgeRect(m[kTopStrip], QPoint(800, 200)));
    EXPECT_TRUE(PointInEdgeRect(m[kLeftStrip], QPoint(300, 500)));
    EXPECT_TRUE(PointInEdgeRect(m[kRightStrip], QPoint(1322, 500)));
    EXPECT_TRUE(PointInEdgeRect(m[kBottomStrip], QPoint(800, 966)));
    EXPECT_FALSE(PointInEdgeRect(m[kTopStrip], QPoint(800, 0)));
}

// Each strip's last pixel within and first beyond, along its length and
// across its depth, for a window at (300, 200), 1023 x 767.
TEST(WindowEdgeStrips, EachStripsLengthDepthAndEndsToThePixel) {
    const int x = 300, y = 200, r = 300 + 1023, b = 200 + 767;
    const auto s = WindowEdgeStrips(QRect(x, y, 1023, 767));
    const struct {
        EdgeStrip strip;
        QPoint in, out;
    } cases[] = {
        // along: top 967 past the left, the sides 650 below the top, the
        // bottom 1019 past the left
        {kTopStrip, {x + 966, y + 3}, {x + 967, y + 3}},
        {kLeftStrip, {x + 3, y + 649}, {x + 3, y + 650}},
        {kBottomStrip, {x + 1018, b - 3}, {x + 1019, b - 3}},
        {kRightStrip, {r - 3, y + 649}, {r - 3, y + 650}},
        // the near end: one pixel before the window's corner
        {kTopStrip, {x - 1, y + 3}, {x - 2, y + 3}},
        {kLeftStrip, {x + 3, y - 1}, {x + 3, y - 2}},
        {kBottomStrip, {x - 1, b - 3}, {x - 2, b - 3}},
        {kRightStrip, {r - 3, y - 1}, {r - 3, y - 2}},
        // the depth: 8 pixels in from the frame
        {kTopStrip, {x + 500, y + 7}, {x + 500, y + 8}},
        {kLeftStrip, {x + 7, y + 300}, {x + 8, y + 300}},
        {kBottomStrip, {x + 500, b - 7}, {x + 500, b - 8}},
        {kRightStrip, {r - 7, y + 300}, {r - 8, y + 300}},
        // and one past the outer edge
        {kTopStrip, {x + 500, y - 1}, {x + 500, y - 2}},
        {kLeftStrip, {x - 1, y + 300}, {x - 2, y + 300}},
        {kBottomStrip, {x + 500, b}, {x + 500, b + 1}},
        {kRightStrip, {r, y + 300}, {r + 1, y + 300}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(PointInEdgeRect(s[c.strip], c.in)) << c.strip << " " << c.in.x() << "," << c.in.y();
        EXPECT_FALSE(PointInEdgeRect(s[c.strip], c.out)) << c.strip << " " << c.out.x() << "," << c.out.y();
    }
}

TEST(WindowEdgeStrips, HotspotScrollsWithThePointerPinned) {
    Rig rig(WindowEdgeStrips(QRect(0, 0, 1023, 767))[kLeftStrip]);
    rig.hotspot->SetActive(true);
    rig.At(0, 300);
    rig.At(0, 300);
    // The strip reaches past the window's corner, so it holds the first
    // previous position (-1, -1): the scrolling comes without an entry.
    EXPECT_EQ(rig.events, (std::vector<std::string>{"in 0,300", "in 0,300"}));
}

}  // namespace
}  // namespace korvanne::controls

namespace korvanne::controls {
namespace {

TEST(PointerTracker, KeepsTheLastMoveOverItsWindow) {
    testing::QtApp();
    QWidget window;
    window.setGeometry(50, 60, 200, 100);
    QWidget child(&window);
    child.setGeometry(10, 10, 50, 50);
    QWidget other;
    PointerTracker tracker(&window);
    EXPECT_FALSE(tracker.Last().has_value());
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 6), QPointF(5, 6), QPointF(321, 234), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&child, &move);
    ASSERT_TRUE(tracker.Last().has_value());
    EXPECT_EQ(*tracker.Last(), QPoint(321, 234));
    QMouseEvent elsewhere(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), QPointF(9, 9), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&other, &elsewhere);
    EXPECT_EQ(*tracker.Last(), QPoint(321, 234));
}

}  // namespace
}  // namespace korvanne::controls
