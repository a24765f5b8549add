// The catalogue: which files of a folder are listed, under which titles, and the list click.
#include "catalogue/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/app_values.h"
#include "tests/test_support.h"

namespace zt {
namespace {

using testing::Message;
using testing::RecordingList;
using testing::RecordingMessages;
using testing::TempDir;

// Messages are compared whole, so the wording down to the two spaces between its sentences, the
// title and the style must all match for a test to pass.
const Message kNoStories{
    "There are no Zanytale game files to play.  Please see \"Help\" for directions on making your "
    "own Zanytales.",
    MakerTitle, MessageStyle::Stop};

struct Built {
    Catalogue catalogue;
    std::vector<std::string> lines;
    std::vector<Message> messages;
};

Built Build(const std::string& folder) {
    RecordingList list;
    RecordingMessages messages;
    Catalogue catalogue = BuildCatalogue(folder, list, messages);
    return {catalogue, list.lines, messages.shown};
}

// Each step adds one more thing that must not be listed, and nothing is removed between steps, so
// the folder fills up as the loop runs. The first step adds nothing and checks the bare folder. If
// one thing is wrongly listed, the rounds after it fail as well, so the first failing round is the
// one to look at.
TEST(CatalogueTest, FolderWithoutReadableStoriesShowsTheMessageAndPlaceholder) {
    TempDir dir;
    const std::vector<std::function<void()>> contents = {
        [] {},
        [&] { dir.Write("EMPTY.ZTB", ""); },
        [&] { dir.Write("BOM.ZTB", "\xEF\xBB\xBF"); },
        [&] { std::filesystem::create_directory(dir.Path() / "FOLDER.ZTB"); },
        [&] { dir.Write("NOTES.TXT", "Not a story\r\n"); },
        [&] { dir.Write(".HIDDEN.ZTB", "Hidden\r\n"); },
        [&] { dir.Write("WITH SPACE.ZTB", "Spaced name\r\n"); },
        [&] { std::filesystem::create_symlink(dir.Path() / "GONE", dir.Path() / "DANGLING.ZTB"); },
    };
    for (const auto& add : contents) {
        add();
        const Built built = Build(dir.Folder());
        EXPECT_EQ(built.catalogue.GameCount, 0);
        EXPECT_EQ(built.lines, std::vector<std::string>{kNoStoriesEntry});
        EXPECT_EQ(built.messages, std::vector<Message>{kNoStories});
        // Entries count from 1, which leaves 0 free to mean that no story is chosen.
        EXPECT_EQ(built.catalogue.SelectedGame, 0);
    }
}

// Without a message service nothing is said and no placeholder is listed when there is no
// story; with stories it lists just what the worded catalogue lists.
TEST(CatalogueTest, TheQuietCatalogueListsOnlyStories) {
    // B is written before A, so the expected order can only come from the file names and not from
    // the order of writing.
    TempDir empty;
    TempDir stories;
    stories.Write("B.ZTB", "Second\r\n");
    stories.Write("A.ZTB", "First\r\n");
    for (const TempDir* dir : {&empty, &stories}) {
        // The second folder is empty in both rounds. In the first round both are empty, yet the
        // message is expected once, not once for each folder.
        const std::vector<std::string> folders = {dir->Folder(), empty.Folder()};
        RecordingList quiet;
        const Catalogue catalogue = BuildCatalogue(folders, std::string(), quiet);
        RecordingList worded;
        RecordingMessages messages;
        const Catalogue wordedCatalogue = BuildCatalogue(folders, worded, messages);
        EXPECT_EQ(catalogue.GameCount, wordedCatalogue.GameCount);
        if (dir == &empty) {
            EXPECT_TRUE(quiet.lines.empty());
            EXPECT_EQ(catalogue.GameCount, 0);
            EXPECT_EQ(messages.shown, std::vector<Message>{kNoStories});
        } else {
            EXPECT_EQ(quiet.lines, (std::vector<std::string>{"First", "Second"}));
            EXPECT_EQ(quiet.lines, worded.lines);
            EXPECT_TRUE(messages.shown.empty());
        }
    }
}

// Byte order puts capitals before small letters, so b.ztb comes last although it was written
// first: the entries are A.Ztb, C.ZTB, D.ZTB, E.ZTB and b.ztb, numbered 1 to 5. An empty first
// line is still a title, spaces around a title stay, a line may end in a bare newline or with the
// file, and two files may share a title. Only the file without any bytes is dropped.
TEST(CatalogueTest, ListsStoryFilesInByteOrderUnderTheirFirstLines) {
    TempDir dir;
    dir.Write("b.ztb", "  Lower case  \r\nAnn\r\nStory\r\n");
    dir.Write("A.Ztb", "Mixed\nAnn\n");
    dir.Write("C.ZTB", "\r\nAnn\r\nThe title line is empty\r\n");
    dir.Write("D.ZTB", "Only a title");
    dir.Write("E.ZTB", "Mixed\r\n");
    dir.Write("EMPTY.ZTB", "");
    const Built built = Build(dir.Path().string());  // no trailing separator given
    EXPECT_EQ(built.lines,
              (std::vector<std::string>{"Mixed", "", "Only a title", "Mixed", "  Lower case  "}));
    EXPECT_TRUE(built.messages.empty());
    ASSERT_EQ(built.catalogue.GameCount, 5);
    // The folder was given without its separator, yet the paths must come out the same as with it.
    EXPECT_EQ(built.catalogue.GamePaths[1], dir.Folder() + "A.Ztb");
    EXPECT_EQ(built.catalogue.GamePaths[4], dir.Folder() + "E.ZTB");
    EXPECT_EQ(built.catalogue.GameTitles[5], "  Lower case  ");
}

TEST(CatalogueTest, ListsEveryOneOfManyFiles) {
    TempDir dir;
    for (int i = 1; i <= 151; ++i) {
        char name[16];
        // The zeros in front make byte order agree with number order; without them S10 would come
        // before S2 and the last line would not be story 151.
        std::snprintf(name, sizeof name, "S%03d.ZTB", i);
        dir.Write(name, "Story " + std::to_string(i) + "\r\nAnn\r\n");
    }
    const Built built = Build(dir.Folder());
    ASSERT_EQ(built.catalogue.GameCount, 151);
    ASSERT_EQ(built.lines.size(), 151u);
    EXPECT_EQ(built.lines.front(), "Story 1");
    EXPECT_EQ(built.lines.back(), "Story 151");
    // Slot 0 of the titles holds no story, so the last of 151 stories stands at index 151, not
    // 150.
    EXPECT_EQ(built.catalogue.GameTitles[151], "Story 151");
}

// A folder this large has its titles read by several threads; each title must still stand beside
// its own file, in byte order, with the unreadable files left out.
TEST(CatalogueTest, ManyFilesReadAtOnceKeepEachTitleWithItsFile) {
    TempDir dir;
    constexpr int kFiles = 2000;
    std::vector<std::string> expected;
    for (int i = 0; i < kFiles; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "S%04d.ZTB", i);
        // Files 3, 10, 17 and so on up to 1998 are left empty, 286 in all, so 1714 entries are
        // expected. The gaps are spread over the whole range, so a title that slips by one place
        // anywhere shows up against its path.
        const bool unreadable = i % 7 == 3;
        dir.Write(name, unreadable ? "" : "Story " + std::to_string(i) + "\r\nAnn\r\n");
        if (!unreadable) expected.push_back(name);
    }
    const Built built = Build(dir.Folder());
    // This stops the test on a wrong count, since the loop below indexes the paths and titles up
    // to the expected size.
    ASSERT_EQ(built.catalogue.GameCount, static_cast<int>(expected.size()));
    EXPECT_EQ(built.lines, std::vector<std::string>(built.catalogue.GameTitles.begin() + 1,
                                                    built.catalogue.GameTitles.end()));
    for (std::size_t entry = 1; entry <= expected.size(); ++entry) {
        // Entry 4 is S0004.ZTB, because S0003.ZTB was left out. The number is read back from the
        // name: stoi takes "0004.ZTB" as 4 and stops at the dot, so the title must be "Story 4".
        const std::string& name = expected[entry - 1];
        EXPECT_EQ(built.catalogue.GamePaths[entry], dir.Folder() + name);
        EXPECT_EQ(built.catalogue.GameTitles[entry],
                  "Story " + std::to_string(std::stoi(name.substr(1))));
    }
}

// A space keeps a file out of the list only when it is in the file's own name; one in the folder's
// path must not matter.
TEST(CatalogueTest, FolderWithASpaceInItsPathStillLists) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "my games");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the folder is read.
    std::ofstream(dir.Path() / "my games" / "ONE.ZTB") << "One\r\nAnn\r\n";
    EXPECT_EQ(Build(dir.Folder() + "my games").lines, std::vector<std::string>{"One"});
}

