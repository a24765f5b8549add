// The window in which one story is played: title card, request and response, the finished story.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "engine/story.h"
#include "interfaces/message_box.h"
#include "interfaces/story_window.h"

class QLabel;
class QLineEdit;
class QPushButton;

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

    // Centres the window, loads the chosen story and keeps the window up until it is closed.
    void ShowModal();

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
    std::optional<Story> story_;          // from the load on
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
