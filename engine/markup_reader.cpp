// Reading markup: whichever of "[" and "{" comes first decides the kind, then its own tests in
// their fixed order.
#include "engine/markup_reader.h"

#include <algorithm>

#include "common/text.h"

namespace zt {
namespace {

constexpr std::size_t kNone = std::string::npos;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A request text longer than one character whose last two are "/" and a digit.
bool IsTagged(std::string_view request) {
    return request.size() > 1 && IsDigit(request.back()) && request[request.size() - 2] == '/';
}

// Makes `markup`, so far only its start, the fault `fault` ending at `end`. Each reading builds one
// markup and returns it from every path, so that it is built in its caller's place, not copied.
void MakeFaulty(Markup& markup, MarkupFault fault, std::size_t end, std::string_view text = {}) {
    markup.kind = Markup::Kind::Fault;
    markup.fault = fault;
    markup.end = end;
    markup.text = text;
}

// The `mark` at or after `from`; `cache` holds the last one found, so that the text is searched
// once however many steps it takes.
std::size_t FindCached(std::string_view text, char mark, std::size_t from, std::size_t& cache) {
    if (cache != kNone && cache < from) cache = text.find(mark, from);
    return cache;
}

}  // namespace

MarkupReader::MarkupReader(std::string_view text)
    : nextBracket_(text.find('[')), nextBrace_(text.find('{')) {}

std::size_t MarkupReader::NextBracket(std::string_view text, std::size_t from) {
    return FindCached(text, '[', from, nextBracket_);
}

Markup MarkupReader::Next(std::string_view text, std::size_t from) {
    const std::size_t bracket = FindCached(text, '[', from, nextBracket_);
    const std::size_t brace = FindCached(text, '{', from, nextBrace_);
    if (bracket == kNone && brace == kNone) {
        Markup end;
        end.start = end.end = text.size();
        return end;
    }
    return bracket < brace ? ReadRequest(text, bracket) : ReadRepeat(text, brace);
}

Markup MarkupReader::ReadRequest(std::string_view text, std::size_t open) {
    Markup markup;
    markup.start = open;
    const std::size_t close = open + 1 < text.size() ? text.find(']', open + 1) : kNone;
    if (close == kNone) {
        MakeFaulty(markup, MarkupFault::OpenBracket, open + 1);
        return markup;
    }
    const std::string_view inside = text.substr(open + 1, close - open - 1);
    std::string_view request = TrimSpaces(inside);
    // "[]", and brackets holding only spaces, ask for nothing.
    if (request.empty()) {
        MakeFaulty(markup, MarkupFault::EmptyBrackets, close + 1);
        return markup;
    }
    const bool carriesTag = IsTagged(request);
    if (carriesTag && request.size() == 2) {
        MakeFaulty(markup, MarkupFault::TagOnly, close + 1, request);
        return markup;
    }
    markup.kind = Markup::Kind::Request;
    markup.end = close + 1;
    if (carriesTag) {
        markup.tag = request.back() - '0';
        markup.tagAt = static_cast<std::size_t>(request.data() - text.data()) + request.size() - 2;
        markup.tagged = ++tagged_;
        int& first = firstTagged_[static_cast<std::size_t>(markup.tag)];
        markup.tagGivenBefore = first != 0;
        if (first == 0) first = markup.tagged;
        request.remove_suffix(2);
    }
    markup.text = request;
    // The next "[" tells whether these brackets hold another, and is kept for the next step; only
    // now, since a fault is read again from its own "[".
    markup.swallows = FindCached(text, '[', open + 1, nextBracket_) < close;
    return markup;
}

Markup MarkupReader::ReadRepeat(std::string_view text, std::size_t open) {
    Markup markup;
    markup.start = open;
    const std::size_t close = open + 1 < text.size() ? text.find('}', open + 1) : kNone;
    if (close == kNone || close == open + 1) {
        MakeFaulty(markup, close == kNone ? MarkupFault::OpenBrace : MarkupFault::EmptyBraces,
                   close == kNone ? open + 1 : close + 1);
        return markup;
    }
    // Only the first character names the tag; it is taken whole, so that no report shows half.
    const std::string_view inside = text.substr(open + 1, close - open - 1);
    const std::string_view key = inside.substr(0, Utf8CharLength(inside, 0));
    const int digit = key.size() == 1 && IsDigit(key[0]) ? key[0] - '0' : -1;
    const int tagged = digit < 0 ? 0 : firstTagged_[static_cast<std::size_t>(digit)];
    if (tagged == 0) {
        MakeFaulty(markup, MarkupFault::NoSuchTag, close + 1, key);
        return markup;
    }
    markup.kind = Markup::Kind::Repeat;
    markup.end = close + 1;
    markup.text = key;
    markup.tag = digit;
    markup.tagged = tagged;
    markup.swallows = inside.size() > key.size();
    return markup;
}

int CountRequests(std::string_view text) {
    MarkupReader reader(text);
    int requests = 0;
    for (std::size_t at = 0;;) {
        const Markup markup = reader.Next(text, at);
        if (markup.kind == Markup::Kind::End || markup.kind == Markup::Kind::Fault) return requests;
        if (markup.kind == Markup::Kind::Request) ++requests;
        at = markup.end;
    }
}

std::size_t FindStrayClose(std::string_view text, std::size_t from, std::size_t to) {
    // Searched within the stretch only, so that a story with no stray close is not scanned to its
    // end from every stretch.
    return std::min(text.substr(0, to).find_first_of("]}", from), to);
}

}  // namespace zt
