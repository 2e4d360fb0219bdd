// One hand-over's record synchronisation between a host and its guest in
// one process (the loopback): the compute-checksums message, the ready
// flags, the guest's 1317 checksum messages, the records that differ and
// the header, to sync complete.  Measured with identical copies, and with
// every division of the host changed.  Then both hand-overs of a period
// over TCP on 127.0.0.1, from the orders side's 94 to the peer's 87:
// France's exchange and Prussia's, each a median of single exchanges.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/phase.h"
#include "net/loopback_session.h"
#include "net/netplay.h"
#include "net/tcp_session.h"
#include "rules/install_all.h"

namespace korvanne::net {
namespace {

// A game of the bench's own: the whole map in play, 8 October 1806, a
// network game with France the host's side.
void SetUpBenchGame(HeadlessGame& g) {
    TGameHeader& h = g.header();
    h.ScenarioName.Set("Bench");
    h.PlayMinX = h.PlayMinY = 1;
    h.PlayMaxX = kMapCols;
    h.PlayMaxY = kMapRows;
    h.Year = h.StartYear = h.EndYear = 1806;
    h.Month = h.StartMonth = h.EndMonth = 10;
    h.Day = h.StartDay = 8;
    h.EndDay = 30;
    h.Period = h.StartPeriod = kMorning;
    h.Weather = 1;
    h.Networked = 1;
    for (int s = 1; s <= kSides; ++s) side(g, s).FogLevel = kFogEnemy;
    side(g, kFrance).HostSide = 1;
    side(g, kFrance).OrdersDone = 1;
    g.ownedFrontend->recordDisplay = false;
    InstallAllRules(g);
}

// The host plays France, the guest Prussia.
void SetUpBenchPair(HeadlessGame& host, HeadlessGame& guest) {
    for (HeadlessGame* g : {&host, &guest}) SetUpBenchGame(*g);
    host.vars.IsHost = 1;
    host.vars.LocalSide = kFrance;
    host.vars.OtherSide = kPrussia;
    guest.vars.LocalSide = kPrussia;
    guest.vars.OtherSide = kFrance;
}

struct Pair {
    LoopbackLink link;
    std::unique_ptr<HeadlessGame> host = MakeHeadlessGame(), guest = MakeHeadlessGame();
    std::unique_ptr<NetPlay> hostNet, guestNet;
    Pair() {
        SetUpBenchPair(*host, *guest);
        hostNet = std::make_unique<NetPlay>(*host, link.A());
        guestNet = std::make_unique<NetPlay>(*guest, link.B());
        hostNet->Install();
        guestNet->Install();
        link.A().SetIdentity(IdentityOf(*host));
        link.B().SetIdentity(IdentityOf(*guest));
        link.A().Host("Bench", "France");
        link.B().Join("Bench", "Prussia");
        Settle();
    }
    void Settle() {
        for (;;) {
            if (link.Pump()) continue;
            auto& s = *host->ownedScheduler;
            if (s.TickerOn(Ticker::NetSync) && host->vars.SideReady[1] && host->vars.SideReady[2]) {
                s.RunNextTick();
                continue;
            }
            return;
        }
    }
    // France's exchange, the host the orders side.
    void Exchange() {
        host->header().OrdersSide = guest->header().OrdersSide = kFrance;
        HeadlessGame* g = host.get();
        g->dispatcher.Post([g] {
            g->vars.SideReady[1] = g->vars.SideReady[2] = 0;
            g->scheduler->SetTicker(Ticker::NetSync, true);
            g->peer->SendComputeChecksums();
        });
        Settle();
    }
};

void BM_ExchangeOfIdenticalCopies(benchmark::State& state) {
    Pair p;
    for (auto _ : state) p.Exchange();
    state.counters["records"] = static_cast<double>(p.hostNet->LastExchange().recordsSent);
}
BENCHMARK(BM_ExchangeOfIdenticalCopies)->Unit(benchmark::kMicrosecond);

void BM_ExchangeOfEveryDivision(benchmark::State& state) {
    Pair p;
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int d = 1; d <= kDivisions; ++d) division(*p.host, d).Fatigue = static_cast<u16>(round + d);
        p.Exchange();
    }
    state.counters["records"] = static_cast<double>(p.hostNet->LastExchange().recordsSent);
}
BENCHMARK(BM_ExchangeOfEveryDivision)->Unit(benchmark::kMicrosecond);

