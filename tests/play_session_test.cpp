// The play session: turns dealt round the players present, who gave each word recorded as it is
// given, leaves and rejoins, everyone gone, a bounded list with distinct colours, play again.
#include "session/play_session.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zt {
namespace {

// What a front end is told, kept for the test to look at.
class ToldView : public StoryView {
  public:
    void ShowTitle(const std::string& title) override { titles.push_back(title); }
    void ShowAuthor(const std::string&) override {}
    void ShowRequest(const RequestOnShow& request) override {
        // The prompt is copied into a string of its own, so the list stays readable after the
        // request it came from has gone.
        prompts.push_back(std::string(request.prompt));
    }
    // Holds the last finished story alone: another story finished with the same view replaces the
    // text.
    void ShowFinished(const FinishedStory& story) override { finished = story.text; }
    void ShowFontSize(double points) override { sizes.push_back(points); }
    // Keeps which kind of problem was told, as its index, and drops the details; the tests look at
    // how many there were.
    void Report(const StoryProblem& problem) override { problems.push_back(problem.index()); }

    std::vector<std::string> titles;
    std::vector<std::string> prompts;
    std::string finished;
    std::vector<double> sizes;
    std::vector<std::size_t> problems;
};

// `requests` requests, each untagged, then a repeat-free end.
StorySource Story(int requests) {
    // Story(2) gives the line "Once [word 1] [word 2].", so request n has the prompt "word n" and
    // no two prompts are alike. The line before it in the list is not in the finished text, which
    // begins with " Once".
    std::string line = "Once";
    for (int i = 1; i <= requests; ++i) line += " [word " + std::to_string(i) + "]";
    return StorySource{"Tale", "tale.ZTB", std::vector<std::string>{"Quorvane", line + "."}};
}

class PlaySessionTest : public ::testing::Test {
  protected:
    // Seats a player who must be let in. The check is an EXPECT because gtest's ASSERT can stand
    // only in a function that returns nothing, and the caller needs the id.
    PlayerId SeatOne(const std::string& name) {
        const SeatOutcome seated = session.Seat(name);
        EXPECT_EQ(seated.refusal, SeatRefusal::None) << name;
        return seated.player;
    }
    // Whoever's turn it is answers with their own name.
    void AnswerInTurn() {
        // The player's name doubles as the answer, so that the finished tale itself shows who gave
        // which word. An ASSERT that fails here leaves this helper, not the test that called it.
        const PlayerId asked = session.Asked();
        ASSERT_NE(asked, kNobody);
        ASSERT_EQ(session.Answer(session.NameOf(asked), asked), AnswerVerdict::Taken);
    }
    std::vector<std::string> AskedNames() {
        std::vector<std::string> names;
        // Requests are counted from 1, and the one on show counts as asked. Each number up to
        // RequestsAsked() has a record, which is why the result is used without a test for empty.
        for (int n = 1; n <= session.RequestsAsked(); ++n) {
            names.push_back(session.NameOf(session.Request(n)->asked));
        }
        return names;
    }
    std::vector<std::string> AnsweredNames() {
        std::vector<std::string> names;
        // The same walk, over who answered instead of who was asked. The tests call it once the
        // story is finished, when no request is still waiting for its word.
        for (int n = 1; n <= session.RequestsAsked(); ++n) {
            names.push_back(session.NameOf(session.Request(n)->answeredBy));
        }
        return names;
    }

