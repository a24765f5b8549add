// The main window's controls, from the bottom of the stack up, its menus and its commands.
#include "windows/main_window.h"

#include <QCloseEvent>
#include <QDate>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <future>
#include <iterator>
#include <string_view>

#include "catalogue/story_folders.h"
#include "common/app_values.h"
#include "fileutil/folders.h"
#include "windows/about_window.h"
#include "windows/classic_look.h"
#include "windows/click_spot.h"
#include "windows/game_list.h"
#include "windows/growing_layout.h"
#include "windows/help_windows.h"
#include "windows/month_pictures.h"
#include "windows/party_host_window.h"
#include "windows/picture_box.h"
#include "windows/pictures.h"
#include "windows/play_window.h"
#include "windows/players_dialog.h"
#include "windows/story_workshop.h"
#include "windows/window_words.h"

namespace zt {
namespace {

// The backdrop with the logo at its top, and the story list on it below the logo.
const QRect kBackdropPlace = TwipsRect(2520, 60, 3750, 5175);
const QRect kListPlace = TwipsRect(2820, 1080, 2535, 3930);

// The size of the area below the menu bar for which the controls' places are written. The
// constructor opens the window at this size and LetTheListGrow hands it to GrowingLayout as the
// starting point, so a change here has to go together with the TwipsRect values below.
const QSize kClientSize(PixelsFromTwips(8445), PixelsFromTwips(5640));
// SpotOverCopyrightSign searches this text for kCopyrightSign, so the sign has to stay in it.
// Without it indexOf gives -1, left(-1) returns the whole notice, and the test spot would land
// past the end of the text.
const QString kNotice = "ZanyTales (c) 2026 Quorvane";
const QString kCopyrightSign = "(c)";
// Long enough to gather a copy of many files into one refresh, short enough to feel immediate.
constexpr int kRefreshDelayMs = 150;

// Takes any message a refresh would show: only the start-up reports an empty list.
class SilentMessages : public MessageBoxService {
  public:
    MessageAnswer Show(const std::string&, const std::string&, MessageStyle) override {
        return MessageAnswer::Ok;
    }
};

// The test spot keeps its size and its line, and sits centred over the "(c)" of the notice as
// the font in use draws it.
// Both are placed as laid out left to right, and mirrored together right to left, where the
// notice's text keeps to the label's right end.
QRect SpotOverCopyrightSign(const QLabel& notice) {
    const QRect spot = TwipsRect(3480, 5340, 135, 195);
    const QFontMetrics metrics = notice.fontMetrics();
    const int signLeft = metrics.horizontalAdvance(kNotice.left(kNotice.indexOf(kCopyrightSign)));
    const int signWidth = metrics.horizontalAdvance(kCopyrightSign);
    const int fromTextStart = signLeft + (signWidth - spot.width()) / 2;
    const int left = notice.isRightToLeft()
                         ? metrics.horizontalAdvance(kNotice) - fromTextStart - spot.width()
                         : fromTextStart;
    return QRect(notice.x() + left, spot.y(), spot.width(), spot.height());
}

}  // namespace

int SystemMonth() {
    return QDate::currentDate().month();
}

MainWindow::MainWindow(const std::string& folder, MonthClock clock, MessageBoxService& messages)
    : MainWindow(std::vector<std::string>{folder}, std::move(clock), messages) {}

MainWindow::MainWindow(std::vector<std::string> folders, MonthClock clock,
                       MessageBoxService& messages)
    : clock_(std::move(clock)), messages_(messages), folders_(std::move(folders)) {
    // The story files are listed and their titles read on other threads while the window is
    // built: reading thousands of small files is nearly all waiting on the system.
    std::future<Catalogue> reading =
        std::async(std::launch::async, ReadCatalogue, folders_, UserStoryFolder());
    // The system's fonts are gathered meanwhile too, which the first measured label would wait
    // for; the font database locks itself for each of its callers.
    const std::future<void> fonts =
        std::async(std::launch::async, [] { QFontDatabase::families(); });
    setObjectName("Main");
    setWindowTitle(QString::fromStdString(MakerTitle));
    setWindowIcon(QIcon(kProgramIcon.resource));
    PaintGreyFace(*this);
    setFont(ClassicFont(8.25));
    BuildMenus();

    // Controls are made from the bottom of the stack up: each is drawn over those made before it.
    auto* client = new QWidget(this);
    client->setObjectName("client");
    setCentralWidget(client);
    const QLabel* notice = BuildNotice(*client);
    (new PictureBox(client, "Image1", kBackdropPlace))->SetPicture(kMainBackdrop);
    BuildInstructions(*client);
    imgA_ = new PictureBox(client, "imgA", TwipsRect(240, 2640, 1875, 1935));
    imgB_ = new PictureBox(client, "imgB", TwipsRect(6360, 480, 1995, 1875));
    BuildTestSpot(*client, *notice);
    BuildCommands(*client);
    BuildPlayTogether(*client);
    LetTheListGrow(*client);

    resize(kClientSize.width(), kClientSize.height() + menuBar()->sizeHint().height());
    CentreOnScreen(*this);
    SetPictures(clock_());
    // The watch is set up while the titles are still being read.
    WatchFolders();
    catalogue_ = reading.get();
    ShowCatalogue(catalogue_, *lstGames_, messages_);
}

// A change restarts the single-shot timer, so the refresh comes kRefreshDelayMs after the last
// change of a burst: changes at 0, 100 and 200 ms give one refresh at 350 ms.
void MainWindow::WatchFolders() {
    refreshSoon_ = new QTimer(this);
    refreshSoon_->setSingleShot(true);
    refreshSoon_->setInterval(kRefreshDelayMs);
    connect(refreshSoon_, &QTimer::timeout, this, &MainWindow::RefreshList);
    watcher_ = new QFileSystemWatcher(this);
    for (const std::string& folder : folders_) {
        // With an error_code, is_directory answers false for a folder that is missing or cannot be
        // examined, instead of throwing. Such a folder is not watched if it appears later, but it
        // stays in folders_ and is passed to BuildCatalogue at each refresh.
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) {
            watcher_->addPath(QString::fromStdString(folder));
        }
    }
    // The signal carries the path of the changed folder, but start() without arguments is picked:
    // a change in one folder lists them all again.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, refreshSoon_,
            qOverload<>(&QTimer::start));
}

