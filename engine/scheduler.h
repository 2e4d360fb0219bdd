// The game's four tickers and the one dispatcher through which every event
// reaches the rules.  All game logic runs one handler at a time: an event
// that arrives while a handler is running (inside a modal box, or while the
// window's pending events run) is queued and run after that handler returns.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace korvanne {

// NetWatch is the network game's watch over a hand-over: it ticks while an
// exchange is under way and counts how long the other machine has been
// silent.
enum class Ticker { Campaign = 0, Battle = 1, NetSync = 2, NetWatch = 3 };
inline constexpr int kTickerCount = 4;

class Dispatcher {
public:
    // Runs the event now when no handler is running, then every event queued
    // meanwhile; otherwise queues it.
    // An exception that leaves an event is reported (with what failed) and
    // the queue goes on with the next event.
    void Post(std::function<void()> event);
    bool InHandler() const { return running_; }
    std::size_t Queued() const { return queue_.size(); }
    // Drops the events not yet run (the window is closing).
    void DropQueue() { queue_.clear(); }
    // Where a failed event is reported; without one it is dropped silently.
    void SetFailureReport(std::function<void(const std::string&)> report) { report_ = std::move(report); }

private:
    std::deque<std::function<void()>> queue_;
    bool running_ = false;
    std::function<void(const std::string&)> report_;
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

}  // namespace korvanne
