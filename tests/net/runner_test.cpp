// Two campaign runners, two processes, play a whole "1806" over TCP on
// 127.0.0.1 and end with the same result line.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fingerprint.h"
#include "engine/headless_play.h"
#include "engine/phase.h"
#include "net/checksums.h"
#include "net/loopback_session.h"
#include "net/net_runner.h"
#include "net/tcp_session.h"
#include "tests/support/campaign_runner.h"
#include "tests/net/net_fixture.h"

namespace korvanne::net {
namespace {

namespace fs = std::filesystem;

int FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Waits, at most 60 s, until the host says it listens on the port; what it
// wrote meanwhile is kept in err.
bool WaitUntilListening(QProcess& host, const QString& port, QByteArray& err) {
    const QByteArray line = "hosting on 127.0.0.1:" + port.toLatin1() + " ";
    QElapsedTimer waited;
    waited.start();
    while (!err.contains(line) && host.state() == QProcess::Running && waited.elapsed() < 60000) {
        host.waitForReadyRead(100);
        err += host.readAllStandardError();
    }
    err += host.readAllStandardError();
    return err.contains(line);
}

TEST(NetworkRunner, TwoProcessesPlay1806ToTheSameEnd) {
    testing::EnsureQtApplication();
    const QString runner = QString(KORVANNE_BINARY_DIR) + "/tools/korvanne-campaign/korvanne-campaign";
    ASSERT_TRUE(fs::exists(runner.toStdString()));
    const fs::path work = korvanne::testing::TestWorkDir("net-runner");
    fs::create_directories(work / "host");
    fs::create_directories(work / "guest");
    const QString port = QString::number(FreePort());
    const QString data = KORVANNE_DATA_DIR;

    QProcess host, guest;
    host.start(runner, {"--data", data, "--work", QString::fromStdString((work / "host").string()),
                        "--host", "127.0.0.1:" + port, "--france", "computer", "--prussia", "computer"});
    ASSERT_TRUE(host.waitForStarted(10000));
    // The guest starts once the host says it listens, and only once.
    QByteArray hostErr;
    ASSERT_TRUE(WaitUntilListening(host, port, hostErr)) << hostErr.toStdString();
    guest.start(runner, {"--data", data, "--work", QString::fromStdString((work / "guest").string()),
                         "--join", "127.0.0.1:" + port, "--transcript",
                         QString::fromStdString((work / "guest.txt").string())});
    ASSERT_TRUE(guest.waitForStarted(10000));
    ASSERT_TRUE(guest.waitForFinished(240000));
    const QByteArray guestOut = guest.readAllStandardOutput();
    ASSERT_TRUE(host.waitForFinished(60000));
    const std::string h = host.readAllStandardOutput().toStdString();
    const std::string g = guestOut.toStdString();
    EXPECT_EQ(host.exitCode(), 0) << (hostErr + host.readAllStandardError()).toStdString();
    EXPECT_EQ(guest.exitCode(), 0) << guest.readAllStandardError().toStdString();
    const std::regex line("result: scenario=1806 date=1806-10-30 period=1 vp=-?[0-9]+ verdict=\"[^\"]+\" hash=[0-9a-f]{16}\n");
    EXPECT_TRUE(std::regex_match(h, line)) << h;
    EXPECT_EQ(h, g);
    // The computer sides played: the victory points moved from the idle
    // game's -198, and the guest was shown battles the host fought.
    EXPECT_EQ(h.find(" vp=-198 "), std::string::npos) << h;
    std::ifstream shown(work / "guest.txt");
    const std::string transcript((std::istreambuf_iterator<char>(shown)), std::istreambuf_iterator<char>());
    EXPECT_NE(transcript.find("PhaseText: Battle Phase"), std::string::npos);
}

}  // namespace
}  // namespace korvanne::net

