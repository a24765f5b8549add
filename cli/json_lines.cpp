// Event lines escaped by hand in nlohmann-json's exact form, and the plain command read by hand;
// nlohmann-json stays for what the hand-written paths leave to it (invalid UTF-8, \u escapes, any
// unusual command).
#include "cli/json_lines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <unordered_set>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/text.h"
#include "fileutil/text_decoding.h"

namespace zt {
namespace {

using nlohmann::json;
using namespace std::string_view_literals;  // appending a literal then needs no strlen

// How much of a long text is escaped at a time, so that the buffer never holds a copy of it.
constexpr std::size_t kEscapeChunkBytes = 16 * 1024;
constexpr std::size_t kExcerptBytes = 200;

constexpr std::array<bool, 256> kNeedsEscape = [] {
    std::array<bool, 256> table{};
    for (std::size_t c = 0; c < 0x20; ++c) table[c] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

// The most bytes one byte of text takes once escaped: \u00XX.
constexpr std::size_t kEscapedBytesPerByte = 6;

// \u and four lower-case hex digits, for a code point below U+0100; returns the end.
char* WriteUnicodeEscape(char* out, unsigned code) {
    constexpr std::string_view kHex = "0123456789abcdef";
    std::memcpy(out, "\\u00", 4);
    out[4] = kHex[code >> 4];
    out[5] = kHex[code & 0xF];
    return out + kEscapedBytesPerByte;
}

// The escape nlohmann-json writes for a byte of kNeedsEscape, at `out`: a short form where JSON
// has one, else the \u form. Returns the end.
char* WriteEscape(char* out, unsigned char c) {
    char shortForm = 0;
    switch (c) {
        case '"':
        case '\\':
            shortForm = static_cast<char>(c);
            break;
        case '\b':
            shortForm = 'b';
            break;
        case '\f':
            shortForm = 'f';
            break;
        case '\n':
            shortForm = 'n';
            break;
        case '\r':
            shortForm = 'r';
            break;
        case '\t':
            shortForm = 't';
            break;
        default:
            return WriteUnicodeEscape(out, c);
    }
    out[0] = '\\';
    out[1] = shortForm;
    return out + 2;
}

// The buffer's room past its drain mark: an escaped piece of a String and the event's end.
constexpr std::size_t kHeadroomBytes = kEscapeChunkBytes * kEscapedBytesPerByte + 64;

constexpr std::uint64_t kEveryByte = 0x0101010101010101u;  // times a byte: it in each of eight

// A mark at the top bit of each byte of `word` that a JSON string cannot hold as it is (below
// 0x20, a quote or a backslash): bit tricks that test the eight at once. Only the lowest mark is
// sure to be right, a borrow may mark bytes above it, and it is the only one used.
std::uint64_t EscapeMarks(std::uint64_t word) {
    constexpr std::uint64_t kHighBits = kEveryByte * 0x80;
    const auto zeroBytes = [](std::uint64_t w) { return (w - kEveryByte) & ~w & kHighBits; };
    const std::uint64_t below0x20 = (word - kEveryByte * 0x20) & ~word & kHighBits;
    return below0x20 | zeroBytes(word ^ (kEveryByte * '"')) | zeroBytes(word ^ (kEveryByte * '\\'));
}

// Where the lowest mark of EscapeMarks falls, the word read from `pos`.
std::size_t MarkedByte(std::size_t pos, std::uint64_t marks) {
    static_assert(std::endian::native == std::endian::little, "a word's first byte is its lowest");
    return pos + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

// The first byte at or after `pos` that a JSON string cannot hold as it is (a quote, a backslash
// or a control character), or the end of the text; eight bytes at a time but the last few. With
// `beyondAscii`, a byte past ASCII stops the search too.
template <bool beyondAscii = false>
std::size_t FindEscapeByte(std::string_view text, std::size_t pos) {
    const auto marks = [](std::uint64_t word) {
        return EscapeMarks(word) | (beyondAscii ? word & (kEveryByte * 0x80) : 0);
    };
    for (std::uint64_t word = 0; pos + sizeof word <= text.size(); pos += sizeof word) {
        std::memcpy(&word, text.data() + pos, sizeof word);
        if (const std::uint64_t found = marks(word); found != 0) return MarkedByte(pos, found);
    }
    const auto stops = [](unsigned char c) {
        return kNeedsEscape[c] || (beyondAscii && c >= 0x80);
    };
    while (pos < text.size() && !stops(static_cast<unsigned char>(text[pos]))) ++pos;
    return pos;
}

// The `count` bytes at `at`, from two to seven, as a word with zeros above them: read as two
// pieces of fixed size that overlap, whose common bytes are the same, so no read is of a length
// known only now.
std::uint64_t ShortWord(const char* at, std::size_t count) {
    if (count >= 4) {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        std::memcpy(&low, at, sizeof low);
        std::memcpy(&high, at + count - sizeof high, sizeof high);
        return low | std::uint64_t{high} << (8 * (count - sizeof high));
    }
    std::uint16_t low = 0;
    std::uint16_t high = 0;
    std::memcpy(&low, at, sizeof low);
    std::memcpy(&high, at + count - sizeof high, sizeof high);
    return low | std::uint64_t{high} << (8 * (count - sizeof high));
}

// Eight bytes read as one word and tested with the bit tricks of EscapeMarks.
struct WordBlock {
    static constexpr std::size_t kBytes = sizeof(std::uint64_t);
    // Where the first byte of the block at `at` that needs an escape is, or kBytes.
    static std::size_t FirstEscape(const char* at) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, sizeof word);
        const std::uint64_t marks = EscapeMarks(word);
        return marks == 0 ? kBytes : MarkedByte(0, marks);
    }
};

#if defined(__SSE2__)
// Sixteen bytes compared at once by the processor's vector instructions.
struct VectorBlock {
    static constexpr std::size_t kBytes = sizeof(__m128i);
    static std::size_t FirstEscape(const char* at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i lastControl = _mm_set1_epi8(0x1F);
        const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(bytes, lastControl), lastControl);
        const __m128i quote = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'));
        const __m128i backslash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
        const auto marks = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(control, _mm_or_si128(quote, backslash))));
        return marks == 0 ? kBytes : static_cast<std::size_t>(std::countr_zero(marks));
    }
};
#endif

