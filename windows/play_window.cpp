// The play window's controls, from the bottom of the stack up, and its buttons wired to the story;
// in together mode also whose turn it is, the credits and the party's buttons.
#include "windows/play_window.h"

#include <QAccessible>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QToolTip>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <utility>

#include "common/app_values.h"
#include "fileutil/file_names.h"
#include "fileutil/folders.h"
#include "language/translate.h"
#include "session/player_text.h"
#include "windows/classic_look.h"
#include "windows/fitted_label.h"
#include "windows/growing_layout.h"
#include "windows/help_windows.h"
#include "windows/picture_box.h"
#include "windows/pictures.h"
#include "windows/save_places.h"
#include "windows/story_box.h"
#include "windows/story_printer.h"
#include "windows/window_words.h"
#include "wording/together_words.h"

namespace zt {
namespace {

const QSize kClientSize(PixelsFromTwips(8535), PixelsFromTwips(6090));
// In English; looked up at use.
const char* const kResponseName = N_("Your response please");
const char* const kTheEnd = N_("The story is finished.");
// The row under the story that together mode adds: the credits line over the party's buttons.
constexpr int kPartyRowHeight = 56;
constexpr int kPartyButtonTop = 428;
constexpr int kPartyButtonGap = 6;
constexpr int kPartyButtonHeight = 29;
// The legend's row under the party's buttons: each player's name in their colour.
constexpr int kLegendHeight = 22;
constexpr int kLegendGap = 4;  // above the legend, and below it
constexpr int kLegendTop = kPartyButtonTop + kPartyButtonHeight + kLegendGap;
constexpr int kCreditsHeight = 17;
// Whose turn it is stands out from the request frame's own captions.
constexpr double kTurnPoints = 13.5;
// A long name shrinks it no further than this, which a family can read from the sofa.
constexpr double kReadableTurnPoints = 9.75;
// TRANSLATORS: over the request in a game played together; {name} is the player's name.
const char* const kYourTurn = N_("{name}, your turn");
// Full screen, each size button steps the type shown by the ratio of the first two sizes.
constexpr double kFullScreenStep = kStoryTypeSizes[1] / kStoryTypeSizes[0];
// Type sizes nearer than this are the same size.
constexpr double kSizeTolerance = 0.01;
// In together mode the credits and the legend each take this share of the height past the
// window's own, so that they grow with the story and their type with them.
constexpr double kRowShare = 0.08;
// The request frame takes this share of the height past the window's own, so that what is asked
// and whose turn it is grow with the screen; the story and the buttons beside it start below it.
constexpr double kRequestShare = 0.25;
constexpr Grip kRequestOverTheStory{0, 0, 1, kRequestShare};
constexpr Grip kStoryUnderTheRequest{0, kRequestShare, 1, 1 - kRequestShare};
constexpr Grip kStoryOverTheRows{0, kRequestShare, 1, 1 - 2 * kRowShare - kRequestShare};
constexpr Grip kKeepsRightUnderTheRequest{1, kRequestShare, 0, 0};
constexpr Grip kCreditsUnderTheStory{0, 1 - 2 * kRowShare, 1, kRowShare};
constexpr Grip kButtonsUnderTheCredits{0, 1 - kRowShare, 0, 0};
constexpr Grip kLegendAtTheBottom{0, 1 - kRowShare, 1, kRowShare};
constexpr double kPartyRowPoints = 8.25;
// Inside the request frame as it grows: the turn, the request under it and the progress under
// that share the extra height; the answer box and the buttons keep theirs and go to its bottom.
constexpr Grip kTurnGrip{0, 0, 1, 0.25};
constexpr Grip kRequestCaptionGrip{0, 0.25, 0, 0};
constexpr Grip kRequestGrip{0, 0.25, 1, 0.5};
constexpr Grip kProgressGrip{0, 0.75, 1, 0.25};
constexpr Grip kAtTheFramesBottom{0, 1, 0, 0};
constexpr Grip kWidensAtTheFramesBottom{0, 1, 1, 0};
constexpr Grip kWidens{0, 0, 1, 0};
constexpr Grip kAtTheFramesBottomRight{1, 1, 0, 0};
constexpr double kRequestPoints = 8.25;
const QRect kRequestPlace = TwipsRect(120, 420, 4635, 375);
const QRect kTurnPlace(157, 3, 160, 24);
const QRect kProgressPlace(157, 67, 160, 16);

// The classic words for a problem, a fault's place in the file after them: the classic message
// names none, and the fault is mended in an editor.
std::optional<WordedMessage> ClassicWordsAndPlace(const StoryProblem& problem,
                                                  const StoryHeading& heading) {
    std::optional<WordedMessage> words = ClassicMessage(problem, heading);
    const auto* fault = std::get_if<StoryFault>(&problem);
    if (fault != nullptr && words) {
        words->text += ParaBreak + Fill(Tr("Line {line}, column {column}."),
                                        {{"line", std::to_string(fault->line)},
                                         {"column", std::to_string(fault->column)}});
    }
    return words;
}

// `points` grown by how much taller `row` is than its own `ownHeight`, and never shrunk.
double GrownPoints(double points, const QWidget& row, int ownHeight) {
    return points * std::max(1.0, static_cast<double>(row.height()) / ownHeight);
}

// The parent owns the panel, so callers keep the pointer only to place things in it or register it
// for growth.
QFrame* MakePanel(QWidget* parent, const char* name, QFrame::Shadow bevel, const QRect& place) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | bevel);
    panel->setGeometry(place);
    return panel;
}

