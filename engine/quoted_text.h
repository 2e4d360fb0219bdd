// Text from a file a message quotes: every byte that prints nothing (a
// control character, a terminal's escape, a byte that is no part of a
// character) is named in hex instead of being written out, so what a
// message shows is what the file holds and nothing a terminal acts on.
#pragma once

#include <string>

namespace korvanne {

// A byte as a message names it: "the byte 0x00".
std::string ByteText(unsigned char b);
// A character as a message shows it: quoted when it is a printable one
// ('F'), else named by ByteText.
std::string CharacterText(char c);
// A text from a source as a message quotes it: its printable runs in
// quotes, and each byte that prints nothing (a control character, or a
// byte that is no part of a character) named by ByteText between them:
// "Je" + the byte 0x00 + "na".  The empty text is "".
std::string QuotedText(const std::string& utf8);

}  // namespace korvanne
