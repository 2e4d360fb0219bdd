#include "tests/fuzz/net_fuzz.h"

#include "engine/headless_frontend.h"
#include "engine/headless_game.h"
#include "engine/phase.h"
#include "net/loopback_session.h"
#include "net/messages.h"
#include "net/netplay.h"
#include "net/wire.h"

namespace korvanne::fuzz {

std::unique_ptr<HeadlessGame> SmallNetworkGame(u16 localSide) {
    auto game = MakeHeadlessGame();
    HeadlessGame& g = *game;
    TGameHeader& h = g.header();
    h.ScenarioName.Set("Fuzz");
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
    g.ownedFrontend->recordDisplay = false;
    for (int s = 1; s <= kSides; ++s) side(g, s).FogLevel = kFogMinimal;
    g.vars.LocalSide = localSide;
    g.vars.OtherSide = localSide == kPrussia ? kFrance : kPrussia;
    g.vars.IsHost = localSide == kFrance ? 1 : 0;
    InstallPhaseDriver(g);
    return game;
}

ReceiverResult FuzzReceiver(const std::uint8_t* data, std::size_t size) {
    auto game = SmallNetworkGame(kPrussia);
    HeadlessGame& g = *game;
    net::LoopbackLink link;
    net::NetPlay net(g, link.B());
    net.Install();
    net.SetLog([](const std::string&) {});
    // Each message through the dispatcher, as a message of the session
    // arrives: a handler that throws is reported as a failure.
    auto receive = [&](const std::uint8_t* p, std::size_t n) {
        g.dispatcher.Post([&net, p, n] { net.Receive("France", p, n); });
    };
    // The host's own messages bring this machine to where the input's
    // message is taken: met (the first orders side), and for the records
    // and the header inside an exchange (its lists sent).
    auto fromHost = [&](const net::Bytes& m) { receive(m.data(), m.size()); };
    fromHost(net::EncodeOrdersSide(kFrance));
    const int id = net::MessageIdOf(data, data ? size : 0);
    const net::MessageRule* rule = net::RuleOf(id);
    if (rule && (rule->when == net::Turn::RecordsAwaited || rule->when == net::Turn::ScoreAwaited)) {
        fromHost(net::EncodeIdOnly(net::kMsgComputeChecksums));
        fromHost(net::EncodeIdOnly(net::kMsgChecksumListRequest));
    }
    const long before = net.Refused();
    static const std::uint8_t kNone[1] = {0};
    receive(data ? data : kNone, data ? size : 0);
    return {static_cast<int>(net.Refused() - before), FailureReports(g)};
}

int FailureReports(const HeadlessGame& g) {
    if (!g.ownedFrontend) return 0;
    return static_cast<int>(g.ownedFrontend->Lines("failure: ").size());
}

std::string FirstFailure(const HeadlessGame& g) {
    if (!g.ownedFrontend) return "";
    const auto lines = g.ownedFrontend->Lines("failure: ");
    return lines.empty() ? "" : lines.front();
}

}  // namespace korvanne::fuzz
