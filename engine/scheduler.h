// The game's three tickers and the one dispatcher through which every event
// reaches the rules.  All game logic runs one handler at a time: an event
// that arrives while a handler is running (inside a modal box, or while the
// window's pending events run) is queued and run after that handler returns.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace korvanne {

enum class Ticker { Campaign = 0, Battle = 1, NetSync = 2 };
inline constexpr int kTickerCount = 3;

class Dispatcher {
public:
    // Runs the event now when no handler is running, then every event queued
    // meanwhile; otherwise queues it.
    void Post(std::function<void()> event);
    bool InHandler() const { return running_; }
    std::size_t Queued() const { return queue_.size(); }

private:
    std::deque<std::function<void()>> queue_;
    bool running_ = false;
};

class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Switches a ticker on or off.  While on, the ticker fires every interval
    // and hands its handler to the dispatcher.
    virtual void SetTicker(Ticker t, bool on) = 0;
    virtual bool TickerOn(Ticker t) const = 0;
    virtual void SetInterval(Ticker t, int ms) = 0;
    virtual int Interval(Ticker t) const = 0;
    // The handler a ticker runs.
    virtual void SetHandler(Ticker t, std::function<void()> handler) = 0;
};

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
