// Two campaign runners, two processes, play a whole "1806" over TCP on
// 127.0.0.1 and end with the same result line.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/phase.h"
#include "net/loopback_session.h"
#include "net/net_runner.h"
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
    const fs::path work = fs::path(KORVANNE_BINARY_DIR) / "net-runner-test";
    fs::remove_all(work);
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
    const fs::path work = fs::path(KORVANNE_BINARY_DIR) / "net-runner-one-copy";
    fs::remove_all(work);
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

// The guest killed in the middle of the game: the host plays on alone to
// the end, and its save is a solitaire game's, which loads and plays.
TEST(NetworkRunner, TheHostOfAKilledGuestPlaysOnAndSavesASolitaireGame) {
    testing::EnsureQtApplication();
    const fs::path work = fs::path(KORVANNE_BINARY_DIR) / "net-runner-killed";
    fs::remove_all(work);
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
    QProcess guest;
    std::string hostErr = listening.toStdString();
    bool killed = false;
    for (int attempt = 0; attempt < 20 && !killed; ++attempt) {
        guest.start(Runner(), {"--data", data, "--work", QString::fromStdString((work / "guest").string()),
                               "--join", "127.0.0.1:" + port});
        ASSERT_TRUE(guest.waitForStarted(10000));
        // The third day reached: the guest is killed mid-day.  (A guest
        // that found no host yet has ended: it is seen to end only by a
        // wait on it.)
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 180000 && !guest.waitForFinished(50) && host.state() == QProcess::Running) {
            host.waitForReadyRead(50);
            hostErr += host.readAllStandardError().toStdString();
            if (hostErr.find("day 3:") != std::string::npos) {
                guest.kill();
                killed = true;
                break;
            }
        }
        guest.waitForFinished(10000);
        if (host.state() != QProcess::Running) break;
        if (!killed) QThread::msleep(250);
    }
    ASSERT_TRUE(killed) << hostErr;
    RunOutput h = Finish(host, 120000);
    h.err = hostErr + h.err;
    EXPECT_EQ(h.status, 1) << h.err;
    EXPECT_NE(h.err.find("the Prussian player left before the end; France played on alone to the game over"),
              std::string::npos) << h.err;
    EXPECT_NE(h.out.find("result: scenario=1806 date=1806-10-30"), std::string::npos) << h.out;
    ASSERT_TRUE(fs::exists(work / "host" / "alone.KSD"));
    // Loaded as a saved game, it is a solitaire game: no connection is asked.
    QProcess again;
    again.start(Runner(), {"--data", data, "--work", hostDir, "--scenario", "alone.KSD"});
    const RunOutput a = Finish(again, 60000);
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_NE(a.out.find("result: scenario=1806 date=1806-10-30"), std::string::npos) << a.out << a.err;
}

// A host waiting for its guest sleeps: the CPU time it uses over a few
// seconds of waiting stays within 1 % of them (with a clock tick or two
// of slack).
TEST(NetworkRunner, AWaitingHostUsesNoCpu) {
    testing::EnsureQtApplication();
    const fs::path work = fs::path(KORVANNE_BINARY_DIR) / "net-runner-idle";
    fs::remove_all(work);
    fs::create_directories(work);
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
    const fs::path work = fs::path(KORVANNE_BINARY_DIR) / ("net-runner-" + name);
    fs::remove_all(work);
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
