/*
 * Carries the two-player session over TCP: the host listens and admits one guest, while the other
 * machine connects to ask for the session's name or to send a hello. Watch enters a connection in
 * conns_, and its bytes then pass from OnReadyRead through ReadFrames, which cuts them into
 * frames, to Frame, which treats a socket differently once it is peer_. Events other than busy are
 * put into inbox_ by Queue and called later by Deliver from the event loop, in the order they were
 * queued. EnumerateSessions and Join wait in a nested event loop while the frame handlers set the
 * fields they wait for. Waiting connections are removed by DropWaiting or AnswerAndDrop, the peer
 * by DropPeer or CloseWith, and conns_ tells whether a socket pointer may still be used.
 */
#include "net/tcp_session.h"

#include <QDateTime>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <cstring>

#include "net/messages.h"

namespace korvanne::net {

namespace {

// Milliseconds by the system clock, used here only to compare with another reading: the last time
// the peer was heard, or a deadline.
qint64 Now() { return QDateTime::currentMSecsSinceEpoch(); }

// Numbers go out low byte first, whatever the machine's own order: 41806 is 0xA34E and is written
// as 4E A3. Bits above the sixteenth are dropped.
void PutU16(std::string& s, unsigned v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void PutU32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& s, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// One length byte, then the text cut to capacity bytes. The length must fit its byte, so capacity
// may be 255 at the most.
void PutShort(std::string& s, const std::string& text, std::size_t capacity) {
    const std::size_t n = std::min(text.size(), capacity);
    s.push_back(static_cast<char>(n));
    s.append(text, 0, n);
}

// Reads the payload of a control frame; a field past the end fails.
struct PayloadReader {
    // A reference, not a copy: the payload must outlive its reader.
    const std::string& s;
    std::size_t pos = 0;
    // Stays false once a field has failed, so a caller can read all its fields and test it once at
    // the end.
    bool ok = true;
    // Builds the number from its last byte down to its first: 4E A3 gives 0xA3, then 0xA34E, which
    // is 41806. A failed read returns 0 and leaves pos where it was, so the value means nothing
    // until ok has been tested.
    std::uint64_t Num(int bytes) {
        if (pos + static_cast<std::size_t>(bytes) > s.size()) { ok = false; return 0; }
        std::uint64_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[pos + i]);
        pos += static_cast<std::size_t>(bytes);
        return v;
    }
    // A length above capacity fails instead of being cut, so both ends must use the same capacity
    // for a field.
    std::string Short(std::size_t capacity) {
        const std::size_t n = static_cast<std::size_t>(Num(1));
        if (!ok || n > capacity || pos + n > s.size()) { ok = false; return {}; }
        std::string out = s.substr(pos, n);
        pos += n;
        return out;
    }
};

// The address a connection comes from, as dotted decimals.
std::string AddressOf(const QTcpSocket* s) {
    const QHostAddress a = s->peerAddress();
    // A socket may report an IPv4 peer in its IPv6-mapped form; the conversion brings back the
    // plain IPv4 address, and a true IPv6 peer keeps its own form.
    bool v4 = false;
    const quint32 ip = a.toIPv4Address(&v4);
    return (v4 ? QHostAddress(ip) : a).toString().toStdString();
}

}  // namespace

// Worded for the guest, who is "this machine" in it: the host sends it with a refusal, and the
// guest builds it itself when the welcome names another version.
std::string OtherVersionText(int hostVersion, int guestVersion) {
    return "The host speaks version " + std::to_string(hostVersion) + " of the game's messages, this machine version " +
           std::to_string(guestVersion) + ".";
}

// Without a colon the whole text is the host and the port is kDefaultPort. "myhost:5000" gives
// "myhost" and 5000, ":5000" an empty host and 5000, while "myhost:" fails. After a failure, host
// may already have been changed, so callers use the results only on true.
bool ParseHostAddress(const std::string& text, std::string& host, int& port) {
    host = text;
    port = kDefaultPort;
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) return true;
    host = text.substr(0, colon);
    const std::string p = text.substr(colon + 1);
    // Five digits at the most keep v at 99999 or below, so the sum cannot overflow before the
    // range is tested.
    if (p.empty() || p.size() > 5) return false;
    int v = 0;
    for (char c : p) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < 1 || v > 65535) return false;
    port = v;
    return true;
}

