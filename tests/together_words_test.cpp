// The credits line: the players who gave a word, named as a sentence names them.
#include "wording/together_words.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(CreditsTest, NamesThePlayersAsASentenceDoes) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, ""},
        {{"Ana"}, "Words by Ana"},
        {{"Ana", "Ben"}, "Words by Ana and Ben"},
        {{"Ana", "Ben", "Cy"}, "Words by Ana, Ben and Cy"},
        {{"Ana", "Ben", "Cy", "Dee"}, "Words by Ana, Ben, Cy and Dee"},
    };
    for (const auto& [names, line] : cases) EXPECT_EQ(CreditsLine(names), line);
}

}  // namespace
}  // namespace zt
