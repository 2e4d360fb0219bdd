// The session over TCP/IP between two programs.  The host listens on every
// IPv4 address of its machine (port 41806 unless told otherwise) and takes
// one guest; the guest connects to the address its player typed.  On the
// wire every frame is a 32-bit little-endian length (1..1024) followed by
// that many bytes: a frame type and its payload.  The guest's hello carries
// the game's magic, the protocol version, the session's name, the player's
// name and the scenario's identity; a host of another version, or on another
// scenario, map or date, refuses it with a text that says why, and a second
// guest is refused while one plays.  The host's welcome carries its player's
// name and its version (version 1 sent the name only), and a guest refuses
// a welcome of another version in the same words.  Both ends send a
// heartbeat, so a peer that vanished without a word is noticed; the
// heartbeat also says whether the sender's game is held up in a box
// (net/messages.h, HeartbeatFlag), and the goodbye says why the session
// ends (GoodbyeReason).  A closed session welcomes nobody,
// and nor does one whose peer is gone: from the moment the peer is lost
// (its connection closed, its silence too long, a frame out of bounds or
// its goodbye) every hello is refused and a question finds no session,
// though the game may hear of the loss only later (a box open holds it).
// The answer that offers no session says why, and the host tells its own
// player of each newcomer of this game it turns away, and why
// (SessionEvents::newcomerRefused).
//
// Everything runs on the thread that owns the session (the main thread):
// bytes are read as they arrive, cut into frames, and what they carry is
// queued and handed to the session's events from the event loop, never
// from inside the socket's own signal.
#pragma once

#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "net/session.h"

class QTcpServer;
class QTcpSocket;

namespace korvanne::net {

inline constexpr int kDefaultPort = 41806;
inline constexpr std::uint32_t kMagic = 0x5652'4F4Bu;   // "KORV"
// Raised whenever a message's layout or meaning changes: two builds of
// different versions do not play one game.  Version 1 sent the tick
// status's progress word with the host's running phase already, and a
// welcome of the host's name alone; version 2 added the host's version to
// the welcome, so that a guest tells a host of another version too;
// version 3 has the host tell its guest each new day's score (the score
// block outside an exchange, before the tick status of the new day).
inline constexpr int kProtocolVersion = 3;
inline constexpr int kMaxFrame = 1024;

// The provider name of the TCP/IP page.
inline constexpr const char* kTcpProvider = "Internet TCP/IP Connection";

// Why a host and a guest of different versions do not play, as either
// machine says it.
std::string OtherVersionText(int hostVersion, int guestVersion);

// Splits "host" or "host:port"; an empty host is this machine.  False when
// the port is not a number 1..65535.
bool ParseHostAddress(const std::string& text, std::string& host, int& port);

// The last IPv4 address of this machine that is not a loopback address,
// as dotted decimals; empty when there is none.
std::string LocalHostIP();
// The address a host tells its Prussian player, with the port: the address
// it listens on, or when it listens on every address, this machine's
// network address (localIP); empty when it has none to tell.
std::string TellHostedAddress(const std::string& listeningOn, const std::string& localIP, int port);

// A connection that has not said hello within this time is closed whatever
// it sends, and no more than this many wait at once (the oldest goes first
// to make room, so a guest that says hello at once always gets in).  Until
// it has joined, a connection is read one frame at a time and its first
// frame settles it: a hello joins or is refused, a question for the
// session's name gets its one answer, and anything else is refused; all
// but a welcomed hello close the connection.
inline constexpr int kHelloMs = 3000;
inline constexpr int kMaxWaitingConnections = 16;
// What the socket of a connection that has not joined buffers at most: one
// frame, its length and its bytes.
inline constexpr int kWaitingReadBuffer = 4 + kMaxFrame;

class TcpSession : public QObject, public Session {
    Q_OBJECT
public:
    explicit TcpSession(QObject* parent = nullptr);
    ~TcpSession() override;

    std::vector<Provider> Providers() const override;
    bool ChooseProvider(const std::string& name) override;
    void SetHostAddress(const std::string& address) override;
    std::vector<std::string> EnumerateSessions() override;
    bool Host(const std::string& sessionName, const std::string& playerName) override;
    bool Join(const std::string& sessionName, const std::string& playerName) override;
    std::string LastError() const override { return error_; }
    std::string HostedAddress() const override;
    bool IsOpen() const override { return open_; }
    std::string LocalPlayer() const override { return player_; }
    void Send(const Bytes& message) override;
    void SendToSelf(const Bytes& message) override;
    void Close() override;
    void CloseAfterStall(int seconds) override;
    void HoldDelivery(bool hold) override;