// Empty when the machine has no IPv4 address besides the loopback one.
std::string LocalHostIP() {
    // Every address is taken in turn, so the last one is told.
    std::string last;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            last = a.toString().toStdString();
    return last;
}

TcpSession::TcpSession(QObject* parent) : QObject(parent) {
    // Fires once for each start: OnHeartbeat starts it again only after sending to a peer that
    // still counts as alive.
    heartbeat_.setSingleShot(true);
    connect(&heartbeat_, &QTimer::timeout, this, [this] { OnHeartbeat(); });
}

TcpSession::~TcpSession() {
    for (auto& [s, c] : conns_) {
        // The signals are cut before abort, which would otherwise raise disconnected and let
        // OnDisconnected erase from conns_ during this loop.
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

std::vector<Provider> TcpSession::Providers() const { return {{kTcpProvider, true}}; }

bool TcpSession::ChooseProvider(const std::string& name) {
    providerChosen_ = name == kTcpProvider;
    return providerChosen_;
}

void TcpSession::SetHostAddress(const std::string& address) { address_ = address; }

// All in milliseconds. Silence is tested only when a heartbeat falls due, so a lost peer is
// noticed up to one heartbeat late: with 5000 and 30000, between 30 and about 35 seconds after its
// last byte.
void TcpSession::SetTimeouts(int answerMs, int heartbeatMs, int silenceMs) {
    answerMs_ = answerMs;
    heartbeatMs_ = heartbeatMs;
    silenceMs_ = silenceMs;
}

// The port actually bound, asked from the server itself, so it is right even when port 0 let the
// system choose; 0 without a server.
int TcpSession::ListeningPort() const { return server_ ? server_->serverPort() : 0; }

void TcpSession::Watch(QTcpSocket* s) {
    // The exchange's frames are small and each waits for the peer's
    // answer: they go out at once, never held back for an acknowledgement.
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Until it joins, a connection has no more than one frame read from
    // it: what else it sends waits in the system's buffers, and once they
    // are full, at the sender.
    s->setReadBufferSize(kWaitingReadBuffer);
    conns_[s].socket = s;
    // The serial rises with each connection. It tells which has waited longest, and tells a socket
    // from a later one that was allocated at the same address.
    conns_[s].serial = ++serial_;
    connect(s, &QTcpSocket::readyRead, this, [this, s] { OnReadyRead(s); });
    connect(s, &QTcpSocket::disconnected, this, [this, s] { OnDisconnected(s); });
}

// Blocks the caller but not the program: socket signals, timers and queued deliveries run inside
// the nested loop, so a caller must expect its members to have changed when this returns. The
// condition is polled every 5 ms and evaluated once more at the end, so one met just as the time
// runs out still counts.
bool TcpSession::WaitFor(const std::function<bool()>& done, int ms) {
    if (done()) return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] { if (done()) loop.quit(); });
    poll.start(5);
    timer.start(ms);
    loop.exec();
    return done();
}

// Returns a connected socket already entered in conns_, or null with the reason in error. An empty
// host means this machine.
QTcpSocket* TcpSession::ConnectTo(std::string& error) {
    std::string host;
    int port = kDefaultPort;
    if (!ParseHostAddress(address_, host, port)) {
        error = "The host address \"" + address_ + "\" is not a host or host:port.";
        return nullptr;
    }
    if (host.empty()) host = "127.0.0.1";
    auto* s = new QTcpSocket(this);
    bool connected = false, failed = false;
    connect(s, &QTcpSocket::connected, this, [&connected] { connected = true; });
    connect(s, &QTcpSocket::errorOccurred, this, [&failed](QAbstractSocket::SocketError) { failed = true; });
    s->connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
    WaitFor([&] { return connected || failed; }, answerMs_);
    // The two lambdas refer to local flags and must not run after this function returns. This has
    // to come before Watch, whose own connections it would cut as well.
    s->disconnect(this);
    if (!connected) {
        error = "No game answers at " + host + ":" + std::to_string(port) +
                (failed ? " (" + s->errorString().toStdString() + ")." : ".");
        s->abort();
        s->deleteLater();
        return nullptr;
    }
    Watch(s);
    return s;
}