// Escapes `text` from `pos` a Block at a time while a whole one is left; returns the end of the
// output, and pos is then where the blocks stopped. Each block is copied whole before it is
// looked at: with room for six bytes a byte, the bytes past an escape that it copies too are
// simply written over.
template <typename Block>
char* WriteEscapedBlocks(char* out, std::string_view text, std::size_t& pos) {
    while (pos + Block::kBytes <= text.size()) {
        std::memcpy(out, text.data() + pos, Block::kBytes);
        const std::size_t first = Block::FirstEscape(text.data() + pos);
        if (first == Block::kBytes) {
            pos += Block::kBytes;
            out += Block::kBytes;
            continue;
        }
        out = WriteEscape(out + first, static_cast<unsigned char>(text[pos + first]));
        pos += first + 1;
    }
    return out;
}

// Escapes valid UTF-8 text at `out`, which has room for kEscapedBytesPerByte bytes per byte of it;
// returns the end. Only quotes, backslashes and control characters change, so a text can be
// escaped in pieces cut anywhere.
char* WriteEscaped(char* out, std::string_view text) {
    std::size_t pos = 0;
#if defined(__SSE2__)
    out = WriteEscapedBlocks<VectorBlock>(out, text, pos);
#endif
    out = WriteEscapedBlocks<WordBlock>(out, text, pos);
    // The last bytes, fewer than a word (and most answers whole), as one word padded with zeros
    // whose marks past them are masked off. It is copied whole too: two bytes or more have room
    // for twelve.
    while (text.size() - pos >= 2) {
        const std::size_t left = text.size() - pos;
        const std::uint64_t word = ShortWord(text.data() + pos, left);
        const std::uint64_t marks = EscapeMarks(word) & ((kEveryByte * 0x80) >> (8 * (8 - left)));
        std::memcpy(out, &word, sizeof word);
        if (marks == 0) return out + left;
        const std::size_t first = MarkedByte(0, marks);
        out = WriteEscape(out + first, static_cast<unsigned char>(text[pos + first]));
        pos += first + 1;
    }
    if (pos == text.size()) return out;
    const auto last = static_cast<unsigned char>(text[pos]);
    if (kNeedsEscape[last]) return WriteEscape(out, last);
    *out = static_cast<char>(last);
    return out + 1;
}

