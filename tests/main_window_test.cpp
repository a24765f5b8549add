// The main window driven by mouse and keys: layout, menus, month pictures, choosing and playing.
#include "windows/main_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <cmath>
#include <functional>
#include <memory>

#include "catalogue/catalogue.h"
#include "common/app_values.h"
#include "tests/test_support.h"
#include "tests/window_test_support.h"
#include "windows/picture_box.h"

namespace zt::testing {
namespace {

// Each test gets a folder of its own and an empty record of messages. Stories must be written
// before the window is made, because its constructor already reads the folder and reports an empty
// one. Windows are locals of the test bodies, so they are gone before the fixture's members.
class MainWindowTest : public ::testing::Test {
  protected:
    // The three strings become the lines of the story: its title, its author line and a text with
    // a single blank.
    void AddStory(const std::string& name, const std::string& title) {
        folder_.Write(name, StoryBytes({title, "Quorvane", "A [a noun] sat here."}));
    }
    // The month is captured by value, so the callback stays good after this function has returned.
    // The window is shown at once, so a test that looks at the state before showing must build its
    // window itself.
    std::unique_ptr<MainWindow> Open(int month = 1) {
        auto window = std::make_unique<MainWindow>(
            folder_.Folder(), [month] { return month; }, messages_);
        window->show();
        return window;
    }

