/*
 * Reduces the game's records to 32-bit sums of chosen fields and stores those sums inside the
 * records. Each kind of record has a list of offsets and ways of counting; Sum walks that list
 * over the raw bytes, and SumOf picks the function for a kind. RecordBytes finds a record in the
 * state block from its table entry, both for reading a stored sum and for writing new ones. The
 * same lists, probed byte by byte, tell which bytes count, and SyncedFingerprint hashes just those
 * over the whole state. Fields left off a list can differ without changing either result.
 */
#include "net/checksums.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace korvanne::net {

namespace {

// How a field counts.
enum class Count : std::uint8_t {
    Byte,     // an unsigned byte
    Word,     // an unsigned 16-bit word
    Long,     // a 32-bit field as it is
    Signed,   // a signed byte (the ground)
    Flag,     // 1 when the byte is not 0
    Date,     // year word, month byte, day byte
};

// A run of equal fields lying side by side from offset on. A run named by its first member also
// takes in what follows that member: X as a Word with repeat 6 covers the twelve bytes from X on,
// so inserting or moving a member there changes the sum.
struct Field {
    std::size_t offset;
    Count count;
    int repeat = 1;   // consecutive fields of the same width
};

// The step in bytes from one field of a run to the next; it must agree with what Sum reads for the
// same way of counting. Byte, Signed and Flag take the default of 1.
int Width(Count c) {
    switch (c) {
        case Count::Word: return 2;
        case Count::Long:
        case Count::Date: return 4;
        default: return 1;
    }
}

// Adds in unsigned arithmetic, so a large total wraps modulo 2 to the 32nd instead of overflowing.
// The record must hold every listed run in full.
std::uint32_t Sum(const std::uint8_t* r, std::initializer_list<Field> fields) {
    std::uint32_t sum = 0;
    for (const Field& f : fields) {
        for (int k = 0; k < f.repeat; ++k) {
            const std::uint8_t* p = r + f.offset + static_cast<std::size_t>(k * Width(f.count));
            switch (f.count) {
                case Count::Byte: sum += p[0]; break;
                // Put together from single bytes, low byte first, because a word may start at an
                // odd offset (35 in a town): the bytes 0x34 and 0x12 add 4660.
                case Count::Word: sum += static_cast<std::uint32_t>(p[0] | (p[1] << 8)); break;
                case Count::Long: {
                    std::uint32_t v;
                    // Copied, not read through a cast pointer, because the field need not be
                    // aligned for a 32-bit read, as at offset 53 of an army.
                    std::memcpy(&v, p, 4);
                    sum += v;
                    break;
                }
                // Widened with its sign before it is added: 0xFF is -1, becomes 0xFFFFFFFF and
                // lowers the sum by 1, where Byte would raise it by 255.
                case Count::Signed: sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(p[0]))); break;
                case Count::Flag: sum += p[0] != 0 ? 1u : 0u; break;
                case Count::Date:
                    // The parts are added as plain numbers: year 1806, month 10 and day 14 add
                    // 1830.
                    sum += static_cast<std::uint32_t>(p[0] | (p[1] << 8));
                    sum += p[2];
                    sum += p[3];
                    break;
            }
        }
    }
    return sum;
}

// Views a typed record as the raw bytes that the lists' offsets refer to. Nothing is copied, so
// the pointer is good only while the record lives.
template <typename T>
const std::uint8_t* B(const T& r) { return reinterpret_cast<const std::uint8_t*>(&r); }

#define O(T, f) offsetof(T, f)

// A plain number in a list is a byte offset, as 2 and 4 are here. It does not follow a member when
// the record's layout changes, while the offsetof entries do.
std::uint32_t SideSum(const std::uint8_t* r) {
    using T = TSideRec;
    return Sum(r, {{O(T, FogLevel), Count::Word, 3},
                   {O(T, Human), Count::Flag}, {O(T, HostSide), Count::Flag}, {2, Count::Flag},
                   {O(T, OrdersDone), Count::Flag}, {4, Count::Flag}});
}

std::uint32_t TownSum(const std::uint8_t* r) {
    using T = TTownRec;
    return Sum(r, {{O(T, X), Count::Word, 2}, {O(T, Owner), Count::Byte, 3},
                   {O(T, ReportedOwner), Count::Word, 4}, {35, Count::Word},
                   {O(T, Requisition), Count::Word, 4},
                   {O(T, Exists), Count::Flag}, {O(T, BeyondElbe), Count::Flag}});
}

