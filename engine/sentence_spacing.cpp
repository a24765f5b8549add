// Linear-time sentence spacing, equal in result to rewriting mark by mark: ".", then "!", then "?".
#include "engine/sentence_spacing.h"

#include <string.h>  // memrchr

#include <algorithm>
#include <array>
#include <cstring>

namespace zt {
namespace {

constexpr std::size_t kNone = std::string_view::npos;
constexpr std::array<char, 3> kMarks = {'.', '!', '?'};

// A mark followed by a space or ending the text; `pos` holds one of kMarks.
bool EndsSentence(std::string_view text, std::size_t pos) {
    return pos + 1 == text.size() || text[pos + 1] == ' ';
}

// Where a byte that memchr or memrchr found in `text` lies, or kNone.
std::size_t IndexIn(std::string_view text, const void* found) {
    return found == nullptr
               ? kNone
               : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
}

// The last `mark` before `end`, or kNone. memrchr, because rfind goes byte by byte and a mark
// kind that a story never uses costs a scan of the whole text.
std::size_t FindLastBefore(std::string_view text, char mark, std::size_t end) {
    return end == 0 ? kNone : IndexIn(text, memrchr(text.data(), mark, end));
}

// The mark-by-mark rewrite handles all "." first, then "!", then "?": its last rewrite is at the
// rightmost sentence end of the latest mark kind present.
std::size_t LastRewrittenMark(std::string_view text) {
    std::size_t last = kNone;
    for (const char mark : kMarks) {
        for (std::size_t pos = FindLastBefore(text, mark, text.size()); pos != kNone;
             pos = FindLastBefore(text, mark, pos)) {
            if (EndsSentence(text, pos)) {
                last = pos;
                break;
            }
        }
    }
    return last;
}

// The marks of a text in order, found with one memchr per mark kind and occurrence.
class MarkFinder {
  public:
    explicit MarkFinder(std::string_view text) : text_(text) {
        for (std::size_t kind = 0; kind < kMarks.size(); ++kind) next_[kind] = Find(kind, 0);
    }

    // The first mark at or after `from`, or kNone.
    std::size_t NextFrom(std::size_t from) {
        for (std::size_t kind = 0; kind < kMarks.size(); ++kind) {
            if (next_[kind] != kNone && next_[kind] < from) next_[kind] = Find(kind, from);
        }
        return *std::min_element(next_.begin(), next_.end());
    }

  private:
    std::size_t Find(std::size_t kind, std::size_t from) const {
        if (from >= text_.size()) return kNone;
        return IndexIn(text_, std::memchr(text_.data() + from, kMarks[kind], text_.size() - from));
    }

    std::string_view text_;
    std::array<std::size_t, 3> next_{};
};

// How many marks end a sentence.
std::size_t CountSentenceEnds(std::string_view text) {
    std::size_t ends = 0;
    MarkFinder marks(text);
    for (std::size_t mark = marks.NextFrom(0); mark != kNone; mark = marks.NextFrom(mark + 1)) {
        if (EndsSentence(text, mark)) ++ends;
    }
    return ends;
}

}  // namespace

std::string SpaceSentences(std::string_view text) {
    std::string spaced(text);
    SpaceSentencesInPlace(spaced);
    return spaced;
}

void SpaceSentencesInPlace(std::string& text, const CopiedRun& onRun) {
    const std::size_t lastRewrite = LastRewrittenMark(text);
    if (lastRewrite == kNone) {
        if (onRun) onRun(0, text.size(), 0);
        return;
    }
    // A sentence end gains at most one space (two at the very end): the text moves up by what it
    // can gain, and the spaced text, written from the front, never overtakes what is still to
    // be read.
    const std::size_t size = text.size();
    const std::size_t gain = CountSentenceEnds(text) + 1;
    text.resize(size + gain);
    char* const out = text.data();
    std::memmove(out + gain, out, size);
    const std::string_view unspaced(out + gain, size);
    const std::size_t lastText = unspaced.find_last_not_of(' ');
    std::size_t written = 0;
    const auto copy = [&](std::size_t from, std::size_t to) {
        if (onRun) onRun(from, to, written);
        std::memmove(out + written, unspaced.data() + from, to - from);
        written += to - from;
    };
    MarkFinder marks(unspaced);
    std::size_t copied = 0;
    for (std::size_t mark = marks.NextFrom(0); mark != kNone; mark = marks.NextFrom(mark + 1)) {
        if (!EndsSentence(unspaced, mark)) continue;
        // The run up to the mark goes in whole; the spaces after it become exactly two.
        copy(copied, mark + 1);
        out[written++] = ' ';
        out[written++] = ' ';
        copied = std::min(unspaced.find_first_not_of(' ', mark + 1), size);
    }
    copy(copied, size);
    // Every rewrite trims the end of the text; the last one leaves two spaces only if its mark
    // is the last thing in the text.
    text.resize(written);
    text.erase(text.find_last_not_of(' ') + 1);
    if (lastText == lastRewrite) text += "  ";
}

}  // namespace zt
