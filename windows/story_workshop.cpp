// The workshop's editor, its list of problems and its commands: try, save, save as, undo, close.
#include "windows/story_workshop.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "catalogue/catalogue.h"
#include "catalogue/story_folders.h"
#include "common/app_values.h"
#include "fileutil/file_errors.h"
#include "fileutil/file_names.h"
#include "fileutil/file_opener.h"
#include "fileutil/folders.h"
#include "fileutil/story_file.h"
#include "fileutil/text_file.h"
#include "language/translate.h"
#include "windows/classic_look.h"
#include "windows/play_window.h"
#include "windows/save_places.h"
#include "windows/story_highlighter.h"
#include "windows/window_words.h"
#include "wording/failure_words.h"

namespace zt {
namespace {

// Long enough to let a word be finished, short enough to feel immediate.
constexpr int kRecheckDelayMs = 250;
// In English; looked up at use.
const char* const kNoProblems = N_("No problems: ready to play");
// TRANSLATORS: the story a new file starts with: its title line, its author line, then the story,
// whose requests in [square brackets] and repeats {1} (a digit in braces, tagged by "/1" at the
// end of a request) must stay as they are, with the requests' words in your language.
const char* const kNewStory =
    N_("Title of the story\n"
       "Your name\n"
       "Once upon a time a [an adjective] [an animal/1] found a [a noun] in the garden.\n"
       "The {1} shouted \"[an exclamation]!\" and ran off to tell [a famous person].");

// ShowDiagnostics stores each problem's place in its list item under these roles, and
// GoToDiagnostic reads it back. They start at Qt::UserRole because Qt uses the lower ones itself.
enum ItemRole { kLineRole = Qt::UserRole, kColumnRole };

// `counted`, the text for `count` things, with the count in its {count} blank.
QString Counted(const QString& counted, qsizetype count) {
    return QFill(counted, {{"count", QString::number(count)}});
}

// The plural form for `count` of a text looked up with QTrN.
unsigned long PluralCount(qsizetype count) {
    return static_cast<unsigned long>(count);
}

QString ProblemText(const Diagnostic& d) {
    const QString problem = QString::fromStdString(d.message);
    const bool error = d.severity == Severity::Error;
    if (d.line <= 0) {
        return QFill(error ? QTr("file: error: {problem}") : QTr("file: warning: {problem}"),
                     {{"problem", problem}});
    }
    // TRANSLATORS: a problem in the workshop's list, after its line and column in the story file.
    return QFill(error ? QTr("{line}:{column}: error: {problem}")
                       : QTr("{line}:{column}: warning: {problem}"),
                 {{"line", QString::number(d.line)},
                  {"column", QString::number(d.column)},
                  {"problem", problem}});
}

QString VerdictText(const std::vector<Diagnostic>& diagnostics) {
    if (diagnostics.empty()) return QTr(kNoProblems);
    const auto errors = std::count_if(diagnostics.begin(), diagnostics.end(),
                                      [](const auto& d) { return d.severity == Severity::Error; });
    const auto warnings = static_cast<qsizetype>(diagnostics.size()) - errors;
    if (errors == 0) {
        return Counted(QTrN("{count} warning: the story plays; see whether they matter",
                            "{count} warnings: the story plays; see whether they matter",
                            PluralCount(warnings)),
                       warnings);
    }
    // TRANSLATORS: the check's verdict: "2 errors, 1 warning: play would stop at the first error".
    return QFill(
        QTr("{errors}, {warnings}: play would stop at the first error"),
        {{"errors", Counted(QTrN("{count} error", "{count} errors", PluralCount(errors)), errors)},
         {"warnings",
          Counted(QTrN("{count} warning", "{count} warnings", PluralCount(warnings)), warnings)}});
}

// The list's kind of name for a story of `title`, cut to what `folder`'s file system takes.
std::string StoryNameFitting(const std::string& folder, const std::string& title) {
    const std::string name = StoryFileNameForTitle(title);
    // The name is cut without its extension, which is passed separately, so that shortening a long
    // title does not cost the file its extension.
    return FittedFileName(std::string_view(name).substr(0, name.size() - StoryExt.size()), StoryExt,
                          LongestNameIn(folder), "STORY");
}

// Why Save has nowhere to put the story: no home to find the player's story folder by, or a
// folder that could not be made, as when a file stands in its way.
std::string WhyThereIsNoStoryFolder() {
    const std::string folder = UserStoryFolder();
    if (folder.empty()) {
        return Tr(
            "There is no folder for your own stories: HOME is not set.  Please use Save "
            "As.");
    }
    return Fill(Tr("The folder for your own stories, {folder}, could not be made.  Please use "
                   "Save As."),
                {{"folder", InItsOwnOrder(WithHomeAsTilde(folder))}});
}

// The button only triggers the menu's action, so both run the same command. It has no parent yet;
// it gets one when its layout joins the window's.
QPushButton* MakeButton(const QString& text, const char* name, QAction* action) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}

}  // namespace

