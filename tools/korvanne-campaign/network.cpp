#include "tools/korvanne-campaign/network.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <iostream>

#include "engine/headless_play.h"
#include "engine/peer.h"

#include "net/checksums.h"
#include "net/net_runner.h"
#include "net/netplay.h"
#include "net/tcp_session.h"

namespace korvanne {

bool ParseNetworkRole(bool host, const std::string& value, NetworkRole& role) {
    role = {};
    role.host = host;
    std::string where;
    int port = 0;
    if (host) {
        // A bare port, or an address to listen on and a port.
        const std::string text = value.find(':') == std::string::npos ? ":" + value : value;
        if (!net::ParseHostAddress(text, where, port)) return false;
        role.listen = where;
        role.port = port;
        return true;
    }
    if (value.find(':') == std::string::npos || !net::ParseHostAddress(value, where, port) || where.empty())
        return false;
    role.address = value;
    return true;
}

struct NetworkRun::Impl {
    QCoreApplication app;
    HeadlessGame& g;
    NetworkRole role;
    net::TcpSession session;
    net::NetPlay net;
    Impl(int& argc, char** argv, HeadlessGame& game, const NetworkRole& r)
        : app(argc, argv), g(game), role(r), net(game, session) {}
    bool Connect();
};

NetworkRun::NetworkRun(int& argc, char** argv, HeadlessGame& g, const NetworkRole& role)
    : impl_(std::make_unique<Impl>(argc, argv, g, role)) {}

NetworkRun::~NetworkRun() = default;

void NetworkRun::Install() {
    Impl* p = impl_.get();
    p->net.Install();
    // What the receiver refuses goes to standard error and to the transcript.
    p->net.SetLog([p](const std::string& line) {
        std::cerr << "korvanne-campaign: " << line << "\n";
        HeadlessFrontend& fe = *p->g.ownedFrontend;
        if (fe.recordDisplay) fe.transcript.push_back("log: " + line);
    });
    // The guest's run ends with the loss of its host (the host's plays on
    // to the end): its game stops where it stands, and says so.
    if (!p->role.host) p->net.SetAfterLoss(net::NetPlay::AfterLoss::Stop);
    // The end of the game ends the run: nothing the other machine says
    // afterwards is taken.  Above all its goodbye, which the host sends as
    // its run ends and which would reach the guest sooner or later than the
    // guest's own end, as it happens: after the end the quit line is never
    // told, and a pair's transcripts are the same every time it plays.
    p->net.onFinished = [p] { p->session.HoldDelivery(true); };
    // The start-up's connection dialog, answered in code.
    p->g.ownedFrontend->connect = [p](Game&) {
        if (!p->Connect()) return false;
        p->net.Connected();
        return true;
    };
}

bool NetworkRun::Impl::Connect() {
    Impl* p = this;
    {
        p->session.SetIdentity(net::IdentityOf(p->g));
        p->session.HoldDelivery(true);
        if (p->role.host) {
            p->session.SetListenAddress(p->role.listen);
            p->session.SetListenPort(p->role.port);
            if (!p->session.Host("Korvanne", "France")) {
                std::cerr << "korvanne-campaign: " << p->session.LastError() << "\n";
                return false;
            }
            const std::string address = p->session.HostedAddress();
            std::cerr << "hosting on " << address << " (send " << address << " to the Prussian player)\n";
            return true;
        }
        p->session.SetHostAddress(p->role.address);
        const auto sessions = p->session.EnumerateSessions();
        if (sessions.empty()) {
            std::cerr << "korvanne-campaign: no session at " << p->role.address
                      << (p->session.LastError().empty() ? "" : ": " + p->session.LastError()) << "\n";
            return false;
        }
        if (!p->session.Join(sessions.front(), "Prussia")) {
            std::cerr << "korvanne-campaign: " << p->session.LastError() << "\n";
            return false;
        }
        return true;
    }
}

void NetworkRun::WindowShown() { impl_->session.HoldDelivery(false); }

bool NetworkRun::Play(const std::function<void(Game&)>& onNewDay) {
    Impl& p = *impl_;
    HeadlessGame& g = p.g;
    int lastDay = g.header().DayCount;
    QElapsedTimer quiet, watched;
    quiet.start();
    watched.start();
    // While it waits the runner sleeps in the event loop; this timer wakes
    // it now and then to look at the clock.
    QTimer wake;
    wake.setSingleShot(true);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // A new day is told first, whatever follows: the loss of the other
        // machine can start the night that brings it.
        if (g.header().DayCount != lastDay) {
            lastDay = g.header().DayCount;
            if (onNewDay) onNewDay(g);
        }
        if (p.net.PeerGone() && !p.role.host && !p.net.Finished()) {
            p.net.TellRefusals();
            why_ = "the host has gone";
            return false;
        }
        // The guest lost, the host goes on as a solitaire game.
        if (!IsNetworkGame(g)) break;
        const net::NetStep step = net::StepNetworked(g, *g.ownedScheduler, p.net);
        if (step == net::NetStep::Finished) break;
        if (step == net::NetStep::Progress) {
            quiet.restart();
            watched.restart();
            continue;
        }
        // The hand-over's watch counts the seconds this machine waits.
        if (watched.elapsed() >= g.ownedScheduler->Interval(Ticker::NetWatch)) {
            watched.restart();
            if (net::RunWatchTick(*g.ownedScheduler)) continue;
        }
        if (quiet.elapsed() > 120000) {
            p.net.TellRefusals();
            why_ = "nothing was heard from the other machine for two minutes";
            return false;
        }
        // Sleeps until something arrives (the heartbeat comes every second
        // once the guest is there; the timer wakes a host still waiting).
        wake.start(1000);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The host that finished alone lost its guest on the way; the guest's
    // game is over once the host's verdict has come, whatever follows, and a
    // goodbye after the end is no loss.
    const bool alone = p.role.host && p.net.LostBeforeEnd();
    if (alone) {
        why_ = "the Prussian player left before the end";
        if (!IsNetworkGame(g)) {
            // The rest of the game is played as the solitaire game it became.
            HeadlessPlay play;
            play.onNewDay = onNewDay;
            const HeadlessStop stop = PlayHeadless(g, *g.ownedScheduler, play);
            why_ += std::string("; France played on alone to the ") + HeadlessStopName(stop);
        }
    }
    p.net.TellRefusals();
    p.session.Flush();
    p.session.Close();
    return !alone;
}

std::uint64_t NetworkRun::Fingerprint() const { return net::SyncedFingerprint(impl_->g.state); }

}  // namespace korvanne
