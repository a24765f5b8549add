// The story loader: what it reads from a file, what it refuses and why, whatever the file's name.
#include "loader/story_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "fileutil/story_file.h"
#include "tests/test_support.h"

namespace zt {
namespace {

using testing::StoryBytes;
using testing::TempDir;

struct ReadCase {
    const char* name;
    std::string bytes;
    std::string titleLine;
    std::string author;
    std::string story;  // the story lines, each after one space
};

TEST(StoryLoaderTest, ReadsTheTitleLineApartFromTheAuthorAndStoryLines) {
    const std::vector<ReadCase> cases = {
        {"three lines", StoryBytes({"Tale", "Ann", "a [b]"}), "Tale", "Ann", " a [b]"},
        {"no line end at the end", "Tale\r\nAnn\r\nlast", "Tale", "Ann", " last"},
        {"mixed line ends", "Tale\nAnn\rone\r\n\r\ntwo\n", "Tale", "Ann", " one  two"},
        {"title only", StoryBytes({"Tale"}), "Tale", "", ""},
        {"empty file", "", "", "", ""},
        {"Windows-1252", "Caf\xE9\r\n\xE9mile\r\n", "Caf\xC3\xA9", "\xC3\xA9mile", ""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const StoryFile read = ReadStoryFile(dir.Write("T.ZTB", c.bytes));
        EXPECT_EQ(read.titleLine, c.titleLine);
        ASSERT_TRUE(read.text.has_value());
        EXPECT_EQ(read.text->author, c.author);
        EXPECT_EQ(read.text->story, c.story);
    }
}

// The name is not tested: whatever file the player names is read, spaces and all; a story named
// directly, with no title given, is listed under its file's first line.
TEST(StoryLoaderTest, ReadsAFileWhateverItsNameUnderTheTitleGivenOrItsFirstLine) {
    TempDir dir;
    for (const char* name : {"MY TALE.ZTB", "tale.txt", "NOEXT", ".hidden"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.Write(name, StoryBytes({"Own Title", "Ann", "a [b]"}));
        for (const auto& [given, shown] :
             {std::pair<std::string, std::string>{"", "Own Title"}, {"Listed", "Listed"}}) {
            const StorySource source = LoadStorySource(path, given);
            EXPECT_EQ(source.title, shown);
            EXPECT_EQ(source.path, path);
            ASSERT_TRUE(source.text.has_value());
            EXPECT_EQ(source.text->story, " a [b]");
        }
    }
}

struct UnreadableCase {
    const char* name;
    // Makes the file in `dir`; returns its path.
    std::function<std::string(const TempDir& dir)> make;
    OpenFailure failure;
};

// Each reason a story file gives nothing to play is told apart, through both readers.
TEST(StoryLoaderTest, NamesWhyAStoryFileCannotBeRead) {
    std::vector<UnreadableCase> cases = {
        {"missing file", [](const TempDir& dir) { return dir.PathOf("NONE.ZTB"); },
         OpenFailure::NotFound},
        {"missing folder", [](const TempDir& dir) { return dir.PathOf("NONE/T.ZTB"); },
         OpenFailure::NotFound},
        {"folder", [](const TempDir& dir) { return dir.MakeFolder("FOLDER.ZTB"); },
         OpenFailure::NotARegularFile},
        {"FIFO",
         [](const TempDir& dir) {
             const std::string path = dir.PathOf("PIPE.ZTB");
             EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
             return path;
         },
         OpenFailure::NotARegularFile},
        {"one byte too large",
         [](const TempDir& dir) {
             const std::string path = dir.Write("HUGE.ZTB", StoryBytes({"Huge", "Ann", "[a]"}));
             std::filesystem::resize_file(path, kMaxStoryFileBytes + 1);
             return path;
         },
         OpenFailure::TooLarge},
        {"empty name", [](const TempDir&) { return std::string(); }, OpenFailure::InvalidName},
    };
    // Root reads a file whatever its permissions say.
    if (::geteuid() != 0) {
        cases.push_back({"no permission",
                         [](const TempDir& dir) {
                             const std::string path =
                                 dir.Write("LOCKED.ZTB", StoryBytes({"Locked", "Ann", "[a]"}));
                             EXPECT_EQ(::chmod(path.c_str(), 0), 0);
                             return path;
                         },
                         OpenFailure::Unreadable});
    }
    for (const UnreadableCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = c.make(dir);
        const StorySource source = LoadStorySource(path, "Tale");
        EXPECT_FALSE(source.text.has_value());
        EXPECT_EQ(source.failure, c.failure);
        EXPECT_EQ(source.title, "Tale");
        const auto lines = ReadStoryFileLines(path);
        ASSERT_TRUE(std::holds_alternative<OpenFailure>(lines));
        EXPECT_EQ(std::get<OpenFailure>(lines), c.failure);
    }
}

}  // namespace
}  // namespace zt