// The same two games over TCP on 127.0.0.1, each with its own session, the
// event loop run between the steps.  The orders side's ready poll runs as
// soon as both flags are set, as the headless runner runs it.
struct TcpPair {
    std::unique_ptr<HeadlessGame> host = MakeHeadlessGame(), guest = MakeHeadlessGame();
    TcpSession hostSession, guestSession;
    std::unique_ptr<NetPlay> hostNet, guestNet;
    bool ready = false;

    TcpPair() {
        SetUpBenchPair(*host, *guest);
        hostNet = std::make_unique<NetPlay>(*host, hostSession);
        guestNet = std::make_unique<NetPlay>(*guest, guestSession);
        hostNet->Install();
        guestNet->Install();
        hostSession.SetListenAddress("127.0.0.1");
        hostSession.SetListenPort(0);
        hostSession.SetIdentity(IdentityOf(*host));
        guestSession.SetIdentity(IdentityOf(*guest));
        if (!hostSession.Host("Bench", "France")) return;
        guestSession.SetHostAddress("127.0.0.1:" + std::to_string(hostSession.ListeningPort()));
        if (!guestSession.Join("Bench", "Prussia")) return;
        hostNet->Connected();
        guestNet->Connected();
        // The guest has arrived and been given France's Orders Phase.
        ready = RunUntil([this] { return guestNet->ReceivedCount(kMsgOrdersSide) == 1; });
    }
    ~TcpPair() {
        guestSession.Close();
        hostSession.Close();
    }
    bool RunUntil(const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > 10000) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            for (HeadlessGame* g : {host.get(), guest.get()}) {
                auto& s = *g->ownedScheduler;
                if (s.TickerOn(Ticker::NetSync) && g->vars.SideReady[1] && g->vars.SideReady[2]) s.RunNextTick();
            }
        }
        return true;
    }
    // One hand-over with this side's machine the orders side: its End
    // Orders as the phase driver does it, until the peer has its 87.
    bool Exchange(HeadlessGame& orders, NetPlay& peer) {
        const long before = peer.ReceivedCount(kMsgOrdersSide);
        HeadlessGame* g = &orders;
        g->dispatcher.Post([g] {
            g->vars.SideReady[1] = g->vars.SideReady[2] = 0;
            g->scheduler->SetTicker(Ticker::NetSync, true);
            g->peer->SendComputeChecksums();
        });
        return RunUntil([&] { return peer.ReceivedCount(kMsgOrdersSide) > before; });
    }
    // After Prussia's exchange the host moves; its next Orders Phase is
    // France's again.
    bool NextPeriod() {
        HeadlessGame* g = host.get();
        g->dispatcher.Post([g] {
            g->scheduler->SetTicker(Ticker::Campaign, false);
            g->vars.Phase = kPhaseNone;
            g->header().OrdersSide = kFrance;
            g->peer->SendOrdersSide();
        });
        const long before = guestNet->ReceivedCount(kMsgOrdersSide);
        return RunUntil([&] { return guestNet->ReceivedCount(kMsgOrdersSide) > before; });
    }
};

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "bench_net";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// France's exchange (94 from the host until the guest has 87) and
// Prussia's (94 from the guest until the host has 87), one of each per
// period; the medians in microseconds.
void BM_TcpHandOvers(benchmark::State& state) {
    EnsureApplication();
    TcpPair p;
    if (!p.ready) {
        state.SkipWithError("the guest did not join over TCP");
        return;
    }
    std::vector<double> france, prussia;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        if (!p.Exchange(*p.host, *p.guestNet)) {
            state.SkipWithError("France's exchange did not end");
            return;
        }
        france.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
        t.start();
        if (!p.Exchange(*p.guest, *p.hostNet)) {
            state.SkipWithError("Prussia's exchange did not end");
            return;
        }
        prussia.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
        state.PauseTiming();
        const bool next = p.NextPeriod();
        state.ResumeTiming();
        if (!next) {
            state.SkipWithError("the next period did not begin");
            return;
        }
    }
    state.counters["france_median_us"] = Median(france);
    state.counters["prussia_median_us"] = Median(prussia);
    state.counters["refused"] = static_cast<double>(p.hostNet->Refused() + p.guestNet->Refused());
}
BENCHMARK(BM_TcpHandOvers)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
}  // namespace korvanne::net
