// Two spaces after every sentence end of the finished story.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zt {

// Each ".", "!" or "?" followed by spaces, or ending the text, is followed by exactly two spaces in
// place of that run; a mark followed by anything else ("3.5", "...", ".\"") stays as written. The
// spaces at the end of the text come out as the classic mark-by-mark rewrite leaves them: trimmed,
// except for the two after the mark rewritten last when it ends the text. One pass, linear time.
std::string SpaceSentences(std::string_view text);
// Told of each run of the text that goes into the spaced text whole: the bytes from `from` up to
// `to` now start at `at`. Every byte that is not a space lies in one such run.
using CopiedRun = std::function<void(std::size_t from, std::size_t to, std::size_t at)>;
// The same done in the text's own room, which needs to hold only the spaces the text gains, so
// that a long story is never held twice. `onRun`, when given, is told where each run went, in
// the order of the text.
void SpaceSentencesInPlace(std::string& text, const CopiedRun& onRun = {});

}  // namespace zt
