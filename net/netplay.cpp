// NetPlay's wiring: the session's events into the dispatcher, the one
// way out to the peer, the start of a connection, the phase the host is
// seen in, and the identity a game offers its peer.  The other jobs live
// beside it: netplay_send.cpp (the senders the rules call),
// netplay_receive.cpp (the receiver and the event messages),
// netplay_exchange.cpp (the record synchronisation at each hand-over),
// netplay_session.cpp (joining, leaving, going on alone, the stall watch),
// netplay_battle.cpp (the battle messages and the guest's battle view) and
// netplay_chat.cpp (chat).
#include "net/netplay.h"


#include "engine/setup.h"


namespace korvanne::net {

NetPlay::NetPlay(Game& g, Session& session) : g_(g), session_(session) { SetLog({}); }

void NetPlay::Install() {
    Game* g = &g_;
    NetPlay* self = this;
    g_.peer = this;
    g_.scheduler->SetInterval(Ticker::NetSync, 200);
    g_.scheduler->SetHandler(Ticker::NetSync, [self] { self->NetSyncTickerTimer(); });
    g_.scheduler->SetInterval(Ticker::NetWatch, 1000);
    g_.scheduler->SetHandler(Ticker::NetWatch, [self] { self->WatchTick(); });

    SessionEvents e;
    e.addPlayer = [g, self](const std::string& player, bool remote) {
        if (!remote) return;   // the local player itself
        g->dispatcher.Post([self, player] { self->PlayerArrived(player); });
    };
    e.deletePlayer = [g, self](const std::string&, const Farewell& why) {
        g->dispatcher.Post([self, why] { self->PeerLeft(self->FarewellText(why)); });
    };
    e.message = [g, self](const std::string& player, Bytes m) {
        g->dispatcher.Post([self, player, m = std::move(m)] {
            // A message of the other machine says that its game runs, not
            // held up in a box (this player's own chat line comes back under
            // its own name); the hand-over's watch hears it only once the
            // receiver takes it (a refused message is of no use).
            if (player != self->session_.LocalPlayer()) self->peerBusy_ = false;
            self->Receive(player, m.data(), m.size());
        });
    };
    e.sessionLost = [g, self](const std::string& why) {
        g->dispatcher.Post([self, why] {
            self->PeerLeft("The connection to the " + self->PeerSideName() + " player was lost" +
                           (why.empty() ? "." : ": " + why));
        });
    };
    e.newcomerRefused = [g, self](const std::string& text) {
        g->dispatcher.Post([self, text] { self->NewcomerRefused(text); });
    };
    // A box open here holds the game inside its handler: the heartbeat
    // tells the peer, whose watch then waits as long as it takes.
    e.busy = [g] { return g->dispatcher.InHandler(); };
    e.heartbeat = [g, self](bool busy) { g->dispatcher.Post([self, busy] { self->peerBusy_ = busy; }); };
    session_.SetEvents(std::move(e));
}

// ---------------------------------------------------------------- sending

void NetPlay::Send(const Bytes& m) {
    if (peerGone_ || !session_.IsOpen()) return;
    const int id = MessageIdOf(m.data(), m.size());
    if (id >= 0 && id < 256) ++sent_[id];
    session_.Send(m);
}

void NetPlay::Connected() {
    TakeBaseline();
    const TGameHeader& h = g_.header();
    sendAllOnce_ = !IsNewGame(h) && g_.vars.IsHost;
}

// The machine that does not move the units shows the phase the host is in,
// as far as the host's messages tell it.
void NetPlay::FollowHostPhase(const char* phase) {
    if (g_.vars.IsHost || hostPhase_ == phase) return;
    hostPhase_ = phase;
    g_.frontend->SetLabel(Label::PhaseText, phase);
}

void NetPlay::ShowWaiting(const std::string& phase) {
    g_.frontend->SetLabel(Label::PhaseText, phase);
    g_.frontend->SetLabel(Label::MessageText, "Waiting...");
}

// ----------------------------------------------------------------- helpers

ScenarioIdentity IdentityOf(const Game& g) {
    ScenarioIdentity id;
    id.name = g.header().ScenarioName.Str();
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    };
    for (int x = 1; x <= kMapCols; ++x)
        for (int y = 1; y <= kMapRows; ++y) {
            const TMapCell& c = cell(g, x, y);
            const u8 ground[] = {c.Terrain, c.Hexside[0], c.Hexside[1], c.Hexside[2], c.RoadClass,
                                 c.Road[0], c.Road[1], c.Road[2], c.Road[3], c.Road[4], c.Road[5]};
            mix(ground, sizeof ground);
        }
    mix(&g.connections, sizeof g.connections);
    id.digest = h;
    const TGameHeader& hd = g.header();
    id.calendar = static_cast<std::uint32_t>(((hd.Year * 100u + hd.Month) * 100u + hd.Day) * 10u + hd.Period);
    return id;
}

}  // namespace korvanne::net
