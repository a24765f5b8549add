// The window in which one story is played: title card, request and response, the finished story.
#pragma once

#include <QDialog>
#include <cstdint>
#include <future>
#include <optional>
#include <string>

#include "engine/story.h"
#include "interfaces/message_box.h"
#include "interfaces/story_window.h"
#include "loader/story_loader.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace zt {

class FittedLabel;
class StoryBox;

class PlayWindow : public QDialog, public StoryWindow {
  public:
    // Builds the window for the story file at `path`, chosen under `title`; nothing is loaded
    // until ShowModal.
    PlayWindow(std::string path, std::string title, MessageBoxService& messages, QWidget* parent);
    // Builds the window for a story given as its lines, read from no file: the workshop's text.
    PlayWindow(StorySource source, MessageBoxService& messages, QWidget* parent);

    // Centres the window, loads the chosen story and keeps the window up until it is closed. A
    // story file past kReadInPlaceBytes is read off the user-interface thread while the window is
    // up and says it is busy; the story starts once it is read.
    void ShowModal();

    // Reading more than this would hold the window up for more than a frame or two.
    static constexpr std::int64_t kReadInPlaceBytes = std::int64_t{16} << 20;
    // Whether the story file is still being read.
    bool Reading() const { return reading_.valid(); }

    void SetTitleCaption(const std::string& text) override;
    void SetAuthorCaption(const std::string& text) override;
    void SetPromptCaption(const std::string& text) override;
    void SetResponseText(const std::string& text) override;
    void FocusResponse() override;
    void SetStoryCaption(const std::string& text) override;
    void SetStoryFontSize(double points) override;

  protected:
    // Escape leaves the window open: only Done and the frame close it.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void BuildTitleCard();
    void BuildStoryBox();
    void BuildRequestArea();
    void BuildButtonColumn();
    void SetFocusOrder();

    // Reads the story file on another thread; the window takes no answer meanwhile.
    void ReadInTheBackground();
    void StartWhenRead();
    // Large stories take a moment to finish too; the window shows the busy cursor meanwhile.
    void ShowBusy(bool busy);

    void NextResponse();
    void LargerType();
    void SmallerType();
    void PrintStory();
    void SaveAsText();
    void SaveAsPdf();
    // Asks where to save, starting from the story's title and `suffix`; "" when cancelled.
    QString AskSavePath(const char* dialogName, const QString& filter, const QString& suffix);
    void ReportSaveFailure(const QString& path, const QString& reason);

    const std::string path_;
    const std::string title_;
    MessageBoxService& messages_;
    std::optional<StoryText> givenText_;  // played instead of the file's
    std::int64_t fileBytes_ = 0;
    std::future<StoryFile> reading_;  // valid while the file is read in the background
    QTimer* readingDone_ = nullptr;
    std::optional<Story> story_;  // from the load on
    FittedLabel* lblTitle_ = nullptr;
    FittedLabel* lblAuthor_ = nullptr;
    StoryBox* lblText_ = nullptr;
    FittedLabel* panNeed_ = nullptr;
    QLineEdit* txtUser_ = nullptr;
    QPushButton* cmdNext_ = nullptr;
    QPushButton* cmdHelp_ = nullptr;
    QPushButton* cmdBig_ = nullptr;
    QPushButton* cmdSmall_ = nullptr;
    QPushButton* cmdPrint_ = nullptr;
    QPushButton* cmdDone_ = nullptr;
};

}  // namespace zt
