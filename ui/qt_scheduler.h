// The game's four tickers on the kit's timers.  Each ticker's timer waits
// its interval once; its tick goes through the dispatcher, and the timer
// waits again only after the tick's handler has returned, so a period is the
// interval plus the handler's time and a tick never overlaps itself, nested
// event loops included.  While one tick of a ticker waits in the
// dispatcher's queue the ticker posts no other.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "controls/tick_source.h"
#include "controls/timer.h"
#include "engine/scheduler.h"

namespace korvanne {

class QtScheduler : public QObject, public Scheduler {
public:
    // Where the tickers' waits come from; without one they are Qt timers.
    using TickSources = std::function<std::unique_ptr<controls::TickSource>()>;
    explicit QtScheduler(Dispatcher& dispatcher, QObject* parent = nullptr, TickSources sources = {});
    ~QtScheduler() override;

    void SetTicker(Ticker t, bool on) override;
    bool TickerOn(Ticker t) const override;
    void SetInterval(Ticker t, int ms) override;
    int Interval(Ticker t) const override;
    void SetHandler(Ticker t, std::function<void()> handler) override;

    // Stops every ticker for good (the window is closing).
    void StopAll();
    // A handler that threw: what it said.  The next tick still runs.
    std::function<void(const std::string&)> onError;
    // Ticks handed to the dispatcher, by ticker.
    long Posted(Ticker t) const { return slots_[static_cast<int>(t)].posted; }
    // True while the ticker's timer waits for its next tick.
    bool Waiting(Ticker t) const { return slots_[static_cast<int>(t)].timer->Waiting(); }

private:
    struct Slot {
        std::unique_ptr<controls::TZK_Timer> timer;
        bool on = false;
        bool queued = false;    // a tick waits in the dispatcher's queue
        bool running = false;   // its handler is running
        int interval = 1000;
        long posted = 0;
        std::function<void()> handler;
    };
    void Fire(int i);
    void Arm(int i);
    Dispatcher& dispatcher_;
    Slot slots_[kTickerCount];
    bool stopped_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace korvanne