    TempDir folder_;
    RecordingMessages messages_;
};

// The one message expected whenever Play is pressed with no story chosen, whether the list holds
// stories or only its placeholder.
const Message kChooseFirst{kChooseFirstMessage, MakerTitle, MessageStyle::Information};

// Gives the texts in row order, so comparing the result checks the order and the number of lines
// as well as their words.
std::vector<std::string> ListLines(const QListWidget& list) {
    std::vector<std::string> lines;
    for (int row = 0; row < list.count(); ++row)
        lines.push_back(list.item(row)->text().toStdString());
    return lines;
}

// The two boxes are read together, left one first, so a test sees a pair whose halves come from
// different months.
std::pair<std::string, std::string> PicturesOnShow(const MainWindow& window) {
    return {Find<PictureBox>(window, "imgA").PictureName(),
            Find<PictureBox>(window, "imgB").PictureName()};
}

TEST_F(MainWindowTest, ClientAreaKeepsEveryControlInPlaceAtItsOwnSizeAndBelow) {
    AddStory("ONE.ZTB", "One");
    const auto window = Open();
    // The central widget leaves out the menu bar, so this is the room the controls are laid out in
    // and not the height of the window.
    EXPECT_EQ(window->centralWidget()->size(), QSize(563, 376));
    EXPECT_EQ(window->windowTitle(), "Quorvane");
    // Before the first window is on screen nothing tells the frame's size, so the frame may put
    // the centre off by half of it.
    const QSize frame = window->frameGeometry().size() - window->size();
    // The allowance is half the frame's width plus half its height, and one more for whole-pixel
    // centres: a frame adding 10 across and 30 down allows 21.
    const QPoint screenCentre = window->screen()->geometry().center();
    EXPECT_LE((window->frameGeometry().center() - screenCentre).manhattanLength(),
              (frame.width() + frame.height()) / 2 + 1);

    // Positions are relative to each control's parent and are the layout's base; the growing test
    // adds its extra room to these same numbers.
    const std::vector<std::pair<const char*, QRect>> places{
        {"lstGames", QRect(188, 72, 169, 262)}, {"cmdPlay", QRect(464, 196, 57, 57)},
        {"cmdExit", QRect(464, 252, 57, 57)},   {"imgA", QRect(16, 176, 125, 129)},
        {"imgB", QRect(424, 32, 133, 125)},     {"Label1", QRect(168, 356, 245, 17)}};
    // The first size gives the client area exactly 563 x 376. The second is smaller than the
    // layout: cmdPlay starts at x 464, past a width of 300, and must keep its place and size
    // rather than be squeezed in.
    for (const QSize size : {QSize(563, 376 + window->menuBar()->height()), QSize(300, 200)}) {
        window->resize(size);
        QApplication::processEvents();
        for (const auto& [name, place] : places) {
            EXPECT_EQ(Find(*window, name).geometry(), place)
                << name << " at window size " << size.width();
        }
    }
}

// Extra width and height are shared out by kind: the backdrop takes all of both, the buttons and
// imgB move right by the full extra width, imgA stays put, and Label1 moves by half the extra
// width and all the extra height. Half of 563 is 281.5, which is expected as 282.
TEST_F(MainWindowTest, TheListGrowsWithTheWindowAndTheButtonsKeepToItsRight) {
    AddStory("ONE.ZTB", "One");
    const auto window = Open();
    // Resizing counts the menu bar, so its height is added to each window size to leave the
    // intended client area.
    const int menu = window->menuBar()->height();
    // At twice the client area's size: 563 x 376 more room.
    const struct {
        QSize size;
        std::vector<std::pair<const char*, QRect>> places;
    } cases[] = {
        {QSize(2 * 563, 2 * 376 + menu),
         {{"Image1", QRect(168, 4, 250 + 563, 345 + 376)},
          {"cmdPlay", QRect(464 + 563, 196, 57, 57)},
          {"cmdExit", QRect(464 + 563, 252, 57, 57)},
          {"cmdPrint", QRect(464 + 563, 308, 57, 57)},
          {"imgA", QRect(16, 176, 125, 129)},
          {"imgB", QRect(424 + 563, 32, 133, 125)},
          {"Label1", QRect(168 + 282, 356 + 376, 245, 17)}}},
        // Wider only: nothing grows downwards.
        {QSize(563 + 100, 376 + menu),
         {{"Image1", QRect(168, 4, 250 + 100, 345)},
          {"cmdPlay", QRect(464 + 100, 196, 57, 57)},
          {"Label1", QRect(168 + 50, 356, 245, 17)}}},
    };
    for (const auto& grown : cases) {
        window->resize(grown.size);
        QApplication::processEvents();
        // Every expected place below is worked out from this size, so the test stops here if the
        // window did not get it.
        ASSERT_EQ(window->centralWidget()->size(), grown.size - QSize(0, menu));
        for (const auto& [name, place] : grown.places) {
            EXPECT_EQ(Find(*window, name).geometry(), place)
                << name << " at window size " << grown.size.width();
        }
        // The list keeps to its part of the stretched backdrop, clear of the logo at its top.
        const QRect picture = Find(*window, "Image1").geometry();
        const QRect list = Find(*window, "lstGames").geometry();
        // The list's edges are shares of the backdrop rounded to whole pixels, hence the one pixel
        // of slack.
        const auto near = [](double a, double b) { return std::abs(a - b) <= 1; };
        // The shares come from the base layout: the list starts 188 - 168 = 20 into a backdrop 250
        // wide, and 72 - 4 = 68 down one 345 high. With the backdrop at 813 wide, the left offset
        // is 813 * 20 / 250, about 65.
        EXPECT_TRUE(near(list.left() - picture.left(), picture.width() * 20.0 / 250)) << list.x();
        EXPECT_TRUE(near(list.top() - picture.top(), picture.height() * 68.0 / 345)) << list.y();
        EXPECT_TRUE(near(list.width(), picture.width() * 169.0 / 250)) << list.width();
        EXPECT_TRUE(near(list.height(), picture.height() * 262.0 / 345)) << list.height();
        // The test spot stays over the notice's "(c)".
        EXPECT_TRUE(Find(*window, "Label1")
                        .geometry()
                        .contains(Find(*window, "lblTestPics").geometry().center()));
    }
    // Going back to the first size must give the first geometry exactly, so no rounding may build
    // up from one resize to the next.
    window->resize(563, 376 + menu);
    QApplication::processEvents();
    EXPECT_EQ(Find(*window, "lstGames").geometry(), QRect(188, 72, 169, 262));
}

TEST_F(MainWindowTest, ALongTitleEndsInAnEllipsisWithTheWholeTitleInItsTooltipAndName) {
    const std::string title =
        "A Very Long Title That Runs Far Past The Edge Of The List, However Wide The Window Is";
    AddStory("LONG.ZTB", title);
    const auto window = Open();
    auto& list = Find<QListWidget>(*window, "lstGames");
    EXPECT_EQ(list.textElideMode(), Qt::ElideRight);
    EXPECT_EQ(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QApplication::processEvents();
    // The line is no wider than the list, so the title is drawn cut short, at any list width.
    for (const int width : {563, 700}) {
        // Only the width changes, and the list's width follows it; the title must still be too
        // long at 700, or the check for the cut would prove nothing.
        window->resize(width, window->height());
        QApplication::processEvents();
        EXPECT_LE(list.visualItemRect(list.item(0)).right(), list.viewport()->width());
        EXPECT_GT(list.fontMetrics().horizontalAdvance(QString::fromStdString(title)),
                  list.viewport()->width());
    }

    const QPoint spot = list.visualItemRect(list.item(0)).center();
    // The event is sent straight to the viewport, which is where an item view gets its mouse and
    // help events, so no hovering delay is involved. The spot is given in the viewport's
    // coordinates and again in the screen's.
    QHelpEvent help(QEvent::ToolTip, spot, list.viewport()->mapToGlobal(spot));
    QApplication::sendEvent(list.viewport(), &help);
    EXPECT_EQ(QToolTip::text().toStdString(), title);
    // Assistive tools must get the full title although the drawn line is cut; child 0 is the first
    // line of the list.
    QAccessibleInterface* line = QAccessible::queryAccessibleInterface(&list)->child(0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(QAccessible::Name).toStdString(), title);
}

TEST_F(MainWindowTest, MenuBarHoldsFileHelpAndAboutAsACommand) {
    const auto window = Open();
    const QList<QAction*> bar = window->menuBar()->actions();
    // The entries are indexed below, so a wrong count has to end the test first.
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[0]->text(), "&File");
    EXPECT_EQ(bar[1]->text(), "&Help");
    EXPECT_EQ(bar[2]->text(), "&About");
    // With no menu attached, About acts directly when clicked instead of dropping down.
    EXPECT_EQ(bar[2]->menu(), nullptr);

    std::vector<QString> helpItems;
    for (const QAction* item : bar[1]->menu()->actions()) {
        // A separator has no useful text, so a dash stands for it and its position is checked
        // along with the items.
        helpItems.push_back(item->isSeparator() ? "-" : item->text());
    }
    EXPECT_EQ(helpItems, (std::vector<QString>{"How to &Play", "How to &Create your own Zanytales",
                                               "-", "English parts of speach"}));
}

TEST_F(MainWindowTest, ExitButtonAndFileExitByAccessKeysCloseTheWindow) {
    AddStory("ONE.ZTB", "One");
    const auto byButton = Open();
    // Closing only hides the window here; the test still owns it, so asking for its visibility
    // afterwards is valid.
    Click(Find(*byButton, "cmdExit"));
    EXPECT_FALSE(byButton->isVisible());

    const auto byMenu = Open();
    // Access keys reach the menu bar only in an active window, so the test waits for that before
    // it sends Alt+F.
    ASSERT_TRUE(QTest::qWaitForWindowActive(byMenu.get()));
    QTest::keyClick(byMenu.get(), Qt::Key_F, Qt::AltModifier);
    QWidget* fileMenu = QApplication::activePopupWidget();
    ASSERT_NE(fileMenu, nullptr);
    EXPECT_EQ(fileMenu->objectName(), "mnuFile");
    // Once the menu is open it takes the keys itself, so the letter goes to the popup and without
    // Alt.
    QTest::keyClick(fileMenu, Qt::Key_X);
    EXPECT_FALSE(byMenu->isVisible());
}

TEST_F(MainWindowTest, HelpItemsAndAboutOpenTheirWindowsModally) {
    AddStory("ONE.ZTB", "One");
    const auto window = Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QMenu& help = *window->findChild<QMenu*>("mnuHelp");
    // Makes a command to run later. The item's name is captured by value because the parameter is
    // gone by then, while the window and the menu are locals of the test and outlive every
    // command.
    const auto clickHelpItem = [&](const char* item) {
        return [&, item] {
            // The menu has to be open before the click, since the click is aimed at the item's
            // place inside it.
            QTest::keyClick(window.get(), Qt::Key_H, Qt::AltModifier);
            QAction* action = help.findChild<QAction*>(item);
            QTest::mouseClick(&help, Qt::LeftButton, Qt::NoModifier,
                              help.actionGeometry(action).center());
        };
    };
    const std::vector<std::pair<std::function<void()>, QString>> commands = {
        {clickHelpItem("hPlay"), "HowPlay"},
        {clickHelpItem("hCreate"), "HowMake"},
        {clickHelpItem("hLesson"), "English"},
        {[&] {
             QMenuBar& bar = *window->menuBar();
             QAction* about = window->findChild<QAction*>("mnuAbout");
             QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier,
                               bar.actionGeometry(about).center());
         },
         "About16"},
    };
    for (const auto& entry : commands) {
        const QString& name = entry.second;
        // The dialog is closed by its own OK button inside the handler; while it stayed open,
        // being modal, it would keep the next command from reaching the main window.
        const ModalOutcome outcome = RunModal(entry.first, [&](QDialog& shown) {
            EXPECT_EQ(shown.objectName(), name);
            Click(Find(shown, "cmdOK"));
        });
        EXPECT_TRUE(outcome.opened) << name.toStdString();
        EXPECT_TRUE(outcome.discarded && !outcome.leftOpen) << name.toStdString();
    }
}

TEST_F(MainWindowTest, FocusStartsOnPlayAndTabSkipsTheSwitchedOffPrintButton) {
    AddStory("ONE.ZTB", "One");
    const auto window = Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Starts with the widget that has focus before any key, so four Tabs give five names and the
    // last shows the order coming round to cmdPlay again.
    std::vector<QString> order{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(order,
              (std::vector<QString>{"cmdPlay", "cmdExit", "lstGames", "cmdTogether", "cmdPlay"}));
    EXPECT_FALSE(Find(*window, "cmdPrint").isEnabled());
}

TEST_F(MainWindowTest, StartingMonthPicksItsPicturePair) {
    // Months share pairs: 1 and 2 both give the January pictures, and 11 still gives October's,
    // while 12 has its own.
    const std::vector<std::tuple<int, std::string, std::string>> cases{{1, "imgJanA", "imgJanB"},
                                                                       {2, "imgJanA", "imgJanB"},
                                                                       {7, "imgJulyA", "imgJulyB"},
                                                                       {11, "imgOctA", "imgOctB"},
                                                                       {12, "imgDecA", "imgDecB"}};
    for (const auto& [month, a, b] : cases) {
        const auto window = Open(month);
        EXPECT_EQ(PicturesOnShow(*window), std::make_pair(a, b)) << "month " << month;
    }
}

TEST_F(MainWindowTest, TestSpotStepsThroughThePairsFromNovember) {
    const auto window = Open(11);
    QWidget& spot = Find(*window, "lblTestPics");
    std::vector<std::string> shown;
    // There are seven pairs, so starting from October's the seventh click returns to it and the
    // eighth shows December's again, which proves the wrap.
    for (int click = 0; click < 8; ++click) {
        Click(spot);
        shown.push_back(PicturesOnShow(*window).first);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"imgDecA", "imgJanA", "imgMarA", "imgMayA",
                                               "imgJulyA", "imgAugA", "imgOctA", "imgDecA"}));
}

