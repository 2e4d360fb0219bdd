// NetPlay's senders: the Peer overrides the rules call.
#include "net/netplay.h"

namespace korvanne::net {

void NetPlay::SendTickStatus() {
    // Progress is one running count over the whole movement: tick 2 at division 5 gives 2 *
    // kDivisions + 5. The receiver clamps it to its bar's range.
    const int progress = g_.vars.MovementTick * kDivisions + g_.vars.SelectedDivision;
    Send(EncodeTickStatus(g_.header(), progress, runningPhase_));
}

// Only the host's score counts. Outside an exchange the receiver also copies it into its baseline,
// so the next exchange does not send it back as a change.
void NetPlay::SendDayScore() {
    if (g_.vars.IsHost) Send(EncodeScoreBlock(g_.tail()));
}

void NetPlay::SendRunningPhase(RunningPhase phase) {
    if (phase == runningPhase_) return;
    // Stored before the send, because SendTickStatus reads the phase from this field.
    runningPhase_ = phase;
    SendTickStatus();
}

void NetPlay::SendDivisionPosition(int d) {
    if (d < 1 || d > kDivisions) return;
    const TDivisionRec& r = division(g_, d);
    Send(EncodeUnitMoved(kMovedDivision, d, r.X, r.Y));
}

// The position is read from the record, so the caller must have moved the unit first. A kind and
// index that do not fit together send nothing.
void NetPlay::SendUnitMoved(MovedUnitKind kind, int index) {
    int x = 0, y = 0;
    if (kind == kMovedDivision && index >= 1 && index <= kDivisions) {
        x = division(g_, index).X;
        y = division(g_, index).Y;
    } else if (kind == kMovedCorps && index >= 1 && index <= kCorps) {
        x = corps(g_, index).X;
        y = corps(g_, index).Y;
    } else if (kind == kMovedArmy && index >= 1 && index <= kArmies) {
        x = army(g_, index).X;
        y = army(g_, index).Y;
    } else {
        return;
    }
    Send(EncodeUnitMoved(kind, index, x, y));
}

void NetPlay::SendOrdersSide() {
    // With the exchange closed, WatchTick switches its ticker off instead of counting silence.
    exchangeOpen_ = false;
    // An Orders Phase or the movement after the hand-over comes next: the
    // running phase is told afresh from there.
    runningPhase_ = kRunningNone;
    Send(EncodeOrdersSide(g_.header().OrdersSide));
}
void NetPlay::SendOrdersRequested() { Send(EncodeOrdersRequested(g_.vars.LocalSide)); }

void NetPlay::SendComputeChecksums() {
    // At the end of the game the night step's new date goes first: no
    // Movement Phase follows to carry it.
    if (g_.header().GameOver && g_.vars.IsHost) SendTickStatus();
    // Runs before the request leaves, so on the orders side the own ready flag and the
    // AwaitingReady step are set before the peer can answer.
    ComputeRecordChecksums();
    Send(EncodeIdOnly(kMsgComputeChecksums));
}

void NetPlay::SendCorpsShattered(int k) { Send(EncodeCorpsShattered(k)); }

void NetPlay::SendBattleEntry() {
    const int b = g_.vars.CurrentBattle;
    if (b < 1 || b > kBattles) return;
    Send(EncodeBattleSlot(b, g_.BattleTable[b]));
}

void NetPlay::SendBattleStart() {
    const int b = g_.vars.CurrentBattle;
    if (b < 1 || b > kBattles) return;
    // The sides go in this machine's order; the receiver swaps them so that its own side comes
    // first.
    Send(EncodeBattleStart(b, g_.vars.BattleSideA, g_.vars.BattleSideB, g_.BattleTable[b]));
}

void NetPlay::SendBattleStrategy(int s) { Send(EncodeBattleStrategy(s)); }
void NetPlay::SendBattleLocation(int x, int y) { Send(EncodeBattleLocation(x, y)); }

void NetPlay::SendCavalryBattle(const CavalryBattleValues& v) {
    // The receiver reads these values by position: strength, hits, quality, morale, fatigue.
    // France is always first, whichever side is BattleSideA.
    const int side1[5] = {v.france.strength, v.france.hitsTaken, v.france.quality, v.france.morale, v.france.fatigue};
    const int side2[5] = {v.prussia.strength, v.prussia.hitsTaken, v.prussia.quality, v.prussia.morale,
                          v.prussia.fatigue};
    const int winner = v.winner;
    const int b = g_.vars.CurrentBattle;
    // Without a valid battle slot the message still goes out, with hex 0,0.
    int x = 0, y = 0;
    if (b >= 1 && b <= kBattles) {
        x = g_.BattleTable[b].X;
        y = g_.BattleTable[b].Y;
    }
    Send(EncodeCavalryBattle(g_.vars.BattleSideA, g_.vars.BattleSideB, x, y, side1, side2, winner));
}

void NetPlay::SendDivisionWithdrawing(int d) {
    if (d < 1 || d > kDivisions) return;
    const TDivisionRec& r = division(g_, d);
    Send(EncodeDivisionWithdrawing(d, r.X, r.Y));
}

void NetPlay::SendBattleLogLine(std::string_view line) { Send(EncodeBattleLogLine(line)); }
void NetPlay::SendBattleEnded() { Send(EncodeIdOnly(kMsgBattleEnded)); }
// The receiver ignores a division it has already removed, so a repeat is not counted twice.
void NetPlay::SendDivisionSurrendered(int d) { Send(EncodeDivisionSurrendered(d)); }

}  // namespace korvanne::net
