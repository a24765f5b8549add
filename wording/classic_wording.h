// The play window's own words for what a story reports: the message boxes players have always
// seen, word for word in English. The desktop shows them; the JSON player passes them on beside
// its data; a page gets them as phrases, to show in its own reader's language.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "interfaces/message_box.h"
#include "interfaces/story_view.h"
#include "language/phrase.h"

namespace zt {

struct WordedMessage {
    std::string text;
    std::string title;
    MessageStyle style = MessageStyle::Information;
};

// A message box still in its English source, for a page to word.
struct WordedPhrase {
    Phrase text;
    Phrase title;
    MessageStyle style = MessageStyle::Information;
};

// The story a report is about, as the front end that chose it names it: the report's heading.
struct StoryHeading {
    std::string_view title;  // as the player chose it
    std::string_view path;   // the file it came from
};

// The message box for `problem` in the story `heading` names, or nothing where the window shows
// none: after the end the window takes no answer, so it has nothing to say about one.
std::optional<WordedPhrase> ClassicPhrase(const StoryProblem& problem, const StoryHeading& heading);
// The same in this program's language.
std::optional<WordedMessage> ClassicMessage(const StoryProblem& problem,
                                            const StoryHeading& heading);

// The reason line of the corrupt-file report for `fault`; `detail` is the markup it names.
Phrase ClassicReasonPhrase(MarkupFault fault, std::string_view detail);
// The same in this program's language.
std::string ClassicReasonLine(MarkupFault fault, std::string_view detail);

}  // namespace zt
