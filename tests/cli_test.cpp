// The terminal player: JSON scripting, the human terminal mode and its text handling.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/json_player.h"
#include "cli/terminal_player.h"
#include "cli/terminal_text.h"
#include "tests/test_support.h"

namespace zt {
namespace {

using nlohmann::json;
using testing::StoryBytes;
using testing::TempDir;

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

JsonRun RunJson(const std::string& path, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream errors;
    const int status = RunJsonStory(path, in, out, errors);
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
        {{"event", "title"}, {"text", "Tale"}},
        {{"event", "author"}, {"text", "Ann"}},
        {{"event", "prompt"}, {"text", "colour"}},
        {{"event", "font"}, {"size", 9.75}},
        {{"event", "message"},
         {"title", "Quorvane"},
         {"text",
          "Enter a response to the request and then click on the Next Response button to "
          "continue."},
         {"style", 64}},
        {{"event", "finished"}, {"text", " A red hat.  red!  "}},
        {{"event", "title"}, {"text", "Tale"}},
        {{"event", "author"}, {"text", "Ann"}},
        {{"event", "prompt"}, {"text", "colour"}},
    };
    EXPECT_EQ(run.events, expected);
}

// Input that a driver writes one command at a time: every read past the current command would
// wait, and records how many event lines the driver had received by then.
class LockStepInput : public std::streambuf {
  public:
    LockStepInput(std::vector<std::string> commands, const std::ostringstream& out)
        : commands_(std::move(commands)), out_(out) {}
    std::vector<long> eventsBeforeEachRead;

  protected:
    int_type underflow() override {
        const std::string received = out_.str();
        eventsBeforeEachRead.push_back(std::count(received.begin(), received.end(), '\n'));
        if (next_ == commands_.size()) return traits_type::eof();
        current_ = commands_[next_++] + "\n";
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(current_[0]);
    }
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
    LockStepInput input({"{\"font\": \"Big\"}", "{\"response\": \"\"}", "{\"response\": \"red\"}",
                         "{\"response\": \"hat\"}", "{\"reload\": true}"},
                        out);
    std::istream in(&input);
    std::ostringstream errors;
    EXPECT_EQ(RunJsonStory(path, in, out, errors), 0);
    // title, author, prompt; font; message; prompt; finished; title, author, prompt.
    EXPECT_EQ(input.eventsBeforeEachRead, (std::vector<long>{3, 4, 5, 6, 7, 10}));
}

TEST(JsonPlayerTest, RefusesAMalformedLineNamingIt) {
    TempDir dir;
    const std::string path = dir.Write("T.ZTB", StoryBytes({"Tale", "Ann", "[a] [b]"}));
    for (const std::string bad :
         {"not json", "[1]", "{}", "{\"response\": 4}", "{\"reload\": false}",
          "{\"font\": \"Big\", \"reload\": true}", "{\"answer\": \"x\"}", ""}) {
        SCOPED_TRACE(bad);
        const JsonRun run =
            RunJson(path, "{\"response\": \"x\"}\n" + bad + "\n{\"response\": \"y\"}\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.errors.find("line 2"), std::string::npos) << run.errors;
        EXPECT_EQ(run.events.back(), (json{{"event", "prompt"}, {"text", "b"}}));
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

    const JsonRun missing = RunJson(dir.Folder() + "NONE.ZTB", "{\"response\": \"x\"}\n");
    ASSERT_EQ(missing.events.size(), 3u);
    EXPECT_EQ(missing.events[0], (json{{"event", "title"}, {"text", ""}}));
    EXPECT_EQ(missing.events[1]["style"], 16);
    EXPECT_EQ(missing.events[2], missing.events[1]);
}

TEST(JsonPlayerTest, ListsAFolderAndItsEmptyMessage) {
    TempDir dir;
    std::ostringstream out;
    RunJsonList({dir.Folder()}, out);
    const std::vector<json> empty = Events(out.str());
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_EQ(empty[0]["event"], "message");
    EXPECT_EQ(empty[1], (json{{"event", "list"}, {"text", "(none available)"}}));

    dir.Write("A.ZTB", "First\r\n");
    dir.Write("B.ZTB", "Second\r\n");
    std::ostringstream listed;
    RunJsonList({dir.Folder()}, listed);
    EXPECT_EQ(Events(listed.str()), (std::vector<json>{{{"event", "list"}, {"text", "First"}},
                                                       {{"event", "list"}, {"text", "Second"}}}));
}

// Every sample story, played by the real program to its end, draws no message at all.
TEST(JsonPlayerTest, EverySampleStoryPlaysToItsEnd) {
    TempDir dir;
    int stories = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZT_STORIES_DIR)) {
        if (entry.path().extension() != ".ZTB") continue;
        ++stories;
        SCOPED_TRACE(entry.path().string());
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), {});
        const auto requests = std::count(bytes.begin(), bytes.end(), '[');
        std::string input;
        for (long i = 0; i < requests; ++i)
            input += "{\"response\": \"word" + std::to_string(i) + "\"}\n";
        const std::string inputPath = dir.Write("input.jsonl", input);
        const std::string outputPath = (dir.Path() / "output.jsonl").string();
        const std::string command = std::string(ZT_CLI_PATH) + " --json '" + entry.path().string() +
                                    "' < '" + inputPath + "' > '" + outputPath + "'";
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
        EXPECT_EQ(events.back()["event"], "finished");
        EXPECT_EQ(events.back()["text"].get<std::string>().find_first_of("[]{}"),
                  std::string::npos);
    }
    EXPECT_GE(stories, 6);
}