TEST_F(MainWindowTest, SetPicturesIgnoresAMonthOutOfRange) {
    const auto window = Open(3);
    // These values lie just outside 1 to 12 on both sides. Starting from March makes a fallback to
    // January or December visible.
    for (const int month : {0, 13, -1}) window->SetPictures(month);
    EXPECT_EQ(PicturesOnShow(*window),
              std::make_pair(std::string("imgMarA"), std::string("imgMarB")));
}

TEST_F(MainWindowTest, EmptyFolderReportsFirstThenListsAPlaceholderThatChoosesNothing) {
    // A file with the right ending but no bytes does not count as a story, so the folder is still
    // treated as having none.
    folder_.Write("EMPTY.ZTB", "");
    // Built without Open, which would show the window before the message could be checked.
    auto window = std::make_unique<MainWindow>(
        folder_.Folder(), [] { return 1; }, messages_);
    const Message noStories{
        "There are no Zanytale game files to play.  Please see \"Help\" for directions on making "
        "your own Zanytales.",
        MakerTitle, MessageStyle::Stop};
    EXPECT_EQ(messages_.shown, std::vector<Message>{noStories});  // before the window is shown
    window->show();

    auto& list = Find<QListWidget>(*window, "lstGames");
    EXPECT_EQ(ListLines(list), std::vector<std::string>{"(none available)"});
    // The placeholder can be selected like any line, yet Play must still answer as if nothing were
    // chosen.
    ClickLine(list, 0);
    EXPECT_TRUE(list.item(0)->isSelected());
    const bool opened = RunModal([&] { Click(Find(*window, "cmdPlay")); }, [](QDialog&) {}).opened;
    EXPECT_FALSE(opened);
    EXPECT_EQ(messages_.shown, (std::vector<Message>{noStories, kChooseFirst}));
}