// Writes all of `bytes` to `file`. A write cut short, as at a full disk, says why only when the
// rest is tried again.
bool WriteAll(QIODevice& file, QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        const qint64 written = file.write(bytes.data(), bytes.size());
        if (written <= 0) return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

// Commits `file` if every byte written reached it; returns "" then, or why not. Qt's commit takes
// a failed last flush for success and forgets why an earlier write failed, so both are looked at
// first, the flush tried twice for the reason as above; a file left uncommitted is dropped,
// leaving any older one as it was.
QString CommitWhole(QSaveFile& file) {
    if (file.error() != QFileDevice::NoError || !(file.flush() || file.flush())) {
        return file.errorString();
    }
    return file.commit() ? QString() : file.errorString();
}

}  // namespace

PlayWindow::PlayWindow(std::string path, std::string title, MessageBoxService& messages,
                       QWidget* parent)
    : PlayWindow(std::move(path), std::move(title), messages, parent,
                 std::make_unique<PlaySession>(Seating::OnePlayer), nullptr) {}

PlayWindow::PlayWindow(std::string path, std::string title, MessageBoxService& messages,
                       QWidget* parent, PlaySession& night)
    : PlayWindow(std::move(path), std::move(title), messages, parent, nullptr, &night) {}

PlayWindow::PlayWindow(std::string path, std::string title, MessageBoxService& messages,
                       QWidget* parent, std::unique_ptr<PlaySession> own, PlaySession* night)
    : QDialog(parent),
      path_(std::move(path)),
      title_(std::move(title)),
      messages_(messages),
      wording_(ClassicWordsAndPlace),
      chosenPoints_(kSmallestStoryTypeSize),
      relay_(*this),
      ownSession_(std::move(own)),
      session_(night != nullptr ? *night : *ownSession_) {
    session_.ShowTo(&relay_);
    setObjectName("Play");
    // TRANSLATORS: the play window's title, the game's name in capitals.
    setWindowTitle(QTr("ZANYTALES"));
    UseClassicFrame(*this);
    PaintGreyFace(*this);
    setFont(ClassicFont(8.25));
    resize(OwnSize());
    BuildTitleCard();
    BuildStoryBox();
    BuildRequestArea();
    BuildButtonColumn();
    ReadThrough(SystemSpeaker);
    BuildPartyRow();
    SetFocusOrder();
    connect(new QShortcut(Qt::Key_F11, this), &QShortcut::activated, this,
            &PlayWindow::ToggleFullScreen);
}

PlayWindow::~PlayWindow() {
    // The session outlives the window: its story must have stopped working for the window and
    // must tell it nothing more.
    if (background_.valid()) background_.wait();
    session_.ShowTo(nullptr);
}

QSize PlayWindow::OwnSize() const {
    return Together() ? kClientSize + QSize(0, kPartyRowHeight + kLegendHeight) : kClientSize;
}

// Plays a text already in memory. Only the path and title are moved out of `source` for the main
// constructor, so its text is still whole when the body takes it. Once givenText_ is set,
// BeginStory and StartStory use it instead of opening the file.
PlayWindow::PlayWindow(StorySource source, ProblemWording wording, MessageBoxService& messages,
                       QWidget* parent)
    : PlayWindow(std::move(source.path), std::move(source.title), messages, parent) {
    givenText_ = std::move(source.text);
    wording_ = std::move(wording);
    // A text being written has no request to show until its first one is reached.
    panNeed_->SetText({});
}

// The story begins before the dialog's event loop does. If it starts in the background, the
// CarryOn it posts waits in the queue until exec() runs that loop.
void PlayWindow::ShowModal() {
    CentreOnScreen(*this);
    BeginStory();
    exec();
}

// Starts the story in place or in the background, by its size. A size of exactly kStepInPlaceBytes
// still runs in place. The error code keeps file_size from throwing on a file that is missing or
// unreadable; such a file goes to StartStory in place.
void PlayWindow::BeginStory() {
    std::error_code error;
    const auto storyBytes = givenText_ ? static_cast<std::uintmax_t>(givenText_->story.size())
                                       : std::filesystem::file_size(path_, error);
    if (!error && storyBytes > kStepInPlaceBytes) {
        // The title is put up now, because what the story itself has to show waits in relay_ until
        // the work is done.
        lblTitle_->SetText(QString::fromStdString(title_));
        RunInTheBackground([this] { StartStory(); });
    } else {
        StartStory();
    }
}

void PlayWindow::StartStory() {
    // A copy of a given text: Play again starts from the same one.
    session_.Play(givenText_ ? StorySource{title_, path_, givenText_}
                             : LoadStorySource(path_, title_));
}

