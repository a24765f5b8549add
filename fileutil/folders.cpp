// The program folder, found from the running executable's own path.
#include "fileutil/folders.h"

#include <filesystem>

namespace zt {

std::string WithTrailingSeparator(std::string folder) {
    if (folder.empty() || std::string(kFolderSeparators).find(folder.back()) == std::string::npos) {
        folder += kFolderSeparators[0];
    }
    return folder;
}

std::size_t OwnNameStart(const std::string& path) {
    const std::size_t last = path.find_last_of(kFolderSeparators);
    return last == std::string::npos ? 0 : last + 1;
}

std::string GetAppDir() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path folder =
        error ? std::filesystem::current_path(error) : executable.parent_path();
    return WithTrailingSeparator(folder.string());
}

}  // namespace zt
