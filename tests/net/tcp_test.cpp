// Two machines over real TCP on 127.0.0.1, in one process: joining, the
// first hand-over, chat both ways, a second joiner and a guest on another
// scenario refused, the guest vanishing and the host going on.  Ports are
// ephemeral and every wait is bounded.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "engine/phase.h"
#include "net/checksums.h"
#include "net/connection_dialog.h"
#include "net/net_runner.h"
#include "net/tcp_session.h"
#include "tests/net/net_fixture.h"

namespace korvanne::net {
namespace {

using testing::Machine;

// How long a wait for an event may take before the test fails: far more
// than a loaded machine needs, since reaching it means the event is not
// coming.
constexpr int kBound = 60000;

// A guest's hello frame for the session "Korvanne" with the given identity,
// of this build's version unless told.
std::string HelloFrame(const ScenarioIdentity& id, int version = kProtocolVersion) {
    std::string hello;
    auto u = [&hello](std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) hello.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto str = [&hello](const std::string& t) {
        hello.push_back(static_cast<char>(t.size()));
        hello += t;
    };
    hello.push_back(1);   // the hello frame
    u(kMagic, 4);
    u(static_cast<std::uint64_t>(version), 2);
    str("Korvanne");
    str("Prussia");
    str(id.name);
    u(id.digest, 8);
    u(id.calendar, 4);
    std::string frame;
    const auto n = static_cast<std::uint32_t>(hello.size());
    for (int i = 0; i < 4; ++i) frame.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    return frame + hello;
}

// Lets the event loop run until done() or the time is up.
bool RunUntil(const std::function<bool()>& done, int ms, const std::function<void()>& step = {}) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (step) step();
    }
    return true;
}

// Lets the event loop run for ms, so that what must not come would have
// come: the check after it looks for something that does not happen, and a
// slow machine can only make it see less, never fail it.
void LetRun(int ms) { RunUntil([] { return false; }, ms); }

std::unique_ptr<TcpSession> HostOn127() {
    auto s = std::make_unique<TcpSession>();
    s->SetListenAddress("127.0.0.1");
    s->SetListenPort(0);
    s->SetTimeouts(kBound, 100, kBound);
    return s;
}

std::unique_ptr<TcpSession> GuestOf(const TcpSession& host) {
    auto s = std::make_unique<TcpSession>();
    s->SetHostAddress("127.0.0.1:" + std::to_string(host.ListeningPort()));
    s->SetTimeouts(kBound, 100, kBound);
    return s;
}

// A newcomer's hello and question, answered by the host at 127.0.0.1:port:
// the refusal's text (empty when the hello was welcomed) and the sessions
// the question found.
struct Newcomer {
    std::string refusal;
    std::vector<std::string> sessions;
};
Newcomer KnockAt(int port, const ScenarioIdentity& id) {
    Newcomer n;
    TcpSession late;
    late.SetTimeouts(kBound, 100, kBound);
    late.SetHostAddress("127.0.0.1:" + std::to_string(port));
    late.SetIdentity(id);
    n.sessions = late.EnumerateSessions();
    if (!late.Join("Korvanne", "Prussia")) n.refusal = late.LastError();
    late.Close();
    return n;
}

// A host listening on 127.0.0.1 and a guest of two players joined to it,
// each a machine of its own.  The members go in the order a test's locals
// went: the guest's session first, the host's last.
struct JoinedPair {
    std::unique_ptr<TcpSession> hostSession = HostOn127();
    Machine host, guest;
    std::unique_ptr<TcpSession> guestSession;

    void Join() {
        testing::SetUpMachine(host, *hostSession, true, 2, &testing::HostSession);
        ASSERT_TRUE(host.ready);
        ASSERT_GT(hostSession->ListeningPort(), 0);
        guestSession = GuestOf(*hostSession);
        testing::SetUpMachine(guest, *guestSession, false, 2, &testing::JoinFirstSession);
        ASSERT_TRUE(guest.ready) << guestSession->LastError();
    }
};

TEST(Tcp, HostAddressesAndTheLocalAddress) {
    std::string host;
    int port = 0;
    EXPECT_TRUE(ParseHostAddress("", host, port));
    EXPECT_EQ(host, "");
    EXPECT_EQ(port, kDefaultPort);
    EXPECT_TRUE(ParseHostAddress("192.168.1.5:5000", host, port));
    EXPECT_EQ(host, "192.168.1.5");
    EXPECT_EQ(port, 5000);
    EXPECT_FALSE(ParseHostAddress("a:0", host, port));
    EXPECT_FALSE(ParseHostAddress("a:x1", host, port));
    EXPECT_FALSE(ParseHostAddress("a:70000", host, port));
    const std::string ip = LocalHostIP();
    EXPECT_EQ(ip.rfind("127.", 0), std::string::npos) << ip;
}