// Does `work` on another thread while the window goes on painting. The controls are switched off
// and relay_ is held before the thread starts, so nothing the work reports can reach the widgets
// from there. background_ keeps the future, since the destructor of one returned by std::async
// waits for the work and would freeze the window here. Callers see to it that no other work is
// running.
void PlayWindow::RunInTheBackground(std::function<void()> work) {
    ShowBusy(true);
    relay_.Hold();
    background_ = std::async(std::launch::async, [this, work = std::move(work)] {
        work();
        // Posted to the window's own thread; a window gone by then takes its posted calls along.
        QMetaObject::invokeMethod(this, &PlayWindow::CarryOn, Qt::QueuedConnection);
    });
}

void PlayWindow::CarryOn() {
    background_.get();
    ShowBusy(false);
    relay_.Release();
    ShowRefusal(std::exchange(backgroundVerdict_, AnswerVerdict::Taken));
}

void PlayWindow::ShowBusy(bool busy) {
    if (busy) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
    // Next Response and Play again are never on together: one needs an unfinished story, the other
    // a finished one, and while busy both are off.
    cmdNext_->setEnabled(!busy && !finished_);
    playAgain_->setEnabled(!busy && finished_);
    // The answer box keeps the focus and says why it takes no answer: disabled, it would send
    // the focus, and a screen reader, to another control with no word of why.
    txtUser_->setReadOnly(busy || finished_);
    TellScreenReadersBusy(busy);
    if (!busy) txtUser_->setFocus();
}

void PlayWindow::TellScreenReadersBusy(bool busy) {
    QAccessible::State editing;
    editing.readOnly = editing.editable = true;
    QAccessibleStateChangeEvent editingChanged(txtUser_, editing);
    QAccessible::updateAccessibility(&editingChanged);
    if (busy) {
        nameWhenReady_ = txtUser_->accessibleName();
        txtUser_->setAccessibleName(
            QTr("Your response please: please wait, the story is being made ready"));
    } else {
        txtUser_->setAccessibleName(nameWhenReady_);
    }
    Announce(*txtUser_, QAccessible::NameChanged);
}

void PlayWindow::BuildTitleCard() {
    auto* backdrop = new PictureBox(this, "Image1", TwipsRect(240, 60, 2745, 2310));
    backdrop->SetPicture(kPlayBackdrop);
    lblTitle_ = new FittedLabel(this, "lblTitle", TwipsRect(360, 780, 2235, 255));
    lblTitle_->SetText(QTr("Title"));
    lblAuthor_ = new FittedLabel(this, "lblAuthor", TwipsRect(360, 1500, 2235, 315));
    lblAuthor_->SetText(QTr("(author)"));
    QLabel* by = MakeLabel(this, "Label4", QTrC("story", "by"), TwipsRect(1380, 1140, 210, 195));
    for (QLabel* label : {static_cast<QLabel*>(lblTitle_), static_cast<QLabel*>(lblAuthor_), by}) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        SetTextColour(*label, kBlue);
    }
    // A language's longer "by" widens over the title card rather than being cut.
    WidenAboutCentre(*by, lblTitle_->width());
    // The title card keeps its corner, which is on the right laid out right to left, and its
    // words their spots on its picture.
    Growth().Add(*backdrop, kStays);
    for (QWidget* words : {static_cast<QWidget*>(lblTitle_), static_cast<QWidget*>(lblAuthor_),
                           static_cast<QWidget*>(by)}) {
        Growth().Add(*words, kStays, backdrop);
    }
}

void PlayWindow::BuildStoryBox() {
    QFrame* panText = MakePanel(this, "panText", QFrame::Raised, TwipsRect(240, 2520, 6915, 3495));
    // The box keeps its place and size; a story longer than it scrolls.
    lblText_ = new StoryBox(panText, "lblText", TwipsRect(75, 75, 6765, 3345));
    const Grip storyGrip = Together() ? kStoryOverTheRows : kStoryUnderTheRequest;
    Growth().Add(*panText, storyGrip);
    // Inside the panel, the box keeps its place there and grows as the panel does.
    Growth().Add(*lblText_, {0, 0, storyGrip.width, storyGrip.height});
    connect(lblText_->SaveTextAction(), &QAction::triggered, this, &PlayWindow::SaveAsText);
    connect(lblText_->SavePdfAction(), &QAction::triggered, this, &PlayWindow::SaveAsPdf);
    lblText_->WhenCopied([this] { storyKept_ = true; });
}

