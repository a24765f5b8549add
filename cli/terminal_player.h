// The game in a terminal: the catalogue as a numbered list, then one prompt after another.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/line_reader.h"

namespace zt {

// What the terminal player reads from and prints to.
struct TerminalIo {
    LineReader& in;
    std::ostream& out;
    // The columns to wrap at, asked again before every text so that a resize is followed.
    std::function<std::size_t()> columns;
    // Where the finished stories go, with who said what, when `out` is the terminal and standard
    // output a pipe or file: the transcript, as a log keeps it. Nothing when they go to `out`.
    std::ostream* transcript = nullptr;
};

// Plays stories from `folders` until the player quits or the input ends; returns the exit status,
// 1 when the last save asked for did not happen.
// With `players`, their requests are dealt to them in turn; with none, one player answers all.
int RunTerminalCatalogue(const std::vector<std::string>& folders, const TerminalIo& io,
                         const std::vector<std::string>& players = {});

// Plays the one story file at `path`, as RunTerminalCatalogue plays a story; returns 0 when it
// could be played and the last save asked for was written, else 1.
int RunTerminalStory(const std::string& path, const TerminalIo& io,
                     const std::vector<std::string>& players = {});

}  // namespace zt