// The answer arrives through Frame, which fills found_ or noSessionWhy_ and sets queryAnswered_;
// all three are reset first so that nothing of an earlier query shows through.
std::vector<std::string> TcpSession::EnumerateSessions() {
    found_.clear();
    queryAnswered_ = false;
    noSessionWhy_.clear();
    error_.clear();
    std::string error;
    QTcpSocket* s = ConnectTo(error);
    if (!s) {
        error_ = error;
        return {};
    }
    std::string payload;
    PutU32(payload, kMagic);
    WriteFrame(s, kQuery, payload);
    WaitFor([this] { return queryAnswered_; }, answerMs_);
    // No session found: the host's reason, or that it said nothing.
    if (!queryAnswered_) error_ = "The host did not answer.";
    else if (found_.empty()) error_ = noSessionWhy_.empty() ? "The host offers no session." : noSessionWhy_;
    // The host closes the connection after its answer, so OnDisconnected may already have removed
    // the socket during the wait. The pointer is only looked up here, and used only if its entry
    // is still there.
    if (conns_.count(s)) {
        conns_.erase(s);
        s->disconnect(this);
        s->disconnectFromHost();
        s->deleteLater();
    }
    return found_;
}

bool TcpSession::Host(const std::string& sessionName, const std::string& playerName) {
    if (open_) { error_ = "A session is already open."; return false; }
    // The "Host address" field as typed: an address of this machine to
    // listen on (empty: every IPv4 address) and the port (41806 unless
    // named).
    int port = listenPort_;
    std::string address = listenAddress_;
    if (!address_.empty()) {
        std::string typed;
        int given = 0;
        if (!ParseHostAddress(address_, typed, given)) {
            error_ = "The host address \"" + address_ + "\" is not a host or host:port.";
            return false;
        }
        // ParseHostAddress fills in its default port when none was typed, so only a colon in the
        // text shows that given should replace listenPort_. Likewise ":5000" changes the port and
        // keeps listenAddress_.
        if (address_.find(':') != std::string::npos) port = given;
        if (!typed.empty()) address = typed;
    }
    QHostAddress where(QHostAddress::AnyIPv4);
    // setAddress takes a numeric address and looks no name up, so a host name is refused here
    // although Join would accept it.
    if (!address.empty() && !where.setAddress(QString::fromStdString(address))) {
        error_ = "The host address \"" + address + "\" is not an IPv4 address of this machine.";
        return false;
    }
    server_ = std::make_unique<QTcpServer>();
    server_->setMaxPendingConnections(kMaxWaitingConnections);
    if (!server_->listen(where, static_cast<quint16>(port))) {
        error_ = "The game cannot listen on " + (address.empty() ? std::string("port ") : address + ":") +
                 std::to_string(port) + ": " + server_->errorString().toStdString();
        // Without a server, ListeningPort and HostedAddress again report that nothing is hosted.
        server_.reset();
        return false;
    }
    listeningOn_ = address;
    // A guest lost in an earlier session must not count against the new one.
    peerLost_ = false;
    connect(server_.get(), &QTcpServer::newConnection, this, [this] { OnNewConnection(); });
    session_ = sessionName;
    player_ = playerName;
    hosting_ = true;
    open_ = true;
    // Queued, so the game hears of its own player only after Host has returned.
    Queue([this] { if (events_.addPlayer) events_.addPlayer(player_, false); });
    return true;
}

std::string TellHostedAddress(const std::string& listeningOn, const std::string& localIP, int port) {
    // Listening on every address, the machine's own network address is
    // told; a machine without one has no address to tell.
    const std::string address = listeningOn.empty() || listeningOn == "0.0.0.0" ? localIP : listeningOn;
    return address.empty() ? "" : address + ":" + std::to_string(port);
}

std::string TcpSession::HostedAddress() const {
    if (!server_) return "";
    return TellHostedAddress(listeningOn_, LocalHostIP(), server_->serverPort());
}

