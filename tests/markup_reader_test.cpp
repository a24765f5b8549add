// The one markup reader: its pieces and faults on worked inputs, and on generated stories the
// agreement of play, the story check and the workshop's colours, which all read through it.
#include "engine/markup_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "common/text.h"
#include "engine/story.h"
#include "engine/story_check.h"
#include "tests/test_support.h"

namespace zt {
namespace {

using Kind = Markup::Kind;

// What a test expects of one piece; `fault` 0 for a piece that is not a fault.
struct Piece {
    Kind kind;
    std::size_t start;
    std::size_t end;
    std::string text;
    int tag = -1;
    int tagged = 0;
    int fault = 0;
    bool swallows = false;
    bool tagGivenBefore = false;
    bool operator==(const Piece&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Piece& piece) {
    return out << "{kind " << static_cast<int>(piece.kind) << " [" << piece.start << ","
               << piece.end << ") |" << piece.text << "| tag " << piece.tag << " tagged "
               << piece.tagged << " fault " << piece.fault << " swallows " << piece.swallows
               << " given before " << piece.tagGivenBefore << "}";
}

Piece PieceOf(const Markup& markup) {
    const bool fault = markup.kind == Kind::Fault;
    return {markup.kind,
            markup.start,
            markup.end,
            std::string(markup.text),
            fault ? -1 : markup.tag,
            fault ? 0 : markup.tagged,
            fault ? static_cast<int>(markup.fault) : 0,
            markup.swallows,
            markup.tagGivenBefore};
}

// Every piece of `text` up to its end, reading on behind each fault as the check does. A fault
// read again from the same place must come out the same.
std::vector<Piece> ReadAll(std::string_view text) {
    MarkupReader reader(text);
    std::vector<Piece> pieces;
    for (std::size_t at = 0;;) {
        const Markup markup = reader.Next(text, at);
        pieces.push_back(PieceOf(markup));
        if (markup.kind == Kind::End) return pieces;
        if (markup.kind == Kind::Fault) {
            EXPECT_EQ(PieceOf(reader.Next(text, at)), pieces.back());
        }
        at = markup.end;
    }
}

struct ReadCase {
    std::string text;
    std::vector<Piece> pieces;
};

constexpr int kOpenBracket = 1;
constexpr int kEmptyBrackets = 2;
constexpr int kTagOnly = 3;
constexpr int kOpenBrace = 4;
constexpr int kEmptyBraces = 5;
constexpr int kNoSuchTag = 6;

TEST(MarkupReaderTest, ReadsEachPieceAndFaultAndGoesOnBehindIt) {
    const std::vector<ReadCase> cases = {
        {"a [noun] b", {{Kind::Request, 2, 8, "noun"}, {Kind::End, 10, 10, ""}}},
        {"no markup", {{Kind::End, 9, 9, ""}}},
        {"[ big /4 ]{4}",
         {{Kind::Request, 0, 10, "big ", 4, 1},
          {Kind::Repeat, 10, 13, "4", 4, 1},
          {Kind::End, 13, 13, ""}}},
        {"[x/4] {4xyz}",
         {{Kind::Request, 0, 5, "x", 4, 1},
          {Kind::Repeat, 6, 12, "4", 4, 1, 0, true},
          {Kind::End, 12, 12, ""}}},
        {"[a/1][b/1][c/2]{1}{2}",
         {{Kind::Request, 0, 5, "a", 1, 1},
          {Kind::Request, 5, 10, "b", 1, 2, 0, false, true},
          {Kind::Request, 10, 15, "c", 2, 3},
          {Kind::Repeat, 15, 18, "1", 1, 1},
          {Kind::Repeat, 18, 21, "2", 2, 3},
          {Kind::End, 21, 21, ""}}},
        // A "[" inside a request is prompt text: the first "]" closes the first "[".
        {"[a [b] c]", {{Kind::Request, 0, 6, "a [b", -1, 0, 0, true}, {Kind::End, 9, 9, ""}}},
        {"[a {b] {c",
         {{Kind::Request, 0, 6, "a {b"},
          {Kind::Fault, 7, 8, "", -1, 0, kOpenBrace},
          {Kind::End, 9, 9, ""}}},
        // Not a tag: a slash and a digit only at the very end, after something else.
        {"[7] [a / 5] [a/12]",
         {{Kind::Request, 0, 3, "7"},
          {Kind::Request, 4, 11, "a / 5"},
          {Kind::Request, 12, 18, "a/12"},
          {Kind::End, 18, 18, ""}}},
        {"] } [", {{Kind::Fault, 4, 5, "", -1, 0, kOpenBracket}, {Kind::End, 5, 5, ""}}},
        {"never [closed", {{Kind::Fault, 6, 7, "", -1, 0, kOpenBracket}, {Kind::End, 13, 13, ""}}},
        {"[] [   ] [ok]",
         {{Kind::Fault, 0, 2, "", -1, 0, kEmptyBrackets},
          {Kind::Fault, 3, 8, "", -1, 0, kEmptyBrackets},
          {Kind::Request, 9, 13, "ok"},
          {Kind::End, 13, 13, ""}}},
        {"[ /4 ] {4}",
         {{Kind::Fault, 0, 6, "/4", -1, 0, kTagOnly},
          {Kind::Fault, 7, 10, "4", -1, 0, kNoSuchTag},
          {Kind::End, 10, 10, ""}}},
        // The first "}" closes the first "{", whose first character names the tag.
        {"{ {}", {{Kind::Fault, 0, 4, " ", -1, 0, kNoSuchTag}, {Kind::End, 4, 4, ""}}},
        {"{} {",
         {{Kind::Fault, 0, 2, "", -1, 0, kEmptyBraces},
          {Kind::Fault, 3, 4, "", -1, 0, kOpenBrace},
          {Kind::End, 4, 4, ""}}},
        {"x {", {{Kind::Fault, 2, 3, "", -1, 0, kOpenBrace}, {Kind::End, 3, 3, ""}}},
        // A repeat before its tag is given names no earlier request; one after it does.
        {"{1} [a/1] {1}",
         {{Kind::Fault, 0, 3, "1", -1, 0, kNoSuchTag},
          {Kind::Request, 4, 9, "a", 1, 1},
          {Kind::Repeat, 10, 13, "1", 1, 1},
          {Kind::End, 13, 13, ""}}},
        {"{\xC3\xA9t\xC3\xA9} {x}",
         {{Kind::Fault, 0, 7, "\xC3\xA9", -1, 0, kNoSuchTag},
          {Kind::Fault, 8, 11, "x", -1, 0, kNoSuchTag},
          {Kind::End, 11, 11, ""}}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadAll(c.text), c.pieces);
    }
}

TEST(MarkupReaderTest, CountsTheRequestsPlayAsksBeforeTheFirstFault) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 0},           {"plain text ] }", 0}, {"[a] [b/1] {1} [c]", 3},
        {"[a] [] [b]", 1}, {"[a/1] {2} [b]", 1},  {"{1} [a/1]", 0},
        {"[a] [b", 1},     {"[a [b] [c]", 2},     {"[a] {", 1},
    };
    for (const auto& [text, count] : cases) EXPECT_EQ(CountRequests(text), count) << text;
}

