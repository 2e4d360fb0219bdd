// One hand-over's record synchronisation between a host and its guest in
// one process (the loopback): the compute-checksums message, the ready
// flags, the guest's 1317 checksum messages, the records that differ and
// the header, to sync complete.  Measured with identical copies, and with
// every division of the host changed.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/phase.h"
#include "net/loopback_session.h"
#include "net/netplay.h"
#include "rules/install_all.h"

namespace korvanne::net {
namespace {

struct Pair {
    LoopbackLink link;
    std::unique_ptr<HeadlessGame> host = MakeHeadlessGame(), guest = MakeHeadlessGame();
    std::unique_ptr<NetPlay> hostNet, guestNet;
    Pair() {
        for (HeadlessGame* g : {host.get(), guest.get()}) {
            TGameHeader& h = g->header();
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
            for (int s = 1; s <= kSides; ++s) side(*g, s).FogLevel = kFogEnemy;
            side(*g, kFrance).HostSide = 1;
            side(*g, kFrance).OrdersDone = 1;
            g->ownedFrontend->recordDisplay = false;
            InstallAllRules(*g);
        }
        host->vars.IsHost = 1;
        host->vars.LocalSide = kFrance;
        host->vars.OtherSide = kPrussia;
        guest->vars.LocalSide = kPrussia;
        guest->vars.OtherSide = kFrance;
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

}  // namespace
}  // namespace korvanne::net
