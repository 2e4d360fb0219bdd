// Where a timer's wait comes from: a single-shot wait that fires once, on
// the main thread, and is armed again only by its owner.  QtTickSource waits
// with a single-shot QTimer; a VirtualClock gives waits in virtual time, so
// that a test runs seconds of ticks at once.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace korvanne::controls {

class TickSource {
public:
    virtual ~TickSource() = default;
    // Fires once after ms milliseconds; arming again replaces the wait.
    virtual void Arm(int ms, std::function<void()> fire) = 0;
    // Drops a wait that has not fired; nothing fires afterwards.
    virtual void Cancel() = 0;
    virtual bool Armed() const = 0;
};

class QtTickSource : public TickSource {
public:
    QtTickSource();
    ~QtTickSource() override;
    void Arm(int ms, std::function<void()> fire) override;
    void Cancel() override;
    bool Armed() const override;

private:
    QTimer timer_;
    std::function<void()> fire_;
};

// Virtual milliseconds shared by any number of tick sources.  Advance runs
// the waits that come due in time order; a handler may spend virtual time
// itself with Spend (its work takes that long).
class VirtualClock {
public:
    std::int64_t Now() const { return now_; }
    // Moves time forward by ms, firing every wait due on the way (one at a
    // time, earliest first; equal times in the order they were armed).
    void Advance(std::int64_t ms);
    // Time that passes inside a handler: no wait fires during it.
    void Spend(std::int64_t ms) { now_ += ms; }
    std::unique_ptr<TickSource> MakeSource();

private:
    friend class VirtualTickSource;
    std::int64_t now_ = 0;
    std::uint64_t nextOrder_ = 0;
    // (due time, order) -> the wait's owner and callback.
    struct Wait {
        class VirtualTickSource* source;
    };
    std::map<std::pair<std::int64_t, std::uint64_t>, Wait> waits_;
};

class VirtualTickSource : public TickSource {
public:
    explicit VirtualTickSource(VirtualClock& clock) : clock_(clock) {}
    ~VirtualTickSource() override { Cancel(); }
    void Arm(int ms, std::function<void()> fire) override;
    void Cancel() override;
    bool Armed() const override { return armed_; }

private:
    friend class VirtualClock;
    VirtualClock& clock_;
    bool armed_ = false;
    std::pair<std::int64_t, std::uint64_t> key_{};
    std::function<void()> fire_;
};

}  // namespace korvanne::controls