namespace korvanne::net {
namespace {

namespace fs = std::filesystem;

QString Runner() { return QString(KORVANNE_BINARY_DIR) + "/tools/korvanne-campaign/korvanne-campaign"; }

// Starts the guest once (the host listens already); its output.
struct RunOutput {
    int status = -1;
    std::string out, err;
};
RunOutput JoinListeningHost(const QStringList& args) {
    RunOutput r;
    QProcess guest;
    guest.start(Runner(), args);
    if (!guest.waitForStarted(10000) || !guest.waitForFinished(240000)) return r;
    r.out = guest.readAllStandardOutput().toStdString();
    r.err = guest.readAllStandardError().toStdString();
    r.status = guest.exitCode();
    return r;
}

RunOutput Finish(QProcess& p, int ms) {
    RunOutput r;
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.status = p.exitCode();
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

// Host and guest each resume from a copy of the same host save, in two
// processes: one game in step, one result.
TEST(NetworkRunner, BothResumeOneCopyOfTheHostsSave) {
    testing::EnsureQtApplication();
    const fs::path work = korvanne::testing::TestWorkDir("net-runner");
    fs::create_directories(work / "host");
    fs::create_directories(work / "guest");
    {
        LoopbackLink link;
        testing::Machine host, guest;
        testing::SetUpMachine(host, link.A(), true, 2, &testing::HostSession);
        testing::SetUpMachine(guest, link.B(), false, 2, &testing::JoinFirstSession);
        ASSERT_TRUE(host.ready && guest.ready);
        bool saved = false;
        PlayLoopbackPair(link, {host.game.get(), &host.sched(), host.net.get()},
                         {guest.game.get(), &guest.sched(), guest.net.get()}, 20000000, [&] {
                             if (link.Pending() != 0 || host.g().header().DayCount < 10 ||
                                 host.g().vars.Phase != kPhaseOrders)
                                 return true;
                             saved = testing::SaveMachine(host, (work / "host").string());
                             return false;
                         });
        ASSERT_TRUE(saved);
    }
    for (const char* f : {"net.KSD", "net.KSM"})
        fs::copy_file(work / "host" / f, work / "guest" / f);
    const QString port = QString::number(FreePort());
    const QString data = KORVANNE_DATA_DIR;
    QProcess host;
    host.start(Runner(), {"--data", data, "--work", QString::fromStdString((work / "host").string()),
                          "--scenario", "net.KSD", "--host", "127.0.0.1:" + port});
    ASSERT_TRUE(host.waitForStarted(10000));
    QByteArray hostErr;
    ASSERT_TRUE(WaitUntilListening(host, port, hostErr)) << hostErr.toStdString();
    const RunOutput g = JoinListeningHost({"--data", data, "--work", QString::fromStdString((work / "guest").string()),
                                     "--scenario", "net.KSD", "--join", "127.0.0.1:" + port});
    const RunOutput h = Finish(host, 60000);
    EXPECT_EQ(h.status, 0) << h.err;
    EXPECT_EQ(g.status, 0) << g.err;
    EXPECT_NE(h.out.find("result: scenario=1806 date=1806-10-30"), std::string::npos) << h.out;
    EXPECT_EQ(h.out, g.out);
}

// A relay on 127.0.0.1 between a guest and its host: it passes every byte
// both ways until the host's compute-checksums message of the given number,
// which it keeps back; from then on it passes nothing, and it closes the
// host's side of a connection once the guest's side has closed.  Told to
// hold the end instead, it passes everything until the host's game header
// of a game that is over, and keeps what the host sends after it until the
// host closes its side: then it hands the guest all of it at once (the
// start of the last movement, the goodbye), and closes.  It runs on a
// thread of its own, so the processes talk through it while the test
// waits.
class CuttingRelay {
public:
    enum class Hold { AtTheCut, TheEnd };
    CuttingRelay(int hostPort, long cutAt, Hold hold = Hold::AtTheCut)
        : hostPort_(hostPort), cutAt_(cutAt), hold_(hold) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t n = sizeof a;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listen_, 8) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &n) != 0 ||
            ::pipe(wake_) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~CuttingRelay() {
        if (thread_.joinable()) {
            const char c = 0;
            (void)!::write(wake_[1], &c, 1);
            thread_.join();
        }
        for (const Link& l : links_) {
            ::close(l.guest);
            ::close(l.host);
        }
        if (listen_ >= 0) ::close(listen_);
        for (int fd : wake_)
            if (fd >= 0) ::close(fd);
    }
    int Port() const { return port_; }
    // Waits until the message was kept back; false when the time ran out first.
    bool WaitForCut(int ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        return cutDone_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return cut_; });
    }

private:
    struct Link {
        int guest = -1, host = -1;
        std::string fromHost;   // the host's bytes not yet passed: a frame not yet whole, or held
        bool holding = false;   // past the game header of the end
    };
    static bool WriteAll(int fd, const char* p, std::size_t n) {
        while (n > 0) {
            const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
            if (w <= 0) return false;
            p += w;
            n -= static_cast<std::size_t>(w);
        }
        return true;
    }
    void Cut() {
        std::lock_guard<std::mutex> lock(mutex_);
        cut_ = true;
        cutDone_.notify_all();
    }
    bool IsCut() {
        std::lock_guard<std::mutex> lock(mutex_);
        return cut_;
    }
    // Passes the host's whole frames on, counting its compute-checksums
    // messages; false when the link is to close.
    bool FromHost(Link& l, const char* p, std::size_t n) {
        if (IsCut()) return true;
        l.fromHost.append(p, n);
        if (l.holding) return true;
        std::size_t at = 0;
        while (l.fromHost.size() - at >= 4) {
            std::uint32_t len = 0;
            for (int i = 3; i >= 0; --i) len = (len << 8) | static_cast<unsigned char>(l.fromHost[at + i]);
            if (l.fromHost.size() - at < 4 + std::size_t{len}) break;
            const char* frame = l.fromHost.data() + at + 4;
            // A game frame (type 4) carries the message, its id first.
            if (len >= 5 && frame[0] == 4) {
                std::uint32_t id = 0;
                for (int i = 4; i >= 1; --i) id = (id << 8) | static_cast<unsigned char>(frame[i]);
                if (hold_ == Hold::AtTheCut && id == static_cast<std::uint32_t>(kMsgComputeChecksums) &&
                    ++computeChecksums_ == cutAt_) {
                    if (!WriteAll(l.guest, l.fromHost.data(), at)) return false;
                    l.fromHost.clear();
                    Cut();
                    return true;
                }
                // The game header (its GameOver byte first) of a game that is over.
                if (hold_ == Hold::TheEnd && id == static_cast<std::uint32_t>(kMsgGameHeader) && len >= 6 &&
                    frame[5] != 0) {
                    at += 4 + len;
                    const bool ok = WriteAll(l.guest, l.fromHost.data(), at);
                    l.fromHost.erase(0, at);
                    l.holding = true;
                    return ok;
                }
            }
            at += 4 + len;
        }
        const bool ok = WriteAll(l.guest, l.fromHost.data(), at);
        l.fromHost.erase(0, at);
        return ok;
    }
    void Run() {
        for (;;) {
            std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
            for (const Link& l : links_) {
                fds.push_back({l.guest, POLLIN, 0});
                fds.push_back({l.host, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), -1) < 0) continue;
            if (fds[0].revents) return;
            std::vector<Link> kept;
            for (std::size_t i = 0; i < links_.size(); ++i) {
                Link& l = links_[i];
                bool open = true;
                char buf[65536];
                if (fds[2 + 2 * i].revents) {
                    const ssize_t r = ::recv(l.guest, buf, sizeof buf, 0);
                    open = r > 0 && (IsCut() || WriteAll(l.host, buf, static_cast<std::size_t>(r)));
                }
                if (open && fds[3 + 2 * i].revents) {
                    const ssize_t r = ::recv(l.host, buf, sizeof buf, 0);
                    open = r > 0 && FromHost(l, buf, static_cast<std::size_t>(r));
                    // The host has closed: what was held goes to the guest in one piece.
                    if (r == 0 && l.holding) WriteAll(l.guest, l.fromHost.data(), l.fromHost.size());
                }
                if (open) {
                    kept.push_back(std::move(l));
                } else {
                    ::close(l.guest);
                    ::close(l.host);
                }
            }
            links_ = std::move(kept);
            // A newcomer is watched from the next round on.
            if (fds[1].revents & POLLIN) {
                const int guest = ::accept(listen_, nullptr, nullptr);
                const int host = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                a.sin_port = htons(static_cast<std::uint16_t>(hostPort_));
                if (guest >= 0 && host >= 0 && ::connect(host, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                    links_.push_back({guest, host, {}});
                } else {
                    if (guest >= 0) ::close(guest);
                    if (host >= 0) ::close(host);
                }
            }
        }
    }

    int hostPort_ = 0, port_ = 0;
    long cutAt_ = 0, computeChecksums_ = 0;
    Hold hold_ = Hold::AtTheCut;
    int listen_ = -1;
    int wake_[2] = {-1, -1};
    std::vector<Link> links_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cutDone_;
    bool cut_ = false;
};

