// Finding the story files, reading their titles and recording the player's choice.
#include "catalogue/catalogue.h"

#include <dirent.h>
#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <set>
#include <span>
#include <thread>

#include "common/app_values.h"
#include "common/text.h"
#include "fileutil/file_opener.h"
#include "fileutil/file_table.h"
#include "fileutil/folders.h"
#include "fileutil/story_file.h"
#include "language/translate.h"

namespace zt {
namespace {

const std::string& EntryOrEmpty(const std::vector<std::string>& entries, int index) {
    static const std::string kEmpty;
    return index >= 1 && static_cast<std::size_t>(index) < entries.size()
               ? entries[static_cast<std::size_t>(index)]
               : kEmpty;
}

// The entry's own type answers without a system call; only a link (followed to its target) or a
// file system that gives no types needs a stat.
bool IsRegularEntry(DIR* dir, const dirent& entry) {
    if (entry.d_type == DT_REG) return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
    struct stat info {};
    return ::fstatat(::dirfd(dir), entry.d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

// Whether the entry is a folder, by the same rule.
bool IsFolderEntry(DIR* dir, const dirent& entry) {
    if (entry.d_type == DT_DIR) return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
    struct stat info {};
    return ::fstatat(::dirfd(dir), entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

// A language's code as a folder of stories in it is named: "de", "pt_BR", "sr@latin".
bool IsLanguageCode(std::string_view name) {
    const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    std::size_t at = 0;
    while (at < name.size() && lower(name[at])) ++at;
    if (at < 2 || at > 3) return false;
    if (at < name.size() && name[at] == '_') {
        const std::size_t region = ++at;
        while (at < name.size() && upper(name[at])) ++at;
        if (at - region != 2) return false;
    }
    if (at < name.size() && name[at] == '@') {
        const std::size_t variant = ++at;
        while (at < name.size() && lower(name[at])) ++at;
        if (at == variant) return false;
    }
    return at == name.size();
}

// The story file names of `folder` in byte order, and the names of its language folders added
// to `languages` when it is given: one reading of the folder for both.
std::vector<std::string> ListFolder(const std::string& folder, std::set<std::string>* languages) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.front() == '.') continue;
        if (HasStoryExtension(name) && IsRegularEntry(dir, *entry)) {
            names.emplace_back(name);
        } else if (languages != nullptr && IsLanguageCode(name) && IsFolderEntry(dir, *entry)) {
            languages->emplace(name);
        }
    }
    ::closedir(dir);
    // Byte order, so that the list is the same on every file system.
    std::sort(names.begin(), names.end());
    return names;
}

// Below this many files a folder is read on the calling thread: a thread costs more to start than
// reading a few hundred titles does.
constexpr std::size_t kTitlesPerReader = 512;
constexpr unsigned kMostReaders = 12;

// Gives a helper thread a descriptor table of its own: threads that open and close thousands of
// files at once otherwise queue for the one lock of the process's table, which took a fifth of the
// start over 10,000 stories. Where the system refuses, the thread shares the table as before.
void UseOwnDescriptorTable() {
#if defined(__linux__)
    ::unshare(CLONE_FILES);
#endif
}

// Where a story file to read a title from comes from: a folder's listing has already shown it to
// be an ordinary file, or the player named it.
enum class TitleSource { Listed, Named };

// Reads the title of the story file at `path` through `table`, a table of its own, so that several
// readers can work at once without sharing file numbers.
std::optional<std::string> ReadTitleWith(FileTable& table, const std::string& path,
                                         TitleSource source) {
    // A name the list does not take is left out, whatever the file holds.
    if (!IsValidFileName(path)) return std::nullopt;
    bool cut = false;
    std::optional<std::string> title = source == TitleSource::Listed
                                           ? ReadListedTitleLine(table, path, kMaxTitleBytes, cut)
                                           : ReadStoryTitleLine(table, path, kMaxTitleBytes, cut);
    if (title && cut) *title += kCutTitleMark;
    return title;
}

// The titles of the files at `paths`, in their order. Opening and reading thousands of small
// files is nearly all system calls, so large folders are shared out among a few threads.
std::vector<std::optional<std::string>> ReadTitles(const std::vector<std::string>& paths) {
    std::vector<std::optional<std::string>> titles(paths.size());
    const auto readRange = [&](std::size_t begin, std::size_t end) {
        FileTable table;
        for (std::size_t i = begin; i < end; ++i) {
            titles[i] = ReadTitleWith(table, paths[i], TitleSource::Listed);
        }
    };
    const auto readRangeAlone = [&](std::size_t begin, std::size_t end) {
        UseOwnDescriptorTable();
        readRange(begin, end);
    };
    const std::size_t readers =
        std::min<std::size_t>({paths.size() / kTitlesPerReader + 1, kMostReaders,
                               std::max(1U, std::thread::hardware_concurrency())});
    const std::size_t share = (paths.size() + readers - 1) / readers;
    std::vector<std::jthread> helpers;
    for (std::size_t reader = 1; reader < readers; ++reader) {
        helpers.emplace_back(readRangeAlone, std::min(reader * share, paths.size()),
                             std::min((reader + 1) * share, paths.size()));
    }
    readRange(0, std::min(share, paths.size()));
    // Every helper has finished writing before the titles are handed back, NRVO or not.
    for (std::jthread& helper : helpers) helper.join();
    return titles;
}

// The paths of the story files to list, folder by folder, each folder's in byte order; a file
// whose name the winning folder also holds is listed from there, once, in its first place. The
// folders' language folders are added to `languages` when it is given.
std::vector<std::string> ListedPaths(const std::vector<std::string>& folders,
                                     const std::string& winningFolder,
                                     std::set<std::string>* languages) {
    const std::string winner = winningFolder.empty() ? "" : WithTrailingSeparator(winningFolder);
    const bool winnerListed =
        !winner.empty() && std::any_of(folders.begin(), folders.end(), [&](const auto& folder) {
            return WithTrailingSeparator(folder) == winner;
        });
    const std::vector<std::string> winnerNames =
        winnerListed ? ListStoryFiles(winner) : std::vector<std::string>();
    std::vector<bool> placed(winnerNames.size(), false);
    std::vector<std::string> paths;
    for (const std::string& given : folders) {
        const std::string folder = WithTrailingSeparator(given);
        const bool isWinner = folder == winner;
        for (const std::string& name : ListFolder(folder, languages)) {
            const auto found = std::lower_bound(winnerNames.begin(), winnerNames.end(), name);
            if (found == winnerNames.end() || *found != name) {
                paths.push_back(folder + name);
                continue;
            }
            const auto index = static_cast<std::size_t>(found - winnerNames.begin());
            if (placed[index]) continue;
            placed[index] = true;
            paths.push_back(isWinner ? folder + name : winner + name);
        }
    }
    return paths;
}

// The base of a language's code: "pt" of "pt_BR", "sr" of "sr@latin".
std::string_view BaseLanguage(std::string_view code) {
    return code.substr(0, code.find_first_of("_@"));
}

// The language folders in the order the reader sees them: those of the reader's language, the
// very code or else the same base language, before the rest, which keep their byte order. "" is
// the top level, the English stories: first for an English reader, else after the reader's own.
std::vector<std::string> LanguagesInOrder(const std::set<std::string>& languages,
                                          const std::string& readerLanguage) {
    const std::string_view base = BaseLanguage(readerLanguage);
    const bool exact = languages.count(readerLanguage) != 0;
    const auto isReaders = [&](const std::string& code) {
        return exact ? code == readerLanguage : BaseLanguage(code) == base;
    };
    std::vector<std::string> ordered;
    if (base != "en") {
        std::copy_if(languages.begin(), languages.end(), std::back_inserter(ordered), isReaders);
    }
    ordered.emplace_back();
    std::copy_if(languages.begin(), languages.end(), std::back_inserter(ordered),
                 [&](const std::string& code) { return base == "en" || !isReaders(code); });
    return ordered;
}

// The story files to list: the folders' own, which are in English, and those of their language
// folders, the reader's language first.
std::vector<std::string> PathsByLanguage(const std::vector<std::string>& folders,
                                         const std::string& winningFolder,
                                         const std::string& readerLanguage) {
    std::set<std::string> languages;
    std::vector<std::string> english = ListedPaths(folders, winningFolder, &languages);
    if (languages.empty()) return english;
    std::vector<std::string> paths;
    for (const std::string& language : LanguagesInOrder(languages, readerLanguage)) {
        if (language.empty()) {
            paths.insert(paths.end(), english.begin(), english.end());
            continue;
        }
        std::vector<std::string> inLanguage;
        for (const std::string& folder : folders) {
            inLanguage.push_back(WithTrailingSeparator(folder) + language);
        }
        const std::string winner =
            winningFolder.empty() ? "" : WithTrailingSeparator(winningFolder) + language;
        for (std::string& path : ListedPaths(inLanguage, winner, nullptr)) {
            paths.push_back(std::move(path));
        }
    }
    return paths;
}

}  // namespace

bool HasStoryExtension(std::string_view fileName) {
    if (fileName.size() < StoryExt.size()) return false;
    const std::string_view ending = fileName.substr(fileName.size() - StoryExt.size());
    return std::equal(ending.begin(), ending.end(), StoryExt.begin(), [](char c, char upper) {
        return (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == upper;
    });
}

const std::string& Catalogue::SelectedPath() const {
    return EntryOrEmpty(GamePaths, SelectedGame);
}

const std::string& Catalogue::SelectedTitle() const {
    return EntryOrEmpty(GameTitles, SelectedGame);
}

std::string WhyListLeavesOut(const std::string& fileName) {
    if (!fileName.empty() && fileName.front() == '.') return Tr("its name begins with a dot");
    if (!HasStoryExtension(fileName)) {
        // TRANSLATORS: {extension} is the story files' ending, ".ZTB".
        return Fill(Tr("its name does not end in {extension}"), {{"extension", StoryExt}});
    }
    const std::size_t refused = fileName.find_first_of(kRefusedNameCharacters);
    if (refused == std::string::npos) return "";
    if (fileName[refused] == ' ') return Tr("its name holds a space");
    // TRANSLATORS: {character} is a character no story file name may hold, such as "*".
    return Fill(Tr("its name holds \"{character}\""),
                {{"character", std::string(1, fileName[refused])}});
}

std::string StoryFileNameForTitle(const std::string& title) {
    // Long enough to tell stories apart, short enough for any file system.
    constexpr std::size_t kMostNameBytes = 48;
    std::string name;
    bool gap = false;
    for (const char c : title) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) == 0 && byte < 0x80) {
            gap = !name.empty();
            continue;
        }
        // The cut falls before a character, never inside one, so the name stays UTF-8.
        const bool startsCharacter = byte < 0x80 || byte >= 0xC0;
        if (startsCharacter && name.size() >= kMostNameBytes) break;
        if (gap) name += '-';
        gap = false;
        name += static_cast<char>(std::toupper(byte));
    }
    return (name.empty() ? "STORY" : name) + StoryExt;
}

