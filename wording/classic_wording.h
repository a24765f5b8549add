// The play window's own words for what a story reports: the message boxes players have always
// seen, word for word. The desktop shows them; the JSON player passes them on beside its data.
#pragma once

#include <optional>
#include <string>

#include "interfaces/story_view.h"

namespace zt {

struct WordedMessage {
    std::string text;
    std::string title;
    int style = 0;  // the message-box style value
};

// The message box for `problem`, or nothing where the window shows none: after the end the
// window takes no answer, so it has nothing to say about one.
std::optional<WordedMessage> ClassicMessage(const StoryProblem& problem);

// The reason line of the corrupt-file report for `fault`; `detail` is the markup it names.
std::string ClassicReasonLine(MarkupFault fault, std::string_view detail);

}  // namespace zt
