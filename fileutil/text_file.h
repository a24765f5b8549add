// A whole text file written line by line, replacing what it held.
#pragma once

#include <string>
#include <vector>

namespace zt {

// Writes `lines` to the file at `path`, each followed by CR LF, replacing what it held. The name
// is not tested, so that a story can be saved under any name the system takes. Returns 0 or the
// file layer's error number.
int WriteTextFile(const std::string& path, const std::vector<std::string>& lines);

}  // namespace zt