// What the host's result line says of its game.
std::string ResultOf(const Game& g) {
    const TGameHeader& h = g.header();
    auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    return "date=" + std::to_string(h.Year) + "-" + two(h.Month) + "-" + two(h.Day) +
           " period=" + std::to_string(int(h.Period)) + " vp=" + std::to_string(g.tail().VictoryPoints);
}

// The host's France exchange at which the guest goes (on the third day):
// the host has sent its compute-checksums message and waits for the
// guest's ready.
constexpr long kGuestGoesAtHandOver = 5;

// The game a host plays when its guest goes at that hand-over: two machines
// of one process, the guest gone once the host's message has left, the
// host alone to the end.  Its result line and fingerprint; the day of the
// loss in lostOnDay, the last day in lastDay.
std::pair<std::string, std::string> GameOfAGuestGoneAt(long handOver, int& lostOnDay, int& lastDay) {
    LoopbackLink link;
    testing::Machine host, guest;
    testing::SetUpMachine(host, link.A(), true, 2, &testing::HostSession);
    testing::SetUpMachine(guest, link.B(), false, 2, &testing::JoinFirstSession);
    if (!host.ready || !guest.ready) return {};
    PlayLoopbackPair(link, {host.game.get(), &host.sched(), host.net.get()},
                     {guest.game.get(), &guest.sched(), guest.net.get()}, 20000000,
                     [&] { return host.net->SentCount(kMsgComputeChecksums) < handOver; });
    if (host.net->SentCount(kMsgComputeChecksums) != handOver) return {};
    lostOnDay = host.g().header().DayCount;
    link.Break("the guest was killed");
    while (link.Pump()) {}
    if (IsNetworkGame(host.g())) return {};
    PlayHeadless(host.g(), host.sched(), {});
    lastDay = host.g().header().DayCount;
    return {ResultOf(host.g()), FingerprintText(SyncedFingerprint(host.g().state))};
}

