// Basic integer types and the short strings used by every record.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace korvanne {

static_assert(std::endian::native == std::endian::little,
              "the game's files and wire records are little-endian images of memory");

using u8 = std::uint8_t;
using i8 = std::int8_t;
using u16 = std::uint16_t;
using i16 = std::int16_t;
using u32 = std::uint32_t;
using i32 = std::int32_t;

#pragma pack(push, 1)
// A short string: one length byte followed by N character bytes, one byte a
// character (Latin-1).  A name longer than the field is cut to the field.
template <std::size_t N>
struct ShortString {
    u8 Length;
    char Chars[N];

    static constexpr std::size_t Capacity = N;

    // The text as stored; a length byte beyond the field is read as the field.
    std::string Str() const {
        std::size_t n = Length <= N ? Length : N;
        return std::string(Chars, n);
    }
    // Writes the text, cut to the field; the unused bytes are cleared.
    void Set(std::string_view s) {
        std::size_t n = s.size() <= N ? s.size() : N;
        Length = static_cast<u8>(n);
        std::memset(Chars, 0, N);
        std::memcpy(Chars, s.data(), n);
    }
};
#pragma pack(pop)

// Cuts a text to at most n characters (the dialogs quote names this way).
inline std::string Cut(std::string_view s, std::size_t n) {
    return std::string(s.substr(0, n));
}

// Decimal text of a signed integer, as numbers appear in messages and labels.
inline std::string IntText(long long v) { return std::to_string(v); }

}  // namespace korvanne
