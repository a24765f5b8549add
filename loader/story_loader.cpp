// The story loader: only ordinary files of a sane size, read line by line through a scoped handle.
#include "loader/story_loader.h"

#include <new>
#include <utility>

#include "fileutil/file_errors.h"
#include "fileutil/scoped_file.h"

namespace zt {
namespace {

StoryFile Refused(LoadFailure failure) {
    StoryFile refused;
    refused.failure = failure;
    return refused;
}

}  // namespace

StoryFile ReadStoryLines(const std::function<int(std::string& line)>& nextLine,
                         std::size_t fileBytes) {
    StoryFile story;
    StoryText text;
    // Joined, the story is never longer than the file unless Windows-1252 lines grow in decoding.
    text.story.reserve(fileBytes);
    std::int64_t bytesRead = 0;
    std::string line;
    for (int lineNumber = 1;; ++lineNumber) {
        const int error = nextLine(line);
        if (error == kErrorInputPastEnd) break;
        if (error != 0) return Refused(LoadFailure::CannotRead);
        // A file that grows while it is read is held to the same bound.
        bytesRead += static_cast<std::int64_t>(line.size()) + 1;
        if (bytesRead > kMaxStoryFileBytes) return Refused(LoadFailure::TooLarge);
        if (lineNumber == 1) {
            story.titleLine = line;
        } else if (lineNumber == 2) {
            text.author = line;
        } else {
            text.AddStoryLine(line);
        }
    }
    story.text = std::move(text);
    return story;
}

StoryFile ReadStoryFile(const std::string& path) {
    int errorCode = 0;
    const ScopedFile file = OpenScopedFile(path, "Read", 0, "", errorCode);
    if (errorCode != 0) return Refused(LoadFailure::CannotOpen);
    if (!file.IsRegular()) return Refused(LoadFailure::NotARegularFile);
    std::int64_t bytes = 0;
    if (file.Length(bytes) != 0) return Refused(LoadFailure::CannotRead);
    if (bytes > kMaxStoryFileBytes) return Refused(LoadFailure::TooLarge);
    try {
        return ReadStoryLines([&file](std::string& line) { return file.LineInput(line); },
                              static_cast<std::size_t>(bytes));
    } catch (const std::bad_alloc&) {
        return Refused(LoadFailure::CannotRead);
    }
}

Story LoadStory(StoryWindow& window, MessageBoxService& messages, const std::string& path,
                const std::string& title) {
    return Story(window, messages, StorySource{title, path, ReadStoryFile(path).text});
}

std::string_view DescribeLoadFailure(LoadFailure failure) {
    switch (failure) {
        case LoadFailure::None:
            return "";
        case LoadFailure::CannotOpen:
            return "it cannot be opened";
        case LoadFailure::NotARegularFile:
            return "it is not an ordinary file";
        case LoadFailure::TooLarge:
            return "it is larger than 256 MiB";
        case LoadFailure::CannotRead:
            return "it could not be read to its end";
    }
    return "";
}

}  // namespace zt