    ToldView view;
    // Twelve is how many players the list holds. The session reports to `view`, so `view` is
    // declared first and outlives it: members are destroyed in reverse order.
    PlaySession session{view, Seating::Players, 12};
};

TEST_F(PlaySessionTest, DealsRoundAndRoundAndEachNewStoryBeginsWithTheNextPlayer) {
    for (const char* name : {"Ana", "Ben", "Cy"}) SeatOne(name);
    // Four requests among three players wrap by one, so the first story both begins and ends with
    // Ana. Ben then begins the second and Cy the third.
    const std::vector<std::vector<std::string>> expected = {
        {"Ana", "Ben", "Cy", "Ana"}, {"Ben", "Cy", "Ana", "Ben"}, {"Cy", "Ana", "Ben", "Cy"}};
    for (const std::vector<std::string>& round : expected) {
        // Play is called straight on a finished session; the seats and the place in the round
        // carry over from story to story.
        session.Play(Story(4));
        while (session.Phase() == SessionPhase::Playing) AnswerInTurn();
        EXPECT_EQ(AskedNames(), round);
        EXPECT_EQ(AnsweredNames(), round);
    }
}

// Ben answers the second of eight requests and goes while Cy is asked for the third. The six
// requests left are then dealt to Cy and Ana in turn, which gives Ana four words, Cy three and Ben
// one.
TEST_F(PlaySessionTest, ALeaverKeepsTheirWordsAndTheirTurnsGoRoundThePlayersPresent) {
    for (const char* name : {"Ana", "Ben", "Cy"}) SeatOne(name);
    session.Play(Story(8));
    AnswerInTurn();  // Ana
    AnswerInTurn();  // Ben
    // The ids given out at seating were dropped, so Ben's is read back from the record of the
    // second request.
    const PlayerId ben = session.Request(2)->answeredBy;
    // Leave tells whether the last player present has gone. Ana and Cy are still here, so it is
    // false and the story goes on.
    EXPECT_FALSE(session.Leave(ben));
    while (session.Phase() == SessionPhase::Playing) AnswerInTurn();
    EXPECT_EQ(AnsweredNames(),
              (std::vector<std::string>{"Ana", "Ben", "Cy", "Ana", "Cy", "Ana", "Cy", "Ana"}));
    ASSERT_EQ(session.Phase(), SessionPhase::Finished);
    // Each player is credited once however many words they gave, in the order of their first word,
    // and a leaver is among them.
    EXPECT_EQ(session.CreditedNames(), (std::vector<std::string>{"Ana", "Ben", "Cy"}));
    ASSERT_NE(session.Find(ben), nullptr);
    EXPECT_FALSE(session.Find(ben)->present) << "listed as gone, so that his word keeps his name";
    std::string told;
    std::vector<std::string> whose;
    // The pieces put end to end must give exactly the text the view was told. `whose` collects the
    // pieces that have a player, so whose[1] is the second answer and whose[4] the fifth.
    for (const TalePiece& piece : session.Pieces()) {
        told += piece.text;
        if (piece.player != kNobody)
            whose.push_back(session.NameOf(piece.player) + "=" + piece.text);
    }
    EXPECT_EQ(told, view.finished);
    EXPECT_EQ(whose[1], "Ben=Ben");
    EXPECT_EQ(whose[4], "Cy=Cy");
}

// One request changes hands twice before it is answered: Ana is skipped, Ben leaves, and Cy gives
// the first word. The later checks follow the round from there.
TEST_F(PlaySessionTest, ATurnOnShowPassesOnWhenItsPlayerLeavesOrIsSkipped) {
    const PlayerId ana = SeatOne("Ana");
    const PlayerId ben = SeatOne("Ben");
    const PlayerId cy = SeatOne("Cy");
    session.Play(Story(4));
    ASSERT_EQ(session.Asked(), ana);
    // Marking Ana away does not move the turn by itself. If it did, the skip after it would pass
    // from Ben to Cy, and Ben would not be the one asked.
    session.SetAway(ana, true);
    EXPECT_TRUE(session.SkipTurn());
    EXPECT_EQ(session.Asked(), ben);
    // An answer that names its player is held against whose turn it is now, so a word sent just
    // before the skip cannot land on Ben's request.
    EXPECT_EQ(session.Answer("late", ana), AnswerVerdict::NotYourTurn);
    session.Leave(ben);
    EXPECT_EQ(session.Asked(), cy);
    EXPECT_EQ(session.Find(ben), nullptr) << "a leaver who gave no word leaves the list";
    AnswerInTurn();
    EXPECT_EQ(session.Asked(), ana) << "the one after whoever was asked last";
    // Cy gave the first word and so stays listed as gone, yet does not count as somebody to pass
    // to.
    session.Leave(cy);
    EXPECT_FALSE(session.SkipTurn()) << "nobody else to pass to";
    // The next story begins with the one after the player who answered the first request.
    while (session.Phase() == SessionPhase::Playing) AnswerInTurn();
    session.Play(Story(1));
    EXPECT_EQ(session.Asked(), ana);
    // Cy was still listed for the word in the finished tale. Starting the next story puts that
    // tale away, and Ana alone is left.
    EXPECT_EQ(session.Players().size(), 1u) << "gone players leave with their tale";
}

// Ana has given a word when she goes, which would keep her listed while others play. Once Ben goes
// too, the story is dropped, and her entry with it.
TEST_F(PlaySessionTest, EveryoneGoneDropsTheStoryAndTheSessionTakesPlayersAgain) {
    const PlayerId ana = SeatOne("Ana");
    const PlayerId ben = SeatOne("Ben");
    session.Play(Story(3));
    AnswerInTurn();
    EXPECT_FALSE(session.Leave(ana));
    EXPECT_TRUE(session.Leave(ben));
    EXPECT_EQ(session.Phase(), SessionPhase::Idle);
    EXPECT_EQ(session.CurrentStory(), nullptr);
    EXPECT_TRUE(session.Players().empty());
    // No player is named here, and the phase is what refuses the word: there is no story to take
    // it.
    EXPECT_EQ(session.Answer("word"), AnswerVerdict::NotPlaying);
    const PlayerId cy = SeatOne("Cy");
    session.Play(Story(2));
    // With one player seated the turn comes straight back, so Cy is asked for both requests.
    EXPECT_EQ(session.Asked(), cy);
    AnswerInTurn();
    AnswerInTurn();
    EXPECT_EQ(session.Phase(), SessionPhase::Finished);
}

// A name is matched whatever its case. "ben" finds the entry of the absent Ben and gets the same
// id, while "BEN" is refused a moment later because Ben is present again.
TEST_F(PlaySessionTest, AReturningPlayerTakesBackTheirOwnEntry) {
    SeatOne("Ana");
    const PlayerId ben = SeatOne("Ben");
    session.Play(Story(4));
    AnswerInTurn();
    AnswerInTurn();
    session.Leave(ben);
    const SeatOutcome back = session.Seat("ben");
    EXPECT_EQ(back.player, ben);
    EXPECT_EQ(session.Players().size(), 2u) << "never listed twice";
    EXPECT_EQ(session.Seat("BEN").refusal, SeatRefusal::NameTaken);
    while (session.Phase() == SessionPhase::Playing) AnswerInTurn();
    // The entry keeps the name it was first seated with: Ben came back as "ben" but is still
    // written "Ben".
    EXPECT_EQ(AnsweredNames(), (std::vector<std::string>{"Ana", "Ben", "Ana", "Ben"}));
}

TEST_F(PlaySessionTest, AThousandComingsAndGoingsKeepTheListBoundedAndItsColoursApart) {
    for (const char* name : {"Ana", "Ben"}) SeatOne(name);
    session.Play(Story(3));
    for (int i = 0; i < 1000; ++i) {
        // The number makes each name new, so no guest is taken for an earlier one coming back.
        const PlayerId guest = SeatOne("Guest " + std::to_string(i));
        if (i % 7 == 0 && session.Phase() == SessionPhase::Playing && session.Asked() == guest) {
            AnswerInTurn();  // some of them leave words behind
        }
        session.Leave(guest);
        // An ASSERT, so that the loop stops at the first round that breaks the limit and tells its
        // number.
        ASSERT_LE(session.Players().size(), 12u) << i;
        if (session.Phase() == SessionPhase::Finished) session.Play(Story(3));
    }
    // Ana and Ben are still seated, so ten more fill the twelve places exactly. All twelve are
    // present, so the refusal is Full and not FullUntilNextStory.
    for (int i = 0; i < 10; ++i) SeatOne("Late " + std::to_string(i));
    EXPECT_EQ(session.Seat("One too many").refusal, SeatRefusal::Full);
    // A set drops duplicates, so it is as large as the list only if no two players share a colour.
    std::set<int> colours;
    for (const SessionPlayer& player : session.Players()) colours.insert(player.colour);
    EXPECT_EQ(colours.size(), session.Players().size());
}

TEST_F(PlaySessionTest, SharedAnswersFollowThePlayersRuleAndAGameOfOneTakesThemAsTyped) {
    SeatOne("Ana");
    session.Play(Story(2));
    // The escape and "evil" are separate literals because a hex escape runs on over every hex
    // digit after it, and "e" is one. The last case is one character over the limit of 200.
    const std::vector<std::pair<std::string, AnswerVerdict>> refused = {
        {"   ", AnswerVerdict::Blank},
        {"\xE2\x80\x8B", AnswerVerdict::Hidden},  // a lone zero-width space
        {"ana-\xE2\x80\xAE"
         "evil",
         AnswerVerdict::Hidden},  // a right-to-left override
        {std::string(201, 'x'), AnswerVerdict::TooLong},
    };
    for (const auto& [typed, verdict] : refused) {
        EXPECT_EQ(session.Answer(typed), verdict) << typed;
        EXPECT_EQ(view.prompts.size(), 1u) << "a refused answer leaves the request on show";
    }
    // The spaces at the ends go, and the "e" followed by a combining acute accent becomes the
    // single character for it, the bytes C3 A9 in the finished text.
    EXPECT_EQ(session.Answer("  Cafe\xCC\x81  "), AnswerVerdict::Taken);
    EXPECT_EQ(session.Answer(std::string(200, 'y')), AnswerVerdict::Taken);
    EXPECT_EQ(view.finished, " Once Caf\xC3\xA9 " + std::string(200, 'y') + ".  ");

    ToldView soloView;
    PlaySession solo(soloView, Seating::OnePlayer);
    solo.Play(Story(1));
    EXPECT_EQ(solo.Asked(), kNobody);
    // Taken means that the session passed the answer on, not that the story accepted it. The story
    // then reports a problem and waits for another answer.
    EXPECT_EQ(solo.Answer("   "), AnswerVerdict::Taken);
    EXPECT_EQ(soloView.problems.size(), 1u) << "the story itself refuses an empty answer";
    EXPECT_EQ(solo.Answer(" a\xE2\x80\x8B "), AnswerVerdict::Taken);
    EXPECT_EQ(soloView.finished, " Once a\xE2\x80\x8B.  ") << "the story's own trimming alone";
}

TEST_F(PlaySessionTest, ASoloTaleTellsItsAnswersFromTheStorysWordsThoughNoPlayerGaveThem) {
    ToldView soloView;
    PlaySession solo(soloView, Seating::OnePlayer);
    solo.Play(
        StorySource{"Tale", "tale.ZTB", std::vector<std::string>{"Q", "A [a noun/1][a verb] {1}"}});
    for (const char* word : {"cat", "ran"}) solo.Answer(word);
    ASSERT_EQ(solo.Phase(), SessionPhase::Finished);
    // Going by these values, the third field marks a typed answer, the fourth is the number of its
    // request, and the last marks a repeat. Three gaps are filled from two requests, because {1}
    // puts in the word tagged 1.
    const std::vector<TalePiece> expected = {{" A ", kNobody, false},
                                             {"cat", kNobody, true, 1},
                                             {"ran", kNobody, true, 2},
                                             {" ", kNobody, false},
                                             {"cat", kNobody, false, 0, true}};
    EXPECT_EQ(solo.Pieces(), expected)
        << "two answers side by side stay two; a repeat is a piece of its own, no answer";
}

TEST_F(PlaySessionTest, AStoryThatCannotBePlayedStopsAndAnotherCanFollow) {
    SeatOne("Ana");
    // No lines and a reason for the failure: the story cannot be opened, so the session goes to
    // Stopped and not back to Idle.
    session.Play(StorySource{"Gone", "gone.ZTB", std::nullopt, OpenFailure::NotFound});
    EXPECT_EQ(session.Phase(), SessionPhase::Stopped);
    EXPECT_EQ(session.Answer("word"), AnswerVerdict::NotPlaying);
    session.Play(Story(1));
    EXPECT_EQ(session.Phase(), SessionPhase::Playing);
    // The last title is looked at, so the check does not depend on whether the story that failed
    // told one.
    EXPECT_EQ(view.titles.back(), "Tale");
}

TEST_F(PlaySessionTest, EachPromptIsKeptOnceHoweverOftenItIsAsked) {
    ToldView soloView;
    PlaySession solo(soloView, Seating::OnePlayer);
    solo.Play(StorySource{"Tale", "tale.ZTB",
                          std::vector<std::string>{"Q", "[a noun] [a verb] [a noun] [a noun/2]"}});
    // Three answers for four requests: the last stays on show, and RequestsAsked() counts it
    // already.
    for (const char* word : {"cat", "ran", "dog"}) solo.Answer(word);
    ASSERT_EQ(solo.RequestsAsked(), 4);
    EXPECT_EQ(solo.Request(1)->prompt, solo.Request(3)->prompt);
    EXPECT_EQ(solo.Request(3)->prompt, solo.Request(4)->prompt) << "the tag is no part of the text";
    EXPECT_EQ(solo.Prompt(solo.Request(2)->prompt), "a verb");
}

// The record keeps each request's prompt number in as few bytes as the most prompts need: past 256
// and past 65,536 different prompts it widens, and the requests put before keep their prompts.
TEST_F(PlaySessionTest, EveryRequestKeepsItsPromptPastTheRecordsWidenings) {
    // 70,000 different prompts pass both 256 and 65,536, so both widenings take place in one
    // story.
    constexpr int kRequests = 70000;
    ToldView soloView;
    PlaySession solo(soloView, Seating::OnePlayer);
    solo.Play(Story(kRequests));
    // One answer fewer than there are requests, so that the last is asked but the story is not
    // finished.
    for (int i = 1; i < kRequests; ++i) solo.Answer("x");
    ASSERT_EQ(solo.RequestsAsked(), kRequests);
    // Mistakes are counted and checked once, since an EXPECT in the loop could print up to 70,000
    // failures.
    int wrong = 0;
    for (int n = 1; n <= kRequests; ++n) {
        if (solo.Prompt(solo.Request(n)->prompt) != "word " + std::to_string(n)) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(solo.Prompt(solo.Request(1)->prompt), "word 1");
    EXPECT_EQ(solo.Prompt(solo.Request(kRequests)->prompt), "word 70000");
}

}  // namespace
}  // namespace zt

