// The story check: one small story per error and warning; its agreement with play on many stories
// is tested with the markup reader.
#include "engine/story_check.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

struct Found {
    int line;
    int column;
    Severity severity;
    CheckCode code;
    bool operator==(const Found&) const = default;
};

// GoogleTest prints a mismatch through this operator, which it finds because it stands in the
// namespace of Found; a record reads like 3:11 error and the code's number.
std::ostream& operator<<(std::ostream& out, const Found& found) {
    return out << found.line << ":" << found.column << " "
               << (found.severity == Severity::Error ? "error " : "warning ")
               << static_cast<int>(found.code);
}

// Drops the messages, so that rewording one breaks no expected list, and keeps the order in which
// the check gave the faults.
std::vector<Found> Positions(const std::vector<Diagnostic>& diagnostics) {
    std::vector<Found> found;
    for (const Diagnostic& d : diagnostics) found.push_back({d.line, d.column, d.severity, d.code});
    return found;
}

struct CheckCase {
    std::string name;
    std::vector<std::string> lines;
    // What the lines alone do not tell: why the file's name was skipped, empty if it was not, and
    // the numbers of the lines read as Windows-1252.
    StoryFileFacts facts;
    std::vector<Found> expected;
};

constexpr Severity kError = Severity::Error;
constexpr Severity kWarning = Severity::Warning;

TEST(StoryCheckTest, FindsEachErrorAndWarningWhereItStands) {
    // A markup fault is placed at its opening sign: ten characters precede the bracket in "We
    // packed [a food and", hence column 11. Left open to the end, a bracket is an error; if a
    // later one closes it, as in the request holding a bracket, it is a warning. A long title is
    // marked at its 20th character.
    const std::vector<CheckCase> cases = {
        {"clean", {"Tale", "Ann", "A [colour/1] hat, a {1} cat."}, {}, {}},
        {"unclosed bracket",
         {"T", "A", "We packed [a food and", "a basket."},
         {},
         {{3, 11, kError, CheckCode::OpenBracket}}},
        {"bracket last",
         {"T", "A", "A [noun] and ["},
         {},
         {{3, 14, kError, CheckCode::OpenBracket}}},
        {"empty brackets", {"T", "A", "A [] hat."}, {}, {{3, 3, kError, CheckCode::EmptyBrackets}}},
        {"brackets of spaces",
         {"T", "A", "A [   ] hat."},
         {},
         {{3, 3, kError, CheckCode::EmptyBrackets}}},
        {"tag only", {"T", "A", "A [noun] [ /4 ] hat."}, {}, {{3, 10, kError, CheckCode::TagOnly}}},
        {"unclosed brace",
         {"T", "A", "A [noun/1] and {1"},
         {},
         {{3, 16, kError, CheckCode::OpenBrace}}},
        {"brace last", {"T", "A", "A [noun/1] {"}, {}, {{3, 12, kError, CheckCode::OpenBrace}}},
        {"empty braces",
         {"T", "A", "A [noun/1] {}"},
         {},
         {{3, 12, kError, CheckCode::EmptyBraces}}},
        {"repeat before its request",
         {"T", "A", "A {2} [noun/2]"},
         {},
         {{3, 3, kError, CheckCode::NoSuchTag}}},
        {"repeat of a letter",
         {"T", "A", "A [noun/2] {x}"},
         {},
         {{3, 12, kError, CheckCode::NoSuchTag}}},
        {"blank story", {"T", "A", "   ", ""}, {}, {{3, 1, kError, CheckCode::BlankStory}}},
        {"no story lines", {"T", "A"}, {}, {{3, 1, kError, CheckCode::BlankStory}}},
        {"request holding a bracket",
         {"T", "A", "We packed [a food and a [an adjective] basket."},
         {},
         {{3, 11, kWarning, CheckCode::BracketInRequest}}},
        {"repeat left open",
         {"T", "A", "[a name/1] is called {1 and plays.", "Later, {1} ran."},
         {},
         {{3, 22, kWarning, CheckCode::LongRepeat}}},
        {"tag given twice",
         {"T", "A", "[a noun/4] and", "then [a verb/4] {4}"},
         {},
         {{4, 6, kWarning, CheckCode::TagGivenTwice}}},
        {"stray bracket",
         {"T", "A", "A [noun] ] hat."},
         {},
         {{3, 10, kWarning, CheckCode::StrayClose}}},
        {"stray brace",
         {"T", "A", "} A [noun] hat."},
         {},
         {{3, 1, kWarning, CheckCode::StrayClose}}},
        {"long title",
         {"A Title Of Twenty Ch", "A", "A [noun]."},
         {},
         {{1, 20, kWarning, CheckCode::LongTitle}}},
        {"long request",
         {"T", "A", "A [" + std::string(41, 'w') + "] hat."},
         {},
         {{3, 3, kWarning, CheckCode::LongRequest}}},
        {"no request", {"T", "A", "Only words."}, {}, {{3, 1, kWarning, CheckCode::NoRequest}}},
        {"name skipped",
         {"T", "A", "A [noun]."},
         {"its name holds a space", {}},
         {{0, 0, kWarning, CheckCode::NameSkipped}}},
        // One fault of the whole file, not a line 3 it does not have.
        {"empty file", {}, {}, {{0, 0, kError, CheckCode::EmptyFile}}},
        {"Windows-1252 line",
         {"T", "A", "A [noun].", "Caf\xC3\xA9."},
         {"", {4}},
         {{4, 1, kWarning, CheckCode::Windows1252Line}}},
    };
    for (const CheckCase& c : cases) {
        const std::vector<Diagnostic> diagnostics = CheckStory(c.lines, c.facts);
        EXPECT_EQ(Positions(diagnostics), c.expected) << c.name;
        for (const Diagnostic& d : diagnostics) EXPECT_FALSE(d.message.empty()) << c.name;
    }
}

