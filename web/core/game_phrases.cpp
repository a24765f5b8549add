// The page's phrases: the play window's classic reports, left for the page to put in its
// reader's language, and the form the page reads a phrase in.
#include "game_phrases.h"

#include <utility>
#include <variant>

#include "wording/classic_wording.h"

namespace zt {

std::optional<Phrase> ProblemPhrase(const StoryProblem& problem, std::string_view title) {
    // A blank answer the page words itself: it has no Next Response button to name.
    if (std::holds_alternative<EmptyAnswer>(problem)) return std::nullopt;
    std::optional<WordedPhrase> classic = ClassicPhrase(problem, StoryHeading{title, ""});
    if (!classic) return std::nullopt;
    return std::move(classic->text);
}

emscripten::val PhraseValue(const Phrase& phrase) {
    emscripten::val value = emscripten::val::object();
    value.set("say", std::string(phrase.english));
    if (phrase.plural != nullptr) {
        value.set("plural", std::string(phrase.plural));
        value.set("count", static_cast<double>(phrase.count));
    }
    if (phrase.blanks.empty()) return value;
    emscripten::val with = emscripten::val::object();
    for (const PhraseBlank& blank : phrase.blanks) {
        with.set(blank.name, blank.phrase.empty() ? emscripten::val(blank.value)
                                                  : PhraseValue(blank.phrase[0]));
    }
    value.set("with", with);
    return value;
}

}  // namespace zt
