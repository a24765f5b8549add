// The terminal player: JSON scripting, the human terminal mode and its text handling.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <utility>
#include <variant>

#include "catalogue/catalogue.h"
#include "cli/command_line.h"
#include "cli/json_lines.h"
#include "cli/json_player.h"
#include "cli/save_prompt.h"
#include "cli/terminal_player.h"
#include "cli/terminal_text.h"
#include "common/app_values.h"
#include "common/text.h"
#include "fileutil/text_decoding.h"
#include "player_text_cases.h"
#include "sanitizer_build.h"
#include "tests/test_support.h"
#include "wording/failure_words.h"

namespace zt {
namespace {

using testing::kUnderAddressSanitizer;

using nlohmann::json;
using testing::StoryBytes;
using testing::TempDir;

// Splits the player's output into one parsed event per line. A blank or broken line throws, so the
// helper also checks that the output is well formed.
std::vector<json> Events(const std::string& output) {
    std::vector<json> events;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) events.push_back(json::parse(line));
    return events;
}

struct JsonRun {
    int status;
    std::vector<json> events;
    std::string errors;
};

// Hands the whole input over at once and returns what was written by the end. It cannot show when
// an event was written, which is why the lock-step test uses an input of its own. An empty list of
// players means playing alone.
JsonRun RunJson(const std::string& path, const std::string& input,
                const std::vector<std::string>& players = {}) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream errors;
    const int status = RunJsonStory(path, in, out, errors, players);
    return {status, Events(out.str()), errors.str()};
}

TEST(JsonPlayerTest, ReportsEveryEffectAsItHappens) {
    TempDir dir;
    const std::string path =
        dir.Write("T.ZTB", StoryBytes({"Tale", "Ann", "A [colour/1] hat. {1}!"}));
    const JsonRun run = RunJson(path,
                                "{\"font\": \"Big\"}\n"
                                "{\"response\": \"\"}\n"
                                "{\"response\": \" red \"}\n"
                                "{\"reload\": true}\n");
    EXPECT_EQ(run.status, 0);
    const std::vector<json> expected = {
        {{"event", "title"}, {"protocol", 4}, {"text", "Tale"}},
        {{"event", "author"}, {"text", "Ann"}},
        {{"count", 1}, {"event", "prompt"}, {"number", 1}, {"text", "colour"}},
        {{"event", "font"}, {"size", 9.75}},
        {{"event", "message"},
         {"reason", "empty-response"},
         {"title", "Quorvane"},
         {"text",
          "Enter a response to the request and then click on the Next Response button to "
          "continue."},
         {"style", 64}},
        // The repeat of the answer is story text, not an answer.
        {{"answers", {{{"length", 3}, {"request", "colour"}, {"start", 3}, {"text", "red"}}}},
         {"event", "finished"},
         {"text", " A red hat.  red!  "}},
        {{"event", "title"}, {"text", "Tale"}},
        {{"event", "author"}, {"text", "Ann"}},
        {{"count", 1}, {"event", "prompt"}, {"number", 1}, {"text", "colour"}},
    };
    EXPECT_EQ(run.events, expected);
}

// Input that a driver writes one command at a time: every read past the current command would
// wait, and records how many event lines the driver had received by then.
class LockStepInput : public std::streambuf {
  public:
    // The output is held by reference and read again at each refill, so it has to outlive this
    // buffer.
    LockStepInput(std::vector<std::string> commands, const std::ostringstream& out)
        : commands_(std::move(commands)), out_(out) {}
    // One entry for each time the reader ran out of input, the final read that meets the end
    // included.
    std::vector<long> eventsBeforeEachRead;

  protected:
    // The stream calls this when its current command is used up, which is the moment a real driver
    // would be waited for. The count is taken before the test for the end, so five commands leave
    // six entries. The get area points into current_, which must not change until the next refill.
    // Each command gets its line end here.
    int_type underflow() override {
        const std::string received = out_.str();
        eventsBeforeEachRead.push_back(std::count(received.begin(), received.end(), '\n'));
        if (next_ == commands_.size()) return traits_type::eof();
        current_ = commands_[next_++] + "\n";
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(current_[0]);
    }
    // Zero promises no characters beyond the current command, so a reader that asks how much is
    // ready learns nothing about the commands to come.
    std::streamsize showmanyc() override { return 0; }

  private:
    std::vector<std::string> commands_;
    const std::ostringstream& out_;
    std::size_t next_ = 0;
    std::string current_;
};

TEST(JsonPlayerTest, HandsOverEachCommandsEventsBeforeWaitingForTheNext) {
    TempDir dir;
    const std::string path =
        dir.Write("T.ZTB", StoryBytes({"Tale", "Ann", "A [colour/1] {1} [b]"}));
    std::ostringstream out;
    // The five commands cover the kinds of answer in turn: a setting, a refused response, an
    // accepted one, the one that ends the story and a fresh start.
    LockStepInput input({"{\"font\": \"Big\"}", "{\"response\": \"\"}", "{\"response\": \"red\"}",
                         "{\"response\": \"hat\"}", "{\"reload\": true}"},
                        out);
    std::istream in(&input);
    std::ostringstream errors;
    EXPECT_EQ(RunJsonStory(path, in, out, errors), 0);
    // title, author, prompt; font; message; prompt; finished; title, author, prompt.
    EXPECT_EQ(input.eventsBeforeEachRead, (std::vector<long>{3, 4, 5, 6, 7, 10}));
}

// A driver may wait for the events of each command: every command is answered by at least one
// event, in every phase of a game, alone or together, on a faulty story too; a blank line, which
// is passed over, by none.
TEST(JsonPlayerTest, AnswersEveryCommandWithAnEventAndABlankLineWithNone) {
    TempDir dir;
    const std::vector<std::string> stories = {
        dir.Write("GOOD.ZTB", StoryBytes({"Tale", "Ann", "A [colour] [thing]."})),
        dir.Write("BAD.ZTB", StoryBytes({"Tale", "Ann", "A [colour] {7} hat."})),
    };
    const std::vector<std::string> lines = {
        "{\"font\": \"Big\"}",
        "{\"response\": \" \"}",
        "",
        "{\"response\": \"red\"}",
        " \t\r",
        "{\"response\": \"box\", \"id\": 7}",
        "{\"response\": \"more\"}",
        "{\"font\": \"small\"}",
        "{\"reload\": true}",
        "{\"again\": true}",
        "{\"response\": \"x\"}",
    };
    for (const std::vector<std::string>& players :
         {std::vector<std::string>{}, std::vector<std::string>{"Ana", "Ben"}}) {
        for (const std::string& story : stories) {
            SCOPED_TRACE(story + (players.empty() ? " alone" : " together"));
            std::ostringstream out;
            LockStepInput input(lines, out);
            std::istream in(&input);
            std::ostringstream errors;
            EXPECT_EQ(RunJsonStory(story, in, out, errors, players), 0) << errors.str();
            ASSERT_EQ(input.eventsBeforeEachRead.size(), lines.size() + 1);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const long answered =
                    input.eventsBeforeEachRead[i + 1] - input.eventsBeforeEachRead[i];
                EXPECT_EQ(answered > 0, !IsBlankLine(lines[i])) << lines[i] << "\n" << out.str();
            }
        }
    }
}

// Members a command does not know are passed over, so that a later version may add some, and
// blank lines are no command at all: the game goes as without them.
TEST(JsonPlayerTest, PassesOverUnknownMembersAndBlankLines) {
    TempDir dir;
    const std::string path = dir.Write("T.ZTB", StoryBytes({"Tale", "Ann", "A [colour] [thing]."}));
    const std::string plain =
        "{\"response\": \"red\"}\n{\"font\": \"big\"}\n{\"reload\": true}\n{\"again\": true}\n";
    const std::vector<std::string> inputs = {
        "{\"response\": \"red\", \"id\": 7}\n{\"font\": \"big\", \"why\": [1, {\"a\": null}]}\n"
        "{\"note\": \"x\", \"reload\": true}\n{\"again\": true, \"Again\": false}\n",
        "\n" + plain,
        "{\"response\": \"red\"}\n   \n\t\n{\"font\": \"big\"}\r\n\r\n{\"reload\": true}\n\n"
        "{\"again\": true}\n\n",
    };
    const JsonRun expected = RunJson(path, plain, {"Ana", "Ben"});
    ASSERT_EQ(expected.status, 0);
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        const JsonRun run = RunJson(path, input, {"Ana", "Ben"});
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.events, expected.events);
    }
}

TEST(JsonPlayerTest, RefusesAMalformedLineNamingIt) {
    TempDir dir;
    const std::string path = dir.Write("T.ZTB", StoryBytes({"Tale", "Ann", "[a] [b]"}));
    for (const std::string bad :
         {"not json", "[1]", "{}", "{\"response\": 4}", "{\"reload\": false}",
          "{\"font\": \"Big\", \"reload\": true}", "{\"answer\": \"x\"}",
          "{\"response\": \"x\", \"response\": \"y\"}", "{\"font\": 1}"}) {
        SCOPED_TRACE(bad);
        const JsonRun run =
            RunJson(path, "{\"response\": \"x\"}\n" + bad + "\n{\"response\": \"y\"}\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.errors.find("line 2"), std::string::npos) << run.errors;
        // The message names every command there is.
        for (const char* command : {"{\"response\": TEXT}", "{\"font\": DIRECTION}",
                                    "{\"reload\": true}", "{\"again\": true}"}) {
            EXPECT_NE(run.errors.find(command), std::string::npos) << run.errors;
        }
        EXPECT_EQ(run.events.back(),
                  (json{{"count", 2}, {"event", "prompt"}, {"number", 2}, {"text", "b"}}));
    }
}

// The lines are cut from blocks of input: a line's number stays right wherever it lies, the last
// one without its line end included, and a NUL byte still spoils a line.
TEST(JsonPlayerTest, NamesTheLineOfAMalformedCommandWhereverItLies) {
    using namespace std::string_literals;
    TempDir dir;
    const std::string path = dir.Write("T.ZTB", StoryBytes({"Tale", "Ann", "[a] [b] [c]"}));
    const std::string x = "{\"response\": \"x\"}\n";
    const std::string longButGood = "{\"response\": \"" + std::string(150000, 'x') + "\"}\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {x + x + "nonsense", "line 3"},
        {x + "{\"response\": \"x\0\"}\n"s + x, "line 2"},
        {"{\"response\": \"x\"}\0\n"s + x, "line 1"},
        {x + longButGood + "nonsense\n", "line 3"},
    };
    for (const auto& [input, where] : cases) {
        SCOPED_TRACE(where);
        const JsonRun run = RunJson(path, input);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.errors.find(where + " is not a command"), std::string::npos) << run.errors;
    }
}

TEST(JsonPlayerTest, EscapesControlCharactersAndReportsAMissingFile) {
    TempDir dir;
    const std::string path = dir.Write("T.ZTB", StoryBytes({"Evil\x1b[2J", "Ann", "x"}));
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream errors;
    RunJsonStory(path, in, out, errors);
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos);
    EXPECT_NE(out.str().find("Evil\\u001b[2J"), std::string::npos);

    // An unreadable story ends the player right after its event, before any command is read.
    const JsonRun missing = RunJson(dir.Folder() + "NONE.ZTB", "{\"response\": \"x\"}\n");
    EXPECT_EQ(missing.status, 1);
    ASSERT_EQ(missing.events.size(), 2u);
    EXPECT_EQ(missing.events[0], (json{{"event", "title"}, {"protocol", 4}, {"text", ""}}));
    EXPECT_EQ(missing.events[1]["style"], 16);
    EXPECT_EQ(missing.events[1]["reason"], "unreadable");
    EXPECT_EQ(missing.events[1]["failure"], "not-found");
}

