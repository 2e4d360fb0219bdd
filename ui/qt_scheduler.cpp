#include "ui/qt_scheduler.h"

#include <exception>

namespace korvanne {

QtScheduler::QtScheduler(Dispatcher& dispatcher, QObject* parent, TickSources sources)
    : QObject(parent), dispatcher_(dispatcher) {
    static const int intervals[kTickerCount] = {5, 1000, 200, 1000};
    for (int i = 0; i < kTickerCount; ++i) {
        Slot& s = slots_[i];
        s.interval = intervals[i];
        s.timer = std::make_unique<controls::TZK_Timer>(sources ? sources() : nullptr);
        s.timer->SetEnabled(false);
        s.timer->SetInterval(static_cast<unsigned>(s.interval));
        s.timer->SetOnTimer([this, i](controls::TZK_Timer&) { Fire(i); });
    }
}

QtScheduler::~QtScheduler() {
    *alive_ = false;
    StopAll();
}

void QtScheduler::StopAll() {
    stopped_ = true;
    for (Slot& s : slots_) {
        s.on = false;
        s.timer->SetEnabled(false);
    }
}

// Starts the ticker's wait unless one is under way, its tick is queued or
// its handler runs (the wait then starts once the handler has returned).
// The interval is taken as the wait starts.
void QtScheduler::Arm(int i) {
    Slot& s = slots_[i];
    if (stopped_ || !s.on || s.queued || s.running || s.timer->Enabled()) return;
    s.timer->SetInterval(static_cast<unsigned>(s.interval));
    s.timer->SetEnabled(true);
}

// The timer's tick: it waits no more until the tick posted here has run.
void QtScheduler::Fire(int i) {
    Slot& s = slots_[i];
    s.timer->SetEnabled(false);
    if (!s.on || s.queued || stopped_) return;
    s.queued = true;
    ++s.posted;
    std::shared_ptr<bool> alive = alive_;
    dispatcher_.Post([this, i, alive] {
        if (!*alive) return;
        Slot& slot = slots_[i];
        slot.queued = false;
        if (!slot.on || stopped_) return;
        slot.running = true;
        try {
            if (slot.handler) {
                auto handler = slot.handler;
                handler();
            }
        } catch (const std::exception& e) {
            if (onError) onError(e.what());
        } catch (...) {
            if (onError) onError("an unknown error");
        }
        if (!*alive) return;
        slot.running = false;
        Arm(i);
    });
}

void QtScheduler::SetTicker(Ticker t, bool on) {
    const int i = static_cast<int>(t);
    Slot& s = slots_[i];
    s.on = on && !stopped_;
    if (!s.on) {
        s.timer->SetEnabled(false);
        return;
    }
    // Switched on inside its own handler, the ticker is re-armed once the
    // handler has returned.
    Arm(i);
}

bool QtScheduler::TickerOn(Ticker t) const { return slots_[static_cast<int>(t)].on; }

void QtScheduler::SetInterval(Ticker t, int ms) {
    Slot& s = slots_[static_cast<int>(t)];
    s.interval = ms < 1 ? 1 : ms;
}

int QtScheduler::Interval(Ticker t) const { return slots_[static_cast<int>(t)].interval; }

void QtScheduler::SetHandler(Ticker t, std::function<void()> handler) {
    slots_[static_cast<int>(t)].handler = std::move(handler);
}

}  // namespace korvanne
