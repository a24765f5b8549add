// `zanytales-cli --check`: every fault of story files and folders, as a compiler lists its errors.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zt {

// Checks each path (a story file, or a folder: every file in it) and prints each diagnostic with
// its source line and a caret, cut to `width` characters around the caret, or as one JSON object
// a line when `json`; then the counts. Returns 0 without errors, 1 with one or more, 2 when a path
// cannot be read.
int RunCheck(const std::vector<std::string>& paths, bool json, std::size_t width, std::ostream& out,
             std::ostream& errors);

}  // namespace zt
