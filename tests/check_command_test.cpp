// The check command: compiler-style and JSON output, folders with files the list skips, exit codes.
#include "cli/check_command.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/terminal_text.h"
#include "tests/test_support.h"

namespace zt {
namespace {

using nlohmann::json;
using testing::StoryBytes;
using testing::TempDir;

// Check() fills this by position, so the order of the members has to stay status, standard output,
// standard error.
struct CheckRun {
    int status;
    std::string out;
    std::string errors;
};

// Calls the command in process with a string stream for each output, so a test can tell findings
// from complaints about paths. The width is an argument, so the excerpts don't depend on the
// terminal the tests run in.
CheckRun Check(const std::vector<std::string>& paths, bool asJson = false, std::size_t width = 80) {
    std::ostringstream out;
    std::ostringstream errors;
    const int status = RunCheck(paths, asJson, width, out, errors);
    return {status, out.str(), errors.str()};
}

// Parsing throws on a line that is not JSON, a blank one included, so stray output fails the
// calling test. The line feed that ends the last event adds no extra line.
std::vector<json> JsonLines(const std::string& output) {
    std::vector<json> events;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) events.push_back(json::parse(line));
    return events;
}

TEST(CheckCommandTest, PrintsEachFaultWithItsSourceLineAndCaret) {
    TempDir dir;
    const std::string path =
        dir.Write("PICNIC.ZTB", StoryBytes({"Picnic", "Ann", "We packed",
                                            "then [a verb/4] and [a noun/4].", "a [food and {}"}));
    const CheckRun run = Check({path});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, path +
                           ":4:21: warning: tag 4 is given to two requests; every {4} "
                           "repeats the first answer\n"
                           "  then [a verb/4] and [a noun/4].\n"
                           "                      ^\n" +
                           path +
                           ":5:3: error: this \"[\" has no closing \"]\"\n"
                           "  a [food and {}\n"
                           "    ^\n" +
                           path +
                           ":5:13: error: these braces hold no tag: write the digit of an "
                           "earlier tagged request between them\n"
                           "  a [food and {}\n"
                           "              ^\n"
                           "2 errors, 1 warning in 1 file\n");
}

TEST(CheckCommandTest, ShowsControlCharactersSafely) {
    TempDir dir;
    const std::string path = dir.Write("T.ZTB", StoryBytes({"T", "A", "\x1b]0;owned\x07 \t[]"}));
    const CheckRun run = Check({path});
    // Printed raw, ESC and "]0;" would start a terminal sequence that sets the window title, and
    // BEL would end it. Each of the two becomes one "?", so the columns after them still count
    // right.
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.out.find('\x07'), std::string::npos);
    // The tab after the eleven columns before it reaches the tab stop at 16.
    EXPECT_NE(run.out.find("  ?]0;owned?      []\n"
                           "                  ^\n"),
              std::string::npos)
        << run.out;
}

// Both strings include the indent of two, unlike those of ColumnCase below.
struct CutCase {
    std::size_t width;
    std::string shown;  // the source line as printed, and the caret line under it
    std::string caret;
};

// A line longer than the terminal is shown around the caret, so that the caret stays under it.
TEST(CheckCommandTest, CutsALongLineToTheWidthAroundTheCaret) {
    TempDir dir;
    const std::string line = std::string(100, 'a') + " [] " + std::string(100, 'b');
    const std::string path = dir.Write("T.ZTB", StoryBytes({"T", "A", line, "x [] y"}));
    // At width 80 the indent and two ellipses take 2 + 3 + 3 columns and leave 72: 36 before the
    // caret (35 a's and a space) and 36 from it on ("[] " and 33 b's). At 40 they leave 32, so 16
    // and 16. At 300 the line of 204 columns fits whole and gets no ellipsis.
    const std::vector<CutCase> cases = {
        {80, "  ..." + std::string(35, 'a') + " [] " + std::string(33, 'b') + "...",
         std::string(2 + 3 + 36, ' ') + "^"},
        {40, "  ..." + std::string(15, 'a') + " [] " + std::string(13, 'b') + "...",
         std::string(2 + 3 + 16, ' ') + "^"},
        {300, "  " + line, std::string(2 + 101, ' ') + "^"},
    };
    for (const CutCase& c : cases) {
        const CheckRun run = Check({path}, false, c.width);
        EXPECT_NE(run.out.find(c.shown + "\n" + c.caret + "\n"), std::string::npos)
            << c.width << "\n"
            << run.out;
        // This checks the table's own expectation against the width. Bytes equal columns here
        // because the text is ASCII.
        EXPECT_LE(c.shown.size(), c.width);
        // The short line after the long one has to come out uncut at each width, with its caret at
        // its own column.
        EXPECT_NE(run.out.find("  x [] y\n    ^\n"), std::string::npos) << c.width;
    }
}