// The guest killed in the middle of the game, at a hand-over the test
// chooses: the host plays on alone to the end, the very game that loss at
// that point gives, and its save is a solitaire game's, which loads and
// plays.
TEST(NetworkRunner, TheHostOfAKilledGuestPlaysOnAndSavesASolitaireGame) {
    testing::EnsureQtApplication();
    int lostOnDay = 0, lastDay = 0;
    const auto [expected, expectedHash] = GameOfAGuestGoneAt(kGuestGoesAtHandOver, lostOnDay, lastDay);
    ASSERT_FALSE(expected.empty());
    ASSERT_GE(lostOnDay, 2);   // in the middle of the game
    RecordProperty("lost_on_day", lostOnDay);
    RecordProperty("result", expected);

    const fs::path work = korvanne::testing::TestWorkDir("net-runner");
    fs::create_directories(work / "host");
    fs::create_directories(work / "guest");
    const QString port = QString::number(FreePort());
    const QString data = KORVANNE_DATA_DIR;
    const QString hostDir = QString::fromStdString((work / "host").string());
    QProcess host;
    host.setReadChannel(QProcess::StandardError);
    host.start(Runner(), {"--data", data, "--work", hostDir, "--host", "127.0.0.1:" + port, "--france",
                          "computer", "--prussia", "computer", "--save", hostDir + "/alone"});
    ASSERT_TRUE(host.waitForStarted(10000));
    QByteArray listening;
    ASSERT_TRUE(WaitUntilListening(host, port, listening)) << listening.toStdString();
    CuttingRelay relay(port.toInt(), kGuestGoesAtHandOver);
    ASSERT_GT(relay.Port(), 0);
    QProcess guest;
    guest.start(Runner(), {"--data", data, "--work", QString::fromStdString((work / "guest").string()),
                           "--join", "127.0.0.1:" + QString::number(relay.Port())});
    ASSERT_TRUE(guest.waitForStarted(10000));
    // The host's message kept back, the guest is killed: it never had it.
    const bool cut = relay.WaitForCut(240000);
    guest.kill();
    guest.waitForFinished(10000);
    std::string hostErr = listening.toStdString();
    ASSERT_TRUE(cut) << hostErr << host.readAllStandardError().toStdString();
    RunOutput h = Finish(host, 240000);
    h.err = hostErr + h.err;
    EXPECT_EQ(h.status, 1) << h.err;
    EXPECT_NE(h.err.find("the Prussian player left before the end; France played on alone to the game over"),
              std::string::npos) << h.err;
    EXPECT_NE(h.out.find("result: scenario=1806 " + expected + " verdict="), std::string::npos)
        << h.out << "lost on day " << lostOnDay << ", expected " << expected;
    EXPECT_NE(h.out.find(" hash=" + expectedHash + "\n"), std::string::npos) << h.out << expectedHash;
    // The host's day lines go on over the loss: every day of the game from
    // the first to the last, each once, in order.
    std::vector<int> days, everyDay;
    const std::regex dayLine("^day ([0-9]+): ");
    std::istringstream lines(h.err);
    for (std::string line; std::getline(lines, line);)
        if (std::smatch m; std::regex_search(line, m, dayLine)) days.push_back(std::stoi(m[1]));
    for (int d = 1; d <= lastDay; ++d) everyDay.push_back(d);
    EXPECT_GT(lastDay, lostOnDay);
    EXPECT_EQ(days, everyDay) << h.err;
    ASSERT_TRUE(fs::exists(work / "host" / "alone.KSD"));
    // Loaded as a saved game, it is a solitaire game: no connection is asked.
    QProcess again;
    again.start(Runner(), {"--data", data, "--work", hostDir, "--scenario", "alone.KSD"});
    const RunOutput a = Finish(again, 60000);
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_NE(a.out.find("result: scenario=1806 " + expected + " verdict="), std::string::npos) << a.out << a.err;
    if (!HasFailure()) fs::remove_all(work);
}

// A host waiting for its guest sleeps: the CPU time it uses over a few
// seconds of waiting stays within 1 % of them (with a clock tick or two
// of slack).  The real clock is what this tests: the
// waits below are the time measured, and a busy machine gives a sleeping
// host no more CPU time.
TEST(NetworkRunner, AWaitingHostUsesNoCpu) {
    testing::EnsureQtApplication();
    const fs::path work = korvanne::testing::TestWorkDir("net-runner");
    QProcess host;
    host.setReadChannel(QProcess::StandardError);
    host.start(Runner(), {"--data", KORVANNE_DATA_DIR, "--work", QString::fromStdString(work.string()),
                          "--host", "127.0.0.1:" + QString::number(FreePort())});
    ASSERT_TRUE(host.waitForStarted(10000));
    std::string err;
    QElapsedTimer t;
    t.start();
    while (err.find("hosting on") == std::string::npos && t.elapsed() < 30000) {
        host.waitForReadyRead(100);
        err += host.readAllStandardError().toStdString();
    }
    ASSERT_NE(err.find("hosting on"), std::string::npos) << err;
    const std::string stat = "/proc/" + std::to_string(host.processId()) + "/stat";
    auto cpuTicks = [&stat]() -> long {
        std::ifstream in(stat);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // utime and stime are fields 14 and 15, counted after the command's ")".
        std::istringstream rest(all.substr(all.rfind(')') + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = std::stol(field);
            if (i == 15) stime = std::stol(field);
        }
        return utime + stime;
    };
    QThread::msleep(500);
    const long before = cpuTicks();
    const int waitMs = 4000;
    QThread::msleep(waitMs);
    const long used = cpuTicks() - before;
    const long perSecond = sysconf(_SC_CLK_TCK);
    RecordProperty("cpu_ticks_while_waiting", static_cast<int>(used));
    EXPECT_LE(used, perSecond * waitMs / 1000 / 100 + 2) << used << " ticks of " << perSecond << " a second";
    host.kill();
    host.waitForFinished(5000);
}

}  // namespace
}  // namespace korvanne::net

