// The window in which one story is played: title card, request and response, the finished story;
// played together, it deals the requests to the players in turn and says who said what.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "engine/story.h"
#include "interfaces/message_box.h"
#include "interfaces/story_view.h"
#include "loader/story_loader.h"
#include "session/play_session.h"
#include "windows/read_aloud.h"
#include "windows/story_printer.h"
#include "windows/story_relay.h"
#include "wording/classic_wording.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zt {

class FittedLabel;
class GrowingLayout;
class StoryBox;
class WhoSaidWhatLegend;

// How the window words a problem the story reports, in the story `heading` names: the classic
// texts, a fault's place after them, unless told otherwise.
using ProblemWording =
    std::function<std::optional<WordedMessage>(const StoryProblem&, const StoryHeading& heading)>;

class PlayWindow : public QDialog, public StoryView {
  public:
    // Builds the window for the story file at `path`, chosen under `title`, played alone;
    // nothing is loaded until ShowModal.
    PlayWindow(std::string path, std::string title, MessageBoxService& messages, QWidget* parent);
    // The same, played in `night`, the game night that outlives the window: its players share
    // the story, taking turns, and the next story it is asked for begins with the next player.
    // The window is taller by a row under the story for the credits and the party's buttons.
    PlayWindow(std::string path, std::string title, MessageBoxService& messages, QWidget* parent,
               PlaySession& night);
    ~PlayWindow() override;
    // Builds the window for a story given as its lines, read from no file: the workshop's text,
    // whose problems are put in `wording`'s words. Its request box starts empty.
    PlayWindow(StorySource source, ProblemWording wording, MessageBoxService& messages,
               QWidget* parent);

    // The window closes once a fault in the story has been reported, handing `stopped` the fault:
    // the workshop's Try it, where the fault is mended in the editor.
    void CloseAtFault(std::function<void(const StoryFault&)> stopped);

    // Centres the window, loads the chosen story and keeps the window up until it is closed. A
    // story past kStepInPlaceBytes is read off the user-interface thread while the window is up
    // and says it is busy; the story starts once it is read.
    void ShowModal();

    // Reads the finished story aloud through speakers that `make` makes instead of the system's
    // speech engine, on the times `clocks` keep.
    void ReadThrough(SpeakerMaker make, ReadingClocks clocks = {});
    // Plays the same story again from its first request, the next player starting; asks first
    // when the finished story has not been saved, copied or printed.
    void PlayAgain();
    // F11: the window fills the screen, and the finished story's type fills the box.
    void ToggleFullScreen();

    // Going through more story text than this in one step would hold the window up for more
    // than a frame or two, so such a step runs on another thread.
    static constexpr std::size_t kStepInPlaceBytes = std::size_t{10} << 20;
    // Whether the story is being read, or an answer taken, in the background.
    bool Busy() const { return background_.valid(); }

    void ShowTitle(const std::string& title) override;
    void ShowAuthor(const std::string& author) override;
    // The answer box is emptied for the request's answer.
    void ShowRequest(const RequestOnShow& request) override;
    // The finished story takes no more answers: Next Response is disabled and the answer box,
    // emptied and keeping the focus, is read-only and says that the story is there to be read.
    void ShowFinished(const FinishedStory& story) override;
    // The same, taking the text over: a long story finished in the background is not copied.
    void TakeFinished(std::string&& text, std::vector<AnswerSpan>&& answers);
    void ShowFontSize(double points) override;
    // A refused answer stays in the answer box to be mended; a fault, which stops the story
    // after the answer before it was taken, empties it, and the window asks for no more answers:
    // the request goes, Next Response is disabled and the answer box read-only. The classic words
    // of a fault are followed by its line and column.
    void Report(const StoryProblem& problem) override;

  protected:
    // Escape leaves the window open: only Done and the frame close it.
    void keyPressEvent(QKeyEvent* event) override;
    // Full screen, the finished story's type is fitted to the box again.
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Plays in `night` when given, else in `own`.
    PlayWindow(std::string path, std::string title, MessageBoxService& messages, QWidget* parent,
               std::unique_ptr<PlaySession> own, PlaySession* night);
    void BuildTitleCard();
    void BuildStoryBox();
    void BuildRequestArea();
    // Whose turn it is and how far the story has gone, in the free room of the request frame.
    void BuildProgress(QWidget& frame, GrowingLayout& inside);
    void BuildButtonColumn();
    // The credits line and the party's buttons in the row under the story.
    void BuildPartyRow();
    // A button in the party row at `left` that does what `action` does and is enabled with it.
    QPushButton* MakeActionButton(QAction& action, const char* name, const QString& text, int left);
    // The button follows `action`; switched off under the focus, it hands the focus to the story
    // rather than to the next button.
    void FollowPartyAction(QPushButton& button, QAction& action);
    void SetFocusOrder();
    void WireReader();
    // The window's size before it grows: the Parts' own, and the party row's below in together
    // mode.
    QSize OwnSize() const;
    // The story box grows with the window past its own size, the buttons beside it keep to its
    // right, and Done to its bottom right corner.
    GrowingLayout& Growth();
    // The type-size buttons are switched off at the ends of the steps of the type on show.
    void ShowSizeLimits();
    // Full screen with the story finished: its type is fitted to the screen, and the size buttons
    // step the type shown rather than the size chosen.
    bool FillsTheScreen() const;
    void StepFullScreenType(double factor);