    // The host's port: 0 takes any free one (ListeningPort tells which).
    void SetListenPort(int port) { listenPort_ = port; }
    int ListeningPort() const;
    // What the host listens on; every IPv4 address unless told (tests use
    // 127.0.0.1).
    void SetListenAddress(const std::string& address) { listenAddress_ = address; }
    // Waits, in milliseconds: a connection or an answer; the heartbeat's
    // period; the silence after which the peer is taken for lost.
    void SetTimeouts(int answerMs, int heartbeatMs, int silenceMs);
    void SetHelloTimeout(int ms) { helloMs_ = ms; }
    // The connections that have not joined (for the tests).
    int WaitingConnections() const { return static_cast<int>(conns_.size()) - (peer_ ? 1 : 0); }
    // Writes what is waiting to go out (before the program ends).
    void Flush(int ms = 2000);
    bool HasPeer() const { return peer_ != nullptr; }

private:
    enum FrameType : std::uint8_t {
        kHello = 1, kWelcome = 2, kRefuse = 3, kGame = 4, kHeartbeat = 5, kBye = 6,
        kQuery = 7, kSessions = 8,
    };
    struct Conn {
        QTcpSocket* socket = nullptr;
        std::string buffer;
        long long serial = 0;   // the order the connections came in
    };

    void OnNewConnection();
    void OnReadyRead(QTcpSocket* s);
    // Reads what has come (one frame's worth from a connection that has not
    // joined) and hands over its whole frames; true when more waits.
    bool ReadFrames(QTcpSocket* s);
    void OnDisconnected(QTcpSocket* s);
    void OnHeartbeat();
    void Frame(QTcpSocket* s, std::uint8_t type, const std::uint8_t* payload, std::size_t n);
    void WriteFrame(QTcpSocket* s, std::uint8_t type, const std::string& payload);
    void HelloFrom(QTcpSocket* s, const std::string& payload);
    // Sends one frame and closes the connection once it has gone out.
    void AnswerAndDrop(QTcpSocket* s, std::uint8_t type, const std::string& payload);
    void RefuseAndDrop(QTcpSocket* s, const std::string& why);
    // Refuses a newcomer's hello with the reason it is told (why), and tells
    // the player here who was refused and why (told, in his words).
    void RefuseNewcomer(QTcpSocket* s, const std::string& why, const std::string& told);
    // Why a session that takes no newcomer takes none: as the newcomer is
    // told, or (here) as the player of this machine is.
    std::string ClosedText(bool here) const;
    // The peer is gone: its connection is closed and the session takes
    // nobody else.
    void DropPeer();
    // Open, and no peer has been lost: a hello may join and a question is
    // told the session's name.
    bool TakesNewcomers() const { return open_ && !peerLost_; }
    void CloseWith(const std::string& goodbye);
    void Queue(std::function<void()> event);
    void Deliver();
    bool WaitFor(const std::function<bool()>& done, int ms);
    QTcpSocket* ConnectTo(std::string& error);
    void Watch(QTcpSocket* s);
    void DropWaiting(QTcpSocket* s);

    std::unique_ptr<QTcpServer> server_;
    std::map<QTcpSocket*, Conn> conns_;
    QTcpSocket* peer_ = nullptr;
    std::string peerName_;
    QTimer heartbeat_;
    qint64 lastHeard_ = 0;
    std::deque<std::function<void()>> inbox_;
    bool deliveryQueued_ = false;
    bool held_ = false;
    bool open_ = false;
    bool peerLost_ = false;
    bool hosting_ = false;
    bool providerChosen_ = false;
    std::string player_, session_, error_;
    std::string address_;
    int listenPort_ = kDefaultPort;
    std::string listenAddress_;
    int answerMs_ = 5000, heartbeatMs_ = 1000, silenceMs_ = 6000;
    int helloMs_ = kHelloMs;
    long long serial_ = 0;
    std::string listeningOn_;   // the address the server listens on; empty: every IPv4 address
    // What the guest's Join and EnumerateSessions wait for.
    enum class JoinState { Waiting, Welcomed, Refused };   // refused: or failed
    JoinState joinState_ = JoinState::Waiting;
    std::vector<std::string> found_;
    std::string noSessionWhy_;   // the host's answer when it offered none
    bool queryAnswered_ = false;
};

}  // namespace korvanne::net
