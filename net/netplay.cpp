#include "net/netplay.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>

#include "combat/battle_panel.h"
#include "combat/common.h"
#include "combat/strategy.h"
#include "engine/aggregates.h"
#include "engine/clock.h"
#include "engine/files.h"
#include "engine/hex.h"
#include "engine/phase.h"
#include "engine/stacks.h"
#include "engine/validate.h"
#include "net/checksums.h"

namespace korvanne::net {

namespace {

bool Side12(int s) { return s == kFrance || s == kPrussia; }

std::string SideName(int s) { return s == kFrance ? "France" : "Prussia"; }

// The battle type as the Prussian machine names it when a battle entry
// arrives: the host's own panel says "Hold" for a holding battle, this
// machine says "Holding".
std::string ReceivedBattleTypeName(int type) {
    return type == kHolding ? std::string("Holding") : StrategyCaption(type);
}

}  // namespace

NetPlay::NetPlay(Game& g, Session& session) : g_(g), session_(session) { SetLog({}); }

void NetPlay::Install() {
    Game* g = &g_;
    NetPlay* self = this;
    g_.peer = this;
    g_.scheduler->SetInterval(Ticker::NetSync, 200);
    g_.scheduler->SetHandler(Ticker::NetSync, [self] { self->NetSyncTickerTimer(); });

    SessionEvents e;
    e.addPlayer = [g, self](const std::string& player, bool remote) {
        if (!remote) return;   // the local player itself
        g->dispatcher.Post([self, player] { self->PlayerArrived(player); });
    };
    e.deletePlayer = [g, self](const std::string&) {
        g->dispatcher.Post([self] {
            self->PeerLeft(self->g_.vars.IsHost ? "The Prussian player has quit." : "The French player has quit.");
        });
    };
    e.message = [g, self](const std::string& player, Bytes m) {
        self->Heard(SteadyClockMs());
        g->dispatcher.Post([self, player, m = std::move(m)] { self->Receive(player, m.data(), m.size()); });
    };
    e.sessionLost = [g, self](const std::string& why) {
        g->dispatcher.Post([self, why] {
            const std::string who = self->g_.vars.IsHost ? "Prussian" : "French";
            self->PeerLeft("The connection to the " + who + " player was lost" + (why.empty() ? "." : ": " + why));
        });
    };
    e.tick = [g, self] {
        const long long now = SteadyClockMs();
        g->dispatcher.Post([self, now] { self->CheckStall(now); });
    };
    session_.SetEvents(std::move(e));
}

long long SteadyClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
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
    const bool newGame = h.StartPeriod == h.Period && h.StartDay == h.Day;
    sendAllOnce_ = !newGame && g_.vars.IsHost;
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

void NetPlay::SendTickStatus(Game&) {
    const int progress = g_.vars.MovementTick * kDivisions + g_.vars.SelectedDivision;
    Send(EncodeTickStatus(g_.header(), progress));
}

void NetPlay::SendDivisionPosition(Game&, int d) {
    if (d < 1 || d > kDivisions) return;
    const TDivisionRec& r = division(g_, d);
    Send(EncodeUnitMoved(1, d, r.X, r.Y));
}

void NetPlay::SendUnitMoved(Game&, MovedUnitKind kind, int index) {
    int x = 0, y = 0;
    if (kind == 1 && index >= 1 && index <= kDivisions) {
        x = division(g_, index).X;
        y = division(g_, index).Y;
    } else if (kind == 2 && index >= 1 && index <= kCorps) {
        x = corps(g_, index).X;
        y = corps(g_, index).Y;
    } else if (kind == 3 && index >= 1 && index <= kArmies) {
        x = army(g_, index).X;
        y = army(g_, index).Y;
    } else {
        return;
    }
    Send(EncodeUnitMoved(kind, index, x, y));
}

void NetPlay::SendOrdersSide(Game&) {
    exchangeOpen_ = false;
    Send(EncodeOrdersSide(g_.header().OrdersSide));
}
void NetPlay::SendOrdersRequested(Game&) { Send(EncodeOrdersRequested(g_.vars.LocalSide)); }

void NetPlay::SendComputeChecksums(Game&) {
    // At the end of the game the night step's new date goes first: no
    // Movement Phase follows to carry it.
    if (g_.header().GameOver && g_.vars.IsHost) SendTickStatus(g_);
    ComputeRecordChecksums();
    Send(EncodeIdOnly(kMsgComputeChecksums));
}

void NetPlay::SendCorpsShattered(Game&, int k) { Send(EncodeCorpsShattered(k)); }

void NetPlay::SendBattleEntry(Game&) {
    const int b = g_.vars.CurrentBattle;
    if (b < 1 || b > kBattles) return;
    Send(EncodeBattleSlot(b, g_.BattleTable[b]));
}

void NetPlay::SendBattleStart(Game&) {
    const int b = g_.vars.CurrentBattle;
    if (b < 1 || b > kBattles) return;
    Send(EncodeBattleStart(b, g_.vars.BattleSideA, g_.vars.BattleSideB, g_.BattleTable[b]));
}

void NetPlay::SendBattleStrategy(Game&, int s) { Send(EncodeBattleStrategy(s)); }
void NetPlay::SendBattleLocation(Game&, int x, int y) { Send(EncodeBattleLocation(x, y)); }

void NetPlay::SendCavalryBattle(Game&, const CavalryBattleValues& v) {
    const int side1[5] = {v.france.strength, v.france.hitsTaken, v.france.quality, v.france.morale, v.france.fatigue};
    const int side2[5] = {v.prussia.strength, v.prussia.hitsTaken, v.prussia.quality, v.prussia.morale,
                          v.prussia.fatigue};
    const int winner = v.winner;
    const int b = g_.vars.CurrentBattle;
    int x = 0, y = 0;
    if (b >= 1 && b <= kBattles) {
        x = g_.BattleTable[b].X;
        y = g_.BattleTable[b].Y;
    }
    Send(EncodeCavalryBattle(g_.vars.BattleSideA, g_.vars.BattleSideB, x, y, side1, side2, winner));
}

void NetPlay::SendDivisionWithdrawing(Game&, int d) {
    if (d < 1 || d > kDivisions) return;
    const TDivisionRec& r = division(g_, d);
    Send(EncodeDivisionWithdrawing(d, r.X, r.Y));
}

void NetPlay::SendBattleLogLine(Game&, std::string_view line) { Send(EncodeBattleLogLine(line)); }
void NetPlay::SendBattleEnded(Game&) { Send(EncodeIdOnly(kMsgBattleEnded)); }
void NetPlay::SendDivisionSurrendered(Game&, int d) { Send(EncodeDivisionSurrendered(d)); }

void NetPlay::SendChat(std::string_view text) {
    const std::string line = Utf8ToLatin1(text).substr(0, 40);
    const Bytes m = EncodeChatLine(line);
    Send(m);
    // The own copy goes through this machine's receiver, as the peer's does.
    if (session_.IsOpen()) session_.SendToSelf(m);
}

// ------------------------------------------------------------ the exchange

// The machine that starts the checksum comparison: the one whose side has
// just given its orders, and the host once the game is over (the final
// header, with the verdict, must reach the other machine).
bool NetPlay::ActsAsOrdersSide() const {
    const GameVars& v = g_.vars;
    if (v.LocalSide != 0 && v.LocalSide == g_.header().OrdersSide) return true;
    return g_.header().GameOver != 0 && v.IsHost;
}

void NetPlay::ComputeRecordChecksums() {
    StoreAllChecksums(g_.state);
    current_ = {};
    if (!exchangeOpen_) {
        // The hand-over begins: the stall watch counts from here.
        exchangeOpen_ = true;
        lastHeardMs_ = std::max(lastHeardMs_, SteadyClockMs());
    }
    if (ActsAsOrdersSide()) {
        step_ = ExchangeStep::AwaitingReady;
        const int s = g_.vars.LocalSide;
        if (s == kFrance || s == kPrussia) g_.vars.SideReady[s] = 1;
    } else {
        step_ = ExchangeStep::ReadySent;
        Send(EncodeIdOnly(kMsgSyncReady));
    }
}

void NetPlay::NetSyncTickerTimer() {
    if (!g_.scheduler->TickerOn(Ticker::NetSync)) return;
    if (peerGone_) {
        g_.scheduler->SetTicker(Ticker::NetSync, false);
        GoOnAlone();
        return;
    }
    if (!g_.vars.SideReady[1] || !g_.vars.SideReady[2]) return;
    g_.scheduler->SetTicker(Ticker::NetSync, false);
    if (ActsAsOrdersSide()) {
        step_ = ExchangeStep::AnsweringLists;
        nextList_ = 0;
        nextListIndex_ = 1;
        Send(EncodeIdOnly(kMsgChecksumListRequest));
    }
}

void NetPlay::SendChecksumLists() {
    TGameState& s = g_.state;
    for (int order = 0; order < kRecordKinds; ++order) {
        const RecordTable& t = RecordTableAt(order);
        if (t.kind == RecordKind::Score) {
            Send(EncodeScoreChecksum(s.Tail.TailChecksum));
            ++current_.listMessagesSent;
        } else if (t.kind == RecordKind::Header) {
            Send(EncodeHeaderChecksum(s.Header.HeaderChecksum));
            ++current_.listMessagesSent;
        } else {
            for (int i = 1; i <= t.count; ++i) {
                Send(EncodeChecksum(t.checksumId, i, StoredChecksum(s, t, i)));
                ++current_.listMessagesSent;
            }
        }
    }
}

void NetPlay::OnChecksumListRequest() {
    // The checksums are computed again: the state may have changed since 94.
    StoreAllChecksums(g_.state);
    current_ = {};
    step_ = ExchangeStep::TakingRecords;
    SendChecksumLists();
}

// The peer's lists come in their fixed order, each in ascending indexes,
// the header checksum last: a checksum anywhere else is out of turn.
bool NetPlay::TakeListEntry(int id, int index) {
    const RecordTable& due = RecordTableAt(nextList_);
    if (index != nextListIndex_) {
        Refuse(id, "the checksum of " + std::string(due.name) + " " + IntText(index) + " came where " +
                       IntText(nextListIndex_) + " was due");
        return false;
    }
    if (++nextListIndex_ > due.count) {
        nextListIndex_ = 1;
        ++nextList_;
    }
    return true;
}

void NetPlay::On(const ChecksumMsg& m) {
    const RecordTable& t = *m.t;
    const int index = m.index;
    if (!TakeListEntry(t.checksumId, index)) return;
    if (sendAllOnce_ || m.checksum != StoredChecksum(g_.state, t, index) || ChangedSinceBaseline(t, index)) {
        Send(EncodeRecord(t, index, RecordBytes(g_.state, t, index)));
        ++current_.recordsSent;
    }
}

void NetPlay::On(const RecordMsg& m) {
    const RecordTable& t = *m.t;
    std::memcpy(RecordBytes(g_.state, t, m.index), m.record.data(), static_cast<std::size_t>(t.recordBytes));
    ++current_.recordsTaken;
}

void NetPlay::On(const ScoreChecksumMsg& m) {
    TakeListEntry(kMsgScoreChecksum, 1);
    if (sendAllOnce_ || m.checksum != g_.tail().TailChecksum ||
        ChangedSinceBaseline(RecordTableOf(RecordKind::Score), 0)) {
        Send(EncodeScoreBlock(g_.tail()));
        ++current_.recordsSent;
    }
}

void NetPlay::On(const ScoreBlockMsg& m) {
    g_.state.Tail = m.tail;
    ++current_.recordsTaken;
}

void NetPlay::On(const GameHeaderMsg& m) {
    const TGameHeader& h = m.h;
    // The weather is told when the low byte of the received word is not
    // this machine's weather (the game never sends a high byte).
    const bool weatherChanged = h.Weather != g_.header().Weather;
    if (!TakeHeader(h, kMsgGameHeader)) return;
    step_ = ExchangeStep::AwaitingOrdersSide;
    Send(EncodeIdOnly(kMsgSyncComplete));
    ++exchanges_;
    last_ = current_;
    TakeBaseline();
    // The map grid never travels: the machine that does not move the units
    // derives its hex control from the towns and divisions it now holds.
    if (!g_.vars.IsHost) {
        DeriveHexControl(g_);
        RebuildHexStacks(g_);
    }
    if (onExchangeDone) onExchangeDone();
    if (weatherChanged && h.Weather >= 1 && h.Weather <= 3)
        g_.frontend->ShowGameMessage("Weather is " + WeatherText(h.Weather));
}

void NetPlay::On(const HeaderChecksumMsg&) {
    TakeListEntry(kMsgHeaderChecksum, 1);
    step_ = ExchangeStep::AwaitingSyncComplete;
    Send(EncodeGameHeader(g_.header()));
}

void NetPlay::On(const SyncReadyMsg&) {
    const int s = g_.vars.OtherSide;
    if (s == kFrance || s == kPrussia) g_.vars.SideReady[s] = 1;
}

void NetPlay::On(const OrdersRequestedMsg&) {
    g_.frontend->SetEnabled(Control::RequestOrdersBtn, false);
    g_.vars.OrdersRequested = 1;
    g_.frontend->SetLabel(Label::MessageText, "Orders Requested");
}

void NetPlay::OnSyncComplete() {
    ++exchanges_;
    last_ = current_;
    TakeBaseline();
    sendAllOnce_ = false;
    if (onExchangeDone) onExchangeDone();
    TGameHeader& h = g_.header();
    if (h.GameOver && g_.vars.IsHost) {
        // The last exchange of the game: the other machine opens its victory
        // screen on 91.
        exchangeOpen_ = false;
        step_ = ExchangeStep::None;
        Send(EncodeIdOnly(kMsgStartMovement));
        finished_ = true;
        return;
    }
    h.OrdersSide = h.OrdersSide == kPrussia ? 0 : kPrussia;
    // Prussia's exchange ends with the host's 91; France's with Prussia's
    // Orders Phase.
    step_ = h.OrdersSide == 0 ? ExchangeStep::AwaitingStartMovement : ExchangeStep::None;
    SendOrdersSide(g_);
    // The other player gives orders now: this machine waits, and says so.
    if (h.OrdersSide != 0 && h.OrdersSide != g_.vars.LocalSide) ShowWaiting("Enemy Orders Phase");
}

void NetPlay::On(const OrdersSideMsg& m) {
    const int v = m.side;
    step_ = ExchangeStep::None;
    started_ = true;
    exchangeOpen_ = false;
    hostPhase_.clear();
    GameVars& vars = g_.vars;
    vars.CurrentBattle = 0;
    g_.header().OrdersSide = static_cast<u16>(v);
    if (v == 0) {
        Send(EncodeIdOnly(kMsgStartMovement));
        NetStartMovement();
    } else if (v == vars.LocalSide) {
        g_.frontend->ShowGameMessage("Orders Phase");
        BeginOrdersPhase(g_);
    } else {
        g_.frontend->ShowGameMessage(vars.LocalSide == kFrance ? "Prussian Orders Phase" : "French Orders Phase");
        ShowWaiting("Enemy Orders Phase");
    }
}

void NetPlay::NetStartMovement() {
    g_.frontend->SetEnabled(Control::RequestOrdersBtn, true);
    SendTickStatus(g_);
    if (!g_.vars.IsHost) return;
    BeginMovementPhase(g_);
    // As in a solitaire game, a lone computer-run side plans once more
    // after its first night step.
    if (g_.header().AITurn == 1 && g_.header().Period == kMorning && g_.hooks.RunComputerOpponent)
        g_.hooks.RunComputerOpponent(g_);
}

void NetPlay::OnStartMovement() {
    step_ = ExchangeStep::None;
    GameVars& v = g_.vars;
    exchangeOpen_ = false;
    hostPhase_.clear();
    if (!g_.header().GameOver) {
        FollowHostPhase("Movement Phase");
        v.MovementTick = 0;
        v.SelectedDivision = 0;
        // Request Orders is open again for the new Movement Phase.
        g_.frontend->SetEnabled(Control::RequestOrdersBtn, true);
        return;
    }
    if (!finished_) {
        finished_ = true;
        g_.frontend->ShowVictoryScreen(g_);
        ShowCampaignOver(g_);
    }
}

void NetPlay::TakeBaseline() {
    if (!baseline_) baseline_ = std::make_unique<TGameState>();
    *baseline_ = g_.state;
}

// Whether record `index` differs from the last exchange's copy, its checksum
// field aside (the checksums are computed afresh at every exchange).
bool NetPlay::ChangedSinceBaseline(const RecordTable& t, int index) const {
    if (!baseline_) return false;
    const std::uint8_t* now = RecordBytes(g_.state, t, index);
    const std::uint8_t* then = RecordBytes(*baseline_, t, index);
    const auto c = static_cast<std::size_t>(t.checksumOffset);
    const auto n = static_cast<std::size_t>(t.recordBytes);
    return std::memcmp(now, then, c) != 0 || std::memcmp(now + c + 4, then + c + 4, n - c - 4) != 0;
}

// ------------------------------------------------------- joining, leaving

void NetPlay::PlayerArrived(const std::string& player) {
    // One guest a game: after a loss the session takes no newcomer.
    if (!g_.vars.IsHost || started_ || peerGone_) return;
    started_ = true;
    Log("  " + player + " has arrived!");
    Send(EncodeGameParameters(g_.header()));
    TGameHeader& h = g_.header();
    if (h.OrdersSide == 0) h.OrdersSide = 1;
    SendOrdersSide(g_);
    if (h.OrdersSide == g_.vars.LocalSide) {
        g_.frontend->ShowGameMessage("Orders Phase");
        BeginOrdersPhase(g_);
    } else {
        ShowWaiting("Enemy Orders Phase");
    }
}

void NetPlay::PeerLeft(const std::string& text) {
    if (peerGone_) return;
    peerGone_ = true;
    lostBeforeEnd_ = !finished_;
    exchangeOpen_ = false;
    step_ = ExchangeStep::None;
    // The session is over: no newcomer is taken into it.
    session_.Close();
    Log(text);
    ShowChat();
    // Nothing waits for the other machine any longer: the ready poll stops,
    // and a battle waiting for the other player's strategy gets the
    // computer's.
    g_.scheduler->SetTicker(Ticker::NetSync, false);
    if (g_.vars.IsHost && g_.vars.Phase == kPhaseCombat && InBattle(g_)) {
        TBattleRec& b = g_.BattleTable[g_.vars.CurrentBattle];
        const int B = g_.vars.BattleSideB;
        if (g_.vars.AwaitingOtherStrategy && Side12(B)) {
            ChooseComputerStrategy(g_, B);
            FightAwaitedBattle(g_);
        } else if (Side12(B) && b.Strategy[SideIdx(B)] == 0 && b.StrategyState == 0 && onOtherStrategy) {
            ChooseComputerStrategy(g_, B);
            b.StrategyState = 1;
            onOtherStrategy();
        }
    }
    // The guest's battle panel waits for nothing more from the host.
    if (!g_.vars.IsHost && onBattleReport) onBattleReport(true);
    g_.frontend->ShowGameMessage(text);
    GoOnAlone();
}

// With the other machine gone nothing waits for it any longer.  At the end
// of the game there is nothing left to tell.  Before the end the game
// becomes what it now is, a solitaire game with the absent side run by the
// computer; an exchange under way or the other side's Orders Phase ends, and
// the game goes on from there.
void NetPlay::GoOnAlone() {
    if (!peerGone_) return;
    if (g_.header().GameOver) {
        if (g_.vars.IsHost) finished_ = true;
        return;
    }
    if (!lostBeforeEnd_ || !IsNetworkGame(g_)) return;
    const bool wasHost = g_.vars.IsHost != 0;
    const bool ownOrdersGiven = g_.header().OrdersSide == g_.vars.LocalSide;
    BecomeSolitaire();
    if (g_.vars.Phase != kPhaseNone || g_.scheduler->TickerOn(Ticker::Campaign) ||
        g_.scheduler->TickerOn(Ticker::Battle))
        return;   // the phase under way goes on by itself
    if (wasHost || ownOrdersGiven) {
        // The orders given here stand: the Movement Phase follows.
        g_.frontend->SetEnabled(Control::RequestOrdersBtn, true);
        BeginMovementPhase(g_);
    } else {
        // The machine that did not move the units starts from the last
        // hand-over with its own side's orders.
        g_.frontend->ShowGameMessage("Orders Phase");
        BeginOrdersPhase(g_);
    }
}

void NetPlay::BecomeSolitaire() {
    GameVars& v = g_.vars;
    const int absent = v.LocalSide == kPrussia ? kFrance : kPrussia;
    side(g_, absent).Human = 0;
    side(g_, kFrance).HostSide = 0;
    side(g_, kPrussia).HostSide = 0;
    g_.header().Networked = 0;
    g_.header().OrdersSide = 0;
    v.IsHost = 0;
    // The side played here, as a loaded solitaire game finds it.
    v.LocalSide = 0;
    if (side(g_, kFrance).Human) v.LocalSide = kFrance;
    if (side(g_, kPrussia).Human) v.LocalSide = kPrussia;
    v.OrdersRequested = 0;
    // The computer opponent needs its memory of earlier games.
    if (g_.hooks.LoadHistoryForGame) g_.hooks.LoadHistoryForGame(g_);
    const std::string who = absent == kFrance ? "France" : "Prussia";
    const std::string text = "The computer now gives " + who + "'s orders: the game goes on as a solitaire game.";
    Log(text);
    g_.frontend->ShowGameMessage(text);
}

void NetPlay::CheckStall(long long nowMs) {
    if (peerGone_ || finished_ || !exchangeOpen_ || nowMs - lastHeardMs_ < stallMs_) return;
    const std::string who = g_.vars.IsHost ? "Prussian" : "French";
    const long long seconds = stallMs_ / 1000;
    PeerLeft("Nothing has come from the " + who + " player for " + IntText(seconds) +
             (seconds == 1 ? " second" : " seconds") + " in the hand-over: the connection is closed.");
}

// -------------------------------------------------------- event messages

int NetPlay::LocalFog() const { return LocalFogLevel(g_); }

void NetPlay::RepaintMap() {
    RebuildHexStacks(g_);
    g_.frontend->Repaint();
    g_.frontend->ProcessPendingEvents();
}

void NetPlay::On(const GameParametersMsg& m) { TakeHeader(m.h, kMsgGameParameters); }

void NetPlay::On(const TickStatusMsg& m) {
    const TGameHeader& h = m.h;
    if (!TakeHeader(h, kMsgTickStatus)) return;
    // Sent with the ninth tick behind it, the status says the host's
    // Movement Phase is over: what holds the host then is its Combat Phase.
    if (m.progress >= kTicksPerPhase * kDivisions) FollowHostPhase("Combat Phase");
    g_.frontend->SetProgress(std::clamp<int>(m.progress, 0, kProgressMax));
    g_.frontend->SetLabel(Label::MessageText, "..In progress..");
    g_.vars.TimeText = PeriodText(h.Period);
    g_.vars.DateText = DateTextOf(h.Year, h.Month, h.Day);
    g_.frontend->SetLabel(Label::TimeCap, g_.vars.TimeText);
    g_.frontend->SetLabel(Label::DateCap, g_.vars.DateText);
    RepaintMap();
}

void NetPlay::On(const UnitMovedMsg& m) {
    const int kind = m.kind, index = m.index, x = m.x, y = m.y;
    if (kind == kMovedDivision) {
        division(g_, index).X = static_cast<u16>(x);
        division(g_, index).Y = static_cast<u16>(y);
        FollowHostPhase("Movement Phase");   // divisions step only in the host's movement ticks
        RepaintMap();
    } else if (kind == kMovedCorps) {
        corps(g_, index).X = static_cast<u16>(x);
        corps(g_, index).Y = static_cast<u16>(y);
    } else {
        army(g_, index).X = static_cast<u16>(x);
        army(g_, index).Y = static_cast<u16>(y);
    }
}

void NetPlay::On(const CorpsShatteredMsg& m) {
    const int k = m.corps;
    if (LocalFog() == kFogFull) return;
    const int l = corps(g_, k).Leader;
    const std::string name = l >= 1 && l <= kLeaders ? leader(g_, l).Name.Str() : "";
    g_.frontend->ShowGameMessage(Cut(name + " has been shattered.", 39));
}

void NetPlay::FillBattleView() {
    const TBattleRec& b = g_.BattleTable[g_.vars.CurrentBattle];
    const int sides[2] = {g_.vars.BattleSideA, g_.vars.BattleSideB};
    for (int j = 0; j < 2; ++j) {
        const int i = SideIdx(sides[j]);
        view_.sideLbl[j] = SideName(sides[j]);
        view_.leaderLbl[j].clear();
        const int k = b.Commander[i];
        if (k >= 1 && k <= kCorps) {
            const int l = corps(g_, k).Leader;
            if (l >= 1 && l <= kLeaders) view_.leaderLbl[j] = leader(g_, l).Name.Str();
        }
        view_.strength[j][0] = b.Infantry[i];
        view_.strength[j][1] = b.Cavalry[i];
        view_.strength[j][2] = b.Artillery[i];
        view_.losses[j][0] = b.InfantryHits[i];
        view_.losses[j][1] = b.CavalryHits[i];
        view_.losses[j][2] = b.ArtilleryHits[i];
    }
}

void NetPlay::On(const BattleSlotMsg& m) {
    const int slot = m.slot;
    const TBattleRec& b = m.battle;
    view_.selectStrategyShown = false;
    g_.vars.CurrentBattle = static_cast<u16>(slot);
    g_.BattleTable[slot] = b;
    // The Prussian machine's own side stands in the first column.
    view_.losses[0][0] = b.InfantryHits[1];
    view_.losses[0][1] = b.CavalryHits[1];
    view_.losses[0][2] = b.ArtilleryHits[1];
    view_.losses[1][0] = b.InfantryHits[0];
    view_.losses[1][1] = b.CavalryHits[0];
    view_.losses[1][2] = b.ArtilleryHits[0];
    const std::string type = ReceivedBattleTypeName(b.BattleType);
    if (!type.empty()) view_.btlTypeLbl = type;
    if (onBattleReport) onBattleReport(false);
}

void NetPlay::On(const BattleStartMsg& m) {
    const int slot = m.slot, senderA = m.sideA, senderB = m.sideB;
    const TBattleRec& b = m.battle;
    GameVars& v = g_.vars;
    FollowHostPhase("Battle Phase");
    v.CurrentBattle = static_cast<u16>(slot);
    v.BattleSideA = static_cast<u16>(senderB);
    v.BattleSideB = static_cast<u16>(senderA);
    g_.BattleTable[slot] = b;
    FillBattleView();
    for (auto& line : BtlMemoModifiers(g_)) view_.memo.push_back(line);
    view_.selectStrategyShown = true;
    if (onBattleToCommand && !v.IsHost) {
        onBattleToCommand();
    } else {
        // Nobody here to ask: the computer chooses this side's strategy, so
        // the host's battle never waits for an answer that cannot come.
        ChooseComputerStrategy(g_, v.BattleSideA);
        view_.selectStrategyShown = false;
        SendBattleStrategy(g_, g_.BattleTable[slot].Strategy[SideIdx(v.BattleSideA)]);
    }
}

void NetPlay::On(const BattleStrategyMsg& m) {
    const int s = m.strategy;
    const int B = g_.vars.BattleSideB;
    if (!InBattle(g_) || !Side12(B)) { Refuse(kMsgBattleStrategy, "no battle is being fought"); return; }
    TBattleRec& b = g_.BattleTable[g_.vars.CurrentBattle];
    b.Strategy[SideIdx(B)] = static_cast<u16>(s);
    if (g_.vars.AwaitingOtherStrategy) {
        // The battle this machine fights at once was waiting for it.
        FightAwaitedBattle(g_);
        return;
    }
    b.StrategyState = 1;
    if (onOtherStrategy) onOtherStrategy();
}

void NetPlay::On(const BattleLocationMsg& m) {
    const int x = m.x, y = m.y;
    g_.vars.BattleHexX = static_cast<u16>(x);
    g_.vars.BattleHexY = static_cast<u16>(y);
    FollowHostPhase("Battle Phase");
    view_.memo.clear();
    view_.memo.push_back(" Modifiers");
    // Under Full fog the battle is not shown: the player learns of it by report.
    if (LocalFog() == kFogFull) return;
    g_.frontend->ScrollToCell(x, y);
    RepaintMap();
    g_.frontend->SetBottomPanelMode(BottomPanelMode::Battle);
}

void NetPlay::On(const CavalryBattleMsg& m) {
    const int senderA = m.sideA, senderB = m.sideB, x = m.x, y = m.y;
    GameVars& v = g_.vars;
    FollowHostPhase("Battle Phase");
    v.BattleSideA = static_cast<u16>(senderB);
    v.BattleSideB = static_cast<u16>(senderA);
    // Column 1 is this machine's side.
    const int own = SideIdx(v.BattleSideA), other = 1 - own;
    for (int k = 0; k < 5; ++k) {
        view_.cavalry[0][k] = m.values[own][k];
        view_.cavalry[1][k] = m.values[other][k];
    }
    view_.cavSideText[0] = SideName(v.BattleSideA);
    view_.cavSideText[1] = SideName(v.BattleSideB);
    g_.frontend->ScrollToCell(x, y);
    g_.frontend->Repaint();
    g_.frontend->ProcessPendingEvents();
    if (g_.frontend->HasCavalryBattlePanel()) {
        CavalryBattleValues cv;
        auto fill = [&m](CavalrySideValues& sv, int side) {
            const int* v = m.values[side - 1];
            sv.strength = v[0];
            sv.hitsTaken = v[1];
            sv.quality = v[2];
            sv.morale = v[3];
            sv.fatigue = v[4];
        };
        fill(cv.france, kFrance);
        fill(cv.prussia, kPrussia);
        cv.winner = m.winner;
        g_.frontend->ShowCavalryBattle(g_, cv);
    }
    g_.frontend->SetBottomPanelMode(BottomPanelMode::CavalryBattle);
    g_.frontend->ShowGameMessage("Cavalry Battle");
    g_.frontend->SetBottomPanelMode(BottomPanelMode::None);
}

void NetPlay::On(const DivisionWithdrawingMsg& m) {
    const int d = m.division, x = m.x, y = m.y;
    FollowHostPhase("Battle Phase");
    if (LocalFog() == kFogFull) return;
    g_.frontend->ScrollToCell(x, y);
    g_.frontend->ShowGameMessage(Cut(division(g_, d).Name.Str() + " is withdrawing.", 31));
}

void NetPlay::OnChatLine(const std::string& player, const ChatLineMsg& m) {
    const std::string& text = m.text;
    // Plain text only: the line is shown as it is, never as rich text.
    Log(player + ">    " + Latin1ToUtf8(text));
    ShowChat();
}

void NetPlay::On(const BattleLogLineMsg& m) {
    view_.memo.push_back(Latin1ToUtf8(m.line));
    if (onBattleReport) onBattleReport(false);
}

void NetPlay::OnBattleEnded() {
    g_.vars.BattleHexX = 0;
    g_.vars.BattleHexY = 0;
    g_.frontend->SetBottomPanelMode(BottomPanelMode::None);
    if (onBattleReport) onBattleReport(true);
}

void NetPlay::On(const DivisionSurrenderedMsg& m) {
    const int d = m.division;
    // A division already removed is not removed, nor counted, twice.
    if (division(g_, d).OffMap == kRemovedMarker) return;
    if (LocalFog() != kFogFull)
        g_.frontend->ShowGameMessage(Cut(division(g_, d).Name.Str() + " has surrendered.", 32));
    RemoveDivision(g_, d);
}

// ---------------------------------------------------------- the receiver

// A refusal goes to the log, not to the player: it is the machines'
// business, and a player cannot act on it.
void NetPlay::Refuse(int id, const std::string& why) {
    ++refused_;
    const MessageRule* rule = RuleOf(id);
    lastRefusal_ = "Refused message " + IntText(id) + (rule ? std::string(" (") + rule->name + ")" : "") + ": " + why;
    log_(lastRefusal_);
}

void NetPlay::SetLog(std::function<void(const std::string&)> log) {
    if (!log) log = [](const std::string& line) { std::cerr << "korvanne: " << line << "\n"; };
    log_ = std::move(log);
}

ReceiverState NetPlay::State() const {
    ReceiverState s;
    const GameVars& v = g_.vars;
    s.isHost = v.IsHost != 0;
    s.localSide = v.LocalSide;
    s.otherSide = v.OtherSide;
    s.ordersSide = g_.header().OrdersSide;
    s.gameOver = g_.header().GameOver != 0;
    s.met = started_;
    s.otherReady = (v.OtherSide == kFrance || v.OtherSide == kPrussia) && v.SideReady[v.OtherSide] != 0;
    s.step = step_;
    s.nextListId = step_ == ExchangeStep::AnsweringLists && nextList_ < kRecordKinds
                       ? RecordTableAt(nextList_).checksumId : 0;
    return s;
}

// A header from the other machine is taken whole once it passes the checks
// of a loaded file, or refused and the game's own kept.
bool NetPlay::TakeHeader(const TGameHeader& h, int id) {
    if (auto bad = ValidateHeader(h)) {
        Refuse(id, bad->Text());
        return false;
    }
    g_.header() = h;
    return true;
}

void NetPlay::Receive(const std::string& player, const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        Refuse(0, "it is " + IntText(static_cast<long long>(size)) + " bytes long, shorter than its id");
        return;
    }
    const Reader r(data, size);
    const int id = r.Id();
    const int length = MessageLength(id);
    if (length == 0) {
        Refuse(id, "the game knows no such message");
        return;
    }
    if (static_cast<std::size_t>(length) != size) {
        Refuse(id, "it is " + IntText(static_cast<long long>(size)) + " bytes long, must be " + IntText(length));
        return;
    }
    // Who may send it, and when.
    const Origin origin = player == session_.LocalPlayer() ? Origin::Self : Origin::Peer;
    if (const std::string no = Permission(*RuleOf(id), origin, State()); !no.empty()) {
        Refuse(id, "from " + (origin == Origin::Self ? std::string("this machine") : player) + ", " + no);
        return;
    }
    if (id >= 0 && id < 256) ++received_[id];
    WithMessage(id, [&](auto& m) {
        // A header's fields that do not travel stay as this machine has them.
        if constexpr (requires { m.h; }) m.h = g_.header();
        if (auto bad = Decode(r, m)) {
            Refuse(id, *bad);
            return;
        }
        if (auto bad = Check(m)) {
            Refuse(id, *bad);
            return;
        }
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(m)>, ChatLineMsg>)
            OnChatLine(player, m);
        else
            On(m);
    });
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

