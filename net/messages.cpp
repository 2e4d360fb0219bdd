/*
 * Judges what arrives from the other machine: whether its contents are in range, and whether its
 * sender may send it at this point of the game. The visitors walk a message's Fields() with a
 * running offset or a first fault, and call the battle and record checks here through Require.
 * Separately, RuleOf finds the rule of an id in a table built once, and Permission holds that rule
 * against the ReceiverState. Nothing here changes that state; the caller must keep it current. In
 * the checks that return text, an empty string means the message may be taken.
 */
#include "net/messages.h"

#include <cstring>

#include "combat/common.h"
#include "engine/valid.h"
#include "engine/validate.h"

namespace korvanne::net {

std::string HexText(int x, int y) {
    return "the hex " + IntText(x) + "," + IntText(y) + " is off the map";
}

std::string SidesText(int a, int b) {
    return "the sides " + IntText(a) + " and " + IntText(b) + " are not France and Prussia";
}

// The order of the two sides does not matter, but the same side twice is refused.
bool FranceAndPrussia(int a, int b) { return ValidSide(a) && ValidSide(b) && a != b; }

// The rules and the panels look a battle's corps up by index: an entry is
// taken only when every index in it stays inside its table.
std::string CheckBattleEntry(const TBattleRec& b) {
    // Only the pair 0,0 skips the grid check; an entry at 0,5 still goes through it.
    if (b.X != 0 || b.Y != 0)
        if (!InGrid(b.X, b.Y)) return "its hex " + IntText(b.X) + "," + IntText(b.Y) + " is off the map";
    for (int s = 0; s < 2; ++s) {
        // Ten is the length of each corps list, so a count that passes can be used to walk the
        // list.
        if (b.CorpsCount[s] > 10) return "it lists " + IntText(b.CorpsCount[s]) + " corps for a side, at most 10";
        if (b.Commander[s] > kCorps) return "its commander " + IntText(b.Commander[s]) + " is not a corps";
        const u16* list = s == 0 ? b.Corps1 : b.Corps2;
        // All ten slots are checked whatever CorpsCount says, so a bad number behind the last
        // counted corps also refuses the entry. A 0 passes, as only the upper bound is tested.
        for (int k = 0; k < 10; ++k)
            if (list[k] > kCorps) return "its corps " + IntText(list[k]) + " is not a corps";
        if (b.Strategy[s] > kCavalryCharge) return "its strategy " + IntText(b.Strategy[s]) + " is not 0..5";
    }
    if (b.Attacker != 0 && !ValidSide(b.Attacker)) return "its attacker " + IntText(b.Attacker) + " is not a side";
    if (b.WithdrawingSide != 0 && !ValidSide(b.WithdrawingSide))
        return "its withdrawing side " + IntText(b.WithdrawingSide) + " is not a side";
    return "";
}

std::string CheckRecordBytes(RecordKind k, const std::uint8_t* p, int index) {
    // Copies the bytes into a real record because p points into a byte buffer with no promise of
    // alignment. It reads sizeof rec bytes, so the caller must hand over a buffer at least that
    // long for the kind.
    auto as = [p](auto& rec) {
        std::memcpy(&rec, p, sizeof rec);
        return rec;
    };
    Validation bad;
    switch (k) {
        case RecordKind::Leader: { TLeaderRec r; bad = ValidateLeader(as(r), index); break; }
        case RecordKind::Division: { TDivisionRec r; bad = ValidateDivision(as(r), index); break; }
        case RecordKind::Corps: { TCorpsRec r; bad = ValidateCorps(as(r), index); break; }
        case RecordKind::Army: { TArmyRec r; bad = ValidateArmy(as(r), index); break; }
        case RecordKind::Messenger: { TMessengerRec r; bad = ValidateMessenger(as(r), index); break; }
        case RecordKind::Town: { TTownRec r; bad = ValidateTown(as(r), index); break; }
        case RecordKind::SupplyTrain: { TSupplyTrainRec r; bad = ValidateSupplyTrain(as(r), index); break; }
        case RecordKind::Side: { TSideRec r; bad = ValidateSide(as(r), index); break; }
        // The score tail is a single block, so index plays no part; ScoreBlockMsg passes 0.
        case RecordKind::Score: { TScoreTail r; bad = ValidateTail(as(r)); break; }
        case RecordKind::CorpsReport: { TCorpsReportRec r; bad = ValidateCorpsReport(as(r), index); break; }
        case RecordKind::BattleReport: { TBattleReportRec r; bad = ValidateBattleReport(as(r), index); break; }
        case RecordKind::Sighting: { TSightingRec r; bad = ValidateSighting(as(r), index); break; }
        case RecordKind::TownReport: { TTownReportRec r; bad = ValidateTownReport(as(r), index); break; }
        case RecordKind::Header: break;   // the header travels in 50, checked whole on receipt
    }
    return bad ? bad->Text() : "";
}

// Any other kind gives Limits{1, 0} for the index, an empty range that checks nothing. The limit
// on the kind field, which runs first, is what reports such a message.
int MovedUnitCount(int kind) {
    switch (kind) {
        case kMovedDivision: return kDivisions;
        case kMovedCorps: return kCorps;
        case kMovedArmy: return kArmies;
        default: return 0;
    }
}

void FieldReader::Short(std::string_view name, std::string& text, std::size_t capacity) {
    // Claims the whole room, not just the text, so later fields keep fixed offsets: a chat line of
    // capacity 40 at offset 4 takes 41 bytes and ends at 45 even when it holds three characters.
    const std::size_t at = Next(1 + capacity);
    const std::size_t n = r_.U8(at);
    // A length byte can say up to 255, which would run past the field's room, so nothing is copied
    // then. The first fault is kept and Decode hands it back.
    if (n > capacity) {
        if (fault_.empty())
            fault_ = "the " + std::string(name) + " is " + IntText(static_cast<long long>(n)) +
                     " characters long, at most " + IntText(static_cast<long long>(capacity));
        text.clear();
        return;
    }
    text.assign(reinterpret_cast<const char*>(r_.At(at + 1)), n);
}

void FieldChecker::Limit(std::string_view name, int v, Limits l) {
    // Only the first fault is kept, and a default Limits (0..-1) lets every value through. With
    // Limits{1, 5} a strategy of 6 gives "the strategy is 6, must be 1..5".
    if (!fault_.empty() || !l.Checks() || (v >= l.lo && v <= l.hi)) return;
    fault_ = "the " + std::string(name) + " is " + IntText(v) + ", must be " + IntText(l.lo) + ".." + IntText(l.hi);
}

void FieldLister::Add(std::string_view n, int width, long long v) {
    FieldValue f;
    f.name = std::string(n);
    // The offset counts from the start of the message, so the first field sits at 4, behind the
    // id. Reserved bytes move at_ without an entry: in message 50 GameOver is at 4 and DayCount at
    // 17, after 12 reserved bytes.
    f.offset = at_;
    f.width = width;
    f.value = v;
    fields_.push_back(std::move(f));
    at_ += width;
}

void FieldLister::Raw(std::string_view n, const void* p, std::size_t size) {
    FieldValue f;
    f.name = std::string(n);
    f.offset = at_;
    f.width = static_cast<int>(size);
    const auto* b = static_cast<const std::uint8_t*>(p);
    // The bytes are copied, so the list stays good after the message is gone; value stays 0 for a
    // block.
    f.bytes.assign(b, b + size);
    fields_.push_back(std::move(f));
    at_ += static_cast<int>(size);
}

void FieldLister::Short(std::string_view n, const std::string& text, std::size_t capacity) {
    FieldValue f;
    f.name = std::string(n);
    f.offset = at_;
    // The width is the room on the wire, while value and bytes follow the text: "hello" in a chat
    // line has width 41, value 5 and five bytes.
    f.width = 1 + static_cast<int>(capacity);
    f.value = static_cast<long long>(text.size());
    f.bytes.assign(text.begin(), text.end());
    fields_.push_back(std::move(f));
    at_ += f.width;
}

// ------------------------------------------------ who may send what, when

namespace {

// The receiver's table: the rule each layout of Messages names, and the
// record and checksum pairs' from the record table.
struct RuleBook {
    std::optional<MessageRule> byId[256];
    // The rules keep bare pointers into these strings, so they must not change once a rule is
    // made, and a copied RuleBook would still point into the first one.
    std::string recordNames[256];   // "division record", "division checksum"
    std::vector<int> ids;
    RuleBook() {
        for (const MessageRule& r : Messages::kRules) byId[r.id] = r;
        for (int k = 0; k < kRecordKinds; ++k) {
            const RecordTable& t = RecordTableAt(k);
            // These two pairs have layouts of their own in Messages. Without the skip their rules
            // would be overwritten, and the score block would lose its ScoreAwaited turn.
            if (t.kind == RecordKind::Score || t.kind == RecordKind::Header) continue;
            recordNames[t.recordId] = std::string(t.name) + " record";
            recordNames[t.checksumId] = std::string(t.name) + " checksum";
            byId[t.recordId] = MessageRule{t.recordId, recordNames[t.recordId].c_str(), RecordMsg::kFrom,
                                           RecordMsg::kWhen};
            byId[t.checksumId] = MessageRule{t.checksumId, recordNames[t.checksumId].c_str(), ChecksumMsg::kFrom,
                                             ChecksumMsg::kWhen};
        }
        // Walking the ids upward is what gives KnownIds its ascending order without a sort.
        for (int id = 0; id < 256; ++id)
            if (byId[id]) ids.push_back(id);
    }
};

const RuleBook& Book() {
    // Built on the first call and kept until the program ends, so the pointers RuleOf returns stay
    // valid.
    static const RuleBook book;
    return book;
}

}  // namespace

const MessageRule* RuleOf(int id) {
    // The range test must come first, as it guards the index into byId.
    if (id < 0 || id >= 256 || !Book().byId[id]) return nullptr;
    return &*Book().byId[id];
}

const std::vector<int>& KnownIds() { return Book().ids; }

const char* ExchangeStepName(ExchangeStep s) {
    switch (s) {
        case ExchangeStep::None: return "no exchange";
        case ExchangeStep::AwaitingReady: return "waiting for the other machine to be ready";
        case ExchangeStep::AnsweringLists: return "answering the other machine's checksums";
        case ExchangeStep::AwaitingSyncComplete: return "waiting for the other machine to take the records";
        case ExchangeStep::AwaitingStartMovement: return "waiting for the host to start the movement";
        case ExchangeStep::ReadySent: return "waiting for the request of the checksum lists";
        case ExchangeStep::TakingRecords: return "taking the records";
        case ExchangeStep::AwaitingOrdersSide: return "waiting for the next orders side";
    }
    return "";
}

namespace {

std::string Under(const ReceiverState& s) { return std::string(" (") + ExchangeStepName(s.step) + ")"; }

// Why a message of this turn cannot be taken now; empty when it can.
std::string TurnRefusal(const MessageRule& rule, const ReceiverState& s) {
    const Turn when = rule.when;
    const bool idle = s.step == ExchangeStep::None;
    switch (when) {
        case Turn::Always: return "";
        case Turn::Arrival:
            return s.met ? "the game has begun already" : "";
        case Turn::HostEvents:
            if (!idle) return "an exchange is under way" + Under(s);
            if (s.ordersSide == s.localSide) return "this machine's Orders Phase is open";
            return "";
        case Turn::OutsideExchange:
            return idle ? "" : "an exchange is under way" + Under(s);
        // With ordersSide 0 the host refuses and the guest accepts: the host's test wants the
        // other side named, the guest's only rules out its own.
        case Turn::ExchangeStart:
            if (!idle) return "an exchange is under way" + Under(s);
            // The machine that ends its Orders Phase starts the exchange:
            // the guest only in Prussia's, the host in France's and at the
            // end of the game.
            if (s.isHost ? (s.ordersSide != s.otherSide || s.gameOver) : s.ordersSide == s.localSide)
                return "the other machine has no orders to end";
            return "";
        case Turn::ReadyAwaited:
            if (s.step != ExchangeStep::AwaitingReady) return "no exchange waits for it" + Under(s);
            // A second 90 in the same wait is refused here, once otherReady is set.
            return s.otherReady ? "the other machine is ready already" : "";
        case Turn::ListsAwaited:
            return s.step == ExchangeStep::ReadySent ? "" : "no exchange waits for it" + Under(s);
        case Turn::ChecksumsAwaited:
            if (s.step != ExchangeStep::AnsweringLists) return "no checksum lists were asked for" + Under(s);
            // The lists come in a fixed order, one id at a time: while nextListId is 51, a 55 is
            // refused with "the lists bring message 51 next".
            if (rule.id != s.nextListId) return "the lists bring message " + IntText(s.nextListId) + " next";
            return "";
        case Turn::RecordsAwaited:
            return s.step == ExchangeStep::TakingRecords ? "" : "no records are awaited" + Under(s);
        case Turn::ScoreAwaited:
            // Must stand before the idle test, which would refuse the score during an exchange.
            // Here either machine may take it.
            if (s.step == ExchangeStep::TakingRecords) return "";
            if (!idle) return "no records are awaited" + Under(s);
            // Outside an exchange only the host tells the new day's score.
            if (s.isHost) return "only the host tells the day's score";
            if (s.ordersSide == s.localSide) return "this machine's Orders Phase is open";
            return "";
        case Turn::SyncCompleteAwaited:
            return s.step == ExchangeStep::AwaitingSyncComplete ? "" : "no exchange waits for it" + Under(s);
        case Turn::OrdersSideAwaited:
            if (s.step == ExchangeStep::AwaitingOrdersSide) return "";
            // Outside an exchange only the host names the orders side: when
            // the guest arrives, and when orders are asked for after the
            // host's Movement or Combat Phase.
            if (!s.isHost && idle && (!s.met || s.ordersSide == 0)) return "";
            return "no orders side is awaited" + Under(s);
        case Turn::StartMovementAwaited:
            if (s.step == ExchangeStep::AwaitingStartMovement) return "";
            // When the game is over no orders side follows, so the peer takes 91 in the step where
            // it would otherwise wait for 87.
            if (s.step == ExchangeStep::AwaitingOrdersSide && s.gameOver) return "";
            return "no start of the movement is awaited" + Under(s);
    }
    return "";
}

}  // namespace

std::string Permission(const MessageRule& rule, Origin origin, const ReceiverState& s) {
    // Settled before the sender tests, which speak of the peer. Only a rule with Turn::Always, as
    // chat has, passes from the machine to itself.
    if (origin == Origin::Self) return rule.when == Turn::Always ? "" : "this machine never sends it to itself";
    // isHost describes this machine, so when it is true the peer is the guest and cannot send what
    // belongs to the host.
    if (rule.from == Sender::Host && s.isHost) return "only the host sends it";
    if (rule.from == Sender::Guest && !s.isHost) return "only the machine that joined sends it";
    return TurnRefusal(rule, s);
}

}  // namespace korvanne::net
