// The corrupt-file report, the open failure and the empty-answer message, built from their parts.
#include "wording/classic_wording.h"

#include "common/app_values.h"
#include "common/text.h"

namespace zt {
namespace {

// Picks the wording for each kind of problem.
struct ClassicWords {
    const StoryHeading& heading;

    std::optional<WordedMessage> operator()(const EmptyAnswer&) const {
        return WordedMessage{
            "Enter a response to the request and then click on the Next Response button to "
            "continue.",
            MakerTitle, MessageStyle::Information};
    }
    std::optional<WordedMessage> operator()(const StoryFault& fault) const {
        return WordedMessage{
            Joined({"The Zanytale file for ", Quote, heading.title, Quote, " is corrupt.",
                    ParaBreak, ClassicReasonLine(fault.fault, fault.detail), ParaBreak,
                    "Please click on OK and then Exit and choose another Zanytale or fix the "
                    "Zanytale with any text editor and rerun the program."}),
            Joined({"Zanytale File: ", heading.path}), MessageStyle::Information};
    }
    std::optional<WordedMessage> operator()(const StoryUnreadable&) const {
        return WordedMessage{
            Joined({"Error opening the game file for ", Quote, heading.title, Quote,
                    ".  Sorry.  Please click Done/Cancel and try another."}),
            MakerTitle, MessageStyle::Stop};
    }
    std::optional<WordedMessage> operator()(const AlreadyFinished&) const { return {}; }
};

}  // namespace

std::optional<WordedMessage> ClassicMessage(const StoryProblem& problem,
                                            const StoryHeading& heading) {
    return std::visit(ClassicWords{heading}, problem);
}

std::string ClassicReasonLine(MarkupFault fault, std::string_view detail) {
    switch (fault) {
        case MarkupFault::OpenBracket:
            return Joined({"The story contains an opening bracket ", Quote, "[", Quote,
                           " without a corresponding closing bracket ", Quote, "]", Quote, "."});
        case MarkupFault::EmptyBrackets:
            return Joined(
                {"The story contains two brackets with any intervening request test.  That is, ",
                 Quote, "[]", Quote, "."});
        case MarkupFault::TagOnly:
            return Joined(
                {"The story contains a set of brackets containing only a reference ID. "
                 "Specifically,  [",
                 detail, "]."});
        case MarkupFault::OpenBrace:
            return Joined({"The story contains an opening brace ", Quote, "{", Quote,
                           " without a corresponding closing brace ", Quote, "}", Quote, "."});
        case MarkupFault::EmptyBraces:
            return Joined(
                {"The story contains two braces with any intervening reference ID "
                 "nuumber.  That is, ",
                 Quote, "{}", Quote, "."});
        case MarkupFault::NoSuchTag:
            return Joined(
                {"The story contains a reference ID number, but no corresponding "
                 "previous response with that ID number. Specifically, {",
                 detail, "}."});
        case MarkupFault::BlankStory:
            return "The story contains no text.";
    }
    return {};
}

}  // namespace zt
