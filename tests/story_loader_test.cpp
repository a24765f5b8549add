// The story loader: what it reads from a file and what it refuses.
#include "loader/story_loader.h"

#include <gtest/gtest.h>

#include "fileutil/file_errors.h"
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
        EXPECT_EQ(read.failure, LoadFailure::None);
        EXPECT_EQ(read.titleLine, c.titleLine);
        ASSERT_TRUE(read.text.has_value());
        EXPECT_EQ(read.text->author, c.author);
        EXPECT_EQ(read.text->story, c.story);
    }
}

// A read that fails part way through the story refuses the whole file: a truncated story is
// never played as if it were complete.
TEST(StoryLoaderTest, AReadErrorInTheStoryLinesRefusesTheFile) {
    for (std::size_t goodLines = 0; goodLines < 4; ++goodLines) {
        SCOPED_TRACE(goodLines);
        std::size_t given = 0;
        const StoryFile read = ReadStoryLines([&](std::string& line) {
            if (given == goodLines) return kErrorDeviceIo;
            line = "line " + std::to_string(++given);
            return 0;
        });
        EXPECT_EQ(read.failure, LoadFailure::CannotRead);
        EXPECT_FALSE(read.text.has_value());
    }
}

}  // namespace
}  // namespace zt
