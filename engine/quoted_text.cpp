/*
 * Turns raw bytes into text fit for a message. QuotedText walks its input as UTF-8, gathers
 * printable characters into a run and breaks the run wherever a byte has to be named through
 * ByteText. CharacterText makes the same choice for a single char, but counts only ASCII as
 * printable.
 */
#include "engine/quoted_text.h"

namespace korvanne {

std::string ByteText(unsigned char b) {
    static const char* const kDigits = "0123456789ABCDEF";
    return std::string("the byte 0x") + kDigits[b >> 4] + kDigits[b & 15];
}

std::string CharacterText(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) return std::string("'") + c + "'";
    return ByteText(b);
}

std::string QuotedText(const std::string& s) {
    std::string out, run;
    bool quoted = false;   // a run is open
    auto part = [&out](const std::string& p) { out += (out.empty() ? "" : " + ") + p; };
    auto closeRun = [&] {
        if (quoted) part("\"" + run + "\"");
        run.clear();
        quoted = false;
    };
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        // The length is tested first so that s[i + k] stays inside the text: a final E2 82 claims
        // three bytes, fails, and both are named singly.
        bool whole = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; whole && k < len; ++k) whole = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        // A control character prints nothing: C0, DEL, and C1 (U+0080 to
        // U+009F, whose Latin-1 byte is the code itself); so does a byte
        // that is no part of a character.
        unsigned char control = 0;
        bool printable = whole;
        if (whole && len == 1 && (c < 0x20 || c == 0x7F)) {
            printable = false;
            control = c;
        } else if (whole && len == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) {
            printable = false;
            control = static_cast<unsigned char>(s[i + 1]);
        } else if (!whole) {
            control = c;
        }
        if (printable) {
            run.append(s, i, len);
            quoted = true;
            i += len;
        } else {
            // The open run goes out first, which keeps the pieces in source order.
            closeRun();
            part(ByteText(control));
            // After a broken character only one byte is skipped, so a good character right behind
            // it is still read whole.
            i += whole ? len : 1;
        }
    }
    closeRun();
    return out.empty() ? "\"\"" : out;
}

}  // namespace korvanne