void SkipWhitespace(std::string_view line, std::size_t& pos) {
    while (pos < line.size() &&
           (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\n' || line[pos] == '\r')) {
        ++pos;
    }
}

bool Expect(std::string_view line, std::size_t& pos, char c) {
    SkipWhitespace(line, pos);
    if (pos == line.size() || line[pos] != c) return false;
    ++pos;
    return true;
}

// The byte a two-character escape other than \u stands for, or 0 for any other escape.
char ShortEscapeValue(char c) {
    switch (c) {
        case '"':
        case '\\':
        case '/':
            return c;
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            return 0;
    }
}

// A JSON string starting at the opening quote at `pos`, its short escapes decoded; nothing for a
// \u escape, a raw control character, invalid UTF-8 or a missing closing quote.
std::optional<std::string> ReadPlainString(std::string_view line, std::size_t& pos) {
    std::string text;
    std::size_t runStart = ++pos;
    for (pos = FindEscapeByte(line, pos); pos < line.size(); pos = FindEscapeByte(line, runStart)) {
        text.append(line.data() + runStart, pos - runStart);
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            if (!IsValidUtf8(text)) return std::nullopt;
            return text;
        }
        if (c != '\\') return std::nullopt;  // a raw control character
        const char value = pos + 1 < line.size() ? ShortEscapeValue(line[pos + 1]) : 0;
        if (value == 0) return std::nullopt;
        text += value;
        runStart = pos + 2;
    }
    return std::nullopt;
}

// The key of a plain command; None for a line of any other shape. A plain enum rather than an
// optional one: it comes back in a register, for every line read.
enum class PlainKey { None, Response, Font };

// A plain command's start, `{"response":` or `{"font":`, up to its value's opening quote; pos
// is then at that quote.
PlainKey ReadPlainKey(std::string_view line, std::size_t& pos) {
    if (!Expect(line, pos, '{')) return PlainKey::None;
    SkipWhitespace(line, pos);
    // Only a key written exactly "response" or "font" is read here; any other spelling of it
    // (escapes included) is left to the full parser.
    PlainKey key = PlainKey::Response;
    if (line.substr(pos).starts_with("\"response\""sv)) {
        pos += "\"response\""sv.size();
    } else if (line.substr(pos).starts_with("\"font\""sv)) {
        key = PlainKey::Font;
        pos += "\"font\""sv.size();
    } else {
        return PlainKey::None;
    }
    if (!Expect(line, pos, ':')) return PlainKey::None;
    SkipWhitespace(line, pos);
    if (pos == line.size() || line[pos] != '"') return PlainKey::None;
    return key;
}

// Whether the line ends after `pos` with the object's closing brace, whitespace around it.
bool EndsObject(std::string_view line, std::size_t pos) {
    if (!Expect(line, pos, '}')) return false;
    SkipWhitespace(line, pos);
    return pos == line.size();
}

// The text of {"response": "TEXT"} or {"response":"TEXT"} written exactly so, TEXT in plain ASCII
// with no escape: the shape nearly every driver writes, known by its fixed ends with one search
// between them. Nothing for any other line, which UnescapedResponse then reads in full.
std::optional<std::string_view> WrittenPlainly(std::string_view line) {
    constexpr std::string_view kClosing = "\"}";
    for (const std::string_view opening : {"{\"response\": \""sv, "{\"response\":\""sv}) {
        if (line.size() < opening.size() + kClosing.size() || !line.starts_with(opening) ||
            !line.ends_with(kClosing)) {
            continue;
        }
        const std::size_t end = line.size() - kClosing.size();
        if (FindEscapeByte<true>(line, opening.size()) != end) return std::nullopt;
        return line.substr(opening.size(), end - opening.size());
    }
    return std::nullopt;
}