TEST(Tcp, AGameOverTcpFromJoiningToTheGuestVanishing) {
    testing::EnsureQtApplication();
    JoinedPair pair;
    ASSERT_NO_FATAL_FAILURE(pair.Join());
    auto& [hostSession, host, guest, guestSession] = pair;

    // Joining, France's Orders Phase ended at once, and the first hand-over:
    // Prussia's Orders Phase opens on the guest.
    ASSERT_TRUE(RunUntil([&] { return guest.g().vars.Phase == kPhaseOrders; }, kBound,
                         [&] { StepNetworked(host.g(), host.sched(), *host.net); }));
    EXPECT_EQ(host.net->ChatLog().front(), "  Prussia has arrived!");
    EXPECT_EQ(guest.fe().Lines("message: French Orders Phase").size(), 1u);
    EXPECT_EQ(guest.fe().Lines("message: Orders Phase").size(), 1u);
    EXPECT_EQ(SyncedFingerprint(host.g().state), SyncedFingerprint(guest.g().state));
    EXPECT_EQ(guest.net->LastExchange().listMessagesSent, 1317);

    // Chat both ways.
    host.net->SendChat("hello");
    guest.net->SendChat("bonjour");
    auto lines = [](const NetPlay& n) {
        long k = 0;
        for (const auto& l : n.ChatLog()) k += l.find(">    ") != std::string::npos;
        return k;
    };
    ASSERT_TRUE(RunUntil([&] { return lines(*host.net) == 2 && lines(*guest.net) == 2; }, kBound));
    EXPECT_NE(std::find(guest.net->ChatLog().begin(), guest.net->ChatLog().end(), "France>    hello"),
              guest.net->ChatLog().end());
    EXPECT_NE(std::find(host.net->ChatLog().begin(), host.net->ChatLog().end(), "Prussia>    bonjour"),
              host.net->ChatLog().end());

    // A second joiner is refused while the guest plays.
    {
        auto third = GuestOf(*hostSession);
        third->SetIdentity(IdentityOf(host.g()));
        EXPECT_FALSE(third->Join("Korvanne", "Prussia"));
        EXPECT_NE(third->LastError().find("full"), std::string::npos) << third->LastError();
    }

    // The guest vanishes in the middle of its Orders Phase: the host hears
    // of it, tells its player, and goes on with the Movement Phase.
    const int port = hostSession->ListeningPort();
    guestSession.reset();
    ASSERT_TRUE(RunUntil([&] { return host.net->PeerGone(); }, kBound));
    // The lost session takes no newcomer.
    {
        TcpSession late;
        late.SetTimeouts(1000, 100, 1000);
        late.SetHostAddress("127.0.0.1:" + std::to_string(port));
        late.SetIdentity(IdentityOf(host.g()));
        EXPECT_FALSE(late.Join("Korvanne", "Prussia"));
        EXPECT_FALSE(late.LastError().empty());
        LetRun(100);
        EXPECT_EQ(std::count(host.net->ChatLog().begin(), host.net->ChatLog().end(), "  Prussia has arrived!"), 1);
    }
    EXPECT_TRUE(std::any_of(host.net->ChatLog().begin(), host.net->ChatLog().end(),
                            [](const std::string& l) { return l.find("Prussian player") != std::string::npos; }))
        << host.net->ChatLog().back();
    const int day = host.g().header().DayCount;
    const int period = host.g().header().Period;
    for (int n = 0; n < 20000 && host.g().header().Period == period; ++n)
        StepNetworked(host.g(), host.sched(), *host.net);
    EXPECT_NE(host.g().header().Period * 100 + host.g().header().DayCount, period * 100 + day);
    hostSession->Close();
}

TEST(Tcp, AGuestOnAnotherScenarioIsRefused) {
    testing::EnsureQtApplication();
    auto hostSession = HostOn127();
    Machine host, other;
    testing::SetUpMachine(host, *hostSession, true, 2, &testing::HostSession);
    ASSERT_TRUE(host.ready);
    auto guestSession = GuestOf(*hostSession);
    testing::SetUpMachine(other, *guestSession, false, 1, &testing::JoinFirstSession);
    EXPECT_FALSE(other.ready);
    EXPECT_NE(guestSession->LastError().find("scenario"), std::string::npos) << guestSession->LastError();
    EXPECT_EQ(other.fe().Lines("message: Operation aborted").size(), 1u);
    // The host still waits for its guest.
    LetRun(100);
    EXPECT_FALSE(host.net->Started());
}

TEST(Tcp, SessionsAreListedAndASilentPeerIsLost) {
    testing::EnsureQtApplication();
    auto hostSession = HostOn127();
    hostSession->SetTimeouts(kBound, 50, 300);
    ScenarioIdentity id{"1806", 42, 7};
    hostSession->SetIdentity(id);
    bool lost = false, arrived = false;
    SessionEvents e;
    e.addPlayer = [&](const std::string&, bool remote) { arrived = arrived || remote; };
    e.sessionLost = [&](const std::string&) { lost = true; };
    hostSession->SetEvents(e);
    ASSERT_TRUE(hostSession->Host("Korvanne", "France"));
    auto guest = GuestOf(*hostSession);
    guest->SetIdentity(id);
    EXPECT_EQ(guest->EnumerateSessions(), std::vector<std::string>{"Korvanne"});
    // This guest's heartbeat is far too slow for the host.
    guest->SetTimeouts(kBound, 60000, 60000);
    ASSERT_TRUE(guest->Join("Korvanne", "Prussia"));
    ASSERT_TRUE(RunUntil([&] { return arrived; }, kBound));
    EXPECT_TRUE(RunUntil([&] { return lost; }, kBound));
    // The session is still open (nobody has closed it), but takes nobody.
    EXPECT_TRUE(hostSession->IsOpen());
    const Newcomer late = KnockAt(hostSession->ListeningPort(), id);
    EXPECT_TRUE(late.sessions.empty());
    EXPECT_EQ(late.refusal, "The session is closed: its game has lost its Prussian player and takes no new one.");
    guest->Close();
    hostSession->Close();
}

TEST(Tcp, NothingAnswersWhereNoGameListens) {
    testing::EnsureQtApplication();
    // A port that was just free: nobody listens there now.
    int port = 0;
    {
        auto probe = HostOn127();
        ASSERT_TRUE(probe->Host("x", "France"));
        port = probe->ListeningPort();
        probe->Close();
    }
    TcpSession s;
    s.SetTimeouts(1000, 100, 1000);
    s.SetHostAddress("127.0.0.1:" + std::to_string(port));
    EXPECT_TRUE(s.EnumerateSessions().empty());
    EXPECT_FALSE(s.Join("Korvanne", "Prussia"));
    EXPECT_FALSE(s.LastError().empty());
}

}  // namespace
}  // namespace korvanne::net

namespace korvanne::net {
namespace {

// A hand-made guest: a hello for the host's session, then a frame whose
// length is out of bounds.  The host takes the session for lost.
TEST(Tcp, AFrameOutOfBoundsLosesTheSession) {
    testing::EnsureQtApplication();
    auto host = HostOn127();
    ScenarioIdentity id{"1806", 0x0102030405060708ull, 1806101181u};
    host->SetIdentity(id);
    bool arrived = false, lost = false;
    std::string why;
    SessionEvents e;
    e.addPlayer = [&](const std::string&, bool remote) { arrived = arrived || remote; };
    e.sessionLost = [&](const std::string& w) { lost = true; why = w; };
    host->SetEvents(e);
    ASSERT_TRUE(host->Host("Korvanne", "France"));

    QTcpSocket raw;
    raw.connectToHost("127.0.0.1", static_cast<quint16>(host->ListeningPort()));
    ASSERT_TRUE(RunUntil([&] { return raw.state() == QAbstractSocket::ConnectedState; }, kBound));
    const std::string frame = HelloFrame(id);
    raw.write(frame.data(), static_cast<qint64>(frame.size()));
    ASSERT_TRUE(RunUntil([&] { return arrived; }, kBound));
    const char tooLong[] = {static_cast<char>(0x88), 0x13, 0, 0, 4};   // 5000 bytes announced
    raw.write(tooLong, sizeof tooLong);
    ASSERT_TRUE(RunUntil([&] { return lost; }, kBound));
    EXPECT_NE(why.find("5000"), std::string::npos) << why;
    EXPECT_FALSE(host->HasPeer());
    host->Close();
}

}  // namespace
}  // namespace korvanne::net

