// Reading a story file into what the story core is given.
#pragma once

#include <optional>
#include <string>

#include "engine/story.h"
#include "interfaces/story_view.h"

namespace zt {

struct StoryFile {
    std::string titleLine;  // the file's own first line; "" when it has none
    // The author and the story; nothing when the file could not be read, `failure` saying why.
    std::optional<StoryText> text;
    OpenFailure failure = OpenFailure::NotFound;
};

// Reads the story file at `path`, whatever its name, joining the story lines as they come into
// room sized once; never blocks on a FIFO or device and never throws.
StoryFile ReadStoryFile(const std::string& path);

// The story file at `path` as the core takes it, listed under `title`; a story the player named
// directly, with no list entry, passes "" and is listed under its file's first line.
StorySource LoadStorySource(const std::string& path, const std::string& title);

}  // namespace zt