    // Starts the story, on another thread when it is large.
    void BeginStory();
    // Loads the story file, or takes the text given, and shows the first step.
    void StartStory();
    // Runs the story's `work` on another thread, the window busy and taking no answer meanwhile;
    // the story's calls on the window are kept until it is done.
    void RunInTheBackground(std::function<void()> work);
    // Back on the window's thread once the work is done: passes the story's calls on.
    void CarryOn();
    void ShowBusy(bool busy);
    // The answer box's read-only state and its name, which says to wait while the window is busy.
    void TellScreenReadersBusy(bool busy);

    // "Ana, your turn" over the request, in type no smaller than is easily read.
    void ShowTurn(const QString& name);
    void NextResponse();
    // The answer before was taken: the box is empty for the next one, and has the focus.
    void ClearAnswerBox();
    void LargerType();
    void SmallerType();
    void PrintStory();
    void SaveAsText();
    void SaveAsPdf();
    // Asks where to save, starting from the story's title and `suffix`; "" when cancelled.
    QString AskSavePath(const char* dialogName, const QString& filter, const QString& suffix);
    void ReportSaveFailure(const QString& path, const QString& reason);
    void ReportPrintFailure();
    // No word of an earlier save stays to suggest that a failed one happened.
    void ForgetTheLastSave();
    // Says where the story went, briefly over the story box and in its tooltip after.
    void ShowSaved(const QString& path);
    QString KeptStory() const;
    // The story as printed: marked and credited as the window shows it.
    PrintedStory StoryToPrint() const;
    // Full screen, the request, the progress and whose turn it is grow with their places.
    void FitRequestType();
    // The credits' and the legend's type grows with their rows, which grow with the story.
    void FitPartyRowsType();
    // How much larger the finished story is shown: in full screen, enough to fill the box.
    void FitTypeToScreen();
    // Shows the finished story at the chosen size, grown by the full screen's share.
    void ApplyStoryType();
    // The request frame says that the story is finished, to screen readers too.
    void SayTheEnd();
    // The players' own words, and their names, for the story box's marks.
    std::vector<SaidBy> WhoSaidWhat(const std::vector<AnswerSpan>& answers) const;
    // Says why an answer in a shared game was refused; the request stays on show.
    void ShowRefusal(AnswerVerdict verdict);
    bool Together() const { return session_.Shared(); }

    const std::string path_;
    const std::string title_;
    MessageBoxService& messages_;
    std::optional<StoryText> givenText_;  // played instead of the file's
    ProblemWording wording_;
    std::function<void(const StoryFault&)> closeAtFault_;
    bool finished_ = false;
    // Whether the finished story was saved, copied or printed, so that Play again loses nothing.
    bool storyKept_ = false;
    double chosenPoints_;           // the finished story's type size as the player chose it
    double fullScreenGrowth_ = 1;   // how much larger full screen shows it
    StoryRelay<PlayWindow> relay_;  // the story's view
    std::unique_ptr<PlaySession> ownSession_;  // a story played alone: its own session
    PlaySession& session_;  // plays the story, told through the relay; outlives the window
    // What the play session said of an answer taken in the background.
    AnswerVerdict backgroundVerdict_ = AnswerVerdict::Taken;
    // Valid while the story works in the background; declared after what that work uses, so
    // that it is waited for before those go.
    std::future<void> background_;
    QString nameWhenReady_;  // the answer box's accessible name, while the window is busy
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
    QLabel* lblTurn_ = nullptr;  // together mode only
    QString turn_;               // whose turn lblTurn_ says, "" once the story is finished
    QLabel* lblProgress_ = nullptr;
    QLabel* lblCredits_ = nullptr;         // together mode only
    WhoSaidWhatLegend* legend_ = nullptr;  // together mode only
    QAction* playAgain_ = nullptr;
    // The last control in the focus order before the story box, which goes after it once finished.
    QWidget* lastInFocusOrder_ = nullptr;
    ReadAloud* reader_ = nullptr;
    GrowingLayout* growth_ = nullptr;
};

}  // namespace zt