namespace korvanne::net {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A computer-against-computer pair of one scenario over TCP, in two
// processes, each writing its transcript, each with its own options.
struct PairRun {
    RunOutput host, guest;
    std::string hostTranscript, guestTranscript;
};

PairRun PlayComputerPair(const std::string& name, const QString& scenario, const QStringList& hostOptions,
                         const QStringList& guestOptions) {
    PairRun run;
    const fs::path work = korvanne::testing::TestWorkSubDir("net-runner", name);
    fs::create_directories(work / "host");
    fs::create_directories(work / "guest");
    const QString port = QString::number(FreePort());
    const QString data = KORVANNE_DATA_DIR;
    auto args = [&](const char* role, const QString& where, const QString& transcript, const QStringList& options) {
        QStringList a = {"--data", data, "--work", QString::fromStdString((work / role).string()), "--scenario",
                         scenario, where, "127.0.0.1:" + port, "--transcript",
                         QString::fromStdString((work / transcript.toStdString()).string())};
        for (const QString& o : options) a << "--option" << o;
        return a;
    };
    QProcess host;
    host.setReadChannel(QProcess::StandardError);
    host.start(Runner(), args("host", "--host", "host.txt", hostOptions) << "--france" << "computer" << "--prussia" << "computer");
    if (!host.waitForStarted(10000)) return run;
    QByteArray listening;
    if (!WaitUntilListening(host, port, listening)) {
        run.host = Finish(host, 5000);
        run.host.err = listening.toStdString() + run.host.err;
        return run;
    }
    run.guest = JoinListeningHost(args("guest", "--join", "guest.txt", guestOptions));
    run.host = Finish(host, 60000);
    run.host.err = listening.toStdString() + run.host.err;
    run.hostTranscript = ReadText(work / "host.txt");
    run.guestTranscript = ReadText(work / "guest.txt");
    return run;
}

// What a machine's status bar went through: each change of the phase text
// or the period, in order.  The Orders Phases are named by the side giving
// orders (each machine calls its own "Orders Phase" and the other's "Enemy
// Orders Phase"); the host's wait for its guest comes before the guest is
// there to see anything.
std::vector<std::string> StatusBarStates(const std::string& transcript, bool host) {
    std::vector<std::string> states;
    std::string phase, period;
    std::istringstream lines(transcript);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("PhaseText: ", 0) == 0) {
            phase = line.substr(11);
            if (phase == "Awaiting Prussia") phase.clear();
            if (phase == "Orders Phase") phase = host ? "France's orders" : "Prussia's orders";
            if (phase == "Enemy Orders Phase") phase = host ? "Prussia's orders" : "France's orders";
        } else if (line.rfind("TimeCap: ", 0) == 0) {
            period = line.substr(9);
        } else {
            continue;
        }
        if (phase.empty()) continue;
        std::string state = phase + " / " + period;
        if (states.empty() || states.back() != state) states.push_back(std::move(state));
    }
    return states;
}

long Count(const std::vector<std::string>& states, const std::string& prefix) {
    return std::count_if(states.begin(), states.end(),
                         [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
}

// The guest's status bar goes through the host's phases and periods, in the
// host's order and no other: no Combat Phase the host does not have, the
// Supply Phase of the evening with the Night beside it.
TEST(NetworkRunner, TheGuestsStatusBarReadsTheHostsPhases) {
    testing::EnsureQtApplication();
    for (const char* scenario : {"1806", "Jena"}) {
        SCOPED_TRACE(scenario);
        const PairRun run = PlayComputerPair(std::string("phases-") + scenario, scenario, {}, {});
        ASSERT_EQ(run.host.status, 0) << run.host.err;
        ASSERT_EQ(run.guest.status, 0) << run.guest.err;
        EXPECT_EQ(run.host.out, run.guest.out);
        const auto host = StatusBarStates(run.hostTranscript, true);
        const auto guest = StatusBarStates(run.guestTranscript, false);
        EXPECT_EQ(guest, host);
        // The game had each kind of phase the comparison is about.
        for (const char* phase : {"Movement Phase", "Housekeeping/AI Phase", "Supply Phase / Night",
                                  "Combat Phase", "Battle Phase", "France's orders", "Prussia's orders"})
            EXPECT_GT(Count(host, phase), 0) << phase;
    }
}

// "Free Deployment" over the network: France deploys in its first Orders
// Phase, Prussia in its own after the hand-over, each machine only in its
// own turn, and the game plays to one result on both machines.  The host's
// options rule: a guest that did not tick the box deploys all the same.
TEST(NetworkRunner, FreeDeploymentPlaysToOneResultOnBothMachines) {
    testing::EnsureQtApplication();
    struct Row {
        const char* scenario;
        QStringList guestOptions;
    };
    const Row rows[] = {{"Jena", {"deploy"}}, {"1806", {"deploy"}}, {"Scharn", {"deploy"}}, {"Jena", {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.scenario) + (row.guestOptions.isEmpty() ? ", the guest told by the host" : ""));
        const PairRun run = PlayComputerPair(std::string("deploy-") + row.scenario, row.scenario, {"deploy"},
                                             row.guestOptions);
        EXPECT_EQ(run.host.status, 0) << run.host.err;
        EXPECT_EQ(run.guest.status, 0) << run.guest.err;
        const std::regex line("result: scenario=" + std::string(row.scenario) +
                              " date=1806-10-[0-9]{2} period=1 vp=-?[0-9]+ verdict=\"[^\"]+\" hash=[0-9a-f]{16}\n");
        EXPECT_TRUE(std::regex_match(run.host.out, line)) << run.host.out;
        EXPECT_EQ(run.host.out, run.guest.out);
        EXPECT_EQ(run.host.err.find("Refused"), std::string::npos) << run.host.err;
        EXPECT_EQ(run.guest.err.find("Refused"), std::string::npos) << run.guest.err;
        // Each machine deployed once, in its own Orders Phase: the guest only
        // after France's hand-over had given it its turn.
        for (const std::string* t : {&run.hostTranscript, &run.guestTranscript}) {
            const auto over = t->find("message: Deployment Phase Over");
            ASSERT_NE(over, std::string::npos);
            EXPECT_EQ(t->find("message: Deployment Phase Over", over + 1), std::string::npos);
            EXPECT_LT(t->find("PhaseText: Deployment Phase"), over);
        }
        const std::string& g = run.guestTranscript;
        EXPECT_LT(g.find("PhaseText: Enemy Orders Phase"), g.find("PhaseText: Deployment Phase"));
    }
}

}  // namespace
}  // namespace korvanne::net

