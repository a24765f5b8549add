// What a story tells its player, as data: each front end words and draws it in its own way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace zt {

// A request put to the player.
struct RequestOnShow {
    std::string prompt;  // the request text, without its tag
    int tag = -1;        // the tag digit 0 to 9, or -1 for an untagged request
    int number = 0;      // which request of the story this is, from 1
    int count = 0;       // how many requests the story asks in all
};

// Where one answer stands in the finished story: `length` bytes from byte `start` of its text.
// Counted in 32 bits, since a long story has hundreds of thousands: play holds the finished text
// far below 4 GiB (PlayBuffer::kLongestFinishedText).
struct AnswerSpan {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    bool operator==(const AnswerSpan&) const = default;
};

// The finished story, as shown: its text after the sentence spacing, and where each answer went:
// answer i (from 0) answers request i + 1. Both are the story's own, kept for its whole life:
// a view that keeps them longer than the story copies them.
struct FinishedStory {
    const std::string& text;
    const std::vector<AnswerSpan>& answers;
};

// The faults of story markup. The numbers are the ones players and story writers know them by.
enum class MarkupFault {
    OpenBracket = 1,    // a "[" with no "]" after it
    EmptyBrackets = 2,  // "[]"
    TagOnly = 3,        // a request that is only a tag, such as "[/4]"
    OpenBrace = 4,      // a "{" with no "}" after it
    EmptyBraces = 5,    // "{}"
    NoSuchTag = 6,      // a repeat of a tag that no earlier request carries
    BlankStory = 7,     // no story text at all
};

// Why a story file gave nothing to play.
enum class OpenFailure {
    NotFound,         // there is no such file
    NotARegularFile,  // a folder, a FIFO, a device or a socket
    TooLarge,         // larger than any story needs
    Unreadable,       // no permission, or a read failed part way
    InvalidName,      // an empty name, or one the system cannot take
};

// An answer of nothing but spaces was refused; the request stays on show.
struct EmptyAnswer {};

// The story's markup is faulty here; play stops at it until another story is chosen.
struct StoryFault {
    MarkupFault fault = MarkupFault::OpenBracket;
    int line = 0;        // the file's own line from 1 (the title is line 1)
    int column = 0;      // in characters from 1, of the "[" or "{"
    std::string detail;  // TagOnly: the request text; NoSuchTag: the character repeated
    // The faulty markup as written: up to its closing partner, or, for one left open, as much
    // of the rest of its line as a message shows.
    std::string markup;
};

// The story file could not be read, so there is nothing to play. The front end that chose the
// story names it in the report.
struct StoryUnreadable {
    OpenFailure reason = OpenFailure::NotFound;
};

// An answer came after the end; the finished story stays as it was.
struct AlreadyFinished {};

using StoryProblem = std::variant<EmptyAnswer, StoryFault, StoryUnreadable, AlreadyFinished>;

// Which way a size button steps the finished story's type.
enum class TypeSize { Larger, Smaller };

// Implemented by the Qt play window, the terminal player, the JSON player, the party host and the
// tests' recorders. The story calls these in the order things happen.
class StoryView {
  public:
    virtual ~StoryView() = default;
    virtual void ShowTitle(const std::string& title) = 0;
    // "anonymous" for a blank author line.
    virtual void ShowAuthor(const std::string& author) = 0;
    virtual void ShowRequest(const RequestOnShow& request) = 0;
    virtual void ShowFinished(const FinishedStory& story) = 0;
    // The type size of the finished story, in points.
    virtual void ShowFontSize(double points) = 0;
    virtual void Report(const StoryProblem& problem) = 0;
};

}  // namespace zt
