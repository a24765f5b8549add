// Finds every fault and trap of a story file at once, with its line and column, without playing it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interfaces/story_view.h"

namespace zt {

enum class Severity { Error, Warning };

// Error codes are the faults play reports, by their numbers; warnings, and the errors about a
// file as a whole (an empty one, one not read), have their own numbers from 101, listed for
// writers in zanytales-cli(6).
enum class CheckCode {
    OpenBracket = static_cast<int>(MarkupFault::OpenBracket),
    EmptyBrackets = static_cast<int>(MarkupFault::EmptyBrackets),
    TagOnly = static_cast<int>(MarkupFault::TagOnly),
    OpenBrace = static_cast<int>(MarkupFault::OpenBrace),
    EmptyBraces = static_cast<int>(MarkupFault::EmptyBraces),
    NoSuchTag = static_cast<int>(MarkupFault::NoSuchTag),
    BlankStory = static_cast<int>(MarkupFault::BlankStory),
    BracketInRequest = 101,
    LongRepeat = 102,
    TagGivenTwice = 103,
    StrayClose = 104,
    LongTitle = 105,
    LongRequest = 106,
    NoRequest = 107,
    NameSkipped = 108,
    EmptyFile = 109,
    Windows1252Line = 110,
    Unreadable = 111,  // a path --check could not read, reported by the check command
};

struct Diagnostic {
    int line = 0;    // the file's own line number from 1; 0 for a note about the whole file
    int column = 0;  // in characters from 1; 0 with line 0
    Severity severity = Severity::Error;
    CheckCode code = CheckCode::OpenBracket;
    std::string message;
    bool operator==(const Diagnostic&) const = default;
};

// What the file layer knows about the file beside its decoded lines.
struct StoryFileFacts {
    std::string skippedBecause;         // why the story list leaves the file out; "" if it lists it
    std::vector<int> windows1252Lines;  // numbers of the lines that were not UTF-8
};

// Titles this long or longer no longer suit the windows.
constexpr std::size_t kLongTitleCharacters = 20;
// About as many characters of a request as the play window's request box shows on one line.
constexpr std::size_t kRequestBoxCharacters = 40;

// Every error and warning of the story whose decoded lines (title, author, story) are `lines`, in
// line and column order. The errors are exactly what play would report, the first of them first;
// after each the check goes on behind the faulty markup.
std::vector<Diagnostic> CheckStory(const std::vector<std::string>& lines,
                                   const StoryFileFacts& facts = {});

// What an error of the check says about `fault`, which play stops at; `detail` as the story's
// fault outcome gives it.
std::string FaultMessage(MarkupFault fault, std::string_view detail);

// A run of markup on one line of the file, for colouring it as play reads it.
struct MarkupSpan {
    enum class Kind { Request, Tag, Repeat };
    int line = 0;    // the file's own line from 1
    int column = 0;  // in characters from 1
    int length = 0;  // in characters
    Kind kind = Kind::Request;
    bool operator==(const MarkupSpan&) const = default;
};

// The requests, their tags and the repeats of the story whose decoded lines (title, author, story)
// are `lines`, each cut at the line ends, in text order; a tag's span follows its request's. A
// faulty markup is a span of its kind too: its brackets or braces as far as they are closed, or the
// lone "[" or "{" of one left open.
std::vector<MarkupSpan> MarkupSpans(const std::vector<std::string>& lines);

struct CheckedStory {
    std::vector<Diagnostic> diagnostics;  // as CheckStory finds them
    std::vector<MarkupSpan> spans;        // as MarkupSpans gives them
};

// CheckStory and MarkupSpans from one reading of the lines, for the workshop, which shows both.
CheckedStory CheckAndColourStory(const std::vector<std::string>& lines,
                                 const StoryFileFacts& facts = {});

// The note for a file that the story list leaves out, `why` saying what about its name.
Diagnostic NameSkippedNote(const std::string& why);

}  // namespace zt