std::uint32_t LeaderSum(const std::uint8_t* r) {
    using T = TLeaderRec;
    return Sum(r, {{21, Count::Byte}, {O(T, Group), Count::Word}, {24, Count::Word},
                   {O(T, InCommand), Count::Word}, {O(T, Rating1), Count::Byte, 3},
                   {O(T, Flag), Count::Flag}});
}

// The entries need not follow the record's layout, since addition gives the same total in any
// order: offset 19 is listed here after offset 53.
std::uint32_t ArmySum(const std::uint8_t* r) {
    using T = TArmyRec;
    return Sum(r, {{22, Count::Byte}, {O(T, Rating1), Count::Byte, 3}, {O(T, X), Count::Word, 6},
                   {O(T, Leader), Count::Byte, 3}, {O(T, Centre), Count::Byte, 2},
                   {O(T, Replacements), Count::Word}, {45, Count::Word, 2},
                   {O(T, DivisionCount), Count::Word, 2}, {53, Count::Long},
                   {O(T, AttachedCorps), Count::Word, 2},
                   {O(T, Supplied), Count::Flag}, {19, Count::Flag}, {O(T, Active), Count::Flag},
                   {O(T, LOCBroken), Count::Flag}});
}

std::uint32_t CorpsSum(const std::uint8_t* r) {
    using T = TCorpsRec;
    // An inactive corps sums to 0 whatever its other bytes hold, so leftovers in an unused slot
    // cannot make two copies differ. Active has no entry of its own in the list below; this test
    // is what makes it count.
    if (r[O(T, Active)] == 0) return 0;
    return Sum(r, {{O(T, X), Count::Word, 2}, {O(T, Leader), Count::Byte, 6},
                   {O(T, Urgency), Count::Word}, {O(T, Stance), Count::Byte},
                   {O(T, DestX), Count::Word, 3}, {O(T, DestY), Count::Word, 3},
                   {O(T, SupplyTown), Count::Word}, {O(T, ArrivalCountdown), Count::Byte},
                   {O(T, Group), Count::Word, 13}, {O(T, AvgMorale), Count::Byte},
                   {O(T, DivisionCount), Count::Word, 2}, {O(T, ReportedX), Count::Word, 11},
                   {O(T, OrderDate), Count::Date}, {O(T, OrderPeriod), Count::Byte},
                   {O(T, Path), Count::Byte, 20},
                   {O(T, NewOrders), Count::Flag}, {O(T, AIOrders), Count::Flag},
                   {O(T, Resting), Count::Flag}, {O(T, RestNextDay), Count::Flag},
                   {O(T, ToTheGuns), Count::Flag}, {O(T, ReportedToTheGuns), Count::Flag}});
}

// The seven flags from Active on add 0 or 1 each: the bytes 1, 0, 5, 0, 0, 0, 1 add 3. Unlike a
// corps, an inactive division still has its other fields summed.
std::uint32_t DivisionSum(const std::uint8_t* r) {
    using T = TDivisionRec;
    return Sum(r, {{O(T, X), Count::Word, 2}, {O(T, Side), Count::Byte}, {O(T, Word34), Count::Word},
                   {O(T, Army), Count::Byte, 3}, {O(T, Action), Count::Word, 5},
                   {O(T, Arm), Count::Byte}, {O(T, OutOfSupply), Count::Word},
                   {O(T, Urgency), Count::Byte, 3}, {O(T, ObjectiveX), Count::Word, 2},
                   {O(T, OffMap), Count::Byte}, {O(T, Fatigue), Count::Word},
                   {O(T, Quality), Count::Byte, 2}, {O(T, ReportedX), Count::Word, 14},
                   {O(T, Trail), Count::Byte, 10}, {O(T, Path), Count::Byte, 20}, {141, Count::Word},
                   {O(T, Active), Count::Flag, 7}});
}

std::uint32_t SupplyTrainSum(const std::uint8_t* r) {
    using T = TSupplyTrainRec;
    return Sum(r, {{O(T, Army), Count::Word, 3}, {O(T, Side), Count::Byte},
                   {O(T, DestX), Count::Word, 7}, {O(T, Path), Count::Byte, 5},
                   {O(T, Active), Count::Flag}});
}