// Each message event carries the machine's fields beside the message box's words.
TEST(JsonPlayerTest, EachMessageEventCarriesItsReasonAndPlace) {
    TempDir dir;
    struct Case {
        std::vector<std::string> storyLines;
        std::string input;
        json fields;  // the event's members but the words
    };
    const std::vector<Case> cases = {
        {{"[a]"}, "{\"response\": \"  \"}\n", {{"event", "message"}, {"reason", "empty-response"}}},
        {{"ok [a]", "x", "bad {9} z"},
         "{\"response\": \"w\"}\n",
         {{"column", 5},
          {"event", "message"},
          {"fault", 6},
          {"line", 5},
          {"markup", "{9}"},
          {"reason", "corrupt"}}},
        {{"\xE6\x97\xA5\xE6\x9C\xAC [/3]"},
         "",
         {{"column", 4},
          {"event", "message"},
          {"fault", 3},
          {"line", 3},
          {"markup", "[/3]"},
          {"reason", "corrupt"}}},
        {{"a [never closed", "b"},
         "",
         {{"column", 3},
          {"event", "message"},
          {"fault", 1},
          {"line", 3},
          {"markup", "[never closed"},
          {"reason", "corrupt"}}},
        {{"  "},
         "",
         {{"column", 1},
          {"event", "message"},
          {"fault", 7},
          {"line", 3},
          {"markup", ""},
          {"reason", "corrupt"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storyLines[0]);
        std::vector<std::string> lines = {"Tale", "Ann"};
        lines.insert(lines.end(), c.storyLines.begin(), c.storyLines.end());
        const std::string path = dir.Write("T.ZTB", StoryBytes(lines));
        const JsonRun run = RunJson(path, c.input);
        // A faulty story still ends with status 0 here, unlike one that cannot be read: the fault
        // is reported as an event and the input is used up normally.
        EXPECT_EQ(run.status, 0);
        const auto message = std::find_if(run.events.begin(), run.events.end(),
                                          [](const json& e) { return e["event"] == "message"; });
        ASSERT_NE(message, run.events.end());
        // The words are checked one by one and then taken out of this copy, so what is left must
        // equal the expected members exactly. An extra member fails the test as much as a missing
        // one.
        json fields = *message;
        const std::string title = fields["title"];
        // A corrupt story is titled with its path, while a refused response carries the general
        // title.
        EXPECT_EQ(title, c.fields["reason"] == "corrupt" ? "Zanytale File: " + path : MakerTitle);
        EXPECT_EQ(fields["style"], 64);
        EXPECT_FALSE(fields["text"].get<std::string>().empty());
        for (const char* words : {"style", "text", "title"}) fields.erase(words);
        EXPECT_EQ(fields, c.fields);
    }
}

// A response after the end is answered with an "ignored" event; the finished story stays.
TEST(JsonPlayerTest, AResponseAfterTheEndIsIgnoredAndChangesNothing) {
    TempDir dir;
    const std::string path =
        dir.Write("T.ZTB", StoryBytes({"Tale", "Ann", "It was [a word]. End"}));
    // The second and third responses both come after the end. The empty one is ignored like the
    // other, without the message an empty response draws during play. The reload then proves that
    // the player still takes commands.
    const JsonRun run = RunJson(path,
                                "{\"response\": \"big\"}\n{\"response\": \"more.\"}\n"
                                "{\"response\": \"\"}\n{\"reload\": true}\n");
    EXPECT_EQ(run.status, 0);
    const json ignored = {{"event", "ignored"},
                          {"reason", "finished"},
                          {"text", "The story is finished: it takes no more responses."}};
    // Nine events in all: title, author, prompt, finished, two ignored, and the three that the
    // reload writes again. The count is asserted because the lines below index up to 8.
    ASSERT_EQ(run.events.size(), 9u);
    EXPECT_EQ(
        run.events[3],
        (json{{"answers", {{{"length", 3}, {"request", "a word"}, {"start", 8}, {"text", "big"}}}},
              {"event", "finished"},
              {"text", " It was big.  End"}}));
    EXPECT_EQ(run.events[4], ignored);
    EXPECT_EQ(run.events[5], ignored);
    EXPECT_EQ(run.events[6], (json{{"event", "title"}, {"text", "Tale"}}));
    EXPECT_EQ(run.events[8]["event"], "prompt");
}

// A response with no request on show changes nothing and is answered with why: together, the
// ignored event saying whether the story finished or stopped at a fault; alone, as the story has
// always answered, the fault's message again.
TEST(JsonPlayerTest, AResponseWithNoRequestOnShowSaysWhy) {
    TempDir dir;
    const std::string good = dir.Write("GOOD.ZTB", StoryBytes({"Tale", "Ann", "A [colour]."}));
    const std::string faulty = dir.Write("BAD.ZTB", StoryBytes({"Tale", "Ann", "A [colour] {7}."}));
    struct Case {
        std::string story;
        std::vector<std::string> players;
        json answer;  // the last event's event and reason
    };
    const std::vector<Case> cases = {
        {good, {}, {{"event", "ignored"}, {"reason", "finished"}}},
        {good, {"Ana", "Ben"}, {{"event", "ignored"}, {"reason", "finished"}}},
        {faulty, {"Ana", "Ben"}, {{"event", "ignored"}, {"reason", "stopped"}}},
        {faulty, {}, {{"event", "message"}, {"reason", "corrupt"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story + (c.players.empty() ? " alone" : " together"));
        const JsonRun stopped = RunJson(c.story, "{\"response\": \"red\"}\n", c.players);
        const JsonRun run =
            RunJson(c.story, "{\"response\": \"red\"}\n{\"response\": \"more\"}\n", c.players);
        ASSERT_EQ(run.events.size(), stopped.events.size() + 1);
        EXPECT_EQ(run.events.back()["event"], c.answer["event"]);
        EXPECT_EQ(run.events.back()["reason"], c.answer["reason"]);
    }
}

// An answer's place in the finished event is counted in characters, as a script's strings are.
TEST(JsonPlayerTest, AnswerPlacesAreCountedInCharacters) {
    TempDir dir;
    const std::string path =
        dir.Write("T.ZTB", StoryBytes({"Tale", "Ann", "\xE6\x97\xA5\xE6\x9C\xAC [a/1]. {1} [b]"}));
    // The first answer has a letter of two bytes and a sentence end inside it, and the second is
    // one character of four bytes. Byte offsets and character offsets therefore disagree from the
    // start of the line onwards.
    const JsonRun run = RunJson(
        path, "{\"response\": \"caf\xC3\xA9. ok\"}\n{\"response\": \"\xF0\x9F\x98\x80\"}\n");
    ASSERT_FALSE(run.events.empty());
    const json& finished = run.events.back();
    ASSERT_EQ(finished["event"], "finished");
    // Where each character of the finished text starts, in bytes; one more for its end.
    const std::string bytes = finished["text"];
    // Maps a character's number to its byte offset, so that places counted in characters can be
    // checked against the UTF-8 text.
    std::vector<std::size_t> characterStarts;
    for (std::size_t at = 0; at < bytes.size(); at += Utf8CharLength(bytes, at)) {
        characterStarts.push_back(at);
    }
    // An answer that ends with the text has start + length equal to the number of characters. This
    // extra entry gives that sum a byte offset as well.
    characterStarts.push_back(bytes.size());
    // Answers are given as they read in the story: the space after the period in "ok" has been
    // doubled, which makes the first one 9 characters in 10 bytes.
    const std::vector<std::string> answers = {"caf\xC3\xA9.  ok", "\xF0\x9F\x98\x80"};
    ASSERT_EQ(finished["answers"].size(), answers.size());
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const json& answer = finished["answers"][i];
        EXPECT_EQ(answer["text"], answers[i]);
        const std::size_t start = answer["start"];
        const std::size_t length = answer["length"];
        // Checked before the table is indexed, so a wrong place fails the test and does not read
        // past its end.
        ASSERT_LT(start + length, characterStarts.size());
        const std::size_t from = characterStarts[start];
        EXPECT_EQ(bytes.substr(from, characterStarts[start + length] - from), answers[i]);
        EXPECT_EQ(length, Utf8CharCount(answers[i]));
    }
}

// The "player" members of the events of `kind`, in order: in each answer of a finished event,
// else in the event itself; "-" where the member is absent.
std::vector<std::string> PlayersNamed(const std::vector<json>& events, const std::string& kind) {
    std::vector<std::string> names;
    const auto name = [&](const json& object) {
        // The dash keeps a place for an event without a player, so the result lines up with the
        // requests and an absent name cannot shift those after it.
        names.push_back(object.contains("player") ? object["player"].get<std::string>() : "-");
    };
    for (const json& event : events) {
        if (event["event"] != kind) continue;
        if (kind != "finished") name(event);
        if (kind == "finished") {
            for (const json& answer : event["answers"]) name(answer);
        }
    }
    return names;
}

// Played together, an answer follows the one rule for what other players see; the reason for a
// refusal is named, and the request stays on show.
TEST(JsonPlayerTest, AnswersPlayedTogetherFollowThePlayersRule) {
    TempDir dir;
    const std::string path = dir.Write("T.ZTB", StoryBytes({"Tale", "Ann", "A [noun]."}));
    for (const testing::PlayerTextCase& test : testing::kPlayerTextCases) {
        if (!IsValidUtf8(test.typed)) continue;  // no JSON string holds it
        SCOPED_TRACE(test.what);
        const JsonRun run =
            RunJson(path, json{{"response", test.typed}}.dump() + "\n", {"Ana", "Ben"});
        ASSERT_EQ(run.events.size(), 4u);
        const json& last = run.events.back();
        switch (test.verdict) {
            case TextVerdict::Taken:
            case TextVerdict::TooLong:  // the name table's overlong row is no overlong answer
                ASSERT_EQ(last["event"], "finished");
                EXPECT_EQ(last["answers"][0]["text"],
                          test.verdict == TextVerdict::Taken ? test.text : test.typed);
                break;
            case TextVerdict::Blank:
                EXPECT_EQ(last["reason"], "empty-response");
                break;
            case TextVerdict::Hidden:
                EXPECT_EQ(last["reason"], "response-hidden-characters");
                break;
        }
    }
}

// Playing together, each prompt and each answer names the player whose turn it is, dealt round
// and round over the requests, a repeat asking nobody; alone, no event names a player.
TEST(JsonPlayerTest, NamesThePlayerOfEveryPromptAndAnswerInTurn) {
    TempDir dir;
    // Five requests and four repeats. Repeats stand between the requests so that a turn wrongly
    // spent on one of them would shift the names of the requests after it.
    const std::string path =
        dir.Write("T.ZTB", StoryBytes({"Tale", "Ann", "[a/1] {1} [b]. [c/2] {2} {1} [d] [e] {2}"}));
    const std::string input =
        "{\"response\": \"1\"}\n{\"response\": \"2\"}\n{\"response\": \"3\"}\n"
        "{\"response\": \"4\"}\n{\"response\": \"5\"}\n";
    struct Case {
        std::vector<std::string> players;
        std::vector<std::string> named;  // per request
    };
    // With three players request n goes to player (n - 1) modulo 3: the fourth is Ana's again and
    // the fifth Ben's. The names with quotes, a backslash and a letter outside ASCII have to
    // survive the JSON quoting unchanged. Without players each place reads "-".
    const std::vector<Case> cases = {
        {{"Ana", "Ben", "Cy"}, {"Ana", "Ben", "Cy", "Ana", "Ben"}},
        {{"Ana", "Ben"}, {"Ana", "Ben", "Ana", "Ben", "Ana"}},
        {{"\"Q\" \\ Zo\xC3\xAB", "Ben"},
         {"\"Q\" \\ Zo\xC3\xAB", "Ben", "\"Q\" \\ Zo\xC3\xAB", "Ben", "\"Q\" \\ Zo\xC3\xAB"}},
        {{}, {"-", "-", "-", "-", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players.empty() ? "alone" : c.players[0]);
        const JsonRun run = RunJson(path, input, c.players);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(PlayersNamed(run.events, "prompt"), c.named);
        // The same five names are expected of the answers, which also shows that the four repeats
        // are not counted among them.
        EXPECT_EQ(PlayersNamed(run.events, "finished"), c.named);
        for (const json& event : run.events) {
            if (event["event"] != "prompt" && event["event"] != "finished") {
                EXPECT_FALSE(event.contains("player")) << event;
            }
        }
    }
}

// The members go out in the sorted order of their names, the player's between number and text.
TEST(JsonPlayerTest, WritesThePlayerInTheSortedOrderOfTheMembers) {
    TempDir dir;
    const std::string path = dir.Write("T.ZTB", StoryBytes({"Tale", "Ann", "A [colour] hat."}));
    std::istringstream in("{\"response\": \"red\"}\n");
    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(RunJsonStory(path, in, out, errors, {"Ana", "Ben"}), 0);
    EXPECT_EQ(
        out.str(),
        "{\"event\":\"title\",\"protocol\":4,\"text\":\"Tale\"}\n"
        "{\"event\":\"author\",\"text\":\"Ann\"}\n"
        "{\"count\":1,\"event\":\"prompt\",\"number\":1,\"player\":\"Ana\",\"text\":\"colour\"}\n"
        "{\"answers\":[{\"length\":3,\"player\":\"Ana\",\"request\":\"colour\",\"start\":3,"
        "\"text\":\"red\"}],\"event\":\"finished\",\"text\":\" A red hat.  \"}\n");
}

// Input that does `before` when the player first waits for it, as a file changed while a driver
// thinks, then holds `text`.
class InputAfter : public std::streambuf {
  public:
    InputAfter(std::function<void()> before, std::string text)
        : before_(std::move(before)), text_(std::move(text)) {}

  protected:
    int_type underflow() override {
        if (before_) std::exchange(before_, nullptr)();
        if (gptr() == text_.data() + text_.size()) return traits_type::eof();
        setg(text_.data(), text_.data(), text_.data() + text_.size());
        return text_.empty() ? traits_type::eof() : traits_type::to_int_type(text_[0]);
    }
    std::streamsize showmanyc() override { return 0; }

  private:
    std::function<void()> before_;
    std::string text_;
};

// Reload and again read the story file afresh: its title as it is now, in the title event and in
// the heading of the message of a fault it now has.
TEST(JsonPlayerTest, ReloadAndAgainReadTheTitleAfresh) {
    for (const char* command : {"{\"reload\": true}\n", "{\"again\": true}\n"}) {
        SCOPED_TRACE(command);
        TempDir dir;
        const std::string path = dir.Write("T.ZTB", StoryBytes({"Old", "Ann", "A [colour] hat."}));
        InputAfter input(
            [&] {
                dir.Write("T.ZTB", StoryBytes({"New", "Bea", "A {5} hat."}));
            },
            command);
        std::istream in(&input);
        std::ostringstream out;
        std::ostringstream errors;
        EXPECT_EQ(RunJsonStory(path, in, out, errors), 0);
        const std::vector<json> events = Events(out.str());
        ASSERT_EQ(events.size(), 6u) << out.str();
        EXPECT_EQ(events[0]["text"], "Old");
        EXPECT_EQ(events[3], (json{{"event", "title"}, {"text", "New"}}));
        EXPECT_EQ(events[4], (json{{"event", "author"}, {"text", "Bea"}}));
        EXPECT_EQ(events[5]["reason"], "corrupt");
        EXPECT_TRUE(events[5]["text"].get<std::string>().starts_with(
            "The Zanytale file for \"New\" is corrupt."))
            << events[5];
    }
}

// A reload opens the same game again, the same player first; "again" plays a new game of the
// story, the next player first.
TEST(JsonPlayerTest, AgainHandsTheFirstRequestOnAndAReloadDoesNot) {
    TempDir dir;
    const std::string path = dir.Write("T.ZTB", StoryBytes({"Tale", "Ann", "A [colour] [thing]."}));
    const std::string reload = "{\"reload\": true}\n";
    const std::string again = "{\"again\": true}\n";
    const std::string answer = "{\"response\": \"x\"}\n";
    const std::vector<std::string> three = {"Ana", "Ben", "Cy"};
    struct Case {
        std::string input;
        std::vector<std::string> players;
        std::vector<std::string> named;  // of every prompt
    };
    const std::vector<Case> cases = {
        {reload + reload, three, {"Ana", "Ana", "Ana"}},
        {again + again + again, three, {"Ana", "Ben", "Cy", "Ana"}},
        {answer + again + answer + reload, three, {"Ana", "Ben", "Ben", "Cy", "Ben"}},
        {answer + answer + again + answer + answer, three, {"Ana", "Ben", "Ben", "Cy"}},
        // Three whole stories in a row with two players: each begun by the next.
        {answer + answer + again + answer + answer + again + answer,
         {"Ana", "Ben"},
         {"Ana", "Ben", "Ben", "Ana", "Ana", "Ben"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const JsonRun run = RunJson(path, c.input, c.players);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(PlayersNamed(run.events, "prompt"), c.named);
    }
    // Alone, "again" opens the story again as a reload does.
    const JsonRun alone = RunJson(path, answer + again);
    const std::vector<json> expected = {
        {{"event", "title"}, {"text", "Tale"}},
        {{"event", "author"}, {"text", "Ann"}},
        {{"count", 2}, {"event", "prompt"}, {"number", 1}, {"text", "colour"}},
    };
    ASSERT_EQ(alone.events.size(), 7u);
    EXPECT_EQ(std::vector<json>(alone.events.begin() + 4, alone.events.end()), expected);
}

// A story that cannot be read ends the player at once with status 1, its event saying why.
TEST(JsonPlayerTest, AnUnreadableStoryEndsWithStatusOneAfterItsEvent) {
    TempDir dir;
    const std::string fifo = dir.PathOf("PIPE.ZTB");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = dir.Write("LARGE.ZTB", "Big\r\n");
    std::filesystem::resize_file(large, std::uintmax_t{256} << 20 | 1);
    std::vector<std::pair<std::string, std::string>> cases = {
        {dir.PathOf("NONE.ZTB"), "not-found"},
        {fifo, "not-a-regular-file"},
        {"/dev/zero", "not-a-regular-file"},
        {large, "too-large"},
        {"", "invalid-name"},
    };
    // Root reads a file whatever its permissions say.
    if (::geteuid() != 0) {
        const std::string locked = dir.Write("LOCKED.ZTB", StoryBytes({"L", "A", "[a]"}));
        EXPECT_EQ(::chmod(locked.c_str(), 0), 0);
        cases.emplace_back(locked, "unreadable");
    }
    for (const auto& [path, failure] : cases) {
        SCOPED_TRACE(path);
        const JsonRun run = RunJson(path, "{\"response\": \"x\"}\n{\"reload\": true}\n");
        EXPECT_EQ(run.status, 1);
        ASSERT_EQ(run.events.size(), 2u);
        EXPECT_EQ(run.events[0], (json{{"event", "title"}, {"protocol", 4}, {"text", ""}}));
        EXPECT_EQ(run.events[1]["failure"], failure);
        EXPECT_EQ(run.events[1]["path"], path);
        EXPECT_EQ(run.events[1]["reason"], "unreadable");
        EXPECT_EQ(run.events[1]["style"], 16);
        EXPECT_EQ(run.errors, "");
    }
}

// Each story is listed with its path, so that a driver can play it and tell two of one title
// apart; an empty list is marked as no story, and a folder named that cannot be listed is an
// error event with status 1.
TEST(JsonPlayerTest, ListsEachStoryByItsPathAndEachUnlistableFolderByItsReason) {
    TempDir dir;
    const std::string full = dir.MakeFolder("full") + "/";
    dir.Write("full/A.ZTB", "Same\r\n");
    dir.Write("full/B.ZTB", "Same\r\n");
    const std::string empty = dir.MakeFolder("empty");
    const std::string file = dir.Write("FILE.ZTB", "Story\r\n");
    const std::string missing = dir.PathOf("NONE");
    const auto error = [](const std::string& folder, const char* reason, const std::string& text) {
        return json{{"event", "error"},
                    {"folder", folder},
                    {"protocol", 4},
                    {"reason", reason},
                    {"text", text}};
    };
    struct Case {
        std::string folder;
        int status;
        std::vector<json> events;
    };
    std::vector<Case> cases = {
        {full,
         0,
         {{{"event", "list"}, {"path", full + "A.ZTB"}, {"protocol", 4}, {"text", "Same"}},
          {{"event", "list"}, {"path", full + "B.ZTB"}, {"text", "Same"}}}},
        {empty,
         0,
         {{{"event", "message"},
           {"protocol", 4},
           {"reason", "no-stories"},
           {"style", 16},
           {"text", kNoStoriesMessage},
           {"title", MakerTitle}},
          {{"empty", true}, {"event", "list"}, {"text", "(none available)"}}}},
        {missing,
         1,
         {error(missing, "not-found", "There is no folder \"" + missing + "\" to list.")}},
        {file, 1, {error(file, "not-a-folder", "There is no folder \"" + file + "\" to list.")}},
    };
    // Root reads a folder whatever its permissions say.
    if (::geteuid() != 0) {
        const std::string locked = dir.MakeFolder("locked");
        EXPECT_EQ(::chmod(locked.c_str(), 0), 0);
        cases.push_back(
            {locked,
             1,
             {error(locked, "unreadable",
                    "The folder \"" + locked + "\" cannot be read: Permission denied.")}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        std::ostringstream out;
        EXPECT_EQ(RunJsonList({c.folder}, true, out), c.status);
        EXPECT_EQ(Events(out.str()), c.events);
    }
}

// Every sample story, played by the real program to its end, draws no message at all.
TEST(JsonPlayerTest, EverySampleStoryPlaysToItsEnd) {
    TempDir dir;
    int stories = 0;
    // The sample folder is fixed when the tests are built. The ending is compared in capitals, so
    // a sample named .ztb would be passed over here.
    for (const auto& entry : std::filesystem::directory_iterator(ZT_STORIES_DIR)) {
        if (entry.path().extension() != ".ZTB") continue;
        ++stories;
        SCOPED_TRACE(entry.path().string());
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), {});
        // One response is prepared for each opening bracket. This relies on the samples using "["
        // for requests alone, and the number of prompts is compared with it further down.
        const auto requests = std::count(bytes.begin(), bytes.end(), '[');
        std::string input;
        for (long i = 0; i < requests; ++i)
            input += "{\"response\": \"word" + std::to_string(i) + "\"}\n";
        const std::string inputPath = dir.Write("input.jsonl", input);
        const std::string outputPath = (dir.Path() / "output.jsonl").string();
        const std::string command = std::string(ZT_CLI_PATH) + " --json '" + entry.path().string() +
                                    "' < '" + inputPath + "' > '" + outputPath + "'";
        // A failed run stops the test here, as its output could be partial and the checks on it
        // would say little.
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream output(outputPath);
        const std::vector<json> events =
            Events(std::string((std::istreambuf_iterator<char>(output)), {}));
        ASSERT_FALSE(events.empty());
        const auto count = [&](const char* kind) {
            return std::count_if(events.begin(), events.end(),
                                 [&](const json& e) { return e["event"] == kind; });
        };
        EXPECT_EQ(count("message"), 0);
        EXPECT_EQ(count("prompt"), requests);
        EXPECT_EQ(count("finished"), 1);
        // The finished event has to be the last, so the responses were neither too few nor
        // followed by an ignored one.
        EXPECT_EQ(events.back()["event"], "finished");
        // The words typed hold no brackets or braces, so one left in the text would be markup that
        // was not replaced.
        EXPECT_EQ(events.back()["text"].get<std::string>().find_first_of("[]{}"),
                  std::string::npos);
    }
    // Without this an empty folder would pass, as the loop would check nothing.
    EXPECT_GE(stories, 6);
}

// Plays the catalogue of `folder` with `input` typed, wrapping at `columns`; returns the output.
std::string PlayInTerminal(const std::vector<std::string>& folders, const std::string& input,
                           std::size_t columns = 80, const std::vector<std::string>& players = {},
                           int expectedStatus = 0) {
    std::istringstream in(input);
    std::ostringstream out;
    const auto reader = MakeStreamReader(in, out);
    EXPECT_EQ(RunTerminalCatalogue(folders, {*reader, out, [columns] { return columns; }}, players),
              expectedStatus);
    return out.str();
}

TEST(TerminalPlayerTest, PlaysAChosenStoryAndDefusesControlCharacters) {
    TempDir dir;
    dir.Write("A.ZTB", StoryBytes({"Bell\x07 and \x1b[31mred", "Ann", "A [thing] here. End"}));
    // Typed in order: a number beyond the list, a word that is no number, the story, an empty
    // answer that is refused, the word with blanks around it, an empty line that skips saving, and
    // q at the list.
    const std::string shown = PlayInTerminal({dir.Folder()}, "2\nx\n1\n\n  lamp \n\nq\n");
    EXPECT_EQ(shown.find_first_of("\x07\x1b"), std::string::npos);
    EXPECT_NE(shown.find("1. Bell? and ?[31mred"), std::string::npos);
    EXPECT_NE(shown.find("Please type a number from 1 to 1."), std::string::npos);
    EXPECT_NE(shown.find("Type of response needed: thing"), std::string::npos);
    EXPECT_NE(shown.find("Type a word and press Enter."), std::string::npos);
    EXPECT_NE(shown.find("A lamp here.  End"), std::string::npos);
}

// With no story to list the terminal says so in its own words, naming the folders, and ends
// with status 1 without asking for a choice.
TEST(TerminalPlayerTest, AnEmptyCatalogueSaysWhereStoriesGoAndEndsWithStatusOne) {
    TempDir dir;
    const std::string other = dir.MakeFolder("other") + "/";
    // A choice is waiting on the input, so a player that asked anyway would find an answer and
    // would print the question searched for below.
    std::istringstream in("1\n");
    std::ostringstream out;
    const auto reader = MakeStreamReader(in, out);
    // The width of 400 keeps long temporary folder names on one line, so the search for the two
    // paths is not upset by wrapping.
    EXPECT_EQ(RunTerminalCatalogue({dir.Folder(), other},
                                   {*reader, out, [] { return std::size_t{400}; }}),
              1);
    const std::string shown = out.str();
    EXPECT_NE(shown.find("There is no story to play here."), std::string::npos) << shown;
    EXPECT_NE(shown.find("\n  " + dir.Folder() + "\n  " + other + "\n"), std::string::npos)
        << shown;
    // This is the wording meant for the window, which must not turn up in the terminal.
    EXPECT_EQ(shown.find(kNoStoriesMessage), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Your choice"), std::string::npos) << shown;
}

TEST(TerminalPlayerTest, QuitsOnItsQuitWordsWhateverTheirCaseAndSpaces) {
    TempDir dir;
    dir.Write("A.ZTB", StoryBytes({"Hats", "Bea", "A [colour] hat."}));
    // Case and surrounding blanks are ignored, but the word has to match whole: "quite" and "qq"
    // begin like quit words and still draw the request for a number. For those the input then
    // ends, which closes the catalogue with status 0 too.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"q", true},    {"Q", true},     {"quit", true},   {" QUIT ", true},
        {"exit", true}, {" Exit", true}, {"quite", false}, {"qq", false},
    };
    for (const auto& [word, quits] : cases) {
        SCOPED_TRACE(word);
        const std::string shown = PlayInTerminal({dir.Folder()}, word + "\n");
        EXPECT_EQ(shown.find("Please type a number") == std::string::npos, quits) << shown;
    }
}

// A message at the list stays on screen: a one-line reminder follows it, and the list comes back
// when asked for with l or list, or after a story.
TEST(TerminalPlayerTest, RemindsInOneLineAfterAMessageAndListsAgainOnRequest) {
    TempDir dir;
    dir.Write("A.ZTB", StoryBytes({"Hats", "Bea", "A [colour] hat."}));
    dir.Write("B.ZTB", StoryBytes({"Socks", "Bea", "A [colour] sock."}));
    const std::string heading = "choose a Zanytale";
    const std::string reminder = "Type a number from 1 to 2, l for the list, q to quit\n";
    // The first list is counted as well, so a plain "q" shows 1. In "0, LIST, List, q" the zero
    // draws one reminder and each request adds a list, which makes 3 and 1. After the finished
    // story in the last case the list returns by itself, without a second reminder.
    const std::vector<std::tuple<std::string, std::size_t, std::size_t>> cases = {
        // typed, lists shown, reminders shown
        {"q\n", 1, 0},
        {"x\nq\n", 1, 1},
        {"x\n9\nq\n", 1, 2},
        {"x\nl\nq\n", 2, 1},
        {"0\n LIST \nList\nq\n", 3, 1},
        {"x\n1\nred\n\nq\n", 2, 1},
    };
    for (const auto& [typed, lists, reminders] : cases) {
        SCOPED_TRACE(typed);
        const std::string shown = PlayInTerminal({dir.Folder()}, typed);
        EXPECT_EQ(testing::CountOf(shown, heading), lists) << shown;
        EXPECT_EQ(testing::CountOf(shown, reminder), reminders) << shown;
    }
    const std::string shown = PlayInTerminal({dir.Folder()}, "x\nq\n");
    // The three parts are searched as one string, so nothing, the list included, may come between
    // the message, the reminder and the question.
    EXPECT_NE(shown.find("Please type a number from 1 to 2.\n" + reminder + "Your choice: "),
              std::string::npos)
        << shown;
}

TEST(TerminalPlayerTest, HeadsTheFinishedStoryAndSpeaksOfKeysNotButtons) {
    TempDir dir;
    dir.Write("A.ZTB", StoryBytes({"Hats", "Bea", "A [colour] hat."}));
    // The choice has blanks around it and the first answer is empty, so both the trimming and the
    // request to type a word are passed through before the story ends.
    const std::string shown = PlayInTerminal({dir.Folder()}, " 1 \n\nred\n\nq\n");
    EXPECT_NE(shown.find("Your response please: Type a word and press Enter.\n"), std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("click"), std::string::npos) << shown;
    // The spaces that the JSON text has before and after the story are gone in the terminal's
    // text.
    EXPECT_NE(shown.find("\nHats\nby Bea\n\nA red hat.\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\nPress Enter for the list\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find(MakerTitle), std::string::npos) << shown;
}

TEST(TerminalPlayerTest, SavesTheFinishedStoryAndAsksBeforeReplacing) {
    TempDir dir;
    dir.Write("A.ZTB", StoryBytes({"Hats", "Bea", "A [colour] hat."}));
    const std::string saved = dir.PathOf("kept.txt");
    PlayInTerminal({dir.Folder()}, "1\nred\n" + saved + "\n\nq\n");
    EXPECT_EQ(dir.Read("kept.txt"), "Hats\nby Bea\n\nA red hat.\n");

    // Refusing to replace the file leaves the save asked for undone: status 1.
    const std::vector<std::tuple<std::string, std::string, int>> answers = {
        {"n", "Hats\nby Bea\n\nA red hat.\n", 1},
        {"y", "Hats\nby Bea\n\nA blue hat.\n", 0},
    };
    for (const auto& [answer, kept, status] : answers) {
        SCOPED_TRACE(answer);
        const std::string shown = PlayInTerminal(
            {dir.Folder()}, "1\nblue\n" + saved + "\n" + answer + "\n\nq\n", 80, {}, status);
        EXPECT_NE(shown.find("exists already.  Replace it?"), std::string::npos) << shown;
        EXPECT_EQ(dir.Read("kept.txt"), kept);
    }
    const std::string refused = PlayInTerminal(
        {dir.Folder()}, "1\nred\n" + dir.PathOf("none/x.txt") + "\n\nq\n", 80, {}, 1);
    EXPECT_NE(refused.find("Could not save"), std::string::npos) << refused;
}

TEST(SavePromptTest, ReadsTheHomeFolderAndYesOrNoAsAShellUserTypesThem) {
    // The home folder replaces a "~" that stands alone or before a slash. Another user's "~bea" is
    // left as typed, and so is a tilde further on in the name. With no home folder, null or empty,
    // the path stays unchanged.
    const std::vector<std::tuple<std::string, const char*, std::string>> paths = {
        {"~", "/home/ann", "/home/ann"},
        {"~/tales/hat.txt", "/home/ann", "/home/ann/tales/hat.txt"},
        {"~bea/hat.txt", "/home/ann", "~bea/hat.txt"},
        {"a~/hat.txt", "/home/ann", "a~/hat.txt"},
        {"~/hat.txt", nullptr, "~/hat.txt"},
        {"~/hat.txt", "", "~/hat.txt"},
    };
    for (const auto& [typed, home, path] : paths) {
        EXPECT_EQ(WithHomeExpanded(typed, home), path) << typed;
    }
    // An answer that is neither yes nor no gives no value, so the caller can tell it from a
    // refusal and ask again. Words that merely begin like one, such as "yep" or "nope", are not
    // accepted.
    const std::vector<std::pair<std::string, std::optional<bool>>> answers = {
        {"y", true},           {"Y", true},
        {" yes ", true},       {"YeS", true},
        {"n", false},          {"No", false},
        {"NO ", false},        {"", std::nullopt},
        {"yep", std::nullopt}, {"nope", std::nullopt},
        {"x", std::nullopt},
    };
    for (const auto& [answer, yes] : answers) EXPECT_EQ(YesOrNo(answer), yes) << answer;
}

// Sets $HOME for as long as it lives.
class HomeFolder {
  public:
    // The variable belongs to the whole process, so code run while this object lives sees the
    // changed folder. The old value is copied, as the pointer from getenv may become invalid once
    // the variable is set.
    explicit HomeFolder(const std::string& folder) {
        if (const char* home = std::getenv("HOME")) old_ = home;
        ::setenv("HOME", folder.c_str(), 1);
    }
    // Puts the old state back, and removes the variable again if there was none, which is not the
    // same as leaving it empty.
    ~HomeFolder() {
        if (old_) {
            ::setenv("HOME", old_->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
    }
    // A copy would restore the variable a second time, possibly after a later change.
    HomeFolder(const HomeFolder&) = delete;
    HomeFolder& operator=(const HomeFolder&) = delete;

  private:
    // No value means that the variable was not set at all.
    std::optional<std::string> old_;
};

TEST(TerminalPlayerTest, SavePromptReadsHomeRefusesFoldersAndAsksUntilYesOrNo) {
    TempDir dir;
    dir.Write("A.ZTB", StoryBytes({"Hats", "Bea", "A [colour] hat."}));
    const HomeFolder home(dir.Path().string());
    PlayInTerminal({dir.Folder()}, "1\nred\n~/kept.txt\nq\n");
    EXPECT_EQ(dir.Read("kept.txt"), "Hats\nby Bea\n\nA red hat.\n");

    const std::string folder = PlayInTerminal({dir.Folder()}, "1\nred\n~\nq\n", 80, {}, 1);
    EXPECT_NE(folder.find("\"" + dir.Path().string() + "\" is a folder; type a file name."),
              std::string::npos)
        << folder;
    EXPECT_EQ(folder.find("Replace it?"), std::string::npos) << folder;

    struct Case {
        std::string answers;  // typed at the replace question
        std::size_t retries;  // times the question is asked again
        std::string kept;
        int status;  // 1 when the file was kept, the story not saved
    };
    const std::vector<Case> cases = {
        {"maybe\nYES\n", 1, "A blue hat.", 0},
        {"\nyep\n No \n", 2, "A blue hat.", 1},
        {"n\n", 0, "A blue hat.", 1},
        {"y\n", 0, "A green hat.", 0},
    };
    const std::vector<std::string> colours = {"blue", "blue", "pink", "green"};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].answers);
        const std::string shown = PlayInTerminal(
            {dir.Folder()}, "1\n" + colours[i] + "\n~/kept.txt\n" + cases[i].answers + "q\n", 80,
            {}, cases[i].status);
        EXPECT_EQ(testing::CountOf(shown, "Please type y or n."), cases[i].retries) << shown;
        EXPECT_EQ(dir.Read("kept.txt"), "Hats\nby Bea\n\n" + cases[i].kept + "\n");
    }
}

// Lines read from a pipe were written beforehand: after the one file name they answer what comes
// next, the list here, and are never taken as more file names.
TEST(TerminalPlayerTest, FromAPipeOneSaveAnswerEndsTheStory) {
    TempDir dir;
    dir.Write("A.ZTB", StoryBytes({"Hats", "Bea", "A [colour] hat."}));
    // A save that did not happen makes the status 1, for the script to see.
    const std::vector<std::pair<std::string, int>> firstAnswers = {
        {dir.PathOf("first.txt"), 0}, {dir.Folder(), 1}, {dir.PathOf("none/x.txt"), 1}};
    for (const auto& [first, status] : firstAnswers) {
        SCOPED_TRACE(first);
        const std::string shown = PlayInTerminal(
            {dir.Folder()}, "1\nred\n" + first + "\n" + dir.PathOf("second.txt") + "\nq\n", 80, {},
            status);
        EXPECT_FALSE(std::filesystem::exists(dir.PathOf("second.txt")));
        EXPECT_EQ(testing::CountOf(shown, "Press Enter for the list"), 1u) << shown;
        EXPECT_NE(shown.find("Please type a number from 1 to 1."), std::string::npos) << shown;
    }
    EXPECT_TRUE(std::filesystem::exists(dir.PathOf("first.txt")));
}

// From a pipe a save that does not happen ends the story with status 1 after a message that says
// so: the file could not be written, the name was a folder, or replacing was refused or never
// answered.
TEST(TerminalPlayerTest, ASaveNotWrittenSaysSoAndAFailedOneEndsWithStatusOne) {
    TempDir dir;
    const std::string story = dir.Write("A.ZTB", StoryBytes({"Hats", "Bea", "A [colour] hat."}));
    const std::string kept = dir.Write("kept.txt", "old\n");
    struct Case {
        std::string typed;
        int status;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"red\n" + dir.PathOf("none/x.txt") + "\n", 1, "Could not save \""},
        {"red\n" + kept + "\n", 1, "Replace it?\n(y/n) \nThe story was not saved.\n"},
        {"red\n" + kept + "\nn\n", 1, "Replace it?\n(y/n) The story was not saved.\n"},
        {"red\n" + dir.Folder() + "\n", 1,
         "is a folder; type a file name.\nThe story was not saved.\n"},
        {"red\n" + dir.PathOf("new.txt") + "\n", 0, "Saved in \""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed);
        std::istringstream in(test.typed);
        std::ostringstream out;
        const auto reader = MakeStreamReader(in, out);
        EXPECT_EQ(RunTerminalStory(story, {*reader, out, [] { return std::size_t{80}; }}),
                  test.status);
        EXPECT_NE(out.str().find(test.shown), std::string::npos) << out.str();
    }
    EXPECT_EQ(dir.Read("kept.txt"), "old\n");
}

TEST(TerminalPlayerTest, ASingleStoryTellsByItsStatusWhetherItCouldBePlayed) {
    TempDir dir;
    // Running out of input is no failure: the second case gives no word and still ends with 0,
    // because the story itself can be played. An unclosed request, a repeat of a tag that was
    // never given and a story of blanks each end with 1.
    const std::vector<std::tuple<std::string, std::string, int>> cases = {
        {"A [colour] hat.", "red\n\n", 0},
        {"A [colour] hat.", "", 0},
        {"A [colour hat.", "", 1},
        {"{3} hat.", "", 1},
        {"  ", "", 1},
    };
    for (const auto& [story, input, status] : cases) {
        SCOPED_TRACE(story);
        const std::string path = dir.Write("S.ZTB", StoryBytes({"Hats", "Bea", story}));
        std::istringstream in(input);
        std::ostringstream out;
        const auto reader = MakeStreamReader(in, out);
        EXPECT_EQ(RunTerminalStory(path, {*reader, out, [] { return std::size_t{80}; }}), status);
    }
}

TEST(TerminalPlayerTest, SaysWhyAFileRefusedBeforePlayCannotBePlayed) {
    TempDir dir;
    const std::string fifo = dir.PathOf("PIPE.ZTB");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = dir.Write("LARGE.ZTB", "Big\r\n");
    // The size is 257 MiB, beyond the limit of 256 MiB that the reason names.
    std::filesystem::resize_file(large, std::uintmax_t{257} << 20);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {fifo, "it is not an ordinary file"},
        {large, "it is larger than 256 MiB"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        // The input is empty, so the player must give its reason and end without needing an
        // answer.
        std::istringstream in;
        std::ostringstream out;
        const auto reader = MakeStreamReader(in, out);
        EXPECT_EQ(RunTerminalStory(path, {*reader, out, [] { return std::size_t{400}; }}), 1);
        EXPECT_NE(out.str().find("\nCannot play \"" + path + "\": " + reason + ".\n"),
                  std::string::npos)
            << out.str();
    }
}

// Plays the story file at `path` in the terminal with `input` typed; returns the output.
std::string PlayStoryInTerminal(const std::string& path, const std::string& input,
                                int expectedStatus, const std::vector<std::string>& players = {}) {
    // The width used below is 400 columns, so that messages holding a path stay on one line and
    // can be searched for whole.
    std::istringstream in(input);
    std::ostringstream out;
    const auto reader = MakeStreamReader(in, out);
    EXPECT_EQ(RunTerminalStory(path, {*reader, out, [] { return std::size_t{400}; }}, players),
              expectedStatus);
    return out.str();
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // The search goes on one character after each match, so overlapping ones count too: "aa"
    // occurs twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The terminal speaks of typing, never of the window's buttons and mouse, whatever goes wrong;
// a fault is named by its file, line and column, as a compiler names one.
TEST(TerminalPlayerTest, SaysWhatWentWrongInTheTerminalsOwnWords) {
    TempDir dir;
    struct Case {
        std::string name;
        std::string path;
        std::string input;
        int status;
        std::string shown;  // a line the output holds
    };
    const std::string faulty =
        dir.Write("BAD.ZTB", StoryBytes({"Hats", "Bea", "A [colour] hat.", "", "Then {7} more"}));
    const std::string open = dir.Write("OPEN.ZTB", StoryBytes({"Hats", "Bea", "A [colour hat."}));
    const std::string good = dir.Write("GOOD.ZTB", StoryBytes({"Hats", "Bea", "A [colour] hat."}));
    const std::string spaced =
        dir.Write("MY TALE.ZTB", StoryBytes({"Hats", "Bea", "A [colour hat."}));
    const std::string missing = dir.PathOf("MISSING.ZTB");
    const std::vector<Case> cases = {
        {"fault", faulty, "red\n", 1, "\n" + faulty + ":5:6: error: "},
        {"fault's markup", faulty, "red\n", 1, "\n  {7}\n"},
        {"fault's check", faulty, "red\n", 1, "\n  zanytales-cli --check " + faulty + "\n"},
        {"fault's check quoted", spaced, "", 1, "\n  zanytales-cli --check '" + spaced + "'\n"},
        {"open fault", open, "", 1, "\n" + open + ":3:3: error: "},
        {"open fault's markup", open, "", 1, "\n  [colour hat.\n"},
        {"unreadable", missing, "x\n", 1,
         "\nCannot play \"" + missing +
             "\": " + std::string(DescribeOpenFailure(OpenFailure::NotFound)) + ".\n"},
        {"empty answer", good, "  \nred\n\n", 0,
         "\nYour response please: Type a word and press Enter.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = PlayStoryInTerminal(c.path, c.input, c.status);
        EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
        std::string lower = shown;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        for (const char* word : {"click", "mouse", "done/cancel"}) {
            EXPECT_EQ(lower.find(word), std::string::npos) << word << " in\n" << shown;
        }
        for (const char* word : {"OK", "Help"}) {
            EXPECT_EQ(shown.find(word), std::string::npos) << word << " in\n" << shown;
        }
    }
}

// Each request says which word of how many it is; once the story is finished no word is asked
// for again, and a story without requests is headed once.
TEST(TerminalPlayerTest, AsksEachWordOnceAndNoneAfterTheEnd) {
    TempDir dir;
    const std::string two =
        dir.Write("TWO.ZTB", StoryBytes({"Hats", "Bea", "A [colour/1] {1} [thing]."}));
    // The empty line after the second word ends the story without saving. What follows it must be
    // neither asked for nor shown.
    const std::string shown = PlayStoryInTerminal(two, "red\nhat\n\nlate words\n", 0);
    EXPECT_NE(shown.find("Type of response needed: colour  (word 1 of 2)\n"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Type of response needed: thing  (word 2 of 2)\n"), std::string::npos)
        << shown;
    EXPECT_EQ(Occurrences(shown, "Your response please: "), 2u) << shown;
    // The repeated tag puts the same word in twice without a second question, which is why two
    // words fill three places.
    EXPECT_EQ(Occurrences(shown, "A red red hat."), 1u) << shown;
    EXPECT_EQ(shown.find("late words"), std::string::npos) << shown;

    const std::string none = dir.Write("NONE.ZTB", StoryBytes({"Plain", "Bea", "No words."}));
    const std::string plain = PlayStoryInTerminal(none, "\n", 0);
    // With nothing to ask, opening and ending come together, and title and author must not be
    // printed once for each.
    EXPECT_EQ(Occurrences(plain, "Plain\nby Bea\n"), 1u) << plain;
    EXPECT_EQ(Occurrences(plain, "Your response please: "), 0u) << plain;
    EXPECT_NE(plain.find("\nNo words.\n"), std::string::npos) << plain;
}

// Playing together, each request names the player whose turn it is, round and round, a repeat
// asking nobody; after the story the end says who gave which word, as it reads in the story, and
// credits the players. One player alone is asked and shown what he always was.
TEST(TerminalPlayerTest, DealsTheRequestsInTurnAndSaysWhoSaidWhat) {
    TempDir dir;
    const std::string path = dir.Write(
        "T.ZTB", StoryBytes({"Hats", "Bea", "A [colour/1] hat. {1} [thing], [verb] and [place]."}));
    // Four words for four requests and an empty line to skip saving. One word contains a period,
    // to show that the closing list quotes it as it stands in the story, with two spaces after the
    // period.
    const std::string typed = "red\nbox\nran. fast\nhome\n\n";
    const std::string together = PlayStoryInTerminal(path, typed, 0, {"Ana", "Ben", "Cy"});
    // The turn and the input line that follows are searched together, so the name has to be the
    // same in both. The fourth request goes back to Ana, as there are three players.
    for (const char* asked : {"\nAna, your turn: colour  (word 1 of 4)\nAna's word: ",
                              "\nBen, your turn: thing  (word 2 of 4)\nBen's word: ",
                              "\nCy, your turn: verb  (word 3 of 4)\nCy's word: ",
                              "\nAna, your turn: place  (word 4 of 4)\nAna's word: "}) {
        EXPECT_EQ(testing::CountOf(together, asked), 1u) << asked << " in\n" << together;
    }
    EXPECT_EQ(testing::CountOf(together, "Type of response needed"), 0u) << together;
    EXPECT_EQ(testing::CountOf(together, "Your response please"), 0u) << together;
    // The story, who said what, the credits and the offer to save must follow each other directly.
    // Ana has two entries in the list and is still credited once.
    EXPECT_NE(together.find("\nA red hat.  red box, ran.  fast and home.\n\nWho said what\n"
                            "  Ana: red (colour)\n  Ben: box (thing)\n  Cy: ran.  fast (verb)\n"
                            "  Ana: home (place)\n\nWords by Ana, Ben and Cy\n\n"
                            "To keep this story"),
              std::string::npos)
        << together;

    // The same input without players must give the ordinary questions and go straight from the
    // story to the offer to save.
    const std::string alone = PlayStoryInTerminal(path, typed, 0);
    EXPECT_EQ(testing::CountOf(alone, "Your response please: "), 4u) << alone;
    EXPECT_EQ(testing::CountOf(alone, "your turn"), 0u) << alone;
    EXPECT_NE(alone.find("\nA red hat.  red box, ran.  fast and home.\n\nTo keep this story"),
              std::string::npos)
        << alone;
    EXPECT_EQ(alone.find("Words by"), std::string::npos) << alone;

    // Only the players who gave a word are credited, in the players' order.
    const std::string one = dir.Write("ONE.ZTB", StoryBytes({"One", "Bea", "A [colour] hat."}));
    const std::string few = PlayStoryInTerminal(one, "red\n\n", 0, {"Ana", "Ben", "Cy"});
    EXPECT_NE(few.find("\nWho said what\n  Ana: red (colour)\n\nWords by Ana\n"), std::string::npos)
        << few;
    const std::string two = dir.Write("TWO.ZTB", StoryBytes({"Two", "Bea", "A [colour] [thing]."}));
    // Two requests among three players: Ana and Ben play the first game, Ben and Cy the second, Cy
    // and then Ana the third. The last is credited as "Ana and Cy", since credits follow the order
    // of the players and not of the turns.
    const std::string again =
        PlayStoryInTerminal(two, "a\nb\n:again\nc\nd\n:again\ne\nf\n\n", 0, {"Ana", "Ben", "Cy"});
    EXPECT_EQ(testing::CountOf(again, "\nWords by Ana and Ben\n"), 1u) << again;
    EXPECT_EQ(testing::CountOf(again, "\nWords by Ben and Cy\n"), 1u) << again;
    EXPECT_EQ(testing::CountOf(again, "\nWords by Ana and Cy\n"), 1u) << again;

    // A story without a request has nobody's words to show.
    const std::string none = dir.Write("NONE.ZTB", StoryBytes({"Plain", "Bea", "No words."}));
    const std::string plain = PlayStoryInTerminal(none, "\n", 0, {"Ana", "Ben"});
    EXPECT_NE(plain.find("\nNo words.\n"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("Who said what"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("Words by"), std::string::npos) << plain;
}

// The names of the players asked for the first word of each game, in order.
std::vector<std::string> FirstAsked(const std::string& shown) {
    std::vector<std::string> names;
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);) {
        // The name is whatever stands before this phrase. The number of the word is tested as
        // well, so later requests of the same game are passed over.
        const std::size_t turn = line.find(", your turn: ");
        if (turn != std::string::npos && line.find("(word 1 of") != std::string::npos) {
            names.push_back(line.substr(0, turn));
        }
    }
    return names;
}

// :again plays the story again with new words, and every game, played again or followed by
// another from the list, hands the first word on to the next player: one left before its end
// counts as that player's start too, as at the desktop and the party.
TEST(TerminalPlayerTest, EachNewGameStartsWithTheNextPlayer) {
    TempDir dir;
    dir.Write("A.ZTB", StoryBytes({"Hats", "Bea", "A [colour] [thing]."}));
    const std::vector<std::string> players = {"Ana", "Ben", "Cy"};
    struct Case {
        std::string typed;  // after choosing the story
        std::vector<std::string> firsts;
    };
    const std::vector<Case> cases = {
        {"red\nbox\n\nq\n", {"Ana"}},
        {"red\nbox\n:again\nblue\nbag\n  :again \npink\npig\n\nq\n", {"Ana", "Ben", "Cy"}},
        {"red\nbox\n:again\nblue\nbag\n:again\npink\npig\n:again\nx\ny\n\nq\n",
         {"Ana", "Ben", "Cy", "Ana"}},
        {"red\nbox\n\n1\nblue\nbag\n\nq\n", {"Ana", "Ben"}},
        {":done\n1\nblue\nbag\n\nq\n", {"Ana", "Ben"}},
        {"red\n:done\n1\nblue\nbag\n:again\n:done\nq\n", {"Ana", "Ben", "Cy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string shown = PlayInTerminal({dir.Folder()}, "1\n" + c.typed, 80, players);
        EXPECT_EQ(FirstAsked(shown), c.firsts) << shown;
    }
    // One player alone plays again as well, offered the same way.
    const std::string alone =
        PlayInTerminal({dir.Folder()}, "1\nred\nbox\n:again\nblue\nbag\n\nq\n");
    EXPECT_EQ(testing::CountOf(alone, "Type :again to play it again with new words.\n"), 2u)
        << alone;
    EXPECT_EQ(testing::CountOf(alone, "Type of response needed: colour  (word 1 of 2)\n"), 2u)
        << alone;
    EXPECT_NE(alone.find("A blue bag."), std::string::npos) << alone;
}

// Only :again plays again: any other name, one that holds it included, is a file to save in.
TEST(TerminalPlayerTest, SavesInAnyFileButTheAgainCommand) {
    TempDir dir;
    const std::string path = dir.Write("T.ZTB", StoryBytes({"Hats", "Bea", "A [colour] hat."}));
    // What is typed is the full path, so a name that ends in the command, or in the command with a
    // capital, is still a file. The bare words "a" and "again" have no special meaning either.
    for (const std::string name : {":again.txt", "a", "again", ":Again"}) {
        SCOPED_TRACE(name);
        const std::string shown =
            PlayStoryInTerminal(path, "red\n" + dir.PathOf(name) + "\n", 0, {"Ana", "Ben"});
        EXPECT_EQ(dir.Read(name), "Hats\nby Bea\n\nA red hat.\n");
        // A single turn shows that no second game was started.
        EXPECT_EQ(testing::CountOf(shown, "your turn"), 1u) << shown;
    }
}

TEST(TerminalTextTest, WrapsAtSpacesAndSplitsOverlongWords) {
    // Blanks at the start of a line or at a break are dropped, while the two spaces inside a line
    // would stay. "abcdefghij" at width 4 is cut into "abcd", "efgh" and "ij", and "klm" does not
    // join the rest, as "ij klm" needs 6 columns. Nine columns hold both words with an accented
    // letter although they take 11 bytes. Text of blanks alone gives no line at all.
    const std::vector<std::tuple<std::string, std::size_t, std::vector<std::string>>> cases = {
        {" One two.  Three four", 10, {"One two.", "Three four"}},
        {"abcdefghij klm", 4, {"abcd", "efgh", "ij", "klm"}},
        {"caf\xC3\xA9 caf\xC3\xA9", 9, {"caf\xC3\xA9 caf\xC3\xA9"}},
        {"   ", 5, {}},
        // Wide characters take two columns each, so three fit in a line of six or seven.
        {"\xE6\xBC\xA2\xE5\xAD\x97 \xE6\xBC\xA2", 6, {"\xE6\xBC\xA2\xE5\xAD\x97", "\xE6\xBC\xA2"}},
        {"\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97",
         7,
         {"\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2", "\xE5\xAD\x97"}},
        // A combining acute accent takes none and stays with its letter when a word is cut.
        {"cafe\xCC\x81s cafe\xCC\x81", 10, {"cafe\xCC\x81s cafe\xCC\x81"}},
        {"abcde\xCC\x81"
         "f",
         5,
         {"abcde\xCC\x81", "f"}},
        // An emoji is two columns wide.
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80 a", 4, {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "a"}},
        {std::string(65, 'a'), 30, {std::string(30, 'a'), std::string(30, 'a'), "aaaaa"}},
        // Each line feed ends a line; a blank one between others stays.
        {"one two\n\nthree", 20, {"one two", "", "three"}},
    };
    // Column widths depend on the locale, so it is set before the first text is measured.
    UseUtf8Locale();
    for (const auto& [text, width, lines] : cases) EXPECT_EQ(WrapText(text, width), lines) << text;
}

TEST(TerminalTextTest, MeasuresColumnsNotCharacters) {
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"", 0},
        {"plain", 5},
        {"caf\xC3\xA9", 4},
        {"cafe\xCC\x81", 4},
        {"\xE6\xBC\xA2\xE5\xAD\x97", 4},
        {"\xF0\x9F\x98\x80", 2},
        {"\xEF\xBC\xA1", 2},  // a fullwidth A
        // As tmux draws them: Indic signs and virama take none, U+FE0F leaves its emoji as wide
        // as it was, a flag is two regional indicators of one each, and what follows a zero width
        // joiner is drawn in the joiner's cell, but for ASCII.
        {"नमस्ते", 4},
        {"\u1ECD\u0300", 1},
        {"❤\uFE0F", 1},
        {"🇳🇬", 2},
        {"👩\u200D💻", 2},
        {"👨\u200D👩\u200D👧", 2},
        {"a\u200Db", 2},
    };
    UseUtf8Locale();
    for (const auto& [text, columns] : cases) EXPECT_EQ(DisplayWidth(text), columns) << text;
}

// A word far wider than a line is cut into full lines, and nothing of it is lost or doubled.
TEST(TerminalTextTest, CutsALongWordIntoFullLines) {
    UseUtf8Locale();
    std::string word;
    // Each pair takes 3 columns, a wide character and a narrow one, so the word is 3000 columns
    // wide. Ten pairs fill a line of 30 exactly, which gives 100 full lines with no gap at any
    // cut.
    for (int i = 0; i < 1000; ++i) word += "\xE6\xBC\xA2x";
    const std::vector<std::string> lines = WrapText(word, 30);
    ASSERT_EQ(lines.size(), 100u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_EQ(DisplayWidth(line), 30u);
        joined += line;
    }
    // Joining the lines must give back the word byte for byte, so no mark or hyphen may be added
    // at a cut.
    EXPECT_EQ(joined, word);
}

TEST(TerminalTextTest, DefusesEveryControlAndInvisibleFormatCharacter) {
    struct Case {
        std::string text;
        bool keepLineFeeds;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"a\x1b[0m\tb\x7f\xC2\x9B"
         "c\n",
         false, "a?[0m b??c?"},
        {"line\nnext", true, "line\nnext"},
        {"caf\xC3\xA9", false, "caf\xC3\xA9"},
        // A stray byte, which an eight-bit terminal takes as the C1 escape 0x9B.
        {"a\x9B"
         "b",
         false, "a?b"},
        // Bidi override and its end, the isolates, zero width space and joiner, soft hyphen,
        // byte order mark, line separator: named, so nothing is reordered or hidden.
        {"x\u202Eevil\u202C", false, "x<U+202E>evil<U+202C>"},
        {"\u2066\u2067\u2068\u2069", false, "<U+2066><U+2067><U+2068><U+2069>"},
        {"a\u200Bb\u00ADd\uFEFF\u2028\U000E0041", false,
         "a<U+200B>b<U+00AD>d<U+FEFF><U+2028><U+E0041>"},
        // The joiners, of which emoji sequences are made, stay.
        {"\U0001F468\u200D\U0001F469 \u0645\u200C\u06CC", false,
         "\U0001F468\u200D\U0001F469 \u0645\u200C\u06CC"},
        // Characters that show themselves stay: accents, wide letters, emoji.
        {"e\u0301 \u6F22 \U0001F600", false, "e\u0301 \u6F22 \U0001F600"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(DefuseControls(test.text, test.keepLineFeeds), test.shown) << test.text;
    }
}

TEST(TerminalTextTest, QuotesForTheShellOnlyWhatNeedsIt) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/home/ann/s/ONE.ZTB", "/home/ann/s/ONE.ZTB"},
        {"MY STORY.ZTB", "'MY STORY.ZTB'"},
        {"Ann's.ZTB", "'Ann'\\''s.ZTB'"},
        {"$HOME*.ZTB", "'$HOME*.ZTB'"},
        {"=a", "'=a'"},
        {"", "''"},
    };
    for (const auto& [word, quoted] : cases) EXPECT_EQ(ShellQuoted(word), quoted) << word;
}

TEST(CommandLineTest, ChoosesTheModeOrNamesWhatIsWrong) {
    // For an accepted command line the text must equal all operands joined together, so {"a", "b"}
    // is written "ab". For a refused one it is just a part of the message.
    struct Case {
        std::vector<std::string> args;
        std::optional<CliMode> mode;  // nothing: a usage error
        std::string mentioned;        // in the operands, or in the error's message
    };
    // Help comes before version, and both come before complaints about operands, so "-V --check"
    // is accepted although --check has no file. An unknown option outranks them all. After "--" a
    // name may begin with a dash, and a single "-" counts as an operand, which makes "- A.ZTB" two
    // of them.
    const std::vector<Case> cases = {
        {{}, CliMode::Play, ""},
        {{"A.ZTB"}, CliMode::Play, "A.ZTB"},
        {{"--", "-odd.ZTB"}, CliMode::Play, "-odd.ZTB"},
        {{"--help"}, CliMode::Help, ""},
        {{"-h"}, CliMode::Help, ""},
        // An unknown option is named even beside --help, the first one typed.
        {{"A.ZTB", "--help", "--bogus"}, std::nullopt, "--bogus"},
        {{"--zzz", "--help", "--aaa"}, std::nullopt, "--zzz"},
        {{"-hx"}, std::nullopt, "-x"},
        // Bundled short options; --help wins over --version in any order.
        {{"-hV"}, CliMode::Help, ""},
        {{"-Vh"}, CliMode::Help, ""},
        {{"--version", "-h"}, CliMode::Help, ""},
        {{"-VV"}, CliMode::Version, ""},
        {{"-V", "--check"}, CliMode::Version, ""},
        {{"-", "A.ZTB"}, std::nullopt, "at most one"},
        {{"--version"}, CliMode::Version, ""},
        {{"-V"}, CliMode::Version, ""},
        {{"--json", "A.ZTB"}, CliMode::Json, "A.ZTB"},
        {{"--json", "--list"}, CliMode::JsonList, ""},
        {{"--list", "--json", "dir"}, CliMode::JsonList, "dir"},
        {{"--bogus"}, std::nullopt, "--bogus"},
        {{"-x", "A.ZTB"}, std::nullopt, "-x"},
        {{"A.ZTB", "B.ZTB"}, std::nullopt, "at most one"},
        {{"--json"}, std::nullopt, "--json"},
        {{"--json", "A.ZTB", "B.ZTB"}, std::nullopt, "--json"},
        {{"--list"}, std::nullopt, "--list"},
        {{"--json", "--list", "a", "b"}, std::nullopt, "--list"},
        {{"--check", "a", "b"}, CliMode::Check, "ab"},
        {{"--check", "--json", "a"}, CliMode::CheckJson, "a"},
        {{"--check"}, std::nullopt, "--check"},
        {{"--check", "--list", "a"}, std::nullopt, "--check --list"},
    };
    for (const Case& test : cases) {
        const auto parsed = ParseCommandLine(test.args);
        std::string seen;
        // The parser returns either a request or a usage error. Each branch first asserts that
        // this was the expected kind, so a mistake accepted by the parser fails as clearly as a
        // valid line refused.
        if (const auto* request = std::get_if<CliRequest>(&parsed)) {
            ASSERT_EQ(std::optional<CliMode>(request->mode), test.mode) << test.mentioned;
            for (const std::string& operand : request->operands) seen += operand;
            EXPECT_EQ(seen, test.mentioned);
        } else {
            ASSERT_EQ(test.mode, std::nullopt) << std::get<CliUsageError>(parsed).message;
            seen = std::get<CliUsageError>(parsed).message;
            EXPECT_NE(seen.find(test.mentioned), std::string::npos) << seen;
        }
    }
}

// --players takes its names from the next argument or after "="; the names are checked whole,
// and a mode that plays no story takes none.
TEST(CommandLineTest, ReadsThePlayersOrNamesWhatIsWrongWithThem) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> players;  // empty: a usage error
        std::string mentioned;             // in the error's message
    };
    const std::string longest = "Ann" + std::string(18, 'n') + "\xC3\xA9\xC3\xA9\xC3\xA9";
    const std::vector<Case> cases = {
        {{"--players", "Ana,Ben"}, {"Ana", "Ben"}, ""},
        {{"--players", " Ana , Ben ,Cy", "A.ZTB"}, {"Ana", "Ben", "Cy"}, ""},
        {{"--players=Ana,Ben", "dir"}, {"Ana", "Ben"}, ""},
        {{"A.ZTB", "--json", "--players", "Ana,Ben"}, {"Ana", "Ben"}, ""},
        {{"--players", "1,2,3,4,5,6,7,8"}, {"1", "2", "3", "4", "5", "6", "7", "8"}, ""},
        {{"--players", longest + ",B"}, {longest, "B"}, ""},
        {{"--players", "Ana,ana\xC3\xA9"}, {"Ana", "ana\xC3\xA9"}, ""},
        {{"--players"}, {}, "needs the players' names"},
        {{"--players", "Ana"}, {}, "2 to 8 names"},
        {{"--players", ""}, {}, "2 to 8 names"},
        {{"--players", "1,2,3,4,5,6,7,8,9"}, {}, "2 to 8 names"},
        {{"--players", "Ana,,Ben"}, {}, "a name is empty"},
        {{"--players", "Ana, ,Ben"}, {}, "a name is empty"},
        {{"--players", "Ana,Ben,"}, {}, "a name is empty"},
        {{"--players", longest + "x,B"}, {}, "longer than 24 characters"},
        {{"--players", "Ana,ANA"}, {}, "two players are called \"ANA\""},
        {{"--players", "Ana,Ben,ana"}, {}, "two players are called \"ana\""},
        {{"--players", "\u00C9lodie,Ben,e\u0301lodie"},
         {},
         "two players are called \"\u00E9lodie\""},
        {{"--players", "Ana,Ana\u200B"}, {}, "without control characters or invisible ones"},
        {{"--players", "Ana,ana-\u202Eevil"}, {}, "without control characters or invisible ones"},
        {{"--players", "Ana,B\x1b[2Jen"}, {}, "without control characters"},
        {{"--players", "Ana,B\tn"}, {}, "without control characters"},
        {{"--players", "Ana,B\xFFn"}, {}, "UTF-8"},
        {{"--players", "Ana,Ben", "--players", "Cy,Dee"}, {}, "given twice"},
        {{"--players", "Ana,Ben", "--check", "A.ZTB"}, {}, "--players does not go with --check"},
        {{"--players", "Ana,Ben", "--check", "--json", "A.ZTB"}, {}, "--check --json"},
        {{"--json", "--list", "--players", "Ana,Ben"}, {}, "does not go with --json --list"},
        {{"--players", "Ana,Ben", "A.ZTB", "B.ZTB"}, {}, "at most one"},
        {{"--json", "--players", "Ana,Ben"}, {}, "--json takes one story file"},
        {{"-p", "Ana,Ben"}, {}, "unknown option -p"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.args.size() > 1 ? test.args[1] : test.args[0]);
        const auto parsed = ParseCommandLine(test.args);
        if (const auto* request = std::get_if<CliRequest>(&parsed)) {
            EXPECT_EQ(request->players, test.players);
        } else {
            const std::string& message = std::get<CliUsageError>(parsed).message;
            EXPECT_TRUE(test.players.empty()) << message;
            EXPECT_NE(message.find(test.mentioned), std::string::npos) << message;
        }
    }
    // Help wins over names that could not be played, as over any other mistake but an unknown
    // option.
    const auto help = ParseCommandLine({"--players", "Ana", "--help"});
    ASSERT_TRUE(std::holds_alternative<CliRequest>(help));
    EXPECT_EQ(std::get<CliRequest>(help).mode, CliMode::Help);
    // Without --players a game has no players.
    EXPECT_EQ(std::get<CliRequest>(ParseCommandLine({"A.ZTB"})).players,
              std::vector<std::string>{});
}

// Each text of the one rule's table as the first of two names: --players takes, trims and refuses
// as the rule does, and hands on the name as checked.
TEST(CommandLineTest, ChecksEachPlayersNameByTheOneRule) {
    const auto mentioned = [](TextVerdict verdict) -> std::string {
        switch (verdict) {
            case TextVerdict::Taken:
                return "";
            case TextVerdict::Blank:
                return "a name is empty";
            case TextVerdict::TooLong:
                return "is longer than 24 characters";
            case TextVerdict::Hidden:
                return "without control characters or invisible ones";
        }
        return "";
    };
    for (const testing::PlayerTextCase& test : testing::kPlayerTextCases) {
        SCOPED_TRACE(test.what);
        const auto parsed = ParseCommandLine({"--players", test.typed + ",Bob"});
        if (const auto* request = std::get_if<CliRequest>(&parsed)) {
            EXPECT_EQ(test.verdict, TextVerdict::Taken);
            EXPECT_EQ(request->players, (std::vector<std::string>{test.text, "Bob"}));
        } else {
            const std::string& message = std::get<CliUsageError>(parsed).message;
            EXPECT_NE(test.verdict, TextVerdict::Taken) << message;
            EXPECT_NE(message.find(mentioned(test.verdict)), std::string::npos) << message;
        }
    }
    for (const testing::SameNameCase& test : testing::kSameNameCases) {
        SCOPED_TRACE(test.a + " / " + test.b);
        const auto parsed = ParseCommandLine({"--players", test.a + "," + test.b});
        EXPECT_EQ(std::holds_alternative<CliUsageError>(parsed), test.same);
    }
}

// The status is -1 when the command did not end by exiting.
struct ProgramRun {
    int status;
    std::string out;
    std::string errors;
};

// Runs the real program with `args` (no quotes in them) and the file at `inputPath` on standard
// input.
// `environment`, as "NAME=VALUE ...", is set for the program alone.
ProgramRun RunProgramOn(const TempDir& dir, const std::vector<std::string>& args,
                        const std::string& inputPath, const std::string& environment = "") {
    std::string command = (environment.empty() ? "" : "env " + environment + " ") + ZT_CLI_PATH;
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " < '" + inputPath + "' > '" + dir.PathOf("stdout.txt") + "' 2> '" +
               dir.PathOf("stderr.txt") + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.Read("stdout.txt"),
            dir.Read("stderr.txt")};
}

ProgramRun RunProgram(const TempDir& dir, const std::vector<std::string>& args,
                      const std::string& input, const std::string& environment = "") {
    return RunProgramOn(dir, args, dir.Write("stdin.txt", input), environment);
}

TEST(CommandLineTest, ExitStatusesAndWhereTheWordsGo) {
    TempDir dir;
    const std::string good = dir.Write("GOOD.ZTB", StoryBytes({"Hats", "Bea", "A [colour] hat."}));
    const std::string bad = dir.Write("BAD.ZTB", StoryBytes({"Hats", "Bea", "A [colour hat."}));
    const std::string missing = dir.PathOf("MISSING.ZTB");
    const std::string spaced =
        dir.Write("MY TALE.ZTB", StoryBytes({"Hats", "Bea", "A [colour] hat."}));
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string out;     // printed on standard output
        std::string errors;  // the one line on standard error; "" for none
    };
    const std::vector<Case> cases = {
        {{"--help"}, "", 0, "usage: zanytales-cli", ""},
        // The usage names the short forms beside the long ones.
        {{"-h"}, "", 0, "-h, --help", ""},
        {{"-hV"}, "", 0, "-V, --version", ""},
        {{"--help"}, "", 0, "--players NAMES [STORY.ZTB | FOLDER]\n", ""},
        {{"--help"}, "", 0, "(no short form)", ""},
        {{"--players", "Ana", good}, "", 2, "", "--players takes 2 to 8 names"},
        {{"--check", "--players", "Ana,Ben", good}, "", 2, "", "does not go with --check"},
        {{"--help", "--bogus"}, "", 2, "", "unknown option --bogus"},
        {{"--version"}, "", 0, "zanytales-cli (ZanyTales) 1.1\n", ""},
        {{"--bogus"}, "", 2, "", "--bogus"},
        {{good, good}, "", 2, "", "at most one"},
        {{"--json"}, "", 2, "", "--json"},
        {{missing}, "", 1, "", "MISSING.ZTB"},
        // A path as typed is shown defused, as --check shows it.
        {{dir.PathOf("\x1b[2J\u202E.ZTB")}, "", 1, "", "/?[2J<U+202E>.ZTB\": "},
        {{bad}, "", 1, "BAD.ZTB:3:3: error: ", ""},
        {{good}, "red\n\n", 0, "A red hat.", ""},
        {{dir.Folder()}, "q\n", 0, "1. Hats", ""},
        // The JSON mode reports a missing file as the message event and ends with 1, a bad
        // line with 2.
        {{"--json", missing}, "", 1, "\"failure\":\"not-found\"", ""},
        {{"--json", good}, "nonsense\n", 2, "\"event\":\"prompt\"", "line 1"},
        {{"--json", "--list", dir.Folder()}, "", 0, "\"text\":\"Hats\"}", ""},
        {{"--json", "--list", dir.PathOf("NONE")}, "", 1, "{\"event\":\"error\"", ""},
        // The name is not tested: a file named with a space plays like any other.
        {{spaced}, "red\n\n", 0, "A red hat.", ""},
        {{"--json", spaced},
         "{\"response\": \"red\"}\n",
         0,
         "\"event\":\"finished\",\"text\":\" A red hat.  \"",
         ""},
        {{"--json", "--players", "Ana, Ben", good},
         "{\"response\": \"red\"}\n",
         0,
         "{\"length\":3,\"player\":\"Ana\",\"request\":\"colour\"",
         ""},
        {{"--players=Ana,Ben", good}, "red\n\n", 0, "  Ana: red (colour)\n", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.args.empty() ? "" : test.args[0]);
        const ProgramRun run = RunProgram(dir, test.args, test.input);
        EXPECT_EQ(run.status, test.status);
        if (test.out.empty()) {
            EXPECT_EQ(run.out, "");
        } else {
            EXPECT_NE(run.out.find(test.out), std::string::npos) << run.out;
        }
        if (test.errors.empty()) {
            EXPECT_EQ(run.errors, "");
        } else {
            EXPECT_NE(run.errors.find(test.errors), std::string::npos) << run.errors;
            EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        }
    }
}

// What zanytales-cli(6) says of one member of an event: whether every such event has it, and the
// values it takes when the page lists them.
struct MemberRule {
    bool always = true;
    std::set<std::string> values;  // none listed: any value
};
using EventRules = std::map<std::string, std::map<std::string, MemberRule>>;

// The part of the manual page from the section `heading` to the next one.
std::string ManPageSection(const std::string& heading) {
    std::ifstream file(ZT_CLI_MAN_PAGE);
    const std::string page((std::istreambuf_iterator<char>(file)), {});
    const std::size_t start = page.find("\n# " + heading + "\n");
    if (start == std::string::npos) return "";
    return page.substr(start, page.find("\n# ", start + 1) - start);
}

// The events of the manual page's JSON EVENTS, as a driver's writer reads them: "## NAME" heads
// an event (or the objects of one's array), "*member*" alone on a line is a member of every such
// event, "*member* (condition)" one there only then, and "<tab>*value*" under a member one of its
// values.
EventRules ManPageEvents() {
    const std::regex heading(R"(^## ([a-z]+)$)");
    const std::regex member(R"(^\*([a-z]+)\*( \(.+\))?$)");
    const std::regex value(R"(^\t\*([^*]+)\*$)");
    EventRules rules;
    std::istringstream lines(ManPageSection("JSON EVENTS"));
    std::string event;
    std::string current;
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, match, heading)) {
            event = match[1];
            current.clear();
            rules[event];
        } else if (!event.empty() && std::regex_match(line, match, member)) {
            current = match[1];
            rules[event][current].always = !match[2].matched;
        } else if (!current.empty() && std::regex_match(line, match, value)) {
            rules[event][current].values.insert(match[1]);
        }
    }
    return rules;
}

// The severity of each code in the manual page's CHECK CODES, read from the line that heads it:
// "*6* error".
std::map<int, std::string> ManPageCheckCodes() {
    std::map<int, std::string> codes;
    std::istringstream lines(ManPageSection("CHECK CODES"));
    const std::regex heading(R"(^\*([0-9]+)\* (error|warning)$)");
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, match, heading)) codes[std::stoi(match[1])] = match[2];
    }
    return codes;
}

