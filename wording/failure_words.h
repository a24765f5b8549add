// Plain words for why a story file could not be read, for messages of the program's own (the
// check, the workshop, the terminal), beside the play window's classic texts.
#pragma once

#include <string_view>

#include "interfaces/story_view.h"
#include "language/phrase.h"

namespace zt {

// A clause that follows "it cannot be read: ", such as "there is no such file", in the reader's
// language.
std::string_view DescribeOpenFailure(OpenFailure failure);

// The same clause as a phrase, for a page that words it in its own reader's language.
Phrase OpenFailurePhrase(OpenFailure failure);

}  // namespace zt
