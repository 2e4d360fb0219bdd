#include "net/wire.h"

#include <cstddef>

namespace korvanne::net {

namespace {

#define KV_STATE_OFFSET(member) offsetof(TGameState, member)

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
const RecordTable& RecordTableAt(int order) { return kTables[order]; }

const RecordTable* RecordTableForId(int id) {
    for (const auto& t : kTables)
        if (t.recordId == id || t.checksumId == id) return &t;
    return nullptr;
}

int MessageLength(int id) {
    switch (id) {
        case kMsgGameHeader: return 47;
        case kMsgHeaderChecksum: return 10;
        case kMsgScoreBlock: return 72;
        case kMsgScoreChecksum: return 8;
        case kMsgCorpsShattered: return 6;
        case kMsgBattleSlot: return 124;
        case kMsgBattleStart: return 128;
        case kMsgBattleStrategy: return 6;
        case kMsgBattleLocation: return 8;
        case kMsgCavalryBattle: return 34;
        case kMsgDivisionWithdrawing: return 10;
        case kMsgOrdersSide: return 6;
        case kMsgSyncComplete:
        case kMsgChecksumListRequest:
        case kMsgSyncReady:
        case kMsgStartMovement:
        case kMsgComputeChecksums:
        case kMsgBattleEnded: return 4;
        case kMsgUnitMoved: return 12;
        case kMsgGameParameters: return 37;
        case kMsgOrdersRequested: return 6;
        case kMsgTickStatus: return 19;
        case kMsgChatLine: return 45;
        case kMsgBattleLogLine: return 69;
        case kMsgDivisionSurrendered: return 6;
        default: break;
    }
    if (const RecordTable* t = RecordTableForId(id)) {
        if (id == t->checksumId) return 10;
        return 6 + t->recordBytes;
    }
    return 0;
}

Writer::Writer(int id, int length) : bytes_(static_cast<std::size_t>(length), 0) { I32(id); }

Writer& Writer::U8(int v) {
    if (pos_ + 1 <= bytes_.size()) bytes_[pos_] = static_cast<std::uint8_t>(v);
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
    const auto u = static_cast<std::uint32_t>(v);
    if (pos_ + 4 <= bytes_.size())
        for (int i = 0; i < 4; ++i) bytes_[pos_ + i] = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF);
    pos_ += 4;
    return *this;
}
Writer& Writer::Raw(const void* data, std::size_t n) {
    if (pos_ + n <= bytes_.size()) std::memcpy(bytes_.data() + pos_, data, n);
    pos_ += n;
    return *this;
}
Writer& Writer::Skip(std::size_t n) {
    pos_ += n;
    return *this;
}
Writer& Writer::Short(std::string_view text, std::size_t capacity) {
    const std::size_t n = text.size() < capacity ? text.size() : capacity;
    U8(static_cast<int>(n));
    Raw(text.data(), n);
    Skip(capacity - n);
    return *this;
}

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
    return Writer(id, 10).I16(index).I32(checksum).Take();
}

Bytes EncodeRecord(const RecordTable& t, int index, const std::uint8_t* record) {
    return Writer(t.recordId, 6 + t.recordBytes).I16(index).Raw(record, t.recordBytes).Take();
}

Bytes EncodeScoreChecksum(std::int32_t checksum) {
    return Writer(kMsgScoreChecksum, 8).I32(checksum).Take();
}

Bytes EncodeScoreBlock(const TScoreTail& tail) {
    return Writer(kMsgScoreBlock, 72).Raw(&tail, sizeof tail).Take();
}

Bytes EncodeHeaderChecksum(std::int32_t checksum) {
    return Writer(kMsgHeaderChecksum, 10).Skip(2).I32(checksum).Take();
}

Bytes EncodeGameHeader(const TGameHeader& h) {
    Writer w(kMsgGameHeader, 47);
    w.U8(h.GameOver).Skip(12);
    w.I16(h.DayCount).Skip(2);
    w.I16(h.AITurn).Skip(2);
    w.I16(h.OrdersPhaseFlag).I16(h.HistorySlot);
    w.I16(h.Weather).I16(static_cast<int>(h.Ground)).Skip(4);
    w.U8(h.RainedYesterday).U8(h.RainingToday).U8(h.SnowedYesterday).U8(h.SnowingToday);
    return w.Take();
}

