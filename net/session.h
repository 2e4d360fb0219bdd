// The session between the two machines of a network game: the providers
// to choose from, hosting or joining a session by name, the sessions a
// host offers, and messages to the peer with guaranteed, in-order delivery.
// Everything a session hears (a player arriving or leaving, a message, the
// session lost) is handed to its events, which the game posts to its one
// dispatcher; nothing of the game runs inside a socket's own signal.
//
// Two kinds: TcpSession (net/tcp_session.h) between two programs, and
// LoopbackSession (net/loopback_session.h) between two games of one process.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/wire.h"

namespace korvanne::net {

// A service provider: its name as the connection dialog lists it, and
// what its settings page holds.
struct Provider {
    std::string name;
    bool tcpip = false;   // the settings page with the host's address
};

// What the two machines must share before they may play together.
struct ScenarioIdentity {
    std::string name;               // the scenario name of the state header
    std::uint64_t digest = 0;       // the map's ground and the town connections
    std::uint32_t calendar = 0;     // year, month, day and period of the game's current date
    bool operator==(const ScenarioIdentity&) const = default;
};

// Why the peer ended the session, as its goodbye says: it quit, or it gave
// a hand-over up after hearing nothing from this machine for the seconds
// given.
struct Farewell {
    bool handOverStalled = false;
    int seconds = 0;
};

struct SessionEvents {
    // A player entered the session (raised on the host only); remote is
    // false for the local player itself.
    std::function<void(const std::string& player, bool remote)> addPlayer;
    std::function<void(const std::string& player, const Farewell& why)> deletePlayer;
    // A message from the named player (the peer, or this machine's own
    // player for what it sent to itself).
    std::function<void(const std::string& player, Bytes message)> message;
    // The connection broke; the text says why.
    std::function<void(const std::string& why)> sessionLost;
    // The host turned a newcomer away (its hello refused, or its question
    // for the session answered with none); the text says who and why, in
    // the words of this machine's player (raised on the host only).
    std::function<void(const std::string& text)> newcomerRefused;
    // Asked as each heartbeat goes out: whether this machine's game is held
    // up inside a handler (a box or dialog open), so that what the peer
    // sends waits in its queue.  The heartbeat tells the peer.
    std::function<bool()> busy;
    // The peer's heartbeat, in order with its messages: whether the peer's
    // game is held up (busy) as it sent it.
    std::function<void(bool busy)> heartbeat;
};

class Session {
public:
    virtual ~Session() = default;

    virtual std::vector<Provider> Providers() const = 0;
    // Chooses a provider by name; false when there is none of that name.
    virtual bool ChooseProvider(const std::string& name) = 0;
    // The address the TCP/IP page names: "host" or "host:port"; empty
    // means this machine.
    virtual void SetHostAddress(const std::string& address) = 0;
    // The names of the sessions the chosen provider finds at the address.
    virtual std::vector<std::string> EnumerateSessions() = 0;
    // Opens a new session; false (with LastError) when it could not.
    virtual bool Host(const std::string& sessionName, const std::string& playerName) = 0;
    // Joins the named session; false (with LastError) when refused or not found.
    virtual bool Join(const std::string& sessionName, const std::string& playerName) = 0;
    virtual std::string LastError() const = 0;
    // After Host: the address and port the Prussian player is to type, one
    // this machine listens on; empty when the session has no address.
    virtual std::string HostedAddress() const { return ""; }
    virtual bool IsOpen() const = 0;
    virtual std::string LocalPlayer() const = 0;

    // To the peer; nothing while no session is open or no peer is there.
    virtual void Send(const Bytes& message) = 0;
    // To this machine's own player: delivered through the message event
    // like a message of the peer, after the current handler.
    virtual void SendToSelf(const Bytes& message) = 0;
    virtual void Close() = 0;
    // Closes the session after a hand-over that heard nothing from the peer
    // for the given seconds; the goodbye tells the peer so.
    virtual void CloseAfterStall(int seconds) = 0;

    // While held, events are kept and delivered in order once released
    // (the main window's first showing must have finished first).
    virtual void HoldDelivery(bool hold) = 0;

    void SetEvents(SessionEvents e) { events_ = std::move(e); }
    // The identity offered to (or required of) the peer.
    void SetIdentity(const ScenarioIdentity& id) { identity_ = id; }
    const ScenarioIdentity& Identity() const { return identity_; }

protected:
    SessionEvents events_;
    ScenarioIdentity identity_;
};

}  // namespace korvanne::net
