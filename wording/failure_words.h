// Plain words for why a story file could not be read, for messages of the program's own (the
// check, the workshop, the terminal), beside the play window's classic texts.
#pragma once

#include <string_view>

#include "interfaces/story_view.h"

namespace zt {

// A clause that follows "it cannot be read: ", such as "there is no such file".
std::string_view DescribeOpenFailure(OpenFailure failure);

}  // namespace zt