void MainWindow::RefreshList() {
    RefreshListChoosing(catalogue_.SelectedPath());
}

void MainWindow::RefreshListChoosing(std::string chosen) {
    // Clearing the list or choosing a row can emit itemSelectionChanged, and ChooseListedStory
    // would then write into catalogue_ while it and the list disagree. With the list's signals
    // held back, SelectedGame has to be set by hand below.
    const QSignalBlocker quiet(lstGames_);
    lstGames_->clear();
    SilentMessages silent;
    catalogue_ = BuildCatalogue(folders_, UserStoryFolder(), *lstGames_, silent);
    // Entries count from 1, because a SelectedGame of 0 means no choice, while rows count from 0:
    // entry 3 is row 2. If the path is no longer listed, the loop ends without choosing a story.
    for (int entry = 1; entry <= catalogue_.GameCount && !chosen.empty(); ++entry) {
        if (catalogue_.GamePaths[static_cast<std::size_t>(entry)] != chosen) continue;
        catalogue_.SelectedGame = entry;
        lstGames_->setCurrentRow(entry - 1);
        break;
    }
}

void MainWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QTr("&File"));
    file->setObjectName("mnuFile");
    QAction* open = file->addAction(QTr("&Open a Zanytale file…"));
    open->setObjectName("fOpen");
    connect(open, &QAction::triggered, this, &MainWindow::OpenStoryFile);
    QAction* create = file->addAction(QTr("&New Zanytale…"));
    create->setObjectName("fNew");
    connect(create, &QAction::triggered, this, &MainWindow::WriteNewStory);
    QAction* edit = file->addAction(QTr("&Edit Zanytale…"));
    edit->setObjectName("fEdit");
    connect(edit, &QAction::triggered, this, &MainWindow::EditChosenStory);
    QAction* party = file->addAction(QTr("Join from &phones…"));
    party->setObjectName("fParty");
    connect(party, &QAction::triggered, this, &MainWindow::HostParty);
    file->addSeparator()->setObjectName("fSep1");
    QAction* exit = file->addAction(QTr("E&xit"));
    exit->setObjectName("fExit");
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* help = menuBar()->addMenu(QTr("&Help"));
    help->setObjectName("mnuHelp");
    QAction* howPlay = help->addAction(QTr("How to &Play"));
    howPlay->setObjectName("hPlay");
    connect(howPlay, &QAction::triggered, this, [this] { ShowHowPlay(this); });
    QAction* howMake = help->addAction(QTr("How to &Create your own Zanytales"));
    howMake->setObjectName("hCreate");
    connect(howMake, &QAction::triggered, this, [this] { ShowHowMake(this); });
    help->addSeparator()->setObjectName("hSep10");
    QAction* lesson = help->addAction(QTr("English parts of speach"));
    lesson->setObjectName("hLesson");
    connect(lesson, &QAction::triggered, this, [this] { ShowEnglish(this); });

    // A command on the bar itself, with no drop-down.
    QAction* about = menuBar()->addAction(QTr("&About"));
    about->setObjectName("mnuAbout");
    connect(about, &QAction::triggered, this, [this] { ShowAbout(this, windowIcon()); });
}

