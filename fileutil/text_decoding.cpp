// UTF-8 validation and the Windows-1252 fallback for lines written by older editors.
#include "fileutil/text_decoding.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "common/text.h"

namespace zt {
namespace {

// Code points of the bytes 0x80 to 0x9F; the five unassigned bytes keep their own value.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::uint8_t ByteAt(std::string_view text, std::size_t pos) {
    return static_cast<std::uint8_t>(text[pos]);
}

// The first byte at or after `pos` that is not plain ASCII, or the end. ASCII, the bulk of any
// story, is passed 32 bytes at a time, then eight.
std::size_t SkipAscii(std::string_view bytes, std::size_t pos) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::uint64_t words[4] = {};
    for (; pos + sizeof words <= bytes.size(); pos += sizeof words) {
        std::memcpy(words, bytes.data() + pos, sizeof words);
        if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) != 0) break;
    }
    for (; pos + sizeof words[0] <= bytes.size(); pos += sizeof words[0]) {
        std::memcpy(words, bytes.data() + pos, sizeof words[0]);
        if ((words[0] & kHighBits) != 0) break;
    }
    while (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) < 0x80) ++pos;
    return pos;
}

}  // namespace

bool IsAscii(std::string_view bytes) {
    return SkipAscii(bytes, 0) == bytes.size();
}

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t pos = SkipAscii(bytes, 0); pos < bytes.size(); pos = SkipAscii(bytes, pos)) {
        const std::size_t length = ValidUtf8Length(bytes, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

bool DecodeLineInPlace(std::string& line) {
    if (IsValidUtf8(line)) return false;
    std::string out;
    out.reserve(line.size() * 2);
    for (std::size_t pos = 0; pos < line.size(); ++pos) {
        const std::uint8_t b = ByteAt(line, pos);
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else if (b < 0xA0) {
            AppendUtf8(out, kCp1252High[b - 0x80]);
        } else {
            AppendUtf8(out, b);  // 0xA0 to 0xFF are the same code points in Latin-1
        }
    }
    line.swap(out);
    return true;
}

}  // namespace zt