void DeriveHexControl(Game& g) {
    const TGameHeader& h = g.header();
    const int x1 = std::max<int>(1, h.PlayMinX), x2 = std::min<int>(kMapCols, h.PlayMaxX);
    const int y1 = std::max<int>(1, h.PlayMinY), y2 = std::min<int>(kMapRows, h.PlayMaxY);
    static constexpr int W = kMapCols + 1, H = kMapRows + 1;
    u8 on[W][H] = {}, near[W][H] = {};
    for (int i = 1; i <= kDivisions; ++i) {
        const TDivisionRec& d = division(g, i);
        const int s = d.Side, x = d.X, y = d.Y;
        if (!d.Active || !Side12(s) || !InGrid(x, y)) continue;
        const u8 bit = s == kFrance ? 1 : 2;
        on[x][y] |= bit;
        for (int nx = std::max(1, x - 2); nx <= std::min<int>(kMapCols, x + 2); ++nx)
            for (int ny = std::max(1, y - 2); ny <= std::min<int>(kMapRows, y + 2); ++ny)
                if (HexDistance(nx, ny, x, y) <= 2) near[nx][ny] |= bit;
    }
    auto control = [](u8 bits) -> u8 { return bits == 1 ? kFrance : bits == 2 ? kPrussia : 0; };
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y) {
            TMapCell& m = cell(g, x, y);
            if (m.Terrain == kSea) continue;
            if (const u8 c = control(on[x][y])) m.Control = c;
            else if (m.Terrain != kTown)
                if (const u8 z = control(near[x][y])) m.Control = z;
        }
    for (int t = 1; t <= kTowns; ++t) {
        const TTownRec& w = town(g, t);
        const int x = w.X, y = w.Y;
        if (w.Exists && InGrid(x, y) && Side12(w.Owner)) cell(g, x, y).Control = w.Owner;
    }
}

}  // namespace korvanne::net
