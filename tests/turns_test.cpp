// Dealing requests to players in turn, the turns of a player who left passed on, a new game's
// first player, the players credited and named.
#include "party/turns.h"

#include <gtest/gtest.h>

#include <utility>

namespace zt {
namespace {

TEST(TurnsTest, DealsRequestsRoundAndRoundFromTheFirstPlayer) {
    const Turns turns({"Ana", "Ben", "Cy"});
    const std::vector<std::string> expected = {"Ana", "Ben", "Cy", "Ana", "Ben", "Cy", "Ana"};
    for (int number = 1; number <= 7; ++number) {
        // Requests count from 1 and the vector from 0, so request 4 is compared with expected[3],
        // Ana again.
        EXPECT_EQ(turns.NameFor(number), expected[static_cast<std::size_t>(number - 1)]) << number;
    }
}

TEST(TurnsTest, EachNewGameStartsWithTheNextPlayerAndComesRoundAgain) {
    Turns turns({"Ana", "Ben", "Cy"});
    const std::vector<std::string> starters = {"Ben", "Cy", "Ana", "Ben"};
    for (const std::string& starter : starters) {
        // NextGame returns the turns of the next game, so its result has to be assigned. Only the
        // starter moves on; the list of players keeps its seating order, and the fourth new game
        // starts with Ben again.
        turns = turns.NextGame();
        EXPECT_EQ(turns.NameFor(1), starter);
        EXPECT_EQ(turns.Players(), (std::vector<std::string>{"Ana", "Ben", "Cy"}));
    }
}

TEST(TurnsTest, TheCreditsNameThePlayersWhoAnsweredInTheirOrder) {
    // This game starts with Ben, so one request names Ben and two name Ben and Cy. The third
    // reaches Ana, who is then listed first because the names come in seating order, not answering
    // order. Forty requests still name each player once.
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

// Seats are numbered from 0 in the order of adding, so seat 2 is the player "P2".
Turns Seated(int players) {
    Turns turns;
    for (int seat = 0; seat < players; ++seat) turns.Add("P" + std::to_string(seat));
    return turns;
}

// One deal: `players` are seated, the seats in `leaving` are left, and then the games move on. An
// expected seat of -1 means that nobody has the turn.
struct DealCase {
    const char* what;
    int players;
    std::vector<int> leaving;
    int gamesBefore;            // NextGame calls before the deal
    std::vector<int> expected;  // the seats of requests 1, 2, 3, ...
};

class TurnDeal : public ::testing::TestWithParam<DealCase> {};

TEST_P(TurnDeal, DealsRequestsInOrder) {
    const DealCase& c = GetParam();
    Turns turns = Seated(c.players);
    // Players leave before the games move on, so NextGame is tested with empty seats already
    // there.
    for (const int seat : c.leaving) turns.Leave(seat);
    for (int story = 0; story < c.gamesBefore; ++story) turns = turns.NextGame();
    std::vector<int> dealt;
    for (int number = 1; number <= static_cast<int>(c.expected.size()); ++number) {
        dealt.push_back(turns.PlayerFor(number));
    }
    EXPECT_EQ(dealt, c.expected) << c.what;
}

// With seat 1 left, request 2 passes to seat 2, which also has request 3 as its own: 0, 2, 2. In
// the next story the start still moves to seat 1 and only the turn passes on, giving 2, 2, 0, 2; a
// start moved to seat 2 itself would give 2, 0, 2, 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, TurnDeal,
    ::testing::Values(
        DealCase{"three players go round", 3, {}, 0, {0, 1, 2, 0, 1, 2, 0}},
        DealCase{"one player answers everything", 1, {}, 0, {0, 0, 0}},
        DealCase{"a left player's turns go to the next", 3, {1}, 0, {0, 2, 2, 0, 2, 2}},
        DealCase{"the last seat's turns wrap to the first", 3, {2}, 0, {0, 1, 0, 0, 1, 0}},
        DealCase{"the second story starts with the second player", 3, {}, 1, {1, 2, 0, 1}},
        DealCase{"the fourth story wraps round", 3, {}, 3, {0, 1, 2}},
        DealCase{"the next story skips a player who left", 3, {1}, 1, {2, 2, 0, 2}},
        DealCase{"nobody left: nobody's turn", 2, {0, 1}, 0, {-1, -1}}));

TEST(TurnsTest, NoPlayersNoTurnAndNoNumberZero) {
    Turns turns;
    EXPECT_EQ(turns.PlayerFor(1), -1);
    EXPECT_EQ(turns.First(), -1);
    // Moving on with nobody seated must leave a usable start: Ana, added afterwards, takes seat 0
    // and gets request 1.
    turns = turns.NextGame();
    turns.Add("Ana");
    EXPECT_EQ(turns.PlayerFor(0), -1) << "requests are numbered from 1";
    EXPECT_EQ(turns.PlayerFor(1), 0);
}

TEST(TurnsTest, LeavingCountsAndNamesStay) {
    Turns turns = Seated(3);
    turns.Leave(0);
    turns.Leave(7);  // no such seat: nothing changes
    EXPECT_EQ(turns.Present(), 2);
    EXPECT_TRUE(turns.HasLeft(0));
    EXPECT_FALSE(turns.HasLeft(1));
    EXPECT_EQ(turns.Players().size(), 3u) << "a player who left keeps the name of their words";
    // Seat 0 has the start but is left, so the first player is the next one present.
    EXPECT_EQ(turns.First(), 1);
}

}  // namespace
}  // namespace zt
