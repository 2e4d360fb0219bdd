// The kit's timer in virtual time: ticks per second, the period with the
// handler's time, setters, and stopping from inside the handler.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "controls/events.h"
#include "controls/timer.h"
#include "tests/controls/qt_app.h"

namespace korvanne::controls {
namespace {

TEST(Timer, TicksInOneSecond) {
    struct Case {
        unsigned interval;
        bool enabled;
        bool handler;
        int handlerMs;
        int ticks;
    };
    const Case cases[] = {
        {100, true, true, 0, 10},  {1000, true, true, 0, 1},  {250, true, true, 0, 4},
        {0, true, true, 0, 0},     {100, false, true, 0, 0},  {100, true, false, 0, 0},
        {90, true, true, 10, 10},  {40, true, true, 10, 20},  {1001, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        VirtualClock clock;
        TZK_Timer timer(clock.MakeSource());
        int ticks = 0;
        timer.SetEnabled(c.enabled);
        timer.SetInterval(c.interval);
        if (c.handler)
            timer.SetOnTimer([&](TZK_Timer&) {
                ++ticks;
                clock.Spend(c.handlerMs);
            });
        clock.Advance(1000);
        EXPECT_EQ(ticks, c.ticks) << c.interval << " " << c.enabled << " " << c.handler << " "
                                  << c.handlerMs;
    }
}

TEST(Timer, PeriodIsIntervalPlusHandlerTime) {
    VirtualClock clock;
    TZK_Timer timer(clock.MakeSource());
    timer.SetInterval(100);
    std::vector<std::int64_t> at;
    timer.SetOnTimer([&](TZK_Timer&) {
        at.push_back(clock.Now());
        clock.Spend(30);
    });
    clock.Advance(600);
    EXPECT_EQ(at, (std::vector<std::int64_t>{100, 230, 360, 490}));
}

TEST(Timer, DefaultsAndUnchangedSettersKeepTheWait) {
    VirtualClock clock;
    TZK_Timer timer(clock.MakeSource());
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000u);
    EXPECT_EQ(timer.Priority(), ThreadPriority::Normal);
    EXPECT_FALSE(timer.Waiting());  // no handler yet
    std::vector<std::int64_t> at;
    timer.SetInterval(100);
    timer.SetOnTimer([&](TZK_Timer&) { at.push_back(clock.Now()); });
    clock.Advance(60);
    timer.SetEnabled(true);    // unchanged
    timer.SetInterval(100);    // unchanged
    timer.SetThreadPriority(ThreadPriority::Highest);  // stored only
    EXPECT_EQ(timer.Priority(), ThreadPriority::Highest);
    clock.Advance(40);
    ASSERT_EQ(at, (std::vector<std::int64_t>{100}));
    // A changed interval starts a fresh wait.
    clock.Advance(50);
    timer.SetInterval(200);
    clock.Advance(300);
    EXPECT_EQ(at, (std::vector<std::int64_t>{100, 350}));
}

TEST(Timer, DisablingInsideTheHandlerStopsTheTicks) {
    VirtualClock clock;
    TZK_Timer timer(clock.MakeSource());
    timer.SetInterval(10);
    int ticks = 0;
    timer.SetOnTimer([&](TZK_Timer& t) {
        if (++ticks == 3) t.SetEnabled(false);
    });
    clock.Advance(1000);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer.Waiting());
    timer.SetEnabled(true);
    clock.Advance(25);
    EXPECT_EQ(ticks, 5);
}

TEST(Timer, ChangingTheIntervalInsideTheHandlerTakesOneWait) {
    VirtualClock clock;
    TZK_Timer timer(clock.MakeSource());
    timer.SetInterval(10);
    std::vector<std::int64_t> at;
    timer.SetOnTimer([&](TZK_Timer& t) {
        at.push_back(clock.Now());
        t.SetInterval(t.Interval() + 10);
    });
    clock.Advance(100);
    EXPECT_EQ(at, (std::vector<std::int64_t>{10, 30, 60, 100}));
}

TEST(Timer, DestroyingInsideTheHandlerStopsTheTicks) {
    VirtualClock clock;
    auto timer = std::make_unique<TZK_Timer>(clock.MakeSource());
    timer->SetInterval(10);
    int ticks = 0;
    timer->SetOnTimer([&](TZK_Timer&) {
        ++ticks;
        timer.reset();
    });
    clock.Advance(1000);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(timer, nullptr);
}

TEST(Timer, NoTickAfterDestruction) {
    VirtualClock clock;
    int ticks = 0;
    {
        TZK_Timer timer(clock.MakeSource());
        timer.SetInterval(10);
        timer.SetOnTimer([&](TZK_Timer&) { ++ticks; });
        clock.Advance(15);
    }
    clock.Advance(1000);
    EXPECT_EQ(ticks, 1);
}

// The Qt wait itself, so on the real clock: the handler's local event loop
// lasts longer than the interval, and a wait armed before the handler ended
// would fire inside it.  The test waits for the third tick; the guard only
// bounds a timer that stopped ticking.
TEST(Timer, QtWaitNeverOverlapsThroughANestedLoop) {
    testing::QtApp();
    TZK_Timer timer;
    timer.SetInterval(1);
    int ticks = 0, depth = 0, deepest = 0;
    QtEventPump pump;
    QEventLoop untilThird;
    timer.SetOnTimer([&](TZK_Timer& t) {
        ++depth;
        deepest = std::max(deepest, depth);
        pump.Pause(20);  // a local event loop inside the handler
        --depth;
        if (++ticks == 3) {
            t.SetEnabled(false);
            untilThird.quit();
        }
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &untilThird, &QEventLoop::quit);
    guard.start(120000);
    untilThird.exec();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(deepest, 1);
}

}  // namespace
}  // namespace korvanne::controls