namespace zt {
namespace {

// A list of three, full of players present or of leavers whose words the tale on show holds.
TEST(PlaySessionCreditTest, ALeaverKeepsTheirCreditUntilTheTaleIsPutAwayAndANewcomerWaits) {
    struct Case {
        const char* what;
        bool finishFirst;  // the leaver goes after the tale is finished, or in the middle of it
    };
    for (const Case test : {Case{"leaves mid-story", false}, Case{"leaves at the end", true}}) {
        SCOPED_TRACE(test.what);
        ToldView view;
        PlaySession session(view, Seating::Players, 3);
        for (const char* name : {"Ana", "Ben", "Cy"}) session.Seat(name);
        // Ana answers the first request in both cases. With three requests the others finish the
        // tale before she goes; with four she goes while it is being played.
        session.Play(Story(test.finishFirst ? 3 : 4));
        const PlayerId ana = session.Asked();
        // "owl" sets Ana's word apart from the "x" the others give, so that it can be found in the
        // pieces.
        ASSERT_EQ(session.Answer("owl", ana), AnswerVerdict::Taken);
        while (test.finishFirst && session.Phase() == SessionPhase::Playing) {
            ASSERT_EQ(session.Answer("x", session.Asked()), AnswerVerdict::Taken);
        }
        session.Leave(ana);
        // Two players present and one leaver fill the three places. The refusal says that a place
        // will come free with the next story, unlike Full.
        EXPECT_EQ(session.Seat("Dee").refusal, SeatRefusal::FullUntilNextStory);
        while (session.Phase() == SessionPhase::Playing) {
            ASSERT_EQ(session.Answer("x", session.Asked()), AnswerVerdict::Taken);
        }
        EXPECT_EQ(session.CreditedNames(), (std::vector<std::string>{"Ana", "Ben", "Cy"}));
        // The first piece is the story's own " Once ", so the first answer is at index 1.
        const std::vector<TalePiece> pieces = session.Pieces();
        ASSERT_GE(pieces.size(), 2u);
        EXPECT_EQ(pieces[1], (TalePiece{"owl", ana, true, 1})) << "the word keeps its player";
        EXPECT_EQ(session.NameOf(ana), "Ana");

        // The order matters: a new story must put the tale away before Dee can be seated in Ana's
        // place.
        session.Play(Story(1));
        const SeatOutcome dee = session.Seat("Dee");
        EXPECT_EQ(dee.refusal, SeatRefusal::None) << "the tale is put away, and Ana with it";
        EXPECT_EQ(session.Find(ana), nullptr);
        // Ana was seated first and had colour 0. Ben and Cy hold 1 and 2, so 0 is the one that is
        // free.
        EXPECT_EQ(session.Find(dee.player)->colour, 0) << "Dee takes the colour Ana left free";
    }
}

TEST(PlaySessionNightTest, OtherPlayersKeepTheirIdsColoursAndTheTurnGoesOn) {
    ToldView view;
    PlaySession session(view, Seating::OnePlayer);
    ASSERT_EQ(session.SetPlayers({"Ana", "Ben"}).problem, NameListProblem::None);
    EXPECT_TRUE(session.Shared());
    // A copy, so that ids from before can be compared after the list has been changed.
    const std::vector<SessionPlayer> before = session.Players();
    std::vector<std::string> starters;
    // Setting the same names again must not start the round anew: with one request a story, the
    // turn goes Ana, ben, Ana.
    for (int story = 0; story < 3; ++story) {
        // Each story the same players are set again, as the desktop does after its dialog.
        ASSERT_EQ(session.SetPlayers({"Ana", "ben"}).problem, NameListProblem::None);
        session.Play(Story(1));
        starters.push_back(session.NameOf(session.Asked()));
        ASSERT_EQ(session.Answer("x"), AnswerVerdict::Taken);
    }
    EXPECT_EQ(starters, (std::vector<std::string>{"Ana", "ben", "Ana"}));
    EXPECT_EQ(session.Players()[1].id, before[1].id);
    // Setting the list takes over the new spelling, unlike a player who comes back to their seat
    // and keeps the old one.
    EXPECT_EQ(session.Players()[1].name, "ben") << "the name as typed this time";

    const NameListCheck refused = session.SetPlayers({"Ana", "ANA"});
    EXPECT_EQ(refused.problem, NameListProblem::SameName);
    EXPECT_EQ(session.Phase(), SessionPhase::Finished) << "a refused list changes nothing";
    EXPECT_EQ(session.Players().size(), 2u);

    // The list follows the order given, so Ana moves to index 1 with her id unchanged. Ben had
    // colour 1, which is free for Cy.
    ASSERT_EQ(session.SetPlayers({"Cy", "Ana"}).problem, NameListProblem::None);
    EXPECT_EQ(session.Phase(), SessionPhase::Idle) << "the finished tale is put away";
    EXPECT_EQ(session.Players()[1].id, before[0].id);
    EXPECT_EQ(session.Players()[0].colour, 1) << "Cy takes the slot Ben left";

    ASSERT_EQ(session.SetPlayers({"Ana"}).problem, NameListProblem::None);
    EXPECT_FALSE(session.Shared()) << "one name plays alone";
    ASSERT_EQ(session.Players().size(), 1u) << "and stays listed";
    EXPECT_EQ(session.Players()[0].id, before[0].id);
    ASSERT_EQ(session.SetPlayers({}).problem, NameListProblem::None);
    EXPECT_FALSE(session.Shared()) << "no names: one player answers every request";
    EXPECT_TRUE(session.Players().empty());
    session.Play(Story(1));
    EXPECT_EQ(session.Asked(), kNobody);
}

// Request numbers run from 1 to the last one asked. Zero, a request still to come and an unknown
// prompt number give an empty result instead of an error.
TEST(PlaySessionNightTest, RequestsAndPromptsOutsideThoseAskedAreNothing) {
    ToldView view;
    PlaySession session(view, Seating::OnePlayer);
    EXPECT_FALSE(session.Request(1)) << "before any story";
    session.Play(Story(2));
    EXPECT_FALSE(session.Request(0));
    EXPECT_TRUE(session.Request(1));
    EXPECT_FALSE(session.Request(2)) << "not yet asked";
    EXPECT_EQ(session.Prompt(session.Request(1)->prompt), "word 1");
    EXPECT_EQ(session.Prompt(99), "");
}

// The one check behind the players dialog, --players and the browser page.
TEST(PlayerNamesTest, AListIsCheckedNameByNameAndCounted) {
    struct Case {
        std::vector<std::string> typed;
        BlankNames blanks;
        NameListProblem problem;
        // The place of the name at fault in the list as typed, blanks counted; 0 when the fault is
        // not one name's.
        std::size_t index;
        std::vector<std::string> names;
    };
    const std::string tooLong(25, 'n');
    // Skipped blanks still count for the place, so "B\tn" after a blank is at index 1. When blanks
    // are refused, the count is checked first and no names come back with TooFew or TooMany. Case
    // folding turns the sharp s into "ss", which makes the last name the same as the first.
    const std::vector<Case> cases = {
        {{"Ana", " Ben "}, BlankNames::Refused, NameListProblem::None, 0, {"Ana", "Ben"}},
        {{"Ana", "", "Ben", ""}, BlankNames::Skipped, NameListProblem::None, 0, {"Ana", "Ben"}},
        {{"Ana", ""}, BlankNames::Refused, NameListProblem::Blank, 1, {"Ana"}},
        {{"Ana", ""}, BlankNames::Skipped, NameListProblem::TooFew, 0, {"Ana"}},
        {{"Ana"}, BlankNames::Refused, NameListProblem::TooFew, 0, {}},
        {{"A", "B", "C", "D", "E", "F", "G", "H", "I"},
         BlankNames::Refused,
         NameListProblem::TooMany,
         0,
         {}},
        {{"Ana", tooLong}, BlankNames::Skipped, NameListProblem::TooLong, 1, {"Ana"}},
        {{"", "B\tn", "Ana"}, BlankNames::Skipped, NameListProblem::Hidden, 1, {}},
        {{"Stra\xC3\x9F"
          "e",
          "Ben", "STRASSE"},
         BlankNames::Refused,
         NameListProblem::SameName,
         2,
         {"Stra\xC3\x9F"
          "e",
          "Ben"}},
    };
    for (const Case& test : cases) {
        const NameListCheck check = CheckPlayerNames(test.typed, test.blanks);
        SCOPED_TRACE(test.typed.size());
        EXPECT_EQ(check.problem, test.problem);
        EXPECT_EQ(check.index, test.index);
        EXPECT_EQ(check.names, test.names);
    }
    EXPECT_EQ(CheckPlayerNames({"Ana", "ANA"}, BlankNames::Refused).sameName, "ANA");
}

}  // namespace
}  // namespace zt