TEST(TerminalPlayerTest, PlaysAChosenStoryAndDefusesControlCharacters) {
    TempDir dir;
    dir.Write("A.ZTB", StoryBytes({"Bell\x07 and \x1b[31mred", "Ann", "A [thing] here. End"}));
    std::istringstream in("2\nx\n1\n\n  lamp \nq\n");
    std::ostringstream out;
    EXPECT_EQ(RunTerminalCatalogue({dir.Folder()}, in, out), 0);
    const std::string shown = out.str();
    EXPECT_EQ(shown.find_first_of("\x07\x1b"), std::string::npos);
    EXPECT_NE(shown.find("1. Bell? and ?[31mred"), std::string::npos);
    EXPECT_NE(shown.find("Please type a number from 1 to 1."), std::string::npos);
    EXPECT_NE(shown.find("Type of response needed: thing"), std::string::npos);
    EXPECT_NE(shown.find("Enter a response to the request"), std::string::npos);
    EXPECT_NE(shown.find("A lamp here.  End"), std::string::npos);
}

TEST(TerminalTextTest, WrapsAtSpacesAndSplitsOverlongWords) {
    const std::vector<std::tuple<std::string, std::size_t, std::vector<std::string>>> cases = {
        {" One two.  Three four", 10, {"One two.", "Three four"}},
        {"abcdefghij klm", 4, {"abcd", "efgh", "ij", "klm"}},
        {"caf\xC3\xA9 caf\xC3\xA9", 9, {"caf\xC3\xA9 caf\xC3\xA9"}},
        {"   ", 5, {}},
    };
    for (const auto& [text, width, lines] : cases) EXPECT_EQ(WrapText(text, width), lines) << text;
}

TEST(TerminalTextTest, DefusesEveryControlCharacter) {
    EXPECT_EQ(DefuseControls("a\x1b[0m\tb\x7f\xC2\x9B"
                             "c\n"),
              "a?[0m b??c?");
    EXPECT_EQ(DefuseControls("line\nnext", true), "line\nnext");
    EXPECT_EQ(DefuseControls("caf\xC3\xA9"), "caf\xC3\xA9");
}

}  // namespace
}  // namespace zt