// The replacement nlohmann-json writes for invalid UTF-8; also the form of a whole text that has
// any, since the hand-written escaping takes only valid text.
std::string DumpedString(std::string_view text) {
    return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

JsonEventWriter::JsonEventWriter(std::ostream& out, std::size_t bufferBytes)
    : out_(out),
      bufferBytes_(bufferBytes),
      buffer_(std::make_unique<char[]>(bufferBytes_ + kHeadroomBytes)),
      end_(buffer_.get()),
      limit_(buffer_.get() + bufferBytes_ + kHeadroomBytes) {}

JsonEventWriter::~JsonEventWriter() {
    Flush();
}

void JsonEventWriter::Text(std::string_view event, std::string_view text) {
    Raw("{\"event\":\"");
    Raw(event);
    Raw("\"");
    ProtocolMember();
    Raw(",\"text\":");
    String(text);
    Raw("}");
    EndEvent();
}

int StyleNumber(MessageStyle style) {
    switch (style) {
        case MessageStyle::Stop:
            return 16;
        case MessageStyle::Information:
            return 64;
        case MessageStyle::Question:
            return 36;
        case MessageStyle::YesNoCancel:
            return 35;
        case MessageStyle::KeepOrDiscard:
            return 292;  // Yes and No with the second button the default
    }
    return 0;
}

void JsonEventWriter::Message(std::string_view reason, std::string_view title,
                              std::string_view text, MessageStyle style) {
    Raw("{\"event\":\"message\"");
    ProtocolMember();
    MessageEnd(reason, title, text, style);
}

void JsonEventWriter::MessageEnd(std::string_view reason, std::string_view title,
                                 std::string_view text, MessageStyle style) {
    Raw(",\"reason\":");
    String(reason);
    Raw(",\"style\":");
    Number(StyleNumber(style));
    Raw(",\"text\":");
    String(text);
    Raw(",\"title\":");
    String(title);
    Raw("}");
    EndEvent();
}

void JsonEventWriter::FontSize(double points) {
    Raw("{\"event\":\"font\",\"size\":");
    Raw(json(points).dump());
    Raw("}");
    EndEvent();
}

void JsonEventWriter::Flush() {
    Drain();
    out_.flush();
}

std::string QuotedJson(std::string_view text) {
    if (!IsValidUtf8(text)) return DumpedString(text);
    std::string quoted(text.size() * kEscapedBytesPerByte + 2, '\0');
    char* end = quoted.data();
    *end++ = '"';
    end = WriteEscaped(end, text);
    *end++ = '"';
    quoted.resize(static_cast<std::size_t>(end - quoted.data()));
    return quoted;
}

void JsonEventWriter::String(std::string_view text) {
    if (!IsValidUtf8(text)) return Raw(DumpedString(text));
    ValidString(text);
}

void JsonEventWriter::ValidString(std::string_view text) {
    Raw("\"");
    for (; text.size() > kEscapeChunkBytes; text.remove_prefix(kEscapeChunkBytes)) {
        MakeRoom(kEscapeChunkBytes * kEscapedBytesPerByte);
        end_ = WriteEscaped(end_, text.substr(0, kEscapeChunkBytes));
        DrainWhenFull();
    }
    // The last piece, nearly always the whole text, and the closing quote, with one look at the
    // room.
    MakeRoom(text.size() * kEscapedBytesPerByte + 1);
    end_ = WriteEscaped(end_, text);
    *end_++ = '"';
}

void JsonEventWriter::RawBeyondRoom(std::string_view json) {
    Drain();
    if (json.size() > Room()) {
        out_.write(json.data(), static_cast<std::streamsize>(json.size()));
        return;
    }
    std::memcpy(end_, json.data(), json.size());
    end_ += json.size();
}

void JsonEventWriter::Drain() {
    out_.write(buffer_.get(), static_cast<std::streamsize>(end_ - buffer_.get()));
    end_ = buffer_.get();
}

std::string QuotedExcerpt(std::string_view line) {
    // Every byte kept takes at most an escape; then the quotes and the "…".
    std::string quoted(kExcerptBytes * kEscapedBytesPerByte + 2 + 3, '\0');
    char* end = quoted.data();
    *end++ = '"';
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t length = Utf8CharLength(line, pos);
        if (pos + length > kExcerptBytes) break;
        const auto lead = static_cast<unsigned char>(line[pos]);
        const unsigned second = length == 2 ? static_cast<unsigned char>(line[pos + 1]) : 0u;
        if (kNeedsEscape[lead]) {
            end = WriteEscape(end, lead);
        } else if (lead == 0x7F) {
            end = WriteUnicodeEscape(end, lead);
        } else if (lead == 0xC2 && second < 0xA0) {  // U+0080 to U+009F, the C1 controls
            end = WriteUnicodeEscape(end, second);
        } else if (lead >= 0x80 && length == 1) {
            std::memcpy(end, "\xEF\xBF\xBD", 3);  // a byte that starts no valid character
            end += 3;
        } else {
            std::memcpy(end, line.data() + pos, length);
            end += length;
        }
        pos += length;
    }
    *end++ = '"';
    if (pos < line.size()) {
        std::memcpy(end, "\xE2\x80\xA6", 3);
        end += 3;
    }
    quoted.resize(static_cast<std::size_t>(end - quoted.data()));
    return quoted;
}

