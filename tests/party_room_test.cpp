// The party core alone: joining and its limits (a full room while a gone player's words are on
// show), the turns of a story, leaving and rejoining, the finished story with who said what, and
// playing again.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "party/room.h"
#include "party/secrets.h"
#include "player_text_cases.h"

namespace zt {
namespace {

// Three requests, the second tagged and repeated: the repeat belongs to the player who answered
// the request it repeats, and is nobody's turn.
StorySource ThreeRequests() {
    // The first line comes back as the tale's author and the rest is the story. The answers green,
    // cat and Bo give "A green cat met Bo" and then "The cat ran", so four gaps are filled from
    // three requests.
    return StorySource{"Three", "three.ZTB",
                       std::vector<std::string>{"Quorvane", "A [an adjective] [a noun/1] met",
                                                "[a name]. The {1} ran."}};
}

StorySource Faulty() {
    // One good request comes before a repeat whose tag no request carries, so this story starts,
    // takes one answer and only then stops.
    return StorySource{"Broken", "broken.ZTB",
                       std::vector<std::string>{"Quorvane", "A [an adjective] dog {3}."}};
}

// Each test gets a fresh room with nobody in it. Ids are dealt from 0 in the order of joining,
// which is why the tests can write PlayerId{0} for the first name they seat.
class RoomTest : public ::testing::Test {
  protected:
    // Seats the players named, in order.
    void Seat(std::initializer_list<const char*> names) {
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with the failure recorded.
        for (const char* name : names) ASSERT_GE(room.Join(name).player, PlayerId{0}) << name;
    }
    // The current player answers `word`.
    void AnswerInTurn(const std::string& word) {
        // The player is looked up at each call, so calls in a row follow the turns wherever they
        // pass, without the test naming anyone.
        ASSERT_EQ(room.Answer(room.CurrentPlayer(), word), AnswerVerdict::Taken) << word;
    }
    // Puts the pieces together whoever they belong to, so a test can check the whole text without
    // depending on how the story's own words are split.
    std::string Joined(const FinishedTale& tale) {
        std::string text;
        for (const TalePiece& piece : tale.pieces) text += piece.text;
        return text;
    }

