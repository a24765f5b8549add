// The words of a game played together, one wording for every front end.
#include "wording/together_words.h"

#include "common/app_values.h"
#include "common/text.h"
#include "wording/failure_words.h"

namespace zt {
namespace {

std::string NamesInASentence(const std::vector<std::string>& names) {
    std::string sentence;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) sentence += i + 1 == names.size() ? " and " : ", ";
        sentence += names[i];
    }
    return sentence;
}

}  // namespace

std::string CreditsLine(const std::vector<std::string>& names) {
    return names.empty() ? std::string() : "Words by " + NamesInASentence(names);
}

std::string RefusedAnswerText(AnswerVerdict verdict) {
    switch (verdict) {
        case AnswerVerdict::TooLong:
            return "An answer may have at most " + std::to_string(kLongestSharedAnswer) +
                   " characters.";
        case AnswerVerdict::Hidden:
            return "An answer may not hold control or invisible characters.";
        case AnswerVerdict::Taken:
        case AnswerVerdict::NotPlaying:
        case AnswerVerdict::NotYourTurn:
        case AnswerVerdict::Blank:
            break;
    }
    return {};
}

std::string StoppedStoryText(const StoryProblem& problem, std::string_view title) {
    const std::string story = Joined({"The story ", Quote, title, Quote});
    if (const auto* fault = std::get_if<StoryFault>(&problem)) {
        return Joined({story, " stops here: its file has a mistake at line ",
                       std::to_string(fault->line), ", column ", std::to_string(fault->column),
                       ". The host can mend it or choose another story."});
    }
    if (const auto* unreadable = std::get_if<StoryUnreadable>(&problem)) {
        return Joined({story, " cannot be read: ", DescribeOpenFailure(unreadable->reason),
                       ". The host can choose another story."});
    }
    return {};
}

}  // namespace zt
