#include "net/fuzz_receiver.h"

#include "engine/phase.h"
#include "net/loopback_session.h"
#include "net/netplay.h"

namespace korvanne::net {

int FuzzReceiver(const std::uint8_t* data, std::size_t size) {
    auto game = MakeHeadlessGame();
    Game& g = *game;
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
    g.vars.LocalSide = kPrussia;
    g.vars.OtherSide = kFrance;
    InstallPhaseDriver(g);
    LoopbackLink link;
    NetPlay net(g, link.B());
    net.Install();
    net.SetLog([](const std::string&) {});
    // The host's own messages bring this machine to where the input's
    // message is taken: met (the first orders side), and for the records
    // and the header inside an exchange (its lists sent).
    auto fromHost = [&net](const Bytes& m) { net.Receive("France", m.data(), m.size()); };
    fromHost(EncodeOrdersSide(kFrance));
    const int id = MessageIdOf(data, data ? size : 0);
    const MessageRule* rule = RuleOf(id);
    if (rule && rule->when == Turn::RecordsAwaited) {
        fromHost(EncodeIdOnly(kMsgComputeChecksums));
        fromHost(EncodeIdOnly(kMsgChecksumListRequest));
    }
    const long before = net.Refused();
    static const std::uint8_t kNone[1] = {0};
    net.Receive("France", data ? data : kNone, data ? size : 0);
    return static_cast<int>(net.Refused() - before);
}

}  // namespace korvanne::net