StoryWorkshop::StoryWorkshop(const std::string& path, MessageBoxService& messages,
                             SavedHandler saved, QWidget* parent)
    : QMainWindow(parent), messages_(messages), saved_(std::move(saved)) {
    setObjectName("Workshop");
    BuildControls();
    BuildMenus();
    if (path.empty()) {
        txtStory_->setPlainText(QTr(kNewStory));
    } else {
        LoadFile(path);
    }
    txtStory_->document()->setModified(false);
    recheckSoon_ = new QTimer(this);
    recheckSoon_->setSingleShot(true);
    recheckSoon_->setInterval(kRecheckDelayMs);
    connect(recheckSoon_, &QTimer::timeout, this, &StoryWorkshop::Recheck);
    connect(txtStory_->document(), &QTextDocument::contentsChanged, recheckSoon_,
            qOverload<>(&QTimer::start));
    connect(txtStory_->document(), &QTextDocument::modificationChanged, this,
            &QWidget::setWindowModified);
    ShowFileName();
    Recheck();
    resize(760, 580);
    CentreOnScreen(*this);
    txtStory_->setFocus();
}

void StoryWorkshop::BuildControls() {
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);

    txtStory_ = new QPlainTextEdit(client);
    txtStory_->setObjectName("txtStory");
    txtStory_->setAccessibleName(QTr("Story file: title line, author line, then the story"));
    txtStory_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtStory_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A story has no use for tab characters, and Tab should lead on to the problems and buttons.
    txtStory_->setTabChangesFocus(true);
    highlighter_ = new StoryHighlighter(txtStory_->document());
    auto* storyLabel = new QLabel(QTr("St&ory (line 1 the title, line 2 the author):"), client);
    storyLabel->setBuddy(txtStory_);

    lstProblems_ = new QListWidget(client);
    lstProblems_->setObjectName("lstProblems");
    lstProblems_->setAccessibleName(QTr("Problems found in the story"));
    connect(lstProblems_, &QListWidget::itemActivated, this, &StoryWorkshop::GoToDiagnostic);
    connect(lstProblems_, &QListWidget::itemClicked, this, &StoryWorkshop::GoToDiagnostic);
    auto* problemsLabel = new QLabel(QTr("&Problems (Enter goes to the place):"), client);
    problemsLabel->setBuddy(lstProblems_);

    lblVerdict_ = new QLabel(client);
    lblVerdict_->setObjectName("lblVerdict");
    // Its name is its text, so that a screen reader reads out each new verdict.
    lblVerdict_->setAccessibleDescription(QTr("The result of the story check"));

    layout->addWidget(storyLabel);
    layout->addWidget(txtStory_, 3);
    layout->addWidget(problemsLabel);
    layout->addWidget(lstProblems_, 1);
    layout->addWidget(lblVerdict_);
    setCentralWidget(client);
    // Made at once, so that the first save's message does not shrink the editor.
    statusBar()->setObjectName("sbrWorkshop");
}