// A value as the manual page lists it: a string as it is, anything else as JSON writes it.
std::string ListedForm(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Checks every event line of one run against the manual page, noting each breach in words and
// every event and member it saw.
class ManPageRules {
  public:
    ManPageRules()
        : events_(ManPageEvents()),
          codes_(ManPageCheckCodes()),
          protocol_(std::stoi(ProtocolNamed())) {}

    // The events of `output`, the standard output of one run named `run`.
    void CheckRun(const std::string& run, const std::string& output) {
        std::istringstream lines(output);
        bool first = true;
        for (std::string line; std::getline(lines, line); first = false) {
            const auto event = nlohmann::ordered_json::parse(line, nullptr, false);
            if (!event.is_object() || !event.contains("event")) {
                faults.push_back(run + ": not an event: " + line);
                continue;
            }
            nlohmann::ordered_json members = event;
            // Named once, in the page's introduction: in the first event of a run, and only there.
            if (members.contains("protocol") != first ||
                (first && members["protocol"] != protocol_))
                faults.push_back(run + ": the protocol member where it does not belong: " + line);
            members.erase("protocol");
            const std::string name = ListedForm(members["event"]);
            members.erase("event");
            CheckObject(run, name, members, line);
            if (name == "finished" && members.contains("answers")) {
                for (const auto& answer : members["answers"])
                    CheckObject(run, "answer", answer, line);
            }
            if (name == "diagnostic") CheckCode(run, members, line);
        }
    }

    // What the page names that no run showed as it says: every event and member should be met,
    // and a member said to be there only at times should be missing from some event.
    std::vector<std::string> NeverSeenAsNamed() const {
        std::vector<std::string> missing;
        for (const auto& [event, members] : events_) {
            if (!seen_.count(event)) missing.push_back(event);
            for (const auto& [member, rule] : members) {
                const std::string name = event + "." + member;
                if (!seen_.count(name)) missing.push_back(name);
                if (!rule.always && !seenWithout_.count(name)) missing.push_back(name + " always");
            }
        }
        return missing;
    }

    std::size_t EventsNamed() const { return events_.size(); }
    std::vector<std::string> faults;

  private:
    static std::string ProtocolNamed() {
        std::smatch match;
        const std::string section = ManPageSection("JSON EVENTS");
        return std::regex_search(section, match, std::regex(R"(\*"protocol":([0-9]+)\*)"))
                   ? std::string(match[1])
                   : "-1";
    }

    void CheckObject(const std::string& run, const std::string& name,
                     const nlohmann::ordered_json& object, const std::string& line) {
        const auto rules = events_.find(name);
        if (rules == events_.end()) {
            faults.push_back(run + ": an event the manual page does not name: " + line);
            return;
        }
        seen_.insert(name);
        std::vector<std::string> names;
        for (const auto& [member, value] : object.items()) {
            names.push_back(member);
            const auto rule = rules->second.find(member);
            if (rule == rules->second.end()) {
                faults.push_back(run + ": " + name +
                                 " has a member the manual page does not name, " + member + ": " +
                                 line);
                continue;
            }
            seen_.insert(name + "." + member);
            if (!rule->second.values.empty() && !rule->second.values.count(ListedForm(value)))
                faults.push_back(run + ": " + name + "." + member +
                                 " has a value the manual page " + "does not list, " +
                                 value.dump() + ": " + line);
        }
        for (const auto& [member, rule] : rules->second) {
            if (object.contains(member)) continue;
            seenWithout_.insert(name + "." + member);
            if (rule.always)
                faults.push_back(run + ": " + name + " without " + member + ": " + line);
        }
        if (!std::is_sorted(names.begin(), names.end()))
            faults.push_back(run + ": members out of their sorted order: " + line);
    }

    void CheckCode(const std::string& run, const nlohmann::ordered_json& diagnostic,
                   const std::string& line) {
        const auto code = codes_.find(diagnostic.value("code", 0));
        if (code == codes_.end() || code->second != diagnostic.value("severity", ""))
            faults.push_back(run + ": a code or severity not in CHECK CODES: " + line);
    }

    EventRules events_;
    std::map<int, std::string> codes_;
    int protocol_;
    std::set<std::string> seen_;         // events, and their members as "event.member"
    std::set<std::string> seenWithout_;  // "event.member" where an event of the name lacked it
};

// A driver's lines for a story of `requests` requests: a blank answer, a type size step, with
// players two answers they refuse, then every answer (one with a member a later version might
// add, and a blank line), one answer too many, and the story opened again both ways.
std::string DriverLinesFor(long requests, bool together) {
    std::string lines = "{\"response\": \" \"}\n{\"font\": \"Big\"}\n";
    if (together) {
        lines += json{{"response", std::string(201, 'x')}}.dump() + "\n";
        lines += "{\"response\": \"a\\u202eb\"}\n";
    }
    for (long i = 0; i < requests; ++i) {
        lines += "{\"response\": \"word" + std::to_string(i) + "\", \"id\": " + std::to_string(i) +
                 "}\n\n";
    }
    return lines + "{\"response\": \"more\"}\n{\"font\": \"small\"}\n{\"reload\": true}\n" +
           "{\"again\": true}\n";
}

// A driver written from the manual page alone meets nothing else: every event of every sample
// story, played alone and by three players, and of the list, the check and the version, is one
// the page names, with the members and values it lists, in their sorted order, the protocol in
// the first event alone; and everything the page names is sent by some run.
TEST(JsonDriverTest, MeetsOnlyTheEventsAndMembersTheManPageNames) {
    ManPageRules rules;
    ASSERT_GE(rules.EventsNamed(), 12u) << "the manual page's event lists were not found";
    TempDir dir;
    int stories = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZT_STORIES_DIR)) {
        if (entry.path().extension() != ".ZTB") continue;
        ++stories;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), {});
        const long requests = std::count(bytes.begin(), bytes.end(), '[');
        for (const bool together : {false, true}) {
            std::vector<std::string> args = {"--json", entry.path().string()};
            if (together) args.insert(args.begin(), {"--players", "Ana,Ben,Cy"});
            const ProgramRun run = RunProgram(dir, args, DriverLinesFor(requests, together));
            const std::string name =
                entry.path().filename().string() + (together ? " together" : "");
            EXPECT_EQ(run.status, 0) << name << ": " << run.errors;
            EXPECT_NE(run.out.find("\"event\":\"finished\""), std::string::npos) << name;
            rules.CheckRun(name, run.out);
        }
    }
    EXPECT_GE(stories, 6);

    const std::string faulty =
        dir.Write("FAULTY.ZTB", StoryBytes({"Hats", "Bea", "A [colour] {7}."}));
    const std::string empty = dir.MakeFolder("EMPTY");
    dir.Write("notes.txt", "not a story\n");
    dir.Write("BLANK.ZTB", "");
    struct Run {
        std::vector<std::string> args;
        std::string input;
        int status;  // as EXIT STATUS says
    };
    const std::vector<Run> runs = {
        {{"--json", dir.PathOf("MISSING.ZTB")}, "", 1},
        {{"--json", "--players", "Ana,Ben", faulty},
         "{\"response\": \"red\"}\n{\"response\": \"x\"}\n",
         0},
        {{"--json", faulty}, "{\"response\": \"red\"}\n{\"response\": \"x\"}\n", 0},
        {{"--json", "--list", ZT_STORIES_DIR}, "", 0},
        {{"--json", "--list", empty}, "", 0},
        {{"--json", "--list", dir.PathOf("MISSING")}, "", 1},
        {{"--check", "--json", ZT_STORIES_DIR, faulty}, "", 1},
        {{"--check", "--json", dir.Folder(), dir.PathOf("MISSING")}, "", 2},
        {{"--json", "--version"}, "", 0},
    };
    for (const Run& run : runs) {
        std::string name;
        for (const std::string& arg : run.args) name += " " + arg;
        const ProgramRun ran = RunProgram(dir, run.args, run.input);
        EXPECT_EQ(ran.status, run.status) << name;
        rules.CheckRun(name, ran.out);
    }
    // The first few say what is wrong; the rest would only repeat it for every story.
    for (std::size_t i = 0; i < std::min<std::size_t>(rules.faults.size(), 20); ++i)
        ADD_FAILURE() << rules.faults[i].substr(0, 400);
    EXPECT_EQ(rules.faults.size(), 0u);
    EXPECT_EQ(rules.NeverSeenAsNamed(), std::vector<std::string>{});
}

