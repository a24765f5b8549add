// Defusing control characters and wrapping text at words, counting UTF-8 characters.
#include "cli/terminal_text.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "fileutil/text_decoding.h"

namespace zt {
std::string DefuseControls(std::string_view text, bool keepLineFeeds) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = Utf8CharLength(text, pos);
        const auto lead = static_cast<unsigned char>(text[pos]);
        const bool isC1 =
            length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[pos + 1]) < 0xA0;
        if (lead == '\n' && keepLineFeeds) {
            out += '\n';
        } else if (lead == '\t') {
            out += ' ';
        } else if (lead < 0x20 || lead == 0x7F || isC1) {
            out += '?';
        } else {
            out.append(text, pos, length);
        }
        pos += length;
    }
    return out;
}

std::vector<std::string> WrapText(std::string_view text, std::size_t width) {
    if (width == 0) width = 1;
    std::vector<std::string> lines;
    std::string line;
    std::size_t lineChars = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t wordStart = text.find_first_not_of(' ', pos);
        if (wordStart == std::string_view::npos) break;
        const std::string_view gap = text.substr(pos, wordStart - pos);
        std::size_t wordEnd = text.find(' ', wordStart);
        if (wordEnd == std::string_view::npos) wordEnd = text.size();
        std::string_view word = text.substr(wordStart, wordEnd - wordStart);
        pos = wordEnd;
        if (!line.empty() && lineChars + gap.size() + Utf8CharCount(word) > width) {
            lines.push_back(line);
            line.clear();
            lineChars = 0;
        }
        if (!line.empty()) {
            line += gap;
            lineChars += gap.size();
        }
        while (Utf8CharCount(word) > width - lineChars) {
            // A word wider than the whole line is cut where the line is full.
            const std::size_t cut = Utf8PrefixBytes(word, width - lineChars);
            line += word.substr(0, cut);
            lines.push_back(line);
            line.clear();
            lineChars = 0;
            word.remove_prefix(cut);
        }
        line += word;
        lineChars += Utf8CharCount(word);
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::size_t TerminalWidth() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS")) {
        const long value = std::strtol(columns, nullptr, 10);
        if (value > 0) return static_cast<std::size_t>(value);
    }
    return 80;
}

}  // namespace zt
