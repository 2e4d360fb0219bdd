// Two campaign runners, two processes, play a whole "1806" over TCP on
// 127.0.0.1 and end with the same result line.
#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>
#include <QElapsedTimer>
#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "tests/net/net_fixture.h"

namespace korvanne::net {
namespace {

namespace fs = std::filesystem;

int FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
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
    QElapsedTimer waited;
    waited.start();
    while (!hostErr.contains("hosting on port") && host.state() == QProcess::Running && waited.elapsed() < 60000)
        if (host.waitForReadyRead(1000)) hostErr += host.readAllStandardError();
    hostErr += host.readAllStandardError();
    ASSERT_TRUE(hostErr.contains("hosting on port " + port.toLatin1())) << hostErr.toStdString();
    guest.start(runner, {"--data", data, "--work", QString::fromStdString((work / "guest").string()),
                         "--join", "127.0.0.1:" + port});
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
}

}  // namespace
}  // namespace korvanne::net
