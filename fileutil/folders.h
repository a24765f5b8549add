// The program folder and the platform's folder separators.
#pragma once

#include <string>

namespace zt {

#ifdef _WIN32
inline constexpr const char* kFolderSeparators = "\\/";
#else
inline constexpr const char* kFolderSeparators = "/";
#endif

// The folder that holds the program's own executable, ending in a folder separator.
std::string GetAppDir();

// `folder` with one folder separator at its end.
std::string WithTrailingSeparator(std::string folder);

// Where the file's own name starts in `path`: just after its last folder separator.
std::size_t OwnNameStart(const std::string& path);

// `path` with the home folder ($HOME) at its start written as "~", as people write it.
std::string WithHomeAsTilde(const std::string& path);

}  // namespace zt
