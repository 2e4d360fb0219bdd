// The context of one campaign.  Everything a campaign is lives here (the
// state block, the map grid, the connection table, the game variables held in
// memory and the generator), so that two campaigns (a network host and its
// guest, say) can live side by side in one process.  Rules are free functions
// over a Game&.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/filestore.h"
#include "engine/frontend.h"
#include "engine/history_buffer.h"
#include "engine/hooks.h"
#include "engine/peer.h"
#include "engine/random.h"
#include "engine/records.h"
#include "engine/route_state.h"
#include "engine/scheduler.h"

namespace korvanne {

// Raised by the record accessors for index 0 or an index beyond the array:
// no rule may read record 0 ("none") or outside a table.
class RecordIndexError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// The game variables held in memory, outside the state block.
struct GameVars {
    u16 LocalSide = 0;     // side played on this machine; 0 when both are computer-run
    u16 OtherSide = 0;     // the peer's side in a network game
    u8 IsHost = 0;
    u16 Phase = kPhaseNone;   // GamePhase
    u16 MovementTick = 0;
    u8 OrdersRequested = 0;
    u8 DeploymentPhase = 0;
    u8 HousekeepingActive = 0;
    u8 SideReady[3] = {};  // 1-based by side
    u8 AutoSave = 1;
    std::string TimeText, DateText, EndDateText;
    std::string ScenarioFileBase;

    // Selection on the map and in the panes.
    u16 SelectedArmy = 0, SelectedCorps = 0, SelectedDivision = 0, SelectedTown = 0,
        SelectedSupplyTrain = 0;
    u8 ArmySelected = 0, CorpsSelected = 0, DivisionSelected = 0, CanGiveOrders = 0;
    u16 ClickHexX = 0, ClickHexY = 0;
    u16 ViewCol = 0, ViewRow = 0, ViewCols = 0, ViewRows = 0;

    // Hex stepping.
    u16 HexCursorX = 0, HexCursorY = 0;

    // Order writers.
    u16 NewMessenger = 0;
    u16 DialogMessenger = 0;

    // Battles of the current Combat Phase.
    u16 CurrentBattle = 0;
    u16 BattleHexX = 0, BattleHexY = 0;
    u16 BattleSideA = 0, BattleSideB = 0;
    // The host of a network game fights the current battle at once as soon
    // as the other player's strategy has come.
    u8 AwaitingOtherStrategy = 0;
    u16 FirstPathDirection = 0;
};

struct Game {
    Game() = default;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    virtual ~Game() = default;

    TGameState state{};
    TMapGrid map{};
    TConnectionTable connections{};
    GameVars vars;
    Generator rng;
    // The in-memory battle table; entry 0 holds no battle.
    TBattleRec BattleTable[kBattles + 1]{};
    // The route search's shared results.
    RouteVars route;
    // The computer opponent's learning memory (while a game runs).
    std::unique_ptr<THistoryBuffer> history;
    // The history files as this game last wrote them, by file name: a save
    // that would write the same bytes again leaves the file as it is.
    std::map<std::string, std::vector<u8>> historyWritten;
    // The history files that stand under their names but could not be
    // read, with what the player was told of each: this game never writes
    // them, so what they hold is kept for a later game.
    std::map<std::string, std::string> historyUnread;
    // The history files whose last write failed, and why; the next save
    // tries again.
    std::map<std::string, std::string> historyUnwritten;

    RuleHooks hooks;

    // The window, the tickers, the files and the other machine, pointed at
    // their owners' services (AttachServices): a program's window, or the
    // headless ones of a HeadlessGame.  The peer is a NullPeer until a
    // network session is open.
    Frontend* frontend = nullptr;
    Scheduler* scheduler = nullptr;
    FileStore* files = nullptr;
    Peer* peer = &nullPeer;
    Dispatcher dispatcher;
    NullPeer nullPeer;