// The string constructor repeats a single byte; this repeats a whole UTF-8 character, or a letter
// with its combining mark.
std::string Repeated(const std::string& text, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += text;
    return out;
}

struct ColumnCase {
    std::string name;
    std::vector<std::string> lines;  // the story file, title first
    std::size_t width;
    std::string shown;  // the excerpt as printed, without its indent
    std::size_t caret;  // the caret's display column under it
};

// The caret stands under the markup by the columns a terminal shows, whatever the line holds.
TEST(CheckCommandTest, PlacesTheCaretAndCutsTheLineByDisplayColumns) {
    // Bytes, characters and columns all differ in these: the kanji is 3 bytes and 2 columns, the
    // emoji 4 bytes and 2 columns, the accent 2 bytes and no column of its own.
    const std::string kanji = "\xE6\xBC\xA2";
    const std::string smile = "\xF0\x9F\x98\x80";
    const std::string acute = "\xCC\x81";
    // Tabs run to the next multiple of 8: "ab" ends at 2, the tab leads to 8, "c" ends at 9 and
    // the next tab leads to 16. For the 150 wide characters, the last 72 of 301 columns start at
    // 229, in the middle of a character, so the excerpt starts at 230 with 35 of them, and the
    // caret stands at 3 + 70 = 73.
    const std::vector<ColumnCase> cases = {
        {"tab", {"T", "A", "\t[]"}, 80, "        []", 8},
        {"tabs after text", {"T", "A", "ab\tc\t[]"}, 80, "ab      c       []", 16},
        {"tab after a wide character", {"T", "A", kanji + "\t[]"}, 80, kanji + "      []", 8},
        {"wide characters", {"T", "A", kanji + kanji + " []"}, 80, kanji + kanji + " []", 5},
        {"emoji", {"T", "A", smile + smile + "[]"}, 80, smile + smile + "[]", 4},
        {"combining marks", {"T", "A", "cafe" + acute + " []"}, 80, "cafe" + acute + " []", 5},
        // The title's twentieth character, on the first line.
        {"title", {Repeated(kanji, 25), "A", "[a]"}, 80, Repeated(kanji, 25), 38},
        // 300 columns before the "[": the excerpt keeps its end, and the wide character across
        // the cut is left out whole.
        {"150 wide characters",
         {"T", "A", Repeated(kanji, 150) + "["},
         80,
         "..." + Repeated(kanji, 35) + "[",
         73},
        {"150 wide characters on each side",
         {"T", "A", Repeated(kanji, 150) + "[" + Repeated(kanji, 150)},
         80,
         "..." + Repeated(kanji, 18) + "[" + Repeated(kanji, 17) + "...",
         39},
        {"accents at the cut",
         {"T", "A", Repeated("e" + acute, 60) + " []"},
         40,
         "..." + Repeated("e" + acute, 29) + " []",
         33},
    };
    // Column widths depend on the process's locale. The program sets it for itself, but this test
    // calls the command directly and has to do so before the first case is measured.
    UseUtf8Locale();
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.Write("T.ZTB", StoryBytes(c.lines));
        const CheckRun run = Check({path}, false, c.width);
        // The line feed in front ties the excerpt to the start of a printed line, so text left
        // standing before the ellipsis would fail.
        EXPECT_NE(run.out.find("\n  " + c.shown + "\n  " + std::string(c.caret, ' ') + "^\n"),
                  std::string::npos)
            << run.out;
        // Measured in columns, since the multibyte excerpts have more bytes than columns; the 2 is
        // the indent that the table leaves out.
        EXPECT_LE(DisplayWidth(c.shown) + 2, c.width);
    }
}