bool TcpSession::Join(const std::string& sessionName, const std::string& playerName) {
    if (open_) { error_ = "A session is already open."; return false; }
    std::string error;
    QTcpSocket* s = ConnectTo(error);
    if (!s) {
        error_ = error;
        return false;
    }
    joinState_ = JoinState::Waiting;
    // Set before the hello goes out, because Frame handles a welcome or a refusal only when it
    // comes from peer_.
    peer_ = s;
    s->setReadBufferSize(0);   // the host's every word is read
    std::string hello;
    // The order and capacities of the fields must match what HelloFrom reads. At its longest the
    // hello is 4 + 2 + 65 + 33 + 80 + 8 + 4 = 196 bytes, each text counting its length byte.
    PutU32(hello, kMagic);
    PutU16(hello, kProtocolVersion);
    PutShort(hello, sessionName, 64);
    PutShort(hello, playerName, 32);
    PutShort(hello, identity_.name, 79);
    PutU64(hello, identity_.digest);
    PutU32(hello, identity_.calendar);
    WriteFrame(s, kHello, hello);
    WaitFor([this] { return joinState_ != JoinState::Waiting; }, answerMs_);
    if (joinState_ != JoinState::Welcomed) {
        // Only a timeout needs a text here: where the host refused or closed the connection, Frame
        // or OnDisconnected has already set error_.
        if (joinState_ == JoinState::Waiting) error_ = "The host did not answer.";
        // peer_ is already null when the connection closed during the wait, since DropPeer has
        // then cleaned up.
        if (peer_) {
            conns_.erase(peer_);
            peer_->disconnect(this);
            peer_->abort();
            peer_->deleteLater();
            peer_ = nullptr;
        }
        return false;
    }
    session_ = sessionName;
    player_ = playerName;
    open_ = true;
    // The silence is counted from the moment of joining, so the first heartbeat does not measure
    // against an older time.
    lastHeard_ = Now();
    heartbeat_.start(heartbeatMs_);
    return true;
}

void TcpSession::Send(const Bytes& message) {
    // The type byte counts toward the frame, so the longest message is kMaxFrame - 1 bytes. The
    // receiver ends the session on a longer frame, so one is not sent at all.
    if (!open_ || !peer_ || message.empty() || message.size() + 1 > kMaxFrame) return;
    WriteFrame(peer_, kGame, std::string(message.begin(), message.end()));
}

void TcpSession::SendToSelf(const Bytes& message) {
    if (!open_) return;
    // The name is copied now, so the message keeps its sender whatever player_ holds at delivery.
    const std::string from = player_;
    Queue([this, from, message] { if (events_.message) events_.message(from, message); });
}

void TcpSession::Close() { CloseWith(""); }

// The goodbye is a kind byte followed by the seconds in 16 bits, as the kBye case of Frame reads
// them; 70000 seconds would be sent as 65535.
void TcpSession::CloseAfterStall(int seconds) {
    std::string goodbye(1, static_cast<char>(kGoodbyeHandOverStalled));
    PutU16(goodbye, static_cast<unsigned>(std::clamp(seconds, 0, 65535)));
    CloseWith(goodbye);
}

void TcpSession::CloseWith(const std::string& goodbye) {
    if (!open_) return;
    // Cleared first, so a second Close does nothing and no goodbye is sent twice.
    open_ = false;
    heartbeat_.stop();
    if (peer_) {
        WriteFrame(peer_, kBye, goodbye);
        peer_->flush();
        // Waits up to a second for the goodbye to leave before the socket is closed.
        peer_->waitForBytesWritten(1000);
        QTcpSocket* s = peer_;
        peer_ = nullptr;
        conns_.erase(s);
        // With the signals cut, closing the connection from this side is not reported to this
        // machine's game as a lost session.
        s->disconnect(this);
        s->disconnectFromHost();
        s->deleteLater();
    }
    if (server_) server_->close();
}

// Waits at most about ms milliseconds, in steps of up to 50, for the peer's unsent bytes to go
// out. peer_ is tested at each step because a disconnection handled meanwhile clears it.
void TcpSession::Flush(int ms) {
    if (!peer_) return;
    peer_->flush();
    const qint64 until = Now() + ms;
    while (peer_ && peer_->bytesToWrite() > 0 && Now() < until) peer_->waitForBytesWritten(50);
}

// Releasing schedules a delivery instead of running the events inside the caller.
void TcpSession::HoldDelivery(bool hold) {
    held_ = hold;
    if (!hold && !inbox_.empty() && !deliveryQueued_) {
        deliveryQueued_ = true;
        QMetaObject::invokeMethod(this, [this] { Deliver(); }, Qt::QueuedConnection);
    }
}

