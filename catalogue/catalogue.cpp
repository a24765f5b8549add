// Finding the story files, reading their titles and recording the player's choice.
#include "catalogue/catalogue.h"

#include <algorithm>
#include <filesystem>

#include "catalogue/app_values.h"
#include "fileutil/file_opener.h"
#include "fileutil/file_table.h"
#include "fileutil/folders.h"

namespace zt {
namespace {

const std::string& EntryOrEmpty(const std::vector<std::string>& entries, int index) {
    static const std::string kEmpty;
    return index >= 1 && static_cast<std::size_t>(index) < entries.size()
               ? entries[static_cast<std::size_t>(index)]
               : kEmpty;
}

}  // namespace

bool HasStoryExtension(const std::string& fileName) {
    return fileName.size() >= StoryExt.size() &&
           ToUpperAscii(fileName.substr(fileName.size() - StoryExt.size())) == StoryExt;
}

const std::string& Catalogue::SelectedPath() const {
    return EntryOrEmpty(GamePaths, SelectedGame);
}

const std::string& Catalogue::SelectedTitle() const {
    return EntryOrEmpty(GameTitles, SelectedGame);
}

Catalogue Catalogue::ForSingleStory(const std::string& path, const std::string& title) {
    Catalogue catalogue;
    catalogue.GameCount = 1;
    catalogue.GamePaths.push_back(path);
    catalogue.GameTitles.push_back(title);
    catalogue.SelectedGame = 1;
    return catalogue;
}

std::string WhyListLeavesOut(const std::string& fileName) {
    if (!fileName.empty() && fileName.front() == '.') return "its name begins with a dot";
    if (!HasStoryExtension(fileName)) return "its name does not end in " + StoryExt;
    const std::size_t refused = fileName.find_first_of(kRefusedNameCharacters);
    if (refused == std::string::npos) return "";
    if (fileName[refused] == ' ') return "its name holds a space";
    return "its name holds " + Quote + fileName[refused] + Quote;
}

std::vector<std::string> ListStoryFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (name.front() != '.' && HasStoryExtension(name) &&
            std::filesystem::is_regular_file(it->path(), typeError)) {
            names.push_back(name);
        }
    }
    // Byte order, so that the list is the same on every file system.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> ReadStoryTitle(const std::string& path) {
    int fileNumber = 0;
    int errorCode = 0;
    OpenFile(path, "Read", fileNumber, 0, "", errorCode);
    if (errorCode != 0) return std::nullopt;
    std::string title;
    const int readError = Files().LineInput(fileNumber, title);
    Files().Close(fileNumber);
    if (readError != 0) return std::nullopt;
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
