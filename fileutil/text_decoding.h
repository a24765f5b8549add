// Turns the bytes of one line of a story file into UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace zt {

// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// A line that is valid UTF-8 is kept as it is, untouched; any other is read as Windows-1252 and
// rewritten in UTF-8, and the answer is true.
bool DecodeLineInPlace(std::string& line);

// The number of UTF-8 characters in `text` (bytes that do not continue a character).
std::size_t Utf8CharCount(std::string_view text);

// The length in bytes of the first `chars` UTF-8 characters of `text` (all of it when shorter).
std::size_t Utf8PrefixBytes(std::string_view text, std::size_t chars);

// The length in bytes of the UTF-8 character that starts at `text[pos]` (at least 1).
std::size_t Utf8CharLength(std::string_view text, std::size_t pos);

}  // namespace zt