void PlayWindow::BuildRequestArea() {
    auto* frame = new QGroupBox(this);
    frame->setObjectName("Frame3D1");
    frame->setGeometry(TwipsRect(3000, 120, 5175, 2295));
    Growth().Add(*frame, kRequestOverTheStory);
    auto& inside = *new GrowingLayout(*frame, frame->size());
    QLabel* caption =
        MakeLabel(frame, "Label1", QTr("Type of response needed"), TwipsRect(120, 180, 2235, 255));
    ShrinkToFit(*caption);
    inside.Add(*caption, kRequestCaptionGrip);
    QLabel* responseLabel =
        MakeLabel(frame, "Label2", QTr(kResponseName), TwipsRect(120, 1020, 4095, 315));
    ShrinkToFit(*responseLabel);

    inside.Add(*responseLabel, kAtTheFramesBottom);

    panNeed_ = new FittedLabel(frame, "panNeed", kRequestPlace);
    inside.Add(*panNeed_, kRequestGrip);
    panNeed_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panNeed_->setAlignment(Qt::AlignCenter);
    panNeed_->SetText("XXXXXXX");
    SetTextColour(*panNeed_, kBlue);

    QFrame* panUser = MakePanel(frame, "panUser", QFrame::Sunken, TwipsRect(120, 1260, 4635, 375));
    inside.Add(*panUser, kWidensAtTheFramesBottom);
    txtUser_ = new QLineEdit(panUser);
    txtUser_->setObjectName("txtUser");
    txtUser_->setGeometry(TwipsRect(15, 15, 4605, 345));
    (new GrowingLayout(*panUser, panUser->size()))->Add(*txtUser_, kWidens);
    txtUser_->setFrame(false);  // the panel around it is the bevel
    txtUser_->setMaxLength(std::numeric_limits<int>::max());
    QPalette palette = txtUser_->palette();
    palette.setColor(QPalette::Base, kLightGrey);
    palette.setColor(QPalette::Text, kBlue);
    txtUser_->setPalette(palette);
    responseLabel->setBuddy(txtUser_);
    txtUser_->setAccessibleName(QTr(kResponseName));

    cmdNext_ = new QPushButton(QTr("&Next Response"), frame);
    cmdNext_->setObjectName("cmdNext");
    cmdNext_->setGeometry(TwipsRect(120, 1740, 1995, 435));
    ShrinkToFit(*cmdNext_);
    cmdNext_->setDefault(true);
    connect(cmdNext_, &QPushButton::clicked, this, &PlayWindow::NextResponse);
    inside.Add(*cmdNext_, kAtTheFramesBottom);

    cmdHelp_ = new QPushButton(QTr("Parts of Speach &Help"), frame);
    cmdHelp_->setObjectName("cmdHelp");
    cmdHelp_->setGeometry(TwipsRect(2760, 1740, 1995, 435));
    ShrinkToFit(*cmdHelp_);
    connect(cmdHelp_, &QPushButton::clicked, this, [this] { ShowEnglish(this); });
    inside.Add(*cmdHelp_, kAtTheFramesBottomRight);
    BuildProgress(*frame, inside);
}

void PlayWindow::BuildProgress(QWidget& frame, GrowingLayout& inside) {
    // To the right of "Your response please", ending where the request does.
    lblProgress_ = MakeLabel(&frame, "lblProgress", {}, kProgressPlace);
    lblProgress_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    inside.Add(*lblProgress_, kProgressGrip);
    if (!Together()) return;
    // To the right of "Type of response needed", over the request.
    lblTurn_ = MakeLabel(&frame, "lblTurn", {}, kTurnPlace);
    lblTurn_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTurn_->setFont(ClassicFont(kTurnPoints));
    SetTextColour(*lblTurn_, kBlue);
    inside.Add(*lblTurn_, kTurnGrip);
}

void PlayWindow::BuildButtonColumn() {
    cmdBig_ = MakePictureButton(this, "cmdBig", kBiggerPicture, QTr("Larger type"),
                                QTr("Show the finished story in larger type"),
                                TwipsRect(7320, 2520, 855, 855));
    connect(cmdBig_, &QPushButton::clicked, this, &PlayWindow::LargerType);
    cmdSmall_ = MakePictureButton(this, "cmdSmall", kSmallerPicture, QTr("Smaller type"),
                                  QTr("Show the finished story in smaller type"),
                                  TwipsRect(7320, 3360, 855, 855));
    connect(cmdSmall_, &QPushButton::clicked, this, &PlayWindow::SmallerType);
    cmdPrint_ = MakePictureButton(this, "cmdPrint", kPrintPicture, QTr("Print"),
                                  QTr("Print the finished story"), TwipsRect(7320, 4320, 855, 855));
    cmdPrint_->setEnabled(false);  // until the story is finished
    connect(cmdPrint_, &QPushButton::clicked, this, &PlayWindow::PrintStory);
    cmdDone_ = MakePictureButton(this, "cmdDone", kExitPicture, QTr("Done"),
                                 QTr("Done: close this story and go back to the list"),
                                 TwipsRect(7320, 5160, 855, 855));
    connect(cmdDone_, &QPushButton::clicked, this, &QDialog::accept);
    for (QPushButton* button : {cmdBig_, cmdSmall_, cmdPrint_}) {
        Growth().Add(*button, kKeepsRightUnderTheRequest);
    }
    ShowSizeLimits();
    Growth().Add(*cmdDone_, kKeepsBottomRight);
    playAgain_ = new QAction(QTr("Play a&gain with new words"), this);
    playAgain_->setObjectName("actPlayAgain");
    playAgain_->setEnabled(false);  // until the story is finished
    connect(playAgain_, &QAction::triggered, this, &PlayWindow::PlayAgain);
}

void PlayWindow::ReadThrough(SpeakerMaker make, ReadingClocks clocks) {
    delete reader_;
    reader_ = new ReadAloud(std::move(make), this, std::move(clocks));
    reader_->WhenMarking(
        [this](std::optional<SentenceSpan> sentence) { lblText_->MarkSentence(sentence); });
    reader_->WhenTheEngineFails([this](const QString& why) { ShowNote(*lblText_, why); });
    if (finished_) reader_->SetStory(lblText_->Story());
    WireReader();
}