TEST(MarkupReaderTest, FindsAStrayCloseOnlyWithinTheStretch) {
    const std::vector<std::tuple<std::string, std::size_t, std::size_t, std::size_t>> cases = {
        {"a ] b", 0, 5, 2}, {"a } b", 0, 5, 2}, {"abc", 0, 3, 3},
        {"a ] b", 0, 2, 2}, {"]x]", 1, 3, 2},   {"]x}", 1, 2, 2},
    };
    for (const auto& [text, from, to, found] : cases) {
        EXPECT_EQ(FindStrayClose(text, from, to), found) << text << " " << from << " " << to;
    }
}

TEST(MarkupReaderTest, TellsTheRepeatFaultsFromTheRequestFaults) {
    const std::vector<std::pair<MarkupFault, bool>> cases = {
        {MarkupFault::OpenBracket, false}, {MarkupFault::EmptyBrackets, false},
        {MarkupFault::TagOnly, false},     {MarkupFault::OpenBrace, true},
        {MarkupFault::EmptyBraces, true},  {MarkupFault::NoSuchTag, true},
        {MarkupFault::BlankStory, false},
    };
    for (const auto& [fault, repeat] : cases) {
        EXPECT_EQ(IsRepeatFault(fault), repeat) << static_cast<int>(fault);
    }
}

