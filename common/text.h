// Small text helpers that every layer shares: trimming, ASCII upper case, UTF-8 character
// lengths, joining and line-break normalisation.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zt {

// `text` without the spaces (code 32 only) at both ends.
std::string_view TrimSpaces(std::string_view text);

// Keywords are plain ASCII words compared in upper case.
std::string ToUpperAscii(std::string text);

// The length of the well-formed UTF-8 sequence at `text[pos]` (no overlong forms, surrogates or
// values past U+10FFFF), or 0 when the bytes there are not one.
std::size_t ValidUtf8Length(std::string_view text, std::size_t pos);

// Whether `c` continues a UTF-8 character (top bits 10) rather than starting one.
inline bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length in bytes of the UTF-8 character that starts at `text[pos]` (at least 1).
std::size_t Utf8CharLength(std::string_view text, std::size_t pos);

// The number of UTF-8 characters in `text` (bytes that do not continue a character).
std::size_t Utf8CharCount(std::string_view text);

// The length in bytes of the first `chars` UTF-8 characters of `text` (all of it when shorter).
std::size_t Utf8PrefixBytes(std::string_view text, std::size_t chars);

// The parts one after another, built in one allocation: messages are made of many pieces.
std::string Joined(std::initializer_list<std::string_view> parts);

// Message texts break lines with LF CR, CR LF, or a lone CR or LF; this turns each into one '\n'.
std::string NormaliseLineBreaks(std::string_view text);

}  // namespace zt
