// The catalogue of story files in the story folders, their titles and the player's choice.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/message_box.h"
#include "interfaces/title_list.h"
#include "language/translate.h"

namespace zt {

// The texts of this header are English sources: Tr() them where they are shown.
inline constexpr const char* kNoStoriesEntry = N_("(none available)");
// What Play answers while no story is chosen.
inline constexpr const char* kChooseFirstMessage =
    N_("Before playing a Zanytale, you must choose one from the list by clicking on it with the "
       "mouse.");

// Entries are numbered from 1 to GameCount; element 0 of both arrays is never used.
struct Catalogue {
    int GameCount = 0;
    std::vector<std::string> GamePaths{std::string()};
    std::vector<std::string> GameTitles{std::string()};
    int SelectedGame = 0;  // 0 = none chosen

    // The chosen entry's path and title; "" when the choice names no entry.
    const std::string& SelectedPath() const;
    const std::string& SelectedTitle() const;
};

// What the list's window says when no folder has a story to play.
inline constexpr const char* kNoStoriesMessage =
    N_("There are no Zanytale game files to play.  Please see \"Help\" for directions on making "
       "your own Zanytales.");

// Lists every story file of `folder`, adds each readable one's title to `list`, and reports an
// empty catalogue through `messages` before adding the "(none available)" line.
Catalogue BuildCatalogue(const std::string& folder, TitleList& list, MessageBoxService& messages);
// The same over several folders, one after the other: each folder's stories in byte order, and the
// message only when none of the folders has a readable story.
Catalogue BuildCatalogue(const std::vector<std::string>& folders, TitleList& list,
                         MessageBoxService& messages);
// The same, where a story file of `winningFolder` (the player's own folder) stands in for every
// file of the same name in the other folders: it is listed once, in the place of the first of
// them, and not again among its own folder's stories.
Catalogue BuildCatalogue(const std::vector<std::string>& folders, const std::string& winningFolder,
                         TitleList& list, MessageBoxService& messages);
// The same without a word or a placeholder line when there is no story: for a front end that
// says so in its own way.
Catalogue BuildCatalogue(const std::vector<std::string>& folders, const std::string& winningFolder,
                         TitleList& list);
// The catalogue of those folders, shown nowhere yet: it touches no list and no window, so it can
// be read on another thread while the window that shows it is built.
Catalogue ReadCatalogue(const std::vector<std::string>& folders, const std::string& winningFolder);
// The catalogue of those folders for a reader of `readerLanguage` ("de", "pt_BR"): beside each
// folder's own stories, which are in English, those of its language folders ("de/", "pt_BR/"),
// the reader's language first, then the English, then the other languages by their codes' byte
// order. ReadCatalogue, and every BuildCatalogue, reads for the language of the catalogue in use.
Catalogue ReadCatalogueFor(const std::string& readerLanguage,
                           const std::vector<std::string>& folders,
                           const std::string& winningFolder);
// Adds the titles of `catalogue` to `list` in one insertion; an empty catalogue is reported
// through `messages` before the "(none available)" line. What BuildCatalogue does once read.
void ShowCatalogue(const Catalogue& catalogue, TitleList& list, MessageBoxService& messages);

// The most of a first line that a title holds; a longer line is cut there and marked.
inline constexpr std::size_t kMaxTitleBytes = 4096;
inline const std::string kCutTitleMark = "\xE2\x80\xA6";  // an ellipsis

// The first line of the story file at `path`, or nothing when it cannot be opened or read (an
// empty file, or one holding only a byte-order mark). A line longer than kMaxTitleBytes is cut to
// its whole characters within them, followed by kCutTitleMark.
std::optional<std::string> ReadStoryTitle(const std::string& path);

// A click at list `position` (-1 = none selected) chooses that entry; the placeholder line of an
// empty catalogue chooses nothing.
void ClickList(Catalogue& catalogue, int position);

// True when `fileName` ends in the story extension, in any letter case.
bool HasStoryExtension(std::string_view fileName);

// Why the story list leaves out a file of this own name ("its name begins with a dot", ...); ""
// when the name is one the list takes.
std::string WhyListLeavesOut(const std::string& fileName);

// A file name for a story of `title` that the list takes: its letters and digits in upper case,
// words joined by "-", then the story extension; "STORY.ZTB" for a title without any.
std::string StoryFileNameForTitle(const std::string& title);

// The story file names of `folder` in byte order: regular, not hidden, ending in the story
// extension in any letter case.
std::vector<std::string> ListStoryFiles(const std::string& folder);

}  // namespace zt
