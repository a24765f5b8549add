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

// The end of the run of spaces at `pos`: nearly always one space long, too short to be worth a
// search.
std::size_t PastSpaces(std::string_view text, std::size_t pos) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    return pos;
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
// rightmost sentence end of the latest mark kind present. `present` tells which kinds the text
// holds at all, so that a kind it never uses costs no search back through the whole of it.
std::size_t LastRewrittenMark(std::string_view text, const std::array<bool, 3>& present) {
    std::size_t last = kNone;
    for (std::size_t kind = 0; kind < kMarks.size(); ++kind) {
        if (!present[kind]) continue;
        const char mark = kMarks[kind];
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

// The marks of a text in order, found with one memchr per mark kind and occurrence. Every call is
// given the same text, which may have moved.
class MarkFinder {
  public:
    explicit MarkFinder(std::string_view text) {
        for (std::size_t kind = 0; kind < kMarks.size(); ++kind) next_[kind] = Find(text, kind, 0);
    }

    // Which kinds of mark the text holds at all: found once, when it is first searched.
    std::array<bool, 3> Present() const {
        return {next_[0] != kNone, next_[1] != kNone, next_[2] != kNone};
    }

    // The first mark at or after `from`, or kNone.
    std::size_t NextFrom(std::string_view text, std::size_t from) {
        for (std::size_t kind = 0; kind < kMarks.size(); ++kind) {
            if (next_[kind] != kNone && next_[kind] < from) next_[kind] = Find(text, kind, from);
        }
        return *std::min_element(next_.begin(), next_.end());
    }

  private:
    static std::size_t Find(std::string_view text, std::size_t kind, std::size_t from) {
        if (from >= text.size()) return kNone;
        return IndexIn(text, std::memchr(text.data() + from, kMarks[kind], text.size() - from));
    }

    std::array<std::size_t, 3> next_{};
};

// Spaces a text within its own room. The spaced text is written from the front over the unspaced
// text it has read; when a sentence end gains a space the writing would catch up with the
// reading, so the unread rest is moved up, by enough for many more.
class InPlaceSpacer {
  public:
    InPlaceSpacer(std::string& text, const CopiedRun& onRun)
        : text_(text), size_(text.size()), onRun_(onRun) {}

    // Copies the unspaced bytes from `from` up to `to` to the end of the spaced text.
    void Copy(std::size_t from, std::size_t to) {
        if (onRun_) onRun_(from, to, written_);
        std::memmove(text_.data() + written_, text_.data() + lead_ + from, to - from);
        written_ += to - from;
    }
    // Two spaces, the unspaced text being read on from `next`.
    void AddTwoSpaces(std::size_t next) {
        if (written_ + 2 > lead_ + next) MoveUp(next);
        text_[written_++] = ' ';
        text_[written_++] = ' ';
    }
    // The unspaced text, wherever it now lies; read it only from the last `next` on.
    std::string_view Unspaced() const { return std::string_view(text_).substr(lead_, size_); }
    // Ends the spaced text where the writing stopped.
    void Finish() { text_.resize(written_); }

  private:
    void MoveUp(std::size_t next) {
        const std::size_t by = 2 + (size_ - next) / 16 + 64;
        text_.resize(text_.size() + by);
        std::memmove(text_.data() + lead_ + by + next, text_.data() + lead_ + next, size_ - next);
        lead_ += by;
    }

    std::string& text_;
    const std::size_t size_;  // of the unspaced text
    const CopiedRun& onRun_;
    std::size_t written_ = 0;  // bytes of spaced text at the front
    std::size_t lead_ = 0;     // how far the unspaced text has moved up
};

}  // namespace

std::string SpaceSentences(std::string_view text) {
    // Room for the spaces gained, so that the copy is not moved to grow.
    std::string spaced;
    spaced.reserve(text.size() + text.size() / 8);
    spaced.assign(text);
    SpaceSentencesInPlace(spaced);
    return spaced;
}

void SpaceSentencesInPlace(std::string& text, const CopiedRun& onRun) {
    MarkFinder marks(text);
    const std::size_t lastRewrite = LastRewrittenMark(text, marks.Present());
    if (lastRewrite == kNone) {
        if (onRun) onRun(0, text.size(), 0);
        return;
    }
    const std::size_t size = text.size();
    const std::size_t lastText = text.find_last_not_of(' ');
    InPlaceSpacer spacer(text, onRun);
    std::size_t copied = 0;
    for (std::size_t mark = marks.NextFrom(text, 0); mark != kNone;
         mark = marks.NextFrom(spacer.Unspaced(), mark + 1)) {
        const std::string_view unspaced = spacer.Unspaced();
        if (!EndsSentence(unspaced, mark)) continue;
        // The run up to the mark goes in whole; the spaces after it become exactly two.
        spacer.Copy(copied, mark + 1);
        copied = PastSpaces(unspaced, mark + 1);
        spacer.AddTwoSpaces(copied);
    }
    spacer.Copy(copied, size);
    spacer.Finish();
    // Every rewrite trims the end of the text; the last one leaves two spaces only if its mark
    // is the last thing in the text.
    text.erase(text.find_last_not_of(' ') + 1);
    if (lastText == lastRewrite) text += "  ";
}

}  // namespace zt