void StoryWorkshop::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QTr("&File"));
    file->setObjectName("mnuWorkshopFile");
    QAction* tryIt =
        file->addAction(QTr("&Try it"), QKeySequence(Qt::Key_F5), this, &StoryWorkshop::TryIt);
    tryIt->setObjectName("wTry");
    QAction* save = file->addAction(QTr("&Save"), QKeySequence::Save, this, &StoryWorkshop::Save);
    save->setObjectName("wSave");
    QAction* saveAs =
        file->addAction(QTr("Save &As…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this,
                        &StoryWorkshop::SaveAs);
    saveAs->setObjectName("wSaveAs");
    file->addSeparator();
    QAction* close =
        file->addAction(QTr("&Close"), QKeySequence(Qt::CTRL | Qt::Key_W), this, &QWidget::close);
    close->setObjectName("wClose");

    QMenu* edit = menuBar()->addMenu(QTr("&Edit"));
    edit->setObjectName("mnuWorkshopEdit");
    QAction* undo =
        edit->addAction(QTr("&Undo"), QKeySequence::Undo, txtStory_, &QPlainTextEdit::undo);
    undo->setObjectName("wUndo");
    undo->setEnabled(false);
    connect(txtStory_, &QPlainTextEdit::undoAvailable, undo, &QAction::setEnabled);
    QAction* redo =
        edit->addAction(QTr("&Redo"), QKeySequence::Redo, txtStory_, &QPlainTextEdit::redo);
    redo->setObjectName("wRedo");
    redo->setEnabled(false);
    connect(txtStory_, &QPlainTextEdit::redoAvailable, redo, &QAction::setEnabled);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MakeButton(QTr("&Try it"), "cmdTry", tryIt));
    buttons->addStretch();
    buttons->addWidget(MakeButton(QTr("&Save"), "cmdSave", save));
    buttons->addWidget(MakeButton(QTr("Save &As…"), "cmdSaveAs", saveAs));
    buttons->addWidget(MakeButton(QTr("&Close"), "cmdClose", close));
    static_cast<QVBoxLayout*>(centralWidget()->layout())->addLayout(buttons);
}

void StoryWorkshop::LoadFile(const std::string& path) {
    auto read = ReadStoryFileLines(path);
    if (const auto* failure = std::get_if<OpenFailure>(&read)) {
        messages_.Show(
            Fill(Tr("The Zanytale file {path} could not be read: {reason}"),
                 {{"path", InItsOwnOrder(path)}, {"reason", DescribeOpenFailure(*failure)}}),
            MakerTitle, MessageStyle::Stop);
        return;
    }
    const StoryFileLines& text = std::get<StoryFileLines>(read);
    QStringList lines;
    for (const std::string& line : text.lines) lines.push_back(QString::fromStdString(line));
    txtStory_->setPlainText(lines.join('\n'));
    path_ = path;
    windows1252Lines_ = std::move(text.windows1252Lines);
}

// Gives one string per line of the text, however it is wrapped on screen. A document has at least
// one block even when empty, so the result is never empty and callers may use front() as the
// title.
std::vector<std::string> StoryWorkshop::Lines() const {
    std::vector<std::string> lines;
    for (QTextBlock block = txtStory_->document()->begin(); block.isValid(); block = block.next()) {
        lines.push_back(block.text().toStdString());
    }
    return lines;
}

void StoryWorkshop::Recheck() {
    // A direct call, as after saving, makes a check that is still waiting needless.
    recheckSoon_->stop();
    const std::string fileName = std::filesystem::path(path_).filename().string();
    const bool asRead = !txtStory_->document()->isModified();
    // The kept line numbers fit only the text as it was read, since an edit may move or rewrite
    // those lines. Undoing back to the unmodified state brings them into use again. A story
    // without a path has no file name to judge.
    const StoryFileFacts facts{path_.empty() ? "" : WhyListLeavesOut(fileName),
                               asRead ? windows1252Lines_ : std::vector<int>()};
    const auto [diagnostics, spans] = CheckAndColourStory(Lines(), facts);
    highlighter_->SetMarkup(spans);
    highlighter_->SetDiagnostics(diagnostics);
    // Filling the list again drops its selection and has the verdict read out, so it is left alone
    // when the check finds the same as before. The highlighter makes its own comparison, line by
    // line.
    if (diagnostics != listed_) ShowDiagnostics(diagnostics);
}

void StoryWorkshop::ShowDiagnostics(const std::vector<Diagnostic>& diagnostics) {
    listed_ = diagnostics;
    lstProblems_->clear();
    for (const Diagnostic& d : diagnostics) {
        // Giving the list as parent adds the item to it and makes the list its owner, so clear()
        // deletes the items of the check before.
        auto* item = new QListWidgetItem(ProblemText(d), lstProblems_);
        item->setData(kLineRole, d.line);
        item->setData(kColumnRole, d.column);
        item->setForeground(d.severity == Severity::Error ? QColor(200, 0, 0) : QColor(150, 90, 0));
    }
    lblVerdict_->setText(VerdictText(diagnostics));
    // This comes after setText, so that a screen reader asking for the name gets the new verdict.
    Announce(*lblVerdict_, QAccessible::NameChanged);
}

