// The story workshop driven by real keys: typing, the check's list, jumping, trying, saving, undo,
// closing with changes, and the markup colours.
#include "windows/story_workshop.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <map>
#include <memory>

#include "catalogue/story_folders.h"
#include "common/app_values.h"
#include "tests/test_support.h"
#include "tests/window_test_support.h"
#include "windows/fitted_label.h"
#include "windows/main_window.h"
#include "windows/play_window.h"
#include "windows/story_box.h"
#include "windows/story_highlighter.h"

namespace zt::testing {
namespace {

// The longest a test waits for the workshop to react. A wait ends as soon as its condition holds,
// so a passing test seldom needs this long.
constexpr int kPatienceMs = 3000;

// Gives each test its own folders, a program folder for the samples and a data folder for the
// player, and holds the helpers that work the windows by keys. Stories saved without a chosen
// place land below dir_, which is why the expected paths can be built from UserStoryFolder.
class StoryWorkshopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        oldDataHome_ = qgetenv("XDG_DATA_HOME");
        // Must be set before a window is opened or UserStoryFolder is called, so that the player's
        // folder is found below the temporary one and not in the real home.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dir_.PathOf("data")));
        dir_.MakeFolder("program");
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", oldDataHome_); }
    // The bytes of a file in the player's own story folder.
    std::string ReadSaved(const std::string& name) const {
        return dir_.Read("data/zanytales/stories/" + name);
    }

    // The program folder comes first and the player's second, which is the order the list shows:
    // samples, then the player's own stories.
    std::unique_ptr<MainWindow> OpenMainWindow() {
        auto window = std::make_unique<MainWindow>(
            std::vector<std::string>{dir_.PathOf("program") + "/", UserStoryFolder()},
            [] { return 1; }, messages_);
        window->show();
        return window;
    }
    // An empty path opens a new story. The workshop is activated before it is returned, because
    // key shortcuts and the focus checks need it to be the active window.
    std::unique_ptr<StoryWorkshop> OpenWorkshop(const std::string& path = "") {
        auto workshop = std::make_unique<StoryWorkshop>(path, messages_, nullptr);
        workshop->show();
        EXPECT_TRUE(Activate(*workshop));
        return workshop;
    }
    // The menu item of the main window's File menu with access key `key`.
    static void ChooseFileItem(QWidget& window, Qt::Key key) {
        QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
        // The open menu is a window of its own, so the second key has to go to the popup and not
        // to the main window. If no menu opened, the assertion leaves this helper only, and the
        // test goes on to fail at its next check.
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, key);
    }
    // Gives `window` the focus as a window manager gives it to a new window, or back to the
    // window of a closed dialog: the offscreen platform hands it to another window.
    static bool Activate(QWidget& window) {
        // Activation is a request that takes effect through the event loop, so the result is
        // waited for. False means that the window did not become active in time.
        window.activateWindow();
        return QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; },
                               kPatienceMs);
    }
    // Null both when no workshop is open and when it could not be made active, so callers check
    // the result before they use it.
    static StoryWorkshop* ActivatedWorkshop() {
        StoryWorkshop* workshop = OpenedWorkshop();
        return workshop != nullptr && Activate(*workshop) ? workshop : nullptr;
    }
    static StoryWorkshop* OpenedWorkshop() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* workshop = dynamic_cast<StoryWorkshop*>(window);
            // A closed workshop may still be among the top-level widgets, so only a visible one
            // counts as open.
            if (workshop != nullptr && workshop->isVisible()) return workshop;
        }
        return nullptr;
    }
    static void TypeLines(QWidget& editor, const QStringList& lines) {
        // Selects the whole text, so the first character typed replaces it. Return is pressed
        // between lines and not after the last, which leaves the editor without an empty line at
        // the end.
        QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0) QTest::keyClick(&editor, Qt::Key_Return);
            QTest::keyClicks(&editor, lines[i]);
        }
    }
    static QStringList Problems(const StoryWorkshop& workshop) {
        QStringList texts;
        const auto& list = Find<QListWidget>(workshop, "lstProblems");
        for (int row = 0; row < list.count(); ++row) texts << list.item(row)->text();
        return texts;
    }
    static QString Verdict(const StoryWorkshop& workshop) {
        return Find<QLabel>(workshop, "lblVerdict").text();
    }
    // The check runs after a pause in the typing, so its verdict cannot be read straight after a
    // key. Comparing only the start lets a test leave out the part it does not care about.
    static bool WaitForVerdict(const StoryWorkshop& workshop, const QString& start) {
        return QTest::qWaitFor([&] { return Verdict(workshop).startsWith(start); }, kPatienceMs);
    }

    TempDir dir_;
    RecordingMessages messages_;
    QByteArray oldDataHome_;
};

// The format the highlighter gave character `position` of line `line` (from 0).
QTextCharFormat FormatAt(const QTextDocument& document, int line, int position) {
    const QTextBlock block = document.findBlockByNumber(line);
    QTextCharFormat format;
    // The highlighter's colours are kept in the layout of the block, not in the text's own
    // character formats. Ranges may overlap, such as a colour and an underline on the same
    // character, so those covering the position are merged, and the later one wins where both set
    // a property.
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (range.start <= position && position < range.start + range.length) {
            format.merge(range.format);
        }
    }
    return format;
}

