// Dealing requests to players in turn, a new game's first player, and the players named.
#include "party/turns.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(TurnsTest, DealsRequestsRoundAndRoundFromTheFirstPlayer) {
    const Turns turns({"Ana", "Ben", "Cy"});
    const std::vector<std::string> expected = {"Ana", "Ben", "Cy", "Ana", "Ben", "Cy", "Ana"};
    for (int number = 1; number <= 7; ++number) {
        EXPECT_EQ(turns.NameFor(number), expected[static_cast<std::size_t>(number - 1)]) << number;
    }
}

TEST(TurnsTest, EachNewGameStartsWithTheNextPlayerAndComesRoundAgain) {
    Turns turns({"Ana", "Ben", "Cy"});
    const std::vector<std::string> starters = {"Ben", "Cy", "Ana", "Ben"};
    for (const std::string& starter : starters) {
        turns = turns.NextGame();
        EXPECT_EQ(turns.NameFor(1), starter);
        EXPECT_EQ(turns.Players(), (std::vector<std::string>{"Ana", "Ben", "Cy"}));
    }
}

TEST(TurnsTest, TheCreditsNameThePlayersWhoAnsweredInTheirOrder) {
    const Turns turns = Turns({"Ana", "Ben", "Cy"}).NextGame();
    const std::vector<std::pair<std::size_t, std::vector<std::string>>> cases = {
        {0, {}},
        {1, {"Ben"}},
        {2, {"Ben", "Cy"}},
        {3, {"Ana", "Ben", "Cy"}},
        {40, {"Ana", "Ben", "Cy"}},
    };
    for (const auto& [requests, names] : cases) {
        EXPECT_EQ(turns.PlayersAnswering(requests), names) << requests;
    }
}

TEST(TurnsTest, NamesThePlayersAsASentenceDoes) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, ""},
        {{"Ana"}, "Ana"},
        {{"Ana", "Ben"}, "Ana and Ben"},
        {{"Ana", "Ben", "Cy"}, "Ana, Ben and Cy"},
        {{"Ana", "Ben", "Cy", "Dee"}, "Ana, Ben, Cy and Dee"},
    };
    for (const auto& [names, sentence] : cases) EXPECT_EQ(NamesInASentence(names), sentence);
}

}  // namespace
}  // namespace zt