void PlayWindow::WireReader() {
    lblText_->SetMenuActions(
        {reader_->ReadAction(), reader_->StopAction(), reader_->VoiceAction(), playAgain_});
    if (!Together()) return;
    for (auto [name, action] : {std::pair{"cmdRead", reader_->ReadAction()},
                                std::pair{"cmdStop", reader_->StopAction()}}) {
        // Not there while the window is being built: BuildPartyRow wires them then.
        if (auto* button = findChild<QPushButton*>(name)) FollowPartyAction(*button, *action);
    }
}

void PlayWindow::BuildPartyRow() {
    if (!Together()) return;
    lblCredits_ =
        MakeLabel(this, "lblCredits", {}, QRect(16, kClientSize.height() + 2, 461, kCreditsHeight));
    SetTextColour(*lblCredits_, kBlue);
    Growth().Add(*lblCredits_, kCreditsUnderTheStory);
    legend_ = new WhoSaidWhatLegend(this, QRect(16, kLegendTop, 461, kLegendHeight - kLegendGap));
    Growth().Add(*legend_, kLegendAtTheBottom);
    int left = 16;
    for (auto [action, name, text] :
         {std::tuple{lblText_->WhoSaidWhatAction(), "cmdWho", N_("Show &who said what")},
          std::tuple{reader_->ReadAction(), "cmdRead", N_("&Read aloud")},
          std::tuple{reader_->StopAction(), "cmdStop", N_("S&top reading")},
          std::tuple{playAgain_, "cmdAgain", N_("Play &again with new words")}}) {
        left += MakeActionButton(*action, name, QTr(text), left)->width() + kPartyButtonGap;
    }
}

QPushButton* PlayWindow::MakeActionButton(QAction& action, const char* name, const QString& text,
                                          int left) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setCheckable(action.isCheckable());
    button->ensurePolished();  // the style's margins are in the size hint only once polished
    button->setGeometry(left, kPartyButtonTop, button->sizeHint().width(), kPartyButtonHeight);
    FollowPartyAction(*button, action);
    Growth().Add(*button, kButtonsUnderTheCredits);
    return button;
}

void PlayWindow::FollowPartyAction(QPushButton& button, QAction& action) {
    // Connected before the button follows the action, so this runs while the button still has
    // the focus: Qt would hand it on to the next button, which may be Play again.
    connect(&action, &QAction::changed, &button, [this, &button, &action] {
        if (!action.isEnabled() && button.hasFocus() && finished_) lblText_->setFocus();
    });
    FollowAction(button, action);
}

// Made on first use and measured from OwnSize(), not from the window's size at that moment, so
// turns_ must be set before the first call.
GrowingLayout& PlayWindow::Growth() {
    if (growth_ == nullptr) growth_ = new GrowingLayout(*this, OwnSize());
    return *growth_;
}

void PlayWindow::SetFocusOrder() {
    setTabOrder(txtUser_, cmdNext_);
    setTabOrder(cmdNext_, cmdBig_);
    setTabOrder(cmdBig_, cmdSmall_);
    setTabOrder(cmdSmall_, cmdPrint_);
    setTabOrder(cmdPrint_, cmdDone_);
    setTabOrder(cmdDone_, cmdHelp_);
    lastInFocusOrder_ = cmdHelp_;
    for (const char* name : {"cmdWho", "cmdRead", "cmdStop", "cmdAgain"}) {
        if (auto* button = findChild<QPushButton*>(name)) {
            setTabOrder(lastInFocusOrder_, button);
            lastInFocusOrder_ = button;
        }
    }
    txtUser_->setFocus();
}

void PlayWindow::keyPressEvent(QKeyEvent* event) {
    // QDialog closes on Escape, which would throw away a half-played story at one stray key.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

// The type is not fitted here: the change of size brings a resizeEvent, which does it.
void PlayWindow::ToggleFullScreen() {
    if (isFullScreen()) {
        showNormal();
    } else {
        showFullScreen();
    }
}

void PlayWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The growing layout has fitted the story box to the new size by now.
    FitTypeToScreen();
    FitRequestType();
    FitPartyRowsType();
}

void PlayWindow::FitRequestType() {
    panNeed_->setFont(ClassicFont(GrownPoints(kRequestPoints, *panNeed_, kRequestPlace.height())));
    lblProgress_->setFont(
        ClassicFont(GrownPoints(kRequestPoints, *lblProgress_, kProgressPlace.height())));
    if (Together() && !turn_.isEmpty()) ShowTurn(turn_);
}

void PlayWindow::FitPartyRowsType() {
    if (!Together()) return;
    lblCredits_->setFont(ClassicFont(GrownPoints(kPartyRowPoints, *lblCredits_, kCreditsHeight)));
    legend_->setFont(
        ClassicFont(GrownPoints(kPartyRowPoints, *legend_, kLegendHeight - kLegendGap)));
}