const QLabel* MainWindow::BuildNotice(QWidget& client) {
    QLabel* notice = MakeLabel(&client, "Label1", kNotice, TwipsRect(2520, 5340, 3675, 255));
    // Bold letters differ in width from regular ones, so the font is set before the label goes on
    // to be measured for the test spot.
    notice->setFont(ClassicFont(8.25, true));
    return notice;
}

void MainWindow::BuildTestSpot(QWidget& client, const QLabel& notice) {
    auto* spot = new ClickSpot(&client, "lblTestPics");
    spot->setGeometry(SpotOverCopyrightSign(notice));
    connect(spot, &ClickSpot::clicked, this, &MainWindow::AdvancePictures);
}

void MainWindow::BuildInstructions(QWidget& client) {
    QLabel* choose =
        MakeLabel(&client, "Label2", QTr("1.  Select a Zanytale by clicking on one in the list."),
                  TwipsRect(180, 240, 1995, 795));
    QLabel* play =
        MakeLabel(&client, "Label3", QTr("2.  Then to play it, click on the \"Play\" button."),
                  TwipsRect(180, 1380, 1995, 855));
    for (QLabel* label : {choose, play}) {
        label->setFont(ClassicFont(9.75));
        label->setWordWrap(true);
        ShrinkToFit(*label);
    }
}

void MainWindow::BuildCommands(QWidget& client) {
    QPushButton* playButton =
        MakePictureButton(&client, "cmdPlay", kPlayPicture, QTr("Play"),
                          QTr("Play the chosen Zanytale"), TwipsRect(6960, 2940, 855, 855));
    connect(playButton, &QPushButton::clicked, this, &MainWindow::PlayChosenStory);
    QPushButton* exitButton =
        MakePictureButton(&client, "cmdExit", kExitPicture, QTr("Exit"), QTr("Exit ZanyTales"),
                          TwipsRect(6960, 3780, 855, 855));
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    QPushButton* printButton = MakePictureButton(
        &client, "cmdPrint", kPrintPicture, QTr("Print"),
        QTr("Printing is done from the play window: play a Zanytale, then print it"),
        TwipsRect(6960, 4620, 855, 855));
    printButton->setEnabled(false);
    lstGames_ = new GameList(&client, "lstGames", kListPlace);
    connect(lstGames_, &QListWidget::itemSelectionChanged, this, &MainWindow::ChooseListedStory);
    connect(lstGames_, &QListWidget::itemActivated, this, &MainWindow::PlayActivatedStory);
    setTabOrder(playButton, exitButton);
    setTabOrder(exitButton, printButton);
    setTabOrder(printButton, lstGames_);
    playButton->setFocus();
}

