// What the page's game says to its players, as phrases: the page puts each in its own reader's
// language, so the core never fills a sentence in English for it.
#pragma once

#include <emscripten/val.h>

#include <optional>
#include <string_view>

#include "interfaces/story_view.h"
#include "language/phrase.h"

namespace zt {

// The report of `problem` in the story called `title`, or nothing where the page says nothing:
// after the end it takes no answer, and a blank one it words itself.
std::optional<Phrase> ProblemPhrase(const StoryProblem& problem, std::string_view title);

// `phrase` as the page reads it: {say, plural, count, with: {name: text or phrase}}.
emscripten::val PhraseValue(const Phrase& phrase);

}  // namespace zt