TEST_F(StoryWorkshopTest, WritesAFaultyStoryFixesItTriesItAndSavesItIntoTheList) {
    dir_.Write("program/HAT.ZTB", StoryBytes({"The Hat", "Ann", "My hat is [a colour]."}));
    const auto main = OpenMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    ChooseFileItem(*main, Qt::Key_N);
    StoryWorkshop* workshop = ActivatedWorkshop();
    ASSERT_NE(workshop, nullptr);
    auto& editor = Find<QPlainTextEdit>(*workshop, "txtStory");
    EXPECT_EQ(QApplication::focusWidget(), &editor);

    TypeLines(editor, {"Picnic", "Ann", "We packed [a food and a basket."});
    ASSERT_TRUE(WaitForVerdict(*workshop, "1 error, 0 warnings"));
    EXPECT_EQ(Problems(*workshop), QStringList{"3:11: error: this \"[\" has no closing \"]\""});
    const QTextCharFormat marked = FormatAt(*editor.document(), 2, 10);
    EXPECT_EQ(marked.underlineStyle(), QTextCharFormat::WaveUnderline);
    EXPECT_EQ(marked.underlineColor(), QColor(220, 0, 0));

    // Return on the entry must bring the cursor to the fault and the focus back to the editor,
    // since the keys that follow depend on both.
    QTest::keyClick(workshop, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), &Find(*workshop, "lstProblems"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), &editor);
    EXPECT_EQ(editor.textCursor().blockNumber(), 2);
    EXPECT_EQ(editor.textCursor().positionInBlock(), 10);

    // From position 10, seven steps pass over "[a food" and stop at 17, where the missing bracket
    // belongs.
    for (int step = 0; step < 7; ++step) QTest::keyClick(&editor, Qt::Key_Right);
    QTest::keyClicks(&editor, "]");
    ASSERT_TRUE(WaitForVerdict(*workshop, "No problems: ready to play"));
    EXPECT_TRUE(Problems(*workshop).isEmpty());

    QString prompt;
    QString finished;
    // The first function opens the window and the second works it while it is open. The prompt and
    // the finished text are copied out there, because the labels belong to the play window and are
    // not to be read after it closes.
    const ModalOutcome tried =
        RunModal([&] { QTest::keyClick(workshop, Qt::Key_F5); },
                 [&](QDialog& play) {
                     prompt = Find<QLabel>(play, "panNeed").text();
                     QTest::keyClicks(&Find(play, "txtUser"), "cake");
                     QTest::keyClick(&Find(play, "txtUser"), Qt::Key_Return);
                     finished = QString::fromStdString(Find<StoryBox>(play, "lblText").Story());
                     Click(Find(play, "cmdDone"));
                 });
    EXPECT_TRUE(tried.opened && !tried.leftOpen);
    EXPECT_EQ(prompt, "a food");
    EXPECT_EQ(finished, " We packed cake and a basket.  ");

    // The play window had the focus, so the workshop needs it back before the shortcut.
    ASSERT_TRUE(Activate(*workshop));
    QTest::keyClick(&editor, Qt::Key_S, Qt::ControlModifier);
    // A new story takes its file name from its title, in capitals, with the ending the list looks
    // for.
    const std::string saved = UserStoryFolder() + "PICNIC.ZTB";
    EXPECT_EQ(workshop->Path(), saved);
    // Saved with a carriage return and line feed after every line, the last one included, although
    // the editor holds no line break at its end.
    EXPECT_EQ(ReadSaved("PICNIC.ZTB"), "Picnic\r\nAnn\r\nWe packed [a food] and a basket.\r\n");
    EXPECT_FALSE(workshop->isWindowModified());
    EXPECT_TRUE(workshop->windowTitle().contains("PICNIC.ZTB"));

    // The main window's list takes up the saved story without being asked, after the sample, and
    // selects it.
    const auto& list = Find<QListWidget>(*main, "lstGames");
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(1)->text(), "Picnic");
    EXPECT_EQ(list.currentRow(), 1);

    QTest::keyClick(workshop, Qt::Key_C, Qt::AltModifier);
    // The access key clicks the button a moment later, so the closing is waited for. As everything
    // is saved, no question may come up.
    EXPECT_TRUE(QTest::qWaitFor([] { return OpenedWorkshop() == nullptr; }, kPatienceMs));
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(StoryWorkshopTest, SavingAnEditedSampleMakesThePlayersCopyWhichTakesItsPlaceInTheList) {
    const QByteArray oldHome = qgetenv("HOME");
    // The status line shortens a path below the home folder to "~". With the home set to the
    // temporary folder, the message expected is the same on every machine.
    qputenv("HOME", QByteArray::fromStdString(dir_.Path().string()));
    dir_.Write("program/BEACH.ZTB", StoryBytes({"Beach", "Bo", "Sand [a noun]."}));
    dir_.Write("program/CAMP.ZTB", StoryBytes({"Camp", "Ann", "A [a noun] tent."}));
    dir_.Write("program/ZOO.ZTB", StoryBytes({"Zoo", "Cy", "A [an animal]."}));
    dir_.Write("data/zanytales/stories/MINE.ZTB", StoryBytes({"Mine", "Me", "My [a noun]."}));
    const auto main = OpenMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    auto& list = Find<QListWidget>(*main, "lstGames");
    ClickLine(list, 1);
    ChooseFileItem(*main, Qt::Key_E);
    StoryWorkshop* workshop = ActivatedWorkshop();
    ASSERT_NE(workshop, nullptr);
    // A new title would make another file name; the copy keeps the sample's.
    TypeLines(Find(*workshop, "txtStory"), {"Camp Out", "Ann", "A [a noun] tent by the lake."});
    QTest::keyClick(&Find(*workshop, "txtStory"), Qt::Key_S, Qt::ControlModifier);

    // The copy goes to the player's folder under the sample's file name. That shared name is how
    // one entry can stand for both, and the sample's own file must come out unchanged.
    EXPECT_EQ(workshop->Path(), UserStoryFolder() + "CAMP.ZTB");
    EXPECT_EQ(ReadSaved("CAMP.ZTB"), "Camp Out\r\nAnn\r\nA [a noun] tent by the lake.\r\n");
    EXPECT_EQ(dir_.Read("program/CAMP.ZTB"), StoryBytes({"Camp", "Ann", "A [a noun] tent."}));
    EXPECT_EQ(workshop->statusBar()->currentMessage().toStdString(),
              "Saved to ~/data/zanytales/stories/CAMP.ZTB; it replaces the sample in the list");
    // One entry, in the sample's place, for the player's copy; the list otherwise as it was.
    QStringList lines;
    for (int row = 0; row < list.count(); ++row) lines << list.item(row)->text();
    EXPECT_EQ(lines, (QStringList{"Beach", "Camp Out", "Zoo", "Mine"}));
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_TRUE(messages_.shown.empty());

    // Saved again, the copy is the story's own file: no question, the same name and place.
    TypeLines(Find(*workshop, "txtStory"), {"Camp Out", "Ann", "A [a noun] tent."});
    QTest::keyClick(&Find(*workshop, "txtStory"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(workshop->statusBar()->currentMessage().toStdString(),
              "Saved to ~/data/zanytales/stories/CAMP.ZTB; it replaces the sample in the list");
    EXPECT_EQ(ReadSaved("CAMP.ZTB"), StoryBytes({"Camp Out", "Ann", "A [a noun] tent."}));
    EXPECT_EQ(list.count(), 4);
    EXPECT_TRUE(messages_.shown.empty());
    qputenv("HOME", oldHome);
}

// Leaving the game must not lose a story being written: each workshop asks first.
TEST_F(StoryWorkshopTest, ExitClosesTheWorkshopsFirstAndCancelKeepsTheGameOpen) {
    for (const MessageAnswer answer : {MessageAnswer::Cancel, MessageAnswer::No}) {
        SCOPED_TRACE(static_cast<int>(answer));
        const auto main = OpenMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        ChooseFileItem(*main, Qt::Key_N);
        StoryWorkshop* workshop = ActivatedWorkshop();
        ASSERT_NE(workshop, nullptr);
        TypeLines(Find(*workshop, "txtStory"), {"Hat", "Ann", "A [noun]."});
        messages_.shown.clear();
        // Cancel must stop both windows from closing, and No must close both without saving.
        // close() returns false when the window refuses, so its result shows the answer as well.
        messages_.answer = answer;
        EXPECT_EQ(main->close(), answer != MessageAnswer::Cancel);
        EXPECT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(main->isVisible(), answer == MessageAnswer::Cancel);
        EXPECT_EQ(workshop->isVisible(), answer == MessageAnswer::Cancel);
    }
}

TEST_F(StoryWorkshopTest, EditOpensTheChosenStoryAndAsksForAChoiceFirst) {
    dir_.Write("program/HAT.ZTB", StoryBytes({"The Hat", "Ann", "My hat is [a colour]."}));
    const auto main = OpenMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    ChooseFileItem(*main, Qt::Key_E);
    // Nothing is selected yet, so the menu item must give its message and open no workshop.
    EXPECT_EQ(OpenedWorkshop(), nullptr);
    EXPECT_EQ(
        messages_.shown,
        (std::vector<Message>{{kChooseFirstToEditMessage, MakerTitle, MessageStyle::Information}}));
    EXPECT_EQ(kChooseFirstToEditMessage,
              "Choose a Zanytale in the list first, then Edit Zanytale\u2026 opens it in the "
              "workshop.");

    ClickLine(Find<QListWidget>(*main, "lstGames"), 0);
    ChooseFileItem(*main, Qt::Key_E);
    StoryWorkshop* workshop = OpenedWorkshop();
    ASSERT_NE(workshop, nullptr);
    EXPECT_EQ(Find<QPlainTextEdit>(*workshop, "txtStory").toPlainText(),
              "The Hat\nAnn\nMy hat is [a colour].");
    // Read without waiting: a story opened from a file has its verdict as soon as the window is
    // there.
    EXPECT_EQ(Verdict(*workshop), "No problems: ready to play");
}

// Play reaches the fault and the workshop names it by its place in the editor, in its own words,
// whether the story came from a file or not.
TEST_F(StoryWorkshopTest, TryItPlaysTheUnsavedTextAndStopsAtAFaultInTheWorkshopsWords) {
    const std::string opened =
        dir_.Write("program/OLD.ZTB", StoryBytes({"Old", "Ann", "A [noun]."}));
    // The first value is the file opened, empty for a new story. The second only labels the round
    // in a failure.
    const std::vector<std::pair<std::string, std::string>> cases = {{"", "LOST.ZTB"},
                                                                    {opened, opened}};
    for (const auto& [path, named] : cases) {
        SCOPED_TRACE(named);
        messages_.shown.clear();
        const auto workshop = OpenWorkshop(path);
        // Play asks for the noun and then meets a repeat without a tag. In "The [a noun] is {3}."
        // that repeat starts at column 17, the number in the message below.
        TypeLines(Find(*workshop, "txtStory"), {"Lost", "Ann", "The [a noun] is {3}."});
        QString prompt;
        RunModal([&] { QTest::keyClick(workshop.get(), Qt::Key_F5); },
                 [&](QDialog& play) {
                     prompt = Find<QLabel>(play, "panNeed").text();
                     QTest::keyClicks(&Find(play, "txtUser"), "cat");
                     QTest::keyClick(&Find(play, "txtUser"), Qt::Key_Return);
                     // The request closes at the fault, so another Enter shows no message again.
                     EXPECT_TRUE(QTest::qWaitFor([&] { return !play.isVisible(); }));
                     QTest::keyClick(&Find(play, "txtUser"), Qt::Key_Return);
                 });
        EXPECT_EQ(prompt, "a noun");
        const auto& editor = Find<QPlainTextEdit>(*workshop, "txtStory");
        EXPECT_EQ(editor.textCursor().selectedText(), "{3}") << "the fault's place, selected";
        EXPECT_EQ(editor.textCursor().blockNumber(), 2);
        // The workshop's own focus widget is compared, not the application's, since it holds even
        // while another window is the active one.
        EXPECT_EQ(workshop->focusWidget(), &editor);
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown[0],
                  (Message{"Line 3, column 17: " + FaultMessage(MarkupFault::NoSuchTag, "3") +
                               ".\n\nThe story stops here. Mend it in the workshop (the list "
                               "under the text shows every problem), then Try it again.",
                           "Try it: the story stops here", MessageStyle::Information}));
        EXPECT_EQ(messages_.shown[0].text.find("Zanytale File:"), std::string::npos);
        EXPECT_TRUE(workshop->isWindowModified());
        // The text was typed but not saved, so closing would ask. No drops it, and the checks
        // after the loop show that trying wrote nothing to either folder.
        messages_.answer = MessageAnswer::No;
        workshop->close();
    }
    EXPECT_EQ(dir_.Read("program/OLD.ZTB"), StoryBytes({"Old", "Ann", "A [noun]."}));
    EXPECT_FALSE(dir_.Exists("data/zanytales/stories/LOST.ZTB"));
}

// A story that stops at its first markup shows no request at all: the window closes at once,
// the fault selected in the editor.
TEST_F(StoryWorkshopTest, TryItOnAStoryThatStopsAtOnceShowsNoRequest) {
    const auto workshop = OpenWorkshop();
    TypeLines(Find(*workshop, "txtStory"), {"Lost", "Ann", "{3} then [a noun]."});
    // Kept if the play window closes before the second function gets to read it. That and an empty
    // prompt both mean that no request was shown, so either is accepted below.
    QString prompt = "(not shown)";
    const ModalOutcome outcome =
        RunModal([&] { QTest::keyClick(workshop.get(), Qt::Key_F5); },
                 [&](QDialog& play) { prompt = Find<QLabel>(play, "panNeed").text(); });
    EXPECT_FALSE(outcome.leftOpen) << "closed by itself";
    EXPECT_TRUE(prompt == "" || prompt == "(not shown)") << prompt.toStdString();
    EXPECT_EQ(Find<QPlainTextEdit>(*workshop, "txtStory").textCursor().selectedText(), "{3}");
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].title, "Try it: the story stops here");
    EXPECT_TRUE(messages_.shown[0].text.starts_with(
        "Line 3, column 1: " + FaultMessage(MarkupFault::NoSuchTag, "3") + "."))
        << messages_.shown[0].text;
    // The placeholder text of the prompt and the classic report's title must not show through when
    // play stops before the first request.
    for (const Message& message : messages_.shown) {
        EXPECT_EQ(message.text.find("XXXXXXX"), std::string::npos);
        EXPECT_EQ(message.title.find("Zanytale File:"), std::string::npos);
    }
    messages_.answer = MessageAnswer::No;
    workshop->close();
}