void PlayWindow::FitTypeToScreen() {
    fullScreenGrowth_ = FillsTheScreen()
                            ? std::max(1.0, lblText_->FillingPoints(chosenPoints_) / chosenPoints_)
                            : 1;
    ApplyStoryType();
    ShowSizeLimits();
}

void PlayWindow::ApplyStoryType() {
    QFont font = lblText_->font();
    font.setPointSizeF(chosenPoints_ * fullScreenGrowth_);
    // Resizing comes through here over and over, and setting an equal font would lay the story out
    // again for nothing.
    if (font != lblText_->font()) lblText_->setFont(font);
}

void PlayWindow::ShowTitle(const std::string& title) {
    lblTitle_->SetText(QString::fromStdString(title));
}

void PlayWindow::ShowAuthor(const std::string& author) {
    lblAuthor_->SetText(QString::fromStdString(author));
}

void PlayWindow::ShowRequest(const RequestOnShow& request) {
    ClearAnswerBox();
    const QString prompt = QString::fromStdString(request.prompt);
    panNeed_->SetText(prompt);
    Announce(*panNeed_, QAccessible::NameChanged);
    const QString progress = QFill(
        QTr("Word {number} of {count}"),
        {{"number", QString::number(request.number)}, {"count", QString::number(request.count)}});
    lblProgress_->setText(progress);
    txtUser_->setAccessibleDescription(progress);
    // The answer box is named by the request, so a screen reader says what to type, and whom.
    if (Together()) {
        const QString name = QString::fromStdString(session_.NameOf(session_.Asked()));
        ShowTurn(name);
        txtUser_->setAccessibleName(
            QFill(QTr("{name}'s word please: {request}"), {{"name", name}, {"request", prompt}}));
    } else {
        txtUser_->setAccessibleName(
            QFill(QTr("Your response please: {request}"), {{"request", prompt}}));
    }
    Announce(*txtUser_, QAccessible::NameChanged);
    Announce(*txtUser_, QAccessible::DescriptionChanged);
}

void PlayWindow::ShowTurn(const QString& name) {
    turn_ = name;
    const double growth = GrownPoints(1, *lblTurn_, kTurnPlace.height());
    lblTurn_->setFont(ClassicFont(kTurnPoints * growth));
    // The name isolated, so that a right-to-left one leaves the words around it in their order.
    const auto turnOf = [](const QString& player) {
        return QFill(QTr(kYourTurn), {{"name", IsolatedText(player)}});
    };
    lblTurn_->setText(turnOf(name));
    ShrinkToFit(*lblTurn_, kReadableTurnPoints * growth);
    // A long name still too wide loses its middle, not its size: the tooltip gives all of it.
    const QFontMetrics metrics(lblTurn_->font());
    const QString shown = metrics.elidedText(
        name, Qt::ElideMiddle,
        lblTurn_->width() - metrics.horizontalAdvance(QFill(QTr(kYourTurn), {{"name", {}}})));
    lblTurn_->setText(turnOf(shown));
    lblTurn_->setToolTip(shown == name ? QString() : turnOf(name));
}

void PlayWindow::ClearAnswerBox() {
    txtUser_->clear();
    txtUser_->setFocus();
}

// The finished story is passed by const reference, so the text and spans are copied for
// TakeFinished to move from.
void PlayWindow::ShowFinished(const FinishedStory& story) {
    TakeFinished(std::string(story.text), std::vector<AnswerSpan>(story.answers));
}

void PlayWindow::TakeFinished(std::string&& text, std::vector<AnswerSpan>&& answers) {
    ClearAnswerBox();
    if (Together()) {
        // Each player's name at their colour slot: the story box and the legend paint slot n in
        // the n-th colour.
        std::vector<QString> names;
        for (const SessionPlayer& player : session_.Players()) {
            const auto slot = static_cast<std::size_t>(player.colour);
            if (names.size() <= slot) names.resize(slot + 1);
            names[slot] = QString::fromStdString(player.name);
        }
        lblTurn_->clear();
        turn_.clear();
        std::vector<std::string> credited = session_.CreditedNames();
        for (std::string& name : credited) name = Isolated(name);
        lblCredits_->setText(QString::fromStdString(CreditsLine(credited)));
        std::vector<SaidBy> said = WhoSaidWhat(answers);
        legend_->ShowPlayers(names);
        lblText_->ShowStory(std::move(text), std::move(said), std::move(names));
    } else {
        lblText_->ShowStory(std::move(text));
    }
    SayTheEnd();
    reader_->SetStory(lblText_->Story());
    playAgain_->setEnabled(true);
    cmdPrint_->setEnabled(true);
    storyKept_ = false;
    // Last in the order, so that Shift+Tab from the answer box reads it, as the box's name says.
    setTabOrder(lastInFocusOrder_, lblText_);
    finished_ = true;
    cmdNext_->setEnabled(false);
    txtUser_->setReadOnly(true);
    // The focus stays in the answer box, which now says that the story is there to be read.
    txtUser_->setAccessibleName(
        QTr("Your response please: the story is finished; Shift+Tab reads it"));
    Announce(*txtUser_, QAccessible::NameChanged);
    FitTypeToScreen();
}