std::uint32_t MessengerSum(const std::uint8_t* r) {
    using T = TMessengerRec;
    return Sum(r, {{O(T, Side), Count::Byte}, {O(T, X), Count::Word, 4}, {O(T, Army), Count::Byte, 5},
                   {O(T, OrderCode), Count::Word}, {O(T, Urgency), Count::Byte},
                   {O(T, RetreatTown), Count::Word, 2}, {O(T, Divisions), Count::Word, 12},
                   {O(T, Path), Count::Byte, 5}, {O(T, Active), Count::Flag, 4}});
}

// The run of 120 words from DivIndex on spans 240 bytes, so its length has to change together with
// whatever the record keeps there.
std::uint32_t CorpsReportSum(const std::uint8_t* r) {
    using T = TCorpsReportRec;
    return Sum(r, {{O(T, Date), Count::Date}, {O(T, Period), Count::Byte}, {O(T, Army), Count::Word},
                   {O(T, Side), Count::Byte}, {O(T, X), Count::Word, 15},
                   {O(T, OrderDate), Count::Date}, {O(T, OrderPeriod), Count::Byte},
                   {O(T, DivIndex), Count::Word, 120}, {O(T, Path), Count::Byte, 5},
                   {O(T, Active), Count::Flag, 3}, {O(T, AtDestination), Count::Flag},
                   {O(T, ToTheGuns), Count::Flag}});
}

std::uint32_t BattleReportSum(const std::uint8_t* r) {
    using T = TBattleReportRec;
    return Sum(r, {{O(T, Date), Count::Date}, {O(T, Period), Count::Byte}, {O(T, Army), Count::Word},
                   {O(T, Side), Count::Byte}, {O(T, X), Count::Word, 7},
                   {O(T, OwnStrength), Count::Word, 12},
                   {O(T, Active), Count::Flag, 5}, {O(T, Supported), Count::Flag}});
}

std::uint32_t SightingSum(const std::uint8_t* r) {
    using T = TSightingRec;
    return Sum(r, {{O(T, Date), Count::Date}, {O(T, Period), Count::Byte}, {O(T, Army), Count::Word},
                   {O(T, Side), Count::Byte}, {O(T, X), Count::Word, 11},
                   {O(T, Active), Count::Flag, 3}});
}

std::uint32_t TownReportSum(const std::uint8_t* r) {
    using T = TTownReportRec;
    return Sum(r, {{O(T, Date), Count::Date}, {O(T, Period), Count::Byte}, {O(T, Army), Count::Word},
                   {O(T, Side), Count::Byte}, {O(T, X), Count::Word, 8},
                   {O(T, Active), Count::Flag, 3}});
}

// Ground is the one field in these lists counted with its sign: a ground of -2 takes 2 off the
// sum.
std::uint32_t HeaderSum(const std::uint8_t* r) {
    using T = TGameHeader;
    return Sum(r, {{O(T, PlayMinX), Count::Word, 6}, {O(T, ScenarioKind), Count::Word},
                   {O(T, Word102), Count::Word, 3}, {O(T, Weather), Count::Byte},
                   {O(T, Ground), Count::Signed}, {O(T, GameOver), Count::Flag, 3},
                   {O(T, RainedYesterday), Count::Flag, 4},
                   {O(T, BetterPrussianCommand), Count::Flag, 6}});
}

// The 32-bit fields go in whole: victory points of -100 are the bits 0xFFFFFF9C, and adding those
// modulo 2 to the 32nd takes 100 off the sum.
std::uint32_t TailSum(const std::uint8_t* r) {
    using T = TScoreTail;
    return Sum(r, {{O(T, VictoryPoints), Count::Long, 7}, {O(T, BattleVictories), Count::Word, 4},
                   {O(T, DivisionsShattered), Count::Word, 5}, {52, Count::Long, 2},
                   {O(T, RuleAvailable), Count::Flag, 6}});
}

#undef O

