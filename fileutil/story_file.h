// The one way the game reads a story file, from its path or from its bytes: whole, line by line,
// each line decoded to UTF-8, or a failure with its reason. Every reading uses a file table of its
// own, never the program's shared one, so that readers on several threads need no care.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "interfaces/story_view.h"

namespace zt {

class FileTable;

// No story needs more; a larger file is refused before it is read.
inline constexpr std::int64_t kMaxStoryFileBytes = std::int64_t{256} << 20;

// Takes each line in turn, its line end dropped; `windows1252` tells that it was not UTF-8 and was
// read as Windows-1252. The line's room may be taken over.
using StoryLineSink = std::function<void(std::string& line, bool windows1252)>;

// Reads the file at `path` to its end into `onLine`. The name is not tested: a file the player
// names is read whatever its name. Only ordinary files up to kMaxStoryFileBytes are read; a file
// that grows while it is read is held to the same bound. `sizeHint`, when given, learns the size
// before the first line comes. Returns why nothing could be read, or nothing.
std::optional<OpenFailure> ReadStoryFile(const std::string& path, const StoryLineSink& onLine,
                                         std::size_t* sizeHint = nullptr);

struct StoryFileLines {
    std::vector<std::string> lines;     // decoded to UTF-8, line ends dropped
    std::vector<int> windows1252Lines;  // numbers (from 1) of the lines read as Windows-1252
};

// The whole file as its lines, for the check and the workshop.
std::variant<StoryFileLines, OpenFailure> ReadStoryFileLines(const std::string& path);
// The same for a story file's bytes held in memory, read as a file holding them is.
std::variant<StoryFileLines, OpenFailure> ReadStoryBytesLines(std::string_view bytes);

// Only the first line of the story file at `path`, read through `table`, at most `maxBytes` of it
// on a whole character; `cut` tells whether there was more. Nothing for a file that cannot be read
// or is not an ordinary file.
std::optional<std::string> ReadStoryTitleLine(FileTable& table, const std::string& path,
                                              std::size_t maxBytes, bool& cut);
// The same for a file that its folder's listing has just shown to be an ordinary file, opened
// without asking the system again (FileTable::OpenListedInput).
std::optional<std::string> ReadListedTitleLine(FileTable& table, const std::string& path,
                                               std::size_t maxBytes, bool& cut);

}  // namespace zt
