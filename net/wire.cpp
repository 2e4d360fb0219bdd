/*
 * Builds the messages two machines send each other and holds the helpers that read and size them.
 * An encoder fills a message type from net/messages.h with its arguments and passes it to Encode;
 * one for a bare id goes straight through Writer. A constant table ties the two ids of each record
 * kind to the record's size and its place in the game state, so one pair of encoders serves all
 * the indexed kinds. Writer and Reader share a bounds rule: outside the buffer a write does
 * nothing and a read gives zero. The text functions at the end convert between UTF-8 and Latin-1
 * and make control characters visible.
 */
#include "net/wire.h"

#include <cstddef>

#include "net/messages.h"

namespace korvanne::net {

namespace {

#define KV_STATE_OFFSET(member) offsetof(TGameState, member)

// The rows must stand in the order of RecordKind, because RecordTableOf uses the enum value as the
// index; a row out of place would silently give another kind's sizes and offsets. The same order
// serves RecordTableAt.
const RecordTable kTables[kRecordKinds] = {
    {RecordKind::Leader, "leader", kMsgLeaderRecord, kMsgLeaderChecksum, kLeaders,
     sizeof(TLeaderRec), offsetof(TLeaderRec, Checksum), KV_STATE_OFFSET(Leaders)},
    {RecordKind::Division, "division", kMsgDivisionRecord, kMsgDivisionChecksum, kDivisions,
     sizeof(TDivisionRec), offsetof(TDivisionRec, Checksum), KV_STATE_OFFSET(Divisions)},
    {RecordKind::Corps, "corps", kMsgCorpsRecord, kMsgCorpsChecksum, kCorps,
     sizeof(TCorpsRec), offsetof(TCorpsRec, Checksum), KV_STATE_OFFSET(Corps)},
    {RecordKind::Army, "army", kMsgArmyRecord, kMsgArmyChecksum, kArmies,
     sizeof(TArmyRec), offsetof(TArmyRec, Checksum), KV_STATE_OFFSET(Armies)},
    {RecordKind::Messenger, "messenger", kMsgMessengerRecord, kMsgMessengerChecksum, kMessengers,
     sizeof(TMessengerRec), offsetof(TMessengerRec, Checksum), KV_STATE_OFFSET(Messengers)},
    {RecordKind::Town, "town", kMsgTownRecord, kMsgTownChecksum, kTowns,
     sizeof(TTownRec), offsetof(TTownRec, Checksum), KV_STATE_OFFSET(Towns)},
    {RecordKind::SupplyTrain, "supply train", kMsgSupplyTrainRecord, kMsgSupplyTrainChecksum,
     kSupplyTrains, sizeof(TSupplyTrainRec), offsetof(TSupplyTrainRec, Checksum),
     KV_STATE_OFFSET(SupplyTrains)},
    {RecordKind::Side, "side", kMsgSideRecord, kMsgSideChecksum, kSides,
     sizeof(TSideRec), offsetof(TSideRec, Checksum), KV_STATE_OFFSET(Sides)},
    {RecordKind::Score, "score tail", kMsgScoreBlock, kMsgScoreChecksum, 0,
     sizeof(TScoreTail), offsetof(TScoreTail, TailChecksum), KV_STATE_OFFSET(Tail)},
    {RecordKind::CorpsReport, "corps report", kMsgCorpsReportRecord, kMsgCorpsReportChecksum,
     kCorpsReports, sizeof(TCorpsReportRec), offsetof(TCorpsReportRec, Checksum),
     KV_STATE_OFFSET(CorpsReports)},
    {RecordKind::BattleReport, "battle report", kMsgBattleReportRecord, kMsgBattleReportChecksum,
     kBattleReports, sizeof(TBattleReportRec), offsetof(TBattleReportRec, Checksum),
     KV_STATE_OFFSET(BattleReports)},
    {RecordKind::Sighting, "sighting", kMsgSightingRecord, kMsgSightingChecksum, kSightings,
     sizeof(TSightingRec), offsetof(TSightingRec, Checksum), KV_STATE_OFFSET(Sightings)},
    {RecordKind::TownReport, "town report", kMsgTownReportRecord, kMsgTownReportChecksum,
     kTownReports, sizeof(TTownReportRec), offsetof(TTownReportRec, Checksum),
     KV_STATE_OFFSET(TownReports)},
    {RecordKind::Header, "header", kMsgGameHeader, kMsgHeaderChecksum, 0,
     sizeof(TGameHeader), offsetof(TGameHeader, HeaderChecksum), KV_STATE_OFFSET(Header)},
};
#undef KV_STATE_OFFSET

}  // namespace

const RecordTable& RecordTableOf(RecordKind k) { return kTables[static_cast<int>(k)]; }
// The order is not checked: it must be 0..kRecordKinds - 1.
const RecordTable& RecordTableAt(int order) { return kTables[order]; }

// Both ids of a pair lead to the same row, so 72 and 73 each give the division table; a caller
// that needs to know which of the two it holds must compare the id with the row itself.
const RecordTable* RecordTableForId(int id) {
    for (const auto& t : kTables)
        if (t.recordId == id || t.checksumId == id) return &t;
    return nullptr;
}

// The length of every id, counted from its declared fields.
int MessageLength(int id) {
    // Sizes are counted once, on the first call, by visiting every id from 0 to 255. An id for
    // which WithMessage calls nothing keeps its initial 0, which is how an unknown id is told.
    struct Lengths {
        int of[256] = {};
        Lengths() {
            for (int i = 0; i < 256; ++i) WithMessage(i, [&](auto& m) { of[i] = LayoutSize(m); });
        }
    };
    static const Lengths lengths;
    // The range test comes first, since an id read from a message can be any 32-bit value,
    // negative ones included.
    return id >= 0 && id < 256 ? lengths.of[id] : 0;
}

// The buffer starts as zeros, so whatever is skipped or does not fit goes out as zero. The id
// takes the first four bytes and leaves the position at 4 for the first field.
Writer::Writer(int id, int length) : bytes_(static_cast<std::size_t>(length), 0) { I32(id); }

Writer& Writer::U8(int v) {
    if (pos_ + 1 <= bytes_.size()) bytes_[pos_] = static_cast<std::uint8_t>(v);
    // The position moves on even when nothing was written, so later fields keep their declared
    // offsets. With a length of 6, an I32 at 4 would end at 8: none of its bytes is stored, and
    // the position becomes 8.
    pos_ += 1;
    return *this;
}
Writer& Writer::I16(int v) {
    if (pos_ + 2 <= bytes_.size()) {
        bytes_[pos_] = static_cast<std::uint8_t>(v & 0xFF);
        bytes_[pos_ + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    }
    pos_ += 2;
    return *this;
}
Writer& Writer::I32(std::int32_t v) {
    // Shifting is done on the unsigned value, lowest byte first: 50 becomes 32 00 00 00, and -1
    // becomes FF FF FF FF.
    const auto u = static_cast<std::uint32_t>(v);
    if (pos_ + 4 <= bytes_.size())
        for (int i = 0; i < 4; ++i) bytes_[pos_ + i] = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF);
    pos_ += 4;
    return *this;
}
// Bytes are copied as they lie in memory, with no byte order applied.
Writer& Writer::Raw(const void* data, std::size_t n) {
    if (pos_ + n <= bytes_.size()) std::memcpy(bytes_.data() + pos_, data, n);
    pos_ += n;
    return *this;
}
Writer& Writer::Skip(std::size_t n) {
    pos_ += n;
    return *this;
}
// Takes 1 + capacity bytes whatever the text's length: "abc" with capacity 5 gives 03, the three
// letters and two zeros. The length travels in one byte, so capacity must not exceed 255.
Writer& Writer::Short(std::string_view text, std::size_t capacity) {
    const std::size_t n = text.size() < capacity ? text.size() : capacity;
    U8(static_cast<int>(n));
    Raw(text.data(), n);
    Skip(capacity - n);
    return *this;
}

// The wider reads are built on this one, so a field that runs past the end gets zeros for its
// missing bytes.
std::uint8_t Reader::U8(std::size_t off) const { return off < size_ ? data_[off] : 0; }
std::uint16_t Reader::U16(std::size_t off) const {
    return static_cast<std::uint16_t>(U8(off) | (U8(off + 1) << 8));
}
std::int16_t Reader::I16(std::size_t off) const { return static_cast<std::int16_t>(U16(off)); }
std::int32_t Reader::I32(std::size_t off) const {
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | U8(off + i);
    return static_cast<std::int32_t>(u);
}

int MessageIdOf(const std::uint8_t* data, std::size_t size) {
    return size >= 4 ? Reader(data, size).I32(0) : 0;
}

Bytes EncodeIdOnly(int id) { return Writer(id, 4).Take(); }

Bytes EncodeChecksum(int id, int index, std::int32_t checksum) {
    const RecordTable* t = RecordTableForId(id);
    // Only the checksum id of an indexed kind passes: 73 does, 72 is a record id, and 51 and 55
    // have count 0 because their messages carry no index. Any other id gives an empty result,
    // which the caller must not take for a message. The index itself is not checked.
    if (!t || t->checksumId != id || t->count == 0) return {};
    ChecksumMsg m(*t);
    m.index = index;
    m.checksum = checksum;
    return Encode(m);
}

Bytes EncodeRecord(const RecordTable& t, int index, const std::uint8_t* record) {
    RecordMsg m(t);
    m.index = index;
    // The record must hold at least t.recordBytes readable bytes, as the copy takes its length
    // from the table alone.
    std::memcpy(m.record.data(), record, static_cast<std::size_t>(t.recordBytes));
    return Encode(m);
}

Bytes EncodeScoreChecksum(std::int32_t checksum) {
    ScoreChecksumMsg m;
    m.checksum = checksum;
    return Encode(m);
}

Bytes EncodeScoreBlock(const TScoreTail& tail) {
    ScoreBlockMsg m;
    m.tail = tail;
    return Encode(m);
}

Bytes EncodeHeaderChecksum(std::int32_t checksum) {
    HeaderChecksumMsg m;
    m.checksum = checksum;
    return Encode(m);
}

Bytes EncodeGameHeader(const TGameHeader& h) {
    GameHeaderMsg m;
    m.h = h;
    return Encode(m);
}

Bytes EncodeCorpsShattered(int corps) {
    CorpsShatteredMsg m;
    m.corps = corps;
    return Encode(m);
}

Bytes EncodeBattleSlot(int slot, const TBattleRec& b) {
    BattleSlotMsg m;
    m.slot = slot;
    m.battle = b;
    return Encode(m);
}

Bytes EncodeBattleStart(int slot, int sideA, int sideB, const TBattleRec& b) {
    BattleStartMsg m;
    m.slot = slot;
    m.sideA = sideA;
    m.sideB = sideB;
    m.battle = b;
    return Encode(m);
}

Bytes EncodeBattleStrategy(int strategy) {
    BattleStrategyMsg m;
    m.strategy = strategy;
    return Encode(m);
}

Bytes EncodeBattleLocation(int x, int y) {
    BattleLocationMsg m;
    m.x = x;
    m.y = y;
    return Encode(m);
}

Bytes EncodeCavalryBattle(int sideA, int sideB, int x, int y, const int side1[5],
                          const int side2[5], int winner) {
    CavalryBattleMsg m;
    m.sideA = sideA;
    m.sideB = sideB;
    m.x = x;
    m.y = y;
    // Both arrays must hold five values in the same order, since the sizes in the parameter list
    // are not enforced by the language.
    for (int k = 0; k < 5; ++k) {
        m.values[0][k] = side1[k];
        m.values[1][k] = side2[k];
    }
    m.winner = winner;
    return Encode(m);
}

Bytes EncodeDivisionWithdrawing(int division, int x, int y) {
    DivisionWithdrawingMsg m;
    m.division = division;
    m.x = x;
    m.y = y;
    return Encode(m);
}

Bytes EncodeOrdersSide(int side) {
    OrdersSideMsg m;
    m.side = side;
    return Encode(m);
}

Bytes EncodeUnitMoved(int kind, int index, int x, int y) {
    UnitMovedMsg m;
    m.kind = kind;
    m.index = index;
    m.x = x;
    m.y = y;
    return Encode(m);
}

Bytes EncodeGameParameters(const TGameHeader& h) {
    GameParametersMsg m;
    m.h = h;
    return Encode(m);
}

Bytes EncodeOrdersRequested(int localSide) {
    OrdersRequestedMsg m;
    m.localSide = localSide;
    return Encode(m);
}

Bytes EncodeTickStatus(const TGameHeader& h, int progress, int phase) {
    TickStatusMsg m;
    m.progress = progress;
    m.phase = phase;
    m.h = h;
    return Encode(m);
}

// The cut counts bytes, which are characters only in Latin-1. Player text therefore goes through
// Utf8ToLatin1 first; cutting UTF-8 here could split a character.
Bytes EncodeChatLine(std::string_view latin1) {
    ChatLineMsg m;
    m.text = std::string(latin1.substr(0, 40));
    return Encode(m);
}

Bytes EncodeBattleLogLine(std::string_view latin1) {
    BattleLogLineMsg m;
    m.line = std::string(latin1.substr(0, 64));
    return Encode(m);
}

Bytes EncodeDivisionSurrendered(int division) {
    DivisionSurrenderedMsg m;
    m.division = division;
    return Encode(m);
}

// The lead byte tells the length n and gives the top bits, then each following byte adds six: C3
// A9 gives 3, then (3 << 6) | 29 hex = E9.
std::string Utf8ToLatin1(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp;
        std::size_t n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; n = 4; }
        else { out.push_back('?'); ++i; continue; }
        // A sequence cut short by the end of the text becomes a single '?' and ends the
        // conversion.
        if (i + n > s.size()) { out.push_back('?'); break; }
        bool ok = true;
        for (std::size_t k = 1; k < n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is dropped, so the byte that broke the sequence is examined afresh:
        // C3 41 gives "?A".
        if (!ok) { out.push_back('?'); ++i; continue; }
        // A whole character outside Latin-1 costs one '?', not one for each of its bytes: E2 82 AC
        // is 20AC hex and gives a single '?'.
        out.push_back(cp <= 0xFF ? static_cast<char>(cp) : '?');
        i += n;
    }
    return out;
}

std::string Latin1ToUtf8(std::string_view s) {
    std::string out;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            // The top two bits go into the first byte and the low six into the second, so E9
            // becomes C3 A9. The result can be up to twice as long as the input.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string ControlCharactersShown(std::string_view text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string shown;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // The test is made on Latin-1 bytes, so this must run before any conversion to UTF-8,
        // whose continuation bytes 80..9F would be spelled out as controls. A line break, 0A,
        // becomes the four characters \x0A.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 0xF];
        } else {
            shown += ch;
        }
    }
    return shown;
}

}  // namespace korvanne::net