// The note holds while the text is the file's as read, and goes once it is saved as UTF-8.
TEST_F(StoryWorkshopTest, NotesWindows1252LinesUntilTheStoryIsSavedAsUtf8) {
    // The lone E9 byte is not UTF-8, so the check notes the line as it is read as Windows-1252.
    const std::string path =
        dir_.Write("data/zanytales/stories/CAFE.ZTB", "Cafe\r\nAnn\r\nA [noun] in a caf\xE9.\r\n");
    const auto workshop = OpenWorkshop(path);
    auto& editor = Find<QPlainTextEdit>(*workshop, "txtStory");
    EXPECT_EQ(editor.toPlainText(), "Cafe\nAnn\nA [noun] in a caf\u00e9.");
    const QString note =
        "3:1: warning: this line is not UTF-8, so it is read as Windows-1252; "
        "save the file as UTF-8 to be sure of every character";
    EXPECT_EQ(Problems(*workshop), QStringList{note});
    editor.moveCursor(QTextCursor::End);
    // Changing the text makes it differ from the file as read, so the note goes. Undo brings back
    // the same text and with it the note, which is therefore tied to the text and not dropped for
    // good at the first key.
    QTest::keyClicks(&editor, "!");
    ASSERT_TRUE(WaitForVerdict(*workshop, "No problems"));
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(WaitForVerdict(*workshop, "1 warning"));
    EXPECT_EQ(Problems(*workshop), QStringList{note});
    QTest::keyClick(&editor, Qt::Key_S, Qt::ControlModifier);
    // The letter is now two bytes. The note is gone at once although the text in the editor is the
    // same, because the file behind it has changed.
    EXPECT_EQ(ReadSaved("CAFE.ZTB"), "Cafe\r\nAnn\r\nA [noun] in a caf\xC3\xA9.\r\n");
    EXPECT_EQ(Verdict(*workshop), "No problems: ready to play");
}

