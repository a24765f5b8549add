// Text made safe and readable for a terminal: control characters defused, lines wrapped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zt {

// Replaces every control character (C0, DEL and C1, escape above all) by "?", and a tab by a
// space, so that no story file can drive the terminal. Line feeds are kept when `keepLineFeeds`.
std::string DefuseControls(std::string_view text, bool keepLineFeeds = false);

// Breaks `text` into lines of at most `width` characters at spaces; a longer word is split.
std::vector<std::string> WrapText(std::string_view text, std::size_t width);

// The width of the terminal on standard output, or 80 when it is not a terminal.
std::size_t TerminalWidth();

}  // namespace zt
