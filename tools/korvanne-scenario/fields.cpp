/*
 * Describes the members of the engine's records as data, so a raw record image can be read and
 * written without naming the struct. The macros turn the list in record_fields.inc into one
 * function per record, each holding a table of field descriptions that Make derives from the
 * member's declared type. Callers take a table from one of the exported functions, may look a
 * member up with FindField, and pass its description with the image to GetValue or SetValue.
 */
#include "tools/korvanne-scenario/fields.h"

#include <cstring>
#include <type_traits>

namespace korvanne::scenario {

namespace {

// Left undefined for other types, so listing a member of an unsupported integer type fails to
// compile instead of getting a wrong width.
template <typename T>
struct KindOf;
template <> struct KindOf<u8> { static constexpr FieldKind k = FieldKind::U8; };
template <> struct KindOf<i8> { static constexpr FieldKind k = FieldKind::I8; };
template <> struct KindOf<u16> { static constexpr FieldKind k = FieldKind::U16; };
template <> struct KindOf<i16> { [[maybe_unused]] static constexpr FieldKind k = FieldKind::I16; };
template <> struct KindOf<i32> { static constexpr FieldKind k = FieldKind::I32; };

template <typename T>
struct IsShortString : std::false_type {};
template <std::size_t N>
struct IsShortString<ShortString<N>> : std::true_type {
    static constexpr std::size_t capacity = N;
};

// The type alone decides the description. An i32 member declared as [3][4] has E = i32 and count
// 48 / 4 = 12, so arrays of several dimensions are addressed as one flat run.
template <typename M>
FieldDesc Make(const char* name, std::size_t offset) {
    using E = std::remove_all_extents_t<M>;
    constexpr std::size_t count = sizeof(M) / sizeof(E);
    if constexpr (IsShortString<E>::value) {
        // A Str description has no room for a number of strings, so an array of short strings is
        // refused at compile time.
        static_assert(count == 1);
        return {name, offset, FieldKind::Str, 1, IsShortString<E>::capacity, sizeof(M)};
    } else {
        return {name, offset, KindOf<E>::k, count, 0, sizeof(M)};
    }
}

#define KORVANNE_RECORD_BEGIN(T)                       \
    const RecordDesc& Fields_##T() {                   \
        static const RecordDesc d{#T, sizeof(T), {
#define KORVANNE_FIELD(T, F) Make<decltype(T::F)>(#F, offsetof(T, F)),
#define KORVANNE_RECORD_END(T) \
    }};                        \
    return d;                  \
    }

#include "tools/korvanne-scenario/record_fields.inc"

#undef KORVANNE_RECORD_BEGIN
#undef KORVANNE_FIELD
#undef KORVANNE_RECORD_END

// Must agree with the sizes of the types in KindOf, since GetValue and SetValue multiply the entry
// number by it. A Str counts in single bytes.
std::size_t WidthOf(FieldKind k) {
    switch (k) {
        case FieldKind::U8: case FieldKind::I8: return 1;
        case FieldKind::U16: case FieldKind::I16: return 2;
        case FieldKind::I32: return 4;
        case FieldKind::Str: return 1;
    }
    return 1;
}

}  // namespace

const RecordDesc& HeaderFields() { return Fields_TGameHeader(); }
const RecordDesc& SideFields() { return Fields_TSideRec(); }
const RecordDesc& TownFields() { return Fields_TTownRec(); }
const RecordDesc& LeaderFields() { return Fields_TLeaderRec(); }
const RecordDesc& ArmyFields() { return Fields_TArmyRec(); }
const RecordDesc& CorpsFields() { return Fields_TCorpsRec(); }
const RecordDesc& DivisionFields() { return Fields_TDivisionRec(); }
const RecordDesc& SupplyTrainFields() { return Fields_TSupplyTrainRec(); }
const RecordDesc& MessengerFields() { return Fields_TMessengerRec(); }
const RecordDesc& CorpsReportFields() { return Fields_TCorpsReportRec(); }
const RecordDesc& BattleReportFields() { return Fields_TBattleReportRec(); }
const RecordDesc& SightingFields() { return Fields_TSightingRec(); }
const RecordDesc& TownReportFields() { return Fields_TTownReportRec(); }
const RecordDesc& TailFields() { return Fields_TScoreTail(); }
const RecordDesc& MapCellFields() { return Fields_TMapCell(); }
const RecordDesc& ConnectionFields() { return Fields_TConnectionRec(); }

// Compares the text of the names, case included; the result points into r and is null when no
// member matches.
const FieldDesc* FindField(const RecordDesc& r, const std::string& name) {
    for (const FieldDesc& f : r.fields)
        if (name == f.name) return &f;
    return nullptr;
}

// Entry i is not checked against f.count, so the caller keeps it in range. Entry 2 of a U16 field
// at offset 10 is read from byte 14.
long GetValue(const unsigned char* record, const FieldDesc& f, std::size_t i) {
    const unsigned char* p = record + f.offset + i * WidthOf(f.kind);
    switch (f.kind) {
        case FieldKind::U8: case FieldKind::Str: return p[0];
        case FieldKind::I8: return static_cast<i8>(p[0]);
        // Copying the bytes lets a field stand at any address in the image, aligned or not.
        case FieldKind::U16: { u16 v; std::memcpy(&v, p, 2); return v; }
        case FieldKind::I16: { i16 v; std::memcpy(&v, p, 2); return v; }
        case FieldKind::I32: { i32 v; std::memcpy(&v, p, 4); return v; }
    }
    return 0;
}

// Keeps only the low bits that fit: 300 put into a U8 is stored as 44. Compare with MinOf and
// MaxOf first where that matters.
void SetValue(unsigned char* record, const FieldDesc& f, std::size_t i, long v) {
    unsigned char* p = record + f.offset + i * WidthOf(f.kind);
    switch (f.kind) {
        // An I8 shares the unsigned path because the bits are the same: -1 is stored as 255, and
        // GetValue casts it back to -1.
        case FieldKind::U8: case FieldKind::Str: case FieldKind::I8: p[0] = static_cast<u8>(v); break;
        case FieldKind::U16: case FieldKind::I16: { u16 x = static_cast<u16>(v); std::memcpy(p, &x, 2); break; }
        case FieldKind::I32: { i32 x = static_cast<i32>(v); std::memcpy(p, &x, 4); break; }
    }
}

long MinOf(FieldKind k) {
    switch (k) {
        case FieldKind::U8: case FieldKind::U16: case FieldKind::Str: return 0;
        case FieldKind::I8: return -128;
        case FieldKind::I16: return -32768;
        // Written as a subtraction because 2147483648 does not fit a 32-bit long.
        case FieldKind::I32: return -2147483647L - 1;
    }
    return 0;
}

long MaxOf(FieldKind k) {
    switch (k) {
        case FieldKind::U8: case FieldKind::Str: return 255;
        case FieldKind::I8: return 127;
        case FieldKind::U16: return 65535;
        case FieldKind::I16: return 32767;
        case FieldKind::I32: return 2147483647L;
    }
    return 0;
}

}  // namespace korvanne::scenario