TEST(CatalogueTest, ListClickChoosesAnEntryButNotThePlaceholder) {
    TempDir dir;
    // With one title for all three, only the position clicked can tell the entries apart.
    for (const char* name : {"A.ZTB", "B.ZTB", "C.ZTB"}) dir.Write(name, "Same title\r\n");
    Catalogue catalogue = Build(dir.Folder()).catalogue;
    // The click gives a row counted from 0 and the catalogue keeps an entry counted from 1, so row
    // 2 chooses entry 3, which is C.ZTB. Row -1, no row at all, leaves the earlier choice
    // standing.
    ClickList(catalogue, 2);
    EXPECT_EQ(catalogue.SelectedGame, 3);
    EXPECT_EQ(catalogue.SelectedPath(), dir.Folder() + "C.ZTB");
    ClickList(catalogue, -1);
    EXPECT_EQ(catalogue.SelectedGame, 3);

    TempDir empty;
    Catalogue none = Build(empty.Folder()).catalogue;
    ClickList(none, 0);  // "(none available)"
    EXPECT_EQ(none.SelectedGame, 0);
    EXPECT_EQ(none.SelectedPath(), "");
}

// A title holds a bounded part of a long first line, cut on a whole character and marked.
TEST(CatalogueTest, ReadStoryTitleCutsALongFirstLine) {
    // A title of exactly the limit stays whole and one byte more cuts it; the mark is added after
    // the kept bytes, not taken out of them. The euro sign is three bytes: after limit - 2 bytes
    // it would end one past the limit, so it is dropped whole, while after limit - 3 bytes it ends
    // exactly on it and stays. The byte order mark at the front does not count towards the limit.
    const std::string full(kMaxTitleBytes, 't');
    const std::string euro = "\xE2\x82\xAC";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {full + "\r\nAnn\r\n", full},
        {full + "u\r\nAnn\r\n", full + kCutTitleMark},
        {full + std::string(3 << 20, 'u'), full + kCutTitleMark},
        {full.substr(2) + euro + "\r\n", full.substr(2) + kCutTitleMark},
        {full.substr(3) + euro + "\r\n", full.substr(3) + euro},
        {"\xEF\xBB\xBF" + full + "\r\n", full},
    };
    TempDir dir;
    for (const auto& [bytes, title] : cases) {
        // A failure names the size and not the bytes, as one case is over three megabytes long.
        EXPECT_EQ(ReadStoryTitle(dir.Write("LONG.ZTB", bytes)), title) << bytes.size();
    }
}