namespace korvanne::net {
namespace {

namespace fs = std::filesystem;

// The day lines of a run's standard error, in order.
std::vector<std::string> DayLines(const std::string& err) {
    std::vector<std::string> days;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("day ", 0) == 0) days.push_back(line);
    return days;
}

// One pair played twice: the same transcripts on both machines each time,
// the quit line never told after the end, and the guest's day lines the
// host's, day by day, the score included.
TEST(NetworkRunner, APairPlayedTwiceGivesTheSameTranscriptsAndTheHostsDayLines) {
    testing::EnsureQtApplication();
    const PairRun first = PlayComputerPair("twice-1", "1806", {}, {});
    const PairRun second = PlayComputerPair("twice-2", "1806", {}, {});
    for (const PairRun* run : {&first, &second}) {
        ASSERT_EQ(run->host.status, 0) << run->host.err;
        ASSERT_EQ(run->guest.status, 0) << run->guest.err;
        EXPECT_EQ(run->host.out, run->guest.out);
        const auto hostDays = DayLines(run->host.err);
        EXPECT_EQ(hostDays.size(), 22u) << run->host.err;
        EXPECT_EQ(DayLines(run->guest.err), hostDays);
        for (const std::string* t : {&run->hostTranscript, &run->guestTranscript})
            EXPECT_EQ(t->find("has quit"), std::string::npos) << *t;
    }
    EXPECT_EQ(second.guestTranscript, first.guestTranscript);
    EXPECT_EQ(second.hostTranscript, first.hostTranscript);
    EXPECT_EQ(second.host.out, first.host.out);
}

// The runner's guest whose host is lost in the middle of the game (its
// messages kept back from a hand-over on, then the host killed): it says
// the game stops, and stops, with status 1; it never says that it goes on.
TEST(NetworkRunner, AGuestThatLosesItsHostSaysItStops) {
    testing::EnsureQtApplication();
    const fs::path work = korvanne::testing::TestWorkDir("net-runner");
    fs::create_directories(work / "host");
    fs::create_directories(work / "guest");
    const QString port = QString::number(FreePort());
    const QString data = KORVANNE_DATA_DIR;
    QProcess host;
    host.setReadChannel(QProcess::StandardError);
    host.start(Runner(), {"--data", data, "--work", QString::fromStdString((work / "host").string()), "--host",
                          "127.0.0.1:" + port, "--france", "computer", "--prussia", "computer"});
    ASSERT_TRUE(host.waitForStarted(10000));
    QByteArray listening;
    ASSERT_TRUE(WaitUntilListening(host, port, listening)) << listening.toStdString();
    CuttingRelay relay(port.toInt(), kGuestGoesAtHandOver);
    ASSERT_GT(relay.Port(), 0);
    const fs::path transcript = work / "guest.txt";
    QProcess guest;
    guest.start(Runner(), {"--data", data, "--work", QString::fromStdString((work / "guest").string()), "--join",
                           "127.0.0.1:" + QString::number(relay.Port()), "--transcript",
                           QString::fromStdString(transcript.string())});
    ASSERT_TRUE(guest.waitForStarted(10000));
    const bool cut = relay.WaitForCut(240000);
    host.kill();
    host.waitForFinished(10000);
    ASSERT_TRUE(cut) << listening.toStdString() << host.readAllStandardError().toStdString();
    const RunOutput g = Finish(guest, 60000);
    EXPECT_EQ(g.status, 1) << g.err;
    EXPECT_NE(g.err.find("stopped: the host has gone after "), std::string::npos) << g.err;
    const std::string shown = ReadText(transcript);
    const std::string stops =
        "message: The game stops here: this machine does not play on without the French player.\n";
    const auto lost = shown.find("message: The connection to the French player was lost");
    ASSERT_NE(lost, std::string::npos) << shown;
    EXPECT_NE(shown.find(stops, lost), std::string::npos) << shown.substr(lost);
    EXPECT_EQ(shown.find("solitaire"), std::string::npos) << shown.substr(lost);
    // The game stopped where it stood: nothing after the words but the
    // window's closing.
    EXPECT_EQ(shown.find("message: ", shown.find(stops) + stops.size()), std::string::npos)
        << shown.substr(lost);
}

}  // namespace
}  // namespace korvanne::net

