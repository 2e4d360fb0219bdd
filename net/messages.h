// Every message of a network game declared once: one struct per layout,
// whose Fields() lists the fields in wire order with their widths and the
// limits the receiver holds them to.  The encoder, the decoder, the length
// of each id and the receiver's checks all run over that one list, so no
// layout is written twice.
//
// A declaration is a member template
//
//     template <class V> void Fields(V& v) {
//         kind = v.I16("kind", kind, Limits{1, 3});
//         ...
//         v.Require(InGrid(x, y), [&] { return HexText(x, y); });
//     }
//
// run by one visitor at a time: each field call gets the current value and
// returns the value to store (the encoder writes it and gives it back, the
// decoder gives back what it read), so packed record fields are bound by
// value.  A Require after the fields it reads states a check across
// fields; only the checker evaluates it.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/game.h"
#include "engine/records.h"
#include "net/wire.h"

namespace korvanne::net {

// The range a field must lie in; an empty range (hi < lo) checks nothing.
struct Limits {
    int lo = 0, hi = -1;
    bool Checks() const { return lo <= hi; }
};

// "the hex 44,4 is off the map", as every check of a hex says it.
std::string HexText(int x, int y);
// "the sides 3 and 1 are not France and Prussia".
std::string SidesText(int a, int b);
// A battle entry from the peer: every corps and side in it inside its
// table, its hex on the map; empty when it may be taken.
std::string CheckBattleEntry(const TBattleRec& b);
bool FranceAndPrussia(int a, int b);
// A record from the peer as the checks of a loaded file see it; empty when
// it may be taken.
std::string CheckRecordBytes(RecordKind kind, const std::uint8_t* record, int index);

// ------------------------------------------------ who may send what, when

// Which machine may send a message.
enum class Sender : std::uint8_t {
    Host,     // only the host (France)
    Guest,    // only the machine that joined (Prussia)
    Either,   // either machine, as its turn allows
};

// When a message may arrive, seen from the machine that receives it.
enum class Turn : std::uint8_t {
    Always,              // chat
    Arrival,             // the guest, before the host has given it its first orders side
    HostEvents,          // the guest, outside an exchange and outside its own Orders Phase
    OutsideExchange,     // no exchange under way
    ExchangeStart,       // no exchange under way and the sender is the side that gives orders
    ReadyAwaited,        // the orders side has sent 94 and waits for the peer's 90
    ListsAwaited,        // the peer has sent 90 and waits for 89
    ChecksumsAwaited,    // the orders side has sent 89 and the peer's lists come in
    RecordsAwaited,      // the peer has sent its lists and takes the records until the header
    ScoreAwaited,        // as RecordsAwaited, or the guest, outside an exchange and outside its
                         // own Orders Phase (the host tells each new day's score)
    SyncCompleteAwaited, // the orders side has sent the header and waits for 88
    OrdersSideAwaited,   // the guest met and idle, or the peer after its 88
    StartMovementAwaited,// the guest after its 87 with 0, or after its 88 when the game is over
};

struct MessageRule {
    int id;
    const char* name;   // "unit moved"
    Sender from;
    Turn when;
};

// ------------------------------------------------------------- layouts
//
// Every layout names its rule: kRule (its id, its name in the log, who may
// send it and when) for a layout of one id; kFrom and kWhen for the record
// and checksum layouts, whose ids and names come from the record table.
// The receiver's table, the dispatch and the handlers are all made from the
// one list, Messages, below the layouts.


// A message that is its id alone.
template <int N>
struct Signal {
    static constexpr int kId = N;
    int Id() const { return kId; }
    template <class V> void Fields(V&) {}
};
struct SyncCompleteMsg : Signal<kMsgSyncComplete> {   // 88
    static constexpr MessageRule kRule{kId, "sync complete", Sender::Either, Turn::SyncCompleteAwaited};
};
struct ChecksumListRequestMsg : Signal<kMsgChecksumListRequest> {   // 89
    static constexpr MessageRule kRule{kId, "checksum list request", Sender::Either, Turn::ListsAwaited};
};
struct SyncReadyMsg : Signal<kMsgSyncReady> {   // 90
    static constexpr MessageRule kRule{kId, "sync ready", Sender::Either, Turn::ReadyAwaited};
};
struct StartMovementMsg : Signal<kMsgStartMovement> {   // 91
    static constexpr MessageRule kRule{kId, "start movement", Sender::Host, Turn::StartMovementAwaited};
};
struct ComputeChecksumsMsg : Signal<kMsgComputeChecksums> {   // 94
    static constexpr MessageRule kRule{kId, "compute checksums", Sender::Either, Turn::ExchangeStart};
};
struct BattleEndedMsg : Signal<kMsgBattleEnded> {   // 103
    static constexpr MessageRule kRule{kId, "battle ended", Sender::Host, Turn::HostEvents};
};

// 50: the orders side's game header, the last answer of an exchange.
struct GameHeaderMsg {
    static constexpr int kId = kMsgGameHeader;
    static constexpr MessageRule kRule{kId, "game header", Sender::Either, Turn::RecordsAwaited};
    TGameHeader h{};   // the fields that travel; the others stay as they are
    int Id() const { return kId; }
    template <class V> void Fields(V& v) {
        h.GameOver = v.U8("GameOver", h.GameOver);
        v.Reserved(12);
        h.DayCount = v.I16("DayCount", h.DayCount);
        v.Reserved(2);
        h.AITurn = v.I16("AITurn", h.AITurn);
        v.Reserved(2);
        h.OrdersPhaseFlag = v.I16("OrdersPhaseFlag", h.OrdersPhaseFlag);
        h.HistorySlot = v.I16("HistorySlot", h.HistorySlot);
        h.Weather = v.LowByte("Weather", h.Weather);
        h.Ground = v.LowByte("Ground", h.Ground);
        v.Reserved(4);
        h.RainedYesterday = v.U8("RainedYesterday", h.RainedYesterday);
        h.RainingToday = v.U8("RainingToday", h.RainingToday);
        h.SnowedYesterday = v.U8("SnowedYesterday", h.SnowedYesterday);
        h.SnowingToday = v.U8("SnowingToday", h.SnowingToday);
        v.Reserved(6);
    }
};

// 51: the peer's header checksum, last of its lists; the receiver uses the
// id alone.
struct HeaderChecksumMsg {
    static constexpr int kId = kMsgHeaderChecksum;
    static constexpr MessageRule kRule{kId, "header checksum", Sender::Either, Turn::ChecksumsAwaited};
    std::int32_t checksum = 0;
    int Id() const { return kId; }
    template <class V> void Fields(V& v) {
        v.Reserved(2);
        checksum = v.I32("checksum", checksum);
    }
};

// 55: the score tail's checksum.
struct ScoreChecksumMsg {
    static constexpr int kId = kMsgScoreChecksum;
    static constexpr MessageRule kRule{kId, "score checksum", Sender::Either, Turn::ChecksumsAwaited};
    std::int32_t checksum = 0;
    int Id() const { return kId; }
    template <class V> void Fields(V& v) { checksum = v.I32("checksum", checksum); }
};

// 54: the whole score tail: a record of the exchange, and the host's score
// of each new day, which its guest holds from the tick status of that day.
struct ScoreBlockMsg {
    static constexpr int kId = kMsgScoreBlock;
    static constexpr MessageRule kRule{kId, "score block", Sender::Either, Turn::ScoreAwaited};
    TScoreTail tail{};
    int Id() const { return kId; }
    template <class V> void Fields(V& v) {
        v.Raw("score tail", &tail, sizeof tail);
        v.Require([&] { return CheckRecordBytes(RecordKind::Score, reinterpret_cast<const std::uint8_t*>(&tail), 0); });
    }
};

// The odd ids of the record pairs but 51 and 55: one record's checksum.
struct ChecksumMsg {
    static constexpr Sender kFrom = Sender::Either;
    static constexpr Turn kWhen = Turn::ChecksumsAwaited;
    const RecordTable* t = nullptr;
    int index = 0;
    std::int32_t checksum = 0;
    explicit ChecksumMsg(const RecordTable& table) : t(&table) {}
    int Id() const { return t->checksumId; }
    template <class V> void Fields(V& v) {
        index = v.I16("index", index, Limits{1, t->count});
        checksum = v.I32("checksum", checksum);
    }
};

// The longest record that travels whole (a corps report).
inline constexpr int kLongestRecord = sizeof(TCorpsReportRec);

// The even ids of the record pairs but 50 and 54: one record byte for byte.
struct RecordMsg {
    static constexpr Sender kFrom = Sender::Either;
    static constexpr Turn kWhen = Turn::RecordsAwaited;
    const RecordTable* t = nullptr;
    int index = 0;
    std::array<std::uint8_t, kLongestRecord> record{};
    explicit RecordMsg(const RecordTable& table) : t(&table) {}
    int Id() const { return t->recordId; }
    template <class V> void Fields(V& v) {
        index = v.I16("index", index, Limits{1, t->count});
        v.Raw("record", record.data(), static_cast<std::size_t>(t->recordBytes));
        // The record's own checks run once its index is known to be good.
        v.Require([&] {
            return index >= 1 && index <= t->count ? CheckRecordBytes(t->kind, record.data(), index) : std::string();
        });
    }
};

// 80
struct CorpsShatteredMsg {
    static constexpr int kId = kMsgCorpsShattered;
    static constexpr MessageRule kRule{kId, "corps shattered", Sender::Host, Turn::HostEvents};
    int corps = 0;
    int Id() const { return kId; }
    template <class V> void Fields(V& v) { corps = v.I16("corps", corps, Limits{1, kCorps}); }
};

// 81: a battle entry after a round.
struct BattleSlotMsg {
    static constexpr int kId = kMsgBattleSlot;
    static constexpr MessageRule kRule{kId, "battle entry", Sender::Host, Turn::HostEvents};
    int slot = 0;
    TBattleRec battle{};
    int Id() const { return kId; }
    template <class V> void Fields(V& v) {
        slot = v.I16("battle slot", slot, Limits{1, kBattles});
        v.Raw("battle entry", &battle, sizeof battle);
        v.Require([&] { return CheckBattleEntry(battle); });
    }
};

// 82: a battle set up; the sides as the sender sees them.
struct BattleStartMsg {
    static constexpr int kId = kMsgBattleStart;
    static constexpr MessageRule kRule{kId, "battle start", Sender::Host, Turn::HostEvents};
    int slot = 0, sideA = 0, sideB = 0;
    TBattleRec battle{};
    int Id() const { return kId; }
    template <class V> void Fields(V& v) {
        slot = v.I16("battle slot", slot, Limits{1, kBattles});
        sideA = v.I16("side A", sideA);
        sideB = v.I16("side B", sideB);
        v.Raw("battle entry", &battle, sizeof battle);
        v.Require([&] { return FranceAndPrussia(sideA, sideB) ? "" : SidesText(sideA, sideB); });
        v.Require([&] { return CheckBattleEntry(battle); });
    }
};

// 83: the strategy of the machine that is not the host.
struct BattleStrategyMsg {
    static constexpr int kId = kMsgBattleStrategy;
    static constexpr MessageRule kRule{kId, "battle strategy", Sender::Guest, Turn::OutsideExchange};
    int strategy = 0;
    int Id() const { return kId; }
    template <class V> void Fields(V& v) { strategy = v.I16("strategy", strategy, Limits{1, 5}); }
};

// 84
struct BattleLocationMsg {
    static constexpr int kId = kMsgBattleLocation;
    static constexpr MessageRule kRule{kId, "battle location", Sender::Host, Turn::HostEvents};
    int x = 0, y = 0;
    int Id() const { return kId; }
    template <class V> void Fields(V& v) {
        x = v.I16("column", x);
        y = v.I16("row", y);
        v.Require([&] { return InGrid(x, y) ? "" : HexText(x, y); });
    }
};

// 85: a cavalry battle; values[side - 1] are France's then Prussia's
// strength, hits taken, quality, morale and fatigue.
struct CavalryBattleMsg {
    static constexpr int kId = kMsgCavalryBattle;
    static constexpr MessageRule kRule{kId, "cavalry battle", Sender::Host, Turn::HostEvents};
    int sideA = 0, sideB = 0, x = 0, y = 0;
    int values[2][5] = {};
    int winner = 0;
    int Id() const { return kId; }
    template <class V> void Fields(V& v) {
        static constexpr const char* kNames[5][2] = {
            {"France's strength", "Prussia's strength"}, {"France's hits taken", "Prussia's hits taken"},
            {"France's quality", "Prussia's quality"}, {"France's morale", "Prussia's morale"},
            {"France's fatigue", "Prussia's fatigue"}};
        sideA = v.I16("side A", sideA);
        sideB = v.I16("side B", sideB);
        x = v.I16("column", x);
        y = v.I16("row", y);
        for (int k = 0; k < 5; ++k)
            for (int s = 0; s < 2; ++s) values[s][k] = v.I16(kNames[k][s], values[s][k]);
        winner = v.I16("winner", winner);
        v.Require([&] { return FranceAndPrussia(sideA, sideB) ? "" : SidesText(sideA, sideB); });
        v.Require([&] { return InGrid(x, y) ? "" : HexText(x, y); });
    }
};

// 86
struct DivisionWithdrawingMsg {
    static constexpr int kId = kMsgDivisionWithdrawing;
    static constexpr MessageRule kRule{kId, "division withdrawing", Sender::Host, Turn::HostEvents};
    int division = 0, x = 0, y = 0;
    int Id() const { return kId; }
    template <class V> void Fields(V& v) {
        division = v.I16("division", division, Limits{1, kDivisions});
        x = v.I16("column", x);
        y = v.I16("row", y);
        v.Require([&] { return InGrid(x, y) ? "" : HexText(x, y); });
    }
};

// 87
struct OrdersSideMsg {
    static constexpr int kId = kMsgOrdersSide;
    static constexpr MessageRule kRule{kId, "orders side", Sender::Either, Turn::OrdersSideAwaited};
    int side = 0;
    int Id() const { return kId; }
    template <class V> void Fields(V& v) { side = v.I16("side", side, Limits{0, 2}); }
};

// The table a unit-moved message's index points into; 0 for another kind.
int MovedUnitCount(int kind);

// 92
struct UnitMovedMsg {
    static constexpr int kId = kMsgUnitMoved;
    static constexpr MessageRule kRule{kId, "unit moved", Sender::Host, Turn::HostEvents};
    int kind = 0, index = 0, x = 0, y = 0;
    int Id() const { return kId; }
    template <class V> void Fields(V& v) {
        kind = v.I16("kind", kind, Limits{kMovedDivision, kMovedArmy});
        index = v.I16("index", index, Limits{1, MovedUnitCount(kind)});
        x = v.I16("column", x);
        y = v.I16("row", y);
        v.Require([&] { return InGrid(x, y) ? "" : HexText(x, y); });
    }
};

// 93: the game parameters the host gives its guest when it arrives.
struct GameParametersMsg {
    static constexpr int kId = kMsgGameParameters;
    static constexpr MessageRule kRule{kId, "game parameters", Sender::Host, Turn::Arrival};
    TGameHeader h{};
    int Id() const { return kId; }
    template <class V> void Fields(V& v) {
        h.Flag81 = v.U8("Flag81", h.Flag81);
        h.PlayMinX = v.I16("PlayMinX", h.PlayMinX);
        h.PlayMinY = v.I16("PlayMinY", h.PlayMinY);
        h.PlayMaxX = v.I16("PlayMaxX", h.PlayMaxX);
        h.PlayMaxY = v.I16("PlayMaxY", h.PlayMaxY);
        h.AITurn = v.I16("AITurn", h.AITurn);
        h.DayCount = v.I16("DayCount", h.DayCount);
        h.ScenarioKind = v.I16("ScenarioKind", h.ScenarioKind);
        h.Word102 = v.I16("Word102", h.Word102);
        h.HistorySlot = v.I16("HistorySlot", h.HistorySlot);
        h.Weather = v.LowByte("Weather", h.Weather);
        h.Ground = v.LowByte("Ground", h.Ground);
        v.Reserved(4);
        h.BetterPrussianCommand = v.U8("BetterPrussianCommand", h.BetterPrussianCommand);
        h.RussianIntervention = v.U8("RussianIntervention", h.RussianIntervention);
        h.PrussianCommandDelays = v.U8("PrussianCommandDelays", h.PrussianCommandDelays);
        h.LEstocqArrives = v.U8("LEstocqArrives", h.LEstocqArrives);
        h.ExtendedCampaign = v.U8("ExtendedCampaign", h.ExtendedCampaign);
        h.FreeDeployment = v.U8("FreeDeployment", h.FreeDeployment);
    }
};

// 97: the sender's side, not used on receipt.
struct OrdersRequestedMsg {
    static constexpr int kId = kMsgOrdersRequested;
    static constexpr MessageRule kRule{kId, "orders requested", Sender::Either, Turn::OutsideExchange};
    int localSide = 0;
    int Id() const { return kId; }
    template <class V> void Fields(V& v) { localSide = v.I16("side", localSide); }
};

// The progress word of the tick status: the progress of the Movement Phase
// in its low ten bits (at most 9 x 96 + 96), the running phase the host has
// entered above them (0 when it tells none).
inline constexpr int kProgressBits = 10;
inline constexpr int kProgressMask = (1 << kProgressBits) - 1;
inline constexpr int kPhaseMask = 0x3F;

// 98: the host's clock, the progress of its Movement Phase and the running
// phase it has entered.
struct TickStatusMsg {
    static constexpr int kId = kMsgTickStatus;
    static constexpr MessageRule kRule{kId, "tick status", Sender::Host, Turn::HostEvents};
    int progress = 0;   // MovementTick x 96 + SelectedDivision
    int phase = kRunningNone;
    TGameHeader h{};
    int Id() const { return kId; }
    template <class V> void Fields(V& v) {
        const int word = v.I16("progress", (progress & kProgressMask) | (phase << kProgressBits));
        progress = word & kProgressMask;
        phase = (word >> kProgressBits) & kPhaseMask;
        v.Require([&] {
            return phase < kRunningPhaseCount ? std::string()
                                              : "the running phase " + IntText(phase) + " is not 0.." +
                                                    IntText(kRunningPhaseCount - 1);
        });
        h.DayCount = v.I16("DayCount", h.DayCount);
        h.AITurn = v.I16("AITurn", h.AITurn);
        h.OrdersPhaseFlag = v.I16("OrdersPhaseFlag", h.OrdersPhaseFlag);
        h.Weather = v.U8("Weather", h.Weather);
        h.Ground = v.U8("Ground", h.Ground);
        h.Year = v.I16("Year", h.Year);
        h.Month = v.U8("Month", h.Month);
        h.Day = v.U8("Day", h.Day);
        h.Period = v.U8("Period", h.Period);
    }
};

// 100: a chat line in Latin-1.
struct ChatLineMsg {
    static constexpr int kId = kMsgChatLine;
    static constexpr MessageRule kRule{kId, "chat line", Sender::Either, Turn::Always};
    std::string text;
    int Id() const { return kId; }
    template <class V> void Fields(V& v) { v.Short("text", text, 40); }
};

// 101: a line of the host's battle log in Latin-1.
struct BattleLogLineMsg {
    static constexpr int kId = kMsgBattleLogLine;
    static constexpr MessageRule kRule{kId, "battle log line", Sender::Host, Turn::HostEvents};
    std::string line;
    int Id() const { return kId; }
    template <class V> void Fields(V& v) { v.Short("line", line, 64); }
};

// 104
struct DivisionSurrenderedMsg {
    static constexpr int kId = kMsgDivisionSurrendered;
    static constexpr MessageRule kRule{kId, "division surrendered", Sender::Host, Turn::HostEvents};
    int division = 0;
    int Id() const { return kId; }
    template <class V> void Fields(V& v) { division = v.I16("division", division, Limits{1, kDivisions}); }
};

// ------------------------------------------------------- the one list

// A layout of one id with its rule.
template <class M>
concept RuledLayout = requires {
    { M::kId } -> std::convertible_to<int>;
    { M::kRule } -> std::convertible_to<MessageRule>;
} && M::kRule.id == M::kId && M::kId >= 0 && M::kId < 256;

template <class... M>
struct MessageList {
    static_assert((RuledLayout<M> && ...), "every message names its rule");
    static constexpr int kIds[sizeof...(M)] = {M::kId...};
    static constexpr MessageRule kRules[sizeof...(M)] = {M::kRule...};
    static constexpr bool Distinct() {
        for (std::size_t a = 0; a < sizeof...(M); ++a)
            for (std::size_t b = a + 1; b < sizeof...(M); ++b)
                if (kIds[a] == kIds[b]) return false;
        return true;
    }
    static_assert(Distinct(), "one layout an id");
    // Runs f on a default message of the layout of `id`; false for none.
    template <class F>
    static bool With(int id, F& f) {
        auto one = [&]<class T>() {
            if (id != T::kId) return false;
            T m;
            f(m);
            return true;
        };
        return (one.template operator()<M>() || ...);
    }
};

// Every message of one id the game knows, besides the record and checksum
// pairs of the record table (RecordMsg and ChecksumMsg).
using Messages = MessageList<GameHeaderMsg, HeaderChecksumMsg, ScoreBlockMsg, ScoreChecksumMsg, CorpsShatteredMsg,
                             BattleSlotMsg, BattleStartMsg, BattleStrategyMsg, BattleLocationMsg, CavalryBattleMsg,
                             DivisionWithdrawingMsg, OrdersSideMsg, SyncCompleteMsg, ChecksumListRequestMsg,
                             SyncReadyMsg, StartMovementMsg, UnitMovedMsg, GameParametersMsg, ComputeChecksumsMsg,
                             OrdersRequestedMsg, TickStatusMsg, ChatLineMsg, BattleLogLineMsg, BattleEndedMsg,
                             DivisionSurrenderedMsg>;

// Runs f on a default message of the layout of `id`; false (and f not run)
// for an id the game does not know.
template <class F>
bool WithMessage(int id, F&& f) {
    if (Messages::With(id, f)) return true;
    if (const RecordTable* t = RecordTableForId(id)) {
        if (id == t->checksumId) {
            ChecksumMsg m(*t);
            f(m);
        } else {
            RecordMsg m(*t);
            f(m);
        }
        return true;
    }
    return false;
}

// ------------------------------------------------------------ visitors

// Writes the fields in order into a message of its exact length.
class FieldWriter {
public:
    explicit FieldWriter(Writer& w) : w_(w) {}
    template <class T> T U8(std::string_view, T v, Limits = {}) { w_.U8(static_cast<int>(v)); return v; }
    template <class T> T I16(std::string_view, T v, Limits = {}) { w_.I16(static_cast<int>(v)); return v; }
    template <class T> T I32(std::string_view, T v) { w_.I32(static_cast<std::int32_t>(v)); return v; }
    // A 16-bit word on the wire (the byte zero- or sign-extended as its
    // type is), of which the receiver takes the low byte.
    template <class T> T LowByte(std::string_view, T v) { w_.I16(static_cast<int>(v)); return v; }
    void Raw(std::string_view, const void* p, std::size_t n) { w_.Raw(p, n); }
    void Short(std::string_view, const std::string& text, std::size_t capacity) { w_.Short(text, capacity); }
    void Reserved(std::size_t n) { w_.Skip(n); }
    template <class F> void Require(F&&) {}

private:
    Writer& w_;
};

// Reads the fields in order from a message whose length has been checked.
// A short string longer than its room is the one fault of shape.
class FieldReader {
public:
    explicit FieldReader(const Reader& r) : r_(r) {}
    template <class T> T U8(std::string_view, T, Limits = {}) { return static_cast<T>(r_.U8(Next(1))); }
    template <class T> T I16(std::string_view, T, Limits = {}) { return static_cast<T>(r_.I16(Next(2))); }
    template <class T> T I32(std::string_view, T) { return static_cast<T>(r_.I32(Next(4))); }
    template <class T> T LowByte(std::string_view, T) { return static_cast<T>(r_.U8(Next(2))); }
    void Raw(std::string_view, void* p, std::size_t n) {
        const std::size_t at = Next(n);
        if (at + n <= r_.Size()) std::memcpy(p, r_.At(at), n);
    }
    void Short(std::string_view name, std::string& text, std::size_t capacity);
    void Reserved(std::size_t n) { Next(n); }
    template <class F> void Require(F&&) {}
    const std::string& Fault() const { return fault_; }

private:
    std::size_t Next(std::size_t n) {
        const std::size_t at = pos_;
        pos_ += n;
        return at;
    }
    const Reader& r_;
    std::size_t pos_ = 4;
    std::string fault_;
};

// The receiver's checks: every field's limits, then each Require; the
// first that fails names what is wrong.
class FieldChecker {
public:
    template <class T> T U8(std::string_view name, T v, Limits l = {}) { Limit(name, static_cast<int>(v), l); return v; }
    template <class T> T I16(std::string_view name, T v, Limits l = {}) { Limit(name, static_cast<int>(v), l); return v; }
    template <class T> T I32(std::string_view, T v) { return v; }
    template <class T> T LowByte(std::string_view, T v) { return v; }
    void Raw(std::string_view, const void*, std::size_t) {}
    void Short(std::string_view, const std::string&, std::size_t) {}
    void Reserved(std::size_t) {}
    template <class F> void Require(F&& check) {
        if (fault_.empty()) fault_ = check();
    }
    const std::string& Fault() const { return fault_; }

private:
    void Limit(std::string_view name, int v, Limits l);
    std::string fault_;
};

// Counts the bytes of a layout.
class FieldSizer {
public:
    template <class T> T U8(std::string_view, T v, Limits = {}) { n_ += 1; return v; }
    template <class T> T I16(std::string_view, T v, Limits = {}) { n_ += 2; return v; }
    template <class T> T I32(std::string_view, T v) { n_ += 4; return v; }
    template <class T> T LowByte(std::string_view, T v) { n_ += 2; return v; }
    void Raw(std::string_view, const void*, std::size_t n) { n_ += static_cast<int>(n); }
    void Short(std::string_view, const std::string&, std::size_t capacity) { n_ += 1 + static_cast<int>(capacity); }
    void Reserved(std::size_t n) { n_ += static_cast<int>(n); }
    template <class F> void Require(F&&) {}
    int Size() const { return n_; }

private:
    int n_ = 4;   // the id
};

// One field of a message as it stands: its name, place and width, and its
// value (numbers) or bytes (blocks and short strings).
struct FieldValue {
    std::string name;
    int offset = 0, width = 0;
    long long value = 0;
    std::vector<std::uint8_t> bytes;
};

// Lists the fields of a message with their values.
class FieldLister {
public:
    template <class T> T U8(std::string_view n, T v, Limits = {}) { Add(n, 1, static_cast<long long>(v)); return v; }
    template <class T> T I16(std::string_view n, T v, Limits = {}) { Add(n, 2, static_cast<long long>(v)); return v; }
    template <class T> T I32(std::string_view n, T v) { Add(n, 4, static_cast<long long>(v)); return v; }
    template <class T> T LowByte(std::string_view n, T v) { Add(n, 2, static_cast<long long>(v)); return v; }
    void Raw(std::string_view n, const void* p, std::size_t size);
    void Short(std::string_view n, const std::string& text, std::size_t capacity);
    void Reserved(std::size_t n) { at_ += static_cast<int>(n); }
    template <class F> void Require(F&&) {}
    const std::vector<FieldValue>& Fields() const { return fields_; }

private:
    void Add(std::string_view n, int width, long long v);
    std::vector<FieldValue> fields_;
    int at_ = 4;
};

// ------------------------------------------------------------ the codec

template <class M>
Bytes Encode(M m) {
    FieldSizer size;
    m.Fields(size);
    Writer w(m.Id(), size.Size());
    FieldWriter fw(w);
    m.Fields(fw);
    return w.Take();
}

// Reads the fields of a message of the right id and length into m (whose
// other contents, a header's fields that do not travel, stay); the fault of
// shape, or nothing.
template <class M>
std::optional<std::string> Decode(const Reader& r, M& m) {
    FieldReader fr(r);
    m.Fields(fr);
    if (!fr.Fault().empty()) return fr.Fault();
    return std::nullopt;
}

// The receiver's checks of a decoded message; what is wrong, or nothing.
template <class M>
std::optional<std::string> Check(M& m) {
    FieldChecker c;
    m.Fields(c);
    if (!c.Fault().empty()) return c.Fault();
    return std::nullopt;
}

template <class M>
std::vector<FieldValue> ListFields(M& m) {
    FieldLister l;
    m.Fields(l);
    return l.Fields();
}

template <class M>
int LayoutSize(M& m) {
    FieldSizer s;
    m.Fields(s);
    return s.Size();
}

// ------------------------------------------------------ the receiver's table

// The rule of a known id; nullptr for an id the game does not know.
const MessageRule* RuleOf(int id);
// Every known id in ascending order.
const std::vector<int>& KnownIds();

// Where an exchange stands on this machine.
enum class ExchangeStep : std::uint8_t {
    None,
    // This machine gave the orders:
    AwaitingReady,          // sent 94
    AnsweringLists,         // sent 89
    AwaitingSyncComplete,   // sent the game header
    AwaitingStartMovement,  // sent 87 with 0
    // This machine is the exchange's peer:
    ReadySent,              // sent 90
    TakingRecords,          // sent its lists
    AwaitingOrdersSide,     // sent 88
};
const char* ExchangeStepName(ExchangeStep s);

// What the receiver's table looks at.
struct ReceiverState {
    bool isHost = false;
    int localSide = 0, otherSide = 0;
    int ordersSide = 0;       // TGameState.OrdersSide
    bool gameOver = false;
    bool met = false;         // the host heard the guest arrive / the guest got its first 87
    bool otherReady = false;  // SideReady of the other side
    ExchangeStep step = ExchangeStep::None;
    int nextListId = 0;       // the checksum list the orders side takes next
};

// Where a message comes from.
enum class Origin : std::uint8_t { Peer, Self };

// Empty when the message may be taken now; otherwise why it may not.
std::string Permission(const MessageRule& rule, Origin origin, const ReceiverState& s);

// ------------------------------------------- what the session's frames say

// Beside the game's messages the session sends its own frames
// (net/tcp_session.h): a heartbeat about once a second and a goodbye when
// it closes.  A heartbeat's payload is one byte of flags; a peer that sends
// none says no flag.
enum HeartbeatFlag : std::uint8_t {
    // The sender's game is held up inside a handler (a box or dialog
    // open): what reaches it waits in its queue until the box closes.
    kHeartbeatBusy = 1,
};
// A goodbye's payload: the reason, then for a hand-over given up the
// seconds it waited (u16, little-endian).  No payload: the player quit.
enum GoodbyeReason : std::uint8_t {
    kGoodbyeQuit = 0,
    kGoodbyeHandOverStalled = 1,
};

}  // namespace korvanne::net