Bytes EncodeCorpsShattered(int corps) { return Writer(kMsgCorpsShattered, 6).I16(corps).Take(); }

Bytes EncodeBattleSlot(int slot, const TBattleRec& b) {
    return Writer(kMsgBattleSlot, 124).I16(slot).Raw(&b, sizeof b).Take();
}

Bytes EncodeBattleStart(int slot, int sideA, int sideB, const TBattleRec& b) {
    return Writer(kMsgBattleStart, 128).I16(slot).I16(sideA).I16(sideB).Raw(&b, sizeof b).Take();
}

Bytes EncodeBattleStrategy(int strategy) { return Writer(kMsgBattleStrategy, 6).I16(strategy).Take(); }

Bytes EncodeBattleLocation(int x, int y) { return Writer(kMsgBattleLocation, 8).I16(x).I16(y).Take(); }

Bytes EncodeCavalryBattle(int sideA, int sideB, int x, int y, const int side1[5],
                          const int side2[5], int winner) {
    Writer w(kMsgCavalryBattle, 34);
    w.I16(sideA).I16(sideB).I16(x).I16(y);
    for (int v = 0; v < 5; ++v) w.I16(side1[v]).I16(side2[v]);
    w.I16(winner);
    return w.Take();
}

Bytes EncodeDivisionWithdrawing(int division, int x, int y) {
    return Writer(kMsgDivisionWithdrawing, 10).I16(division).I16(x).I16(y).Take();
}

Bytes EncodeOrdersSide(int side) { return Writer(kMsgOrdersSide, 6).I16(side).Take(); }

Bytes EncodeUnitMoved(int kind, int index, int x, int y) {
    return Writer(kMsgUnitMoved, 12).I16(kind).I16(index).I16(x).I16(y).Take();
}

Bytes EncodeGameParameters(const TGameHeader& h) {
    Writer w(kMsgGameParameters, 37);
    w.U8(h.Flag81).I16(h.PlayMinX).I16(h.PlayMinY).I16(h.PlayMaxX).I16(h.PlayMaxY);
    w.I16(h.AITurn).I16(h.DayCount).I16(h.ScenarioKind).I16(h.Word102).I16(h.HistorySlot);
    w.I16(h.Weather).I16(static_cast<int>(h.Ground)).Skip(4);
    w.U8(h.BetterPrussianCommand).U8(h.RussianIntervention).U8(h.PrussianCommandDelays);
    w.U8(h.LEstocqArrives).U8(h.ExtendedCampaign).U8(h.FreeDeployment);
    return w.Take();
}

Bytes EncodeOrdersRequested(int localSide) {
    return Writer(kMsgOrdersRequested, 6).I16(localSide).Take();
}

Bytes EncodeTickStatus(const TGameHeader& h, int progress) {
    Writer w(kMsgTickStatus, 19);
    w.I16(progress).I16(h.DayCount).I16(h.AITurn).I16(h.OrdersPhaseFlag);
    w.U8(h.Weather).U8(static_cast<std::uint8_t>(h.Ground)).I16(h.Year);
    w.U8(h.Month).U8(h.Day).U8(h.Period);
    return w.Take();
}

Bytes EncodeChatLine(std::string_view latin1) {
    return Writer(kMsgChatLine, 45).Short(latin1, 40).Take();
}

Bytes EncodeBattleLogLine(std::string_view latin1) {
    return Writer(kMsgBattleLogLine, 69).Short(latin1, 64).Take();
}

Bytes EncodeDivisionSurrendered(int division) {
    return Writer(kMsgDivisionSurrendered, 6).I16(division).Take();
}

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
        if (i + n > s.size()) { out.push_back('?'); break; }
        bool ok = true;
        for (std::size_t k = 1; k < n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) { out.push_back('?'); ++i; continue; }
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
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace korvanne::net
