// The hand-written JSON event writer and command reader, checked against nlohmann-json itself.
#include "cli/json_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <tuple>

#include "common/text.h"
#include "engine/story.h"
#include "interfaces/message_box.h"

namespace zt {
namespace {

using nlohmann::json;

// Sets the hand-written JSON code beside a reference on the same input: nlohmann-json for events
// and commands, std::getline for lines, a byte-by-byte count for characters. GeneratedStrings and
// CommandLines supply bulk input from fixed seeds, and small tables of literal results pin rules
// down case by case. Writer tests read the finished output only after a flush or after the
// writer's scope has ended, since it holds events back. Dumped gives the expected bytes of one
// event: one line, names sorted, invalid UTF-8 replaced by U+FFFD instead of throwing, and a
// newline.
std::string Dumped(const json& event) {
    return event.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

// Pieces that strings are built from: every kind of byte the escaping treats differently.
const std::vector<std::string> kPieces = {"a",
                                          "Z",
                                          " ",
                                          "\"",
                                          "\\",
                                          "/",
                                          "\x7f",
                                          "\b",
                                          "\f",
                                          "\n",
                                          "\r",
                                          "\t",
                                          "\x01",
                                          "\x1b",
                                          "\x1f",
                                          "\xC3\xA9",
                                          "\xE2\x82\xAC",
                                          "\xF0\x9F\x98\x80",
                                          "\xC2\x9B",
                                          "\x80",
                                          "\xBF",
                                          "\xC0\xAF",
                                          "\xC2",
                                          "\xE2\x82",
                                          "\xED\xA0",
                                          "\xED\xA0\x80",
                                          "\xE0\x80\x80",
                                          "\xF4\x90\x80\x80",
                                          "\xF8",
                                          "\xFF",
                                          "\xF0\x9F",
                                          "\xEF\xBB\xBF",
                                          "\\u0041",
                                          "u00"};

// Builds 256 single bytes, 86 * 256 = 22016 byte pairs, 5000 random mixes and 16 long texts. Many
// are not valid UTF-8, which the code under test has to cope with.
std::vector<std::string> GeneratedStrings() {
    std::vector<std::string> strings;
    for (int byte = 0; byte < 256; ++byte) strings.emplace_back(1, static_cast<char>(byte));
    for (int first = 0; first < 256; first += 3) {
        for (int second = 0; second < 256; ++second) {
            strings.push_back({static_cast<char>(first), static_cast<char>(second)});
        }
    }
    std::mt19937 rng(7);
    for (int i = 0; i < 5000; ++i) {
        std::string text;
        const auto pieces = std::uniform_int_distribution<int>(0, 12)(rng);
        for (int p = 0; p < pieces; ++p) {
            // Joining pieces at random also makes characters across the joints: the bytes E2 82
            // followed by the piece 80 form the valid U+2080, while a letter after them leaves
            // them broken.
            text += kPieces[std::uniform_int_distribution<std::size_t>(0, kPieces.size() - 1)(rng)];
        }
        strings.push_back(text);
    }
    // Long texts whose quotes and multi-byte characters straddle the writer's pieces.
    for (const char* tail : {"\"", "\xE2\x82\xAC", "\x1b", "\xFF"}) {
        // The first three lengths put the tail just before, at and just after offset 16384. With
        // 16383, the first byte of the three-byte E2 82 AC sits at offset 16383 and the other two
        // from 16384 on, so a writer cutting there must not take it for broken.
        for (std::size_t length : {16383u, 16384u, 16385u, 70000u}) {
            strings.push_back(std::string(length, 'x') + tail + std::string(length, 'y'));
        }
    }
    return strings;
}

TEST(JsonEventWriterTest, WritesEveryTextAsNlohmannDumpsIt) {
    const std::vector<std::string> strings = GeneratedStrings();
    for (const std::size_t bufferBytes : {std::size_t{1}, JsonEventWriter::kDefaultBufferBytes}) {
        std::ostringstream out;
        std::string expected;
        {
            JsonEventWriter events(out, bufferBytes);
            for (const std::string& text : strings) {
                events.Text("list", text);
                // The order of the names here is free, because nlohmann's default object sorts
                // them. The writer has to write them in that sorted order itself: event, reason,
                // style, text, title for a message.
                expected += Dumped({{"event", "list"}, {"text", text}});
                events.Message(text, text, "Body " + text, MessageStyle::Stop);
                expected += Dumped({{"event", "message"},
                                    {"reason", text},
                                    {"title", text},
                                    {"text", "Body " + text},
                                    {"style", 16}});
            }
        }
        // One comparison over everything: a mismatch names the first differing byte below.
        const std::string written = out.str();
        // Stops at the end of the shorter string, so output that merely breaks off early shows no
        // mismatch here; the size check is what catches it.
        const auto differ =
            std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
        EXPECT_EQ(written.size(), expected.size());
        EXPECT_TRUE(differ.first == written.end())
            << "first difference at byte " << (differ.first - written.begin()) << ": "
            << std::string(differ.first, written.end()).substr(0, 80);
    }
}

TEST(JsonEventWriterTest, WritesEveryTypeSizeAsNlohmannDumpsIt) {
    std::ostringstream out;
    std::string expected;
    {
        JsonEventWriter events(out);
        for (int step = -2; step <= 10; ++step) {
            events.FontSize(FontSizeForStep(step));
            expected += Dumped({{"event", "font"}, {"size", FontSizeForStep(step)}});
        }
    }
    EXPECT_EQ(out.str(), expected);
}

// The answers' places are counted eight bytes at a time: every text, cut at each offset so that
// its characters straddle the words differently, counts as its bytes read one by one.
TEST(Utf8CharCountTest, CountsTheBytesThatContinueNoCharacter) {
    for (const std::string& text : GeneratedStrings()) {
        if (text.size() > 64) continue;  // the long texts repeat one byte
        for (std::size_t from = 0; from <= text.size(); ++from) {
            const std::string_view piece = std::string_view(text).substr(from);
            // The reference counts bytes other than 10xxxxxx. E2 82 AC gives 1, and so does a lone
            // FF, while a lone 80 gives 0: broken text has a defined count as well.
            const auto starts = std::count_if(piece.begin(), piece.end(), [](char c) {
                return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            });
            ASSERT_EQ(Utf8CharCount(piece), static_cast<std::size_t>(starts)) << text;
        }
    }
    // 70000 letters and one three-byte character make 70001; the nine stray continuation bytes add
    // nothing.
    EXPECT_EQ(Utf8CharCount(std::string(70000, 'x') + "\xE2\x82\xAC" + std::string(9, '\x80')),
              70001u);
}

// Numbers that fit 32 bits take their own way: both sides of every edge of it.
TEST(JsonEventWriterTest, WritesEveryNumberAsNlohmannDumpsIt) {
    // The edges are 4294967295 and 4294967296 above and 0 and -1 below. The smallest 64-bit value
    // has no positive counterpart in its type, so a writer cannot simply negate it.
    const std::vector<std::int64_t> numbers = {
        0,
        7,
        10,
        467500,
        std::numeric_limits<std::uint32_t>::max(),
        std::int64_t{std::numeric_limits<std::uint32_t>::max()} + 1,
        -1,
        std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::int64_t>::max()};
    std::ostringstream out;
    std::string expected;
    {
        JsonEventWriter events(out);
        for (const std::int64_t number : numbers) {
            events.Raw("{\"number\":");
            events.Number(number);
            events.Raw("}");
            events.EndEvent();
            expected += Dumped({{"number", number}});
        }
    }
    EXPECT_EQ(out.str(), expected);
}

TEST(JsonEventWriterTest, HoldsEventsBackUntilFlushed) {
    std::ostringstream out;
    JsonEventWriter events(out);
    events.Text("prompt", "a noun");
    EXPECT_EQ(out.str(), "");
    events.Flush();
    EXPECT_EQ(out.str(), "{\"event\":\"prompt\",\"text\":\"a noun\"}\n");
}

// Every line that `read` hands out, in order.
std::vector<std::string> AllLines(DriverLines& read) {
    std::vector<std::string> lines;
    while (const std::optional<std::string_view> line = read.Next()) lines.emplace_back(*line);
    return lines;
}

TEST(DriverLinesTest, SplitsTheInputAsGetlineDoesWhateverTheBlocks) {
    using namespace std::string_literals;
    const std::string longLine(200000, 'x');
    // Edge cases of splitting: "a\n" is one line and not two, "\n\n" is two empty ones, a last
    // line without a newline still counts, a zero byte is an ordinary character, and "\r" stays at
    // the end of its line.
    const std::vector<std::string> inputs = {"",
                                             "a",
                                             "a\n",
                                             "a\nb",
                                             "\n\n",
                                             "one\ntwo\n\nthree",
                                             "n\0l\n\0"s,
                                             "{\"r\": 1}\r\n",
                                             longLine + "\nz",
                                             "z\n" + longLine,
                                             "z\n" + longLine + "\n"};
    for (const std::string& input : inputs) {
        std::vector<std::string> expected;
        std::istringstream reference(input);
        for (std::string line; std::getline(reference, line);) expected.push_back(line);
        for (const std::size_t blockBytes :
             {std::size_t{1}, std::size_t{3}, std::size_t{7}, DriverLines::kDefaultBlockBytes}) {
            SCOPED_TRACE(input.substr(0, 20) + " in blocks of " + std::to_string(blockBytes));
            std::istringstream in(input);
            int waits = 0;
            DriverLines read(
                in, [&waits] { ++waits; }, blockBytes);
            EXPECT_EQ(AllLines(read), expected);
            // A call after the end must again give nothing and must not wait once more: the count
            // below is taken after it.
            EXPECT_EQ(read.Next(), std::nullopt);
            // Only at the end is there nothing left to read without waiting.
            EXPECT_EQ(waits, 1);
        }
    }
}

TEST(DriverLinesTest, ReadsNothingFromAStreamThatCannotBeRead) {
    // A stream built on a null buffer starts with badbit set. The second stream does hold a line,
    // but its failbit alone must keep the reader from it.
    std::istream withoutBuffer(nullptr);
    std::istringstream failed("{\"response\": \"x\"}\n");
    failed.setstate(std::ios::failbit);
    for (std::istream* in : {&withoutBuffer, static_cast<std::istream*>(&failed)}) {
        int waits = 0;
        DriverLines read(*in, [&waits] { ++waits; });
        EXPECT_EQ(read.Next(), std::nullopt);
        EXPECT_EQ(waits, 0);
    }
}

// A driver that writes its input piece by piece, each only when the player has run out of input
// and waits: records how often the player said it would wait before each read.
class PiecewiseInput : public std::streambuf {
  public:
    // Keeps a reference to the test's counter, not a copy, so that each read records the value at
    // that moment. The counter must outlive this buffer.
    PiecewiseInput(std::vector<std::string> pieces, const int& waits)
        : pieces_(std::move(pieces)), waits_(waits) {}
    std::vector<int> waitsBeforeEachRead;
    std::size_t PiecesRead() const { return next_; }

  protected:
    // Called by the stream when the current piece is used up. The count is recorded first, so the
    // read that finds the end has an entry too. Pieces must not be empty, since returning a first
    // byte promises that there is one.
    int_type underflow() override {
        waitsBeforeEachRead.push_back(waits_);
        if (next_ == pieces_.size()) return traits_type::eof();
        current_ = pieces_[next_++];
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(current_[0]);
    }
    // Says that nothing is known to be ready, so in_avail() on an empty get area gives 0 and the
    // reader has to announce a wait before it reads on.
    std::streamsize showmanyc() override { return 0; }

  private:
    std::vector<std::string> pieces_;
    const int& waits_;
    std::size_t next_ = 0;
    std::string current_;
};

TEST(DriverLinesTest, HandsOutEachLineBeforeWaitingForMore) {
    for (const std::size_t blockBytes :
         {std::size_t{1}, std::size_t{3}, DriverLines::kDefaultBlockBytes}) {
        SCOPED_TRACE(blockBytes);
        int waits = 0;
        // The cuts fall inside a line ({b and }), after whole lines, and before a last } that has
        // no newline and so is completed only by the end of the input.
        PiecewiseInput input({"{a}\n{b", "}\n", "{c}\n{d}\n{e", "}"}, waits);
        std::istream in(&input);
        DriverLines read(
            in, [&waits] { ++waits; }, blockBytes);
        std::vector<std::pair<std::string, std::size_t>>
            lines;  // each with the pieces read by then
        while (const std::optional<std::string_view> line = read.Next()) {
            lines.emplace_back(*line, input.PiecesRead());
        }
        // {a} has to come after one piece although {b has begun by then. {c} and {d} both come
        // from the third piece without another read between them. {e} shows 4 and not 5, because
        // the read that finds the end does not advance the count.
        const std::vector<std::pair<std::string, std::size_t>> expected = {
            {"{a}", 1}, {"{b}", 2}, {"{c}", 3}, {"{d}", 3}, {"{e}", 4}};
        EXPECT_EQ(lines, expected);
        // Four pieces and the end: the player said it would wait before every one of them.
        EXPECT_EQ(input.waitsBeforeEachRead, (std::vector<int>{1, 2, 3, 4, 5}));
    }
}

TEST(QuotedExcerptTest, QuotesAShortSafeCutOfTheLine) {
    const std::string longLine(300, 'x');
    // Built by appending: GCC 12 at -O3 warns falsely about "literal" + std::string.
    const auto inQuotes = [](const std::string& text) {
        std::string quote = "\"";
        quote += text;
        quote += '"';
        return quote;
    };
    // The cut is counted in bytes of the line, before escaping: 200 fit without a mark and 300 are
    // cut to 200 with one. In the last case 199 letters and a two-byte character make 201, and
    // since a character is not split only the 199 remain. Bytes C2 9B are a control character and
    // are escaped, C2 A0 is not one and stays; each broken byte becomes EF BF BD.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not json", "\"not json\""},
        {"{\"a\": \"b\\\\\"}", "\"{\\\"a\\\": \\\"b\\\\\\\\\\\"}\""},
        {"\x1b[2J\a\t", "\"\\u001b[2J\\u0007\\t\""},
        {"del\x7f csi\xC2\x9B nbsp\xC2\xA0", "\"del\\u007f csi\\u009b nbsp\xC2\xA0\""},
        {"bad\xFF\xC3", "\"bad\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {longLine, inQuotes(std::string(200, 'x')) + "\xE2\x80\xA6"},
        {std::string(200, 'x'), inQuotes(std::string(200, 'x'))},
        {std::string(199, 'x') + "\xC3\xA9", inQuotes(std::string(199, 'x')) + "\xE2\x80\xA6"},
    };
    for (const auto& [line, quoted] : cases) EXPECT_EQ(QuotedExcerpt(line), quoted) << line;
}

// Whatever a refused line holds, its quotation shows no control character to a terminal and stays
// short.
TEST(QuotedExcerptTest, NeverPassesOnAControlCharacter) {
    for (const std::string& line : GeneratedStrings()) {
        const std::string quoted = QuotedExcerpt(line);
        SCOPED_TRACE(line.substr(0, 40));
        // A JSON string (and so valid UTF-8), then the mark of a cut if there was one.
        const std::string_view cutMark = "\xE2\x80\xA6";
        std::string_view string = quoted;
        if (string.ends_with(cutMark)) string.remove_suffix(cutMark.size());
        ASSERT_TRUE(json::accept(string)) << quoted;
        ASSERT_LE(quoted.size(), 200u * 6 + 5);
        for (std::size_t pos = 0; pos < quoted.size(); ++pos) {
            const auto c = static_cast<unsigned char>(quoted[pos]);
            ASSERT_TRUE(c >= 0x20 && c != 0x7F) << "byte " << pos;
            // The controls U+0080 to U+009F are C2 80 to C2 9F in UTF-8, so the single-byte check
            // above does not find them. C2 A0 and up are other characters.
            const bool c1 = c == 0xC2 && pos + 1 < quoted.size() &&
                            static_cast<unsigned char>(quoted[pos + 1]) < 0xA0;
            ASSERT_FALSE(c1) << "byte " << pos;
        }
    }
}

// Lines that a driver might send, a few of each shape the hand-written reader must get right or
// leave to the full parser.
std::vector<std::string> CommandLines() {
    std::vector<std::string> lines = {
        "{\"response\": \"red\"}",
        "{\"response\":\"\"}",
        " \t{ \"response\" :\r\"a b\" } \t",
        "{\"font\": \"Big\"}",
        "{\"font\":\"small\"}",
        "{\"reload\": true}",
        "{\"reload\": false}",
        "{\"again\": true}",
        "{\"again\": 1}",
        "{\"response\": 4}",
        "{\"response\": null}",
        "{\"Response\": \"x\"}",
        "{\"respons\\u0065\": \"x\"}",
        "{\"response\": \"x\",}",
        "{\"response\": \"x\", \"response\": \"y\"}",
        "{\"response\": \"x\", \"font\": \"y\"}",
        "{\"response\": \"x\", \"id\": 7}",
        "{\"id\": 7, \"response\": \"x\"}",
        "{\"response\": \"x\"} {}",
        "{\"response\": \"x\"",
        "{\"response\": \"x}",
        "{\"response\" \"x\"}",
        "\xEF\xBB\xBF{\"response\": \"bom\"}",
        "[\"response\", \"x\"]",
        "{}",
        "",
        "   ",
        "not json",
    };
    std::mt19937 rng(11);
    // Valid escapes, broken ones and raw bytes that a JSON string may not hold. A lone backslash
    // at the end of the value escapes the closing quote, so that the string does not end where it
    // seems to. Braces, colons and commas are plain text inside a string.
    const std::vector<std::string> stringPieces = {"a",
                                                   "word",
                                                   " ",
                                                   "\\\"",
                                                   "\\\\",
                                                   "\\/",
                                                   "\\b",
                                                   "\\f",
                                                   "\\n",
                                                   "\\r",
                                                   "\\t",
                                                   "\\u0041",
                                                   "\\u00e9",
                                                   "\\ud83d\\ude00",
                                                   "\\ud83d",
                                                   "\\x",
                                                   "\\",
                                                   "\t",
                                                   "\x1b",
                                                   "\x7f",
                                                   "\xC3\xA9",
                                                   "\xF0\x9F\x98\x80",
                                                   "\xFF",
                                                   "\xC0\xAF",
                                                   "\xED\xA0\x80",
                                                   "'",
                                                   "}",
                                                   "{",
                                                   ":",
                                                   ","};
    // A form feed is not JSON whitespace, so a line that draws one between its parts must be
    // refused. A newline is whitespace to JSON, though splitting input into lines would not leave
    // one in.
    const std::vector<std::string> spaces = {"", " ", "  ", "\t", "\r", "\n", "\f"};
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
    };
    for (int i = 0; i < 20000; ++i) {
        std::string value;
        const auto pieces = std::uniform_int_distribution<int>(0, 6)(rng);
        for (int p = 0; p < pieces; ++p) value += pick(stringPieces);
        const std::string key = i % 5 == 0 ? "font" : "response";
        lines.push_back(pick(spaces) + "{" + pick(spaces) + "\"" + key + "\"" + pick(spaces) + ":" +
                        pick(spaces) + "\"" + value + "\"" + pick(spaces) + "}" + pick(spaces));
    }
    return lines;
}

TEST(ParseCommandTest, ReadsEveryLineAsTheFullParserDoes) {
    int readByHand = 0;
    int readInPlace = 0;
    int accepted = 0;
    for (const std::string& line : CommandLines()) {
        SCOPED_TRACE(line);
        const std::optional<Command> full = ParseCommandDocument(line);
        // The hand-written reader may decline a line, which is no verdict and is not checked. When
        // it does answer, the full parser must agree, so it must not accept a line that the full
        // one refuses.
        if (const std::optional<Command> plain = ParsePlainCommand(line)) {
            ++readByHand;
            EXPECT_EQ(plain, full);
        }
        // Gives the answer's text as a view and not as a command. It too may decline, but a text
        // it gives must be the one the full parser reads.
        if (const std::optional<std::string_view> text = UnescapedResponse(line)) {
            ++readInPlace;
            EXPECT_EQ(Command{ResponseCommand{std::string(*text)}}, full);
        }
        EXPECT_EQ(ParseCommand(line), full);
        if (full) ++accepted;
    }
    // The generated lines must exercise both the hand-written path and the fallback.
    EXPECT_GT(readByHand, 2000);
    EXPECT_GT(readInPlace, 1000);
    // The counts must differ strictly: some lines read by hand are not read in place, such as font
    // commands, and some accepted lines are left to the full parser. Equal counts would mean that
    // one way was no longer exercised on its own.
    EXPECT_GT(readByHand, readInPlace);
    EXPECT_GT(accepted, readByHand);
}

TEST(ParseCommandTest, ReadsThePlainShapesItself) {
    const std::vector<std::pair<std::string, Command>> cases = {
        {"{\"response\": \"red\"}", ResponseCommand{"red"}},
        {" {\"response\":\"a\\\"b\\\\c\\/d\\n\"} ", ResponseCommand{"a\"b\\c/d\n"}},
        {"{\"response\": \"caf\xC3\xA9\"}", ResponseCommand{"caf\xC3\xA9"}},
        {"{\"font\": \"Big\"}", FontCommand{TypeSize::Larger}},
        {"{\"font\": \"small\"}", FontCommand{TypeSize::Smaller}},
    };
    for (const auto& [line, command] : cases) EXPECT_EQ(ParsePlainCommand(line), command) << line;
}

// "big" in any letter case makes the type larger; every other word, however close, smaller.
TEST(ParseCommandTest, ReadsTheFontDirectionWordByTheClassicRule) {
    const std::vector<std::pair<std::string, TypeSize>> cases = {
        {"Big", TypeSize::Larger},       {"BIG", TypeSize::Larger},
        {"bIg", TypeSize::Larger},       {"Small", TypeSize::Smaller},
        {"", TypeSize::Smaller},         {"bigger", TypeSize::Smaller},
        {" big", TypeSize::Smaller},     {"b\\u0069g", TypeSize::Larger},
        {"B\\u0130G", TypeSize::Smaller}};
    for (const auto& [word, direction] : cases) {
        const std::string line = "{\"font\": \"" + word + "\"}";
        EXPECT_EQ(ParseCommand(line), Command{FontCommand{direction}}) << line;
    }
}

// The message events keep the style numbers of the protocol's first version, after the reason.
TEST(JsonEventWriterTest, WritesEachMessageStyleAsItsVersionOneNumber) {
    // Written out as literals, so that a changed mapping from style to number shows up here.
    const std::vector<std::pair<MessageStyle, int>> cases = {{MessageStyle::Stop, 16},
                                                             {MessageStyle::Information, 64},
                                                             {MessageStyle::Question, 36},
                                                             {MessageStyle::YesNoCancel, 35}};
    for (const auto& [style, number] : cases) {
        std::ostringstream out;
        {
            JsonEventWriter events(out);
            events.Message("why", "T", "x", style);
        }
        EXPECT_EQ(out.str(), "{\"event\":\"message\",\"reason\":\"why\",\"style\":" +
                                 std::to_string(number) + ",\"text\":\"x\",\"title\":\"T\"}\n");
    }
}

// The commands without a value of their own take exactly true.
TEST(ParseCommandTest, ReadsReloadAndAgainOnlyWithTrue) {
    // No value stands for a refusal. The text "true", the number 1 and false are all refused, as
    // are a name in another letter case and two commands on one line.
    const std::vector<std::pair<std::string, std::optional<Command>>> cases = {
        {"{\"reload\": true}", ReloadCommand{}},
        {"{\"again\":true}", AgainCommand{}},
        {" { \"again\" : true } ", AgainCommand{}},
        {"{\"again\": false}", std::nullopt},
        {"{\"again\": \"true\"}", std::nullopt},
        {"{\"again\": 1}", std::nullopt},
        {"{\"Again\": true}", std::nullopt},
        {"{\"again\": true, \"reload\": true}", std::nullopt},
    };
    for (const auto& [line, command] : cases) EXPECT_EQ(ParseCommand(line), command) << line;
}

// A line holds exactly one command member, of its type; any other member is passed over, however
// it is written, and a name given twice in any object of the line makes it no command.
TEST(ParseCommandTest, PassesOverUnknownMembersAndRefusesRepeatedNames) {
    const std::vector<std::pair<std::string, std::optional<Command>>> cases = {
        {"{\"response\": \"red\", \"id\": 7}", ResponseCommand{"red"}},
        {"{\"id\": 7, \"font\": \"BIG\"}", FontCommand{TypeSize::Larger}},
        {"{\"reload\": true, \"then\": {\"again\": true}}", ReloadCommand{}},
        {"{\"response\": \"a\", \"Font\": \"big\"}", ResponseCommand{"a"}},
        {"{\"again\": true, \"x\": [1, \"\\u00e9\", null, {}]}", AgainCommand{}},
        {"{\"response\": \"a\", \"response\": \"b\"}", std::nullopt},
        {"{\"response\": \"a\", \"respons\\u0065\": \"a\"}", std::nullopt},
        {"{\"response\": \"a\", \"x\": {\"k\": 1, \"k\": 2}}", std::nullopt},
        {"{\"x\": [{\"k\": 1}, {\"k\": 1}], \"response\": \"a\"}", ResponseCommand{"a"}},
        {"{\"response\": \"a\", \"font\": \"big\"}", std::nullopt},
        {"{\"font\": 1}", std::nullopt},
        {"{\"response\": [\"a\"]}", std::nullopt},
        {"{\"id\": 7}", std::nullopt},
    };
    for (const auto& [line, command] : cases) EXPECT_EQ(ParseCommand(line), command) << line;
}

// Only JSON's own whitespace makes a blank line: anything else is read as a command, or refused.
TEST(ParseCommandTest, TellsABlankLineFromAnyOther) {
    // The "\r" that a line ending in "\r\n" keeps counts as blank; a form feed and a no-break
    // space (C2 A0) do not.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},     {" ", true},   {"\t \r", true},     {"\f", false},
        {" x ", false}, {"{}", false}, {"\xC2\xA0", false},
    };
    for (const auto& [line, blank] : cases) EXPECT_EQ(IsBlankLine(line), blank) << line;
}

// A NUL written as \u0000 is refused as the byte itself is; other escaped controls are taken.
TEST(ParseCommandTest, RefusesALineHoldingANulByteOrEscape) {
    using namespace std::string_literals;
    for (const std::string& line :
         {"{\"response\":\"a\"}\0junk"s, "{\"response\":\"a\0b\"}"s, "\0{\"response\":\"a\"}"s,
          "{\"response\":\"a\" \0}"s, "{\"reload\": true}\0"s, "{\"response\":\"a\\u0000b\"}"s,
          "{\"response\":\"\\u0000\"}"s, "{\"font\":\"big\\u0000\"}"s,
          "{\"response\":\"a\",\"x\":\"\\u0000\"}"s, "{\"response\":\"a\",\"\\u0000\":1}"s,
          "{\"response\":\"a\",\"x\":[\"\\u0000\"]}"s}) {
        EXPECT_EQ(ParseCommand(line), std::nullopt) << line;
    }
    // The expected text is written as two literals because "\x01b" would be read as the single
    // byte 1B.
    EXPECT_EQ(ParseCommand("{\"response\":\"a\\u0001b\"}"), Command(ResponseCommand{"a\x01"
                                                                                    "b"}));
}

// A line longer than the limit ends the lines at once, however it arrives, before it fills the
// memory; one of exactly the limit is still a line.
TEST(DriverLinesTest, StopsAtALineLongerThanTheLimit) {
    const std::size_t limit = DriverLines::kLongestLineBytes;
    // One byte decides: a line of exactly the limit is handed out and b follows it. At limit + 1
    // the lines before are still handed out, but nothing after, even where a newline ends the long
    // line as in the third case.
    const std::vector<std::tuple<std::string, std::vector<std::string>, bool>> cases = {
        {"a\n" + std::string(limit, 'x') + "\nb", {"a", std::string(limit, 'x'), "b"}, false},
        {"a\n" + std::string(limit + 1, 'x'), {"a"}, true},
        {std::string(limit + 1, 'x') + "\nb\n", {}, true},
    };
    for (const auto& [input, lines, tooLong] : cases) {
        std::istringstream in(input);
        DriverLines read(in, [] {});
        EXPECT_EQ(AllLines(read), lines);
        // Next gives nothing both at the normal end and at too long a line; this flag is what
        // tells them apart.
        EXPECT_EQ(read.LineTooLong(), tooLong);
        EXPECT_EQ(read.Next(), std::nullopt);
    }
}

}  // namespace
}  // namespace zt
