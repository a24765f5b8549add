// The one rule for names and shared answers: what is taken, trimmed and joined, what is refused
// and why, and which names stand for one player.
#include "session/player_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_text_cases.h"

namespace zt {
namespace {

using testing::kPlayerTextCases;
using testing::kSameNameCases;
using testing::PlayerTextCase;
using testing::Repeated;
using testing::SameNameCase;

TEST(PlayerTextTest, TakesTrimsJoinsOrRefusesEachText) {
    for (const PlayerTextCase& test : kPlayerTextCases) {
        SCOPED_TRACE(test.what);
        const CheckedText checked = CheckPlayerText(test.typed, kLongestPlayerName);
        EXPECT_EQ(checked.verdict, test.verdict);
        if (test.verdict != TextVerdict::Taken) continue;
        EXPECT_EQ(checked.text, test.text);
        // What was taken is taken again as it is: a text checked twice does not change.
        const CheckedText again = CheckPlayerText(checked.text, kLongestPlayerName);
        EXPECT_EQ(again.verdict, TextVerdict::Taken);
        EXPECT_EQ(again.text, checked.text);
    }
}

// The limit is the caller's: a name's 24 characters, an answer's 200, or none at all.
TEST(PlayerTextTest, CountsCharactersAgainstTheLimitGiven) {
    struct Case {
        std::string typed;
        std::size_t longest;
        TextVerdict verdict;
    };
    const std::vector<Case> cases = {
        {Repeated("w", 200), kLongestSharedAnswer, TextVerdict::Taken},
        {Repeated("w", 201), kLongestSharedAnswer, TextVerdict::TooLong},
        {Repeated("\u00FC", 200), kLongestSharedAnswer, TextVerdict::Taken},
        {Repeated("u\u0308", 200), kLongestSharedAnswer, TextVerdict::Taken},
        {"a", 0, TextVerdict::TooLong},
        {"  ", 0, TextVerdict::Blank},
        {"a\u202E", 0, TextVerdict::Hidden},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed.substr(0, 20) + " at most " + std::to_string(test.longest));
        EXPECT_EQ(CheckPlayerText(test.typed, test.longest).verdict, test.verdict);
    }
}

TEST(PlayerTextTest, NamesAreOnePlayerWhenTheyFoldToOneText) {
    for (const SameNameCase& test : kSameNameCases) {
        SCOPED_TRACE(test.a + " / " + test.b);
        EXPECT_EQ(SamePlayerName(test.a, test.b), test.same);
        EXPECT_EQ(SamePlayerName(test.b, test.a), test.same);
        EXPECT_TRUE(SamePlayerName(test.a, test.a));
    }
}

// Trimming is the check's: names are compared as they are given, checked or not.
TEST(PlayerTextTest, NamesAreComparedAsGiven) {
    EXPECT_FALSE(SamePlayerName("Ana", "Ana "));
    EXPECT_TRUE(SamePlayerName(CheckPlayerText("Ana ", kLongestPlayerName).text, "Ana"));
}

// Bytes that are no UTF-8 are never one player with a text they would be shown as.
TEST(PlayerTextTest, BytesThatAreNoTextMatchOnlyThemselves) {
    EXPECT_TRUE(SamePlayerName("Ana\xFF", "Ana\xFF"));
    EXPECT_FALSE(SamePlayerName("Ana\xFF", "Ana\xFE"));
    EXPECT_FALSE(SamePlayerName("Ana\xFF", "Ana\uFFFD"));
}

}  // namespace
}  // namespace zt
