// One handler at a time, and ticks in virtual time from the scheduler's loop.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/headless_scheduler.h"

namespace korvanne {
namespace {

// Post on an idle dispatcher runs its handler before it returns. A Post made inside a handler only
// queues, and the outer Post drains the queue, so the whole log can be checked right after it.
TEST(Dispatcher, EventsPostedDuringAHandlerRunAfterIt) {
    Dispatcher d;
    std::vector<std::string> log;
    d.Post([&] {
        log.push_back("start A");
        d.Post([&] { log.push_back("B"); });   // arrives during a modal box, say
        EXPECT_TRUE(d.InHandler());
        log.push_back("end A");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"start A", "end A", "B"}));
    EXPECT_FALSE(d.InHandler());
}

TEST(Dispatcher, AFailedEventIsReportedAndTheQueueGoesOn) {
    Dispatcher d;
    std::vector<std::string> log, reports;
    d.SetFailureReport([&](const std::string& what) { reports.push_back(what); });
    d.Post([&] {
        d.Post([&] { throw std::out_of_range("division 0"); });
        // An int is no std::exception and has no what() text, so its report falls back to "unknown
        // error".
        d.Post([&] { throw 7; });
        d.Post([&] { log.push_back("next"); });
        log.push_back("first");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"first", "next"}));
    EXPECT_EQ(reports, (std::vector<std::string>{"A game event failed: division 0",
                                                 "A game event failed: unknown error"}));
    EXPECT_FALSE(d.InHandler());
    // The failure of the running event itself is reported too.
    d.Post([&] { throw std::runtime_error("no such town"); });
    // The two earlier reports are still in the list, hence back().
    EXPECT_EQ(reports.back(), "A game event failed: no such town");
    EXPECT_FALSE(d.InHandler());
}

TEST(Dispatcher, DroppingTheQueueSkipsTheEventsNotYetRun) {
    Dispatcher d;
    std::vector<std::string> log;
    d.Post([&] {
        d.Post([&] { log.push_back("queued"); });
        // The running event is not counted, only the one waiting behind it.
        EXPECT_EQ(d.Queued(), 1u);
        d.DropQueue();   // the window closes
        log.push_back("closing");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"closing"}));
    EXPECT_EQ(d.Queued(), 0u);
}

TEST(HeadlessScheduler, TicksRunFromTheLoopNotFromTheHandler) {
    Dispatcher d;
    HeadlessScheduler s(d);
    int depth = 0, maxDepth = 0, ticks = 0;
    s.SetInterval(Ticker::Campaign, 20);
    s.SetHandler(Ticker::Campaign, [&] {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        s.SetTicker(Ticker::Campaign, false);   // a tick handler switches its own timer off
        // Ticks 1 to 8 switch the ticker on again; the ninth leaves it off, and with nothing due
        // RunUntilIdle returns.
        if (++ticks < 9) s.SetTicker(Ticker::Campaign, true);
        --depth;
    });
    s.SetTicker(Ticker::Campaign, true);
    EXPECT_EQ(s.RunUntilIdle(), 9);
    EXPECT_EQ(ticks, 9);
    // A depth of 2 would mean that SetTicker had run the handler from inside itself.
    EXPECT_EQ(maxDepth, 1);
    // Each switch-on waits a full interval from the current tick, so virtual time ends at 9 * 20 =
    // 180 ms.
    EXPECT_EQ(s.Now(), 9 * 20);
    EXPECT_FALSE(s.TickerOn(Ticker::Campaign));
}

TEST(HeadlessScheduler, EarliestDueTickerFiresFirst) {
    Dispatcher d;
    HeadlessScheduler s(d);
    std::vector<int> order;
    s.SetInterval(Ticker::Battle, 1000);
    s.SetInterval(Ticker::NetSync, 200);
    s.SetHandler(Ticker::Battle, [&] { order.push_back(1); });
    s.SetHandler(Ticker::NetSync, [&] { order.push_back(2); });
    s.SetTicker(Ticker::Battle, true);
    s.SetTicker(Ticker::NetSync, true);
    // Neither handler stops its ticker, so the limit of six ticks ends the run: NetSync at 200,
    // 400, 600 and 800, Battle at 1000, then NetSync at 1000.
    s.RunUntilIdle(6);
    // At 1000 ms both are due; the battle ticker comes first of equals.
    EXPECT_EQ(order, (std::vector<int>{2, 2, 2, 2, 1, 2}));
    EXPECT_EQ(s.Fired(Ticker::NetSync), 5);
}

}  // namespace
}  // namespace korvanne
