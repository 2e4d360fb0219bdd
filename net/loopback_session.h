// Two sessions of one process joined to each other, for two games side by
// side (a host and its guest in a test).  Nothing is delivered while a
// message is sent: every event waits in the receiver's queue until Pump
// hands it over, one event at a time, so neither game's handler ever runs
// inside the other's.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "net/session.h"

namespace korvanne::net {

class LoopbackLink;

class LoopbackSession : public Session {
public:
    std::vector<Provider> Providers() const override;
    bool ChooseProvider(const std::string& name) override;
    void SetHostAddress(const std::string&) override {}
    std::vector<std::string> EnumerateSessions() override;
    bool Host(const std::string& sessionName, const std::string& playerName) override;
    bool Join(const std::string& sessionName, const std::string& playerName) override;
    std::string LastError() const override { return error_; }
    bool IsOpen() const override { return open_; }
    std::string LocalPlayer() const override { return player_; }
    void Send(const Bytes& message) override;
    void SendToSelf(const Bytes& message) override;
    void Close() override;
    void CloseAfterStall(int seconds) override;
    void HoldDelivery(bool hold) override { held_ = hold; }

    // Every message this session sends to its peer, as it leaves.
    std::function<void(const Bytes&)> tap;
    // The tests' injection: a message it names is lost on the way.
    std::function<bool(const Bytes&)> lose;

private:
    friend class LoopbackLink;
    explicit LoopbackSession(LoopbackLink& link) : link_(link) {}
    LoopbackSession* Other();
    void Queue(std::function<void()> event) { inbox_.push_back(std::move(event)); }
    void CloseWith(const Farewell& why);

    LoopbackLink& link_;
    std::deque<std::function<void()>> inbox_;
    std::string player_, session_, error_;
    bool open_ = false, hosting_ = false, held_ = false, provider_ = false;
};

class LoopbackLink {
public:
    LoopbackLink();
    LoopbackSession& A() { return *a_; }
    LoopbackSession& B() { return *b_; }
    // Hands over one waiting event (A's first, then B's); false when none
    // could be delivered.
    bool Pump();
    std::size_t Pending() const { return a_->inbox_.size() + b_->inbox_.size(); }
    // The connection breaks: both sides hear "session lost".
    void Break(const std::string& why);
    // One heartbeat each way, as a session sends it about once a second:
    // each side tells the other whether its game is held up in a box.
    void Heartbeat();

private:
    friend class LoopbackSession;
    std::unique_ptr<LoopbackSession> a_, b_;
    bool turn_ = false;
};

}  // namespace korvanne::net
