// The main window's story library: several folders, changes seen while running, opening any file,
// and choosing and playing from the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <memory>

#include "tests/test_support.h"
#include "tests/window_test_support.h"
#include "windows/main_window.h"

namespace zt::testing {
namespace {

// Drives a real MainWindow over temporary story folders, with mouse clicks, keys and menu actions,
// and checks what is listed and what is played. Stories added before Open are there at the start;
// those added or removed afterwards must be noticed by the running window, so the tests wait for
// the list to change. Play windows are modal, so they are examined by handlers passed to RunModal
// or RunModals. Complaints are gathered in messages_ instead of being shown.
class StoryLibraryTest : public ::testing::Test {
  protected:
    std::string Folder(const char* name) const { return dir_.PathOf(name) + "/"; }
    // Writes a title, an author line and a body with one request. Titles differ between the
    // stories of a test, so a title is enough to recognise which one is listed or played.
    void AddStory(const std::string& relative, const std::string& title) const {
        dir_.Write(relative, StoryBytes({title, "Quorvane", "A [a noun] sat here."}));
    }
    std::unique_ptr<MainWindow> Open() {
        // Creates the three folders even when a test has put no story there, so that one can be
        // added later. The folder named "missing" is left out on purpose: the window has to cope
        // with it.
        for (const char* name : {"program", "user", "shared"}) dir_.MakeFolder(name);
        auto window = std::make_unique<MainWindow>(
            std::vector<std::string>{Folder("program"), Folder("user"), Folder("missing"),
                                     Folder("shared")},
            [] { return 1; }, messages_);
        window->show();
        return window;
    }
    static QListWidget& List(const MainWindow& window) {
        return Find<QListWidget>(window, "lstGames");
    }
    static QStringList Lines(const MainWindow& window) {
        QStringList lines;
        for (int row = 0; row < List(window).count(); ++row)
            lines << List(window).item(row)->text();
        return lines;
    }
    // The title the play window shows, from a play started by `start`.
    static QString PlayedTitle(const std::function<void()>& start) {
        // Stays a null string if no dialog opens, which lets a test tell that nothing was played.
        QString title;
        RunModal(start, [&](QDialog& play) { title = Find<QLabel>(play, "lblTitle").text(); });
        return title;
    }

    TempDir dir_;
    RecordingMessages messages_;
};

TEST_F(StoryLibraryTest, ListsTheFoldersInTurn) {
    AddStory("program/B.ZTB", "Program B");
    AddStory("program/A.ZTB", "Program A");
    AddStory("user/MINE.ZTB", "Mine");
    AddStory("shared/OURS.ZTB", "Ours");
    const auto window = Open();
    EXPECT_EQ(Lines(*window), (QStringList{"Program A", "Program B", "Mine", "Ours"}));
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(StoryLibraryTest, SeesAddedAndRemovedStoriesWithoutARestartAndKeepsTheChoice) {
    AddStory("program/B.ZTB", "Bee");
    AddStory("user/D.ZTB", "Dee");
    const auto window = Open();
    // Rows count from 0, so this chooses the second story.
    ClickLine(List(*window), 1);  // Dee
    ASSERT_EQ(Lines(*window), (QStringList{"Bee", "Dee"}));

    AddStory("user/C.ZTB", "Cee");  // lists before the chosen story in its folder
    // The change is noticed through the event loop, which qWaitFor keeps running; it returns as
    // soon as the third line appears and gives up after five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lines(*window).size() == 3; }, 5000));
    EXPECT_EQ(Lines(*window), (QStringList{"Bee", "Cee", "Dee"}));
    ASSERT_EQ(List(*window).selectedItems().size(), 1);
    // Dee has moved from row 1 to row 2. The choice must follow the story and not the row, which
    // would now be Cee.
    EXPECT_EQ(List(*window).selectedItems().front()->text(), "Dee");
    // Playing shows that the story behind the highlighted line moved along with it.
    EXPECT_EQ(PlayedTitle([&] { Click(Find(*window, "cmdPlay")); }), "Dee");

    std::filesystem::remove(dir_.PathOf("user/D.ZTB"));
    AddStory("shared/E.ZTB", "Eee");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Compares the titles, not their number: there are three lines both before and after,
            // so a count would be satisfied before the change was seen.
            return Lines(*window) == QStringList{"Bee", "Cee", "Eee"};
        },
        5000));
    // The chosen story went away: nothing is chosen, and Play asks for a choice.
    EXPECT_TRUE(List(*window).selectedItems().isEmpty());
    EXPECT_EQ(PlayedTitle([&] { Click(Find(*window, "cmdPlay")); }), QString());
    // Also proves that nothing earlier in this test caused a message.
    EXPECT_EQ(messages_.shown.size(), 1u);
}

// Play reads its story through a file table of its own, so the list need not wait for the play
// window: a change is listed while the story plays, and the story played stays chosen.
TEST_F(StoryLibraryTest, AChangeWhilePlayingIsListedAtOnceAndKeepsTheChoice) {
    AddStory("program/A.ZTB", "Ay");
    const auto window = Open();
    ClickLine(List(*window), 0);
    // The handler runs while the play window is open, so the waiting inside it happens during
    // play.
    RunModal([&] { Click(Find(*window, "cmdPlay")); },
             [&](QDialog& play) {
                 AddStory("user/B.ZTB", "Bee");
                 // An EXPECT, so that after a failure the handler still goes on to close the play
                 // window.
                 EXPECT_TRUE(QTest::qWaitFor([&] {
                     return Lines(*window) == QStringList({"Ay", "Bee"});
                 })) << "listed while the story plays";
                 play.accept();
             });
    EXPECT_EQ(Lines(*window), QStringList({"Ay", "Bee"}));
    // Has to stop the test on failure, since front() on an empty list is undefined.
    ASSERT_FALSE(List(*window).selectedItems().isEmpty());
    EXPECT_EQ(List(*window).selectedItems().front()->text(), "Ay");
}

