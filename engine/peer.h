// What the rules send to the other machine of a network game, about the
// game the peer belongs to.  The network layer implements this over its
// session; NullPeer, the peer of a game with
// no session open, sends nothing.  Whether a game is a network game is asked
// one way only, IsNetworkGame: the header's flag, set when the connection
// dialog connected and kept in the saved game.
#pragma once

#include <string_view>

#include "engine/cavalry_values.h"
#include "engine/records.h"

namespace korvanne {

struct Game;

class Peer {
public:
    virtual ~Peer() = default;

    // The movement tick's status, from the host.
    virtual void SendTickStatus() = 0;
    // The host's score of the new day, computed in the night step: the
    // other machine holds it from the tick status of that day on.
    virtual void SendDayScore() = 0;
    // The host has entered a running phase: the tick status tells the guest,
    // once for each phase entered.
    virtual void SendRunningPhase(RunningPhase phase) = 0;
    // A division's new hex.
    virtual void SendDivisionPosition(int division) = 0;
    // A headquarters' new hex (92): the unit's kind (kMovedCorps or
    // kMovedArmy; a division's hex goes by SendDivisionPosition) and its record.
    virtual void SendUnitMoved(MovedUnitKind kind, int index) = 0;
    // This side's orders are given.
    virtual void SendOrdersSide() = 0;
    // This side asks for an Orders Phase.
    virtual void SendOrdersRequested() = 0;
    // Both machines compute and compare their checksums.
    virtual void SendComputeChecksums() = 0;

    // The battles, sent by the host (the guest sends its strategy).
    virtual void SendCorpsShattered(int corps) = 0;              // 80
    virtual void SendBattleEntry() = 0;                            // 81, the current battle after a round
    virtual void SendBattleStart() = 0;                            // 82, the current battle at its set-up
    virtual void SendBattleStrategy(int strategy) = 0;           // 83
    virtual void SendBattleLocation(int x, int y) = 0;           // 84
    // 85: both sides' values and the winner; on the wire side 1 comes first.
    virtual void SendCavalryBattle(const CavalryBattleValues& values) = 0;
    virtual void SendDivisionWithdrawing(int division) = 0;      // 86
    virtual void SendBattleLogLine(std::string_view line) = 0;   // 101
    virtual void SendBattleEnded() = 0;                            // 103
    virtual void SendDivisionSurrendered(int division) = 0;      // 104
};

// The peer of a game with no session open: sends nothing.
class NullPeer : public Peer {
public:
    void SendTickStatus() override {}
    void SendDayScore() override {}
    void SendRunningPhase(RunningPhase) override {}
    void SendDivisionPosition(int) override {}
    void SendUnitMoved(MovedUnitKind, int) override {}
    void SendOrdersSide() override {}
    void SendOrdersRequested() override {}
    void SendComputeChecksums() override {}
    void SendCorpsShattered(int) override {}
    void SendBattleEntry() override {}
    void SendBattleStart() override {}
    void SendBattleStrategy(int) override {}
    void SendBattleLocation(int, int) override {}
    void SendCavalryBattle(const CavalryBattleValues&) override {}
    void SendDivisionWithdrawing(int) override {}
    void SendBattleLogLine(std::string_view) override {}
    void SendBattleEnded() override {}
    void SendDivisionSurrendered(int) override {}
};

// True in a network game.
bool IsNetworkGame(const Game& g);

}  // namespace korvanne
