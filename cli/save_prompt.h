// What the player types when saving a finished story: a file name, and yes or no to replacing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zt {

// `typed` with a leading "~" or "~/" standing for `home`, as a shell reads it; unchanged when
// there is no home, and for "~name".
std::string WithHomeExpanded(std::string_view typed, const char* home);

// The letters that answer yes and no in the reader's language, as the question offers them.
const char* YesLetter();
const char* NoLetter();

// true for y or yes, false for n or no, in any letter case and between spaces, or for the reader's
// language's own letters and words; nothing for any other answer.
std::optional<bool> YesOrNo(std::string_view answer);

}  // namespace zt