// Stories over the few characters that make markup, so that every fault and every near miss
// comes up often.
std::vector<std::string> GenerateCharacterStory(std::mt19937& rng) {
    static const std::string kAlphabet = "[]{}/0123456789a   [[]]{}/1/1aa";
    std::uniform_int_distribution<std::size_t> character(0, kAlphabet.size() - 1);
    std::uniform_int_distribution<int> lineCount(0, 4);
    std::uniform_int_distribution<int> lineLength(0, 12);
    std::vector<std::string> lines = {"Tale", "Ann"};
    for (int l = lineCount(rng); l > 0; --l) {
        std::string line;
        for (int c = lineLength(rng); c > 0; --c) line += kAlphabet[character(rng)];
        lines.push_back(line);
    }
    return lines;
}

// Pieces that make well-formed markup most of the time and each fault now and then.
std::vector<std::string> GeneratePieceStory(std::mt19937& rng) {
    static const std::vector<std::string> kPieces = {
        "the ",      "cat ",   "sat. ", "Caf\xC3\xA9 ", "[a noun] ", "[an adjective/1]",
        "[verb/2] ", "{1} ",   "{2}",   " {1}!",        "[ big /3]", "{3}",
        "[a [b] ",   "{1 x} ", "] ",    "} ",           "[",         "{",
        "[]",        "{}",     "[/4]",  "[   ]",        "{9}",       "{z}",
        "[x/1]",     "  ",     "",      "[a/0] {0}",
    };
    static const std::vector<int> kWeights = {20, 20, 12, 6, 20, 10, 10, 8, 6, 6, 6, 6, 1, 1,
                                              1,  1,  1,  1, 1,  1,  1,  1, 1, 1, 2, 4, 4, 4};
    std::discrete_distribution<std::size_t> piece(kWeights.begin(), kWeights.end());
    std::uniform_int_distribution<int> lineCount(0, 5);
    std::uniform_int_distribution<int> pieceCount(0, 6);
    std::vector<std::string> lines = {"Tale", "Ann"};
    for (int l = lineCount(rng); l > 0; --l) {
        std::string line;
        for (int p = pieceCount(rng); p > 0; --p) line += kPieces[piece(rng)];
        lines.push_back(line);
    }
    return lines;
}

struct Played {
    std::vector<testing::ClassicWindow::Request> requests;
    std::optional<StoryFault> fault;  // the first fault play stopped at
};

// Plays the story, answering every request, until it ends or stops at a fault.
Played Play(const std::vector<std::string>& lines) {
    testing::RecordingWindow window;
    testing::RecordingMessages messages;
    const std::string path = "GEN.ZTB";
    testing::ClassicWindow view(window, messages, path);
    // The first line is the title line, which play drops.
    Story story(
        view, StorySource{"Tale", path, std::vector<std::string>(lines.begin() + 1, lines.end())});
    for (int turn = 0; turn < 200 && story.Status() == StoryStatus::AwaitingResponse; ++turn) {
        story.AcceptResponse("w");
    }
    Played played{view.requests, std::nullopt};
    for (const StoryProblem& problem : view.problems) {
        if (const auto* fault = std::get_if<StoryFault>(&problem)) {
            played.fault = *fault;
            break;
        }
    }
    return played;
}

// Byte of character `column` (from 1) of `line`.
std::size_t ByteOfColumn(const std::string& line, int column) {
    return Utf8PrefixBytes(line, static_cast<std::size_t>(column - 1));
}

std::string SpanText(const std::vector<std::string>& lines, const MarkupSpan& span) {
    const std::string& line = lines[static_cast<std::size_t>(span.line - 1)];
    const std::size_t from = ByteOfColumn(line, span.column);
    return line.substr(from, ByteOfColumn(line, span.column + span.length) - from);
}

// A request as the colours show it: its text across lines, and its tag's digit.
struct ColouredRequest {
    int line = 0;
    int column = 0;
    std::string text;  // from "[" to "]", the line ends read as the single spaces play joins
    int tag = -1;
    int lastLine = 0;
};

