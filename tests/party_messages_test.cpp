// The party's messages: what the parser takes and refuses, that each phone's state holds its own
// request only and the host's none, that players are named by id, the welcome's limits, that
// the host view offers joining while a seat is free, and that what the host says crosses as
// phrases, worded as every other front end words it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "party/messages.h"
#include "wording/together_words.h"

namespace zt {
namespace {

using nlohmann::json;

// The expected kind is the position of an alternative in the ClientMessage variant: 0 to 8 are the
// accepted kinds in the order the table lists them, and 9 is MalformedMessage. Reordering the
// variant's alternatives therefore breaks this table even when the parser still works.
struct ParseCase {
    std::string text;
    std::size_t kind;  // the variant index expected
};

TEST(ParseClientMessage, TakesEachKindAndRefusesTheRest) {
    // Members may come in either order, but their set must be exact: one missing, one extra or one
    // of the wrong type gives 9. The player id 4294967296 is 2 to the power 32, one more than 32
    // unsigned bits hold. Cut down to 32 bits it would become 0, the id of a real player, so it
    // has to be refused and not wrapped.
    const std::vector<ParseCase> cases = {
        {R"({"type":"join","code":"ABC","name":"Ana"})", 0},
        {R"({"name":"Ana","code":"ABC","type":"join"})", 0},
        {R"({"type":"rejoin","code":"ABC","token":"t"})", 1},
        {R"({"type":"answer","text":"green"})", 2},
        {R"({"type":"leave"})", 3},
        {R"({"type":"host","token":"t"})", 4},
        {R"({"type":"start","token":"t"})", 5},
        {R"({"type":"again","token":"t"})", 6},
        {R"({"type":"skip","token":"t"})", 7},
        {R"({"type":"remove","token":"t","player":1})", 8},
        {R"({"player":0,"type":"remove","token":"t"})", 8},
        {R"({"type":"join","code":"ABC"})", 9},                         // a member missing
        {R"({"type":"join","code":"ABC","name":7})", 9},                // not a string
        {R"({"type":"join","code":"ABC","name":"A","extra":"x"})", 9},  // a member too many
        {R"({"type":"leave","why":"x"})", 9},
        {R"({"type":"skip"})", 9},
        {R"({"type":"skip","token":"t","name":"Ana"})", 9},
        {R"({"type":"skip","token":1})", 9},
        {R"({"type":"remove","token":"t"})", 9},
        {R"({"type":"remove","player":1})", 9},
        {R"({"type":"remove","token":"t","name":"Ana"})", 9},  // by name, as the first pages did
        {R"({"type":"remove","token":"t","player":"1"})", 9},
        {R"({"type":"remove","token":"t","player":1.5})", 9},
        {R"({"type":"remove","token":"t","player":4294967296})", 9},
        {R"({"type":"remove","token":"t","player":[1]})", 9},
        {R"({"type":"remove","token":"t","player":1,"why":"x"})", 9},
        {R"({"type":"dance"})", 9},
        {R"({"type":1})", 9},
        {R"({"text":"green"})", 9},
        {R"(["type","answer"])", 9},
        {R"({"type":"answer","text":"gr)", 9},
        {"", 9},
        {"\xff\xfe", 9},
    };
    // The cases are independent, so a failing one prints its message text and the loop goes on to
    // the next.
    for (const ParseCase& c : cases) {
        EXPECT_EQ(ParseClientMessage(c.text).index(), c.kind) << c.text;
    }
}

TEST(ParseClientMessage, KeepsTheMembersAsSent) {
    const ClientMessage join =
        ParseClientMessage(R"({"type":"join","code":"ab c","name":"A\u00e9"})");
    // The kind is asserted before std::get, which throws when the variant holds another
    // alternative.
    ASSERT_TRUE(std::holds_alternative<JoinMessage>(join));
    EXPECT_EQ(std::get<JoinMessage>(join).code, "ab c");
    EXPECT_EQ(std::get<JoinMessage>(join).name, "A\xC3\xA9");
    const ClientMessage remove = ParseClientMessage(R"({"type":"remove","token":"t1","player":7})");
    ASSERT_TRUE(std::holds_alternative<RemoveMessage>(remove));
    EXPECT_EQ(std::get<RemoveMessage>(remove).token, "t1");
    EXPECT_EQ(std::get<RemoveMessage>(remove).player, PlayerId{7});
    const ClientMessage skip = ParseClientMessage(R"({"type":"skip","token":"t2"})");
    ASSERT_TRUE(std::holds_alternative<SkipMessage>(skip));
    EXPECT_EQ(std::get<SkipMessage>(skip).token, "t2");
}

TEST(ParseClientMessage, RefusesAMessageOverFourKibibytes) {
    const std::string prefix = R"({"type":"answer","text":")";
    const std::string suffix = R"("})";
    // The envelope takes 25 bytes before the word and 2 after it, so this word is the limit less
    // 27 and the whole message is exactly kMaxMessageBytes long, which is still accepted.
    const std::string fits(kMaxMessageBytes - prefix.size() - suffix.size(), 'w');
    EXPECT_TRUE(std::holds_alternative<AnswerMessage>(ParseClientMessage(prefix + fits + suffix)));
    // One more letter makes the message a single byte too long while it stays well-formed JSON.
    // Only the length check can refuse it, and the reason confirms which check did.
    const ClientMessage over = ParseClientMessage(prefix + fits + "w" + suffix);
    ASSERT_TRUE(std::holds_alternative<MalformedMessage>(over));
    EXPECT_EQ(std::get<MalformedMessage>(over).reason, "the message is too long");
}