void StoryWorkshop::GoToDiagnostic(QListWidgetItem* item) {
    SelectInEditor(item->data(kLineRole).toInt(), item->data(kColumnRole).toInt(), {});
}

void StoryWorkshop::SelectInEditor(int line, int column, const std::string& markup) {
    if (line < 1) return;
    QTextDocument* document = txtStory_->document();
    QTextBlock block = document->findBlockByNumber(line - 1);
    if (!block.isValid()) block = document->lastBlock();
    const bool onItsLine = block.blockNumber() == line - 1;
    QTextCursor cursor(block);
    const int start = block.position() + Utf16Offset(block.text(), onItsLine ? column : 1);
    cursor.setPosition(start);
    if (onItsLine && !markup.empty()) {
        const auto length = static_cast<int>(QString::fromStdString(markup).size());
        cursor.setPosition(std::min(start + length, block.position() + block.length() - 1),
                           QTextCursor::KeepAnchor);
    }
    txtStory_->setTextCursor(cursor);
    txtStory_->setFocus();
}

std::optional<WordedMessage> StoryWorkshop::TryItWording(const StoryProblem& problem,
                                                         const StoryHeading& heading) {
    const auto* fault = std::get_if<StoryFault>(&problem);
    if (fault == nullptr) return ClassicMessage(problem, heading);
    // The writer is at the editor: the fault is named by its place there, and mended there.
    return WordedMessage{
        Fill(Tr("Line {line}, column {column}: {fault}.\n\nThe story stops here. Mend it in the "
                "workshop (the list under the text shows every problem), then Try it again."),
             {{"line", std::to_string(fault->line)},
              {"column", std::to_string(fault->column)},
              {"fault", FaultMessage(fault->fault, fault->detail)}}),
        Tr("Try it: the story stops here"), MessageStyle::Information};
}

void StoryWorkshop::TryIt() {
    std::vector<std::string> lines = Lines();
    const std::string title = lines.front();
    lines.erase(lines.begin());
    // A report names the file the story came from, or the one Save would write.
    const std::string named = path_.empty() ? StoryFileNameForTitle(title) : path_;
    PlayWindow play(StorySource{title, named, std::move(lines)}, &TryItWording, messages_, this);
    std::optional<StoryFault> stoppedAt;
    play.CloseAtFault([&stoppedAt](const StoryFault& fault) { stoppedAt = fault; });
    play.ShowModal();
    if (stoppedAt) SelectInEditor(stoppedAt->line, stoppedAt->column, stoppedAt->markup);
}

bool StoryWorkshop::Save() {
    const std::string folder = CreateUserStoryFolder();
    if (folder.empty()) {
        statusBar()->clearMessage();
        messages_.Show(WhyThereIsNoStoryFolder(), MakerTitle, MessageStyle::Stop);
        return false;
    }
    const std::string replaced = SharedFolderOfStory();
    const std::string path = SavePath(folder);
    if (!WriteTo(path, path != path_)) return false;
    ShowSaved(replaced);
    return true;
}

void StoryWorkshop::SetSharedFolders(std::vector<std::string> folders) {
    // SharedFolderOfStory compares these as plain strings with the folder part of path_ and puts
    // file names straight after them, so each must end in a separator.
    for (std::string& folder : folders) folder = WithTrailingSeparator(std::move(folder));
    sharedFolders_ = std::move(folders);
}

// Gives the shared folder the story belongs to, or "" for none or for a new story. The second case
// is a file in the user's folder whose name also exists in a shared one. When several folders
// match, the first in the list wins.
std::string StoryWorkshop::SharedFolderOfStory() const {
    if (path_.empty()) return "";
    const std::string folder = path_.substr(0, OwnNameStart(path_));
    const std::string name = path_.substr(OwnNameStart(path_));
    // A story read from a shared folder, or the player's copy of one.
    const auto found =
        std::find_if(sharedFolders_.begin(), sharedFolders_.end(), [&](const std::string& shared) {
            return shared == folder || (folder == UserStoryFolder() && FileExists(shared + name));
        });
    return found == sharedFolders_.end() ? "" : *found;
}