    TGameHeader& header() { return state.Header; }
    const TGameHeader& header() const { return state.Header; }
    TScoreTail& tail() { return state.Tail; }
    const TScoreTail& tail() const { return state.Tail; }
};


// The generator's next number 0..n-1.
inline u32 Random(Game& g, u32 n) { return g.rng.Random(n); }
// The two kinds of die the rules throw, each one draw of the generator: a
// number 0..n-1 as a signed count, and a die of 1 to 6.
inline int DrawBelow(Game& g, u32 n) { return static_cast<int>(Random(g, n)); }
inline int RollOneToSix(Game& g) { return DrawBelow(g, 6) + 1; }

[[noreturn]] void ThrowIndexError(const char* what, int index, int count);

template <typename T, int N>
inline T& At1(T (&arr)[N], int i, const char* what) {
    if (i < 1 || i > N) ThrowIndexError(what, i, N);
    return arr[i - 1];
}
template <typename T, int N>
inline const T& At1(const T (&arr)[N], int i, const char* what) {
    if (i < 1 || i > N) ThrowIndexError(what, i, N);
    return arr[i - 1];
}

// 1-based record accessors; index 0 ("none") and indices beyond the array
// raise RecordIndexError.
#define KORVANNE_ACCESSOR(fn, Type, member, what)                                   \
    inline Type& fn(Game& g, int i) { return At1(g.state.member, i, what); }       \
    inline const Type& fn(const Game& g, int i) { return At1(g.state.member, i, what); } \
    inline Type& fn(TGameState& s, int i) { return At1(s.member, i, what); }       \
    inline const Type& fn(const TGameState& s, int i) { return At1(s.member, i, what); }
KORVANNE_ACCESSOR(side, TSideRec, Sides, "side")
KORVANNE_ACCESSOR(town, TTownRec, Towns, "town")
KORVANNE_ACCESSOR(leader, TLeaderRec, Leaders, "leader")
KORVANNE_ACCESSOR(army, TArmyRec, Armies, "army")
KORVANNE_ACCESSOR(corps, TCorpsRec, Corps, "corps")
KORVANNE_ACCESSOR(division, TDivisionRec, Divisions, "division")
KORVANNE_ACCESSOR(supplyTrain, TSupplyTrainRec, SupplyTrains, "supply train")
KORVANNE_ACCESSOR(messenger, TMessengerRec, Messengers, "messenger")
KORVANNE_ACCESSOR(corpsReport, TCorpsReportRec, CorpsReports, "corps report")
KORVANNE_ACCESSOR(battleReport, TBattleReportRec, BattleReports, "battle report")
KORVANNE_ACCESSOR(sighting, TSightingRec, Sightings, "sighting")
KORVANNE_ACCESSOR(townReport, TTownReportRec, TownReports, "town report")
#undef KORVANNE_ACCESSOR

inline TBattleRec& battle(Game& g, int i) {
    if (i < 1 || i > kBattles) ThrowIndexError("battle", i, kBattles);
    return g.BattleTable[i];
}
inline const TBattleRec& battle(const Game& g, int i) {
    if (i < 1 || i > kBattles) ThrowIndexError("battle", i, kBattles);
    return g.BattleTable[i];
}

// The map cell (x, y), 1-based; a hex outside 1..43 by 1..32 raises.  The
// test is inlined, the raising is not.
inline bool InGrid(int x, int y) { return x >= 1 && x <= kMapCols && y >= 1 && y <= kMapRows; }
[[noreturn]] void ThrowHexError(int x, int y);
inline TMapCell& cell(TMapGrid& m, int x, int y) {
    if (!InGrid(x, y)) ThrowHexError(x, y);
    return m.Cells[x - 1][y - 1];
}
inline const TMapCell& cell(const TMapGrid& m, int x, int y) {
    if (!InGrid(x, y)) ThrowHexError(x, y);
    return m.Cells[x - 1][y - 1];
}
inline TMapCell& cell(Game& g, int x, int y) { return cell(g.map, x, y); }
inline const TMapCell& cell(const Game& g, int x, int y) { return cell(g.map, x, y); }

inline TConnectionRec& connection(Game& g, int i) { return At1(g.connections.Entries, i, "connection"); }

}  // namespace korvanne

// Every program and test that holds a Game may make a headless one.
#include "engine/headless_game.h"