TEST(StoryCheckTest, CountsColumnsInCharactersOnEachFileLine) {
    // Accented letters take two bytes each in UTF-8, so the first row's empty brackets begin at
    // byte 14 but at character 12. Neither a request running over a line end nor an empty line
    // shifts the line count.
    const std::vector<CheckCase> cases = {
        {"accents before the fault",
         {"T", "A", "Caf\xC3\xA9 cr\xC3\xA8me []"},
         {},
         {{3, 12, kError, CheckCode::EmptyBrackets}}},
        {"request across lines",
         {"T", "A", "A [big", "noun] and a", "  {7}"},
         {},
         {{5, 3, kError, CheckCode::NoSuchTag}}},
        {"empty line between",
         {"T", "A", "[noun/1]", "", "x {}"},
         {},
         {{5, 3, kError, CheckCode::EmptyBraces}}},
    };
    for (const CheckCase& c : cases) {
        EXPECT_EQ(Positions(CheckStory(c.lines, c.facts)), c.expected) << c.name;
    }
}

TEST(StoryCheckTest, GoesOnBehindEachFaultSoOneMistakeGivesOneError) {
    // In the first row {5} is a fault only before [noun/5]; the one after it is a proper repeat.
    // In the second, reading must resume right behind the lone brace, or the empty brackets at
    // column 18 would be missed. In the third, {1x} only draws a warning, since it starts with a
    // known tag.
    const std::vector<CheckCase> cases = {
        {"every fault in line order",
         {"T", "A", "A [] and {} and [/1].", "Then {5} and [noun/5] {5}.", "Last {"},
         {},
         {{3, 3, kError, CheckCode::EmptyBrackets},
          {3, 10, kError, CheckCode::EmptyBraces},
          {3, 17, kError, CheckCode::TagOnly},
          {4, 6, kError, CheckCode::NoSuchTag},
          {5, 6, kError, CheckCode::OpenBrace}}},
        {"an unclosed brace does not hide the requests behind it",
         {"T", "A", "{ and [noun] and [] then"},
         {},
         {{3, 1, kError, CheckCode::OpenBrace}, {3, 18, kError, CheckCode::EmptyBrackets}}},
        {"warnings and errors interleaved",
         {"A Title Much Too Long", "A", "] [noun/1] [verb/1] {1x} {"},
         {},
         {{1, 20, kWarning, CheckCode::LongTitle},
          {3, 1, kWarning, CheckCode::StrayClose},
          {3, 12, kWarning, CheckCode::TagGivenTwice},
          {3, 21, kWarning, CheckCode::LongRepeat},
          {3, 26, kError, CheckCode::OpenBrace}}},
    };
    for (const CheckCase& c : cases) {
        EXPECT_EQ(Positions(CheckStory(c.lines, c.facts)), c.expected) << c.name;
    }
}

TEST(StoryCheckTest, NamesTheFaultyMarkupInItsMessage) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"T", "A", "A [ /4 ] hat."}, "\"[/4]\""},
        {{"T", "A", "A [n/2] {3}."}, "{3}"},
        {{"T", "A", "A [n/2] {\xC3\xA9}."}, "\"\xC3\xA9\""},
        {{"T", "A", "[a/4] [b/4]"},
         "tag 4 is given to two requests; every {4} repeats the first answer"},
        {{"T", "A", "[a [b", "c]"}, "on line 4"},
    };
    for (const auto& [lines, fragment] : cases) {
        const std::vector<Diagnostic> diagnostics = CheckStory(lines);
        // Ends the test before diagnostics[0] could read from an empty list, and shows that the
        // story has one fault alone.
        ASSERT_EQ(diagnostics.size(), 1U) << fragment;
        EXPECT_NE(diagnostics[0].message.find(fragment), std::string::npos)
            << diagnostics[0].message;
    }
}

}  // namespace
}  // namespace zt
