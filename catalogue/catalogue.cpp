// Finding the story files, reading their titles and recording the player's choice.
#include "catalogue/catalogue.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "common/app_values.h"
#include "common/text.h"
#include "fileutil/file_opener.h"
#include "fileutil/folders.h"
#include "fileutil/scoped_file.h"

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
    if (!fileName.empty() && fileName.front() == '.') return "its name begins with a dot";
    if (!HasStoryExtension(fileName)) return "its name does not end in " + StoryExt;
    const std::size_t refused = fileName.find_first_of(kRefusedNameCharacters);
    if (refused == std::string::npos) return "";
    if (fileName[refused] == ' ') return "its name holds a space";
    return "its name holds " + Quote + fileName[refused] + Quote;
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
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.front() != '.' && HasStoryExtension(name) && IsRegularEntry(dir, *entry)) {
            names.emplace_back(name);
        }
    }
    ::closedir(dir);
    // Byte order, so that the list is the same on every file system.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> ReadStoryTitle(const std::string& path) {
    int errorCode = 0;
    const ScopedFile file = OpenScopedFile(path, "Read", 0, "", errorCode);
    if (errorCode != 0) return std::nullopt;
    std::string title;
    bool cut = false;
    if (file.LineInput(title, kMaxTitleBytes, cut) != 0) return std::nullopt;
    if (cut) title += kCutTitleMark;
    return title;
}

Catalogue BuildCatalogue(const std::string& folder, TitleList& list, MessageBoxService& messages) {
    return BuildCatalogue(std::vector<std::string>{folder}, list, messages);
}

Catalogue BuildCatalogue(const std::vector<std::string>& folders, TitleList& list,
                         MessageBoxService& messages) {
    Catalogue catalogue;
    for (const std::string& given : folders) {
        const std::string folder = WithTrailingSeparator(given);
        for (const std::string& name : ListStoryFiles(folder)) {
            const std::string path = folder + name;
            const std::optional<std::string> title = ReadStoryTitle(path);
            if (!title) continue;  // unreadable files are left out without a word
            ++catalogue.GameCount;
            catalogue.GamePaths.push_back(path);
            catalogue.GameTitles.push_back(*title);
            list.AddItem(*title);
        }
    }
    if (catalogue.GameCount < 1) {
        messages.Show("There are no Zanytale game files to play.  Please see " + Quote + "Help" +
                          Quote + " for directions on making your own Zanytales.",
                      MakerTitle, kStyleStop);
        list.AddItem(kNoStoriesEntry);
    }
    catalogue.SelectedGame = 0;
    return catalogue;
}

void ClickList(Catalogue& catalogue, int position) {
    if (position > -1 && position < catalogue.GameCount) catalogue.SelectedGame = position + 1;
}

}  // namespace zt