DriverLines::DriverLines(std::istream& in, std::function<void()> beforeWaiting,
                         std::size_t blockBytes)
    : in_(in), beforeWaiting_(std::move(beforeWaiting)), blockBytes_(blockBytes) {
    // Room for a block after an unfinished line, taken at once: grown while the story allocates,
    // it would leave gaps in the heap that raise the peak memory.
    pending_.reserve(2 * blockBytes_);
}

std::optional<std::string_view> DriverLines::Next() {
    for (;;) {
        const std::size_t newline = pending_.find('\n', searched_);
        const std::size_t lineEnd = newline == std::string::npos ? pending_.size() : newline;
        if (lineEnd - start_ > kLongestLineBytes) {
            tooLong_ = ended_ = true;
            return std::nullopt;
        }
        if (newline != std::string::npos) {
            const std::string_view line =
                std::string_view(pending_).substr(start_, newline - start_);
            start_ = searched_ = newline + 1;
            return line;
        }
        searched_ = pending_.size();
        if (!ReadMore()) break;
    }
    if (start_ == pending_.size()) return std::nullopt;
    const std::string_view last = std::string_view(pending_).substr(start_);
    start_ = searched_ = pending_.size();
    return last;
}

bool DriverLines::ReadMore() {
    // A stream already failed, or without a buffer, holds nothing more, as for std::getline.
    if (ended_ || !in_.good()) return false;
    // Only the unfinished line is kept: the lines before it have been handed out.
    pending_.erase(0, start_);
    searched_ -= start_;
    start_ = 0;
    std::streambuf& stream = *in_.rdbuf();
    std::streamsize available = stream.in_avail();
    if (available <= 0) {
        beforeWaiting_();
        if (std::streambuf::traits_type::eq_int_type(stream.sgetc(),
                                                     std::streambuf::traits_type::eof())) {
            ended_ = true;
            return false;
        }
        // What arrived, or at least the byte just seen for a stream that holds no block.
        available = std::max<std::streamsize>(stream.in_avail(), 1);
    }
    // Never more than the stream holds: asking for more would wait for the driver.
    const std::size_t wanted = std::min(static_cast<std::size_t>(available), blockBytes_);
    const std::size_t kept = pending_.size();
    pending_.resize(kept + wanted);
    const auto read = stream.sgetn(pending_.data() + kept, static_cast<std::streamsize>(wanted));
    pending_.resize(kept + static_cast<std::size_t>(read));
    if (read > 0) return true;
    ended_ = true;
    return false;
}

