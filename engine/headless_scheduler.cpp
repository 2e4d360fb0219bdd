/*
 * Keeps a virtual clock that jumps straight to the next due tick instead of waiting. RunNextTick
 * picks the earliest ticker, moves the clock, sets the next due time and then posts the handler.
 */
#include "engine/headless_scheduler.h"

namespace korvanne {

HeadlessScheduler::HeadlessScheduler(Dispatcher& dispatcher) : dispatcher_(dispatcher) {}

void HeadlessScheduler::SetTicker(Ticker t, bool on) {
    Slot& s = slots_[static_cast<int>(t)];
    // Switching on a ticker that already runs must not push its due time back.
    if (on && !s.on) s.due = now_ + s.interval;
    s.on = on;
}

bool HeadlessScheduler::TickerOn(Ticker t) const { return slots_[static_cast<int>(t)].on; }

void HeadlessScheduler::SetInterval(Ticker t, int ms) {
    Slot& s = slots_[static_cast<int>(t)];
    if (ms < 1) ms = 1;
    if (s.on) s.due = s.due - s.interval + ms;
    s.interval = ms;
}

int HeadlessScheduler::Interval(Ticker t) const { return slots_[static_cast<int>(t)].interval; }

void HeadlessScheduler::SetHandler(Ticker t, std::function<void()> handler) {
    slots_[static_cast<int>(t)].handler = std::move(handler);
}

bool HeadlessScheduler::RunNextTick() {
    int best = -1;
    for (int i = 0; i < kTickerCount; ++i)
        if (slots_[i].on && (best < 0 || slots_[i].due < slots_[best].due)) best = i;
    if (best < 0) return false;
    Slot& s = slots_[best];
    // SetInterval can put a due time behind the clock: due at 1000, cut from 1000 ms to 200 at
    // time 500, gives 200. The clock must not run back.
    if (s.due > now_) now_ = s.due;
    s.due = now_ + s.interval;   // a threaded timer keeps its rhythm while on
    ++fired_[best];
    if (s.handler) {
        auto handler = s.handler;
        dispatcher_.Post(std::move(handler));
    }
    return true;
}

long HeadlessScheduler::RunUntilIdle(long limit) {
    long n = 0;
    while ((limit < 0 || n < limit) && RunNextTick()) ++n;
    return n;
}

}  // namespace korvanne
