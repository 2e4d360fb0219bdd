// The messages the two machines of a network game exchange: packed
// little-endian byte blocks whose first 32-bit word is the message id, each
// of one exact length.  Each layout is declared once in net/messages.h; the
// encoders below, the receiver's decoding and checks and MessageLength all
// come from that declaration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records.h"

namespace korvanne::net {

using Bytes = std::vector<std::uint8_t>;

// Message ids.
enum MessageId : int {
    kMsgGameHeader = 50, kMsgHeaderChecksum = 51,
    kMsgSideRecord = 52, kMsgSideChecksum = 53,
    kMsgScoreBlock = 54, kMsgScoreChecksum = 55,
    kMsgCorpsReportRecord = 58, kMsgCorpsReportChecksum = 59,
    kMsgBattleReportRecord = 60, kMsgBattleReportChecksum = 61,
    kMsgSightingRecord = 62, kMsgSightingChecksum = 63,
    kMsgTownReportRecord = 64, kMsgTownReportChecksum = 65,
    kMsgTownRecord = 66, kMsgTownChecksum = 67,
    kMsgSupplyTrainRecord = 68, kMsgSupplyTrainChecksum = 69,
    kMsgMessengerRecord = 70, kMsgMessengerChecksum = 71,
    kMsgDivisionRecord = 72, kMsgDivisionChecksum = 73,
    kMsgCorpsRecord = 74, kMsgCorpsChecksum = 75,
    kMsgArmyRecord = 76, kMsgArmyChecksum = 77,
    kMsgLeaderRecord = 78, kMsgLeaderChecksum = 79,
    kMsgCorpsShattered = 80, kMsgBattleSlot = 81, kMsgBattleStart = 82,
    kMsgBattleStrategy = 83, kMsgBattleLocation = 84, kMsgCavalryBattle = 85,
    kMsgDivisionWithdrawing = 86, kMsgOrdersSide = 87, kMsgSyncComplete = 88,
    kMsgChecksumListRequest = 89, kMsgSyncReady = 90, kMsgStartMovement = 91,
    kMsgUnitMoved = 92, kMsgGameParameters = 93, kMsgComputeChecksums = 94,
    kMsgOrdersRequested = 97, kMsgTickStatus = 98, kMsgChatLine = 100,
    kMsgBattleLogLine = 101, kMsgBattleEnded = 103, kMsgDivisionSurrendered = 104,
};

// The exact length of a message of this id, counted from its declared
// fields; 0 for an id the game does not know (56, 57, 95, 96, 99, 102 and everything outside 50..104).
int MessageLength(int id);

// The longest message (a corps report record).
inline constexpr int kLongestMessage = 303;

// Writes little-endian fields into a message of a fixed length; a field
// that would pass the end is not written.
class Writer {
public:
    Writer(int id, int length);
    Writer& U8(int v);
    Writer& I16(int v);   // also carries u16 fields: the low 16 bits
    Writer& I32(std::int32_t v);
    Writer& Raw(const void* data, std::size_t n);
    Writer& Skip(std::size_t n);   // reserved bytes, left zero
    // A short string: a length byte and `capacity` character bytes.
    Writer& Short(std::string_view text, std::size_t capacity);
    Writer& At(std::size_t offset) { pos_ = offset; return *this; }
    Bytes Take() { return std::move(bytes_); }

private:
    Bytes bytes_;
    std::size_t pos_ = 0;
};

// Reads little-endian fields of a message whose length has been checked.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit Reader(const Bytes& b) : Reader(b.data(), b.size()) {}
    std::uint8_t U8(std::size_t off) const;
    std::int16_t I16(std::size_t off) const;   // signed, as every index is read
    std::uint16_t U16(std::size_t off) const;
    std::int32_t I32(std::size_t off) const;
    const std::uint8_t* At(std::size_t off) const { return data_ + off; }
    std::size_t Size() const { return size_; }
    int Id() const { return size_ >= 4 ? I32(0) : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// The id of a message, 0 when it is shorter than an id.
int MessageIdOf(const std::uint8_t* data, std::size_t size);

// The records that travel in the synchronisation, in the order in which the
// peer sends its checksum lists.
enum class RecordKind {
    Leader, Division, Corps, Army, Messenger, Town, SupplyTrain, Side, Score,
    CorpsReport, BattleReport, Sighting, TownReport, Header
};
inline constexpr int kRecordKinds = 14;

struct RecordTable {
    RecordKind kind;
    const char* name;       // "division", as the validators name it
    int recordId;           // the record message
    int checksumId;         // the checksum message
    int count;              // indexes 1..count; 0 for the score and the header
    int recordBytes;
    int checksumOffset;     // within the record
    std::size_t stateOffset;   // of record 1 (or the block) in TGameState
};
const RecordTable& RecordTableOf(RecordKind k);
const RecordTable& RecordTableAt(int order);   // 0..13, the order of the lists
// The table whose record or checksum message has this id; nullptr otherwise.
const RecordTable* RecordTableForId(int id);

// The senders' messages.
Bytes EncodeIdOnly(int id);                                         // 88 89 90 91 94 103
Bytes EncodeChecksum(int id, int index, std::int32_t checksum);      // the odd list ids, 10 bytes
Bytes EncodeRecord(const RecordTable& t, int index, const std::uint8_t* record);
Bytes EncodeScoreChecksum(std::int32_t checksum);                    // 55
Bytes EncodeScoreBlock(const TScoreTail& tail);                      // 54
Bytes EncodeHeaderChecksum(std::int32_t checksum);                   // 51
Bytes EncodeGameHeader(const TGameHeader& h);                        // 50
Bytes EncodeCorpsShattered(int corps);                               // 80
Bytes EncodeBattleSlot(int slot, const TBattleRec& b);               // 81
Bytes EncodeBattleStart(int slot, int sideA, int sideB, const TBattleRec& b);   // 82
Bytes EncodeBattleStrategy(int strategy);                            // 83
Bytes EncodeBattleLocation(int x, int y);                            // 84
// 85: values are (strength, hits taken, quality, morale, fatigue) of side 1
// then the same of side 2.
Bytes EncodeCavalryBattle(int sideA, int sideB, int x, int y, const int side1[5],
                          const int side2[5], int winner);
Bytes EncodeDivisionWithdrawing(int division, int x, int y);         // 86
Bytes EncodeOrdersSide(int side);                                    // 87
Bytes EncodeUnitMoved(int kind, int index, int x, int y);            // 92
Bytes EncodeGameParameters(const TGameHeader& h);                    // 93
Bytes EncodeOrdersRequested(int localSide);                          // 97
Bytes EncodeTickStatus(const TGameHeader& h, int progress, int phase = kRunningNone);   // 98
Bytes EncodeChatLine(std::string_view latin1);                       // 100, cut to 40
Bytes EncodeBattleLogLine(std::string_view latin1);                  // 101, cut to 64
Bytes EncodeDivisionSurrendered(int division);                       // 104

// Chat text: the player's text (UTF-8) as Latin-1, a character outside
// Latin-1 becoming '?', and back.
std::string Utf8ToLatin1(std::string_view utf8);
std::string Latin1ToUtf8(std::string_view latin1);
// A text that came from the other machine (a chat line, a name, a reason),
// as this one shows it: every control character (C0, DEL and C1, a line
// break among them) as \xNN, so that nothing it holds moves a terminal's
// cursor or starts a line of its own.
std::string ControlCharactersShown(std::string_view text);

}  // namespace korvanne::net