void MainWindow::BuildPlayTogether(QWidget& client) {
    QMenu& file = *menuBar()->findChild<QMenu*>("mnuFile");
    auto* together = new QAction(QTr("Play &together…"), &file);
    together->setObjectName("fTogether");
    file.insertAction(file.findChild<QAction*>("fNew"), together);
    connect(together, &QAction::triggered, this, &MainWindow::PlayChosenStoryTogether);
    auto* button = new QPushButton(QTr("Play &together…"), &client);
    button->setObjectName("cmdTogether");
    button->setToolTip(QTr("Play the chosen Zanytale with two to eight players taking turns"));
    button->setGeometry(TwipsRect(240, 4800, 1875, 435));
    ShrinkToFit(*button);
    connect(button, &QPushButton::clicked, this, &MainWindow::PlayChosenStoryTogether);
    setTabOrder(lstGames_, button);
}

void MainWindow::LetTheListGrow(QWidget& client) {
    constexpr Grip kUnderTheList{0.5, 1, 0, 0};
    // The backdrop is stretched to its place, logo and all: the list keeps to the same part of
    // it, below the logo, rather than growing up over it.
    const Grip inThePicture{
        static_cast<double>(kListPlace.left() - kBackdropPlace.left()) / kBackdropPlace.width(),
        static_cast<double>(kListPlace.top() - kBackdropPlace.top()) / kBackdropPlace.height(),
        static_cast<double>(kListPlace.width()) / kBackdropPlace.width(),
        static_cast<double>(kListPlace.height()) / kBackdropPlace.height()};
    const std::pair<const char*, Grip> grips[] = {
        {"Image1", kGrows},        {"lstGames", inThePicture},
        {"cmdPlay", kKeepsRight},  {"cmdExit", kKeepsRight},
        {"cmdPrint", kKeepsRight}, {"imgB", kKeepsRight},
        {"Label1", kUnderTheList}, {"lblTestPics", kUnderTheList},
        {"Label2", kStays},        {"Label3", kStays},
        {"imgA", kStays},          {"cmdTogether", kStays}};
    auto* growth = new GrowingLayout(client, kClientSize);
    const QWidget* backdrop = client.findChild<QWidget*>("Image1");
    for (const auto& [name, grip] : grips) {
        QWidget& control = *client.findChild<QWidget*>(name);
        growth->Add(control, grip, name == std::string_view("lstGames") ? backdrop : nullptr);
    }
}

// June, for example, is index 5 in kPairOfMonth, which holds 4, so imgMayA goes into imgA_ and
// imgMayB into imgB_.
void MainWindow::SetPictures(int month) {
    const std::optional<PicturePair> pair = PicturePairForMonth(month);
    if (!pair) return;
    imgA_->SetPicture(pair->a);
    imgB_->SetPicture(pair->b);
}

void MainWindow::PlayChosenStory() {
    if (catalogue_.SelectedGame == 0) {
        messages_.Show(Tr(std::string_view(kChooseFirstMessage).data()), MakerTitle,
                       MessageStyle::Information);
        return;
    }
    Play(catalogue_.SelectedPath(), catalogue_.SelectedTitle());
}

// The play window is a local and is destroyed when this method returns. A destroyed QObject leaves
// its parent's children, so the main window does not delete it a second time.
void MainWindow::Play(const std::string& path, const std::string& title) {
    // A story read on another thread uses a file table of its own, so the list may refresh
    // meanwhile.
    PlayWindow play(path, title, messages_, this);
    play.ShowModal();
}