std::vector<std::string> ListStoryFiles(const std::string& folder) {
    return ListFolder(folder, nullptr);
}

std::optional<std::string> ReadStoryTitle(const std::string& path) {
    FileTable table;
    return ReadTitleWith(table, path, TitleSource::Named);
}

Catalogue BuildCatalogue(const std::string& folder, TitleList& list, MessageBoxService& messages) {
    return BuildCatalogue(std::vector<std::string>{folder}, list, messages);
}

Catalogue BuildCatalogue(const std::vector<std::string>& folders, TitleList& list,
                         MessageBoxService& messages) {
    return BuildCatalogue(folders, std::string(), list, messages);
}

Catalogue ReadCatalogue(const std::vector<std::string>& folders, const std::string& winningFolder) {
    return ReadCatalogueFor(ReaderLanguage(), folders, winningFolder);
}

Catalogue ReadCatalogueFor(const std::string& readerLanguage,
                           const std::vector<std::string>& folders,
                           const std::string& winningFolder) {
    Catalogue catalogue;
    std::vector<std::string> paths = PathsByLanguage(folders, winningFolder, readerLanguage);
    std::vector<std::optional<std::string>> titles = ReadTitles(paths);
    catalogue.GamePaths.reserve(paths.size() + 1);
    catalogue.GameTitles.reserve(paths.size() + 1);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!titles[i]) continue;  // unreadable files are left out without a word
        ++catalogue.GameCount;
        catalogue.GamePaths.push_back(std::move(paths[i]));
        catalogue.GameTitles.push_back(std::move(*titles[i]));
    }
    catalogue.SelectedGame = 0;
    return catalogue;
}

Catalogue BuildCatalogue(const std::vector<std::string>& folders, const std::string& winningFolder,
                         TitleList& list) {
    Catalogue catalogue = ReadCatalogue(folders, winningFolder);
    list.AddItems(std::span(catalogue.GameTitles).subspan(1));
    return catalogue;
}

void ShowCatalogue(const Catalogue& catalogue, TitleList& list, MessageBoxService& messages) {
    list.AddItems(std::span(catalogue.GameTitles).subspan(1));
    if (catalogue.GameCount < 1) {
        messages.Show(Tr(kNoStoriesMessage), MakerTitle, MessageStyle::Stop);
        list.AddItem(Tr(kNoStoriesEntry));
    }
}

Catalogue BuildCatalogue(const std::vector<std::string>& folders, const std::string& winningFolder,
                         TitleList& list, MessageBoxService& messages) {
    Catalogue catalogue = ReadCatalogue(folders, winningFolder);
    ShowCatalogue(catalogue, list, messages);
    return catalogue;
}

void ClickList(Catalogue& catalogue, int position) {
    if (position > -1 && position < catalogue.GameCount) catalogue.SelectedGame = position + 1;
}

}  // namespace zt