namespace korvanne::net {
namespace {

int FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Sockets that connect and say nothing: no more than the cap wait at once,
// each is closed once the time for its hello has gone, and a real guest
// that comes among them joins and plays.  The hello time is the session's
// own Qt timer, so this test depends on the real clock: the guest's hello,
// sent as soon as its connection stands, must reach the host within 1.5 s
// of it, and the silent ones go only once 1.5 s have really passed.
TEST(Tcp, IdleConnectionsOverTheCapDoNotKeepTheGuestOut) {
    testing::EnsureQtApplication();
    auto hostSession = HostOn127();
    hostSession->SetHelloTimeout(1500);
    Machine host, guest;
    testing::SetUpMachine(host, *hostSession, true, 2, &testing::HostSession);
    ASSERT_TRUE(host.ready);
    const int idle = kMaxWaitingConnections * 3;
    std::vector<std::unique_ptr<QTcpSocket>> raw;
    for (int i = 0; i < idle; ++i) {
        raw.push_back(std::make_unique<QTcpSocket>());
        raw.back()->connectToHost("127.0.0.1", static_cast<quint16>(hostSession->ListeningPort()));
    }
    RunUntil([&] {
        return std::all_of(raw.begin(), raw.end(),
                           [](const auto& s) { return s->state() != QAbstractSocket::ConnectingState; });
    }, kBound);
    LetRun(200);
    EXPECT_LE(hostSession->WaitingConnections(), kMaxWaitingConnections);

    auto guestSession = GuestOf(*hostSession);
    testing::SetUpMachine(guest, *guestSession, false, 2, &testing::JoinFirstSession);
    ASSERT_TRUE(guest.ready) << guestSession->LastError();
    // The guest plays: the first hand-over opens Prussia's Orders Phase.
    ASSERT_TRUE(RunUntil([&] { return guest.g().vars.Phase == kPhaseOrders; }, kBound,
                         [&] { StepNetworked(host.g(), host.sched(), *host.net); }));
    EXPECT_EQ(SyncedFingerprint(host.g().state), SyncedFingerprint(guest.g().state));
    // The silent ones are gone once their time is up.
    EXPECT_TRUE(RunUntil([&] { return hostSession->WaitingConnections() == 0; }, kBound))
        << hostSession->WaitingConnections();
    guestSession->Close();
    hostSession->Close();
}

// The cap's order: when a connection comes to a host whose waiting room is
// full, the connection that has waited longest is closed, never the guest,
// whether the guest came before the idle ones (and has joined) or after
// them (and has not yet said hello).  The hello time is far longer than the
// test, so the cap alone closes anything.
TEST(Tcp, TheCapClosesTheOldestIdleConnectionNeverTheGuest) {
    testing::EnsureQtApplication();
    const struct {
        const char* what;
        bool guestFirst;   // the guest joins before the idle ones come
    } cases[] = {{"the guest before the idle ones", true}, {"the guest after the idle ones", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto host = HostOn127();
        host->SetHelloTimeout(kBound);
        const ScenarioIdentity id{"1806", 0x0102030405060708ull, 1806101181u};
        host->SetIdentity(id);
        ASSERT_TRUE(host->Host("Korvanne", "France"));
        const auto port = static_cast<quint16>(host->ListeningPort());
        auto open = [&](QTcpSocket& s) {
            s.connectToHost("127.0.0.1", port);
            return RunUntil([&] { return s.state() == QAbstractSocket::ConnectedState; }, kBound);
        };
        QTcpSocket guest;
        auto guestClosed = [&] { return guest.state() == QAbstractSocket::UnconnectedState; };
        auto sayHello = [&] {
            const std::string hello = HelloFrame(id);
            guest.write(hello.data(), static_cast<qint64>(hello.size()));
            return RunUntil([&] { return host->HasPeer() || guestClosed(); }, kBound) && host->HasPeer();
        };
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        auto closed = [&] {
            std::vector<std::size_t> k;
            for (std::size_t i = 0; i < idle.size(); ++i)
                if (idle[i]->state() == QAbstractSocket::UnconnectedState) k.push_back(i);
            return k;
        };
        if (c.guestFirst) {
            ASSERT_TRUE(open(guest));
            ASSERT_TRUE(sayHello());
        }
        // The waiting room fills.
        for (int i = 0; i < kMaxWaitingConnections; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            ASSERT_TRUE(open(*idle.back()));
            ASSERT_TRUE(RunUntil([&] { return host->WaitingConnections() == i + 1; }, kBound)) << i;
        }
        ASSERT_TRUE(closed().empty());
        // Two more come (the guest among them when it comes last): each
        // closes the oldest idle connection left, and only that one.
        for (std::size_t k = 1; k <= 2; ++k) {
            if (!c.guestFirst && k == 1) {
                ASSERT_TRUE(open(guest));
            } else {
                idle.push_back(std::make_unique<QTcpSocket>());
                ASSERT_TRUE(open(*idle.back()));
            }
            ASSERT_TRUE(RunUntil([&] { return closed().size() == k || guestClosed(); }, kBound)) << k;
            std::vector<std::size_t> oldest;
            for (std::size_t i = 0; i < k; ++i) oldest.push_back(i);
            EXPECT_EQ(closed(), oldest) << k;
            EXPECT_FALSE(guestClosed()) << k;
            EXPECT_EQ(host->WaitingConnections(), kMaxWaitingConnections) << k;
        }
        if (!c.guestFirst) {
            ASSERT_TRUE(sayHello());
        }
        EXPECT_TRUE(host->HasPeer());
        EXPECT_FALSE(guestClosed());
        host->Close();
    }
}

// The connection dialog hosts on the address and port in its field as it
// stands at "Host" (not as it stood at "Connect"), and tells that address
// with its port.
TEST(Tcp, TheDialogHostsWhereTheFieldSays) {
    testing::EnsureQtApplication();
    TcpSession session;
    ConnectionDialog d(session, true);
    d.FormShow();
    const int first = FreePort(), second = FreePort();
    d.HostAddressEditChange("127.0.0.1:" + std::to_string(first));
    d.ConnectButtonClick();
    d.HostAddressEditChange("127.0.0.1:" + std::to_string(second));
    d.SessionNameEditChange("Korvanne");
    d.HostButtonClick();
    ASSERT_EQ(d.tag, ConnectionTag::SessionOpened) << d.errorText;
    EXPECT_EQ(session.ListeningPort(), second);
    EXPECT_EQ(d.ipText, " IP : 127.0.0.1:" + std::to_string(second) + "  (Send to Prussian player)");
    EXPECT_EQ(session.HostedAddress(), "127.0.0.1:" + std::to_string(second));
    session.Close();
    // On every address, the machine's own network address is told, with the
    // port.
    TcpSession any;
    any.SetHostAddress(":" + std::to_string(FreePort()));
    ASSERT_TRUE(any.Host("Korvanne", "France")) << any.LastError();
    const std::string told = any.HostedAddress();
    const std::string ip = LocalHostIP().empty() ? "127.0.0.1" : LocalHostIP();
    EXPECT_EQ(told, ip + ":" + std::to_string(any.ListeningPort()));
    any.Close();
    // An address that is not one of this machine's is refused in words.
    TcpSession elsewhere;
    elsewhere.SetHostAddress("no-such-host:" + std::to_string(FreePort()));
    EXPECT_FALSE(elsewhere.Host("Korvanne", "France"));
    EXPECT_NE(elsewhere.LastError().find("no-such-host"), std::string::npos) << elsewhere.LastError();
}

}  // namespace
}  // namespace korvanne::net

namespace korvanne::net {
namespace {

// Over TCP: a hand-over whose peer has stopped answering (its connection
// alive, its heartbeat saying it is not held up) is given up once the
// watch has counted the set time, in words on both machines (the goodbye
// carries why), and the host goes on alone.
TEST(Tcp, AStalledHandOverIsGivenUpAfterTheSetTime) {
    testing::EnsureQtApplication();
    JoinedPair pair;
    ASSERT_NO_FATAL_FAILURE(pair.Join());
    auto& [hostSession, host, guest, guestSession] = pair;
    host.net->SetStallTime(1000);
    guest.net->SetStallTime(1000);
    ASSERT_TRUE(RunUntil([&] { return guest.g().vars.Phase == kPhaseOrders; }, kBound,
                         [&] { StepNetworked(host.g(), host.sched(), *host.net); }));
    // The host hears nothing more (its session holds what comes) while the
    // guest ends its orders and waits in the hand-over.
    hostSession->HoldDelivery(true);
    StepNetworked(guest.g(), guest.sched(), *guest.net);
    ASSERT_TRUE(guest.net->ExchangeOpen());
    // A second of the guest's watch.
    EXPECT_TRUE(RunUntil([&] { return guest.net->PeerGone(); }, kBound, [&] { RunWatchTick(guest.sched()); }));
    EXPECT_EQ(guest.sched().Fired(Ticker::NetWatch), 1);
    EXPECT_TRUE(std::any_of(guest.net->ChatLog().begin(), guest.net->ChatLog().end(), [](const std::string& l) {
        return l == "Nothing usable has come from the French player for 1 second in the hand-over: the connection is closed.";
    }));
    hostSession->HoldDelivery(false);
    EXPECT_TRUE(RunUntil([&] { return host.net->PeerGone(); }, kBound));
    EXPECT_TRUE(std::any_of(host.net->ChatLog().begin(), host.net->ChatLog().end(), [](const std::string& l) {
        return l == "The Prussian player heard nothing usable from this machine for 1 second in the hand-over: "
                    "the connection is closed.";
    }));
    EXPECT_FALSE(IsNetworkGame(host.g()));
    hostSession->Close();
}

// A connection that came in before the session closed and says hello only
// afterwards is refused in words: a closed session welcomes nobody.
TEST(Tcp, AHelloAfterTheSessionClosedIsRefused) {
    testing::EnsureQtApplication();
    JoinedPair pair;
    ASSERT_NO_FATAL_FAILURE(pair.Join());
    auto& [hostSession, host, guest, guestSession] = pair;
    ASSERT_TRUE(RunUntil([&] { return host.net->Started(); }, kBound));
    QTcpSocket late;
    late.connectToHost("127.0.0.1", static_cast<quint16>(hostSession->ListeningPort()));
    ASSERT_TRUE(RunUntil([&] { return hostSession->WaitingConnections() == 1; }, kBound));
    // The guest goes; the host's session closes with the loss.
    guestSession.reset();
    ASSERT_TRUE(RunUntil([&] { return host.net->PeerGone(); }, kBound));
    EXPECT_FALSE(hostSession->IsOpen());
    late.write(HelloFrame(IdentityOf(host.g())).data(), static_cast<qint64>(HelloFrame(IdentityOf(host.g())).size()));
    std::string answer;
    ASSERT_TRUE(RunUntil([&] {
        answer += late.readAll().toStdString();
        return answer.size() >= 5 || late.state() == QAbstractSocket::UnconnectedState;
    }, kBound));
    answer += late.readAll().toStdString();
    ASSERT_GE(answer.size(), 5u);
    EXPECT_EQ(answer[4], 3) << "the frame type: a refusal";
    EXPECT_NE(answer.find("The session is closed"), std::string::npos) << answer;
    EXPECT_FALSE(hostSession->HasPeer());
    EXPECT_EQ(std::count(host.net->ChatLog().begin(), host.net->ChatLog().end(), "  Prussia has arrived!"), 1);
}

// The guest is lost while the host's game is held up: inside a box's
// handler (what comes waits in the dispatcher), or with the session's own
// delivery held.  From the moment its connection closes, a newcomer's
// question finds no session and its hello is refused, though the host's
// player has not been told yet; once the box closes he is told.
TEST(Tcp, ALostGuestShutsTheDoorWhileTheHostIsHeldInABox) {
    testing::EnsureQtApplication();
    enum class Hold { BoxHandler, SessionDelivery };
    for (const Hold hold : {Hold::BoxHandler, Hold::SessionDelivery}) {
        SCOPED_TRACE(hold == Hold::BoxHandler ? "a box's handler" : "the session's delivery held");
        JoinedPair pair;
        ASSERT_NO_FATAL_FAILURE(pair.Join());
        auto& [hostSession, host, guest, guestSession] = pair;
        ASSERT_TRUE(RunUntil([&] { return guest.g().vars.Phase == kPhaseOrders; }, kBound,
                             [&] { StepNetworked(host.g(), host.sched(), *host.net); }));
        const int port = hostSession->ListeningPort();
        const ScenarioIdentity id = IdentityOf(host.g());
        Newcomer knocked;
        bool toldInTheBox = true;
        auto box = [&] {
            guestSession.reset();
            ASSERT_TRUE(RunUntil([&] { return !hostSession->HasPeer(); }, kBound));
            knocked = KnockAt(port, id);
            LetRun(100);
            toldInTheBox = host.net->PeerGone();
        };
        if (hold == Hold::BoxHandler) {
            host.g().dispatcher.Post(box);
        } else {
            hostSession->HoldDelivery(true);
            box();
            hostSession->HoldDelivery(false);
        }
        EXPECT_TRUE(knocked.sessions.empty());
        EXPECT_EQ(knocked.refusal,
                  "The session is closed: its game has lost its Prussian player and takes no new one.");
        EXPECT_FALSE(toldInTheBox);
        EXPECT_FALSE(hostSession->HasPeer());
        // The box has closed: the host's player is told.
        ASSERT_TRUE(RunUntil([&] { return host.net->PeerGone(); }, kBound));
        EXPECT_EQ(host.fe().Lines("message: The connection to the Prussian player was lost").size(), 1u);
        EXPECT_EQ(std::count(host.net->ChatLog().begin(), host.net->ChatLog().end(), "  Prussia has arrived!"), 1);
        EXPECT_FALSE(IsNetworkGame(host.g()));
    }
}

// The address the host tells: where it listens, or this machine's network
// address when it listens on every address; none when there is none.
TEST(Tcp, TheToldAddressIsEmptyWithoutANetworkAddress) {
    struct Case {
        const char* listeningOn;
        const char* localIP;
        const char* told;
    };
    const Case cases[] = {
        {"127.0.0.1", "", "127.0.0.1:41806"},
        {"127.0.0.1", "192.168.1.5", "127.0.0.1:41806"},
        {"", "192.168.1.5", "192.168.1.5:41806"},
        {"0.0.0.0", "10.0.0.2", "10.0.0.2:41806"},
        {"", "", ""},
        {"0.0.0.0", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TellHostedAddress(c.listeningOn, c.localIP, 41806), c.told) << c.listeningOn << " " << c.localIP;
}

// A hand-made guest that has said hello to a host listening on 127.0.0.1,
// and what the host's session heard from it.
struct RawGuest {
    std::unique_ptr<TcpSession> host = HostOn127();
    QTcpSocket raw;
    bool arrived = false, lost = false;
    std::string why;
    std::vector<Bytes> messages;

    RawGuest() {
        ScenarioIdentity id{"1806", 0x0102030405060708ull, 1806101181u};
        host->SetIdentity(id);
        SessionEvents e;
        e.addPlayer = [this](const std::string&, bool remote) { arrived = arrived || remote; };
        e.sessionLost = [this](const std::string& w) { lost = true; why = w; };
        e.message = [this](const std::string&, Bytes m) { messages.push_back(std::move(m)); };
        host->SetEvents(e);
        EXPECT_TRUE(host->Host("Korvanne", "France"));
        raw.connectToHost("127.0.0.1", static_cast<quint16>(host->ListeningPort()));
        EXPECT_TRUE(RunUntil([&] { return raw.state() == QAbstractSocket::ConnectedState; }, kBound));
        Write(HelloFrame(id));
        EXPECT_TRUE(RunUntil([&] { return arrived; }, kBound));
    }
    ~RawGuest() { host->Close(); }

    // A frame: its length (the type byte and the payload), the type, the payload.
    static std::string Frame(int type, const std::string& payload) {
        return Length(static_cast<std::uint32_t>(payload.size() + 1)) + static_cast<char>(type) + payload;
    }
    static std::string Length(std::uint32_t n) {
        std::string s;
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
        return s;
    }
    void Write(const std::string& bytes) {
        raw.write(bytes.data(), static_cast<qint64>(bytes.size()));
        raw.flush();
    }
};

// A guest of the previous version says hello: the host refuses it in words
// that name both versions, and still waits for its guest.
TEST(Tcp, AHelloOfThePreviousVersionIsRefusedInWords) {
    testing::EnsureQtApplication();
    auto host = HostOn127();
    const ScenarioIdentity id{"1806", 0x0102030405060708ull, 1806101181u};
    host->SetIdentity(id);
    ASSERT_TRUE(host->Host("Korvanne", "France"));
    QTcpSocket old;
    old.connectToHost("127.0.0.1", static_cast<quint16>(host->ListeningPort()));
    ASSERT_TRUE(RunUntil([&] { return old.state() == QAbstractSocket::ConnectedState; }, kBound));
    const std::string hello = HelloFrame(id, kProtocolVersion - 1);
    old.write(hello.data(), static_cast<qint64>(hello.size()));
    std::string answer;
    ASSERT_TRUE(RunUntil([&] {
        answer += old.readAll().toStdString();
        return old.state() == QAbstractSocket::UnconnectedState;
    }, kBound));
    answer += old.readAll().toStdString();
    ASSERT_GE(answer.size(), 6u);
    EXPECT_EQ(answer[4], 3) << "the frame type: a refusal";
    EXPECT_EQ(answer.substr(6), "The host speaks version " + std::to_string(kProtocolVersion) +
                                    " of the game's messages, this machine version " +
                                    std::to_string(kProtocolVersion - 1) + ".");
    EXPECT_FALSE(host->HasPeer());
    EXPECT_TRUE(host->IsOpen());
    host->Close();
}

// A host of another version welcomes this machine (a welcome of version 1
// names its player only, a later one names its version after the player):
// the guest refuses it in words that name both versions, and the game's
// message sent behind the welcome reaches nobody.
TEST(Tcp, AWelcomeOfAnotherVersionIsRefusedInWords) {
    testing::EnsureQtApplication();
    auto naming = [](int version) {
        return std::string("\x06") + "France" + static_cast<char>(version) + '\0';
    };
    const struct {
        int version;
        std::string welcome;
    } cases[] = {
        {1, std::string("\x06") + "France"},
        {kProtocolVersion - 1, naming(kProtocolVersion - 1)},
        {kProtocolVersion + 1, naming(kProtocolVersion + 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        QTcpServer fake;
        ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
        std::vector<std::unique_ptr<QTcpSocket>> accepted;
        QObject::connect(&fake, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* s = fake.nextPendingConnection()) {
                accepted.emplace_back(s);
                // The hello welcomed, and a game's message after it.
                QObject::connect(s, &QTcpSocket::readyRead, s, [s, &c] {
                    s->readAll();
                    const Bytes moved = EncodeUnitMoved(1, 4, 20, 21);
                    const std::string frames = RawGuest::Frame(2, c.welcome) +
                                               RawGuest::Frame(4, std::string(moved.begin(), moved.end()));
                    s->write(frames.data(), static_cast<qint64>(frames.size()));
                });
            }
        });
        TcpSession guest;
        guest.SetTimeouts(kBound, 100, kBound);
        guest.SetHostAddress("127.0.0.1:" + std::to_string(fake.serverPort()));
        guest.SetIdentity({"1806", 0x0102030405060708ull, 1806101181u});
        long messages = 0;
        SessionEvents e;
        e.message = [&](const std::string&, Bytes) { ++messages; };
        guest.SetEvents(e);
        EXPECT_FALSE(guest.Join("Korvanne", "Prussia"));
        EXPECT_EQ(guest.LastError(), "The host speaks version " + std::to_string(c.version) +
                                         " of the game's messages, this machine version " +
                                         std::to_string(kProtocolVersion) + ".");
        EXPECT_FALSE(guest.IsOpen());
        EXPECT_FALSE(guest.HasPeer());
        LetRun(100);
        EXPECT_EQ(messages, 0);
    }
}

// The host's side of a connection that has not joined buffers one frame
// at most, however much waits to be read; a guest that has joined is read
// as it sends.  (The host's sockets are the session's children.)
TEST(Tcp, AConnectionThatHasNotJoinedBuffersOneFrameAtMost) {
    testing::EnsureQtApplication();
    RawGuest g;
    ASSERT_TRUE(g.arrived);
    QTcpSocket waiting;
    waiting.connectToHost("127.0.0.1", static_cast<quint16>(g.host->ListeningPort()));
    ASSERT_TRUE(RunUntil([&] { return g.host->WaitingConnections() == 1; }, kBound));
    std::vector<qint64> waitingBuffers, joinedBuffers;
    for (QTcpSocket* s : g.host->findChildren<QTcpSocket*>()) {
        if (s->state() != QAbstractSocket::ConnectedState) continue;
        (s->readBufferSize() == 0 ? joinedBuffers : waitingBuffers).push_back(s->readBufferSize());
    }
    EXPECT_EQ(waitingBuffers, std::vector<qint64>{4 + kMaxFrame});
    EXPECT_EQ(joinedBuffers.size(), 1u) << "the guest's";
    waiting.abort();
}

// A frame's length counts its type byte and payload and lies in 1..1024:
// a frame of 0 bytes or of 1025 loses the session, with the length named.
TEST(Tcp, AFrameOfNoBytesOrPastTheLimitLosesTheSession) {
    testing::EnsureQtApplication();
    for (std::uint32_t n : {0u, 1025u}) {
        RawGuest g;
        ASSERT_TRUE(g.arrived);
        std::string frame = RawGuest::Length(n);
        if (n > 0) frame += std::string(n, '\x04');
        g.Write(frame);
        ASSERT_TRUE(RunUntil([&] { return g.lost; }, kBound)) << n;
        EXPECT_NE(g.why.find("a frame of " + std::to_string(n) + " bytes"), std::string::npos) << g.why;
        EXPECT_FALSE(g.host->HasPeer()) << n;
        EXPECT_TRUE(g.messages.empty()) << n;
    }
}

// Frames at the limits are taken: a frame of one byte (a heartbeat) and one
// of 1024 (a game message of 1023 bytes, which the receiver will refuse by
// its length).  A frame one byte short of its length is handed over only
// once its last byte has come, and never when the connection ends before.
TEST(Tcp, AFrameIsHandedOverWholeOrNotAtAll) {
    testing::EnsureQtApplication();
    {
        RawGuest g;
        g.Write(RawGuest::Frame(5, ""));
        const Bytes moved = EncodeUnitMoved(1, 4, 20, 21);
        const std::string frame = RawGuest::Frame(4, std::string(moved.begin(), moved.end()));
        g.Write(frame.substr(0, frame.size() - 1));
        LetRun(200);
        EXPECT_TRUE(g.messages.empty());
        EXPECT_FALSE(g.lost);
        g.Write(frame.substr(frame.size() - 1));
        ASSERT_TRUE(RunUntil([&] { return !g.messages.empty(); }, kBound));
        EXPECT_EQ(g.messages.front(), moved);
        g.Write(RawGuest::Frame(4, std::string(1023, '\x5c')));
        ASSERT_TRUE(RunUntil([&] { return g.messages.size() == 2; }, kBound));
        EXPECT_EQ(g.messages.back().size(), 1023u);
        EXPECT_FALSE(g.lost);
        EXPECT_TRUE(g.host->HasPeer());
    }
    {
        RawGuest g;
        const Bytes moved = EncodeUnitMoved(1, 4, 20, 21);
        const std::string frame = RawGuest::Frame(4, std::string(moved.begin(), moved.end()));
        g.Write(frame.substr(0, frame.size() - 1));
        g.raw.disconnectFromHost();
        ASSERT_TRUE(RunUntil([&] { return !g.host->HasPeer(); }, kBound));
        LetRun(100);
        EXPECT_TRUE(g.messages.empty());
    }
}

// A question for the session's name: the magic after the frame's type.
std::string QueryFrame() {
    std::string magic;
    for (int i = 0; i < 4; ++i) magic.push_back(static_cast<char>((kMagic >> (8 * i)) & 0xFF));
    return RawGuest::Frame(7, magic);
}

// A connection that has not joined is settled by its first frame: questions
// sent together get one answer and the connection is closed; anything but a
// hello or a question is refused and closed.
TEST(Tcp, AConnectionThatHasNotJoinedGetsOneAnswerAndIsClosed) {
    testing::EnsureQtApplication();
    auto host = HostOn127();
    ASSERT_TRUE(host->Host("Korvanne", "France"));
    const struct {
        const char* what;
        std::string sent;
        int answerType;   // the one frame that comes back
    } cases[] = {
        {"three questions in one write", QueryFrame() + QueryFrame() + QueryFrame(), 8},
        {"a question and a heartbeat", QueryFrame() + RawGuest::Frame(5, ""), 8},
        {"a heartbeat before any hello", RawGuest::Frame(5, "") + QueryFrame(), 3},
    };
    for (const auto& c : cases) {
        QTcpSocket raw;
        raw.connectToHost("127.0.0.1", static_cast<quint16>(host->ListeningPort()));
        ASSERT_TRUE(RunUntil([&] { return raw.state() == QAbstractSocket::ConnectedState; }, kBound)) << c.what;
        raw.write(c.sent.data(), static_cast<qint64>(c.sent.size()));
        raw.flush();
        std::string got;
        ASSERT_TRUE(RunUntil(
            [&] {
                const QByteArray b = raw.readAll();
                got.append(b.constData(), static_cast<std::size_t>(b.size()));
                return raw.state() == QAbstractSocket::UnconnectedState;
            },
            5000))
            << c.what;
        const QByteArray rest = raw.readAll();
        got.append(rest.constData(), static_cast<std::size_t>(rest.size()));
        ASSERT_GE(got.size(), 5u) << c.what;
        const std::size_t n = static_cast<unsigned char>(got[0]) | (static_cast<unsigned char>(got[1]) << 8);
        EXPECT_EQ(got.size(), 4 + n) << c.what << ": one frame and no more";
        EXPECT_EQ(got[4], static_cast<char>(c.answerType)) << c.what;
        if (c.answerType == 8) {
            EXPECT_EQ(got.substr(5), std::string("\x08Korvanne")) << c.what;
        }
    }
    host->Close();
}

// While a real guest joins and plays its first hand-over, one connection
// floods questions for the session's name and never reads, and another
// trickles a frame that never ends.  The guest joins in its normal time;
// the flooder is closed after its one answer, the trickler when its hello
// time is up.  That time is the session's own Qt timer, so this test
// depends on the real clock: the guest's hello, sent as soon as its
// connection stands, must reach the host within 1.5 s of it, and the
// trickler goes only once 1.5 s have really passed.
TEST(Tcp, ConnectionsThatFloodOrTrickleDoNotKeepTheGuestOut) {
    testing::EnsureQtApplication();
    auto hostSession = HostOn127();
    hostSession->SetHelloTimeout(1500);
    Machine host, guest;
    testing::SetUpMachine(host, *hostSession, true, 2, &testing::HostSession);
    ASSERT_TRUE(host.ready);
    const auto port = static_cast<quint16>(hostSession->ListeningPort());
    QTcpSocket flooder, trickler;
    flooder.setReadBufferSize(16);   // it does not read what it is sent
    flooder.connectToHost("127.0.0.1", port);
    trickler.connectToHost("127.0.0.1", port);
    ASSERT_TRUE(RunUntil([&] {
        return flooder.state() == QAbstractSocket::ConnectedState &&
               trickler.state() == QAbstractSocket::ConnectedState;
    }, kBound));
    std::string flood;
    const std::string query = QueryFrame();
    for (int i = 0; i < 100000; ++i) flood += query;
    flooder.write(flood.data(), static_cast<qint64>(flood.size()));
    const std::string announced = RawGuest::Length(1024) + '\x01';
    trickler.write(announced.data(), static_cast<qint64>(announced.size()));
    int trickled = 0;
    auto trickle = [&] {
        // One byte at a time, never the whole frame (1024 bytes).
        if (trickler.state() == QAbstractSocket::ConnectedState && trickled < 1000) {
            trickler.write("x", 1);
            ++trickled;
        }
        StepNetworked(host.g(), host.sched(), *host.net);
    };

    auto guestSession = GuestOf(*hostSession);
    testing::SetUpMachine(guest, *guestSession, false, 2, &testing::JoinFirstSession);
    ASSERT_TRUE(guest.ready) << guestSession->LastError();
    ASSERT_TRUE(RunUntil([&] { return guest.g().vars.Phase == kPhaseOrders; }, kBound, trickle));
    EXPECT_EQ(SyncedFingerprint(host.g().state), SyncedFingerprint(guest.g().state));
    EXPECT_TRUE(RunUntil([&] {
        return flooder.state() == QAbstractSocket::UnconnectedState &&
               trickler.state() == QAbstractSocket::UnconnectedState;
    }, 10000, trickle))
        << "flooder " << flooder.state() << ", trickler " << trickler.state();
    EXPECT_EQ(hostSession->WaitingConnections(), 0);
    guestSession->Close();
    hostSession->Close();
}

}  // namespace
}  // namespace korvanne::net

namespace korvanne::net {
namespace {

// Every newcomer of the game the host turns away is told twice: the
// newcomer hears why (its hello refused, its question answered with no
// session and the reason), and the host's player reads who was refused
// and why, in his own words, in the chat and the log (standard error
// without a window).  A name the newcomer sent is shown with its control
// characters written out.
TEST(Tcp, ARefusedNewcomerIsToldOnBothSides) {
    testing::EnsureQtApplication();
    auto hostSession = HostOn127();
    Machine host, guest;
    testing::SetUpMachine(host, *hostSession, true, 2, &testing::HostSession);
    ASSERT_TRUE(host.ready);
    std::vector<std::string> hostLog;
    host.net->SetLog([&hostLog](const std::string& line) { hostLog.push_back(line); });
    const int port = hostSession->ListeningPort();
    const ScenarioIdentity id = IdentityOf(host.g());
    const std::string refused = "A player at 127.0.0.1 who came to join was refused: ";

    // What the newcomer was told, and the one line the host's player read.
    struct Told {
        std::string newcomer, host;
    };
    auto hostReads = [&](std::size_t before) {
        EXPECT_TRUE(RunUntil([&] { return hostLog.size() > before; }, kBound));
        LetRun(50);
        EXPECT_EQ(hostLog.size(), before + 1);
        return hostLog.size() > before ? hostLog[before] : std::string();
    };
    auto joinAs = [&](const ScenarioIdentity& as) {
        const std::size_t before = hostLog.size();
        const Newcomer n = KnockAt(port, as);
        return Told{n.refusal, hostReads(before)};
    };
    auto helloOfVersion = [&](int version) {
        const std::size_t before = hostLog.size();
        QTcpSocket raw;
        raw.connectToHost("127.0.0.1", static_cast<quint16>(port));
        EXPECT_TRUE(RunUntil([&] { return raw.state() == QAbstractSocket::ConnectedState; }, kBound));
        const std::string hello = HelloFrame(id, version);
        raw.write(hello.data(), static_cast<qint64>(hello.size()));
        std::string answer;
        EXPECT_TRUE(RunUntil([&] {
            answer += raw.readAll().toStdString();
            return raw.state() == QAbstractSocket::UnconnectedState;
        }, kBound));
        answer += raw.readAll().toStdString();
        return Told{answer.size() > 6 ? answer.substr(6) : "", hostReads(before)};
    };
    const std::string v = std::to_string(kProtocolVersion), older = std::to_string(kProtocolVersion - 1);

    // Before the guest: another version, another scenario, a name with a
    // terminal's escape in it, another date.
    ScenarioIdentity jena = id, escaped = id, later = id;
    jena.name = "Jena";
    escaped.name = "Jena\x1b[2J\n";
    later.calendar += 10;
    const struct {
        const char* what;
        std::function<Told()> knock;
        std::string newcomer, host;
    } before[] = {
        {"another version", [&] { return helloOfVersion(kProtocolVersion - 1); },
         "The host speaks version " + v + " of the game's messages, this machine version " + older + ".",
         refused + "it speaks version " + older + " of the game's messages, this machine version " + v + "."},
        {"another scenario", [&] { return joinAs(jena); },
         "The host plays the scenario \"1806\", this machine \"Jena\".",
         refused + "it plays the scenario \"Jena\", this machine \"1806\"."},
        {"a name with control characters", [&] { return joinAs(escaped); },
         "The host plays the scenario \"1806\", this machine \"Jena\\x1B[2J\\x0A\".",
         refused + "it plays the scenario \"Jena\\x1B[2J\\x0A\", this machine \"1806\"."},
        {"another date", [&] { return joinAs(later); },
         "The host's game stands at another date: it is not the same saved game.",
         refused + "its game stands at another date: it is not the same saved game."},
    };
    for (const auto& c : before) {
        SCOPED_TRACE(c.what);
        const Told t = c.knock();
        EXPECT_EQ(t.newcomer, c.newcomer);
        EXPECT_EQ(t.host, c.host);
        EXPECT_FALSE(host.net->Started());
    }
    // The chat holds the same lines, and opened for them.
    for (const auto& c : before)
        EXPECT_NE(std::find(host.net->ChatLog().begin(), host.net->ChatLog().end(), c.host), host.net->ChatLog().end())
            << c.what;
    EXPECT_TRUE(host.net->ChatShown());

    // With the guest there: a second one finds the session full.
    auto guestSession = GuestOf(*hostSession);
    testing::SetUpMachine(guest, *guestSession, false, 2, &testing::JoinFirstSession);
    ASSERT_TRUE(guest.ready) << guestSession->LastError();
    ASSERT_TRUE(RunUntil([&] { return host.net->Started(); }, kBound));
    const Told full = joinAs(id);
    EXPECT_EQ(full.newcomer, "The session is full: a game has two players.");
    EXPECT_EQ(full.host, refused + "the session is full: Prussia plays already.");

    // The guest lost while the host's game is held (a box open): the door
    // is shut, the newcomer's question is answered with no session and why,
    // its hello refused; the host's player reads both once the box closes.
    const std::string closed = "The session is closed: its game has lost its Prussian player and takes no new one.";
    hostSession->HoldDelivery(true);
    guestSession.reset();
    ASSERT_TRUE(RunUntil([&] { return !hostSession->HasPeer(); }, kBound));
    TcpSession late;
    late.SetTimeouts(kBound, 100, kBound);
    late.SetHostAddress("127.0.0.1:" + std::to_string(port));
    late.SetIdentity(id);
    EXPECT_TRUE(late.EnumerateSessions().empty());
    EXPECT_EQ(late.LastError(), closed);
    EXPECT_FALSE(late.Join("Korvanne", "Prussia"));
    EXPECT_EQ(late.LastError(), closed);
    const std::size_t heldBack = hostLog.size();
    hostSession->HoldDelivery(false);
    ASSERT_TRUE(RunUntil([&] { return host.net->PeerGone() && hostLog.size() >= heldBack + 2; }, kBound));
    const std::vector<std::string> told(hostLog.begin() + static_cast<std::ptrdiff_t>(heldBack), hostLog.end());
    EXPECT_EQ(told, (std::vector<std::string>{
                        "A player at 127.0.0.1 who looked for the session was told there is none: this game has "
                        "lost its Prussian player and takes no new one.",
                        refused + "this game has lost its Prussian player and takes no new one."}));
    hostSession->Close();
}

// A host that never answers the question, and one whose answer offers no
// session without saying why: the guest says which it was.
TEST(Tcp, NoSessionFoundSaysWhy) {
    testing::EnsureQtApplication();
    const struct {
        const char* what;
        bool answers;
        std::string error;
    } cases[] = {
        {"no answer", false, "The host did not answer."},
        {"an empty answer", true, "The host offers no session."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTcpServer other;
        ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
        std::vector<std::unique_ptr<QTcpSocket>> taken;
        QObject::connect(&other, &QTcpServer::newConnection, [&] {
            while (other.hasPendingConnections()) {
                QTcpSocket* s = taken.emplace_back(other.nextPendingConnection()).get();
                // The question is answered with a session list of an empty
                // name and nothing after it.
                if (c.answers)
                    QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                        s->readAll();
                        s->write(RawGuest::Frame(8, std::string(1, '\0')).data(), 6);
                    });
            }
        });
        TcpSession s;
        s.SetTimeouts(c.answers ? kBound : 300, 100, kBound);
        s.SetHostAddress("127.0.0.1:" + std::to_string(other.serverPort()));
        EXPECT_TRUE(s.EnumerateSessions().empty());
        EXPECT_EQ(s.LastError(), c.error);
    }
}

}  // namespace
}  // namespace korvanne::net
