// The kit's own timer: it waits Interval milliseconds, then raises OnTimer
// on the main thread, and only after the handler has returned does it wait
// again.  A period is thus the interval plus the handler's time, and a tick
// never overlaps itself, not even through a nested event loop inside the
// handler.  It ticks only while Enabled is set, Interval is not 0 and an
// OnTimer handler is assigned.
#pragma once

#include <functional>
#include <memory>

#include "controls/tick_source.h"

namespace korvanne::controls {

enum class ThreadPriority { Idle, Lowest, Lower, Normal, Higher, Highest, TimeCritical };

class TZK_Timer {
public:
    using Handler = std::function<void(TZK_Timer& sender)>;

    // Enabled, interval 1000 ms, normal priority, no handler.  Without a
    // source the wait is a single-shot QTimer.
    explicit TZK_Timer(std::unique_ptr<TickSource> source = nullptr);
    ~TZK_Timer();
    TZK_Timer(const TZK_Timer&) = delete;
    TZK_Timer& operator=(const TZK_Timer&) = delete;

    bool Enabled() const { return enabled_; }
    unsigned Interval() const { return interval_; }
    ThreadPriority Priority() const { return priority_; }

    // An unchanged value does nothing (the wait under way goes on); a
    // changed one stops the wait and, when the timer can tick, starts a
    // fresh wait of the whole interval.
    void SetEnabled(bool value);
    void SetInterval(unsigned value);
    // Always stops the wait and starts afresh when the timer can tick.
    void SetOnTimer(Handler handler);
    // Stored only: this platform runs the wait on the main thread.
    void SetThreadPriority(ThreadPriority value) { priority_ = value; }

    // True while a wait is under way.
    bool Waiting() const;

private:
    bool CanTick() const;
    void UpdateTimer();
    void Fire();

    std::unique_ptr<TickSource> source_;
    bool enabled_ = true;
    unsigned interval_ = 1000;
    ThreadPriority priority_ = ThreadPriority::Normal;
    Handler handler_;
    bool inHandler_ = false;
    // Cleared when the timer is destroyed, so that a handler that destroys
    // its own timer is not followed by a re-arm.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace korvanne::controls