// Keeps at most one Deliver call pending, since a single one empties the whole inbox. While held,
// events only collect, and HoldDelivery schedules their delivery on release.
void TcpSession::Queue(std::function<void()> event) {
    inbox_.push_back(std::move(event));
    if (held_ || deliveryQueued_) return;
    deliveryQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { Deliver(); }, Qt::QueuedConnection);
}

void TcpSession::Deliver() {
    // Cleared before any handler runs: a handler that opens a box runs its own event loop, and
    // events arriving meanwhile must be able to schedule another Deliver, or they would wait until
    // the box closes.
    deliveryQueued_ = false;
    while (!held_ && !inbox_.empty()) {
        // Taken out of the inbox before the call, because the handler may queue further events or
        // lead to a nested Deliver, which must not find this one again. held_ is tested anew for
        // each event, as a handler may set it.
        auto e = std::move(inbox_.front());
        inbox_.pop_front();
        e();
    }
}

// A frame is a four-byte length, the type and the payload, where the length counts the type but
// not itself. A heartbeat with one flag byte has length 2 and takes 6 bytes in all.
void TcpSession::WriteFrame(QTcpSocket* s, std::uint8_t type, const std::string& payload) {
    std::string frame;
    PutU32(frame, static_cast<std::uint32_t>(payload.size() + 1));
    frame.push_back(static_cast<char>(type));
    frame += payload;
    s->write(frame.data(), static_cast<qint64>(frame.size()));
}

void TcpSession::OnNewConnection() {
    while (server_ && server_->hasPendingConnections()) {
        QTcpSocket* s = server_->nextPendingConnection();
        // The socket is born a child of the server and would be deleted with it; from here on it
        // belongs to the session.
        s->setParent(this);
        // Room for the newcomer: the connection that has waited longest
        // without joining goes.
        while (WaitingConnections() >= kMaxWaitingConnections) {
            QTcpSocket* oldest = nullptr;
            long long first = 0;
            for (const auto& [sock, c] : conns_)
                if (sock != peer_ && (!oldest || c.serial < first)) {
                    oldest = sock;
                    first = c.serial;
                }
            if (!oldest) break;
            DropWaiting(oldest);
        }
        Watch(s);
        // A connection that says nothing is not kept waiting for ever.
        const long long serial = conns_[s].serial;
        // The socket may be gone when the timer fires, and its address may belong to a newer one;
        // only an entry with the same serial that has still not joined is dropped.
        QTimer::singleShot(helloMs_, this, [this, s, serial] {
            auto it = conns_.find(s);
            if (it != conns_.end() && it->second.serial == serial && s != peer_) DropWaiting(s);
        });
    }
}

// Closes without a word. Not for the peer, since peer_ would keep pointing at the socket. Deletion
// is deferred because this can run inside the socket's own readyRead signal.
void TcpSession::DropWaiting(QTcpSocket* s) {
    conns_.erase(s);
    s->disconnect(this);
    s->abort();
    s->deleteLater();
}

void TcpSession::OnReadyRead(QTcpSocket* s) {
    while (ReadFrames(s)) {
    }
}