// A room in play with two players and a story of one request. Ana joined first, so the turn is
// hers, and her one answer finishes the story. GoogleTest builds a new fixture for each test, so a
// word given in one does not reach the next.
class StateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tests below write the ids 0 and 1 as plain numbers, so the set-up stops here if
        // joining ever hands out others.
        ASSERT_EQ(room.Join("Ana").player, PlayerId{0});
        ASSERT_EQ(room.Join("Ben").player, PlayerId{1});
        // The lines given to the room leave out the title, which is passed by itself: the first is
        // the author and the story's text follows.
        ASSERT_TRUE(room.Start(StorySource{
            "Hat", "hat.ZTB", std::vector<std::string>{"Quorvane", "My [a colour] hat."}}));
    }
    Room room{"ABCDEF"};
};

TEST_F(StateTest, OnlyThePlayerWhoseTurnItIsSeesTheRequest) {
    const json ana = json::parse(PlayerStateJson(room, PlayerId{0}));
    const json ben = json::parse(PlayerStateJson(room, PlayerId{1}));
    EXPECT_EQ(ana["phase"], "playing");
    EXPECT_EQ(ana["request"]["prompt"], "a colour");
    EXPECT_EQ(ana["request"]["number"], 1);
    EXPECT_EQ(ana["request"]["count"], 1);
    // Ben's state lacks the member altogether, so a page can tell whether to ask for a word by
    // looking for "request"; whose turn it is comes separately, in "turn".
    EXPECT_FALSE(ben.contains("request"));
    EXPECT_EQ(ben["turn"]["player"], 0) << "Ana's id";
    EXPECT_EQ(ben["players"][0]["name"], "Ana");
    const json host = json::parse(HostStateJson(room, {"http://127.0.0.1:9/", false}));
    EXPECT_FALSE(host.contains("request"));
    EXPECT_EQ(host["code"], "ABCDEF");
    EXPECT_EQ(host["joinAddress"], "http://127.0.0.1:9/");
    // The host still learns that a turn is under way, though not what was asked.
    EXPECT_NE(HostStateJson(room, {}).find("\"turn\""), std::string::npos);
}

TEST_F(StateTest, NoWordIsSentBeforeTheEndAndAllOfThemAfter) {
    ASSERT_EQ(room.Answer(PlayerId{0}, "mauve"), AnswerVerdict::Taken);
    // Ben gave no word himself, yet the finished tale reaches him whole.
    const json ben = json::parse(PlayerStateJson(room, PlayerId{1}));
    EXPECT_EQ(ben["phase"], "finished");
    EXPECT_EQ(ben["tale"]["credits"], "Words by \u2068Ana\u2069");
    const json pieces = ben["tale"]["pieces"];
    // The text "My [a colour] hat." is cut where the answer starts and ends: the story's words,
    // Ana's "mauve", then the story's words again. A player of -1 marks a piece that belongs to
    // nobody.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[1]["text"], "mauve");
    EXPECT_EQ(pieces[1]["player"], 0);
    EXPECT_EQ(pieces[0]["player"], -1);
}