// The long-request warning and the play window's request box agree: a request the check lets
// pass shows whole, and one it warns about does not fit.
TEST_F(StoryWorkshopTest, ARequestTheCheckPassesShowsWholeInThePlayWindow) {
    const std::string fits = "a verb ending in ing and a plural animal";
    const std::string tooLong = fits + " that lives in a very very cold place";
    // Ties the example to the limit the check uses. If the limit changes, the text above must be
    // made to fit it exactly again, as the test is about the last length that passes.
    ASSERT_EQ(fits.size(), kRequestBoxCharacters);
    const std::vector<std::string> lines = {"T", "A", "[" + fits + "] [" + tooLong + "]"};
    const std::vector<Diagnostic> found = CheckStory(lines);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].code, CheckCode::LongRequest);
    // The first request takes 40 characters and two brackets, then comes a space, so the second
    // bracket stands in column 44.
    EXPECT_EQ(found[0].column, static_cast<int>(fits.size()) + 4);
    std::vector<QString> shown;
    PlayWindow play(
        StorySource{"T", "T.ZTB", std::vector<std::string>(lines.begin() + 1, lines.end())},
        ClassicMessage, messages_, nullptr);
    RunModal([&] { play.ShowModal(); },
             [&](QDialog& window) {
                 auto& prompt = Find<FittedLabel>(window, "panNeed");
                 // ShownText is what the label displays after fitting, which may be less than the
                 // text it was given. It is read once for each request while the window is open.
                 shown.push_back(prompt.ShownText());
                 QTest::keyClicks(&Find(window, "txtUser"), "x");
                 QTest::keyClick(&Find(window, "txtUser"), Qt::Key_Return);
                 shown.push_back(prompt.ShownText());
                 Click(Find(window, "cmdDone"));
             });
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], QString::fromStdString(fits));
    EXPECT_NE(shown[1], QString::fromStdString(tooLong));
}

