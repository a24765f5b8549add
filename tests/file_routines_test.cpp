// FindFileUpward, GetWindowsDir, RecordCount, TextFileArray and ShowErrorMessage on temporary
// folders.
#include "fileroutines/file_routines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "common/app_values.h"
#include "fileutil/file_errors.h"
#include "tests/file_layer_fixture.h"

namespace zt {
namespace {

using FileRoutinesTest = testing::FileLayerTest;
using testing::RecordingMessages;

struct UpwardCase {
    std::string name;
    std::string found;  // relative to the test's folder; "-" for not found
};

void PrintTo(const UpwardCase& c, std::ostream* os) {
    *os << c.name;
}

class FindFileUpwardTest : public FileRoutinesTest,
                           public ::testing::WithParamInterface<UpwardCase> {};

// The result is the folder that holds the file, with its closing slash, and not the path of the
// file. both.txt lies in two of the folders and shows that the nearer one wins.
TEST_P(FindFileUpwardTest, TriesTheStartThenEachFolderAbove) {
    temp.Write("top/mid/app/here.txt", "");
    temp.Write("top/mid/above.txt", "");
    temp.Write("top/mid/app/both.txt", "");
    temp.Write("top/mid/both.txt", "");
    // A folder that bears the wanted name does not count as a find: the search passes over it and
    // goes two levels up to top/folder.txt.
    temp.MakeFolder("top/mid/app/folder.txt");
    temp.Write("top/folder.txt", "");
    temp.Write("top/notes.mark", "");
    const std::string expected = GetParam().found == "-" ? "" : temp.Folder() + GetParam().found;
    EXPECT_EQ(FindFileUpward(GetParam().name, temp.Folder() + "top/mid/app/"), expected);
}

INSTANTIATE_TEST_SUITE_P(Names, FindFileUpwardTest,
                         ::testing::Values(UpwardCase{"here.txt", "top/mid/app/"},
                                           UpwardCase{"above.txt", "top/mid/"},
                                           UpwardCase{"both.txt", "top/mid/app/"},
                                           UpwardCase{"folder.txt", "top/"},
                                           UpwardCase{"*.mark", "top/"},
                                           // Tried up to the root folder and found nowhere.
                                           UpwardCase{"zt-found-nowhere-?.none", "-"}));

// The link names the running program, so its own file name must be found in the program's folder
// when the start is left out. This needs /proc, as on Linux.
TEST(FindFileUpwardDefaultTest, StartsInTheProgramFolder) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    EXPECT_EQ(FindFileUpward(self), GetAppDir());
}

enum class Folder { HoldsAFile, HoldsNoOrdinaryFile, Missing };

// The label also becomes part of the test's name, so it must be unique and fit GoogleTest's rule
// of letters, digits and underscores. A systemFile without a value means that MSDOS.SYS is not
// written at all.
struct WindowsCase {
    std::string label;
    std::optional<std::string> systemFile;
    Folder folder;
    std::string folderArgument;
    std::string expected;  // "<win>" stands for the test's Windows folder as it was given
};

void PrintTo(const WindowsCase& c, std::ostream* os) {
    *os << c.label;
}

class GetWindowsDirTest : public FileRoutinesTest,
                          public ::testing::WithParamInterface<WindowsCase> {};

TEST_P(GetWindowsDirTest, ReadsTheSystemFileThenListsTheFolder) {
    const WindowsCase& c = GetParam();
    if (c.systemFile) temp.Write("MSDOS.SYS", *c.systemFile);
    if (c.folder == Folder::HoldsAFile) temp.Write("win/system.ini", "");
    if (c.folder == Folder::HoldsNoOrdinaryFile) {
        temp.MakeFolder("win/system");
        temp.Write("win/.hidden", "");
    }
    // The marker is five characters long, so substr(5) keeps what follows it. For the argument
    // "win/" the expected path ends in "win/\", as the given slash is kept and the backslash still
    // added.
    const std::string expected = c.expected.starts_with("<win>")
                                     ? temp.PathOf(c.folderArgument) + c.expected.substr(5)
                                     : c.expected;
    EXPECT_EQ(GetWindowsDir(temp.PathOf("MSDOS.SYS"), temp.PathOf(c.folderArgument)), expected);
}

// The first line with the keyword decides. In BlanksAroundTheFolder the outer blanks go, the inner
// one in "old win" stays, a backslash is added, and the later WINDIR=/x has no effect. A keyword
// line with no equals sign ends the search too, so the path on the next line is ignored and the
// fallback folder is listed. A path that was read is returned even where the fallback folder is
// missing.
INSTANTIATE_TEST_SUITE_P(
    Lookups, GetWindowsDirTest,
    ::testing::Values(
        WindowsCase{"BlanksAroundTheFolder",
                    "[Paths]\r\nWinDir =   /srv/old win  \r\nWINDIR=/x\r\n", Folder::HoldsAFile,
                    "win", "/srv/old win\\"},
        WindowsCase{"BackslashNotDoubled", "windir=C:\\WIN\\", Folder::Missing, "win", "C:\\WIN\\"},
        WindowsCase{"BackslashAfterAnySlash", "windir=/srv/win/", Folder::Missing, "win",
                    "/srv/win/\\"},
        WindowsCase{"KeywordWithoutEqualsStopsTheSearch",
                    "; WINDIR is set below\r\nWINDIR=/srv/win\r\n", Folder::HoldsAFile, "win",
                    "<win>\\"},
        WindowsCase{"KeywordWithoutEqualsAndNoFallback", "; WINDIR is set below\r\nWINDIR=/srv\r\n",
                    Folder::HoldsNoOrdinaryFile, "win", ""},
        WindowsCase{"NothingAfterEquals", "WINDIR=   \r\n", Folder::HoldsAFile, "win", "<win>\\"},
        WindowsCase{"NoKeywordFolderGivenWithSeparator", "[Options]\r\nBootGUI=1\r\n",
                    Folder::HoldsAFile, "win/", "<win>\\"},
        WindowsCase{"NoSystemFile", std::nullopt, Folder::HoldsAFile, "win", "<win>\\"},
        WindowsCase{"NeitherThere", std::nullopt, Folder::Missing, "win", ""}),
    [](const auto& row) { return row.param.label; });

// Once the system file is open, a failure to read it ends the search with nothing, even where the
// fallback folder holds a file.
TEST_F(FileRoutinesTest, GetWindowsDirAfterAReadFailureFindsNothing) {
    temp.Write("win/system.ini", "");
    // On Linux this file can be opened, but reading from its start fails, as nothing is mapped at
    // address 0.
    EXPECT_EQ(GetWindowsDir("/proc/self/mem", temp.PathOf("win")), "");
}

// The default locations are relative names here; files of those names must not be read.
TEST_F(FileRoutinesTest, GetWindowsDirWithTheDefaultsFindsNothingOffWindows) {
    // Off Windows a backslash is an ordinary character, so this makes a file with an odd name
    // inside the temporary folder, not one on a drive. It has to exist, or an empty result would
    // prove nothing.
    temp.Write("c:\\MSDOS.SYS", "WINDIR=/srv/win\r\n");
    temp.Write("c:\\WINDOWS/system.ini", "");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(temp.Folder());
    // The result is kept and the old folder restored before the check, because the current folder
    // belongs to the whole process and later tests would otherwise run in this one.
    const std::string found = GetWindowsDir();
    std::filesystem::current_path(before);
    EXPECT_EQ(found, "");
}

struct RecordCase {
    std::string name;
    int recordLength;
    int count;
};

void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name << " / " << c.recordLength;
}

