/*
 * Builds a repeating timer out of the waits of a TickSource. A change of switch, interval or
 * handler goes through UpdateTimer, which cancels the wait and arms a new one; when that ends,
 * Fire calls the handler and then UpdateTimer again. While inHandler_ is set, nothing is armed.
 */
#include "controls/timer.h"

#include <climits>

namespace korvanne::controls {

TZK_Timer::TZK_Timer(std::unique_ptr<TickSource> source)
    : source_(source ? std::move(source) : std::make_unique<QtTickSource>()) {}

TZK_Timer::~TZK_Timer() {
    *alive_ = false;
    enabled_ = false;
    source_->Cancel();
}

bool TZK_Timer::CanTick() const { return enabled_ && interval_ != 0 && handler_ != nullptr; }

bool TZK_Timer::Waiting() const { return source_->Armed(); }

void TZK_Timer::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    UpdateTimer();
}

void TZK_Timer::SetInterval(unsigned value) {
    if (value == interval_) return;
    interval_ = value;
    UpdateTimer();
}

void TZK_Timer::SetOnTimer(Handler handler) {
    handler_ = std::move(handler);
    UpdateTimer();
}

void TZK_Timer::UpdateTimer() {
    source_->Cancel();
    // Inside the handler the next wait starts when the handler returns.
    if (inHandler_ || !CanTick()) return;
    // An interval of 3000000000 does not fit an int, so it waits 2147483647 ms.
    const int ms = interval_ > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(interval_);
    source_->Arm(ms, [this] { Fire(); });
}

void TZK_Timer::Fire() {
    if (!CanTick()) return;
    // This copy outlives the timer, so the flag can still be read after the handler has destroyed
    // its owner.
    std::shared_ptr<bool> alive = alive_;
    Handler handler = handler_;  // the handler may replace or destroy it
    inHandler_ = true;
    try {
        handler(*this);
    } catch (...) {
        if (*alive) {
            inHandler_ = false;
            UpdateTimer();
        }
        throw;
    }
    if (!*alive) return;
    inHandler_ = false;
    UpdateTimer();
}

}  // namespace korvanne::controls
