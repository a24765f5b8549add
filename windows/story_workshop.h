// The story workshop: the whole story file in an editor, checked as it is typed, tried and saved.
#pragma once

#include <QMainWindow>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/story_check.h"
#include "interfaces/message_box.h"
#include "interfaces/story_view.h"
#include "wording/classic_wording.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace zt {

class StoryHighlighter;

class StoryWorkshop : public QMainWindow {
  public:
    using SavedHandler = std::function<void(const std::string& path)>;

    // Opens the story file at `path`, or a new story to fill in when `path` is "". `saved` hears
    // of every file written, so that the story list can show it at once.
    StoryWorkshop(const std::string& path, MessageBoxService& messages, SavedHandler saved,
                  QWidget* parent = nullptr);

    // The text as lines, the title first, exactly as the file will hold them.
    std::vector<std::string> Lines() const;
    // The file the text was last read from or written to; "" for a story never saved.
    const std::string& Path() const { return path_; }
    // Checks the text now, as a pause in the typing does, and shows what it found.
    void Recheck();
    // The listed folders besides the player's own, the program folder first. Save writes a story
    // opened from one of them into the player's folder under its own file name, so that the
    // player's copy takes its place in the list.
    void SetSharedFolders(std::vector<std::string> folders);

  protected:
    // Unsaved changes are offered for saving first; Cancel keeps the window open.
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenus();
    void BuildControls();
    void LoadFile(const std::string& path);

    void ShowDiagnostics(const std::vector<Diagnostic>& diagnostics);
    void GoToDiagnostic(QListWidgetItem* item);
    // Puts the editor's cursor at `column` of `line`, counted as the problems list counts them,
    // selecting `markup` when it is given.
    void SelectInEditor(int line, int column, const std::string& markup);
    void TryIt();
    // Try it's words for a fault: the writer's own place in the text, and what to do there.
    static std::optional<WordedMessage> TryItWording(const StoryProblem& problem,
                                                     const StoryHeading& heading);
    // Each returns true once the text is on disk.
    bool Save();
    bool SaveAs();
    bool WriteTo(const std::string& path, bool askBeforeReplacing);
    void ShowFileName();
    // The folder of `sharedFolders_` that the story was read from, or whose story of the same file
    // name the player's copy stands in for; "" for any other story.
    std::string SharedFolderOfStory() const;
    // Where Save writes the story in the player's folder `folder`.
    std::string SavePath(const std::string& folder) const;
    // Says in the status line where the story went, what it replaces in the list, and whether
    // its errors stop play short of its end.
    void ShowSaved(const std::string& replaced);

    MessageBoxService& messages_;
    SavedHandler saved_;
    std::string path_;
    std::vector<std::string> sharedFolders_;
    // The lines of the file as read that were not UTF-8; noted while the text is still the file's.
    std::vector<int> windows1252Lines_;
    std::optional<std::vector<Diagnostic>>
        listed_;  // what the list shows; nothing before the first check
    QPlainTextEdit* txtStory_ = nullptr;
    StoryHighlighter* highlighter_ = nullptr;
    QListWidget* lstProblems_ = nullptr;
    QLabel* lblVerdict_ = nullptr;
    QTimer* recheckSoon_ = nullptr;  // a pause in the typing runs one check
};

}  // namespace zt