class RecordCountTest : public FileRoutinesTest,
                        public ::testing::WithParamInterface<RecordCase> {};

TEST_P(RecordCountTest, CountsWholeRecords) {
    temp.Write("100.bin", std::string(100, 'r'));
    temp.Write("90.bin", std::string(90, 'r'));
    temp.Write("empty.bin", "");
    temp.MakeFolder("folder.bin");
    EXPECT_EQ(RecordCount(temp.PathOf(GetParam().name), GetParam().recordLength), GetParam().count);
}

// 100 bytes in records of 30 make 3, and the last 10 bytes are not counted; 90 bytes make exactly
// 3. A record longer than the file gives 0, and so do a missing file, a folder and a record length
// of 0, so the result 0 does not tell these apart from an empty file.
INSTANTIATE_TEST_SUITE_P(
    Files, RecordCountTest,
    ::testing::Values(RecordCase{"100.bin", 30, 3}, RecordCase{"90.bin", 30, 3},
                      RecordCase{"100.bin", 1, 100}, RecordCase{"100.bin", 101, 0},
                      RecordCase{"empty.bin", 30, 0}, RecordCase{"missing.bin", 30, 0},
                      RecordCase{"folder.bin", 30, 0}, RecordCase{"100.bin", 0, 0}));

using Lines = std::vector<std::string>;