// A screen reader reads the verdict itself: the label's accessible name follows its text.
TEST_F(StoryWorkshopTest, TheVerdictIsWhatAScreenReaderReads) {
    const auto workshop = OpenWorkshop();
    auto& verdict = Find<QLabel>(*workshop, "lblVerdict");
    // Asked for once, before the text changes, and used again afterwards. The name it gives must
    // be the verdict of the moment and not the one at the time of the query.
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(&verdict);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(QAccessible::Name), "No problems: ready to play");
    TypeLines(Find(*workshop, "txtStory"), {"Hat", "Ann", "A [noun."});
    ASSERT_TRUE(WaitForVerdict(*workshop, "1 error"));
    EXPECT_EQ(label->text(QAccessible::Name), verdict.text());
    EXPECT_FALSE(label->text(QAccessible::Description).isEmpty());
}

TEST_F(StoryWorkshopTest, UndoAndRedoStepThroughTheTyping) {
    const std::string path = dir_.Write("program/HAT.ZTB", StoryBytes({"Hat", "Ann", "A [noun]."}));
    const auto workshop = OpenWorkshop(path);
    auto& editor = Find<QPlainTextEdit>(*workshop, "txtStory");
    editor.moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor, " More.");
    EXPECT_TRUE(workshop->isWindowModified());
    // The characters typed in one go count as one step, so a single undo takes all of " More."
    // away. That is also the state of the file, so the window no longer counts as changed.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.toPlainText(), "Hat\nAnn\nA [noun].");
    EXPECT_FALSE(workshop->isWindowModified());
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor.toPlainText(), "Hat\nAnn\nA [noun]. More.");
}

TEST_F(StoryWorkshopTest, ClosingWithUnsavedChangesAsksYesNoOrCancel) {
    struct CloseCase {
        MessageAnswer answer;
        bool closes;
        bool saves;
    };
    const std::vector<CloseCase> cases = {{MessageAnswer::Cancel, false, false},
                                          {MessageAnswer::No, true, false},
                                          {MessageAnswer::Yes, true, true}};
    const std::string saved = UserStoryFolder() + "THE-HAT.ZTB";
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // A file left by an earlier round would make the check at the end meaningless, and saving
        // would ask about replacing it as well.
        std::filesystem::remove(saved);
        messages_.shown.clear();
        messages_.answer = c.answer;
        const auto workshop = OpenWorkshop();
        TypeLines(Find(*workshop, "txtStory"), {"The Hat", "Ann", "My hat is [a colour]."});
        workshop->close();
        EXPECT_EQ(workshop->isVisible(), !c.closes);
        // The question names the story by its title line, not by a file, as a new story has none
        // yet. With Yes, the save that follows brings no second question.
        EXPECT_EQ(messages_.shown,
                  (std::vector<Message>{{"Save the changes to \"The Hat\" before closing?",
                                         MakerTitle, MessageStyle::YesNoCancel}}));
        EXPECT_EQ(std::filesystem::exists(saved), c.saves);
    }
}