// Returns true while there is more to read. Each pass looks up anew whether the socket has joined,
// so bytes that follow an accepted hello are read under the peer's rules.
bool TcpSession::ReadFrames(QTcpSocket* s) {
    auto it = conns_.find(s);
    if (it == conns_.end()) return false;
    // Refers into the entry in conns_, so it dies with that entry: after Frame has dropped the
    // socket, the loop must return without touching it.
    std::string& b = it->second.buffer;
    // A connection that has not joined is read one frame at a time (its
    // socket buffers no more, see Watch): its first frame decides what
    // becomes of it (it joins, or it is answered or refused and closed), so
    // however much it sends, no more is read.
    const bool joined = s == peer_;
    const qint64 want = joined ? s->bytesAvailable()
                               : static_cast<qint64>(kWaitingReadBuffer) - static_cast<qint64>(b.size());
    if (want <= 0) return false;
    const std::size_t had = b.size();
    b.resize(had + static_cast<std::size_t>(want));
    const qint64 got = s->read(b.data() + had, want);
    // Cuts the buffer back to what was really read; a failed read returns -1 and adds nothing.
    b.resize(had + static_cast<std::size_t>(std::max<qint64>(got, 0)));
    if (got <= 0) return false;
    // Any byte from the peer is a sign of life, even part of a frame, and it counts on arrival,
    // not when the game hears of it.
    if (joined) lastHeard_ = Now();
    // The frames are taken from an offset into the buffer, which loses
    // what they held once, at the end.
    std::size_t at = 0;
    while (b.size() - at >= 4) {
        std::uint32_t n = 0;
        for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
        // Tested before the body has arrived, so a false length cannot make the buffer wait for
        // and collect a huge frame.
        if (n < 1 || n > kMaxFrame) {
            if (s == peer_) {
                DropPeer();
                Queue([this, n] {
                    if (events_.sessionLost) events_.sessionLost("a frame of " + std::to_string(n) + " bytes, must be 1..1024");
                });
            } else {
                DropWaiting(s);
            }
            return false;
        }
        // An incomplete frame stays in the buffer for the next read: with n = 2 it needs 6 bytes,
        // so 5 are kept until the last one comes.
        if (b.size() - at < 4 + n) break;
        const std::string frame = b.substr(at + 4, n);
        at += 4 + n;
        Frame(s, static_cast<std::uint8_t>(frame[0]), reinterpret_cast<const std::uint8_t*>(frame.data()) + 1, n - 1);
        if (conns_.find(s) == conns_.end()) return false;   // dropped while handling the frame
    }
    b.erase(0, at);
    return s->bytesAvailable() > 0;
}

// The answer is flushed before the connection closes. The socket must not be used afterwards, so
// callers that want its address for a text ask for it first.
void TcpSession::AnswerAndDrop(QTcpSocket* s, std::uint8_t type, const std::string& payload) {
    WriteFrame(s, type, payload);
    s->flush();
    conns_.erase(s);
    s->disconnect(this);
    s->disconnectFromHost();
    s->deleteLater();
}

void TcpSession::RefuseAndDrop(QTcpSocket* s, const std::string& why) {
    std::string payload;
    PutShort(payload, why, 255);
    AnswerAndDrop(s, kRefuse, payload);
}

// why goes to the newcomer, told completes the sentence shown to the player here.
void TcpSession::RefuseNewcomer(QTcpSocket* s, const std::string& why, const std::string& told) {
    const std::string text = "A player at " + AddressOf(s) + " who came to join was refused: " + told;
    RefuseAndDrop(s, why);
    Queue([this, text] { if (events_.newcomerRefused) events_.newcomerRefused(text); });
}

// With here set, the text continues a sentence begun by the caller, hence its small first letter;
// otherwise it stands alone and is sent to the newcomer.
std::string TcpSession::ClosedText(bool here) const {
    if (here) return peerLost_ ? "this game has lost its Prussian player and takes no new one." : "the session is closed.";
    return peerLost_ ? "The session is closed: its game has lost its Prussian player and takes no new one."
                     : "The session is closed: its game takes no new player.";
}

