// Small text helpers shared by the file layer and the story engine.
#pragma once

#include <string_view>

namespace zt {

// `text` without the spaces (code 32 only) at both ends.
std::string_view TrimSpaces(std::string_view text);

}  // namespace zt