using SumFn = std::uint32_t (*)(const std::uint8_t*);
// Each kind needs a case here, because the callers use the returned pointer without testing it.
// Having no default label lets a compiler point out a kind that was left out.
SumFn SumOf(RecordKind k) {
    switch (k) {
        case RecordKind::Leader: return &LeaderSum;
        case RecordKind::Division: return &DivisionSum;
        case RecordKind::Corps: return &CorpsSum;
        case RecordKind::Army: return &ArmySum;
        case RecordKind::Messenger: return &MessengerSum;
        case RecordKind::Town: return &TownSum;
        case RecordKind::SupplyTrain: return &SupplyTrainSum;
        case RecordKind::Side: return &SideSum;
        case RecordKind::Score: return &TailSum;
        case RecordKind::CorpsReport: return &CorpsReportSum;
        case RecordKind::BattleReport: return &BattleReportSum;
        case RecordKind::Sighting: return &SightingSum;
        case RecordKind::TownReport: return &TownReportSum;
        case RecordKind::Header: return &HeaderSum;
    }
    return nullptr;
}

// Keeps the bits and changes only how they are read, as stored checksums are signed: 0xFFFFFFFF
// becomes -1.
std::int32_t AsI32(std::uint32_t u) { return static_cast<std::int32_t>(u); }

}  // namespace

// The pointer must be to the first byte of a whole record of this kind; the kind alone decides
// which offsets are read.
std::int32_t RecordChecksum(RecordKind kind, const std::uint8_t* record) {
    return AsI32(SumOf(kind)(record));
}

// These typed forms give the same value as RecordChecksum with the matching kind, but the compiler
// ties each record type to its list.
std::int32_t SideChecksum(const TSideRec& r) { return AsI32(SideSum(B(r))); }
std::int32_t TownChecksum(const TTownRec& r) { return AsI32(TownSum(B(r))); }
std::int32_t LeaderChecksum(const TLeaderRec& r) { return AsI32(LeaderSum(B(r))); }
std::int32_t ArmyChecksum(const TArmyRec& r) { return AsI32(ArmySum(B(r))); }
std::int32_t CorpsChecksum(const TCorpsRec& r) { return AsI32(CorpsSum(B(r))); }
std::int32_t DivisionChecksum(const TDivisionRec& r) { return AsI32(DivisionSum(B(r))); }
std::int32_t SupplyTrainChecksum(const TSupplyTrainRec& r) { return AsI32(SupplyTrainSum(B(r))); }
std::int32_t MessengerChecksum(const TMessengerRec& r) { return AsI32(MessengerSum(B(r))); }
std::int32_t CorpsReportChecksum(const TCorpsReportRec& r) { return AsI32(CorpsReportSum(B(r))); }
std::int32_t BattleReportChecksum(const TBattleReportRec& r) { return AsI32(BattleReportSum(B(r))); }
std::int32_t SightingChecksum(const TSightingRec& r) { return AsI32(SightingSum(B(r))); }
std::int32_t TownReportChecksum(const TTownReportRec& r) { return AsI32(TownReportSum(B(r))); }
std::int32_t HeaderChecksum(const TGameHeader& h) { return AsI32(HeaderSum(B(h))); }
std::int32_t TailChecksum(const TScoreTail& t) { return AsI32(TailSum(B(t))); }

// The index counts from 1: record 3 of a table of 100-byte records starts 200 bytes past the
// table's own offset. A count of 0 marks a record that stands alone, and the index is then
// ignored.
std::uint8_t* RecordBytes(TGameState& s, const RecordTable& t, int index) {
    auto* base = reinterpret_cast<std::uint8_t*>(&s) + t.stateOffset;
    if (t.count == 0) return base;
    return base + static_cast<std::size_t>(index - 1) * static_cast<std::size_t>(t.recordBytes);
}
const std::uint8_t* RecordBytes(const TGameState& s, const RecordTable& t, int index) {
    // The cast only lets both forms share one calculation; nothing is written, and the result is
    // const again.
    return RecordBytes(const_cast<TGameState&>(s), t, index);
}

// Returns what was last written and works nothing out. If it differs from RecordChecksum of the
// same record, the record and its stored sum do not belong together.
std::int32_t StoredChecksum(const TGameState& s, const RecordTable& t, int index) {
    std::int32_t v;
    std::memcpy(&v, RecordBytes(s, t, index) + t.checksumOffset, 4);
    return v;
}

