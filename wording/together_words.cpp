// The words of a game played together, one wording for every front end.
#include "wording/together_words.h"

#include "language/translate.h"
#include "session/play_limits.h"
#include "wording/failure_words.h"

namespace zt {
namespace {

// The first `count` names (two or more) as a sentence lists them, each joined to the list before
// it by a pattern of the reader's language: "Ana and Ben", "Ana, Ben and Cy".
Phrase NamesInASentence(const std::vector<std::string>& names, std::size_t count) {
    Phrase list = count == names.size()
                      // TRANSLATORS: the last of a list of players' names, after the {list}.
                      ? Said("{list} and {name}")
                      // TRANSLATORS: one more of a list of players' names, after the {list}.
                      : Said("{list}, {name}");
    if (count == 2) {
        list.With("list", names[0]);
    } else {
        list.With("list", NamesInASentence(names, count - 1));
    }
    return std::move(list.With("name", names[count - 1]));
}

// A phrase's text in this program's language, "" for none.
std::string SaidOrEmpty(const std::optional<Phrase>& phrase) {
    return phrase ? Say(*phrase) : std::string();
}

}  // namespace

std::optional<Phrase> CreditsPhrase(const std::vector<std::string>& names) {
    if (names.empty()) return std::nullopt;
    // TRANSLATORS: under a finished story, the players who gave its words.
    Phrase credits = Said("Words by {names}");
    if (names.size() == 1) return std::move(credits.With("names", names[0]));
    return std::move(credits.With("names", NamesInASentence(names, names.size())));
}

std::string CreditsLine(const std::vector<std::string>& names) {
    return SaidOrEmpty(CreditsPhrase(names));
}

std::optional<Phrase> RefusedAnswerPhrase(AnswerVerdict verdict) {
    switch (verdict) {
        case AnswerVerdict::TooLong:
            return SaidN("An answer may have at most {count} character.",
                         "An answer may have at most {count} characters.", kLongestSharedAnswer)
                .With("count", std::to_string(kLongestSharedAnswer));
        case AnswerVerdict::Hidden:
            return Said("An answer may not hold control or invisible characters.");
        case AnswerVerdict::Taken:
        case AnswerVerdict::NotPlaying:
        case AnswerVerdict::NotYourTurn:
        case AnswerVerdict::Blank:
            break;
    }
    return std::nullopt;
}

std::string RefusedAnswerText(AnswerVerdict verdict) {
    return SaidOrEmpty(RefusedAnswerPhrase(verdict));
}

std::optional<Phrase> StoppedStoryPhrase(const StoryProblem& problem, std::string_view title) {
    if (const auto* fault = std::get_if<StoryFault>(&problem)) {
        return Said(
                   "The story \"{title}\" stops here: its file has a mistake at line {line}, "
                   "column {column}. The host can mend it or choose another story.")
            .With("title", std::string(title))
            .With("line", std::to_string(fault->line))
            .With("column", std::to_string(fault->column));
    }
    if (const auto* unreadable = std::get_if<StoryUnreadable>(&problem)) {
        return Said(
                   "The story \"{title}\" cannot be read: {reason}. The host can choose another "
                   "story.")
            .With("title", std::string(title))
            .With("reason", OpenFailurePhrase(unreadable->reason));
    }
    return std::nullopt;
}

std::string StoppedStoryText(const StoryProblem& problem, std::string_view title) {
    return SaidOrEmpty(StoppedStoryPhrase(problem, title));
}

}  // namespace zt