TEST_F(MainWindowTest, PlayWithNothingChosenAsksForAChoiceAndOpensNothing) {
    AddStory("ONE.ZTB", "One");
    AddStory("TWO.ZTB", "Two");
    const auto window = Open();
    EXPECT_EQ(ListLines(Find<QListWidget>(*window, "lstGames")),
              (std::vector<std::string>{"One", "Two"}));
    // The handler has nothing to do because no dialog should appear; the result only tells whether
    // one did.
    const bool opened = RunModal([&] { Click(Find(*window, "cmdPlay")); }, [](QDialog&) {}).opened;
    EXPECT_FALSE(opened);
    EXPECT_EQ(messages_.shown, std::vector<Message>{kChooseFirst});
}

// A story opened from its file with a fault in it says where the fault is, and once it has
// stopped there the window asks for no more words.
TEST_F(MainWindowTest, AFaultyStoryOpenedFromItsFileSaysWhereAndTakesNoMoreWords) {
    // A second folder keeps the faulty story out of the window's list, so it can be reached only
    // through the file dialog.
    TempDir elsewhere;
    const std::string path =
        elsewhere.Write("BROKEN.ZTB", StoryBytes({"Broken", "Ann", "A [noun] sat on {7}."}));
    AddStory("ONE.ZTB", "One");
    const auto window = Open();
    // The handlers meet the dialogs in the order they open: first the file chooser, then the play
    // window. The count returned at the end shows that both appeared.
    const int shown = RunModals(
        [&] { window->findChild<QAction*>("fOpen")->trigger(); },
        {[&](QDialog& dialog) {
             // The cast is to a reference, so it throws if the first dialog is not a file chooser.
             auto& files = dynamic_cast<QFileDialog&>(dialog);
             files.selectFile(QString::fromStdString(path));
             // The qualified name calls QDialog's own accept and not the file dialog's override,
             // so the dialog closes with the file selected above.
             files.QDialog::accept();
         },
         [&](QDialog& play) {
             auto& answerBox = Find<QLineEdit>(play, "txtUser");
             answerBox.setText("dog");
             QTest::keyClick(&answerBox, Qt::Key_Return);
             // A failed assertion here leaves only this handler, not the whole test. The fault
             // lies after the only blank, so one answer is enough to reach it.
             ASSERT_EQ(messages_.shown.size(), 1u);
             const std::string& text = messages_.shown[0].text;
             EXPECT_TRUE(
                 text.starts_with("The Zanytale file for \"Broken\" is corrupt." + ParaBreak))
                 << text;
             EXPECT_NE(text.find("rerun the program." + ParaBreak + "Line 3, column 17."),
                       std::string::npos)
                 << "the place after the words the message always had";
             EXPECT_TRUE(text.ends_with("Line 3, column 17.")) << text;
             EXPECT_FALSE(Find(play, "cmdNext").isEnabled());
             EXPECT_TRUE(answerBox.isReadOnly());
             EXPECT_EQ(Find<QLabel>(play, "panNeed").text(), "") << "no request on show";
             EXPECT_EQ(Find<QLabel>(play, "lblProgress").text(), "");
             // Typing goes on after the stop: the read-only box must stay empty, and Return must
             // neither take an answer nor bring a second message.
             QTest::keyClicks(&answerBox, "cat");
             QTest::keyClick(&answerBox, Qt::Key_Return);
             EXPECT_EQ(answerBox.text(), "");
             EXPECT_EQ(messages_.shown.size(), 1u) << "nothing more asked, nothing refused";
             Click(Find(play, "cmdDone"));
         }});
    EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace zt::testing
