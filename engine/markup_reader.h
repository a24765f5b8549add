// The one reader of story markup: requests, their tags, repeats and the faults among them. Play,
// the story check and the workshop's colours all read a story through it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "interfaces/story_view.h"

namespace zt {

// One piece of markup, found after a stretch of literal text.
struct Markup {
    enum class Kind {
        End,      // no more markup: the rest of the text is literal
        Request,  // "[request]" or "[request/d]"
        Repeat,   // "{d}", the tag's earlier answer
        Fault,    // faulty markup; play stops here
    };
    Kind kind = Kind::End;
    std::size_t start = 0;  // the "[" or "{"; the text's size at the end
    std::size_t end = 0;    // one past the "]" or "}"; past the lone "[" or "{" of an open one
    // Request: the prompt (trimmed, without its tag). Repeat, and the NoSuchTag fault: the one
    // whole character that names the tag. TagOnly: the trimmed request text.
    std::string_view text;
    int tag = -1;  // Request: its tag digit or -1. Repeat: the tag repeated.
    // Request: which tagged request of the story it is, from 1 (0 when untagged). Repeat: the
    // tagged request whose answer it repeats: the first with that tag.
    int tagged = 0;
    MarkupFault fault = MarkupFault::OpenBracket;  // Fault only
    std::size_t tagAt = std::string::npos;         // Request: where its "/d" stands
    // Request: the brackets hold another "[", so the first was probably left open. Repeat: the
    // braces hold more than the tag, so a "}" is probably missing.
    bool swallows = false;
    bool tagGivenBefore = false;  // Request: an earlier request carries the same tag
};

// Reads the markup of a story text piece by piece, remembering the tags it has passed. Every call
// is given the same text, which the reader does not keep: its owner may move it.
class MarkupReader {
  public:
    explicit MarkupReader(std::string_view text = {});

    // The next markup at or after `from`; the text from `from` up to its start is literal. A
    // request's tag counts as given once it has been read; a fault gives none and can be read
    // again from the same place with the same outcome.
    Markup Next(std::string_view text, std::size_t from);

    // Where the next "[" lies at or after `from`, or npos: no step of play goes past it without
    // stopping, so it bounds how much text the next step goes through.
    std::size_t NextBracket(std::string_view text, std::size_t from);

    int TaggedRequests() const { return tagged_; }

  private:
    Markup ReadRequest(std::string_view text, std::size_t open);
    Markup ReadRepeat(std::string_view text, std::size_t open);

    // The last "[" and "{" found, so that the text is searched once however many steps it takes.
    std::size_t nextBracket_;
    std::size_t nextBrace_;
    std::array<int, 10> firstTagged_{};  // per digit, the first request carrying it; 0 = none yet
    int tagged_ = 0;
};

// Whether `fault` is one of a repeat's braces rather than of a request's brackets.
inline bool IsRepeatFault(MarkupFault fault) {
    return fault == MarkupFault::OpenBrace || fault == MarkupFault::EmptyBraces ||
           fault == MarkupFault::NoSuchTag;
}

// How many requests play asks before the end of the story, or before its first fault.
int CountRequests(std::string_view text);

// The first "]" or "}" in `text` from `from` up to `to`, or `to`: in literal text, one is shown as
// it is, having no opening partner.
std::size_t FindStrayClose(std::string_view text, std::size_t from, std::size_t to);

}  // namespace zt
