// The record checksums of the synchronisation: a 32-bit sum, wrapping, of
// the fields each record counts (bytes and words as unsigned values, the
// ground as a signed byte, 32-bit fields as they are, a date stamp as its
// year, month and day) plus 1 for every flag byte that is set.  Names, the
// checksum itself and the fields a record does not count add nothing.
#pragma once

#include <cstdint>

#include "engine/game.h"
#include "net/wire.h"

namespace korvanne::net {

// The checksum of one record's bytes as the state block holds them.
std::int32_t RecordChecksum(RecordKind kind, const std::uint8_t* record);

std::int32_t SideChecksum(const TSideRec& r);
std::int32_t TownChecksum(const TTownRec& r);
std::int32_t LeaderChecksum(const TLeaderRec& r);
std::int32_t ArmyChecksum(const TArmyRec& r);
std::int32_t CorpsChecksum(const TCorpsRec& r);   // 0 while the corps is not active
std::int32_t DivisionChecksum(const TDivisionRec& r);
std::int32_t SupplyTrainChecksum(const TSupplyTrainRec& r);
std::int32_t MessengerChecksum(const TMessengerRec& r);
std::int32_t CorpsReportChecksum(const TCorpsReportRec& r);
std::int32_t BattleReportChecksum(const TBattleReportRec& r);
std::int32_t SightingChecksum(const TSightingRec& r);
std::int32_t TownReportChecksum(const TTownReportRec& r);
std::int32_t HeaderChecksum(const TGameHeader& h);
std::int32_t TailChecksum(const TScoreTail& t);

// Recomputes and stores every checksum of the state block: every index of
// the twelve arrays (free slots too), the header and the score tail.
void StoreAllChecksums(TGameState& s);

// The bytes of record `index` (1-based; ignored for the score and the
// header) of the state block.
std::uint8_t* RecordBytes(TGameState& s, const RecordTable& t, int index);
const std::uint8_t* RecordBytes(const TGameState& s, const RecordTable& t, int index);
// The checksum stored in record `index`.
std::int32_t StoredChecksum(const TGameState& s, const RecordTable& t, int index);

// For each record kind the offsets of the bytes the checksum does not count
// (besides names and the checksum field): where two machines may differ
// without the synchronisation seeing it.
bool ByteIsCounted(RecordKind kind, int offset);

// A fingerprint (64-bit FNV-1a) of the bytes the synchronisation keeps
// equal on both machines: every counted byte of every record, the header and
// the score tail, in the order of the state block.  After the last exchange
// of a game the two machines show the same number.
std::uint64_t SyncedFingerprint(const TGameState& s);

}  // namespace korvanne::net