namespace korvanne::net {
namespace {

namespace fs = std::filesystem;

// The host's last words reach the guest together: the start of the last
// movement, which brings the guest its end, and the goodbye of the host's
// run, which ends at once.  The guest's run ends with the game's end: the
// goodbye after it is never told, and both end with status 0 and one
// result.
TEST(NetworkRunner, TheHostsGoodbyeAfterTheEndIsNotTold) {
    testing::EnsureQtApplication();
    const fs::path work = korvanne::testing::TestWorkDir("net-runner");
    fs::create_directories(work / "host");
    fs::create_directories(work / "guest");
    const QString port = QString::number(FreePort());
    const QString data = KORVANNE_DATA_DIR;
    QProcess host;
    host.setReadChannel(QProcess::StandardError);
    host.start(Runner(), {"--data", data, "--work", QString::fromStdString((work / "host").string()), "--scenario",
                          "Jena", "--host", "127.0.0.1:" + port, "--france", "computer", "--prussia", "computer"});
    ASSERT_TRUE(host.waitForStarted(10000));
    QByteArray listening;
    ASSERT_TRUE(WaitUntilListening(host, port, listening)) << listening.toStdString();
    CuttingRelay relay(port.toInt(), 0, CuttingRelay::Hold::TheEnd);
    ASSERT_GT(relay.Port(), 0);
    const fs::path transcript = work / "guest.txt";
    const RunOutput g = JoinListeningHost({"--data", data, "--work", QString::fromStdString((work / "guest").string()),
                                           "--scenario", "Jena", "--join",
                                           "127.0.0.1:" + QString::number(relay.Port()), "--transcript",
                                           QString::fromStdString(transcript.string())});
    const RunOutput h = Finish(host, 60000);
    EXPECT_EQ(h.status, 0) << listening.toStdString() << h.err;
    EXPECT_EQ(g.status, 0) << g.err;
    EXPECT_NE(h.out.find("result: scenario=Jena "), std::string::npos) << h.out;
    EXPECT_EQ(g.out, h.out);
    const std::string shown = ReadText(transcript);
    EXPECT_NE(shown.find("PhaseText: Campaign Over"), std::string::npos);
    EXPECT_EQ(shown.find("has quit"), std::string::npos) << shown.substr(shown.rfind("victory: "));
    EXPECT_EQ(shown.find("lost"), std::string::npos) << shown.substr(shown.rfind("victory: "));
}

}  // namespace
}  // namespace korvanne::net

