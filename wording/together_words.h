// The words every front end shows of a game played together: the credits under the tale, and why
// an answer the others would see was refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interfaces/story_view.h"
#include "session/play_session.h"

namespace zt {

// "Words by Ana, Ben and Cy", the players named as a sentence names them, or "" when nobody
// gave a word.
std::string CreditsLine(const std::vector<std::string>& names);

// Why a shared answer too long or holding unseen characters was refused; "" for any other verdict:
// a blank answer each front end words as a game of one does, and the rest are not refusals to tell
// at one screen.
std::string RefusedAnswerText(AnswerVerdict verdict);

// Why the story `title` stopped, for players who have no editor and no OK button to press: its
// file's fault and where it is, and that the host can mend it or choose another story. "" for a
// problem that does not stop the story.
std::string StoppedStoryText(const StoryProblem& problem, std::string_view title);

}  // namespace zt
