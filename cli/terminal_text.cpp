// Defusing control and invisible format characters, and measuring and wrapping text by its display
// width.
#include "cli/terminal_text.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unicode/uchar.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "common/text.h"
#include "language/translate.h"
#include "session/player_text.h"

namespace zt {
namespace {

constexpr char32_t kZeroWidthJoiner = 0x200D;

// The code point of the well-formed UTF-8 character of `length` bytes at `text[pos]`; a stray
// byte is taken as the Latin-1 character of the same value.
char32_t CodePointAt(std::string_view text, std::size_t pos, std::size_t length) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (length == 1) return lead;
    char32_t value = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        value = (value << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3Fu);
    }
    return value;
}

// The length of the run of printable ASCII bytes at `text[pos]`, looking at most `limit` bytes
// ahead: one column each, and nothing to defuse, so most of any text is measured and copied by
// the run.
std::size_t PrintableAsciiRun(std::string_view text, std::size_t pos,
                              std::size_t limit = std::string_view::npos) {
    const std::size_t stop = pos + std::min(limit, text.size() - pos);
    std::size_t end = pos;
    while (end < stop && static_cast<unsigned char>(text[end]) - 0x20u < 0x5Fu) ++end;
    return end - pos;
}

// Builds the lines of one paragraph (no line feeds) word by word.
class LineBuilder {
  public:
    LineBuilder(std::size_t columns, std::vector<std::string>& lines)
        : columns_(columns), lines_(lines) {}

    // `gap` is the run of spaces before `word`; it is dropped at the start of a line.
    void AddWord(std::string_view gap, std::string_view word) {
        const std::size_t wordColumns = DisplayWidth(word);
        if (!line_.empty() && used_ + gap.size() + wordColumns > columns_) EndLine();
        if (!line_.empty()) {
            line_ += gap;
            used_ += gap.size();
        }
        if (used_ + wordColumns <= columns_) {
            line_ += word;
            used_ += wordColumns;
        } else {
            CutWord(word);
        }
    }

    void Finish() {
        if (!line_.empty()) EndLine();
    }

  private:
    // A word wider than a whole line fills line after line, in one pass over its characters;
    // a combining mark stays with the character before it.
    void CutWord(std::string_view word) {
        char32_t previous = 0;
        for (std::size_t pos = 0; pos < word.size();) {
            // Only as much as the line holds is looked at, so each byte is seen once; a full line
            // is ended below, character by character, so a combining mark can still join it.
            const std::size_t room = used_ < columns_ ? columns_ - used_ : 0;
            if (const std::size_t run = PrintableAsciiRun(word, pos, room); run > 0) {
                line_.append(word, pos, run);
                used_ += run;
                pos += run;
                previous = static_cast<unsigned char>(word[pos - 1]);
                continue;
            }
            const std::size_t length = Utf8CharLength(word, pos);
            const char32_t codePoint = CodePointAt(word, pos, length);
            const std::size_t charColumns = CodePointColumns(codePoint, previous);
            if (used_ + charColumns > columns_ && !line_.empty()) EndLine();
            line_.append(word, pos, length);
            used_ += charColumns;
            previous = codePoint;
            pos += length;
        }
    }

    void EndLine() {
        lines_.push_back(std::move(line_));
        line_.clear();
        used_ = 0;
    }

    std::size_t columns_;
    std::vector<std::string>& lines_;
    std::string line_;
    std::size_t used_ = 0;
};

void WrapParagraph(std::string_view text, std::size_t columns, std::vector<std::string>& lines) {
    LineBuilder builder(columns, lines);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t wordStart = text.find_first_not_of(' ', pos);
        if (wordStart == std::string_view::npos) break;
        std::size_t wordEnd = text.find(' ', wordStart);
        if (wordEnd == std::string_view::npos) wordEnd = text.size();
        builder.AddWord(text.substr(pos, wordStart - pos),
                        text.substr(wordStart, wordEnd - wordStart));
        pos = wordEnd;
    }
    builder.Finish();
}

// "<U+202E>": a character that would change how the text around it shows, named instead.
std::string VisibleCodePoint(char32_t codePoint) {
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(),
                                   static_cast<std::uint32_t>(codePoint), 16)
                         .ptr;
    std::string hex(digits.data(), end);
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (hex.size() < 4) hex.insert(0, 4 - hex.size(), '0');
    return "<U+" + hex + ">";
}

bool LocaleIsUtf8() {
    const char* codeset = ::nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

}  // namespace

