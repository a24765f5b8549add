// Trimming as the program's texts need it: spaces only, never tabs or line ends.
#include "fileutil/plain_text.h"

namespace zt {

std::string_view TrimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace zt