TEST(CheckCommandTest, TellsWhyTheListLeavesEachSkippedFileOut) {
    TempDir dir;
    dir.Write("GOOD.ZTB", StoryBytes({"Good", "Ann", "A [noun]."}));
    dir.Write("MY TALE.ZTB", StoryBytes({"Mine", "Ann", "A [noun] {1}."}));
    dir.Write("A+B.ztb", StoryBytes({"Plus", "Ann", "A [noun]."}));
    dir.Write(".HIDDEN.ZTB", StoryBytes({"Hidden", "Ann", "A [noun]."}));
    dir.Write("notes.txt", "not a story\n");
    dir.Write("EMPTY.ZTB", "");
    dir.MakeFolder("SUB.ZTB");
    // The folder is given as one path, so the command itself has to find the files in it.
    const CheckRun run = Check({dir.Path().string()}, true);
    EXPECT_EQ(run.status, 1);
    std::vector<std::tuple<std::string, int, int, int>> found;
    for (const json& event : JsonLines(run.out)) {
        if (event["event"] != "diagnostic") continue;
        const std::string file = event["file"];
        // The temporary folder's name changes from run to run, so it is cut off and the bare file
        // name compared.
        found.emplace_back(file.substr(dir.Folder().size()), event["line"], event["column"],
                           event["code"]);
        if (event["code"] == 108) {
            EXPECT_NE(std::string(event["message"]).find("leaves this file out"),
                      std::string::npos);
        }
    }
    const std::vector<std::tuple<std::string, int, int, int>> expected = {
        {".HIDDEN.ZTB", 0, 0, 108}, {"A+B.ztb", 0, 0, 108},    {"EMPTY.ZTB", 0, 0, 109},
        {"MY TALE.ZTB", 0, 0, 108}, {"MY TALE.ZTB", 3, 10, 6}, {"notes.txt", 0, 0, 108},
    };
    EXPECT_EQ(found, expected);
    // The errors are the empty file and the {1}; the warnings are the four files with code 108.
    // The six files include GOOD.ZTB, which has no diagnostic, but not the folder SUB.ZTB.
    EXPECT_EQ(JsonLines(run.out).back(),
              (json{{"event", "summary"}, {"errors", 2}, {"warnings", 4}, {"files", 6}}));
}

// The members go out in the sorted order of their names, as the play events' do.
TEST(CheckCommandTest, WritesOneJsonObjectPerDiagnosticInTheSortedOrderOfItsMembers) {
    TempDir dir;
    const std::string path = dir.Write("T.ZTB", StoryBytes({"T", "A", "x [/4] y"}));
    const CheckRun run = Check({path}, true);
    // The raw text is compared because parsed objects are equal whatever the order of their
    // members. The path goes through dump() so that it is quoted and escaped as in the output.
    EXPECT_EQ(run.out,
              "{\"code\":3,\"column\":3,\"event\":\"diagnostic\",\"file\":" + json(path).dump() +
                  ",\"line\":3,\"message\":\"the request \\\"[/4]\\\" is only a tag: write "
                  "what to ask for before the \\\"/\\\"\",\"protocol\":4,\"severity\":\"error\"}\n"
                  "{\"errors\":1,\"event\":\"summary\",\"files\":1,\"warnings\":0}\n");
}

