// Proposed file names: what a name cannot hold, the cut on a whole character, the file system's
// own limit and the words for a name it refuses.
#include "fileutil/file_names.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "common/text.h"
#include "tests/test_support.h"

namespace zt {
namespace {

using testing::TempDir;

// Whether a file can be made at `path`; errno says why not.
bool Creates(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

bool IsUtf8(const std::string& text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = ValidUtf8Length(text, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

TEST(FittedFileNameTest, ReplacesWhatANameCannotHoldAndTrimsItsEnds) {
    const struct {
        std::string stem;
        std::string expected;
    } cases[] = {
        {"A Picnic", "A Picnic.txt"},
        {"Up/Down", "Up-Down.txt"},
        {std::string("Nul\0here", 8), "Nul-here.txt"},
        {"Tab\there\nand\x7F", "Tab-here-and-.txt"},
        {"C1 \xC2\x85 control", "C1 - control.txt"},
        {"Bad \xFF byte", "Bad - byte.txt"},
        {". .hidden", "hidden.txt"},
        {"  spaced out  ", "spaced out.txt"},
        {"Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9 \xE2\x82\xAC.txt"},
        {"", "Zanytale.txt"},
        {" . ", "Zanytale.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FittedFileName(c.stem, ".txt", 255, "Zanytale"), c.expected) << c.stem;
    }
}

TEST(FittedFileNameTest, CutsALongTitleToTheLimitAfterAWholeCharacter) {
    // 300 characters with a multi-byte character where the limit falls.
    const struct {
        std::string middle;  // the character that reaches the limit
        std::size_t before;  // single-byte characters before it
        std::size_t expectedBytes;
    } cases[] = {
        {"\xC3\xA9", 250, 254},      // 2 bytes, one past the room of 251: cut before it
        {"\xC3\xA9", 249, 255},      // ends exactly at the limit: kept
        {"\xE2\x82\xAC", 249, 253},  // 3 bytes over the limit by one
        {"\xF0\x9F\x98\x80", 248, 252}, {"\xF0\x9F\x98\x80", 247, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        std::string title(c.before, 'a');
        title += c.middle;
        title += std::string(300 - c.before - 1, 'b');
        ASSERT_EQ(Utf8CharCount(title), 300u);
        const std::string name = FittedFileName(title, ".txt", 255, "Zanytale");
        EXPECT_EQ(name.size(), c.expectedBytes);
        EXPECT_TRUE(IsUtf8(name));
        EXPECT_EQ(name.substr(name.size() - 4), ".txt");
        EXPECT_EQ(name.substr(0, name.size() - 4), title.substr(0, name.size() - 4));
    }
    EXPECT_EQ(FittedFileName("Camp", ".ZTB", 6, "STORY"), "Ca.ZTB");
    EXPECT_EQ(FittedFileName("", ".ZTB", 6, "STORY"), "ST.ZTB");
}

TEST(FittedFileNameTest, TheLimitIsTheFileSystemsOwnAndAnOverlongNameIsExplained) {
    const TempDir dir;
    const std::size_t limit = LongestNameIn(dir.Folder());
    const std::string longest = FittedFileName(std::string(400, 'x'), ".pdf", limit, "Zanytale");
    ASSERT_EQ(longest.size(), limit);
    // The system takes a name of the limit and refuses one a byte longer.
    EXPECT_TRUE(Creates(dir.PathOf(longest)));
    EXPECT_FALSE(Creates(dir.PathOf("x" + longest)));
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(WhyNameIsRefused(dir.PathOf(longest)), "");
    EXPECT_EQ(
        WhyNameIsRefused(dir.PathOf("x" + longest)),
        "the name is longer than the file system allows (" + std::to_string(limit) + " bytes)");
}

}  // namespace
}  // namespace zt
