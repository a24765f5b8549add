// Turns the bytes of one line of a story file into UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace zt {

// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// True when every byte of `bytes` is plain ASCII (below 0x80).
bool IsAscii(std::string_view bytes);

// A line that is valid UTF-8 is kept as it is, untouched; any other is read as Windows-1252 and
// rewritten in UTF-8, and the answer is true.
bool DecodeLineInPlace(std::string& line);

}  // namespace zt
