// Reading the save prompt's answers.
#include "cli/save_prompt.h"

#include "common/text.h"

namespace zt {

std::string WithHomeExpanded(std::string_view typed, const char* home) {
    const bool homeItself = typed == "~";
    const bool underHome = typed.substr(0, 2) == "~/";
    if (home == nullptr || *home == '\0' || (!homeItself && !underHome)) return std::string(typed);
    // Only the "~" is cut, so the slash stays: "~/a.txt" with home "/home/ana" gives
    // "/home/ana/a.txt", and "~" alone gives the home itself.
    return std::string(home) + std::string(typed.substr(1));
}

std::optional<bool> YesOrNo(std::string_view answer) {
    const std::string word = ToUpperAscii(std::string(TrimSpaces(answer)));
    if (word == "Y" || word == "YES") return true;
    if (word == "N" || word == "NO") return false;
    // An empty line also lands here, so AskToReplace asks again.
    return std::nullopt;
}

}  // namespace zt
