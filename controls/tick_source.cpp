/*
 * Runs single-shot waits either on a Qt timer or in virtual time, where the clock keeps them
 * sorted by due time and arming order. Both kinds clear a wait before calling its callback, so a
 * handler can arm the same source again.
 */
#include "controls/tick_source.h"

namespace korvanne::controls {

QtTickSource::QtTickSource() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        auto fire = std::move(fire_);
        // Clearing after the call instead would wipe a callback the handler had just armed.
        fire_ = nullptr;
        if (fire) fire();
    });
}

QtTickSource::~QtTickSource() { timer_.stop(); }

void QtTickSource::Arm(int ms, std::function<void()> fire) {
    fire_ = std::move(fire);
    timer_.start(ms < 0 ? 0 : ms);
}

void QtTickSource::Cancel() {
    timer_.stop();
    fire_ = nullptr;
}

bool QtTickSource::Armed() const { return timer_.isActive(); }

void VirtualClock::Advance(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    while (!waits_.empty()) {
        auto it = waits_.begin();
        if (it->first.first > end) break;
        VirtualTickSource* source = it->second.source;
        // Time never steps back: if a handler due at 30 spends 200, a wait due at 50 still fires,
        // with the clock at 230.
        if (it->first.first > now_) now_ = it->first.first;
        waits_.erase(it);
        source->armed_ = false;
        auto fire = std::move(source->fire_);
        source->fire_ = nullptr;
        if (fire) fire();
    }
    if (now_ < end) now_ = end;
}

std::unique_ptr<TickSource> VirtualClock::MakeSource() {
    return std::make_unique<VirtualTickSource>(*this);
}

void VirtualTickSource::Arm(int ms, std::function<void()> fire) {
    Cancel();
    // The running order number keeps keys unique when due times are equal.
    key_ = {clock_.now_ + (ms < 0 ? 0 : ms), clock_.nextOrder_++};
    clock_.waits_[key_] = VirtualClock::Wait{this};
    fire_ = std::move(fire);
    armed_ = true;
}

void VirtualTickSource::Cancel() {
    if (armed_) clock_.waits_.erase(key_);
    armed_ = false;
    fire_ = nullptr;
}

}  // namespace korvanne::controls