TEST_F(StoryLibraryTest, OpenAFilePlaysAStoryFromAnywhere) {
    const auto window = Open();
    // Lies outside the library's folders, and the space in its path checks that the name is passed
    // on whole.
    AddStory("elsewhere/far away/FAR.ZTB", "Far away");
    auto* open = window->findChild<QAction*>("fOpen");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QString::fromUtf8("&Open a Zanytale file\u2026"));
    const QList<QAction*> items = Find<QMenu>(*window, "mnuFile").actions();
    // The size is asserted first because the lines below read the items by index, and their order
    // in the menu is part of the test.
    ASSERT_EQ(items.size(), 7);
    EXPECT_EQ(items[0], open);
    EXPECT_EQ(items[1]->objectName(), "fTogether");
    EXPECT_EQ(items[2]->objectName(), "fNew");
    EXPECT_EQ(items[3]->objectName(), "fEdit");
    EXPECT_EQ(items[4]->objectName(), "fParty");
    EXPECT_TRUE(items[5]->isSeparator());
    EXPECT_EQ(items[6]->objectName(), "fExit");

    QString title;
    // The handlers are used in turn, one for each dialog that opens: first the file dialog, then
    // the play window. The result is the number of dialogs shown.
    const int shown = RunModals(
        [&] { open->trigger(); },
        {[&](QDialog& dialog) {
             // A cast to a reference throws if the first dialog is not a QFileDialog, so a wrong
             // dialog cannot pass unnoticed.
             auto& files = dynamic_cast<QFileDialog&>(dialog);
             files.selectFile(QString::fromStdString(dir_.PathOf("elsewhere/far away/FAR.ZTB")));
             // The qualified name calls the QDialog version directly and leaves out the override
             // in QFileDialog. The device case below calls accept without it and so goes through
             // that override.
             files.QDialog::accept();
         },
         [&](QDialog& play) { title = Find<QLabel>(play, "lblTitle").text(); }});
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(title, "Far away");

    // A device has no title to read and is not played.
    const std::size_t messagesBefore = messages_.shown.size();
    const int shownForDevice =
        RunModals([&] { open->trigger(); },
                  {[&](QDialog& dialog) {
                       dynamic_cast<QFileDialog&>(dialog).selectFile("/dev/zero");
                       dialog.accept();
                   },
                   [&](QDialog& play) { title = Find<QLabel>(play, "lblTitle").text(); }});
    // A second dialog still opens, titled with the file name "zero" since no title could be read,
    // and one error message is added.
    EXPECT_EQ(shownForDevice, 2);
    EXPECT_EQ(title, "zero");
    ASSERT_EQ(messages_.shown.size(), messagesBefore + 1);
    EXPECT_EQ(messages_.shown.back().text,
              "Error opening the game file for \"zero\".  Sorry.  Please click Done/Cancel and "
              "try another.");

    // Cancelled, it plays nothing.
    EXPECT_EQ(RunModals([&] { open->trigger(); }, {[](QDialog& dialog) { dialog.reject(); }}), 1);
}

TEST_F(StoryLibraryTest, TabIntoTheListChoosesAndEnterOrADoubleClickPlays) {
    AddStory("program/A.ZTB", "Ay");
    AddStory("program/B.ZTB", "Bee");
    const auto window = Open();
    // Key presses and focusWidget depend on the window being the active one, so the test stops
    // here if it does not become so.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QListWidget& list = List(*window);
    // Four tabs at most, so a list that cannot be reached ends in the assertion below and not in
    // an endless loop.
    for (int tab = 0; tab < 4 && QApplication::focusWidget() != &list; ++tab) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), &list);
    // Reaching the list by keyboard chooses its first story, without an arrow key or a click.
    ASSERT_EQ(list.selectedItems().size(), 1);
    EXPECT_EQ(list.selectedItems().front()->text(), "Ay");
    EXPECT_EQ(PlayedTitle([&] { Click(Find(*window, "cmdPlay")); }), "Ay");

    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(PlayedTitle([&] { QTest::keyClick(&list, Qt::Key_Return); }), "Bee");

    // visualItemRect gives coordinates inside the viewport, so the clicks are sent there and not
    // to the list itself.
    const QPoint first = list.visualItemRect(list.item(0)).center();
    EXPECT_EQ(PlayedTitle([&] {
                  // Bee is still chosen from the step before. The click moves the choice to the
                  // first line, and the double click then has to play Ay.
                  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, first);
                  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, first);
              }),
              "Ay");
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(StoryLibraryTest, PrintButtonSaysPrintingHappensInThePlayWindow) {
    const auto window = Open();
    const QWidget& print = Find(*window, "cmdPrint");
    // The button stays disabled, so its tooltip is what tells the player where to print; only the
    // words "play window" are fixed here.
    EXPECT_FALSE(print.isEnabled());
    EXPECT_TRUE(print.toolTip().contains("play window")) << print.toolTip().toStdString();
}

}  // namespace
}  // namespace zt::testing