TEST_F(StoryWorkshopTest, SaveAsksBeforeReplacingAnotherFileOfTheSameName) {
    const std::string taken = UserStoryFolder() + "THE-HAT.ZTB";
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        SCOPED_TRACE(static_cast<int>(answer));
        // Written again in each round, so that both answers meet a file the workshop did not make.
        dir_.Write("data/zanytales/stories/THE-HAT.ZTB", "Someone else's\r\n");
        messages_.shown.clear();
        messages_.answer = answer;
        const auto workshop = OpenWorkshop();
        TypeLines(Find(*workshop, "txtStory"), {"The Hat", "Ann", "My hat is [a colour]."});
        QTest::keyClick(workshop.get(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(messages_.shown,
                  (std::vector<Message>{{"Replace contents of " + taken + "?", "Replace File?",
                                         MessageStyle::Question}}));
        EXPECT_EQ(ReadSaved("THE-HAT.ZTB"), answer == MessageAnswer::Yes
                                                ? "The Hat\r\nAnn\r\nMy hat is [a colour].\r\n"
                                                : "Someone else's\r\n");
        // After No the text is still unsaved and the window stays marked as changed. The close at
        // the end of the round then asks in turn and is answered No as well, which drops the text.
        EXPECT_EQ(workshop->isWindowModified(), answer == MessageAnswer::No);
        if (answer == MessageAnswer::Yes) {
            // Its own file again: saved without a question.
            QTest::keyClicks(&Find(*workshop, "txtStory"), " Again.");
            QTest::keyClick(workshop.get(), Qt::Key_S, Qt::ControlModifier);
            EXPECT_EQ(messages_.shown.size(), 1u);
            EXPECT_NE(ReadSaved("THE-HAT.ZTB").find("Again."), std::string::npos);
        }
        workshop->close();
    }
}

// Save without a folder for the player's own stories says why there is none, and the status line
// no longer says where an earlier save went.
TEST_F(StoryWorkshopTest, SaveWithNoStoryFolderSaysWhy) {
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const QByteArray home = qgetenv("HOME");
    // A path below a plain file. No folder can be made there whatever rights the user has, so the
    // case also works for root.
    const std::string blocked = dir_.Write("plain", "not a folder\r\n") + "/data";
    const struct {
        QByteArray dataHome;
        QByteArray home;
        std::string said;
    } cases[] = {
        {QByteArray::fromStdString(blocked), home,
         "The folder for your own stories, " + blocked +
             "/zanytales/stories/, could not be made.  Please use Save As."},
        {"", "", "There is no folder for your own stories: HOME is not set.  Please use Save As."},
    };
    const auto workshop = OpenWorkshop();
    TypeLines(Find(*workshop, "txtStory"), {"Hat", "Ann", "My hat is [a colour]."});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        // A save that works comes first in each round, so that the status line has something to
        // lose when the next one fails. The words typed after it give the failing save something
        // to write.
        QTest::keyClick(workshop.get(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(workshop->statusBar()->currentMessage().startsWith("Saved to "));
        QTest::keyClicks(&Find(*workshop, "txtStory"), " Red.");
        messages_.shown.clear();
        qputenv("XDG_DATA_HOME", c.dataHome);
        qputenv("HOME", c.home);
        QTest::keyClick(workshop.get(), Qt::Key_S, Qt::ControlModifier);
        // Put back before the results are compared, so that the next round's first save finds the
        // player's folder again.
        qputenv("XDG_DATA_HOME", dataHome);
        qputenv("HOME", home);
        EXPECT_EQ(messages_.shown,
                  (std::vector<Message>{{c.said, MakerTitle, MessageStyle::Stop}}));
        // The failed save clears the line, and the story must stay marked as changed since nothing
        // was written.
        EXPECT_EQ(workshop->statusBar()->currentMessage(), "");
        EXPECT_TRUE(workshop->isWindowModified());
    }
}

TEST_F(StoryWorkshopTest, SaveAsWritesWhereTheWriterChoosesAndNotesANameTheListSkips) {
    const auto workshop = OpenWorkshop();
    TypeLines(Find(*workshop, "txtStory"), {"Hat", "Ann", "My hat is [a colour]."});
    const std::string chosen = dir_.PathOf("elsewhere/My Hat.ZTB");
    dir_.MakeFolder("elsewhere");
    // Through the File menu: an access key would click the button only a moment later.
    const ModalOutcome outcome = RunModal(
        [&] {
            QTest::keyClick(workshop.get(), Qt::Key_F, Qt::AltModifier);
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_A);
        },
        [&](QDialog& dialog) {
            // selectFile sets the name, and the base class's accept is called by name so that the
            // dialog closes with that choice. The file dialog's own accept would run its checks on
            // the file first.
            auto& files = dynamic_cast<QFileDialog&>(dialog);
            files.selectFile(QString::fromStdString(chosen));
            files.QDialog::accept();
        });
    EXPECT_TRUE(outcome.opened);
    EXPECT_EQ(dir_.Read("elsewhere/My Hat.ZTB"), "Hat\r\nAnn\r\nMy hat is [a colour].\r\n");
    EXPECT_EQ(workshop->Path(), chosen);
    // The file is written under the name as chosen, space included. The check then warns that the
    // list will not show it, with "file" in place of a line and column, as the trouble is not in
    // the text.
    EXPECT_EQ(Problems(*workshop),
              QStringList{"file: warning: the story list leaves this file out: its name holds a "
                          "space"});
}

TEST_F(StoryWorkshopTest, SaveAsSaysWhereTheStoryWentOrWhyItDidNot) {
    const auto workshop = OpenWorkshop();
    TypeLines(Find(*workshop, "txtStory"), {"Hat", "Ann", "My hat is [a colour]."});
    dir_.MakeFolder("elsewhere");
    // Root may write anywhere, so these places fail by what stands in the way.
    dir_.MakeFolder("elsewhere/FOLDER.ZTB");
    dir_.Write("elsewhere/PLAIN", "not a folder\r\n");
    // Saves that work stand between those that fail, so each failure starts with "Saved to" in the
    // status line and has to clear it. The three fail by a name of 304 bytes, by a folder of that
    // name, and by a plain file where a folder is needed.
    const struct {
        std::string name;
        std::string status;   // the status line afterwards
        std::string refusal;  // in the message, "" for none
    } cases[] = {
        {"HAT.ZTB", "Saved to " + dir_.PathOf("elsewhere/HAT.ZTB"), ""},
        // No word of the earlier save stays to suggest that this one happened.
        {std::string(300, 'h') + ".ZTB", "",
         ": the name is longer than the file system allows (255 bytes)"},
        {"HAT.ZTB", "Saved to " + dir_.PathOf("elsewhere/HAT.ZTB"), ""},
        {"FOLDER.ZTB", "", ": Path/File access error"},
        {"HAT.ZTB", "Saved to " + dir_.PathOf("elsewhere/HAT.ZTB"), ""},
        {"PLAIN/HAT.ZTB", "", ": Path not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.shown.clear();
        // The file dialog of the round before had the focus, so the workshop is made active again
        // first.
        ASSERT_TRUE(Activate(*workshop));
        const ModalOutcome outcome = RunModal(
            // The button, not the menu: opening a menu clears the status line by itself.
            [&] { Click(Find(*workshop, "cmdSaveAs")); },
            [&](QDialog& dialog) {
                auto& files = dynamic_cast<QFileDialog&>(dialog);
                files.selectFile(QString::fromStdString(dir_.PathOf("elsewhere/" + c.name)));
                files.QDialog::accept();
            });
        EXPECT_TRUE(outcome.opened);
        EXPECT_EQ(workshop->statusBar()->currentMessage().toStdString(), c.status);
        // A save gives a status line and no message, a failure gives one message and an empty
        // status line. The cause is looked for within the message, so the words before it are left
        // open.
        if (c.refusal.empty()) {
            EXPECT_TRUE(messages_.shown.empty());
        } else {
            ASSERT_EQ(messages_.shown.size(), 1u);
            EXPECT_NE(messages_.shown[0].text.find(c.refusal), std::string::npos)
                << messages_.shown[0].text;
        }
    }
}

// A story with errors is saved all the same, but the writer is told that it cannot be played to
// its end yet; warnings alone leave it playable and add nothing. The check is of what was saved,
// though its pause after the last key has not run out.
TEST_F(StoryWorkshopTest, SavingAStoryWithErrorsSaysItCannotBePlayedToItsEndYet) {
    const auto workshop = OpenWorkshop();
    dir_.MakeFolder("elsewhere");
    const std::string saved = "Saved to " + dir_.PathOf("elsewhere/HAT.ZTB");
    // The same file is saved three times, with errors, with a warning only, and with errors again,
    // so the extra words must both go and come back with the text.
    const std::vector<std::pair<QStringList, std::string>> cases = {
        {{"Hat", "Ann", "My hat is [a colour."},
         saved + "; it has errors, so it cannot be played to its end yet"},
        {{"Hat", "Ann", "My hat is [a colour]]."}, saved},  // a stray "]" is only a warning
        {{"Hat", "Ann", "My hat is [a colour] and {4}."},
         saved + "; it has errors, so it cannot be played to its end yet"},
    };
    for (const auto& [lines, status] : cases) {
        SCOPED_TRACE(lines.join(" / ").toStdString());
        TypeLines(Find(*workshop, "txtStory"), lines);
        // The verdict is not waited for here. The words in the status line must come from a check
        // made by the save itself, not from the one before the typing.
        ASSERT_TRUE(Activate(*workshop));
        const ModalOutcome outcome =
            RunModal([&] { Click(Find(*workshop, "cmdSaveAs")); },
                     [&](QDialog& dialog) {
                         auto& files = dynamic_cast<QFileDialog&>(dialog);
                         files.selectFile(QString::fromStdString(dir_.PathOf("elsewhere/HAT.ZTB")));
                         files.QDialog::accept();
                     });
        EXPECT_TRUE(outcome.opened);
        EXPECT_EQ(workshop->statusBar()->currentMessage().toStdString(), status);
    }
}

TEST_F(StoryWorkshopTest, EveryControlIsNamedAndReachedByAnAccessKey) {
    const auto workshop = OpenWorkshop();
    for (const char* name : {"txtStory", "lstProblems", "lblVerdict"}) {
        QAccessibleInterface* control =
            QAccessible::queryAccessibleInterface(&Find(*workshop, name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_FALSE(control->text(QAccessible::Name).isEmpty()) << name;
    }
    const std::vector<std::pair<Qt::Key, const char*>> keys = {{Qt::Key_O, "txtStory"},
                                                               {Qt::Key_P, "lstProblems"}};
    for (const auto& [key, name] : keys) {
        QTest::keyClick(workshop.get(), key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), &Find(*workshop, name)) << name;
    }
    // Only the mark of the access key is looked for. Pressing these keys would start play, save
    // the story or close the window.
    for (const char* name : {"cmdTry", "cmdSave", "cmdSaveAs", "cmdClose"}) {
        EXPECT_TRUE(Find<QAbstractButton>(*workshop, name).text().contains('&')) << name;
    }
    QTest::keyClick(workshop.get(), Qt::Key_O, Qt::AltModifier);
    std::vector<QString> order;
    // Starting in the editor, six steps go through the five other controls and back to it. This
    // also shows that Tab leaves the editor and is not typed into the text.
    for (int step = 0; step < 6; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(order, (std::vector<QString>{"lstProblems", "cmdTry", "cmdSave", "cmdSaveAs",
                                           "cmdClose", "txtStory"}));
}

// Line and position count from 0 as the editor does. A colour that is not valid stands for plain
// text.
struct ColourCase {
    int line;
    int position;
    QColor colour;
};

// The highlighter's colours written out again, so a change to them has to be made here too.
const QColor kRequestColour(0, 0, 192);
const QColor kTagColour(160, 0, 160);
const QColor kRepeatColour(0, 128, 0);

// The colour the highlighter gave character `position` of line `line` (from 0), or none.
QColor ColourAt(const QTextDocument& document, int line, int position) {
    const QTextCharFormat format = FormatAt(document, line, position);
    // A format without a foreground would still give the colour of a default brush, which is
    // black. An invalid colour keeps uncoloured text apart from text that is coloured black.
    return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                            : QColor();
}

// The lines of `text`, as the check and the highlighter take them.
std::vector<std::string> LinesOf(const QString& text) {
    std::vector<std::string> lines;
    for (const QString& line : text.split('\n')) lines.push_back(line.toStdString());
    return lines;
}

// A document coloured as the workshop colours it after a recheck.
class HighlightedStory {
  public:
    explicit HighlightedStory(const QString& text) {
        // The plain text layout is what the editor's own documents use. The document takes
        // ownership of it, so it is not deleted here.
        document_.setDocumentLayout(new QPlainTextDocumentLayout(&document_));
        document_.setPlainText(text);
        highlighter_.SetMarkup(MarkupSpans(LinesOf(text)));
    }
    const QTextDocument& Document() const { return document_; }
    StoryHighlighter& Highlighter() { return highlighter_; }

  private:
    QTextDocument document_;
    // Built on the address of the document, so it must stay declared after it; the order also
    // makes it go first when the story is destroyed.
    StoryHighlighter highlighter_{&document_};
};

TEST(StoryHighlighterTest, ColoursRequestsTagsAndRepeatsAcrossLines) {
    // The title holds a bracket pair that must stay plain, because markup counts only in the story
    // lines. The second request runs over the line break, so its colour has to carry on at the
    // start of the next line, up to its tag.
    const HighlightedStory story(
        "A [title]\nAnn\nA [big/1] and {1} and [a long\nrequest/2] {2} [x");
    const QColor none;
    // A request left open is coloured only by its lone "[", as play stops at it.
    const std::vector<ColourCase> cases = {
        {0, 2, none},           {2, 0, none},
        {2, 2, kRequestColour}, {2, 6, kTagColour},
        {2, 7, kTagColour},     {2, 8, kRequestColour},
        {2, 14, kRepeatColour}, {2, 16, kRepeatColour},
        {2, 18, none},          {2, 22, kRequestColour},
        {3, 0, kRequestColour}, {3, 7, kTagColour},
        {3, 11, kRepeatColour}, {3, 15, kRequestColour},
        {3, 16, none},
    };
    for (const ColourCase& c : cases) {
        EXPECT_EQ(ColourAt(story.Document(), c.line, c.position), c.colour)
            << c.line << ":" << c.position;
    }
}

// Every character is coloured exactly as the reader's spans say, nothing more: a request over
// two lines on both, "[a [b]" from its first "[" as the one request play reads.
TEST(StoryHighlighterTest, ColoursExactlyTheMarkupSpans) {
    // Chosen for the places where spans and colours could drift apart: a bracket within a request,
    // a request over two lines, characters of several bytes, faulty markup, and closing marks on
    // their own.
    const std::vector<QString> stories = {
        "T\nA\nOne [a [b] two",
        "T\nA\nA [long\nrequest/4] and {4x} end",
        "T\nA\n\xC3\xA9\xE6\xBC\xA2 [caf\xC3\xA9/1] {1} [] {} {9} [/3] [open",
        "T\nA\nlone ] and } stay [x]",
    };
    for (const QString& text : stories) {
        SCOPED_TRACE(text.toStdString());
        const HighlightedStory story(text);
        const std::vector<std::string> lines = LinesOf(text);
        std::map<std::pair<int, int>, QColor> expected;
        for (const MarkupSpan& span : MarkupSpans(lines)) {
            const QColor colour = span.kind == MarkupSpan::Kind::Request ? kRequestColour
                                  : span.kind == MarkupSpan::Kind::Tag   ? kTagColour
                                                                         : kRepeatColour;
            for (int column = span.column; column < span.column + span.length; ++column) {
                // Spans count from 1 and the map from 0. A tag's span lies within its request's
                // and comes after it, so writing it later gives those characters the tag's colour.
                expected[{span.line - 1, column - 1}] = colour;
            }
        }
        for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
            const QString shown = text.split('\n')[line];
            // Counted in whole characters, as the spans count them. The document counts in UTF-16
            // units, so the column is converted before the colour is looked up.
            const int characters = static_cast<int>(shown.toStdU32String().size());
            for (int column = 0; column < characters; ++column) {
                const auto found = expected.find({line, column});
                // A character outside all spans must have no colour, which is how colouring too
                // much is found as well as too little.
                const QColor colour = found == expected.end() ? QColor() : found->second;
                EXPECT_EQ(ColourAt(story.Document(), line, Utf16Offset(shown, column + 1)), colour)
                    << line + 1 << ":" << column + 1;
            }
        }
    }
    // The one request of "[a [b]" runs from the first "[" to the "]".
    EXPECT_EQ(MarkupSpans({"T", "A", "One [a [b] two"}),
              (std::vector<MarkupSpan>{{3, 5, 6, MarkupSpan::Kind::Request}}));
    // A request over two lines gives one span for each line, "[long" with 5 characters and
    // "request/4]" with 10. The tag has its own span of 2 from column 8, slash included.
    EXPECT_EQ(MarkupSpans({"T", "A", "A [long", "request/4] x"}),
              (std::vector<MarkupSpan>{{3, 3, 5, MarkupSpan::Kind::Request},
                                       {4, 1, 10, MarkupSpan::Kind::Request},
                                       {4, 8, 2, MarkupSpan::Kind::Tag}}));
}

// The workshop colours the text after each recheck, as play reads it.
TEST_F(StoryWorkshopTest, ColoursTheTextAsPlayReadsItAfterEachRecheck) {
    const auto workshop = OpenWorkshop();
    auto& editor = Find<QPlainTextEdit>(*workshop, "txtStory");
    TypeLines(editor, {"Hat", "Ann", "My [a [big] hat and [a", "colour/2] {2}."});
    // "[a [big]" is one request holding a "[": a warning, not an error.
    ASSERT_TRUE(WaitForVerdict(*workshop, "1 warning"));
    const std::vector<ColourCase> cases = {
        {2, 2, QColor()},        {2, 3, kRequestColour}, {2, 6, kRequestColour},
        {2, 10, kRequestColour}, {2, 11, QColor()},      {2, 20, kRequestColour},
        {3, 0, kRequestColour},  {3, 6, kTagColour},     {3, 8, kRequestColour},
        {3, 10, kRepeatColour},  {3, 13, QColor()},
    };
    for (const ColourCase& c : cases) {
        EXPECT_EQ(ColourAt(*editor.document(), c.line, c.position), c.colour)
            << c.line << ":" << c.position;
    }
}

TEST(StoryHighlighterTest, UnderlinesErrorsAndWarningsOnlyWhereTheyStand) {
    HighlightedStory story("T\nA\nOne [] two\n\xC3\xA9 } three");
    const QTextDocument& document = story.Document();
    StoryHighlighter& highlighter = story.Highlighter();
    // A diagnostic gives a place and a kind but no length, so the highlighter has to find how far
    // the underline goes: both characters of "[]", positions 4 and 5, and the single "}" at
    // position 2.
    highlighter.SetDiagnostics({{3, 5, Severity::Error, CheckCode::EmptyBrackets, "m"},
                                {4, 3, Severity::Warning, CheckCode::StrayClose, "m"}});
    const std::vector<std::tuple<int, int, QColor>> cases = {
        {2, 3, QColor()}, {2, 4, QColor(220, 0, 0)},   {2, 5, QColor(220, 0, 0)}, {2, 6, QColor()},
        {3, 1, QColor()}, {3, 2, QColor(230, 140, 0)}, {3, 3, QColor()},
    };
    for (const auto& [line, position, colour] : cases) {
        const QTextCharFormat format = FormatAt(document, line, position);
        // The underline must be there exactly where a colour is expected, so the characters next
        // to each fault are checked to be free of it.
        EXPECT_EQ(format.underlineStyle() == QTextCharFormat::WaveUnderline, colour.isValid())
            << line << ":" << position;
        if (colour.isValid()) {
            EXPECT_EQ(format.underlineColor(), colour) << line << ":" << position;
        }
    }
    // An empty list has to take away the underlines already drawn, as happens when the writer
    // mends the last fault.
    highlighter.SetDiagnostics({});
    EXPECT_NE(FormatAt(document, 2, 4).underlineStyle(), QTextCharFormat::WaveUnderline);
}

}  // namespace
}  // namespace zt::testing