void UseUtf8Locale() {
    std::setlocale(LC_CTYPE, "");
    if (!LocaleIsUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
}

bool HidesOrReorders(char32_t codePoint) {
    const auto c = static_cast<UChar32>(codePoint);
    switch (u_charType(c)) {
        case U_FORMAT_CHAR:
            return !IsJoiner(codePoint);
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
            return true;
        default:
            return false;
    }
}

std::string DefuseControls(std::string_view text, bool keepLineFeeds) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t run = PrintableAsciiRun(text, pos);
        out.append(text, pos, run);
        pos += run;
        if (pos == text.size()) break;
        const std::size_t length = Utf8CharLength(text, pos);
        const char32_t codePoint = CodePointAt(text, pos, length);
        if (codePoint == '\n' && keepLineFeeds) {
            out += '\n';
        } else if (codePoint == '\t') {
            out += ' ';
        } else if (length == 1 && codePoint >= 0x80) {
            out += '?';  // a byte of no UTF-8 character, which a terminal may take as C1
        } else if (u_charType(static_cast<UChar32>(codePoint)) == U_CONTROL_CHAR) {
            out += '?';
        } else if (HidesOrReorders(codePoint)) {
            out += VisibleCodePoint(codePoint);
        } else {
            out.append(text, pos, length);
        }
        pos += length;
    }
    return out;
}

std::string ShellQuoted(std::string_view word) {
    constexpr std::string_view kPlain =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-+.,/:@";
    if (!word.empty() && word.find_first_not_of(kPlain) == std::string_view::npos) {
        return std::string(word);
    }
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::size_t CodePointColumns(char32_t codePoint, char32_t previous) {
    if (codePoint >= 0x20 && codePoint < 0x7F) return 1;
    if (previous == kZeroWidthJoiner) return 0;
    const int columns = ::wcwidth(static_cast<wchar_t>(codePoint));
    return columns < 0 ? 1u : static_cast<std::size_t>(columns);
}

std::size_t DisplayWidth(std::string_view text) {
    std::size_t columns = 0;
    char32_t previous = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t run = PrintableAsciiRun(text, pos);
        columns += run;
        pos += run;
        if (run > 0) previous = static_cast<unsigned char>(text[pos - 1]);
        if (pos == text.size()) break;
        const std::size_t length = Utf8CharLength(text, pos);
        const char32_t codePoint = CodePointAt(text, pos, length);
        columns += CodePointColumns(codePoint, previous);
        previous = codePoint;
        pos += length;
    }
    return columns;
}

std::size_t ColumnPrefixBytes(std::string_view text, std::size_t columns) {
    std::size_t used = 0;
    std::size_t pos = 0;
    char32_t previous = 0;
    while (pos < text.size()) {
        const std::size_t length = Utf8CharLength(text, pos);
        const char32_t codePoint = CodePointAt(text, pos, length);
        const std::size_t charColumns = CodePointColumns(codePoint, previous);
        if (used + charColumns > columns) break;
        used += charColumns;
        previous = codePoint;
        pos += length;
    }
    return pos;
}

std::string ExpandTabs(std::string_view text) {
    constexpr std::size_t kTabStop = 8;
    std::string out;
    std::size_t column = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t tab = std::min(text.find('\t', pos), text.size());
        const std::string_view run = text.substr(pos, tab - pos);
        out += run;
        column += DisplayWidth(run);
        if (tab == text.size()) break;
        const std::size_t spaces = kTabStop - column % kTabStop;
        out.append(spaces, ' ');
        column += spaces;
        pos = tab + 1;
    }
    return out;
}

std::vector<std::string> WrapText(std::string_view text, std::size_t columns) {
    if (columns == 0) columns = 1;
    std::vector<std::string> lines;
    const bool severalParagraphs = text.find('\n') != std::string_view::npos;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::size_t before = lines.size();
        WrapParagraph(text.substr(start, end - start), columns, lines);
        // A blank paragraph between others is a blank line; a text that is all blank has none.
        if (lines.size() == before && severalParagraphs) lines.emplace_back();
        start = end + 1;
    }
    return lines;
}

std::string SavedStoryText(std::string_view title, std::string_view author,
                           std::string_view story) {
    std::string text =
        std::string(title) + "\n" + Fill(Tr("by {author}"), {{"author", author}}) + "\n\n";
    for (const std::string& line : WrapText(story, kSavedStoryColumns)) text += line + '\n';
    return text;
}

std::size_t TerminalWidth() {
    std::size_t columns = 80;
    winsize size{};
    // With the output in a pipe, the terminal typed at is the one the text reaches in the end.
    if ((::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ||
         ::ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0) &&
        size.ws_col > 0) {
        columns = size.ws_col;
    } else if (const char* variable = std::getenv("COLUMNS")) {
        const long value = std::strtol(variable, nullptr, 10);
        if (value > 0) columns = static_cast<std::size_t>(value);
    }
    return columns < kMaxLineColumns ? columns : kMaxLineColumns;
}

}  // namespace zt