// The JSON protocol is English in every language: every run a driver makes, of every sample
// story alone and together, of a faulty and a missing one, the list and the check, writes the
// same bytes and says the same on standard error in the test languages as in the C locale, while
// the same program's help is translated there.
TEST(JsonDriverTest, EveryEventIsTheSameInEveryLanguage) {
    TempDir dir;
    const std::string faulty =
        dir.Write("FAULTY.ZTB", StoryBytes({"Hats", "Bea", "A [colour] {7}."}));
    dir.Write("notes.txt", "not a story\n");
    struct Run {
        std::vector<std::string> args;
        std::string input;
    };
    std::vector<Run> runs = {
        {{"--json", dir.PathOf("MISSING.ZTB")}, ""},
        {{"--json", "--players", "Ana,Ben", faulty},
         "{\"response\": \"red\"}\n{\"response\": \"x\"}\n"},
        {{"--json", faulty}, "{\"response\": \"red\"}\nnot a command\n{\"response\": \"x\"}\n"},
        {{"--json", "--list", ZT_STORIES_DIR}, ""},
        {{"--json", "--list", dir.PathOf("MISSING")}, ""},
        {{"--check", "--json", ZT_STORIES_DIR, faulty, dir.Folder(), dir.PathOf("MISSING")}, ""},
        {{"--json", "--version"}, ""},
    };
    for (const auto& entry : std::filesystem::directory_iterator(ZT_STORIES_DIR)) {
        if (entry.path().extension() != ".ZTB") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), {});
        const long requests = std::count(bytes.begin(), bytes.end(), '[');
        runs.push_back({{"--json", entry.path().string()}, DriverLinesFor(requests, false)});
        runs.push_back({{"--json", "--players", "Ana,Ben,Cy", entry.path().string()},
                        DriverLinesFor(requests, true)});
    }
    const std::string english = "LC_ALL=C LANGUAGE=";
    const std::string languages[] = {"LC_ALL=en_US.UTF-8 LANGUAGE=en@pseudo",
                                     "LC_ALL=en_US.UTF-8 LANGUAGE=ar@pseudo",
                                     "LC_ALL=en_US.UTF-8 LANGUAGE=en@pseudo LANG=ar_EG.UTF-8"};
    for (const std::string& language : languages) {
        // The language is spoken where a person reads.
        EXPECT_NE(RunProgram(dir, {"--help"}, "", language).out,
                  RunProgram(dir, {"--help"}, "", english).out)
            << language;
        for (const Run& run : runs) {
            std::string name = language;
            for (const std::string& arg : run.args) name += " " + arg;
            const ProgramRun expected = RunProgram(dir, run.args, run.input, english);
            const ProgramRun spoken = RunProgram(dir, run.args, run.input, language);
            EXPECT_EQ(spoken.status, expected.status) << name;
            EXPECT_EQ(spoken.out, expected.out) << name;
            EXPECT_EQ(spoken.errors, expected.errors) << name;
        }
    }
}

