// The story loader: the file's lines as they come, the first as the title line, the second as the
// author, the rest joined into the story.
#include "loader/story_loader.h"

#include <utility>

#include "fileutil/story_file.h"

namespace zt {

StoryFile ReadStoryFile(const std::string& path) {
    StoryFile story;
    StoryText text;
    std::size_t bytes = 0;
    int lineNumber = 0;
    const std::optional<OpenFailure> failure = ReadStoryFile(
        path,
        [&](std::string& line, bool) {
            ++lineNumber;
            if (lineNumber == 1) {
                story.titleLine = std::move(line);
                // Joined, the story is never longer than the file unless Windows-1252 lines grow
                // in decoding. Play writes the finished text over it, and the answers and the
                // sentence spacing may make that longer: room for it now, so that the story is
                // never copied to grow. Room never written costs no memory.
                text.story.reserve(bytes + bytes / 2);
            } else if (lineNumber == 2) {
                text.author = std::move(line);
            } else {
                text.AddStoryLine(line);
            }
        },
        &bytes);
    if (failure) {
        StoryFile refused;
        refused.failure = *failure;
        return refused;
    }
    story.text = std::move(text);
    return story;
}

StorySource LoadStorySource(const std::string& path, const std::string& title) {
    StoryFile file = ReadStoryFile(path);
    return {title.empty() ? std::move(file.titleLine) : title, path, std::move(file.text),
            file.failure};
}

}  // namespace zt