// No title and an empty title are different answers. A file that is missing, empty or only a byte
// order mark has none, while a mark followed by a line end has the title "", which the list
// accepts.
TEST(CatalogueTest, ReadStoryTitleFailsForMissingAndEmptyFiles) {
    TempDir dir;
    EXPECT_EQ(ReadStoryTitle(dir.Write("T.ZTB", "\xEF\xBB\xBFTitle\r\n")), "Title");
    EXPECT_EQ(ReadStoryTitle(dir.Write("E.ZTB", "")), std::nullopt);
    EXPECT_EQ(ReadStoryTitle(dir.Write("B.ZTB", "\xEF\xBB\xBF")), std::nullopt);
    EXPECT_EQ(ReadStoryTitle(dir.Write("L.ZTB", "\xEF\xBB\xBF\r\n")), "");
    EXPECT_EQ(ReadStoryTitle(dir.Folder() + "GONE.ZTB"), std::nullopt);
}

// The reason given for a file agrees with what the list does with it.
TEST(CatalogueTest, SaysWhyTheListLeavesAFileOut) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"GOOD.ZTB", ""},
        {"lower.ztb", ""},
        {"MY TALE.ZTB", "its name holds a space"},
        {"A+B.ZTB", "its name holds \"+\""},
        {"A;B.ZTB", "its name holds \";\""},
        {"A=B.ZTB", "its name holds \"=\""},
        {".HIDDEN.ZTB", "its name begins with a dot"},
        {"STORY.TXT", "its name does not end in .ZTB"},
        {"STORY.ZTB.BAK", "its name does not end in .ZTB"},
    };
    TempDir dir;
    // Each file's first line is its own name, so its title in the list tells which file was taken.
    // All have readable contents, which leaves the name as the only ground for leaving one out.
    for (const auto& [name, why] : cases) dir.Write(name, name + "\r\nAnn\r\n[a noun]\r\n");
    const Built built = Build(dir.Folder());
    for (const auto& [name, why] : cases) {
        EXPECT_EQ(WhyListLeavesOut(name), why) << name;
        const bool listed =
            std::find(built.lines.begin(), built.lines.end(), name) != built.lines.end();
        // An empty reason must mean listed and any other reason must mean left out, so the two
        // rules cannot drift apart unnoticed.
        EXPECT_EQ(listed, why.empty()) << name;
    }
}

