// The shared text helpers.
#include "common/text.h"

#include <cstdint>
#include <cstring>

namespace zt {
namespace {

// Bytes are compared as unsigned numbers: where char is signed, 0xC3 would read as negative and
// pass for ASCII in a test such as lead < 0x80.
std::uint8_t ByteAt(std::string_view text, std::size_t pos) {
    return static_cast<std::uint8_t>(text[pos]);
}

}  // namespace

std::string_view TrimSpaces(std::string_view text) {
    // Nearly every answer and request has no space at either end.
    if (!text.empty() && text.front() != ' ' && text.back() != ' ') return text;
    const std::size_t first = text.find_first_not_of(' ');
    // Text that is empty or all spaces gives a default view, which does not point into `text`, so
    // test for empty before doing arithmetic on its data().
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string ToUpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// `pos` must lie inside `text`, as the lead byte is read unchecked. That byte sets the length and
// the range allowed for the second byte.
std::size_t ValidUtf8Length(std::string_view text, std::size_t pos) {
    const std::uint8_t lead = ByteAt(text, pos);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        // Continuation bytes, 0xC0 and 0xC1 (overlong forms only) and 0xF5 upwards start no
        // character.
        return 0;
    }
    if (pos + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const std::uint8_t b = ByteAt(text, pos + i);
        // Only the second byte has a narrowed range: E0 80 80 fails because 0x80 is below 0xA0,
        // while E0 A0 80 passes.
        const std::uint8_t min = i == 1 ? low : std::uint8_t{0x80};
        const std::uint8_t max = i == 1 ? high : std::uint8_t{0xBF};
        if (b < min || b > max) return 0;
    }
    return length;
}

std::size_t Utf8CharLength(std::string_view text, std::size_t pos) {
    const std::size_t length = ValidUtf8Length(text, pos);
    // A byte that starts no valid sequence counts as one, so a loop stepping by this length moves
    // on over malformed text too.
    return length == 0 ? 1 : length;
}

std::size_t Utf8CharCount(std::string_view text) {
    // Counts the continuation bytes (top bits 10) eight at a time: the finished story counts
    // every gap between its answers, most of them a few words long.
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    constexpr std::uint64_t kLowBits = 0x0101010101010101u;
    std::size_t continuations = 0;
    std::size_t pos = 0;
    for (; pos + sizeof(std::uint64_t) <= text.size(); pos += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + pos, sizeof word);
        // The shift puts each byte's bit 6 under its bit 7, so a mark stays only where the top
        // bits are 10: 0xA9 gives 1, 0xC3 gives 0. The bit crossing in from the neighbouring byte
        // lands in bit 0 and is masked off.
        const std::uint64_t marks = (word & ~(word << 1) & kHighBits) >> 7;  // 1 per continuation
        // The multiplication adds the eight marks up in the top byte; the sum is at most 8, so
        // nothing carries, and byte order does not matter.
        continuations += static_cast<std::size_t>((marks * kLowBits) >> 56);
    }
    for (; pos < text.size(); ++pos) continuations += IsUtf8Continuation(text[pos]) ? 1u : 0u;
    return text.size() - continuations;
}

std::size_t Utf8PrefixBytes(std::string_view text, std::size_t chars) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < chars && pos < text.size(); ++n) pos += Utf8CharLength(text, pos);
    return pos;
}

std::string Joined(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (const std::string_view part : parts) size += part.size();
    std::string joined;
    joined.reserve(size);
    for (const std::string_view part : parts) joined += part;
    return joined;
}

// Pairs are taken from the left, so LF CR CR becomes two line feeds, one for the pair and one for
// the lone CR, and LF LF stays two.
std::string NormaliseLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            out += c;
            continue;
        }
        out += '\n';
        // A CR and LF side by side, in either order, make a single break.
        if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') &&
            text[i + 1] != c) {
            ++i;
        }
    }
    return out;
}

}  // namespace zt