// Ids stay as players go, so a page never takes one player for another when the list shifts.
TEST(StateOnTheWire, NamesPlayersByTheirIdsWhoeverLeaves) {
    Room room{"ABCDEF"};
    const PlayerId ana = room.Join("Ana").player;
    const PlayerId ben = room.Join("Ben").player;
    const PlayerId cy = room.Join("Cy").player;
    room.Leave(ana);  // gone with no word, so off the list: everyone after her moves up
    // The "/1" keeps the colour under the number 1 and {1} says it again later, so Ben's one
    // answer appears twice in the tale.
    ASSERT_TRUE(room.Start(StorySource{
        "Hat", "hat.ZTB", std::vector<std::string>{"Quorvane", "My [a colour/1] [a hat]. {1}!"}}));
    ASSERT_EQ(room.Answer(ben, "mauve"), AnswerVerdict::Taken);
    const json toCy = json::parse(PlayerStateJson(room, cy));
    EXPECT_EQ(toCy["you"], IdNumber(cy));
    // Cy now stands at index 1 in the list, but her id is still the one she was given as the third
    // to join. A page that used the index as an id would pick the wrong player.
    EXPECT_EQ(toCy["players"][1]["name"], "Cy");
    EXPECT_EQ(toCy["players"][1]["id"], IdNumber(cy));
    EXPECT_EQ(toCy["turn"]["player"], IdNumber(cy));
    EXPECT_EQ(json::parse(JoinedJson(room, cy))["you"], IdNumber(cy));
    ASSERT_EQ(room.Answer(cy, "fez"), AnswerVerdict::Taken);
    // The seven pieces are "My ", "mauve", a space, "fez", a full stop with a space, "mauve" again
    // and "!". The answers are thus at 1 and 3 and the repeat at 5.
    const json pieces = json::parse(SharedStateJson(room))["tale"]["pieces"];
    EXPECT_EQ(pieces[0]["player"], -1) << "the story's own words are nobody's";
    EXPECT_EQ(pieces[1]["player"], IdNumber(ben));
    EXPECT_EQ(pieces[3]["player"], IdNumber(cy));
    // The repeat is sent apart from the story's words, so a page can isolate it, but as nobody's.
    ASSERT_EQ(pieces.size(), 7u);
    EXPECT_EQ(pieces[5]["text"], "mauve");
    EXPECT_EQ(pieces[5]["player"], -1);
    EXPECT_EQ(pieces[5]["repeat"], true);
    EXPECT_EQ(pieces[1]["repeat"], false);
}

// These words are what the "phase" member of a state carries, so changing one changes what the
// pages must look for. Idle crosses as "lobby", not under its own name.
TEST(StateOnTheWire, NamesEachPhaseOnce) {
    EXPECT_EQ(PhaseName(SessionPhase::Idle), "lobby");
    EXPECT_EQ(PhaseName(SessionPhase::Playing), "playing");
    EXPECT_EQ(PhaseName(SessionPhase::Finished), "finished");
    EXPECT_EQ(PhaseName(SessionPhase::Stopped), "stopped");
}

TEST(Welcome, GivesTheLimitsTheHostHolds) {
    // A room size within bounds is passed on as it was set; the one of 40 below is cut to
    // kMostPlayersInARoom.
    const json limits = json::parse(WelcomeJson(Room{"ABCDEF", PartyLimits{5}}))["limits"];
    EXPECT_EQ(limits["longestName"], kLongestPlayerName);
    EXPECT_EQ(limits["longestAnswer"], kLongestSharedAnswer);
    EXPECT_EQ(limits["roomSize"], 5);
    EXPECT_EQ(json::parse(WelcomeJson(Room{"ABCDEF", PartyLimits{40}}))["limits"]["roomSize"],
              kMostPlayersInARoom)
        << "no more players than the palette has colours";
}

TEST(HostState, OffersTheJoinLineUntilTheRoomIsFullMidStoryToo) {
    Room room{"ABCDEF", PartyLimits{2}};
    // The state is written afresh at each call, so the answer follows the room as players come and
    // go.
    const auto joinOpen = [&] { return json::parse(HostStateJson(room, {}))["joinOpen"]; };
    const PlayerId ana = room.Join("Ana").player;
    ASSERT_TRUE(room.Start(
        StorySource{"Hat", "hat.ZTB", std::vector<std::string>{"Quorvane", "My [a colour] hat."}}));
    EXPECT_EQ(joinOpen(), true) << "a newcomer may still join the story";
    room.Join("Ben");
    EXPECT_EQ(joinOpen(), false) << "the room is full";
    // Ana leaves in mid-story, and a player who has left no longer counts against the two seats.
    room.Leave(ana);
    EXPECT_EQ(joinOpen(), true) << "a seat came free";
}