struct ReadCase {
    std::string label;
    std::string action;
    std::optional<std::string> file;
    int lineCount;
    Lines before;
    Lines after;
    int errorCode;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.label;
}

class TextFileArrayReadTest : public FileRoutinesTest,
                              public ::testing::WithParamInterface<ReadCase> {};

TEST_P(TextFileArrayReadTest, FillsLinesFromOne) {
    const ReadCase& c = GetParam();
    if (c.file) temp.Write("lines.txt", *c.file);
    Lines lines = c.before;
    int errorCode = -99;
    TextFileArray(c.action, temp.PathOf("lines.txt"), c.lineCount, lines, errorCode);
    EXPECT_EQ(errorCode, c.errorCode);
    EXPECT_EQ(lines, c.after);
}

const std::string kTenLines = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n";

// With 5 lines asked and 3 in the file, entries 1 to 3 are replaced and "d" to "f" stay, so the
// array alone does not show how many lines were read. Growth follows the lines read, not the
// number asked: 9 asked and 3 found make an empty array 4 long, entry 0 included. A missing file
// leaves the array as it was.
INSTANTIATE_TEST_SUITE_P(
    Reads, TextFileArrayReadTest,
    ::testing::Values(
        ReadCase{"FewerLinesThanAsked", "read", "one\r\ntwo\r\nthree\r\n", 5,
                 Lines{"", "a", "b", "c", "d", "e", "f"},
                 Lines{"", "one", "two", "three", "d", "e", "f"}, 0},
        ReadCase{"GrowsToTheLastLineRead", "READ", kTenLines, 5, Lines{""},
                 Lines{"", "1", "2", "3", "4", "5"}, 0},
        ReadCase{"GrowsAnEmptyArray", "Read", "a\nb\rc", 9, Lines{}, Lines{"", "a", "b", "c"}, 0},
        ReadCase{"NoLinesAsked", "read", "x\r\n", 0, Lines{"", "keep"}, Lines{"", "keep"}, 0},
        ReadCase{"MissingFile", "read", std::nullopt, 5, Lines{"", "keep"}, Lines{"", "keep"},
                 kErrorFileNotFound}),
    [](const auto& row) { return row.param.label; });

struct WriteCase {
    std::string label;
    std::string action;
    int lineCount;
    Lines lines;
    std::string written;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.label;
}

class TextFileArrayWriteTest : public FileRoutinesTest,
                               public ::testing::WithParamInterface<WriteCase> {};

// The file exists beforehand: writing empties it without a question.
TEST_P(TextFileArrayWriteTest, WritesUpToTheUpperBound) {
    const WriteCase& c = GetParam();
    const std::string path = temp.Write("lines.txt", "old\r\n");
    Lines lines = c.lines;
    int errorCode = -99;
    TextFileArray(c.action, path, c.lineCount, lines, errorCode);
    EXPECT_EQ(errorCode, 0);
    EXPECT_EQ(temp.Read("lines.txt"), c.written);
    EXPECT_EQ(lines, c.lines);
}