// Overwrites every stored sum, so it belongs after the last change to the state: a counted field
// altered later leaves its record's sum stale until it is stored again.
void StoreAllChecksums(TGameState& s) {
    for (int order = 0; order < kRecordKinds; ++order) {
        const RecordTable& t = RecordTableAt(order);
        // A record that stands alone has a count of 0 but still needs its sum, so the loop runs
        // once for it.
        const int n = t.count == 0 ? 1 : t.count;
        for (int i = 1; i <= n; ++i) {
            std::uint8_t* r = RecordBytes(s, t, i);
            const std::int32_t v = RecordChecksum(t.kind, r);
            std::memcpy(r + t.checksumOffset, &v, 4);
        }
    }
}

namespace {

// Works by trial, so a change to a list is picked up here with nothing else to edit. Going from 1
// to 2 in the high byte of a word adds 256 and shows at once; a flag shows only at 0, when the sum
// falls by 1. A corps' Active byte shows at 0 too, as the whole sum then becomes 0.
bool ProbeCounted(RecordKind kind, int offset) {
    // A byte counts when changing it alone changes the sum of a record that
    // otherwise holds distinct marks; probed on a record of ones (a corps is
    // counted only while active, so its Active byte is kept set).
    const RecordTable& t = RecordTableOf(kind);
    if (offset < 0 || offset >= t.recordBytes) return false;
    // The stored sum's own four bytes never count; otherwise storing the sums would alter the
    // fingerprint.
    if (offset >= t.checksumOffset && offset < t.checksumOffset + 4) return false;
    // The sum functions read at their fixed offsets, so this buffer must be at least as long as
    // the longest record.
    std::uint8_t rec[512];
    std::memset(rec, 1, sizeof rec);
    const std::uint32_t before = SumOf(kind)(rec);
    rec[offset] = 2;
    const std::uint32_t after = SumOf(kind)(rec);
    if (after != before) return true;
    // A flag byte changes the sum only when it goes to or from 0.
    rec[offset] = 0;
    return SumOf(kind)(rec) != before;
}

// The probe's answers for every byte of every record, worked out once.
struct CountedMask {
    // One row for each kind in table order. A record may be at most 512 bytes long, and entries
    // past a shorter record's end stay false.
    bool counted[kRecordKinds][512] = {};
    CountedMask() {
        for (int k = 0; k < kRecordKinds; ++k)
            for (int o = 0; o < RecordTableAt(k).recordBytes; ++o)
                counted[k][o] = ProbeCounted(RecordTableAt(k).kind, o);
    }
};

}  // namespace

bool ByteIsCounted(RecordKind kind, int offset) {
    // Built at the first call and kept for the rest of the run; the language lets only one thread
    // build it.
    static const CountedMask mask;
    // Rows are filled by table position but read by the kind's numeric value, so the order of
    // RecordTableAt must match the enumeration.
    const int k = static_cast<int>(kind);
    if (offset < 0 || offset >= RecordTableOf(kind).recordBytes) return false;
    return mask.counted[k][offset];
}

// A 64-bit FNV-1a hash of the counted bytes, in table order and then record order. Unlike the sums
// it depends on position: path steps 3 and 5 swapped still add 8, but hash differently. It takes
// raw bytes, so flags of 1 and 2, equal in a checksum, are told apart here.
std::uint64_t SyncedFingerprint(const TGameState& s) {
    std::uint64_t h = 14695981039346656037ull;
    for (int order = 0; order < kRecordKinds; ++order) {
        const RecordTable& t = RecordTableAt(order);
        // Gathered once for each kind, so the loop over its records touches only bytes that count.
        std::vector<int> counted;
        for (int o = 0; o < t.recordBytes; ++o)
            if (ByteIsCounted(t.kind, o)) counted.push_back(o);
        const int n = t.count == 0 ? 1 : t.count;
        for (int i = 1; i <= n; ++i) {
            const std::uint8_t* r = RecordBytes(s, t, i);
            // An inactive corps counts nothing at all.
            if (t.kind == RecordKind::Corps && r[offsetof(TCorpsRec, Active)] == 0) continue;
            for (int o : counted) {
                // The byte is mixed in before the multiplication, which then spreads it upwards
                // through the hash; unsigned 64-bit wrapping is part of the method.
                h ^= r[o];
                h *= 1099511628211ull;
            }
        }
    }
    return h;
}

}  // namespace korvanne::net