// A driver learns the protocol from the first event of every JSON run, whichever it is, or from
// --json --version; no later event repeats it.
TEST(CommandLineTest, TheFirstEventOfEveryJsonRunNamesTheProtocol) {
    TempDir dir;
    const std::string good = dir.Write("GOOD.ZTB", StoryBytes({"Hats", "Bea", "A [colour] hat."}));
    const std::string bad = dir.Write("BAD.ZTB", StoryBytes({"Hats", "Bea", "A [colour hat."}));
    const std::string empty = dir.PathOf("EMPTY");
    std::filesystem::create_directory(empty);
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--json", good}, "title"},
        {{"--json", bad}, "title"},
        {{"--json", dir.PathOf("NONE.ZTB")}, "title"},
        {{"--json", "--list", dir.Folder()}, "list"},
        {{"--json", "--list", empty}, "message"},
        {{"--json", "--list", dir.PathOf("NONE")}, "error"},
        {{"--check", "--json", bad}, "diagnostic"},
        {{"--check", "--json", good}, "summary"},
        {{"--check", "--json", dir.PathOf("NONE.ZTB"), bad}, "diagnostic"},
        {{"--json", "--version"}, "version"},
        {{"--version", "--json"}, "version"},
    };
    for (const auto& [args, first] : cases) {
        SCOPED_TRACE(args[1]);
        const ProgramRun run = RunProgram(dir, args, "{\"response\": \"red\"}\n");
        const std::vector<json> events = Events(run.out);
        ASSERT_FALSE(events.empty()) << run.errors;
        EXPECT_EQ(events[0]["event"], first);
        EXPECT_EQ(events[0]["protocol"], 4);
        for (std::size_t i = 1; i < events.size(); ++i)
            EXPECT_FALSE(events[i].contains("protocol"));
    }
    const std::vector<json> version = Events(RunProgram(dir, {"--json", "--version"}, "").out);
    EXPECT_EQ(version, std::vector<json>({{{"event", "version"},
                                           {"program", "zanytales-cli"},
                                           {"protocol", 4},
                                           {"version", AppVersion}}}));
}