// Reads the whole hello first, then tests it step by step; the first test that fails decides the
// reason given. peer_ is set only after all have passed, so a refused newcomer leaves the session
// unchanged.
void TcpSession::HelloFrom(QTcpSocket* s, const std::string& payload) {
    PayloadReader r{payload};
    const auto magic = static_cast<std::uint32_t>(r.Num(4));
    const int version = static_cast<int>(r.Num(2));
    const std::string session = r.Short(64);
    const std::string player = r.Short(32);
    ScenarioIdentity id;
    id.name = r.Short(79);
    id.digest = r.Num(8);
    id.calendar = static_cast<std::uint32_t>(r.Num(4));
    // What is not a hello of this game is turned away without a word to the
    // player here: it was no player of Korvanne.
    if (!r.ok || magic != kMagic) { RefuseAndDrop(s, "This is not a game of Korvanne : 1806."); return; }
    // Each refusal is told to the newcomer, and to the player here in his
    // own words.
    if (version != kProtocolVersion) {
        RefuseNewcomer(s, OtherVersionText(kProtocolVersion, version),
                       "it speaks version " + std::to_string(version) + " of the game's messages, this machine version " +
                           std::to_string(kProtocolVersion) + ".");
        return;
    }
    if (!TakesNewcomers()) {
        RefuseNewcomer(s, ClosedText(false), ClosedText(true));
        return;
    }
    if (peer_) {
        RefuseNewcomer(s, "The session is full: a game has two players.",
                       "the session is full: " + ControlCharactersShown(peerName_) + " plays already.");
        return;
    }
    if (session != session_) {
        RefuseNewcomer(s, "The host has no session \"" + session + "\".",
                       "it asked for the session \"" + ControlCharactersShown(session) + "\", this machine hosts \"" +
                           ControlCharactersShown(session_) + "\".");
        return;
    }
    if (id.name != identity_.name) {
        RefuseNewcomer(s, "The host plays the scenario \"" + identity_.name + "\", this machine \"" + id.name + "\".",
                       "it plays the scenario \"" + ControlCharactersShown(id.name) + "\", this machine \"" +
                           ControlCharactersShown(identity_.name) + "\".");
        return;
    }
    if (id.digest != identity_.digest) {
        RefuseNewcomer(s, "The host's map or town connections are not this machine's.",
                       "its map or town connections are not this machine's.");
        return;
    }
    if (id.calendar != identity_.calendar) {
        RefuseNewcomer(s, "The host's game stands at another date: it is not the same saved game.",
                       "its game stands at another date: it is not the same saved game.");
        return;
    }
    // From here on Frame takes what this socket sends as the peer's, and a later hello is told
    // that the session is full.
    peer_ = s;
    peerName_ = player;
    s->setReadBufferSize(0);   // a guest that has joined is read as it sends
    lastHeard_ = Now();
    std::string welcome;
    PutShort(welcome, player_, 32);
    PutU16(welcome, kProtocolVersion);
    WriteFrame(s, kWelcome, welcome);
    heartbeat_.start(heartbeatMs_);
    // Queued behind the welcome, and ahead of any message from the new player, so the game knows a
    // player before it hears from him.
    Queue([this, player] { if (events_.addPlayer) events_.addPlayer(player, true); });
}

// p points just past the type byte into a buffer that lives only for this call, and n may be 0.
void TcpSession::Frame(QTcpSocket* s, std::uint8_t type, const std::uint8_t* p, std::size_t n) {
    const std::string payload(reinterpret_cast<const char*>(p), n);
    if (s != peer_) {
        // A connection that has not joined: a hello or a question for the
        // session's name.
        if (!hosting_) {
            if (type == kSessions) {
                // The session's name, or none and (since the host may leave
                // it off) why there is none.
                PayloadReader r{payload};
                const std::string name = r.Short(64);
                if (r.ok && !name.empty()) found_.push_back(name);
                // An answer without a reason makes this read fail, which leaves noSessionWhy_
                // empty as EnumerateSessions set it, and the general text is used.
                const std::string why = r.ok ? r.Short(255) : "";
                if (r.ok && name.empty()) noSessionWhy_ = ControlCharactersShown(why);
                queryAnswered_ = true;
            }
            return;
        }
        if (type == kHello) {
            HelloFrom(s, payload);
        } else if (type == kQuery) {
            // One answer, and the connection goes: a question is asked once.
            // A session that takes nobody is not offered, and the answer
            // says why; the player here is told of the one turned away.
            std::string answer;
            if (TakesNewcomers()) {
                PutShort(answer, session_, 64);
                AnswerAndDrop(s, kSessions, answer);
                return;
            }
            PutShort(answer, "", 64);
            PutShort(answer, ClosedText(false), 255);
            const std::string text =
                "A player at " + AddressOf(s) + " who looked for the session was told there is none: " + ClosedText(true);
            AnswerAndDrop(s, kSessions, answer);
            Queue([this, text] { if (events_.newcomerRefused) events_.newcomerRefused(text); });
        } else {
            RefuseAndDrop(s, "The game expected a hello.");
        }
        return;
    }
    switch (type) {
        case kWelcome: {
            // The host's version follows its player's name; a welcome of
            // version 1 carried the name only.
            PayloadReader r{payload};
            peerName_ = r.Short(32);
            const int version = static_cast<int>(r.Num(2));
            // A payload that ends after the name makes Num fail, and the host then counts as
            // version 1.
            const int hostVersion = r.ok ? version : 1;
            if (hostVersion != kProtocolVersion) {
                error_ = OtherVersionText(hostVersion, kProtocolVersion);
                // Ends the wait in Join, which then closes the connection itself.
                joinState_ = JoinState::Refused;
                break;
            }
            joinState_ = JoinState::Welcomed;
            break;
        }
        case kRefuse: {
            PayloadReader r{payload};
            error_ = ControlCharactersShown(r.Short(255));
            if (error_.empty()) error_ = "The host refused to join.";
            joinState_ = JoinState::Refused;
            break;
        }
        case kGame: {
            // What the host sends right after its welcome may come in the
            // same read, before Join has returned.
            if (!open_ && joinState_ != JoinState::Welcomed) break;
            // Copied, because delivery comes after the buffer behind p is gone.
            Bytes m(p, p + n);
            const std::string from = peerName_;
            Queue([this, from, m = std::move(m)] { if (events_.message) events_.message(from, m); });
            break;
        }
        case kHeartbeat: {
            // A heartbeat without a payload counts as not busy.
            const bool busy = n >= 1 && (p[0] & kHeartbeatBusy) != 0;
            Queue([this, busy] { if (events_.heartbeat) events_.heartbeat(busy); });
            break;
        }
        case kBye: {
            const std::string who = peerName_;
            Farewell why;
            PayloadReader r{payload};
            // An empty goodbye means that the peer quit. The stall is reported only if its seconds
            // could be read too; otherwise the plain Farewell stands.
            if (r.Num(1) == kGoodbyeHandOverStalled) {
                const int seconds = static_cast<int>(r.Num(2));
                if (r.ok) why = {true, seconds};
            }
            DropPeer();
            Queue([this, who, why] { if (events_.deletePlayer) events_.deletePlayer(who, why); });
            break;
        }
        default: break;   // a frame type of a later version: ignored
    }
}

