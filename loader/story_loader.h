// Reading a story file through the file layer into what the story core is given.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/story.h"
#include "interfaces/message_box.h"
#include "interfaces/story_window.h"

namespace zt {

// Why a story file gave no lines to play; the player sees the open failure for each of them.
enum class LoadFailure {
    None,
    CannotOpen,       // OpenFile reported an error
    NotARegularFile,  // a FIFO, a device or a socket
    TooLarge,         // more than kMaxStoryFileBytes
    CannotRead,       // a read failed part way, or memory ran out
};

// No story needs more; a larger file is refused before it is read.
inline constexpr std::int64_t kMaxStoryFileBytes = std::int64_t{256} << 20;

struct StoryFile {
    std::string titleLine;  // the file's own first line; "" when it has none
    // The author and the story; nothing when `failure` is not None.
    std::optional<StoryText> text;
    LoadFailure failure = LoadFailure::None;
};

// Opens `path` for reading through OpenFile and reads all of its lines; never blocks on a FIFO or
// device and never throws.
StoryFile ReadStoryFile(const std::string& path);

// Reads a story's lines from `nextLine`, which answers as the file layer's LineInput does (0, the
// input-past-end number at the end, any other number for a failed read): the first line as the
// title line, the next as the author, the rest joined into the story as they come. A failed read
// refuses the whole file. `fileBytes`, when known, sizes the story once.
StoryFile ReadStoryLines(const std::function<int(std::string& line)>& nextLine,
                         std::size_t fileBytes = 0);

// The play window's load: reads the story file at `path` and starts a fresh core on it, listed
// under `title`.
Story LoadStory(StoryWindow& window, MessageBoxService& messages, const std::string& path,
                const std::string& title);

// A few words that say why, for a front end that tells the player more than the message box.
std::string_view DescribeLoadFailure(LoadFailure failure);

}  // namespace zt