// The numbers are written out here instead of taken from the constants, so changing a default
// limit shows up as a changed text.
TEST(RefusalTexts, NameTheLimit) {
    const PartyLimits limits;
    EXPECT_EQ(SayInEnglish(JoinRefusalPhrase(SeatRefusal::Full, limits)),
              "The room is full: at most 12 players.");
    EXPECT_EQ(SayInEnglish(JoinRefusalPhrase(SeatRefusal::TooLong, limits)),
              "A name may have at most 24 characters.");
    EXPECT_EQ(SayInEnglish(AnswerRefusalPhrase(AnswerVerdict::TooLong)),
              "An answer may have at most 200 characters.");
    // The reason is a fixed code for programs to compare and is passed through untouched, whatever
    // the text says.
    EXPECT_EQ(json::parse(ErrorJson("wrong-code", Said("No.")))["reason"], "wrong-code");
}

// Each refusal crosses as its phrase, with its English beside it for drivers that read English.
struct RefusalCase {
    const char* what;
    Phrase said;
    // The whole object is compared, so a member too many fails as well as one missing.
    json phrase;
    const char* english;
};

TEST(PhrasesOnTheWire, EachRefusalCarriesItsSourceTextCountAndBlanks) {
    // "count" is the number that chooses between the "say" and "plural" texts, while "with" holds
    // the same number as a string to fill the {count} blank. The room of one shows the choice: it
    // carries both texts, but its English reads "1 player". A phrase without a number, such as the
    // blank answer's, has "say" alone.
    const std::vector<RefusalCase> cases = {
        {"a blank answer",
         AnswerRefusalPhrase(AnswerVerdict::Blank),
         {{"say", "Type a word first."}},
         "Type a word first."},
        {"a long answer",
         AnswerRefusalPhrase(AnswerVerdict::TooLong),
         {{"say", "An answer may have at most {count} character."},
          {"plural", "An answer may have at most {count} characters."},
          {"count", 200},
          {"with", {{"count", "200"}}}},
         "An answer may have at most 200 characters."},
        {"a full room of five",
         JoinRefusalPhrase(SeatRefusal::Full, PartyLimits{5}),
         {{"say", "The room is full: at most {count} player."},
          {"plural", "The room is full: at most {count} players."},
          {"count", 5},
          {"with", {{"count", "5"}}}},
         "The room is full: at most 5 players."},
        {"a room of one",
         JoinRefusalPhrase(SeatRefusal::Full, PartyLimits{1}),
         {{"say", "The room is full: at most {count} player."},
          {"plural", "The room is full: at most {count} players."},
          {"count", 1},
          {"with", {{"count", "1"}}}},
         "The room is full: at most 1 player."},
        {"a long name",
         JoinRefusalPhrase(SeatRefusal::TooLong, {}),
         {{"say", "A name may have at most {count} character."},
          {"plural", "A name may have at most {count} characters."},
          {"count", 24},
          {"with", {{"count", "24"}}}},
         "A name may have at most 24 characters."},
    };
    for (const RefusalCase& c : cases) {
        const json error = json::parse(ErrorJson("refused", c.said));
        EXPECT_EQ(error["phrase"], c.phrase) << c.what;
        EXPECT_EQ(error["text"], c.english) << c.what;
        EXPECT_EQ(error["reason"], "refused") << c.what;
    }
}

// The phrases made here hold the same English as the wording the terminal and the desktop show,
// so that the catalogue holds each text once.
TEST(PhrasesOnTheWire, SayInEnglishWhatTheSharedWordingSays) {
    for (const AnswerVerdict verdict : {AnswerVerdict::TooLong, AnswerVerdict::Hidden})
        EXPECT_EQ(SayInEnglish(AnswerRefusalPhrase(verdict)), RefusedAnswerText(verdict));
    // One problem is a mistake at a known line and column; the others are the ways a file can fail
    // to open, each with its own failure value.
    const std::vector<StoryProblem> problems = {
        StoryFault{MarkupFault::OpenBracket, 3, 22, "", "[an"},
        StoryUnreadable{OpenFailure::NotFound},
        StoryUnreadable{OpenFailure::NotARegularFile},
        StoryUnreadable{OpenFailure::TooLarge},
        StoryUnreadable{OpenFailure::Unreadable},
        StoryUnreadable{OpenFailure::InvalidName},
    };
    for (const StoryProblem& problem : problems) {
        EXPECT_EQ(SayInEnglish(*StoppedStoryPhrase(problem, "Broken")),
                  StoppedStoryText(problem, "Broken"));
    }
    const std::vector<std::string> names = {"Ana", "Ben", "Cy", "Dee"};
    // One to four names cover the shapes of the list: a name alone, two joined by "and", and
    // longer lists with commas before the last pair.
    for (std::size_t count = 1; count <= names.size(); ++count) {
        const std::vector<std::string> credited(names.begin(),
                                                names.begin() + static_cast<std::ptrdiff_t>(count));
        EXPECT_EQ(SayInEnglish(*CreditsPhrase(credited)), CreditsLine(credited)) << count;
    }
}