    Room room{"ABCDEF"};
};

TEST_F(RoomTest, CodeIsTypedAnyCaseWithSpacesOrDashes) {
    EXPECT_TRUE(room.CodeMatches("ABCDEF"));
    EXPECT_TRUE(room.CodeMatches("abc def"));
    EXPECT_TRUE(room.CodeMatches("abc-def"));
    EXPECT_FALSE(room.CodeMatches("ABCDEG"));
    EXPECT_FALSE(room.CodeMatches("ABCDE"));
    // Both sides are empty here, so a plain comparison would let the caller in; the room has to
    // refuse this case by itself.
    EXPECT_FALSE(Room("").CodeMatches("")) << "a room without a code takes none";
}

TEST_F(RoomTest, JoinRefusesWhatItCannotShow) {
    Seat({"Ana"});
    struct Case {
        std::string name;
        SeatRefusal refusal;
    };
    // Ana is seated first so that the last three rows have a name to clash with: case and outer
    // spaces make no difference. The 25 letters are one over the limit. One literal is split in
    // two because the A of "Ana" is also a hexadecimal digit and would be read as part of the
    // escape before it.
    const std::vector<Case> cases = {
        {"   ", SeatRefusal::Blank},
        {std::string(25, 'x'), SeatRefusal::TooLong},
        {"Ana\x1b[31m", SeatRefusal::Hidden},
        {"Bad\xff", SeatRefusal::Hidden},
        {"\xE2\x80\xAE"
         "Ana",
         SeatRefusal::Hidden},
        {"Ana\xE2\x80\x8B", SeatRefusal::Hidden},
        {"ana", SeatRefusal::NameTaken},
        {"ANA", SeatRefusal::NameTaken},
        {"  Ana ", SeatRefusal::NameTaken},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(room.Join(c.name).refusal, c.refusal) << c.name;
    }
    // 24 characters are taken, counted as characters, not bytes.
    std::string accented;
    // Each round adds one character of two bytes, so the name is 48 bytes long; a limit of 24
    // bytes would refuse it.
    for (int i = 0; i < 24; ++i) accented += "\xC3\xA9";
    EXPECT_EQ(room.Join(accented).refusal, SeatRefusal::None);
    // Ana and the accented name: a refused join leaves no player behind.
    EXPECT_EQ(room.Players().size(), 2u);
}

// The one rule for names and shared answers, as a phone meets it.
TEST_F(RoomTest, NamesAndAnswersFollowThePlayersRule) {
    // Turns the text rule's verdict into the refusal a join should give, so that one table of
    // cases serves names here and answers further down.
    const auto refusalOf = [](TextVerdict verdict) {
        switch (verdict) {
            case TextVerdict::Taken:
                return SeatRefusal::None;
            case TextVerdict::Blank:
                return SeatRefusal::Blank;
            case TextVerdict::TooLong:
                return SeatRefusal::TooLong;
            case TextVerdict::Hidden:
                return SeatRefusal::Hidden;
        }
        return SeatRefusal::None;
    };
    for (const testing::PlayerTextCase& test : testing::kPlayerTextCases) {
        // A new room for each row, so no row is refused because an earlier one took the name or
        // filled the seats.
        Room fresh{"ABCDEF"};
        const SeatOutcome joined = fresh.Join(test.typed);
        EXPECT_EQ(joined.refusal, refusalOf(test.verdict)) << test.what;
        if (joined.refusal == SeatRefusal::None) {
            // The stored name is compared with the row's `text`, not with what was typed, since
            // the rule may tidy a name it takes.
            EXPECT_EQ(fresh.NameOf(joined.player), test.text) << test.what;
        }
    }
    for (const testing::SameNameCase& test : testing::kSameNameCases) {
        // The first name must be seated before the second can clash with it. Only NameTaken counts
        // as the same name; a refusal for another reason would count as different.
        Room fresh{"ABCDEF"};
        ASSERT_EQ(fresh.Join(test.a).refusal, SeatRefusal::None) << test.a;
        EXPECT_EQ(fresh.Join(test.b).refusal == SeatRefusal::NameTaken, test.same)
            << test.a << " / " << test.b;
    }

    const auto outcomeOf = [](TextVerdict verdict) {
        switch (verdict) {
            case TextVerdict::Taken:
                return AnswerVerdict::Taken;
            case TextVerdict::Blank:
                return AnswerVerdict::Blank;
            case TextVerdict::TooLong:
                return AnswerVerdict::TooLong;
            case TextVerdict::Hidden:
                return AnswerVerdict::Hidden;
        }
        return AnswerVerdict::Taken;
    };
    Seat({"Ana"});
    for (const testing::PlayerTextCase& test : testing::kPlayerTextCases) {
        // Holds for the first row only. After that the room is either playing or, once a third
        // answer has finished the story, started again below.
        if (room.Phase() == SessionPhase::Idle) {
            ASSERT_TRUE(room.Start(ThreeRequests()));
        }
        // Answers may be longer than names: the name table's overlong row is an answer.
        const AnswerVerdict expected =
            test.verdict == TextVerdict::TooLong ? AnswerVerdict::Taken : outcomeOf(test.verdict);
        // Ana plays alone, so each request is hers. A refused row leaves its request waiting for
        // the next row, and a taken one moves the story on.
        EXPECT_EQ(room.Answer(PlayerId{0}, test.typed), expected) << test.what;
        if (room.Phase() == SessionPhase::Finished) {
            ASSERT_TRUE(room.PlayAgain(ThreeRequests()));
        }
    }
}

TEST_F(RoomTest, TwelvePlayersFillTheRoomAndALeaverFreesASeat) {
    // Ids 0 to 11 fill the room, and the refused join after them uses up no id.
    for (int i = 0; i < 12; ++i) ASSERT_EQ(room.Join("P" + std::to_string(i)).player, PlayerId{i});
    EXPECT_EQ(room.Join("Late").refusal, SeatRefusal::Full);
    room.Leave(PlayerId{3});
    // The newcomer gets id 12, not the 3 that was freed: ids are not dealt again, so an old id
    // cannot come to mean another player.
    EXPECT_EQ(room.Join("Late").player, PlayerId{12});
    // A full room is the reason given even though the name P3 is free again.
    EXPECT_EQ(room.Join("P3").refusal, SeatRefusal::Full) << "still twelve present";
}

// A full room while a gone player's words are in the tale on hand: the newcomer waits for that
// tale to be put away, and the words keep their player meanwhile.
TEST_F(RoomTest, AGonePlayersWordsKeepTheirSeatUntilTheTaleIsPutAway) {
    struct Case {
        const char* what;
        bool anaAnswers;  // before she leaves
        // How the room is left once the newcomer has been refused, and whether a story is still
        // on hand; then the tale is put away with PlayAgain.
        bool storyStops;
    };
    // The first row is the contrast: without a word in the tale, Ana's seat is free as soon as she
    // leaves. In the other two her word holds the seat, whether the story finishes or stops.
    const std::vector<Case> cases = {
        {"Ana leaves with no word", false, false},
        {"Ana's word is in the finished tale", true, false},
        {"Ana's word is in a story that stopped", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Room full{"ABCDEF"};
        const PlayerId ana = full.Join("Ana").player;
        // Counts from 1 because Ana already has a seat.
        for (int i = 1; i < kMostPlayersInARoom; ++i) full.Join("P" + std::to_string(i));
        ASSERT_EQ(full.PresentPlayers(), kMostPlayersInARoom);
        ASSERT_TRUE(full.Start(c.storyStops ? Faulty() : ThreeRequests()));
        if (c.anaAnswers) {
            // Ana joined first, so the first turn is hers. In the faulty story this one answer
            // already brings it to its stop.
            ASSERT_EQ(full.Answer(ana, "green"), AnswerVerdict::Taken);
        }
        full.Leave(ana);
        if (!c.anaAnswers) {
            EXPECT_EQ(full.Join("Newcomer").refusal, SeatRefusal::None) << "her seat is free";
            continue;
        }
        // Not plain Full: the seat is held only by Ana's words, so this refusal can tell the
        // newcomer that it opens with the next story.
        EXPECT_EQ(full.Join("Newcomer").refusal, SeatRefusal::FullUntilNextStory);
        // Runs twice for the story of three requests, with the players still present answering the
        // last two. It does not run for the faulty story, which has stopped by now.
        while (full.Phase() == SessionPhase::Playing) {
            ASSERT_EQ(full.Answer(full.CurrentPlayer(), "cat"), AnswerVerdict::Taken);
        }
        EXPECT_EQ(full.Phase(), c.storyStops ? SessionPhase::Stopped : SessionPhase::Finished);
        EXPECT_EQ(full.Join("Newcomer").refusal, SeatRefusal::FullUntilNextStory)
            << "refused while the tale is on show";
        if (!c.storyStops) {
            const FinishedTale tale = full.Tale();
            ASSERT_FALSE(tale.pieces.empty());
            EXPECT_TRUE(std::any_of(tale.pieces.begin(), tale.pieces.end(), [&](const auto& p) {
                return p.player == ana && p.text == "green";
            })) << "Ana's word lost its player";
            // With 0 as its second argument rfind looks only at the start of the text, so this
            // checks that the credits begin with Ana, who answered first.
            EXPECT_EQ(tale.credits.rfind("Words by \u2068Ana\u2069, ", 0), 0u) << tale.credits;
        }
        // Putting the tale away is what lets go of Ana's seat, so the join has to come after this
        // call.
        ASSERT_TRUE(full.PlayAgain(ThreeRequests()));
        const SeatOutcome seated = full.Join("Newcomer");
        EXPECT_EQ(seated.refusal, SeatRefusal::None) << "the tale was put away";
        EXPECT_EQ(full.Find(ana), nullptr) << "Ana left the list with her tale";
    }
}

TEST_F(RoomTest, PlayersGetTokensAndTheirOwnColours) {
    Seat({"Ana", "Ben", "Cy"});
    const std::vector<SessionPlayer>& players = room.Players();
    // Compares neighbours in the order of seating: first with second, then second with third.
    EXPECT_NE(PartyColour(players[0]), PartyColour(players[1]));
    EXPECT_NE(PartyColour(players[1]), PartyColour(players[2]));
    EXPECT_NE(room.TokenOf(PlayerId{0}), room.TokenOf(PlayerId{1}));
    EXPECT_EQ(room.TokenOf(PlayerId{0}).size(), 32u) << "128 bits in hexadecimal";
}

// One player is enough to start. A refused Start says so by returning false, and a story already
// on is not begun again.
TEST_F(RoomTest, StartNeedsAPlayerAndTheLobby) {
    EXPECT_FALSE(room.Start(ThreeRequests())) << "nobody has joined";
    Seat({"Ana"});
    EXPECT_TRUE(room.Start(ThreeRequests()));
    EXPECT_FALSE(room.Start(ThreeRequests())) << "already started";
}

// The turns go Ana, Ben, Cy. Cy joins while the second request is with Ben, so nothing changes
// hands, and the third request goes to Cy instead of back to Ana.
TEST_F(RoomTest, ANewcomerMidStoryTakesTheNextTurnThatFallsToThem) {
    Seat({"Ana", "Ben"});
    ASSERT_TRUE(room.Start(ThreeRequests()));
    AnswerInTurn("green");
    const SeatOutcome cy = room.Join("Cy");
    ASSERT_EQ(cy.refusal, SeatRefusal::None);
    EXPECT_EQ(room.CurrentPlayer(), PlayerId{1}) << "Ben's turn stays his";
    AnswerInTurn("cat");
    EXPECT_EQ(room.CurrentPlayer(), cy.player) << "Cy is dealt the next request";
    AnswerInTurn("Bo");
    EXPECT_EQ(room.Tale().credits, "Words by \u2068Ana\u2069, \u2068Ben\u2069 and \u2068Cy\u2069");
}

TEST_F(RoomTest, EachRequestGoesToItsPlayerOnly) {
    Seat({"Ana", "Ben"});
    ASSERT_TRUE(room.Start(ThreeRequests()));
    EXPECT_EQ(room.Phase(), SessionPhase::Playing);
    EXPECT_EQ(room.CurrentPlayer(), PlayerId{0});
    ASSERT_TRUE(room.PendingFor(PlayerId{0}));
    EXPECT_EQ(room.PendingFor(PlayerId{0})->prompt, "an adjective");
    EXPECT_EQ(room.PendingFor(PlayerId{0})->number, 1);
    // The repeat {1} is not counted, so the players are told three, not four.
    EXPECT_EQ(room.PendingFor(PlayerId{0})->count, 3);
    EXPECT_FALSE(room.PendingFor(PlayerId{1})) << "Ben sees no request of Ana's";
    EXPECT_EQ(room.Answer(PlayerId{1}, "green"), AnswerVerdict::NotYourTurn);
    AnswerInTurn("green");
    EXPECT_EQ(room.CurrentPlayer(), PlayerId{1});
    // The tag is taken off the prompt: the player sees "a noun", not "a noun/1".
    EXPECT_EQ(room.PendingFor(PlayerId{1})->prompt, "a noun");
    EXPECT_FALSE(room.PendingFor(PlayerId{0}));
}

TEST_F(RoomTest, AnswersAreCheckedBeforeTheStoryTakesThem) {
    Seat({"Ana"});
    // Before the start there is no turn to hold, so the answer is NotPlaying rather than
    // NotYourTurn.
    EXPECT_EQ(room.Answer(PlayerId{0}, "early"), AnswerVerdict::NotPlaying);
    ASSERT_TRUE(room.Start(ThreeRequests()));
    EXPECT_EQ(room.Answer(PlayerId{0}, "  "), AnswerVerdict::Blank);
    // One over the limit for answers, which is 200 where a name has 24; exactly 200 is taken
    // below.
    EXPECT_EQ(room.Answer(PlayerId{0}, std::string(201, 'w')), AnswerVerdict::TooLong);
    EXPECT_EQ(room.Answer(PlayerId{0}, "new\nline"), AnswerVerdict::Hidden);
    // Split for the same reason as in the names: the e of "evil" is a hexadecimal digit and would
    // join the escape.
    EXPECT_EQ(room.Answer(PlayerId{0},
                          "ana-\xE2\x80\xAE"
                          "evil"),
              AnswerVerdict::Hidden);
    EXPECT_EQ(room.RequestNumber(), 1) << "no refused answer moves the story on";
    EXPECT_EQ(room.Answer(PlayerId{0}, std::string(200, 'w')), AnswerVerdict::Taken);
    EXPECT_EQ(room.RequestNumber(), 2);
}

TEST_F(RoomTest, FinishedStorySaysWhoSaidWhat) {
    Seat({"Ana", "Ben", "Cy"});
    ASSERT_TRUE(room.Start(ThreeRequests()));
    AnswerInTurn("green");
    // A word full of markup, to show that the room keeps and repeats it exactly as typed.
    AnswerInTurn("<img src=x onerror=alert(1)>");
    AnswerInTurn("Cy's pal");
    ASSERT_EQ(room.Phase(), SessionPhase::Finished);
    const FinishedTale& tale = room.Tale();
    EXPECT_EQ(tale.title, "Three");
    EXPECT_EQ(tale.author, "Quorvane");
    EXPECT_EQ(Joined(tale),
              " A green <img src=x onerror=alert(1)> met Cy's pal.  The <img src=x "
              "onerror=alert(1)> ran.  ");
    std::vector<TalePiece> answers;
    for (const TalePiece& piece : tale.pieces) {
        // The story's own text and the repeated word both carry kNobody, so only the three direct
        // answers are left.
        if (piece.player != kNobody) answers.push_back(piece);
    }
    const std::vector<TalePiece> expected = {{"green", PlayerId{0}, true, 1},
                                             {"<img src=x onerror=alert(1)>", PlayerId{1}, true, 2},
                                             {"Cy's pal", PlayerId{2}, true, 3}};
    EXPECT_EQ(answers, expected) << "a repeat is no answer of its own";
    // Each name isolated, so a right-to-left name leaves the line's order alone.
    EXPECT_EQ(tale.credits, "Words by \u2068Ana\u2069, \u2068Ben\u2069 and \u2068Cy\u2069");
    // A finished story has no turn, so nobody is current until the next one begins.
    EXPECT_EQ(room.CurrentPlayer(), kNobody);
}

TEST_F(RoomTest, ADroppedPhoneKeepsItsTurnAndRejoinsWithItsToken) {
    Seat({"Ana", "Ben"});
    ASSERT_TRUE(room.Start(ThreeRequests()));
    // Unlike Leave, Disconnect keeps the player in the list, marked away, with seat, turn and
    // token as they were.
    room.Disconnect(PlayerId{0});
    EXPECT_TRUE(room.Players()[0].away);
    EXPECT_EQ(room.CurrentPlayer(), PlayerId{0}) << "the turn waits for the phone";
    EXPECT_EQ(room.Rejoin("not a token"), kNobody);
    // The token gives back the same id, so the turn that waited is again this phone's own.
    EXPECT_EQ(room.Rejoin(room.TokenOf(PlayerId{0})), PlayerId{0});
    EXPECT_FALSE(room.Players()[0].away);
    EXPECT_EQ(room.PendingFor(PlayerId{0})->prompt, "an adjective") << "the request comes back";
}

TEST_F(RoomTest, ALeaverPassesTheTurnOnAndCannotRejoin) {
    Seat({"Ana", "Ben", "Cy"});
    ASSERT_TRUE(room.Start(ThreeRequests()));
    AnswerInTurn("green");
    // Read before he leaves, while the room still knows him, so that the old token can be tried
    // afterwards.
    const std::string bensToken = room.TokenOf(PlayerId{1});
    room.Leave(PlayerId{1});
    EXPECT_EQ(room.CurrentPlayer(), PlayerId{2}) << "Ben's turn passes to Cy";
    // The request Ben left open is handed on, not skipped: Cy gets the second one, "a noun".
    EXPECT_EQ(room.PendingFor(PlayerId{2})->prompt, "a noun");
    EXPECT_EQ(room.Rejoin(bensToken), kNobody);
    EXPECT_EQ(room.Players().size(), 2u) << "Ben gave no word, so he leaves the list";
    AnswerInTurn("cat");
    // Cy answered last and Ben is gone, so the round comes back to Ana for the third request.
    EXPECT_EQ(room.CurrentPlayer(), PlayerId{0}) << "the turns go round the players present";
    AnswerInTurn("Bo");
    EXPECT_EQ(room.Tale().credits, "Words by \u2068Ana\u2069 and \u2068Cy\u2069");
}

TEST_F(RoomTest, EveryoneGoneTakesTheRoomBackToItsLobby) {
    Seat({"Ana", "Ben"});
    ASSERT_TRUE(room.Start(ThreeRequests()));
    AnswerInTurn("green");
    room.Leave(PlayerId{0});
    // Ben is still present, so the story goes on without Ana.
    EXPECT_EQ(room.Phase(), SessionPhase::Playing);
    room.Leave(PlayerId{1});
    EXPECT_EQ(room.Phase(), SessionPhase::Idle);
    EXPECT_TRUE(room.EveryoneLeft()) << "the host is told why the story went";
    // Even Ana, whose word was in the story, is off the list: with the story gone there is no tale
    // left to hold her place.
    EXPECT_TRUE(room.Players().empty());
    EXPECT_FALSE(room.CanStart()) << "nobody to play";
    EXPECT_FALSE(room.CanPlayAgain());
    const SeatOutcome cy = room.Join("Cy");
    ASSERT_EQ(cy.refusal, SeatRefusal::None) << "the room takes joins again";
    EXPECT_TRUE(room.CanStart());
    ASSERT_TRUE(room.Start(ThreeRequests()));
    // The mark belongs to the story that was lost, so it must be down once a new one has started.
    EXPECT_FALSE(room.EveryoneLeft());
    EXPECT_EQ(room.CurrentPlayer(), cy.player);
}

// Skipping moves the turn and not the story: Ben is given the same first request that Ana had.
// Once she has left, Ben is the only one present, so SkipTurn returns false.
TEST_F(RoomTest, TheHostSkipsAnAwayPlayersTurn) {
    Seat({"Ana", "Ben"});
    ASSERT_TRUE(room.Start(ThreeRequests()));
    room.Disconnect(PlayerId{0});
    EXPECT_TRUE(room.SkipTurn());
    EXPECT_EQ(room.CurrentPlayer(), PlayerId{1});
    EXPECT_FALSE(room.PendingFor(PlayerId{0}));
    EXPECT_EQ(room.PendingFor(PlayerId{1})->prompt, "an adjective");
    room.Leave(PlayerId{0});
    EXPECT_FALSE(room.SkipTurn()) << "nobody else to pass to";
}

TEST_F(RoomTest, PlayAgainBeginsWithTheNextPlayer) {
    Seat({"Ana", "Ben"});
    EXPECT_FALSE(room.PlayAgain(ThreeRequests())) << "nothing has been played yet";
    ASSERT_TRUE(room.Start(ThreeRequests()));
    EXPECT_FALSE(room.PlayAgain(ThreeRequests())) << "not while the story is on";
    // Two players and three requests: Ana gives a, Ben b and Ana c.
    for (const char* word : {"a", "b", "c"}) AnswerInTurn(word);
    EXPECT_EQ(room.Join("Cy").player, PlayerId{2}) << "players join between stories";
    ASSERT_TRUE(room.PlayAgain(ThreeRequests()));
    EXPECT_EQ(room.Phase(), SessionPhase::Playing);
    // The first story began with Ana, so this one begins with Ben. Cy, who joined between the two,
    // comes after him in the round.
    EXPECT_EQ(room.CurrentPlayer(), PlayerId{1});
    EXPECT_TRUE(room.Tale().pieces.empty()) << "the last story is gone";
    AnswerInTurn("x");
    EXPECT_EQ(room.CurrentPlayer(), PlayerId{2});
}

// The players are told where the fault is and who can mend it, with nothing of the desktop's
// message box: a phone has no OK button to press.
TEST_F(RoomTest, AFaultyStoryStopsInThePlayersWordsAndCanBeLeftBehind) {
    Seat({"Ana"});
    // Start succeeds because the fault is met only when the story reaches it, after the first
    // answer.
    ASSERT_TRUE(room.Start(Faulty()));
    AnswerInTurn("green");
    EXPECT_EQ(room.Phase(), SessionPhase::Stopped);
    // The column counts from 1 to the opening brace: "A " takes 2 characters, "[an adjective]" 14
    // and " dog " 5, which makes 21, so the brace is at 22.
    EXPECT_EQ(room.Problem(),
              "The story \"Broken\" stops here: its file has a mistake at line 3, column 22. The "
              "host can mend it or choose another story.");
    EXPECT_EQ(room.CurrentPlayer(), kNobody);
    ASSERT_TRUE(room.PlayAgain(ThreeRequests()));
    EXPECT_EQ(room.Phase(), SessionPhase::Playing);
}

TEST_F(RoomTest, AnUnreadableStoryStopsAtOnce) {
    Seat({"Ana"});
    // The source has no lines, only the reason they could not be read. Start still returns true,
    // and the failure shows in the phase and in Problem instead.
    ASSERT_TRUE(room.Start(StorySource{"Gone", "gone.ZTB", std::nullopt, OpenFailure::NotFound}));
    EXPECT_EQ(room.Phase(), SessionPhase::Stopped);
    EXPECT_EQ(room.Problem(),
              "The story \"Gone\" cannot be read: there is no such file. The host can choose "
              "another story.");
}

TEST(Secrets, CodesAndTokensAreFreshAndOfTheirAlphabet) {
    const std::string code = NewRoomCode();
    ASSERT_EQ(code.size(), kRoomCodeLength);
    for (const char c : code) EXPECT_NE(kRoomCodeSymbols.find(c), std::string_view::npos) << c;
    EXPECT_NE(NewToken(), NewToken());
    EXPECT_EQ(NewToken(16).find_first_not_of("0123456789abcdef"), std::string::npos);
    // 30 bits: among 50 codes a repeat is all but impossible, while a broken generator repeats.
    std::set<std::string> codes;
    // Fifty codes make 1,225 pairs among about 1.07 billion possible codes, so a chance repeat
    // comes about once in 876,000 runs.
    for (int i = 0; i < 50; ++i) codes.insert(NewRoomCode());
    EXPECT_EQ(codes.size(), 50u);
}

TEST(Secrets, ASecretIsTheSameOnlyInFull) {
    const std::string token = NewToken();
    std::string lastOff = token;
    // Picks a digit sure to differ from the last one, so the two tokens agree in the first 31
    // characters and differ only in the 32nd.
    lastOff.back() = lastOff.back() == '0' ? '1' : '0';
    EXPECT_TRUE(SameSecret(token, token));
    EXPECT_FALSE(SameSecret(lastOff, token));
    EXPECT_FALSE(SameSecret(token.substr(0, 31), token)) << "a prefix is not the secret";
    // The longer text begins with the whole token, so a comparison that stopped at the token's
    // length would wrongly take it.
    EXPECT_FALSE(SameSecret(token + "0", token));
    EXPECT_FALSE(SameSecret("", token));
}

}  // namespace
}  // namespace zt