// Raises no event: the caller queues the one that fits, a loss or a departure. With the signals
// cut, abort does not lead to OnDisconnected and a second report. open_ stays set until the
// session is closed.
void TcpSession::DropPeer() {
    if (!peer_) return;
    QTcpSocket* s = peer_;
    peer_ = nullptr;
    // The game it played goes on without it, and takes nobody else: from
    // this moment, not from the moment the game hears of the loss, which
    // may wait for a box to close.
    peerLost_ = true;
    heartbeat_.stop();
    conns_.erase(s);
    s->disconnect(this);
    s->abort();
    s->deleteLater();
}

void TcpSession::OnDisconnected(QTcpSocket* s) {
    if (s == peer_) {
        // A connection lost while Join is still waiting is a failed join, told through LastError,
        // not a session lost.
        const bool joining = joinState_ == JoinState::Waiting && !open_;
        DropPeer();
        if (joining) {
            error_ = "The host closed the connection.";
            joinState_ = JoinState::Refused;
            return;
        }
        // After a refusal open_ is still false, so nothing is reported and error_ keeps the host's
        // reason.
        if (open_) Queue([this] { if (events_.sessionLost) events_.sessionLost("the connection was closed"); });
        return;
    }
    auto it = conns_.find(s);
    if (it != conns_.end()) {
        conns_.erase(it);
        s->disconnect(this);
        s->deleteLater();
    }
}

void TcpSession::OnHeartbeat() {
    if (!peer_) return;
    if (Now() - lastHeard_ > silenceMs_) {
        DropPeer();
        // Whole seconds, rounded down: 2500 ms is told as 2.
        const int seconds = silenceMs_ / 1000;
        Queue([this, seconds] {
            if (events_.sessionLost) events_.sessionLost("nothing heard for " + std::to_string(seconds) + " seconds");
        });
        return;
    }
    // Asked directly and not through Queue: the answer is needed for this frame, and the box that
    // holds the game up may be holding up delivery as well.
    const bool busy = events_.busy && events_.busy();
    WriteFrame(peer_, kHeartbeat, std::string(1, static_cast<char>(busy ? kHeartbeatBusy : 0)));
    heartbeat_.start(heartbeatMs_);
}

}  // namespace korvanne::net