void PlayWindow::SayTheEnd() {
    panNeed_->SetText(QTr(kTheEnd));
    Announce(*panNeed_, QAccessible::NameChanged);
    lblProgress_->clear();
    txtUser_->setAccessibleDescription(QTr(kTheEnd));
    Announce(*txtUser_, QAccessible::DescriptionChanged);
}

std::vector<SaidBy> PlayWindow::WhoSaidWhat(const std::vector<AnswerSpan>& answers) const {
    std::vector<SaidBy> said;
    said.reserve(answers.size());
    std::size_t answer = 0;
    for (const TalePiece& piece : session_.Pieces()) {
        if (!piece.answer) continue;
        // The pieces' answers are the story's spans, in order; each is marked in its player's slot.
        const SessionPlayer* player = session_.Find(piece.player);
        if (player != nullptr && answer < answers.size()) {
            said.push_back({answers[answer], static_cast<std::size_t>(player->colour)});
        }
        ++answer;
    }
    return said;
}

void PlayWindow::PlayAgain() {
    if (Busy() || !finished_) return;
    if (!storyKept_ && messages_.Show(Tr("Start a new story? This one is not saved."), MakerTitle,
                                      MessageStyle::KeepOrDiscard) != MessageAnswer::Yes) {
        return;
    }
    reader_->SetStory({});
    finished_ = false;
    lblText_->Clear();
    if (lblCredits_ != nullptr) lblCredits_->clear();
    if (legend_ != nullptr) legend_->ShowPlayers({});
    cmdPrint_->setEnabled(false);
    playAgain_->setEnabled(false);
    // The new story starts in the smallest type, as the first one did.
    FitTypeToScreen();
    ShowFontSize(kSmallestStoryTypeSize);
    ShowBusy(false);
    txtUser_->clear();
    BeginStory();
}

void PlayWindow::CloseAtFault(std::function<void(const StoryFault&)> stopped) {
    closeAtFault_ = std::move(stopped);
}