TEST(CatalogueTest, MakesAFileNameTheListTakesFromATitle) {
    // Letters a to z become capitals, while the bytes of an accented letter stay as they are. The
    // limit of 48 counts characters, not bytes: 47 letters and one two-byte letter make 49 bytes
    // and are kept, and the second accented letter is dropped. A title that leaves nothing usable
    // becomes STORY.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Dinner With Aunt Mo", "DINNER-WITH-AUNT-MO.ZTB"},
        {"  [Odd] *title*?  ", "ODD-TITLE.ZTB"},
        {".hidden", "HIDDEN.ZTB"},
        {"Caf\xC3\xA9 Tale", "CAF\xC3\xA9-TALE.ZTB"},
        {"", "STORY.ZTB"},
        {"?!", "STORY.ZTB"},
        {std::string(60, 'a'), std::string(48, 'A') + ".ZTB"},
        {std::string(47, 'a') + "\xC3\xA9\xC3\xA9", std::string(47, 'A') + "\xC3\xA9.ZTB"},
    };
    for (const auto& [title, name] : cases) {
        EXPECT_EQ(StoryFileNameForTitle(title), name) << title;
        // Every name made here must also pass the list's own rule, or a story saved under it would
        // not appear.
        EXPECT_EQ(WhyListLeavesOut(name), "") << name;
    }
}

