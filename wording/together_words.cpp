// The words of a game played together, one wording for every front end.
#include "wording/together_words.h"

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

}  // namespace zt
