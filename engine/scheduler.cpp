#include "engine/scheduler.h"

#include <exception>
#include <utility>

namespace korvanne {

void Dispatcher::Post(std::function<void()> event) {
    queue_.push_back(std::move(event));
    if (running_) return;
    running_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{running_};
    while (!queue_.empty()) {
        auto next = std::move(queue_.front());
        queue_.pop_front();
        // One event's failure ends that event only: the game goes on with
        // the next one, as it stood when the failure came.
        try {
            next();
        } catch (const std::exception& e) {
            if (report_) report_(std::string("A game event failed: ") + e.what());
        } catch (...) {
            if (report_) report_("A game event failed: unknown error");
        }
    }
}

}  // namespace korvanne
