/*
 * Joins two sessions in memory: calls change open_ at once, but the events for the handlers are
 * wrapped in closures and queued in the inbox of the session that will hear them. Pump later runs
 * them one at a time, in queue order for each session. A closure looks up its handler only when it
 * runs, and those meant for the peer carry copies of the name and message, so later changes at the
 * sender do not alter them.
 */
#include "net/loopback_session.h"

namespace korvanne::net {

namespace {
constexpr const char* kLoopbackProvider = "Loopback (this process)";
}

LoopbackLink::LoopbackLink()
    : a_(new LoopbackSession(*this)), b_(new LoopbackSession(*this)) {}

LoopbackSession* LoopbackSession::Other() {
    return this == link_.a_.get() ? link_.b_.get() : link_.a_.get();
}

std::vector<Provider> LoopbackSession::Providers() const { return {{kLoopbackProvider, false}}; }

bool LoopbackSession::ChooseProvider(const std::string& name) {
    provider_ = name == kLoopbackProvider;
    return provider_;
}

std::vector<std::string> LoopbackSession::EnumerateSessions() {
    LoopbackSession* o = Other();
    if (o->open_ && o->hosting_) return {o->session_};
    return {};
}

bool LoopbackSession::Host(const std::string& sessionName, const std::string& playerName) {
    if (open_) { error_ = "A session is already open."; return false; }
    session_ = sessionName;
    player_ = playerName;
    hosting_ = true;
    open_ = true;
    Queue([this] { if (events_.addPlayer) events_.addPlayer(player_, false); });
    return true;
}

bool LoopbackSession::Join(const std::string& sessionName, const std::string& playerName) {
    LoopbackSession* o = Other();
    if (!o->open_ || !o->hosting_ || o->session_ != sessionName) {
        error_ = "No session \"" + sessionName + "\" was found.";
        return false;
    }
    // The scenario name is compared first so that this mismatch gets its own message; other
    // differences of identity share the next one. No state is set before both checks pass, so a
    // refused Join changes only error_.
    if (o->identity_.name != identity_.name) {
        error_ = "The host plays the scenario \"" + o->identity_.name + "\", this machine \"" +
                 identity_.name + "\".";
        return false;
    }
    if (!(o->identity_ == identity_)) {
        error_ = "The host's game is not this game (another map, connections or date).";
        return false;
    }
    session_ = sessionName;
    player_ = playerName;
    open_ = true;
    const std::string name = playerName;
    o->Queue([o, name] { if (o->events_.addPlayer) o->events_.addPlayer(name, true); });
    return true;
}

void LoopbackSession::Send(const Bytes& message) {
    LoopbackSession* o = Other();
    if (!open_ || !o->open_) return;
    // tap runs before lose, so it also sees the messages that lose then drops.
    if (tap) tap(message);
    if (lose && lose(message)) return;
    const std::string from = player_;
    o->Queue([o, from, message] { if (o->events_.message) o->events_.message(from, message); });
}

void LoopbackSession::SendToSelf(const Bytes& message) {
    if (!open_) return;
    const std::string from = player_;
    Queue([this, from, message] { if (events_.message) events_.message(from, message); });
}

void LoopbackSession::Close() { CloseWith({}); }

void LoopbackSession::CloseAfterStall(int seconds) { CloseWith({true, seconds}); }

void LoopbackSession::CloseWith(const Farewell& why) {
    if (!open_) return;
    // With open_ cleared, a second close does nothing, and a peer that closes later finds this end
    // shut and queues no farewell back.
    open_ = false;
    LoopbackSession* o = Other();
    if (o->open_) {
        const std::string name = player_;
        o->Queue([o, name, why] { if (o->events_.deletePlayer) o->events_.deletePlayer(name, why); });
    }
}

bool LoopbackLink::Pump() {
    // turn_ flips at each look, so with events waiting on both sides the order is A, B, A, B; if A
    // is empty or held, the second look tries B in the same call.
    for (int k = 0; k < 2; ++k) {
        LoopbackSession& s = (turn_ ? *b_ : *a_);
        turn_ = !turn_;
        if (s.held_ || s.inbox_.empty()) continue;
        auto event = std::move(s.inbox_.front());
        // The event leaves the queue before it runs, since its handler may queue more events or
        // pump again.
        s.inbox_.pop_front();
        event();
        return true;
    }
    return false;
}

void LoopbackLink::Heartbeat() {
    for (LoopbackSession* s : {a_.get(), b_.get()}) {
        LoopbackSession* o = s->Other();
        if (!s->open_ || !o->open_) continue;
        const bool busy = s->events_.busy && s->events_.busy();
        o->Queue([o, busy] { if (o->events_.heartbeat) o->events_.heartbeat(busy); });
    }
}

void LoopbackLink::Break(const std::string& why) {
    for (LoopbackSession* s : {a_.get(), b_.get()}) {
        if (!s->open_) continue;
        s->open_ = false;
        // Queued behind whatever the inbox already holds, so messages sent before the break are
        // still delivered first.
        s->Queue([s, why] { if (s->events_.sessionLost) s->events_.sessionLost(why); });
    }
}

}  // namespace korvanne::net
