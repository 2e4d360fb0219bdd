// Every member of every record, by name, offset and width: the dump prints
// records field by field and its rebuild writes them back, byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/records.h"

namespace korvanne::scenario {

enum class FieldKind { U8, I8, U16, I16, I32, Str };

struct FieldDesc {
    const char* name;
    std::size_t offset;
    FieldKind kind;
    std::size_t count;     // array entries; 1 for a single value
    std::size_t capacity;  // characters of a short string
    std::size_t bytes;     // bytes of the whole member
};

struct RecordDesc {
    const char* type;      // "TTownRec"
    std::size_t size;
    std::vector<FieldDesc> fields;
};

const RecordDesc& HeaderFields();
const RecordDesc& SideFields();
const RecordDesc& TownFields();
const RecordDesc& LeaderFields();
const RecordDesc& ArmyFields();
const RecordDesc& CorpsFields();
const RecordDesc& DivisionFields();
const RecordDesc& SupplyTrainFields();
const RecordDesc& MessengerFields();
const RecordDesc& CorpsReportFields();
const RecordDesc& BattleReportFields();
const RecordDesc& SightingFields();
const RecordDesc& TownReportFields();
const RecordDesc& TailFields();
const RecordDesc& MapCellFields();
const RecordDesc& ConnectionFields();

const FieldDesc* FindField(const RecordDesc& r, const std::string& name);

// Reads entry i of a field (integers only) from a record image.
long GetValue(const unsigned char* record, const FieldDesc& f, std::size_t i = 0);
void SetValue(unsigned char* record, const FieldDesc& f, std::size_t i, long v);
// The range a field's kind can hold.
long MinOf(FieldKind k);
long MaxOf(FieldKind k);

}  // namespace korvanne::scenario
