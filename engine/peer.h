// What the rules send to the other machine of a network game.  The network
// layer implements this over its session; NullPeer, the peer of a game with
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
    virtual void SendTickStatus(Game& g) = 0;
    // A division's new hex.
    virtual void SendDivisionPosition(Game& g, int division) = 0;
    // A headquarters' new hex (92): the unit's kind (kMovedCorps or
    // kMovedArmy; a division's hex goes by SendDivisionPosition) and its record.
    virtual void SendUnitMoved(Game& g, MovedUnitKind kind, int index) = 0;
    // This side's orders are given.
    virtual void SendOrdersSide(Game& g) = 0;
    // This side asks for an Orders Phase.
    virtual void SendOrdersRequested(Game& g) = 0;
    // Both machines compute and compare their checksums.
    virtual void SendComputeChecksums(Game& g) = 0;

    // The battles, sent by the host (the guest sends its strategy).
    virtual void SendCorpsShattered(Game& g, int corps) = 0;              // 80
    virtual void SendBattleEntry(Game& g) = 0;                            // 81, the current battle after a round
    virtual void SendBattleStart(Game& g) = 0;                            // 82, the current battle at its set-up
    virtual void SendBattleStrategy(Game& g, int strategy) = 0;           // 83
    virtual void SendBattleLocation(Game& g, int x, int y) = 0;           // 84
    // 85: both sides' values and the winner; on the wire side 1 comes first.
    virtual void SendCavalryBattle(Game& g, const CavalryBattleValues& values) = 0;
    virtual void SendDivisionWithdrawing(Game& g, int division) = 0;      // 86
    virtual void SendBattleLogLine(Game& g, std::string_view line) = 0;   // 101
    virtual void SendBattleEnded(Game& g) = 0;                            // 103
    virtual void SendDivisionSurrendered(Game& g, int division) = 0;      // 104
};

// The peer of a game with no session open: sends nothing.
class NullPeer : public Peer {
public:
    void SendTickStatus(Game&) override {}
    void SendDivisionPosition(Game&, int) override {}
    void SendUnitMoved(Game&, MovedUnitKind, int) override {}
    void SendOrdersSide(Game&) override {}
    void SendOrdersRequested(Game&) override {}
    void SendComputeChecksums(Game&) override {}
    void SendCorpsShattered(Game&, int) override {}
    void SendBattleEntry(Game&) override {}
    void SendBattleStart(Game&) override {}
    void SendBattleStrategy(Game&, int) override {}
    void SendBattleLocation(Game&, int, int) override {}
    void SendCavalryBattle(Game&, const CavalryBattleValues&) override {}
    void SendDivisionWithdrawing(Game&, int) override {}
    void SendBattleLogLine(Game&, std::string_view) override {}
    void SendBattleEnded(Game&) override {}
    void SendDivisionSurrendered(Game&, int) override {}
};

// True in a network game.
bool IsNetworkGame(const Game& g);

}  // namespace korvanne
