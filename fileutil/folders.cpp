// The program folder, found from the running executable's own path.
#include "fileutil/folders.h"

#include <cstdlib>
#include <filesystem>

namespace zt {

// Finds the executable's folder and handles paths as plain text. GetAppDir ends its result through
// WithTrailingSeparator, so a file name can be appended directly.
std::string WithTrailingSeparator(std::string folder) {
    if (folder.empty() || std::string(kFolderSeparators).find(folder.back()) == std::string::npos) {
        folder += kFolderSeparators[0];
    }
    return folder;
}

std::size_t OwnNameStart(const std::string& path) {
    const std::size_t last = path.find_last_of(kFolderSeparators);
    // "a/b.txt" gives 2; a path without a separator is all name and gives 0.
    return last == std::string::npos ? 0 : last + 1;
}

std::string WithHomeAsTilde(const std::string& path) {
    const char* variable = std::getenv("HOME");
    std::string home = variable == nullptr ? std::string() : std::string(variable);
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    // A home of "/" would match every absolute path, so it counts as no home.
    if (home.empty() || home == "/" || path.compare(0, home.size(), home) != 0) return path;
    // "/home/ann" is not the start of "/home/anna/...".
    if (path.size() > home.size() && path[home.size()] != '/') return path;
    return "~" + path.substr(home.size());
}

std::string GetAppDir() {
    std::error_code error;
    // The error-code overloads report failure without throwing; an unreadable link falls back to
    // the current folder.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path folder =
        error ? std::filesystem::current_path(error) : executable.parent_path();
    return WithTrailingSeparator(folder.string());
}

}  // namespace zt