TEST(CheckCommandTest, ExitsWithTheVerdictOfAllPaths) {
    TempDir dir;
    const std::string clean = dir.Write("CLEAN.ZTB", StoryBytes({"T", "A", "A [noun]."}));
    const std::string warned = dir.Write("WARN.ZTB", StoryBytes({"T", "A", "No words asked."}));
    const std::string faulty = dir.Write("BAD.ZTB", StoryBytes({"T", "A", "A [noun."}));
    const std::string missing = dir.PathOf("NONE.ZTB");
    // Warnings alone leave the status at 0, a fault makes it 1 wherever its file stands among the
    // paths, and a path that cannot be read makes it 2 even beside a fault.
    const std::vector<std::pair<std::vector<std::string>, int>> cases = {
        {{clean}, 0},         {{warned}, 0},  {{clean, faulty}, 1},
        {{faulty, clean}, 1}, {{missing}, 2}, {{faulty, missing}, 2},
    };
    for (const auto& [paths, status] : cases) {
        const CheckRun run = Check(paths);
        EXPECT_EQ(run.status, status) << paths[0];
        // Faults in a story belong to standard output; the error stream is used just for the paths
        // that cannot be read.
        EXPECT_EQ(run.errors.empty(), status != 2) << run.errors;
    }
    EXPECT_NE(Check({missing}).errors.find("cannot read " + missing), std::string::npos);
}

TEST(CheckCommandTest, ProgramTakesCheckAndJsonFromItsCommandLine) {
    TempDir dir;
    const std::string path = dir.Write("BAD.ZTB", StoryBytes({"T", "A", "A {1}."}));
    // Without a path both forms are usage errors, status 2; with the faulty story both give the
    // command's own 1.
    const std::vector<std::pair<std::string, int>> cases = {
        {" --check '" + path + "'", 1},
        {" --check --json '" + path + "'", 1},
        {" --check", 2},
        {" --check --json", 2},
    };
    for (const auto& [arguments, status] : cases) {
        const std::string command = std::string(ZT_CLI_PATH) + arguments + " > /dev/null 2>&1";
        // std::system returns a wait status, not the exit code, so the code has to be extracted
        // before it is compared.
        EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), status) << arguments;
    }
}

// With JSON a path that cannot be read is a diagnostic event too, in the order of the paths, and
// only the first event names the protocol; the summary counts each as an error in a file.
TEST(CheckCommandTest, WithJsonEveryUnreadablePathIsADiagnosticEvent) {
    TempDir dir;
    const std::string faulty = dir.Write("BAD.ZTB", StoryBytes({"T", "A", "A [noun."}));
    const std::string missing = dir.PathOf("NONE.ZTB");
    const CheckRun run = Check({missing, faulty, "/dev/null"}, true);
    // The fault in BAD.ZTB alone would give 1; the unreadable paths raise it to 2.
    EXPECT_EQ(run.status, 2);
    std::vector<json> events;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) events.push_back(json::parse(line));
    // Three diagnostics and the summary. The assertion stops the test here, before the indexing
    // below could run past the end.
    ASSERT_EQ(events.size(), 4u) << run.out;
    // Builds the expected event without its message; a protocol of 0 means that the member is
    // absent.
    const auto unreadable = [](const std::string& path, int protocol) {
        json event = {{"event", "diagnostic"}, {"file", path},        {"line", 0},
                      {"column", 0},           {"severity", "error"}, {"code", 111}};
        if (protocol != 0) event["protocol"] = protocol;
        return event;
    };
    json first = events[0];
    EXPECT_NE(first["message"].get<std::string>().find("cannot read"), std::string::npos);
    first.erase("message");
    EXPECT_EQ(first, unreadable(missing, 4));
    EXPECT_EQ(events[1]["file"], faulty);
    EXPECT_FALSE(events[1].contains("protocol"));
    json third = events[2];
    third.erase("message");
    EXPECT_EQ(third, unreadable("/dev/null", 0));
    EXPECT_EQ(events[3],
              (json{{"event", "summary"}, {"errors", 3}, {"warnings", 0}, {"files", 3}}));
    // The error stream names the path in JSON mode as well, so the event does not replace the
    // message.
    EXPECT_NE(run.errors.find("cannot read " + missing), std::string::npos) << run.errors;
}