TypeSize TypeSizeOfWord(std::string_view direction) {
    return ToUpperAscii(std::string(direction)) == "BIG" ? TypeSize::Larger : TypeSize::Smaller;
}

std::optional<Command> ParsePlainCommand(std::string_view line) {
    std::size_t pos = 0;
    const PlainKey key = ReadPlainKey(line, pos);
    if (key == PlainKey::None) return std::nullopt;
    std::optional<std::string> value = ReadPlainString(line, pos);
    if (!value || !EndsObject(line, pos)) return std::nullopt;
    if (key == PlainKey::Response) return ResponseCommand{std::move(*value)};
    return FontCommand{TypeSizeOfWord(*value)};
}

std::optional<std::string_view> UnescapedResponse(std::string_view line) {
    if (const std::optional<std::string_view> text = WrittenPlainly(line)) return text;
    std::size_t pos = 0;
    if (ReadPlainKey(line, pos) != PlainKey::Response) return std::nullopt;
    // Most responses are plain ASCII, which needs no UTF-8 check.
    const std::size_t stop = FindEscapeByte<true>(line, pos + 1);
    const bool ascii = stop < line.size() && line[stop] == '"';
    const std::size_t close = ascii ? stop : FindEscapeByte(line, stop);
    if (close == line.size() || line[close] != '"') return std::nullopt;
    const std::string_view text = line.substr(pos + 1, close - pos - 1);
    if ((!ascii && !IsValidUtf8(text)) || !EndsObject(line, close + 1)) return std::nullopt;
    return text;
}

bool IsBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

std::optional<Command> ParseCommandDocument(std::string_view line) {
    // The parser keeps one member of a name given twice; the names of each object being read are
    // noted, innermost last, so that a repeat is refused instead.
    std::vector<std::unordered_set<std::string>> openObjects;
    bool flawed = false;
    const auto holdsNul = [](const json& text) {
        return text.is_string() &&
               text.get_ref<const std::string&>().find('\0') != std::string::npos;
    };
    const json::parser_callback_t note = [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start) {
            openObjects.emplace_back();
        } else if (event == json::parse_event_t::object_end) {
            openObjects.pop_back();
        } else if (event == json::parse_event_t::key) {
            flawed = flawed || holdsNul(parsed) ||
                     !openObjects.back().insert(parsed.get<std::string>()).second;
        } else if (event == json::parse_event_t::value) {
            flawed = flawed || holdsNul(parsed);
        }
        return true;
    };
    const json parsed = json::parse(line.begin(), line.end(), note, false);
    if (flawed || !parsed.is_object()) return std::nullopt;
    // Exactly one member names a command; any other is passed over.
    const auto isCommand = [](const std::string& name) {
        return name == "response" || name == "font" || name == "reload" || name == "again";
    };
    auto member = parsed.end();
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
        if (!isCommand(it.key())) continue;
        if (member != parsed.end()) return std::nullopt;
        member = it;
    }
    if (member == parsed.end()) return std::nullopt;
    const std::string& key = member.key();
    const json& value = member.value();
    if (key == "response" && value.is_string()) return ResponseCommand{value.get<std::string>()};
    if (key == "font" && value.is_string()) {
        return FontCommand{TypeSizeOfWord(value.get<std::string>())};
    }
    if (key == "reload" && value == true) return ReloadCommand{};
    if (key == "again" && value == true) return AgainCommand{};
    return std::nullopt;
}

std::optional<Command> ParseCommand(std::string_view line) {
    // The hand-written reader takes no NUL anywhere; the full parser would stop at one.
    if (std::optional<Command> plain = ParsePlainCommand(line)) return plain;
    if (line.find('\0') != std::string_view::npos) return std::nullopt;
    return ParseCommandDocument(line);
}

}  // namespace zt
