// Reading story files through a table of their own, with each failure named by its reason.
#include "fileutil/story_file.h"

#include <sys/stat.h>

#include <new>
#include <utility>

#include "fileutil/file_errors.h"
#include "fileutil/file_table.h"
#include "fileutil/scoped_file.h"

namespace zt {
namespace {

constexpr int kNumber = 1;

OpenFailure FailureOfOpen(int error) {
    switch (error) {
        case kErrorFileNotFound:
        case kErrorPathNotFound:
            return OpenFailure::NotFound;
        case kErrorBadFileName:
        case kErrorBadFileNameOrNumber:
            return OpenFailure::InvalidName;
        default:
            return OpenFailure::Unreadable;
    }
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<OpenFailure> ReadOpened(const ScopedFile& file, const StoryLineSink& onLine,
                                      std::size_t* sizeHint) {
    // A FIFO would hold the reader up and a device such as /dev/zero never end.
    if (!file.IsRegular()) return OpenFailure::NotARegularFile;
    std::int64_t bytes = 0;
    if (file.Length(bytes) != 0) return OpenFailure::Unreadable;
    if (bytes > kMaxStoryFileBytes) return OpenFailure::TooLarge;
    if (sizeHint != nullptr) *sizeHint = static_cast<std::size_t>(bytes);
    std::int64_t bytesRead = 0;
    std::string line;
    for (;;) {
        bool windows1252 = false;
        const int error = file.LineInput(line, &windows1252);
        if (error == kErrorInputPastEnd) return std::nullopt;
        if (error != 0) return OpenFailure::Unreadable;
        bytesRead += static_cast<std::int64_t>(line.size()) + 1;
        if (bytesRead > kMaxStoryFileBytes) return OpenFailure::TooLarge;
        onLine(line, windows1252);
    }
}

// Reads file kNumber of `table`, opened, to its end, and closes it.
std::optional<OpenFailure> ReadNumbered(FileTable& table, const StoryLineSink& onLine,
                                        std::size_t* sizeHint) {
    const ScopedFile file(table, kNumber);
    try {
        return ReadOpened(file, onLine, sizeHint);
    } catch (const std::bad_alloc&) {
        return OpenFailure::Unreadable;
    }
}

// The lines that `read` hands its sink, gathered with the numbers of the Windows-1252 ones.
template <typename Read>
std::variant<StoryFileLines, OpenFailure> GatherLines(const Read& read) {
    StoryFileLines text;
    const std::optional<OpenFailure> failure = read([&text](std::string& line, bool windows1252) {
        text.lines.push_back(std::move(line));
        if (windows1252) text.windows1252Lines.push_back(static_cast<int>(text.lines.size()));
    });
    if (failure) return *failure;
    return text;
}

// The first line of the open `file`, at most `maxBytes` of it; nothing when it cannot be read.
std::optional<std::string> FirstLine(const ScopedFile& file, std::size_t maxBytes, bool& cut) {
    std::string title;
    if (file.LineInput(title, maxBytes, cut) != 0) return std::nullopt;
    return title;
}

}  // namespace

std::optional<OpenFailure> ReadStoryFile(const std::string& path, const StoryLineSink& onLine,
                                         std::size_t* sizeHint) {
    if (path.empty()) return OpenFailure::InvalidName;
    FileTable table;
    const int error = table.Open(kNumber, path, FileAccess::Input, 0);
    // The table refuses a folder as it refuses an unreadable path; a folder is no ordinary file.
    if (error != 0) return IsFolder(path) ? OpenFailure::NotARegularFile : FailureOfOpen(error);
    return ReadNumbered(table, onLine, sizeHint);
}

std::variant<StoryFileLines, OpenFailure> ReadStoryFileLines(const std::string& path) {
    return GatherLines(
        [&path](const StoryLineSink& onLine) { return ReadStoryFile(path, onLine); });
}

std::variant<StoryFileLines, OpenFailure> ReadStoryBytesLines(std::string_view bytes) {
    return GatherLines([bytes](const StoryLineSink& onLine) -> std::optional<OpenFailure> {
        FileTable table;
        if (table.OpenBytes(kNumber, bytes) != 0) return OpenFailure::Unreadable;
        return ReadNumbered(table, onLine, nullptr);
    });
}

std::optional<std::string> ReadStoryTitleLine(FileTable& table, const std::string& path,
                                              std::size_t maxBytes, bool& cut) {
    if (table.Open(kNumber, path, FileAccess::Input, 0) != 0) return std::nullopt;
    const ScopedFile file(table, kNumber);
    // The line is read to its end, which a FIFO may hold back and a device never reaches.
    if (!file.IsRegular()) return std::nullopt;
    return FirstLine(file, maxBytes, cut);
}

std::optional<std::string> ReadListedTitleLine(FileTable& table, const std::string& path,
                                               std::size_t maxBytes, bool& cut) {
    if (table.OpenListedInput(kNumber, path) != 0) return std::nullopt;
    return FirstLine(ScopedFile(table, kNumber), maxBytes, cut);
}

}  // namespace zt