// Two story folders, each with English stories at its top and stories of a few languages in
// folders named by their codes, and folders that are no language's.
class LanguageFoldersTest : public ::testing::Test {
  protected:
    // Twelve files are written, but a full catalogue holds nine: the two in "notes" and "DE"
    // belong to no language, and the two HUT.ZTB files under "de" count as one. The file system
    // must tell "DE" from "de", or UPPER.ZTB would land among the German stories.
    void SetUp() override {
        for (const auto& [path, title] : std::vector<std::pair<std::string, std::string>>{
                 {"program/B.ZTB", "English B"},
                 {"program/A.ZTB", "English A"},
                 {"program/de/HUT.ZTB", "Der Hut"},
                 {"program/de/AUTO.ZTB", "Das Auto"},
                 {"program/fr/CHAT.ZTB", "Le chat"},
                 {"program/pt_BR/GATO.ZTB", "O gato"},
                 {"program/ar/QITT.ZTB", "Qitt"},
                 {"program/notes/N.ZTB", "Not a language"},
                 {"program/DE/UPPER.ZTB", "Not a language either"},
                 {"own/C.ZTB", "English C"},
                 {"own/de/HUT.ZTB", "Mein Hut"},
                 {"own/de/BAUM.ZTB", "Der Baum"},
             }) {
            dir_.Write(path, title + "\nAnn\nA [noun].\n");
        }
    }
    std::vector<std::string> Titles(const std::string& language) const {
        const Catalogue catalogue = ReadCatalogueFor(
            language, {dir_.PathOf("program"), dir_.PathOf("own")}, dir_.PathOf("own"));
        // Slot 0 is skipped, as it holds no story.
        return {catalogue.GameTitles.begin() + 1, catalogue.GameTitles.end()};
    }

    TempDir dir_;
};

TEST_F(LanguageFoldersTest, TheReadersLanguageComesFirstThenEnglishThenTheOthers) {
    // Within a language the program's folder comes before the player's own, and each is in file
    // name order. The player's HUT.ZTB takes the place of the program's, between AUTO and BAUM,
    // rather than moving to the end with the player's other file.
    const std::vector<std::string> english = {"English A", "English B", "English C"};
    // The player's own folder stands in for a file of the same name in a language folder too.
    const std::vector<std::string> german = {"Das Auto", "Mein Hut", "Der Baum"};
    const auto joined = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const std::vector<std::string> arabic = {"Qitt"};
    const std::vector<std::string> french = {"Le chat"};
    const std::vector<std::string> brazilian = {"O gato"};
    // The languages not put first keep the order of their codes: ar, de, fr, pt_BR. A region or a
    // variant without a folder of its own falls back to its language, as de_AT does to de, and a
    // language without any stories, such as es, gets the same list as English.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"en", joined({english, arabic, german, french, brazilian})},
        {"en_GB", joined({english, arabic, german, french, brazilian})},
        {"de", joined({german, english, arabic, french, brazilian})},
        {"de_AT", joined({german, english, arabic, french, brazilian})},
        {"fr", joined({french, english, arabic, german, brazilian})},
        {"pt_BR", joined({brazilian, english, arabic, german, french})},
        // Portuguese of Portugal finds no stories of its own; Brazil's are nearest.
        {"pt", joined({brazilian, english, arabic, german, french})},
        {"ar@pseudo", joined({arabic, english, german, french, brazilian})},
        {"es", joined({english, arabic, german, french, brazilian})},
    };
    for (const auto& [language, titles] : cases) EXPECT_EQ(Titles(language), titles) << language;
}

TEST_F(LanguageFoldersTest, TheListReadsForTheLanguageOfTheCatalogueInUse) {
    // The test speaks no catalogue, so its reader reads English.
    const Catalogue catalogue =
        ReadCatalogue({dir_.PathOf("program"), dir_.PathOf("own")}, dir_.PathOf("own"));
    // This compares with the list asked for by name, so it holds only while the test program loads
    // no translation.
    EXPECT_EQ(
        std::vector<std::string>(catalogue.GameTitles.begin() + 1, catalogue.GameTitles.end()),
        Titles("en"));
    EXPECT_EQ(catalogue.GameCount, 9);
}

}  // namespace
}  // namespace zt
