// The TCP session's framing and its session payloads: the bytes a joining
// machine sends to a host (its hello, questions for the session's name, the
// game's frames, heartbeats and goodbyes, lengths out of bounds, frames cut
// anywhere), and the bytes a host sends to a machine that joins or asks for
// the sessions (the welcome, the refusal and its text, the session's name).
// Only 127.0.0.1 and ports the system picks are used.  Neither end may
// crash, leave undefined behaviour or hang; what a session hands to the game
// must be a message of at most 1023 bytes from a named player, and a
// connection the host has not welcomed gets one frame back at most.
//
// An input: a mode byte (bit 0: this process is the joining machine, with
// bit 1 it only asks for the sessions; else it is the host), a byte that
// says where the bytes are split into two writes, then the bytes on the wire.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <functional>
#include <string>

#include "net/tcp_session.h"
#include "tests/fuzz/fuzz_support.h"

using namespace korvanne;
using namespace korvanne::fuzz;

namespace {

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "fuzz_tcp_session";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Runs the event loop until done or ms have passed.  The bytes go through
// the kernel's sockets, so each step is given real time; a step that runs
// out of it only takes another path (the peer seems silent, the answer is
// not read yet), which the session must survive as well: nothing checked
// here needs the time to be enough.
void Settle(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
}

void Drain() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

const net::ScenarioIdentity kIdentity{"Fuzz", 0x1806'1014'0000'0001ull, 18061008u};

// What the session hands to the game, checked as it comes.
net::SessionEvents CheckedEvents(long& messages) {
    net::SessionEvents e;
    e.message = [&messages](const std::string& player, net::Bytes m) {
        ++messages;
        if (m.size() > 1023) Fault("a game message of " + std::to_string(m.size()) + " bytes");
        if (player.size() > 32) Fault("a player's name of " + std::to_string(player.size()) + " bytes");
    };
    e.addPlayer = [](const std::string& player, bool) {
        if (player.size() > 32) Fault("a player's name of " + std::to_string(player.size()) + " bytes");
    };
    e.deletePlayer = [](const std::string&, const net::Farewell&) {};
    e.sessionLost = [](const std::string&) {};
    return e;
}

// A connection the host has not welcomed gets one frame at most (the
// answer to its question, or its refusal) and is then closed.
void CheckOneAnswerUnlessWelcomed(const QByteArray& got) {
    int frames = 0;
    std::uint8_t first = 0;
    for (qsizetype at = 0; at + 5 <= got.size();) {
        std::uint32_t n = 0;
        for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(got[at + i]);
        if (frames++ == 0) first = static_cast<std::uint8_t>(got[at + 4]);
        if (n < 1 || n > static_cast<std::uint32_t>(net::kMaxFrame)) Fault("the host sent a frame of " + std::to_string(n) + " bytes");
        at += 4 + static_cast<qsizetype>(n);
    }
    constexpr std::uint8_t kWelcome = 2;
    if (frames > 1 && first != kWelcome)
        Fault("a connection that has not joined got " + std::to_string(frames) + " frames");
}

void AsHost(const std::uint8_t* wire, std::size_t n, std::size_t split) {
    long messages = 0;
    net::TcpSession host;
    host.SetListenAddress("127.0.0.1");
    host.SetListenPort(0);
    host.SetTimeouts(200, 40, 400);
    host.ChooseProvider(net::kTcpProvider);
    host.SetIdentity(kIdentity);
    host.SetEvents(CheckedEvents(messages));
    if (!host.Host("Korvanne", "France")) Fault("the host could not listen: " + host.LastError());
    {
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(host.ListeningPort()));
        Settle([&] { return client.state() == QAbstractSocket::ConnectedState; }, 1000);
        if (client.state() == QAbstractSocket::ConnectedState) {
            client.write(reinterpret_cast<const char*>(wire), static_cast<qint64>(split));
            client.flush();
            Settle([] { return false; }, 2);
            client.write(reinterpret_cast<const char*>(wire + split), static_cast<qint64>(n - split));
            client.flush();
            Settle([&] { return client.bytesToWrite() == 0; }, 500);
            // The host has read what came, or has closed the connection.
            Settle([&] { return client.state() != QAbstractSocket::ConnectedState; }, 15);
            CheckOneAnswerUnlessWelcomed(client.readAll());
        }
        client.abort();
    }
    Settle([] { return false; }, 2);
    host.Close();
    Drain();
}

void AsGuest(const std::uint8_t* wire, std::size_t n, std::size_t split, bool query) {
    QTcpServer fake;
    if (!fake.listen(QHostAddress::LocalHost, 0)) Fault("no port for the host");
    std::vector<QTcpSocket*> accepted;
    QObject::connect(&fake, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = fake.nextPendingConnection()) {
            accepted.push_back(s);
            s->write(reinterpret_cast<const char*>(wire), static_cast<qint64>(split));
            s->flush();
            s->write(reinterpret_cast<const char*>(wire + split), static_cast<qint64>(n - split));
            s->flush();
        }
    });
    long messages = 0;
    {
        net::TcpSession guest;
        guest.SetTimeouts(60, 40, 300);
        guest.ChooseProvider(net::kTcpProvider);
        guest.SetHostAddress("127.0.0.1:" + std::to_string(fake.serverPort()));
        guest.SetIdentity(kIdentity);
        guest.SetEvents(CheckedEvents(messages));
        if (query) {
            for (const std::string& name : guest.EnumerateSessions())
                if (name.empty() || name.size() > 64)
                    Fault("a session's name of " + std::to_string(name.size()) + " bytes");
            ++Counts().accepted;
        } else if (guest.Join("Korvanne", "Prussia")) {
            ++Counts().accepted;
            Settle([] { return false; }, 10);
        } else {
            ++Counts().refused;
        }
        guest.Close();
        Drain();
    }
    for (QTcpSocket* s : accepted) s->abort();
    Drain();
}

}  // namespace

int KorvanneFuzzOne(const std::uint8_t* data, std::size_t size) {
    CountInput();
    if (size < 2) return 0;
    EnsureApplication();
    const std::uint8_t* wire = data + 2;
    const std::size_t n = size - 2;
    const std::size_t split = n == 0 ? 0 : data[1] % (n + 1);
    if (data[0] & 1) {
        AsGuest(wire, n, split, (data[0] & 2) != 0);
    } else {
        AsHost(wire, n, split);
        ++Counts().accepted;
    }
    return 0;
}

#ifdef KORVANNE_LIBFUZZER
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Begin("tcp_session");
    return 0;
}
#else
int main(int argc, char** argv) { return ReplayMain(argc, argv, "tcp_session"); }
#endif
