// The text encodings: code page 437, the programs' own, and UTF-8, the
// terminal's and the modern files'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Code page 437 <-> UTF-8.
std::string cp437ToUtf8(std::string_view cp437);
std::string cp437ToUtf8(std::uint8_t ch);
// Characters without a code page 437 form become '?'; invalid UTF-8 too.
std::string utf8ToCp437(std::string_view utf8);
// Decodes one UTF-8 sequence starting at s[i]; returns its code point and
// advances i. Invalid bytes return 0xFFFD and advance by one.
char32_t decodeUtf8(std::string_view s, std::size_t& i);
// The code page 437 byte for a code point, or '?' when there is none.
std::uint8_t toCp437(char32_t cp);
// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t cp);

// Whether every byte of s belongs to a well-formed UTF-8 sequence (a U+FFFD
// written in the text is one).
bool validUtf8(std::string_view s);

// Which code text from outside is read in. It is UTF-8 when it is valid
// UTF-8 and holds a character beyond ASCII; anything else is taken in its
// own 8-bit code (code page 437 for the old files), as plain ASCII is the
// same in both. Text seen in parts (the lines of a file) is decided whole.
class Utf8Reading {
public:
    void add(std::string_view s);
    bool valid() const { return valid_; }
    bool utf8() const { return valid_ && multibyte_; }

private:
    bool valid_ = true;
    bool multibyte_ = false;
};
bool readAsUtf8(std::string_view s);

}  // namespace platform
