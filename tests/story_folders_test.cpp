// The story folders: the XDG variables read, the player's folder made, and every folder listed.
#include "catalogue/story_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>

#include "catalogue/catalogue.h"
#include "fileutil/folders.h"
#include "tests/test_support.h"

namespace zt {
namespace {

using testing::RecordingList;
using testing::RecordingMessages;
using testing::TempDir;

// Sets (or with nullopt, unsets) an environment variable and puts the old value back at the end.
class ScopedVariable {
  public:
    // The old value is copied before the new one is set, because setenv may invalidate the text
    // that getenv returned.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Set(value);
    }
    // A variable that was unset is unset again, not left empty. Two objects on one variable may
    // nest: the later one is destroyed first and brings back the earlier one's value.
    ~ScopedVariable() { Set(old_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    // No value removes the variable and an empty string sets it to nothing; the tables below try
    // both.
    void Set(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // Only the pointer is kept, so the name must outlive the object, as the string literals used
    // here do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(StoryFoldersTest, UserFolderFollowsTheDataHomeVariable) {
    struct Case {
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        std::string expected;
    };
    // An absolute data home wins, with its trailing slashes cut. Unset, empty or relative, it
    // gives way to .local/share under HOME, and if HOME is unset or relative too, the result is an
    // empty string.
    const std::vector<Case> cases = {
        {"/data", "/home/ann", "/data/zanytales/stories/"},
        {"/data//", "/home/ann", "/data/zanytales/stories/"},
        {std::nullopt, "/home/ann", "/home/ann/.local/share/zanytales/stories/"},
        {"", "/home/ann/", "/home/ann/.local/share/zanytales/stories/"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/zanytales/stories/"},
        {std::nullopt, std::nullopt, ""},
        {"relative", "also-relative", ""},
    };
    for (const Case& c : cases) {
        ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(UserStoryFolder(), c.expected)
            << c.dataHome.value_or("(unset)") << " " << c.home.value_or("(unset)");
    }
}

TEST(StoryFoldersTest, ListsProgramThenUserThenEachDataFolderOnce) {
    // Held at /mine for the whole test, so that /mine in the last row's data folders leads to the
    // user folder again.
    ScopedVariable dataHome("XDG_DATA_HOME", "/mine");
    const std::string app = GetAppDir();
    const std::string user = "/mine/zanytales/stories/";
    struct Case {
        std::optional<std::string> dataDirs;
        std::vector<std::string> expected;
    };
    // Unset and empty both give the two standard folders. Relative and empty parts of the list are
    // passed over, and in the last row /a/ is the same folder as /a and /mine is already listed as
    // the user's, so only /a and /b are added.
    const std::vector<Case> cases = {
        {std::nullopt,
         {app, user, "/usr/local/share/zanytales/stories/", "/usr/share/zanytales/stories/"}},
        {"", {app, user, "/usr/local/share/zanytales/stories/", "/usr/share/zanytales/stories/"}},
        {"/a:relative::/b/", {app, user, "/a/zanytales/stories/", "/b/zanytales/stories/"}},
        {"/a:/a/:/mine:/b", {app, user, "/a/zanytales/stories/", "/b/zanytales/stories/"}},
    };
    for (const Case& c : cases) {
        ScopedVariable dataDirs("XDG_DATA_DIRS", c.dataDirs);
        EXPECT_EQ(StoryFolders(), c.expected) << c.dataDirs.value_or("(unset)");
    }
}

TEST(StoryFoldersTest, CreatesTheUserFolderWithItsParentsOnlyWhenAsked) {
    TempDir dir;
    ScopedVariable dataHome("XDG_DATA_HOME", dir.PathOf("deep/data"));
    const std::string folder = dir.PathOf("deep/data") + "/zanytales/stories/";
    EXPECT_EQ(UserStoryFolder(), folder);
    // Asking for the folder's name must leave the disk as it was; only the create call below makes
    // the folders.
    EXPECT_FALSE(dir.Exists("deep"));
    EXPECT_EQ(CreateUserStoryFolder(), folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(CreateUserStoryFolder(), folder);  // already there

    dir.Write("file", "not a folder");
    // No folder can be made below a regular file, so the create call reports failure with an empty
    // string.
    ScopedVariable blocked("XDG_DATA_HOME", dir.PathOf("file"));
    EXPECT_EQ(CreateUserStoryFolder(), "");
}

TEST(StoryFoldersTest, CatalogueListsTheFoldersInTurnAndComplainsOnlyWhenAllAreEmpty) {
    TempDir dir;
    // B is written before A, yet A is expected first. EMPTY.ZTB has no title line and is left out,
    // and the missing folder in the middle brings no complaint, since other folders hold stories.
    dir.Write("program/B.ZTB", "Program B\r\n");
    dir.Write("program/A.ZTB", "Program A\r\n");
    dir.Write("user/MINE.ZTB", "Mine\r\n");
    dir.Write("user/EMPTY.ZTB", "");
    dir.Write("shared/SHARED.ZTB", "Shared\r\n");
    RecordingList list;
    RecordingMessages messages;
    const Catalogue catalogue = BuildCatalogue(
        {dir.PathOf("program"), dir.PathOf("missing"), dir.PathOf("user"), dir.PathOf("shared")},
        list, messages);
    EXPECT_EQ(list.lines, (std::vector<std::string>{"Program A", "Program B", "Mine", "Shared"}));
    EXPECT_TRUE(messages.shown.empty());
    // Stops here if entries are missing, before the paths are indexed. Entries count from 1, so
    // the user's story behind the two program stories is number 3.
    ASSERT_EQ(catalogue.GameCount, 4);
    EXPECT_EQ(catalogue.GamePaths[3], dir.PathOf("user/MINE.ZTB"));
    EXPECT_EQ(catalogue.GamePaths[4], dir.PathOf("shared/SHARED.ZTB"));

    RecordingList none;
    RecordingMessages complaints;
    BuildCatalogue({dir.PathOf("missing"), dir.PathOf("shared/none")}, none, complaints);
    EXPECT_EQ(none.lines, std::vector<std::string>{kNoStoriesEntry});
    EXPECT_EQ(complaints.shown.size(), 1u);
}

TEST(StoryFoldersTest, TheWinningFoldersCopyTakesThePlaceOfEveryFileOfItsNameAndIsListedOnce) {
    TempDir dir;
    dir.Write("program/A.ZTB", "Program A\r\n");
    dir.Write("program/CAMP.ZTB", "Camp sample\r\n");
    dir.Write("program/Z.ZTB", "Program Z\r\n");
    dir.Write("user/B.ZTB", "Mine B\r\n");
    dir.Write("user/CAMP.ZTB", "My camp\r\n");
    dir.Write("user/SHARED.ZTB", "My shared\r\n");
    dir.Write("shared/CAMP.ZTB", "Camp shared\r\n");
    dir.Write("shared/SHARED.ZTB", "Shared\r\n");
    dir.Write("shared/ONLY.ZTB", "Only shared\r\n");
    // A name in two folders that are not the winning one keeps both entries.
    dir.Write("shared/A.ZTB", "Shared A\r\n");
    // With user as the winner, its CAMP.ZTB appears between the program's A and Z, where the
    // program's copy stood, and neither the user's own place nor the shared folder lists it again.
    // Within a folder the order follows file names, not titles: "Shared A" comes before "Camp
    // shared" because A.ZTB sorts before CAMP.ZTB.
    const std::vector<std::string> folders{dir.PathOf("program"), dir.PathOf("user"),
                                           dir.PathOf("shared")};
    const struct {
        std::string winner;
        std::vector<std::string> lines;
        std::vector<std::string> paths;
    } cases[] = {
        {dir.PathOf("user"),
         {"Program A", "My camp", "Program Z", "Mine B", "My shared", "Shared A", "Only shared"},
         {"program/A.ZTB", "user/CAMP.ZTB", "program/Z.ZTB", "user/B.ZTB", "user/SHARED.ZTB",
          "shared/A.ZTB", "shared/ONLY.ZTB"}},
        // Without a winning folder, or with one that is not listed, every file is listed.
        {"",
         {"Program A", "Camp sample", "Program Z", "Mine B", "My camp", "My shared", "Shared A",
          "Camp shared", "Only shared", "Shared"},
         {"program/A.ZTB", "program/CAMP.ZTB", "program/Z.ZTB", "user/B.ZTB", "user/CAMP.ZTB",
          "user/SHARED.ZTB", "shared/A.ZTB", "shared/CAMP.ZTB", "shared/ONLY.ZTB",
          "shared/SHARED.ZTB"}},
        {dir.PathOf("elsewhere"),
         {"Program A", "Camp sample", "Program Z", "Mine B", "My camp", "My shared", "Shared A",
          "Camp shared", "Only shared", "Shared"},
         {"program/A.ZTB", "program/CAMP.ZTB", "program/Z.ZTB", "user/B.ZTB", "user/CAMP.ZTB",
          "user/SHARED.ZTB", "shared/A.ZTB", "shared/CAMP.ZTB", "shared/ONLY.ZTB",
          "shared/SHARED.ZTB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.winner);
        RecordingList list;
        RecordingMessages messages;
        const Catalogue catalogue = BuildCatalogue(folders, c.winner, list, messages);
        EXPECT_EQ(list.lines, c.lines);
        std::vector<std::string> paths;
        for (int entry = 1; entry <= catalogue.GameCount; ++entry) {
            // Cuts the temporary folder and the slash behind it, leaving a path such as
            // user/CAMP.ZTB to compare.
            paths.push_back(catalogue.GamePaths[static_cast<std::size_t>(entry)].substr(
                dir.Path().string().size() + 1));
        }
        EXPECT_EQ(paths, c.paths);
        EXPECT_TRUE(messages.shown.empty());
    }
}

// Runs the real terminal player through the shell with the given environment and input.
std::string RunCli(const std::string& environment, const std::string& arguments,
                   const std::string& input, const TempDir& dir) {
    // Input and output go through files in dir, and each run overwrites those of the last. The
    // arguments reach the shell as they are, so callers put quotes around paths.
    const std::string inputPath = dir.Write("input.txt", input);
    const std::string outputPath = dir.PathOf("output.txt");
    const std::string command = environment + " " + ZT_CLI_PATH + " " + arguments + " < '" +
                                inputPath + "' > '" + outputPath + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return dir.Read("output.txt");
}

// The list's entries, each story's path and title.
std::vector<std::pair<std::string, std::string>> JsonListEntries(const std::string& output) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // Each output line must be a JSON value of its own, as parse throws on anything else.
        // Events other than list are skipped.
        const nlohmann::json event = nlohmann::json::parse(line);
        if (event["event"] == "list") entries.emplace_back(event.value("path", ""), event["text"]);
    }
    return entries;
}

std::vector<std::string> JsonListTexts(const std::string& output) {
    std::vector<std::string> texts;
    for (auto& entry : JsonListEntries(output)) texts.push_back(std::move(entry.second));
    return texts;
}

std::vector<std::string> NumberedTexts(const std::string& output) {
    std::vector<std::string> texts;
    // Takes whole lines of two spaces, a number, a dot and a space: "  3. Mine" gives "Mine",
    // while other lines of the player's output are dropped.
    const std::regex numbered(R"(^  [0-9]+\. (.*)$)");
    std::istringstream lines(output);
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, match, numbered)) texts.push_back(match[1]);
    }
    return texts;
}

TEST(StoryFoldersTest, BothTerminalListingsShowTheSameFoldersWithoutAFolderGiven) {
    TempDir dir;
    dir.Write("home/zanytales/stories/MINE.ZTB", "User tale\r\nAnn\r\nHello.\r\n");
    dir.Write("shared/zanytales/stories/SHARED.ZTB", "Shared tale\r\nBo\r\nHi.\r\n");
    const std::string environment =
        "XDG_DATA_HOME='" + dir.PathOf("home") + "' XDG_DATA_DIRS='" + dir.PathOf("shared") + "'";
    const std::string programFolder = std::filesystem::path(ZT_CLI_PATH).parent_path().string();

    // Every folder's own stories come before the stories of any folder's language folders.
    std::vector<std::string> expected;
    std::vector<std::string> inLanguages;
    // What stories lie beside the program is not fixed here, so the player is first asked to list
    // that folder alone, and its answer is split to build the expected list.
    for (auto& [path, text] :
         JsonListEntries(RunCli(environment, "--json --list '" + programFolder + "'", "", dir))) {
        // A story directly in the program's folder counts as its own; one in a folder below goes
        // to the end of the expected list.
        const bool own = std::filesystem::path(path).parent_path() == programFolder;
        (own ? expected : inLanguages).push_back(std::move(text));
    }
    // Without a program story the comparisons could not show that the program's folder comes
    // first.
    ASSERT_FALSE(expected.empty());
    expected.push_back("User tale");
    expected.push_back("Shared tale");
    expected.insert(expected.end(), inLanguages.begin(), inLanguages.end());
    EXPECT_EQ(JsonListTexts(RunCli(environment, "--json --list", "", dir)), expected);
    // Started without --list, the player prints its numbered list as plain text, which must hold
    // the same titles in the same order as the JSON one.
    EXPECT_EQ(NumberedTexts(RunCli(environment, "", "q\n", dir)), expected);
    // With a folder named, that folder alone.
    EXPECT_EQ(
        JsonListTexts(RunCli(
            environment, "--json --list '" + dir.PathOf("home/zanytales/stories") + "'", "", dir)),
        std::vector<std::string>{"User tale"});
}

}  // namespace
}  // namespace zt