// The requests the colours show before line/column `stop`, joined across the line ends.
std::vector<ColouredRequest> ColouredRequests(const std::vector<std::string>& lines,
                                              std::pair<int, int> stop) {
    std::vector<ColouredRequest> requests;
    bool open = false;
    for (const MarkupSpan& span : MarkupSpans(lines)) {
        if (std::pair(span.line, span.column) >= stop) break;
        const std::string text = SpanText(lines, span);
        if (span.kind == MarkupSpan::Kind::Tag) {
            requests.back().tag = text.back() - '0';
        } else if (span.kind == MarkupSpan::Kind::Request) {
            if (!open) requests.push_back({span.line, span.column, "", -1, span.line});
            ColouredRequest& request = requests.back();
            request.text +=
                std::string(static_cast<std::size_t>(span.line - request.lastLine), ' ');
            request.text += text;
            request.lastLine = span.line;
            open = text.empty() || text.back() != ']';  // an empty line inside stays open
        }
    }
    return requests;
}

// The prompt play shows for a request written `text`, "[" to "]".
std::string PromptOf(const std::string& text, int tag) {
    std::string prompt(TrimSpaces(std::string_view(text).substr(1, text.size() - 2)));
    if (tag >= 0) prompt.resize(prompt.size() - 2);
    return prompt;
}

std::string Describe(const std::vector<std::string>& lines) {
    std::string story;
    for (const std::string& line : lines) story += "|" + line + "|\n";
    return story;
}

// Play stops at a fault exactly where the check's first error stands, with the same code and
// words; the requests play shows before it are exactly the requests the colours show.
TEST(MarkupReaderTest, PlayTheCheckAndTheColoursAgreeOnGeneratedStories) {
    std::mt19937 rng(20261225);
    std::map<int, int> faults;
    int clean = 0;
    for (int round = 0; round < 6000; ++round) {
        const std::vector<std::string> lines =
            round % 2 == 0 ? GenerateCharacterStory(rng) : GeneratePieceStory(rng);
        SCOPED_TRACE(Describe(lines));
        const std::vector<Diagnostic> diagnostics = CheckStory(lines);
        const auto firstError =
            std::find_if(diagnostics.begin(), diagnostics.end(),
                         [](const Diagnostic& d) { return d.severity == Severity::Error; });
        // The workshop reads check and colours at once; that reading is the two apart.
        const CheckedStory both = CheckAndColourStory(lines);
        EXPECT_EQ(both.diagnostics, diagnostics);
        EXPECT_EQ(both.spans, MarkupSpans(lines));
        const Played played = Play(lines);
        std::pair<int, int> stop{static_cast<int>(lines.size()) + 1, 0};
        if (firstError == diagnostics.end()) {
            ++clean;
            EXPECT_FALSE(played.fault.has_value());
        } else {
            ASSERT_TRUE(played.fault.has_value()) << firstError->message;
            const StoryFault& fault = *played.fault;
            ++faults[static_cast<int>(fault.fault)];
            EXPECT_EQ(static_cast<int>(firstError->code), static_cast<int>(fault.fault));
            EXPECT_EQ(std::pair(firstError->line, firstError->column),
                      std::pair(fault.line, fault.column));
            EXPECT_EQ(firstError->message, FaultMessage(fault.fault, fault.detail));
            stop = {fault.line, fault.column};
        }
        const std::vector<ColouredRequest> coloured = ColouredRequests(lines, stop);
        ASSERT_EQ(played.requests.size(), coloured.size());
        for (std::size_t i = 0; i < coloured.size(); ++i) {
            const testing::ClassicWindow::Request& shown = played.requests[i];
            EXPECT_EQ(shown.number, static_cast<int>(i) + 1);
            EXPECT_EQ(shown.count, static_cast<int>(coloured.size())) << "requests before a fault";
            EXPECT_EQ(shown.tag, coloured[i].tag) << coloured[i].text;
            EXPECT_EQ(shown.prompt, PromptOf(coloured[i].text, coloured[i].tag))
                << coloured[i].line << ":" << coloured[i].column;
        }
    }
    // Every fault and clean play must be common, or the generators test too little.
    EXPECT_GT(clean, 1000);
    for (int fault = 1; fault <= 7; ++fault) EXPECT_GT(faults[fault], 30) << "fault " << fault;
}

}  // namespace
}  // namespace zt
