// Line input of the file table: line ends, the byte-order mark, decoding and the end of the file.
#include "fileutil/file_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "fileutil/file_errors.h"
#include "fileutil/story_file.h"
#include "fileutil/text_decoding.h"
#include "fileutil/text_file.h"
#include "tests/test_support.h"

namespace zt {
namespace {

using testing::TempDir;

// The raw bytes of a file and the lines expected from them, without line ends and in UTF-8.
struct LinesCase {
    std::string label;
    std::string bytes;
    std::vector<std::string> lines;
};

void PrintTo(const LinesCase& c, std::ostream* os) {
    *os << c.label;
}

class LineInputTest : public ::testing::TestWithParam<LinesCase> {};

// Reads every line the way the story loader does, then one more, which must be refused; the same
// bytes held in memory read the same.
TEST_P(LineInputTest, SplitsAndDecodesLines) {
    const LinesCase& c = GetParam();
    TempDir temp;
    const std::string path = temp.Write("lines.txt", c.bytes);
    for (const bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory ? "in memory" : "from the file");
        FileTable table;
        ASSERT_EQ(
            inMemory ? table.OpenBytes(1, c.bytes) : table.Open(1, path, FileAccess::Input, 0), 0);
        std::int64_t length = -1;
        ASSERT_EQ(table.Length(1, length), 0);
        EXPECT_EQ(length, static_cast<std::int64_t>(c.bytes.size()));
        std::vector<std::string> lines;
        while (!table.AtEnd(1)) {
            std::string line;
            ASSERT_EQ(table.LineInput(1, line), 0);
            lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines);
        std::string pastEnd = "kept";
        EXPECT_EQ(table.LineInput(1, pastEnd), kErrorInputPastEnd);
        EXPECT_EQ(pastEnd, "kept");
        EXPECT_EQ(table.Close(1), 0);
    }
}

const std::string kBom = "\xEF\xBB\xBF";
// A first line that fills the read buffer up to its last byte, so its CR LF is split in two.
const std::string kBufferFull(64 * 1024 - 1, 'x');

// CR LF is one line end, while a CR or LF outside such a pair ends a line of its own: "a\r\r\nb"
// has an empty line in the middle. The mark is dropped only at the start of the file, so the
// second one stays in its line. Decoding is settled per line, so a valid UTF-8 line and a
// Windows-1252 line can follow each other. It also covers the line as a whole when that comes from
// two reads, whichever of them holds the byte E9.
INSTANTIATE_TEST_SUITE_P(
    Files, LineInputTest,
    ::testing::Values(
        LinesCase{"CrLf", "a\r\nb\r\n", {"a", "b"}}, LinesCase{"Lf", "a\nb\n", {"a", "b"}},
        LinesCase{"LoneCr", "a\rb\r", {"a", "b"}},
        LinesCase{"NoFinalLineEnd", "a\r\nb", {"a", "b"}},
        LinesCase{"EmptyLines", "\r\na\r\n\r\n", {"", "a", ""}},
        LinesCase{"CrBeforeCrLf", "a\r\r\nb", {"a", "", "b"}},
        LinesCase{"LfBeforeCr", "a\n\rb", {"a", "", "b"}}, LinesCase{"EmptyFile", "", {}},
        LinesCase{"BomDropped", kBom + "Title\r\n" + kBom + "kept", {"Title", kBom + "kept"}},
        LinesCase{"OnlyBom", kBom, {}}, LinesCase{"BomThenLineEnd", kBom + "\n", {""}},
        LinesCase{"LongCrOnlyLines",
                  std::string(300, 'c') + "\r" + std::string(300, 'd') + "\r",
                  {std::string(300, 'c'), std::string(300, 'd')}},
        LinesCase{"Utf8Kept",
                  "caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80",
                  {"caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80"}},
        LinesCase{"EachLineDecodedAlone", "\xC3\xA9\r\n\xE9\r\n", {"\xC3\xA9", "\xC3\xA9"}},
        LinesCase{"NulBytes",
                  std::string("a\0b\r\n\0", 6),
                  {std::string("a\0b", 3), std::string(1, '\0')}},
        LinesCase{"CrLfAcrossBufferEnd", kBufferFull + "\r\nnext", {kBufferFull, "next"}},
        // A line over two reads, of which one is all ASCII and the other is not.
        LinesCase{"Windows1252AfterAnAsciiRead",
                  kBufferFull + "x\xE9\r\n\xE9",
                  {kBufferFull + "x\xC3\xA9", "\xC3\xA9"}},
        LinesCase{"Windows1252BeforeAnAsciiRead",
                  kBufferFull + "\xE9yy\r\n",
                  {kBufferFull + "\xC3\xA9yy"}}),
    [](const auto& row) { return row.param.label; });

// `maxBytes` limits how much of the first line is kept, and `cut` tells whether something was left
// out.
struct BoundedCase {
    std::string label;
    std::string firstLine;
    std::size_t maxBytes;
    std::string kept;
    bool cut;
};

// A bounded read keeps the start of the line, on a whole character, and still leaves the file at
// the next line.
TEST(LineInputTest, KeepsABoundedPartOfALine) {
    const std::string euro = "\xE2\x82\xAC";
    // The euro sign takes three bytes. After "ab" it would end at byte 5, past the bound of 4, so
    // it is dropped whole; after "a" it ends at byte 4 and stays. The bound counts bytes as they
    // are in the file: "caf\xE9" is 4 bytes there and becomes 5 once decoded. The line of 200000
    // bytes is longer than three 64 KB buffers, so skipping its rest takes several reads.
    const std::vector<BoundedCase> cases = {
        {"Shorter", "abc", 4, "abc", false},
        {"Exact", "abcd", 4, "abcd", false},
        {"Longer", "abcde", 4, "abcd", true},
        {"PastTheBuffer", std::string(200000, 'x'), 10, std::string(10, 'x'), true},
        {"CharacterAcrossTheBound", "ab" + euro, 4, "ab", true},
        {"CharacterEndingAtTheBound", "a" + euro + "b", 4, "a" + euro, true},
        {"Windows1252", "caf\xE9s", 4, "caf\xC3\xA9", true},
    };
    for (const BoundedCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir temp;
        FileTable table;
        ASSERT_EQ(table.Open(1, temp.Write("lines.txt", c.firstLine + "\r\nnext\r\n"),
                             FileAccess::Input, 0),
                  0);
        std::string line;
        // Starts as the opposite of the expected value, so the check fails if the call doesn't set
        // it.
        bool cut = !c.cut;
        ASSERT_EQ(table.LineInput(1, line, c.maxBytes, cut), 0);
        EXPECT_EQ(line, c.kept);
        EXPECT_EQ(cut, c.cut);
        // Reading again without a bound must give the following line, not the part that was left
        // out.
        ASSERT_EQ(table.LineInput(1, line), 0);
        EXPECT_EQ(line, "next");
    }
}

// A title in a folder's listing is read without asking the system what the file is, the listing
// having said so: a file that has since become a FIFO or a folder must still give no title, and
// at once, and leave nothing open.
TEST(ListedTitleTest, AFileThatIsNoLongerOrdinaryGivesNoTitleWithoutWaiting) {
    TempDir temp;
    std::filesystem::create_directory(temp.Path() / "NOW-A-FOLDER.ZTB");
    ASSERT_EQ(::mkfifo((temp.Path() / "NOW-A-FIFO.ZTB").c_str(), 0600), 0);
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {temp.Write("STILL.ZTB", "Still a story\r\nAnn\r\n"), "Still a story"},
        {temp.Folder() + "NOW-A-FOLDER.ZTB", std::nullopt},
        {temp.Folder() + "NOW-A-FIFO.ZTB", std::nullopt},
        {temp.Folder() + "NOW-GONE.ZTB", std::nullopt},
    };
    FileTable table;
    for (const auto& [path, title] : cases) {
        bool cut = true;
        EXPECT_EQ(ReadListedTitleLine(table, path, 4096, cut), title) << path;
        EXPECT_FALSE(table.IsOpen(1)) << path << " is left open";
    }
}