// A command line far longer than any command is refused with a clear message after the events so
// far, the memory staying within a small multiple of the limit (unchecked, 64 MiB took twice that).
TEST(CommandLineTest, AnOverlongJsonLineIsRefusedWithinBoundedMemory) {
    TempDir dir;
    const std::string good = dir.Write("GOOD.ZTB", StoryBytes({"Hats", "Bea", "A [colour] hat."}));
    // Written a piece at a time: a child forked while this process held the line would count it.
    const std::string input = dir.PathOf("long.txt");
    {
        std::ofstream file(input, std::ios::binary);
        file << "{\"response\": \"";
        const std::string piece(1024 * 1024, 'x');
        for (int i = 0; i < 64; ++i) file << piece;
    }
    const ProgramRun run = RunProgramOn(dir, {"--json", good}, input);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("line 1 is longer than 16 MiB"), std::string::npos) << run.errors;
    rusage usage{};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
    const long peakKiB = usage.ru_maxrss;
    // Under AddressSanitizer the program also carries its shadow memory and quarantine.
    const long roomKiB = (kUnderAddressSanitizer ? 6 : 3) * 16 * 1024;
    EXPECT_LT(peakKiB, roomKiB) << "peak " << peakKiB << " KiB";
    EXPECT_NE(run.out.find("\"event\":\"prompt\""), std::string::npos) << run.out;
}

