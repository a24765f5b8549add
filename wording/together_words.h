// The words every front end shows of a game played together: the credits under the tale, and why
// an answer the others would see was refused. Each comes as a phrase too, for a page that shows
// it in its own reader's language.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/story_view.h"
#include "language/phrase.h"
#include "session/play_session.h"

namespace zt {

// "Words by Ana, Ben and Cy", the players named as a sentence names them, or nothing when nobody
// gave a word.
std::optional<Phrase> CreditsPhrase(const std::vector<std::string>& names);
// The same in this program's language, "" when nobody gave a word.
std::string CreditsLine(const std::vector<std::string>& names);

// Why a shared answer too long or holding unseen characters was refused; nothing for any other
// verdict: a blank answer each front end words as a game of one does, and the rest are not
// refusals to tell at one screen.
std::optional<Phrase> RefusedAnswerPhrase(AnswerVerdict verdict);
// The same in this program's language, "" for any other verdict.
std::string RefusedAnswerText(AnswerVerdict verdict);

// Why the story `title` stopped, for players who have no editor and no OK button to press: its
// file's fault and where it is, and that the host can mend it or choose another story. Nothing
// for a problem that does not stop the story.
std::optional<Phrase> StoppedStoryPhrase(const StoryProblem& problem, std::string_view title);
// The same in this program's language, "" for a problem that does not stop the story.
std::string StoppedStoryText(const StoryProblem& problem, std::string_view title);

}  // namespace zt
