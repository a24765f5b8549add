// The story folders, read from the XDG base-directory variables at every call.
#include "catalogue/story_folders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "fileutil/folders.h"

namespace zt {
namespace {

constexpr std::string_view kStoriesUnderData = "zanytales/stories/";
// What $XDG_DATA_DIRS means when it is unset or empty.
constexpr std::string_view kDefaultDataDirs = "/usr/local/share/:/usr/share/";

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Relative paths in the XDG variables are to be ignored, so only an absolute one counts.
bool IsAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

std::string StoriesUnder(const std::string& dataFolder) {
    return WithTrailingSeparator(dataFolder) + std::string(kStoriesUnderData);
}

std::vector<std::string> SystemDataFolders() {
    std::string list = Variable("XDG_DATA_DIRS");
    if (list.empty()) list = kDefaultDataDirs;
    std::vector<std::string> folders;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        std::string folder = list.substr(start, end - start);
        if (IsAbsolute(folder)) folders.push_back(std::move(folder));
        start = end + 1;
    }
    return folders;
}

// One spelling per folder, so that "/usr/share" and "/usr//share/" are seen as the same.
std::string Normal(const std::string& folder) {
    return WithTrailingSeparator(std::filesystem::path(folder).lexically_normal().string());
}

}  // namespace

std::string UserStoryFolder() {
    const std::string dataHome = Variable("XDG_DATA_HOME");
    if (IsAbsolute(dataHome)) return Normal(StoriesUnder(dataHome));
    const std::string home = Variable("HOME");
    if (IsAbsolute(home)) return Normal(StoriesUnder(WithTrailingSeparator(home) + ".local/share"));
    return std::string();
}

std::string CreateUserStoryFolder() {
    const std::string folder = UserStoryFolder();
    if (folder.empty()) return folder;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error) ? folder : std::string();
}

std::vector<std::string> StoryFolders() {
    std::vector<std::string> candidates{GetAppDir(), UserStoryFolder()};
    for (const std::string& data : SystemDataFolders()) candidates.push_back(StoriesUnder(data));
    std::vector<std::string> folders;
    for (const std::string& candidate : candidates) {
        if (candidate.empty()) continue;
        std::string folder = Normal(candidate);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(std::move(folder));
        }
    }
    return folders;
}

}  // namespace zt