// The summary counts what the diagnostics say, in words and in JSON alike: a path that cannot be
// read is an error in a file, and an empty file one error, not two diagnostics.
TEST(CheckCommandTest, TheSummaryCountsWhatTheDiagnosticsSay) {
    TempDir dir;
    const std::string clean = dir.Write("CLEAN.ZTB", StoryBytes({"T", "A", "A [noun]."}));
    const std::string faulty = dir.Write("BAD.ZTB", StoryBytes({"T", "A", "} A [noun."}));
    const std::string empty = dir.Write("EMPTY.ZTB", "");
    const std::string missing = dir.PathOf("NONE.ZTB");
    struct Case {
        std::vector<std::string> paths;
        std::string words;  // the last line without JSON
        json counts;        // the JSON summary's
        int status;
    };
    // Leaves out the protocol member, which is why the summary loses its own before the
    // comparison.
    const auto counts = [](int errors, int warnings, int files) {
        return json{
            {"event", "summary"}, {"errors", errors}, {"warnings", warnings}, {"files", files}};
    };
    // In the fourth case BAD.ZTB gives one error for the open "[" and one warning for the stray
    // "}", and the missing and the empty file give one error each: 3 errors and 1 warning.
    const std::vector<Case> cases = {
        {{missing}, "1 error, 0 warnings in 1 file", counts(1, 0, 1), 2},
        {{empty}, "1 error, 0 warnings in 1 file", counts(1, 0, 1), 1},
        {{clean, missing}, "1 error, 0 warnings in 2 files", counts(1, 0, 2), 2},
        {{faulty, missing, empty}, "3 errors, 1 warning in 3 files", counts(3, 1, 3), 2},
        {{clean}, "0 errors, 0 warnings in 1 file", counts(0, 0, 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        const CheckRun words = Check(c.paths);
        EXPECT_EQ(words.status, c.status);
        // The line feed put before both sides makes the match cover the whole last line, also when
        // it is the only one; otherwise "11 errors" would pass for "1 errors".
        EXPECT_TRUE(("\n" + words.out).ends_with("\n" + c.words + "\n")) << words.out;
        const CheckRun asJson = Check(c.paths, true);
        EXPECT_EQ(asJson.status, c.status);
        const std::vector<json> events = JsonLines(asJson.out);
        ASSERT_FALSE(events.empty());
        json summary = events.back();
        summary.erase("protocol");  // there when the summary comes first
        EXPECT_EQ(summary, c.counts);
        // Every error and warning counted is a diagnostic of its own.
        const auto severities = [&](const char* severity) {
            // The summary, last, is left out: it has no severity, and reading an absent member of
            // a const json object is undefined.
            return std::count_if(events.begin(), events.end() - 1,
                                 [&](const json& e) { return e["severity"] == severity; });
        };
        EXPECT_EQ(severities("error"), c.counts["errors"]);
        EXPECT_EQ(severities("warning"), c.counts["warnings"]);
    }
}

// The program measures by the UTF-8 locale it sets itself, whatever the caller's locale.
TEST(CheckCommandTest, ProgramPlacesTheCaretByColumnsInAnyLocale) {
    TempDir dir;
    const std::string path = dir.Write("T.ZTB", StoryBytes({"T", "A", "\xE6\xBC\xA2[x"}));
    // LC_ALL outranks the other locale variables, and set in front of the command it holds for
    // that program alone. The output goes to a file because std::system does not hand it back.
    const std::string command = "LC_ALL=C " + std::string(ZT_CLI_PATH) + " --check '" + path +
                                "' > '" + dir.PathOf("out.txt") + "'";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
    // The kanji takes two columns, so the caret follows 2 + 2 spaces; counting its three bytes
    // would put it one further right.
    EXPECT_NE(dir.Read("out.txt").find("  \xE6\xBC\xA2[x\n    ^\n"), std::string::npos)
        << dir.Read("out.txt");
}

}  // namespace
}  // namespace zt