std::string StoryWorkshop::SavePath(const std::string& folder) const {
    // The player's copy of a shared story keeps its file name, so that the list shows it instead.
    if (!SharedFolderOfStory().empty()) return folder + path_.substr(OwnNameStart(path_));
    // Any other story is named after its present title, so saving one under a changed title writes
    // a new file and leaves the old one where it is.
    return folder + StoryNameFitting(folder, Lines().front());
}

void StoryWorkshop::ShowSaved(const std::string& replaced) {
    // What took the place of the saved story in the list, if anything: none, the sample or
    // another shared story; each with or without errors in the story saved.
    static constexpr const char* kSaidOnSaving[3][2] = {
        {N_("Saved to {path}"),
         N_("Saved to {path}; it has errors, so it cannot be played to its end yet")},
        {N_("Saved to {path}; it replaces the sample in the list"),
         N_("Saved to {path}; it replaces the sample in the list; it has errors, so it cannot be "
            "played to its end yet")},
        {N_("Saved to {path}; it replaces the shared story in the list"),
         N_("Saved to {path}; it replaces the shared story in the list; it has errors, so it "
            "cannot be played to its end yet")}};
    const int replacing = replaced.empty() ? 0 : replaced == sharedFolders_.front() ? 1 : 2;
    // The check may not have caught up with the last keys typed: it is run on what was saved.
    Recheck();
    const bool faulty = std::any_of(listed_->begin(), listed_->end(), [](const Diagnostic& d) {
        return d.severity == Severity::Error;
    });
    statusBar()->showMessage(
        QFill(QTr(kSaidOnSaving[replacing][faulty ? 1 : 0]),
              {{"path", InItsOwnOrder(QString::fromStdString(WithHomeAsTilde(path_)))}}));
}

bool StoryWorkshop::SaveAs() {
    const std::string start =
        path_.empty() ? UserStoryFolder() + StoryNameFitting(UserStoryFolder(), Lines().front())
                      : path_;
    QFileDialog dialog(
        this, QTr("Save the Zanytale as"), QString::fromStdString(start),
        FileFilter(QTr("Zanytales"), "*.ZTB") + ";;" + FileFilter(QTr("All files"), "*"));
    dialog.setObjectName("dlgSaveAs");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("ZTB");
    ExplainOverlongNames(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    // The dialog has already asked before replacing a file.
    if (!WriteTo(dialog.selectedFiles().front().toStdString(), false)) return false;
    ShowSaved("");
    return true;
}

bool StoryWorkshop::WriteTo(const std::string& path, bool askBeforeReplacing) {
    if (askBeforeReplacing && FileExists(path) && !MayReplace(path, &messages_)) return false;
    const int error = WriteTextFile(path, Lines());
    if (error != 0) {
        // The system's own words for an overlong name do not say what the limit is.
        const std::string why = WhyNameIsRefused(path);
        statusBar()->clearMessage();
        messages_.Show(Fill(Tr("The Zanytale could not be saved as {path}: {reason}"),
                            {{"path", InItsOwnOrder(path)},
                             {"reason", why.empty() ? StandardErrorText(error) : why}}),
                       MakerTitle, MessageStyle::Stop);
        return false;
    }
    path_ = path;
    windows1252Lines_.clear();  // written as UTF-8
    txtStory_->document()->setModified(false);
    ShowFileName();
    Recheck();
    if (saved_) saved_(path_);
    return true;
}

void StoryWorkshop::ShowFileName() {
    const QString name = path_.empty()
                             ? QTr("new story")
                             : QString::fromStdString(std::filesystem::path(path_).filename());
    // "[*]" is where Qt shows that the story has unsaved changes.
    setWindowTitle(QFill(QTr("Zanytale workshop - {file}"), {{"file", name}}) + "[*]");
}

void StoryWorkshop::closeEvent(QCloseEvent* event) {
    if (!txtStory_->document()->isModified()) {
        event->accept();
        return;
    }
    const MessageAnswer answer = messages_.Show(
        Fill(Tr("Save the changes to \"{title}\" before closing?"), {{"title", Lines().front()}}),
        MakerTitle, MessageStyle::YesNoCancel);
    if (answer == MessageAnswer::No || (answer == MessageAnswer::Yes && Save())) {
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace zt