void MainWindow::PlayChosenStoryTogether() {
    if (catalogue_.SelectedGame == 0) {
        messages_.Show(Tr(kChooseFirstToPlayTogetherMessage.c_str()), MakerTitle,
                       MessageStyle::Information);
        return;
    }
    const std::optional<std::vector<std::string>> players =
        AskForPlayers(this, [this] { HostParty(); });
    if (!players) return;
    // The dialog has checked the names with the same rule.
    if (night_.SetPlayers(*players).problem != NameListProblem::None) return;
    PlayWindow play(catalogue_.SelectedPath(), catalogue_.SelectedTitle(), messages_, this, night_);
    play.ShowModal();
}

// The row is recorded first, because activating a row that is already selected brings no selection
// change, and PlayChosenStory takes its story from catalogue_.
void MainWindow::PlayActivatedStory(QListWidgetItem* item) {
    ClickList(catalogue_, lstGames_->row(item));
    PlayChosenStory();
}

void MainWindow::OpenStoryFile() {
    QFileDialog dialog(
        this, QTr("Open a Zanytale file"), QString::fromStdString(UserStoryFolder()),
        FileFilter(QTr("Zanytales"), "*.ZTB") + ";;" + FileFilter(QTr("All files"), "*"));
    dialog.setObjectName("dlgOpen");
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const std::string path = dialog.selectedFiles().front().toStdString();
    // A file whose title cannot be read is named by its file name, on the title card and in the
    // report that it cannot be played.
    Play(path, ReadStoryTitle(path).value_or(std::filesystem::path(path).filename().string()));
}

void MainWindow::WriteNewStory() {
    OpenWorkshop("");
}

void MainWindow::EditChosenStory() {
    if (catalogue_.SelectedGame == 0) {
        messages_.Show(Tr(kChooseFirstToEditMessage.c_str()), MakerTitle,
                       MessageStyle::Information);
        return;
    }
    OpenWorkshop(catalogue_.SelectedPath());
}

// The workshop is not modal, so this method returns while it is open and several can be open at
// once. Its callback captures this window, which is also its parent and so deletes any workshop
// still left when it goes.
void MainWindow::OpenWorkshop(const std::string& path) {
    auto* workshop = new StoryWorkshop(
        path, messages_, [this](const std::string& saved) { RefreshListChoosing(saved); }, this);
    std::vector<std::string> shared;
    // The shared folders are folders_ without the player's own. An entry gets its trailing
    // separator before the comparison, so that one written without it still matches
    // UserStoryFolder().
    std::copy_if(folders_.begin(), folders_.end(), std::back_inserter(shared),
                 [](const std::string& folder) {
                     return WithTrailingSeparator(folder) != UserStoryFolder();
                 });
    workshop->SetSharedFolders(std::move(shared));
    workshop->setAttribute(Qt::WA_DeleteOnClose);
    workshop->show();
}

// OpenPartyHost itself checks that a story is chosen and shows the message if not, so there is no
// test here.
void MainWindow::HostParty() {
    OpenPartyHost(this, catalogue_, messages_);
}

// One refusal keeps the game open, though workshops closed before it stay closed. WA_DeleteOnClose
// deletes a closed workshop later, from the event loop, so closing one does not take it out of the
// children being walked; isVisible passes over those already waiting for deletion. Party windows
// are not asked.
void MainWindow::closeEvent(QCloseEvent* event) {
    for (QObject* child : children()) {
        auto* workshop = dynamic_cast<StoryWorkshop*>(child);
        if (workshop != nullptr && workshop->isVisible() && !workshop->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

// Playing, editing and hosting read the choice from catalogue_ and not from the list widget, so a
// selection has to be passed on here.
void MainWindow::ChooseListedStory() {
    ClickList(catalogue_, lstGames_->SelectedPosition());
}

// The clock's month counts only while pictureMonth_ is 0. In March the first click gives 4, which
// moves on to 5, the May pair; further clicks give 7, 8, 10, 12, 1 and 3, then 5 again.
void MainWindow::AdvancePictures() {
    pictureMonth_ = NextPictureMonth(pictureMonth_, clock_());
    SetPictures(pictureMonth_);
}

}  // namespace zt