namespace korvanne::net {
namespace {

namespace fs = std::filesystem;

// A network game of Jena between two machines of this process, played
// until the host's France has the given day's Orders Phase open (0: to the
// end), and the host's save of that moment as net.KSD in dir.
bool SaveANetworkGame(const fs::path& dir, int day) {
    fs::create_directories(dir);
    LoopbackLink link;
    testing::Machine host, guest;
    testing::SetUpMachine(host, link.A(), true, 1, &testing::HostSession);
    testing::SetUpMachine(guest, link.B(), false, 1, &testing::JoinFirstSession);
    if (!host.ready || !guest.ready) return false;
    const PairStop stop =
        PlayLoopbackPair(link, {host.game.get(), &host.sched(), host.net.get()},
                         {guest.game.get(), &guest.sched(), guest.net.get()}, 20000000, [&] {
                             return day == 0 || link.Pending() != 0 || host.g().header().DayCount < day ||
                                    host.g().vars.Phase != kPhaseOrders;
                         });
    if (stop != (day == 0 ? PairStop::Finished : PairStop::Stopped)) return false;
    return testing::SaveMachine(host, dir.string());
}

std::string Abs(const fs::path& p) { return fs::absolute(p).lexically_normal().string(); }

// A saved game and a role that do not go together: a solitaire game's
// save with --host or --join, a network game's save with neither.  Each is
// refused in words that name the file by its whole path and say how it is
// played, with status 2, before anything listens or connects: the host's
// port, held by the test, was not asked for, and the port a guest would
// join saw no connection.
TEST(NetworkRunner, ASaveAndARoleThatDoNotGoTogetherAreRefused) {
    testing::EnsureQtApplication();
    const fs::path work = korvanne::testing::TestWorkDir("net-runner");
    const QString data = KORVANNE_DATA_DIR;
    const QString runs = QString::fromStdString((work / "runs").string());
    // The solitaire game is saved in the run's own folder and named plainly;
    // the network game lies in a folder of its own, named by its path.
    RunOutput solo;
    {
        QProcess p;
        p.start(Runner(), {"--data", data, "--work", runs, "--scenario", "Jena", "--days", "1", "--save",
                           QString::fromStdString((work / "runs" / "solo").string())});
        solo = Finish(p, 120000);
    }
    ASSERT_EQ(solo.status, 0) << solo.err;
    ASSERT_TRUE(SaveANetworkGame(work / "net", 1));
    const QString networkSave = QString::fromStdString((work / "net" / "net.KSD").string());

    QTcpServer held;
    ASSERT_TRUE(held.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(held.serverPort());
    const std::string soloPath = Abs(work / "runs" / "solo.KSD");
    const struct {
        const char* what;
        QStringList args;
        std::string says;
    } cases[] = {
        {"a solitaire save with --host", {"--scenario", "solo", "--host", "127.0.0.1:" + port},
         soloPath + " is a solitaire game, not a network game: --host does not play it; play it without --host "
                    "or --join"},
        {"a solitaire save with --join", {"--scenario", "solo.KSD", "--join", "127.0.0.1:" + port},
         soloPath + " is a solitaire game, not a network game: --join does not play it; play it without --host "
                    "or --join"},
        {"a network save without a role", {"--scenario", networkSave},
         Abs(work / "net" / "net.KSD") +
             " is a network game: play it with --host [ADDRESS:]PORT on the machine that plays France or --join "
             "ADDRESS:PORT on the one that plays Prussia"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess p;
        p.start(Runner(), QStringList{"--data", data, "--work", runs} + c.args);
        const RunOutput r = Finish(p, 60000);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "korvanne-campaign: " + c.says + "\n");
        // Nothing connected to the port (what must not come would have come
        // by now: the run has ended).
        EXPECT_FALSE(held.waitForNewConnection(100));
        EXPECT_TRUE(held.isListening());
    }
}

// A network game saved at its end, resumed by two runs over TCP: neither
// opens an Orders Phase or moves a unit; both show the verdict, print the
// same result line and end with status 0.
TEST(NetworkRunner, AFinishedNetworkGameResumedEndsAtOnceOnBoth) {
    testing::EnsureQtApplication();
    const fs::path work = korvanne::testing::TestWorkDir("net-runner");
    ASSERT_TRUE(SaveANetworkGame(work / "host", 0));
    fs::create_directories(work / "guest");
    for (const char* f : {"net.KSD", "net.KSM"}) fs::copy_file(work / "host" / f, work / "guest" / f);
    const QString port = QString::number(FreePort());
    const QString data = KORVANNE_DATA_DIR;
    auto args = [&](const char* role, const QString& where) {
        return QStringList{"--data", data, "--work", QString::fromStdString((work / role).string()), "--scenario",
                           "net.KSD", where, "127.0.0.1:" + port, "--transcript",
                           QString::fromStdString((work / (std::string(role) + ".txt")).string())};
    };
    QProcess host;
    host.start(Runner(), args("host", "--host"));
    ASSERT_TRUE(host.waitForStarted(10000));
    QByteArray hostErr;
    ASSERT_TRUE(WaitUntilListening(host, port, hostErr)) << hostErr.toStdString();
    const RunOutput g = JoinListeningHost(args("guest", "--join"));
    RunOutput h = Finish(host, 60000);
    h.err = hostErr.toStdString() + h.err;
    EXPECT_EQ(h.status, 0) << h.err;
    EXPECT_EQ(g.status, 0) << g.err;
    const std::regex line("result: scenario=Jena date=1806-10-[0-9]{2} period=1 vp=-?[0-9]+ verdict=\"[^\"]+\" "
                          "hash=[0-9a-f]{16}\n");
    EXPECT_TRUE(std::regex_match(h.out, line)) << h.out;
    EXPECT_EQ(h.out, g.out);
    for (const RunOutput* r : {static_cast<const RunOutput*>(&h), &g})
        EXPECT_NE(r->err.find("stopped: game over after 0 movement ticks"), std::string::npos) << r->err;
    for (const char* role : {"host", "guest"}) {
        SCOPED_TRACE(role);
        const std::string t = ReadText(work / (std::string(role) + ".txt"));
        EXPECT_NE(t.find("\nvictory: "), std::string::npos) << t;
        EXPECT_NE(t.find("PhaseText: Campaign Over"), std::string::npos) << t;
        EXPECT_EQ(t.find("Orders Phase"), std::string::npos) << t;
    }
}

// The runners say why a newcomer is turned away: a runner host writes the
// guest it refused on standard error, and a runner guest that finds no
// session writes the reason the host gave.
TEST(NetworkRunner, TheRunnersSayWhyANewcomerIsTurnedAway) {
    testing::EnsureQtApplication();
    const fs::path work = korvanne::testing::TestWorkDir("net-runner");
    const QString data = KORVANNE_DATA_DIR;
    {
        // A guest of another scenario knocks at a runner host of "1806".
        const QString port = QString::number(FreePort());
        QProcess host;
        host.start(Runner(), {"--data", data, "--work", QString::fromStdString((work / "host").string()), "--host",
                              "127.0.0.1:" + port});
        ASSERT_TRUE(host.waitForStarted(10000));
        QByteArray err;
        ASSERT_TRUE(WaitUntilListening(host, port, err)) << err.toStdString();
        TcpSession other;
        other.SetHostAddress("127.0.0.1:" + port.toStdString());
        other.SetIdentity({"Jena", 1, 2});
        EXPECT_FALSE(other.Join("Korvanne", "Prussia"));
        EXPECT_EQ(other.LastError(), "The host plays the scenario \"1806\", this machine \"Jena\".");
        const QByteArray told = "korvanne-campaign: A player at 127.0.0.1 who came to join was refused: it plays the "
                                "scenario \"Jena\", this machine \"1806\".\n";
        QElapsedTimer waited;
        waited.start();
        while (!err.contains(told) && host.state() == QProcess::Running && waited.elapsed() < 60000) {
            host.waitForReadyRead(100);
            err += host.readAllStandardError();
        }
        EXPECT_TRUE(err.contains(told)) << err.toStdString();
        host.kill();
        host.waitForFinished(5000);
    }
    {
        // A runner guest asks a host whose guest was lost.
        TcpSession lostHost;
        lostHost.SetListenAddress("127.0.0.1");
        lostHost.SetListenPort(0);
        ASSERT_TRUE(lostHost.Host("Korvanne", "France"));
        const QString port = QString::number(lostHost.ListeningPort());
        {
            TcpSession first;
            first.SetHostAddress("127.0.0.1:" + port.toStdString());
            ASSERT_TRUE(first.Join("Korvanne", "Prussia"));
        }
        QElapsedTimer waited;
        waited.start();
        while (lostHost.HasPeer() && waited.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_FALSE(lostHost.HasPeer());
        QProcess guest;
        guest.start(Runner(), {"--data", data, "--work", QString::fromStdString((work / "guest").string()), "--join",
                               "127.0.0.1:" + port});
        ASSERT_TRUE(guest.waitForStarted(10000));
        // The host here answers from this test's event loop.
        waited.restart();
        while (guest.state() != QProcess::NotRunning && waited.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            guest.waitForFinished(10);
        }
        const RunOutput g = Finish(guest, 5000);
        EXPECT_EQ(g.status, 1) << g.err;
        EXPECT_NE(g.err.find("korvanne-campaign: no session at 127.0.0.1:" + port.toStdString() +
                             ": The session is closed: its game has lost its Prussian player and takes no new one.\n"),
                  std::string::npos)
            << g.err;
        lostHost.Close();
    }
}

}  // namespace
}  // namespace korvanne::net