void PlayWindow::Report(const StoryProblem& problem) {
    const auto* fault = std::get_if<StoryFault>(&problem);
    // The story stops at a fault: no answer can take it further, and nothing is asked for.
    if (fault != nullptr) {
        ClearAnswerBox();
        cmdNext_->setEnabled(false);
        txtUser_->setReadOnly(true);
        panNeed_->SetText({});
        lblProgress_->clear();
        txtUser_->setAccessibleName(QTr(kResponseName));
        txtUser_->setAccessibleDescription({});
    }
    if (const std::optional<WordedMessage> words = wording_(problem, {title_, path_})) {
        messages_.Show(words->text, words->title, words->style);
    }
    txtUser_->setFocus();
    if (fault != nullptr && closeAtFault_) {
        closeAtFault_(*fault);
        // Posted: the fault may be found before the window's own loop has started.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

void PlayWindow::NextResponse() {
    // The story may be coming into being on the other thread: Busy() first.
    if (Busy() || session_.CurrentStory() == nullptr) return;
    std::string typed = txtUser_->text().toStdString();
    if (session_.NextStepBytes() > kStepInPlaceBytes) {
        RunInTheBackground(
            [this, typed = std::move(typed)] { backgroundVerdict_ = session_.Answer(typed); });
    } else {
        ShowRefusal(session_.Answer(typed));
    }
}

void PlayWindow::ShowRefusal(AnswerVerdict verdict) {
    if (verdict == AnswerVerdict::Blank) {
        // The same message as a blank answer in a game of one.
        Report(EmptyAnswer{});
        return;
    }
    const std::string text = RefusedAnswerText(verdict);
    if (text.empty()) return;
    messages_.Show(text, MakerTitle, MessageStyle::Information);
    txtUser_->setFocus();
}

void PlayWindow::LargerType() {
    if (Busy()) return;
    if (FillsTheScreen()) {
        StepFullScreenType(kFullScreenStep);
    } else {
        session_.ChangeTypeSize(TypeSize::Larger);
    }
}

void PlayWindow::SmallerType() {
    if (Busy()) return;
    if (FillsTheScreen()) {
        StepFullScreenType(1 / kFullScreenStep);
    } else {
        session_.ChangeTypeSize(TypeSize::Smaller);
    }
}

bool PlayWindow::FillsTheScreen() const {
    return isFullScreen() && finished_;
}

void PlayWindow::StepFullScreenType(double factor) {
    fullScreenGrowth_ *= factor;
    ApplyStoryType();
    ShowSizeLimits();
}

void PlayWindow::PrintStory() {
    const PrintOutcome printed = PrintFinishedStory(this, StoryToPrint());
    switch (printed.result) {
        case PrintOutcome::Result::Cancelled:
            return;
        case PrintOutcome::Result::Failed:
            if (printed.file.isEmpty()) {
                ReportPrintFailure();
            } else {
                ReportSaveFailure(printed.file, QTr("the file could not be written"));
            }
            return;
        case PrintOutcome::Result::Printed:
            storyKept_ = true;
            if (!printed.file.isEmpty()) ShowSaved(printed.file);
            return;
    }
}

// Gathers what goes on paper or into a PDF. It takes chosenPoints_ and not the font on screen, so
// a story chosen at 12 points and shown at 18 in full screen is still passed on as 12.
PrintedStory PlayWindow::StoryToPrint() const {
    return {lblTitle_->text(),     lblAuthor_->text(),
            KeptStory(),           chosenPoints_,
            lblText_->KeptMarks(), lblCredits_ != nullptr ? lblCredits_->text() : QString()};
}

QString PlayWindow::AskSavePath(const char* dialogName, const QString& filter,
                                const QString& suffix) {
    const QString folder = StartingSaveFolder();
    QFileDialog dialog(this, QTr("Save the Zanytale"), folder, filter);
    dialog.setObjectName(dialogName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    ExplainOverlongNames(dialog);
    dialog.selectFile(ProposedFileName(folder, lblTitle_->text(), "." + suffix));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString path = dialog.selectedFiles().front();
    RememberSaveFolder(path);
    return path;
}

QString PlayWindow::KeptStory() const {
    const std::string_view story = lblText_->KeptStory();
    return QString::fromUtf8(story.data(), static_cast<qsizetype>(story.size()));
}

void PlayWindow::ShowSaved(const QString& path) {
    storyKept_ = true;
    const QString said = QFill(QTr("Saved to {path}"),
                               {{"path", InItsOwnOrder(QString::fromStdString(WithHomeAsTilde(
                                             QDir::cleanPath(path).toStdString())))}});
    lblText_->setToolTip(said);
    QToolTip::showText(lblText_->mapToGlobal(QPoint(0, lblText_->height())), said, lblText_);
}

void PlayWindow::SaveAsText() {
    const QString path = AskSavePath(
        "dlgSaveText",
        FileFilter(QTr("Text files"), "*.txt") + ";;" + FileFilter(QTr("All files"), "*"), "txt");
    if (path.isEmpty()) return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ReportSaveFailure(path, file.errorString());
        return;
    }
    const std::string_view story = lblText_->KeptStory();
    const bool written =
        WriteAll(file, (QFill(QTr(kTitleByAuthor),
                              {{"title", lblTitle_->text()}, {"author", lblAuthor_->text()}}) +
                        "\n\n")
                           .toUtf8()) &&
        WriteAll(file, QByteArrayView(story.data(), static_cast<qsizetype>(story.size()))) &&
        WriteAll(file, "\n");
    if (const QString failure = written ? CommitWhole(file) : file.errorString();
        !failure.isEmpty()) {
        ReportSaveFailure(path, failure);
        return;
    }
    ShowSaved(path);
}

void PlayWindow::SaveAsPdf() {
    const QString path = AskSavePath(
        "dlgSavePdf",
        FileFilter(QTr("PDF files"), "*.pdf") + ";;" + FileFilter(QTr("All files"), "*"), "pdf");
    if (path.isEmpty()) return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ReportSaveFailure(path, file.errorString());
        return;
    }
    {
        // The document is whole once rendered; the writer goes before its file is committed.
        QPdfWriter pdf(&file);
        pdf.setTitle(lblTitle_->text());
        RenderStory(pdf, StoryToPrint());
    }
    if (const QString failure = CommitWhole(file); !failure.isEmpty()) {
        ReportSaveFailure(path, failure);
        return;
    }
    ShowSaved(path);
}

void PlayWindow::ReportPrintFailure() {
    ForgetTheLastSave();
    messages_.Show(Tr("The Zanytale could not be printed."), MakerTitle, MessageStyle::Stop);
}

void PlayWindow::ForgetTheLastSave() {
    lblText_->setToolTip({});
    QToolTip::hideText();
}

void PlayWindow::ReportSaveFailure(const QString& path, const QString& reason) {
    ForgetTheLastSave();
    // The system's own words for an overlong name do not say what the limit is.
    const std::string why = WhyNameIsRefused(path.toStdString());
    messages_.Show(QFill(QTr("The Zanytale could not be saved to \"{path}\": {reason}"),
                         {{"path", InItsOwnOrder(path)},
                          {"reason", why.empty() ? reason : QString::fromStdString(why)}})
                       .toStdString(),
                   MakerTitle, MessageStyle::Stop);
}

void PlayWindow::ShowFontSize(double points) {
    chosenPoints_ = points;
    ApplyStoryType();
    ShowSizeLimits();
}

void PlayWindow::ShowSizeLimits() {
    const double shown = chosenPoints_ * fullScreenGrowth_;
    // Full screen, the type shown steps on past the chosen sizes, up to the filling limit.
    const bool larger = FillsTheScreen() ? shown * kFullScreenStep <=
                                               StoryBox::kLargestFillingPoints + kSizeTolerance
                                         : shown < kLargestStoryTypeSize - kSizeTolerance;
    const bool smaller = FillsTheScreen()
                             ? shown / kFullScreenStep >= kSmallestStoryTypeSize - kSizeTolerance
                             : shown > kSmallestStoryTypeSize + kSizeTolerance;
    // A button switched off under the keyboard's focus hands it to the one that steps back.
    if (!larger && cmdBig_->hasFocus()) cmdSmall_->setFocus();
    if (!smaller && cmdSmall_->hasFocus()) cmdBig_->setFocus();
    cmdBig_->setEnabled(larger);
    cmdSmall_->setEnabled(smaller);
}

}  // namespace zt
