// NetPlay's record synchronisation at each hand-over: the ready flags and
// the NetSync ticker, the checksum lists, the records and the header sent
// and taken, the baseline of the last exchange, and the orders side that
// ends the hand-over.
#include "net/netplay.h"

#include <algorithm>
#include <cstring>

#include "engine/clock.h"
#include "engine/phase.h"
#include "engine/stacks.h"
#include "net/checksums.h"


namespace korvanne::net {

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
        silentMs_ = 0;
        g_.scheduler->SetTicker(Ticker::NetWatch, true);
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
    if (step_ == ExchangeStep::TakingRecords) {
        ++current_.recordsTaken;
        return;
    }
    // The host's score of the new day: both machines hold it now, so it is
    // no change of this machine's own for the next exchange to send back.
    if (baseline_) baseline_->Tail = m.tail;
}

void NetPlay::On(const GameHeaderMsg& m) {
    const TGameHeader& h = m.h;
    // The tick status has most often brought the day's weather already; a
    // header that changes it all the same is told after 88 has left.
    const int weather = g_.header().Weather;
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
    TellWeatherChange(weather);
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
        Finish();
        return;
    }
    h.OrdersSide = h.OrdersSide == kPrussia ? 0 : kPrussia;
    // Prussia's exchange ends with the host's 91; France's with Prussia's
    // Orders Phase.
    step_ = h.OrdersSide == 0 ? ExchangeStep::AwaitingStartMovement : ExchangeStep::None;
    SendOrdersSide();
    // The other player gives orders now: this machine waits, and says so.
    if (h.OrdersSide != 0 && h.OrdersSide != g_.vars.LocalSide) ShowWaiting("Enemy Orders Phase");
}

void NetPlay::On(const OrdersSideMsg& m) {
    const int v = m.side;
    step_ = ExchangeStep::None;
    started_ = true;
    exchangeOpen_ = false;
    hostPhase_.clear();
    runningPhase_ = kRunningNone;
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
        // The status bar says whom the game waits for before the box opens
        // over it: behind the guest's first box it has shown nothing yet.
        ShowWaiting("Enemy Orders Phase");
        g_.frontend->ShowGameMessage(vars.LocalSide == kFrance ? "Prussian Orders Phase" : "French Orders Phase");
    }
}

void NetPlay::NetStartMovement() {
    g_.frontend->SetEnabled(Control::RequestOrdersBtn, true);
    SendTickStatus();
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
        Finish();
        ShowLoadedGameOver(g_);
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

}  // namespace korvanne::net