// Every mode, its output on a full disk or in a pipe no one reads, says so in one line and fails,
// instead of exiting 0 as though all had been written or dying silently of SIGPIPE.
TEST(CommandLineTest, EveryModeReportsAFailedWrite) {
    TempDir dir;
    const std::string good = dir.Write("GOOD.ZTB", StoryBytes({"Hats", "Bea", "A [colour] hat."}));
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--help"}, ""},
        {{"-V"}, ""},
        {{"--check", good}, ""},
        {{"--check", "--json", good}, ""},
        {{"--json", "--list", dir.Folder()}, ""},
        {{"--json", good}, "{\"response\": \"red\"}\n"},
        {{good}, "red\n\n"},
        {{dir.Folder()}, "1\nred\n\nq\n"},
    };
    // The write end of a pipe whose reader has gone before the program starts.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    const std::vector<std::pair<std::string, std::string>> outputs = {
        {"/dev/full", "No space left on device"},
        {"&" + std::to_string(ends[1]), "Broken pipe"},
    };
    for (const auto& [output, reason] : outputs) {
        for (const auto& [args, input] : cases) {
            SCOPED_TRACE(args.back() + " > " + output);
            std::string command = ZT_CLI_PATH;
            for (const std::string& arg : args) command += " '" + arg + "'";
            command += " < '" + dir.Write("stdin.txt", input) + "' >" + output + " 2> '" +
                       dir.PathOf("stderr.txt") + "'";
            const int status = std::system(command.c_str());
            EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
            EXPECT_EQ(dir.Read("stderr.txt"), "zanytales-cli: write error: " + reason + "\n");
        }
    }
    ::close(ends[1]);
}

