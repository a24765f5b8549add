// OpenFile's name test, mode keywords, replace question and error numbers; FileExists.
#include "fileutil/file_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "fileutil/file_errors.h"
#include "fileutil/file_table.h"
#include "tests/file_layer_fixture.h"

namespace zt {
namespace {

using testing::RecordingMessages;

// Both outputs of OpenFile start with this value, so a test can tell an output that was left alone
// from one set to 0, to -1 or to a file number.
constexpr int kUntouched = 12345;

struct Opened {
    int errorCode = kUntouched;
    int fileNumber = kUntouched;
};

// Calls OpenFile with fresh outputs and returns both together. The defaults ask for no
// confirmation and give nobody to ask. A file that opens stays open in the shared table, so the
// caller must close it by the returned number, or TearDown counts it as left open and the test
// fails.
Opened Open(const std::string& name, const std::string& mode, const std::string& confirm = "",
            MessageBoxService* asker = nullptr) {
    Opened opened;
    OpenFile(name, mode, opened.fileNumber, 0, confirm, opened.errorCode, asker);
    return opened;
}

using FileOpenerTest = testing::FileLayerTest;

struct NameCase {
    std::string name;  // relative to the test's folder; "" stays the empty name
    bool valid;
};

// Quotes and escapes the name, so the empty name, outer blanks and a control byte can be seen in a
// failure message. GoogleTest finds the overload by argument-dependent lookup, so it has to stay
// in the namespace of its type.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.name);
}

class NameTest : public FileOpenerTest, public ::testing::WithParamInterface<NameCase> {};

// The name test comes first, so a bad name gives 64 even with a keyword that is no mode; a good
// name goes on to the keyword and gives 54. Either way nothing is opened or created.
TEST_P(NameTest, IsTestedBeforeTheModeAndOpensNothing) {
    const NameCase& c = GetParam();
    const std::string path = c.name.empty() ? "" : temp.PathOf(c.name);
    EXPECT_EQ(IsValidFileName(path), c.valid);
    const Opened opened = Open(path, "NOSUCHMODE");
    EXPECT_EQ(opened.errorCode, c.valid ? kErrorBadFileMode : kErrorBadFileName);
    // The refusal comes before a file number is chosen, unlike the failures in FailureTest, which
    // have already set the number to 1.
    EXPECT_EQ(opened.fileNumber, kUntouched);
    if (!c.name.empty()) {
        EXPECT_FALSE(temp.Exists(c.name));
    }
}

// The folders named here are not made, since these checks turn on the text of the path. "my
// games/story.ztb" passes on "story.ztb", while "my games/my story" fails on the blank in "my
// story". The colon and backslashes of the DOS path do not make a name bad.
INSTANTIATE_TEST_SUITE_P(
    Names, NameTest,
    ::testing::Values(NameCase{"", false}, NameCase{"story.ztb", true},
                      NameCase{"my story.ztb", false}, NameCase{" story.ztb", false},
                      NameCase{"story.ztb ", false}, NameCase{"a*b", false}, NameCase{"a[b", false},
                      NameCase{"a]b", false}, NameCase{"a+b", false}, NameCase{"a=b", false},
                      NameCase{"a|b", false}, NameCase{"a;b", false}, NameCase{"a<b", false},
                      NameCase{"a>b", false}, NameCase{"a?b", false},
                      // Only the file's own name is tested: folders may hold any character.
                      NameCase{"my games/story.ztb", true}, NameCase{"a+b [c]/story", true},
                      NameCase{"my games/my story", false}, NameCase{"C:\\GAMES\\STORY.ZTB", true},
                      NameCase{"odd,\"name\"\x01\xC3\xA9.txt", true}));

// What opening does to a file that already holds text, which decides what the tests expect: Reads
// and ReadsAndWrites leave it as it is, Replaces empties it, and Appends keeps it and writes after
// its end.
enum class Kind { Reads, Replaces, Appends, ReadsAndWrites };

struct ModeCase {
    std::string mode;
    Kind kind;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.mode;
}

class ModeTest : public FileOpenerTest, public ::testing::WithParamInterface<ModeCase> {};

// Tries a read, a length query and, for Replaces and Appends, a write on one five-byte file, then
// judges the results by kind. A refused read does not stop the test, because that refusal is what
// the output modes must give.
TEST_P(ModeTest, OpensAnExistingFileAsTheKeywordSays) {
    const ModeCase& c = GetParam();
    const std::string path = temp.Write("old.txt", "old\r\n");
    const Opened opened = Open(path, c.mode);
    ASSERT_EQ(opened.errorCode, 0);
    std::string line;
    const int readError = Files().LineInput(opened.fileNumber, line);
    // No length is negative, so -1 shows up if the call leaves it unset. The length is taken
    // before the write, so 0 for Replaces proves that opening the file emptied it, not the first
    // write.
    std::int64_t length = -1;
    EXPECT_EQ(Files().Length(opened.fileNumber, length), 0);
    if (c.kind == Kind::Replaces || c.kind == Kind::Appends) {
        EXPECT_EQ(Files().PrintLine(opened.fileNumber, "new"), 0);
    }
    EXPECT_EQ(Files().Close(opened.fileNumber), 0);

    switch (c.kind) {
        case Kind::Reads:
            EXPECT_EQ(readError, 0);
            EXPECT_EQ(line, "old");
            EXPECT_EQ(temp.Read("old.txt"), "old\r\n");
            break;
        case Kind::Replaces:
            EXPECT_EQ(readError, kErrorBadFileMode);
            EXPECT_EQ(length, 0);
            EXPECT_EQ(temp.Read("old.txt"), "new\r\n");
            break;
        case Kind::Appends:
            EXPECT_EQ(readError, kErrorBadFileMode);
            EXPECT_EQ(temp.Read("old.txt"), "old\r\nnew\r\n");
            break;
        case Kind::ReadsAndWrites:
            EXPECT_EQ(length, 5);
            EXPECT_EQ(temp.Read("old.txt"), "old\r\n");
            break;
    }
}

// Reading must fail here without leaving an empty file behind. The other kinds create the file on
// opening, so it is closed with nothing written to it.
TEST_P(ModeTest, CreatesAMissingFileUnlessReading) {
    const ModeCase& c = GetParam();
    const Opened opened = Open(temp.PathOf("new.txt"), c.mode);
    if (c.kind == Kind::Reads) {
        EXPECT_EQ(opened.errorCode, kErrorFileNotFound);
        EXPECT_FALSE(Files().IsOpen(opened.fileNumber));
        EXPECT_FALSE(temp.Exists("new.txt"));
        return;
    }
    ASSERT_EQ(opened.errorCode, 0);
    EXPECT_EQ(Files().Close(opened.fileNumber), 0);
    EXPECT_EQ(temp.Read("new.txt"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Keywords, ModeTest,
    ::testing::Values(ModeCase{"read", Kind::Reads}, ModeCase{"Read", Kind::Reads},
                      ModeCase{"READ", Kind::Reads}, ModeCase{"ReadFile", Kind::Reads},
                      ModeCase{"input", Kind::Reads}, ModeCase{"write", Kind::Replaces},
                      ModeCase{"Write", Kind::Replaces}, ModeCase{"REPLACEFILE", Kind::Replaces},
                      ModeCase{"Output", Kind::Replaces}, ModeCase{"append", Kind::Appends},
                      ModeCase{"Random", Kind::ReadsAndWrites},
                      ModeCase{"binary", Kind::ReadsAndWrites}));

constexpr std::optional<MessageAnswer> kNoAsker;

// The error code and the question are expected separately, because a file may be kept unasked: -1
// comes both from the answer No and from having nobody to ask.
struct QuestionCase {
    std::string confirm;
    std::string mode;
    bool fileExists;
    std::optional<MessageAnswer> answer;  // MessageAnswer::Yes, MessageAnswer::No or kNoAsker
    bool asked;
    int errorCode;
    std::string contentAfter;
};

void PrintTo(const QuestionCase& c, std::ostream* os) {
    *os << c.confirm << " " << c.mode << (c.fileExists ? " existing" : " missing") << " answer "
        << (c.answer ? static_cast<int>(*c.answer) : -1);
}

class QuestionTest : public FileOpenerTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(QuestionTest, AsksOnlyBeforeEmptyingAnExistingFile) {
    const QuestionCase& c = GetParam();
    const std::string path =
        c.fileExists ? temp.Write("old.txt", "old\r\n") : temp.PathOf("old.txt");
    // An asker is built even for a case without one. Its Ok answer is then not used, because a
    // null pointer is passed in its place.
    RecordingMessages asker(c.answer.value_or(MessageAnswer::Ok));
    const Opened opened = Open(path, c.mode, c.confirm, c.answer == kNoAsker ? nullptr : &asker);
    EXPECT_EQ(opened.errorCode, c.errorCode);
    if (opened.errorCode == 0) {
        EXPECT_EQ(Files().Close(opened.fileNumber), 0);
    } else {
        // A refusal, whether by the answer or by a bad keyword, comes before a number is set, so
        // there is nothing to close.
        EXPECT_EQ(opened.fileNumber, kUntouched);
    }
    EXPECT_EQ(temp.Read("old.txt"), c.contentAfter);
    if (!c.asked) {
        EXPECT_TRUE(asker.shown.empty());
        return;
    }
    ASSERT_EQ(asker.shown.size(), 1u);
    EXPECT_EQ(asker.shown[0].text, "Replace contents of " + path + "?");
    EXPECT_EQ(asker.shown[0].title, "Replace File?");
    EXPECT_EQ(asker.shown[0].style, MessageStyle::Question);
}

// The question needs three things together: the word confirm in any letter case, a mode that
// empties, and an existing file. "CONFIRMED" is a different word, so that file is emptied unasked.
// APPEND loses nothing, so its No is not requested and the open gives 0. "OVERWRITE" is no mode,
// so it gives the mode error and the old text is kept.
INSTANTIATE_TEST_SUITE_P(
    Confirmations, QuestionTest,
    ::testing::Values(
        QuestionCase{"confirm", "write", true, MessageAnswer::No, true, -1, "old\r\n"},
        QuestionCase{"Confirm", "ReplaceFile", true, MessageAnswer::Yes, true, 0, ""},
        QuestionCase{"CONFIRM", "output", true, MessageAnswer::Yes, true, 0, ""},
        QuestionCase{"confirm", "write", false, MessageAnswer::No, false, 0, ""},
        QuestionCase{"CONFIRM", "APPEND", true, MessageAnswer::No, false, 0, "old\r\n"},
        QuestionCase{"CONFIRM", "RANDOM", true, MessageAnswer::No, false, 0, "old\r\n"},
        QuestionCase{"CONFIRM", "BINARY", true, MessageAnswer::No, false, 0, "old\r\n"},
        QuestionCase{"", "WRITE", true, MessageAnswer::No, false, 0, ""},
        QuestionCase{"CONFIRMED", "WRITE", true, MessageAnswer::No, false, 0, ""},
        QuestionCase{"CONFIRM", "OVERWRITE", true, MessageAnswer::Yes, false, kErrorBadFileMode,
                     "old\r\n"},
        // With nobody to ask, the file is kept.
        QuestionCase{"CONFIRM", "WRITE", true, kNoAsker, false, -1, "old\r\n"}));

struct FailureCase {
    std::string name;
    std::string mode;
    int errorCode;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.mode << " " << c.name;
}

class FailureTest : public FileOpenerTest, public ::testing::WithParamInterface<FailureCase> {};

// A failed open has taken the lowest free number, which is left closed.
TEST_P(FailureTest, ReportsTheLayersNumber) {
    const FailureCase& c = GetParam();
    temp.Write("plain.txt", "x");
    temp.MakeFolder("folder");
    const Opened opened = Open(temp.PathOf(c.name), c.mode);
    EXPECT_EQ(opened.errorCode, c.errorCode);
    EXPECT_EQ(opened.fileNumber, 1);
    EXPECT_FALSE(Files().IsOpen(1));
}

// A missing last part gives the file error. A missing folder before it, or a plain file in a
// folder's place, gives the path error, even for WRITE, which creates files but not folders.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailureTest,
    ::testing::Values(FailureCase{"missing.txt", "READ", kErrorFileNotFound},
                      FailureCase{"nofolder/x.txt", "READ", kErrorPathNotFound},
                      FailureCase{"nofolder/x.txt", "WRITE", kErrorPathNotFound},
                      FailureCase{"plain.txt/x.txt", "READ", kErrorPathNotFound},
                      FailureCase{"folder", "READ", kErrorPathFileAccess},
                      FailureCase{"folder", "WRITE", kErrorPathFileAccess},
                      FailureCase{"folder", "BINARY", kErrorPathFileAccess}));

TEST_F(FileOpenerTest, ReportsPermissionDenied) {
    if (::geteuid() == 0) GTEST_SKIP() << "root is never denied permission";
    const std::string locked = temp.Write("locked.txt", "x");
    ::chmod(locked.c_str(), 0);
    // The owner may still list and enter this folder but not write to it, so the refusal of
    // new.txt comes from the folder's rights and not from a file's.
    const std::string lockedFolder = temp.MakeFolder("locked");
    ::chmod(lockedFolder.c_str(), S_IRUSR | S_IXUSR);
    EXPECT_EQ(Open(locked, "READ").errorCode, kErrorPermissionDenied);
    EXPECT_EQ(Open(locked, "APPEND").errorCode, kErrorPermissionDenied);
    EXPECT_EQ(Open(lockedFolder + "/new.txt", "WRITE").errorCode, kErrorPermissionDenied);
    ::chmod(lockedFolder.c_str(), S_IRWXU);
}

// The failures the tests cannot provoke as any user.
TEST(ErrorFromSystemTest, MapsTheSystemsErrors) {
    EXPECT_EQ(ErrorFromSystem(EACCES, "x"), kErrorPermissionDenied);
    EXPECT_EQ(ErrorFromSystem(EROFS, "x"), kErrorPermissionDenied);
    EXPECT_EQ(ErrorFromSystem(EMFILE, "x"), kErrorTooManyFiles);
    EXPECT_EQ(ErrorFromSystem(ENOSPC, "x"), kErrorDiskFull);
    EXPECT_EQ(ErrorFromSystem(EBUSY, "x"), kErrorPathFileAccess);
}

TEST_F(FileOpenerTest, HandsOutTheLowestFreeNumberUntilTheTableIsFull) {
    const std::string path = temp.Write("shared.txt", "x");
    for (int expected = 1; expected <= FileTable::kMaxFiles; ++expected) {
        const Opened opened = Open(path, "READ");
        ASSERT_EQ(opened.errorCode, 0);
        ASSERT_EQ(opened.fileNumber, expected);
    }
    // With no number free, the number output is left alone, unlike in FailureTest, where a number
    // was taken before the system refused.
    const Opened refused = Open(path, "READ");
    EXPECT_EQ(refused.errorCode, kErrorTooManyFiles);
    EXPECT_EQ(refused.fileNumber, kUntouched);

    // Freed as 7, then 3: a table that reused numbers in the order of their release would hand out
    // 7 first, but 3 must come back before 7.
    EXPECT_EQ(Files().Close(7), 0);
    EXPECT_EQ(Files().Close(3), 0);
    EXPECT_EQ(Open(path, "READ").fileNumber, 3);
    EXPECT_EQ(Open(path, "READ").fileNumber, 7);
    for (int number = 1; number <= FileTable::kMaxFiles; ++number) {
        EXPECT_EQ(Files().Close(number), 0);
    }
    EXPECT_EQ(Open(path, "READ").fileNumber, 1);
    EXPECT_EQ(Files().Close(1), 0);
}

struct ExistsCase {
    std::string name;
    bool exists;
};

void PrintTo(const ExistsCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.name);
}

class FileExistsTest : public FileOpenerTest, public ::testing::WithParamInterface<ExistsCase> {};

TEST_P(FileExistsTest, ListsOrdinaryFilesOnly) {
    temp.Write("a.txt", "");
    temp.Write("b.dat", "");
    temp.Write(".secret.cfg", "");
    temp.Write("[ab]x.log", "");
    temp.Write("dos\\name.txt", "");
    temp.MakeFolder("sub.md");
    // The name is appended to the folder's path, which already ends in a separator, so an empty
    // name asks about the folder itself.
    EXPECT_EQ(FileExists(temp.Folder() + GetParam().name), GetParam().exists);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FileExistsTest,
    ::testing::Values(ExistsCase{"a.txt", true}, ExistsCase{"missing.txt", false},
                      ExistsCase{"*.txt", true}, ExistsCase{"?.dat", true},
                      ExistsCase{"??.dat", false}, ExistsCase{"*", true},
                      ExistsCase{"*.cfg", false},  // hidden files are not listed
                      ExistsCase{"sub.md", false}, ExistsCase{"*.md", false},
                      ExistsCase{"", false},  // the folder's own path
                      ExistsCase{"nofolder/*.txt", false},
                      // Only * and ? are wildcards; brackets and backslashes are plain.
                      ExistsCase{"[ab]x.log", true}, ExistsCase{"[ab]*.log", true},
                      ExistsCase{"[ab].tx?", false}, ExistsCase{"dos\\*", true}));

}  // namespace
}  // namespace zt
