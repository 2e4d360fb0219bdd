// The scheduler of a game without a window: ticks in virtual time.
#pragma once

#include <cstdint>

#include "engine/scheduler.h"

namespace korvanne {

// Runs due ticks in virtual time from its own loop (never from inside the
// handler that switched a ticker on), so a whole campaign is a flat loop
// rather than one deep call stack.
class HeadlessScheduler : public Scheduler {
public:
    explicit HeadlessScheduler(Dispatcher& dispatcher);

    void SetTicker(Ticker t, bool on) override;
    bool TickerOn(Ticker t) const override;
    void SetInterval(Ticker t, int ms) override;
    int Interval(Ticker t) const override;
    void SetHandler(Ticker t, std::function<void()> handler) override;

    // Fires the ticker that is due first; false when every ticker is off.
    bool RunNextTick();
    // Fires ticks until every ticker is off or the limit is reached; returns
    // the number fired.
    long RunUntilIdle(long limit = -1);

    std::int64_t Now() const { return now_; }
    long Fired(Ticker t) const { return fired_[static_cast<int>(t)]; }

private:
    struct Slot {
        bool on = false;
        int interval = 1000;
        std::int64_t due = 0;
        std::function<void()> handler;
    };
    Dispatcher& dispatcher_;
    Slot slots_[kTickerCount];
    std::int64_t now_ = 0;
    long fired_[kTickerCount] = {};
};

}  // namespace korvanne