// The --check command suggested for a faulty story lists its faults as suggested, even for a file
// whose name begins with "-", which the command line would otherwise take for options.
TEST(CommandLineTest, TheSuggestedCheckCommandWorksForAnyFileName) {
    TempDir dir;
    // Runs the program in the story's folder with `args` as a shell reads them; the exit status.
    const auto runInFolder = [&](const std::string& args) {
        const std::string command = "cd '" + dir.Path().string() + "' && " + ZT_CLI_PATH + " " +
                                    args + " < /dev/null > '" + dir.PathOf("stdout.txt") +
                                    "' 2> '" + dir.PathOf("stderr.txt") + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string kSuggestion = "\n  zanytales-cli ";
    for (const std::string name : {"-bad.ZTB", "--my tale.ZTB"}) {
        SCOPED_TRACE(name);
        dir.Write(name, StoryBytes({"Hats", "Bea", "A [colour hat."}));
        ASSERT_EQ(runInFolder("-- '" + name + "'"), 1);
        const std::string shown = dir.Read("stdout.txt");
        const std::size_t start = shown.find(kSuggestion);
        ASSERT_NE(start, std::string::npos) << shown;
        const std::size_t from = start + kSuggestion.size();
        const std::string suggested = shown.substr(from, shown.find('\n', from) - from);
        EXPECT_EQ(runInFolder(suggested), 1) << suggested;
        EXPECT_NE(dir.Read("stdout.txt").find(name + ":3:3: error: "), std::string::npos)
            << suggested << "\n"
            << dir.Read("stdout.txt");
        EXPECT_EQ(dir.Read("stderr.txt"), "") << suggested;
    }
}

}  // namespace
}  // namespace zt