// The count is capped at the last entry: 4 asked of three entries writes entries 1 and 2, and
// entry 0 is skipped. An array with no entries has nothing to write, but the old text is still
// emptied.
INSTANTIATE_TEST_SUITE_P(Writes, TextFileArrayWriteTest,
                         ::testing::Values(WriteCase{"StopsAtTheUpperBound", "WRITE", 4,
                                                     Lines{"", "x", "y"}, "x\r\ny\r\n"},
                                           WriteCase{"StopsAtTheLineCount", "write", 1,
                                                     Lines{"", "x", "y", "z"}, "x\r\n"},
                                           WriteCase{"EmptyLinesAndUtf8", "Write", 2,
                                                     Lines{"", "caf\xC3\xA9", ""},
                                                     "caf\xC3\xA9\r\n\r\n"},
                                           WriteCase{"NothingToWrite", "WRITE", 3, Lines{}, ""}),
                         [](const auto& row) { return row.param.label; });

TEST_F(FileRoutinesTest, TextFileArrayReportsWriteFailures) {
    Lines lines{"", "x"};
    int errorCode = -99;
    TextFileArray("WRITE", temp.PathOf("nofolder/lines.txt"), 1, lines, errorCode);
    EXPECT_EQ(errorCode, kErrorPathNotFound);
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fill";
    // Linux lets this device be opened but refuses writes for lack of space, so the error comes
    // after a good open. errorCode still holds the earlier number, so the call has to set it anew.
    TextFileArray("WRITE", "/dev/full", 1, lines, errorCode);
    EXPECT_EQ(errorCode, kErrorDiskFull);
}

// The action is compared as a whole word, so "READS" is not taken for a read, and APPEND, though a
// mode for OpenFile, is no action here. The code stays at -99, so a caller learns that nothing was
// done only from a value it set beforehand.
TEST_F(FileRoutinesTest, TextFileArrayIgnoresOtherActions) {
    for (const std::string action : {"APPEND", "", "READS"}) {
        Lines lines{"", "x"};
        int errorCode = -99;
        TextFileArray(action, temp.PathOf("lines.txt"), 1, lines, errorCode);
        EXPECT_EQ(errorCode, -99);
        EXPECT_EQ(lines, (Lines{"", "x"}));
        EXPECT_FALSE(temp.Exists("lines.txt"));
    }
}

struct ErrorBoxCase {
    int errorNumber;
    std::string errorLine;
};

void PrintTo(const ErrorBoxCase& c, std::ostream* os) {
    *os << c.errorNumber;
}

class ShowErrorMessageTest : public ::testing::TestWithParam<ErrorBoxCase> {};

TEST_P(ShowErrorMessageTest, ShowsAStopBoxWithBlankLinesBetweenParts) {
    RecordingMessages messages;
    ShowErrorMessage("STORY.ZTB", "Open", GetParam().errorNumber, "Something went wrong.",
                     "Please try again.", messages);
    ASSERT_EQ(messages.shown.size(), 1u);
    // The parts are joined by CR LF and a further lone LF. The comparison is exact, so a change to
    // a line end or a blank fails the test.
    EXPECT_EQ(messages.shown[0].text, "Something went wrong.\r\n\nSTORY.ZTB Open error.\r\n\n" +
                                          GetParam().errorLine + "\r\n\nPlease try again.");
    EXPECT_EQ(messages.shown[0].title, MakerTitle);
    EXPECT_EQ(messages.shown[0].style, MessageStyle::Stop);
}

// 9901 has no text of its own: the line keeps its "ERROR = " with nothing after it, and the box is
// still shown.
INSTANTIATE_TEST_SUITE_P(Numbers, ShowErrorMessageTest,
                         ::testing::Values(ErrorBoxCase{53, "ERROR = File not found"},
                                           ErrorBoxCase{9900, "ERROR = File Corrupted"},
                                           ErrorBoxCase{9901, "ERROR = "}));

}  // namespace
}  // namespace zt