TEST(PhrasesOnTheWire, TheCreditsNameEachPlayerInABlankOfTheirOwn) {
    Room room{"ABCDEF"};
    for (const char* name : {"Ana", "Ben", "Cy"}) room.Join(name);
    ASSERT_TRUE(room.Start(
        StorySource{"Hat", "hat.ZTB",
                    std::vector<std::string>{"Quorvane", "My [a colour] [a noun] [a verb]."}}));
    // Asking the room whose turn it is gives one word each to Ana, Ben and Cy, so all three are
    // credited.
    for (const char* word : {"red", "hat", "sang"})
        ASSERT_EQ(room.Answer(room.CurrentPlayer(), word), AnswerVerdict::Taken);
    const json credits = json::parse(SharedStateJson(room))["tale"]["creditsPhrase"];
    // The list is built from nested phrases: the inner one joins Ana and Ben with a comma, and the
    // outer one adds Cy with "and". A translator can then reword each joint. Every name sits
    // between U+2068 and U+2069, which keep a name written right to left from disturbing the text
    // around it.
    const json expected = {
        {"say", "Words by {names}"},
        {"with",
         {{"names",
           {{"say", "{list} and {name}"},
            {"with",
             {{"list",
               {{"say", "{list}, {name}"},
                {"with", {{"list", "\u2068Ana\u2069"}, {"name", "\u2068Ben\u2069"}}}}},
              {"name", "\u2068Cy\u2069"}}}}}}}};
    EXPECT_EQ(credits, expected);
}

TEST(PhrasesOnTheWire, AStoppedStorySaysWhereItsFaultIs) {
    Room room{"ABCDEF"};
    room.Join("Ana");
    // The story starts in spite of its fault, because play meets {3}, which no request has filled,
    // only after the first answer.
    ASSERT_TRUE(
        room.Start(StorySource{"Broken", "broken.ZTB",
                               std::vector<std::string>{"Quorvane", "A [an adjective] dog {3}."}}));
    ASSERT_EQ(room.Answer(PlayerId{0}, "green"), AnswerVerdict::Taken);
    ASSERT_EQ(room.Phase(), SessionPhase::Stopped);
    const json state = json::parse(SharedStateJson(room));
    EXPECT_EQ(state["problemPhrase"]["say"],
              "The story \"{title}\" stops here: its file has a mistake at line {line}, column "
              "{column}. The host can mend it or choose another story.");
    EXPECT_EQ(state["problemPhrase"]["with"],
              json({{"title", "Broken"}, {"line", "3"}, {"column", "22"}}));
    EXPECT_EQ(state["problem"], SayInEnglish(*StoppedStoryPhrase(*room.StoppedBy(), "Broken")));
    // A stopped room can go straight on to another story, and doing so clears the stored problem.
    ASSERT_TRUE(room.PlayAgain(
        StorySource{"Hat", "hat.ZTB", std::vector<std::string>{"Quorvane", "My [a colour] hat."}}));
    EXPECT_FALSE(room.StoppedBy()) << "the next story has not stopped";
}

// The host view's lobby, as the host is told it: waiting, how many joined, or that everyone left.
TEST(PhrasesOnTheWire, TheLobbyCountsThePlayersAndSaysWhenEveryoneLeft) {
    Room room{"ABCDEF"};
    const auto lobby = [&] { return json::parse(HostStateJson(room, {}))["lobby"]; };
    EXPECT_EQ(lobby(), json({{"say", "Waiting for players to join…"}}));
    const PlayerId ana = room.Join("Ana").player;
    const PlayerId ben = room.Join("Ben").player;
    EXPECT_EQ(lobby()["count"], 2);
    EXPECT_EQ(SayInEnglish(LobbyPhrase(room)), "2 joined. Start when everyone is in.");
    ASSERT_TRUE(room.Start(
        StorySource{"Hat", "hat.ZTB", std::vector<std::string>{"Quorvane", "My [a colour] hat."}}));
    EXPECT_FALSE(json::parse(HostStateJson(room, {})).contains("lobby")) << "no lobby in play";
    // Ben is still present after Ana goes, so the story is put away only when he leaves too. The
    // room is then as empty as at the start, but its lobby text differs, so it remembers that a
    // story was dropped.
    room.Leave(ana);
    room.Leave(ben);
    EXPECT_EQ(lobby(), json({{"say",
                              "Everyone left, so the story was put away. Start again when "
                              "players have joined."}}));
}

}  // namespace
}  // namespace zt