struct DecodeCase {
    std::string label;
    std::string bytes;
    std::string text;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.label;
}

class DecodeLineTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeLineTest, KeepsUtf8AndReadsAnythingElseAsWindows1252) {
    std::string line = GetParam().bytes;
    const bool readAsWindows1252 = DecodeLineInPlace(line);
    EXPECT_EQ(line, GetParam().text);
    // The expected return value needs no field of its own. Valid UTF-8 is left as it is, while
    // reading as Windows-1252 turns each byte above 7F into two or three bytes, so the text
    // differs exactly when that happened.
    EXPECT_EQ(readAsWindows1252, GetParam().bytes != GetParam().text);
}

// A sequence that is not strict UTF-8 is decoded byte by byte. ED A0 80 would be a surrogate, so
// it becomes the three characters for ED, A0 and 80, the last being the euro sign. The limits are
// tested from both sides: F4 8F BF BF is U+10FFFF and is kept, F4 90 80 80 lies just above it and
// is not, and ED 9F BF is U+D7FF, the last code point before the surrogates.
INSTANTIATE_TEST_SUITE_P(
    Bytes, DecodeLineTest,
    ::testing::Values(DecodeCase{"Ascii", "plain", "plain"},
                      DecodeCase{"Latin1", "caf\xE9 \xA0\xFF", "caf\xC3\xA9 \xC2\xA0\xC3\xBF"},
                      DecodeCase{"Quotes", "\x93hi\x94 \x80",
                                 "\xE2\x80\x9Chi\xE2\x80\x9D \xE2\x82\xAC"},
                      // The five unassigned bytes become the control characters of the same value.
                      DecodeCase{"Unassigned", "\x81\x8D\x8F\x90\x9D",
                                 "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
                      DecodeCase{"LoneContinuation", "\x80", "\xE2\x82\xAC"},
                      DecodeCase{"Truncated", "\xC3", "\xC3\x83"},
                      DecodeCase{"Overlong", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
                      DecodeCase{"OverlongThreeBytes", "\xE0\x9F\xBF", "\xC3\xA0\xC5\xB8\xC2\xBF"},
                      DecodeCase{"Surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
                      DecodeCase{"PastLastCodePoint", "\xF4\x90\x80\x80",
                                 "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
                      DecodeCase{"LastCodePoint", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
                      DecodeCase{"LastBeforeSurrogates", "\xED\x9F\xBF", "\xED\x9F\xBF"}),
    [](const auto& row) { return row.param.label; });

// A whole file read for the story check: any name, and a note of each line that was not UTF-8;
// the same bytes read from memory give the same lines.
TEST(ReadTextFileTest, ReadsEveryLineAndNotesTheWindows1252Ones) {
    TempDir temp;
    const std::string bytes = "Caf\xE9\r\nAnn\n\xC3\xA9 ok\r\xE9\r\n";
    const std::string path = temp.Write("MY TALE.ZTB", bytes);
    for (const auto& read : {ReadStoryFileLines(path), ReadStoryBytesLines(bytes)}) {
        ASSERT_TRUE(std::holds_alternative<StoryFileLines>(read));
        const StoryFileLines& text = std::get<StoryFileLines>(read);
        EXPECT_EQ(text.lines,
                  (std::vector<std::string>{"Caf\xC3\xA9", "Ann", "\xC3\xA9 ok", "\xC3\xA9"}));
        EXPECT_EQ(text.windows1252Lines, (std::vector<int>{1, 4}));
    }
    for (const auto& [unread, failure] :
         {std::pair{temp.PathOf("NONE.ZTB"), OpenFailure::NotFound},
          std::pair{std::string("/dev/null"), OpenFailure::NotARegularFile}}) {
        const auto refused = ReadStoryFileLines(unread);
        ASSERT_TRUE(std::holds_alternative<OpenFailure>(refused)) << unread;
        EXPECT_EQ(std::get<OpenFailure>(refused), failure) << unread << ": devices are not read";
    }
}

TEST(ReadTextFileTest, WritesLinesWithCrLfUnderAnyNameAndReadsThemBack) {
    TempDir temp;
    // The old content is 26 bytes and the new one 19, so leftovers would show in the comparison if
    // the file were not emptied first.
    const std::string path = temp.Write("MY TALE.ZTB", "older and longer content\r\n");
    const std::vector<std::string> lines = {"Caf\xC3\xA9", "", "[a noun]"};
    ASSERT_EQ(WriteTextFile(path, lines), 0);
    EXPECT_EQ(temp.Read("MY TALE.ZTB"), "Caf\xC3\xA9\r\n\r\n[a noun]\r\n");
    const auto read = ReadStoryFileLines(path);
    ASSERT_TRUE(std::holds_alternative<StoryFileLines>(read));
    EXPECT_EQ(std::get<StoryFileLines>(read).lines, lines);
    // The folder doesn't exist. Only failure as such is checked, not which code is returned.
    EXPECT_NE(WriteTextFile(temp.PathOf("missing/T.ZTB"), lines), 0);
}

}  // namespace
}  // namespace zt
