// The help windows: opening modally, their captions, sizes and places, their texts, and closing.
#include "windows/help_windows.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "tests/window_test_support.h"

namespace zt {
namespace {

using testing::ModalOutcome;
using testing::RunModal;

// Drives the three dialogs from tables. The first test crosses each row of kHelpWindows with each
// row of kCloses and runs every pair through RunModal, which hands the open window to a callback
// and then reports whether it opened, stayed open or was discarded. The later tests, apart from
// the one on places, build the dialogs directly without opening them modally, and look up controls
// by object name or search grabbed pixels for ink. Expected texts come largely from the text
// functions, with selected lines spelled out so that a change in those is noticed too.
struct HelpWindowCase {
    const char* name;
    void (*show)(QWidget*);
    const char* caption;
    QSize client;  // the old text's area, at the top of the window
};

const HelpWindowCase kHelpWindows[] = {
    {"HowPlay", ShowHowPlay, "How to play ZANYTALES", {491, 347}},
    {"HowMake", ShowHowMake, "How to create a ZANYTALE", {533, 435}},
    {"English", ShowEnglish, "English parts of speach", {532, 372}},
};

// One way to close a window. The callable runs while the dialog is still open, and must leave it
// closed by the time RunModal returns.
struct CloseCase {
    const char* name;
    std::function<void(QDialog&)> close;
};

// Enter and Escape go to whichever widget has the focus, which the test has just checked to be the
// OK button. Alt+O goes to the window itself, so it has to work as a shortcut and not as a key
// typed on the button.
const CloseCase kCloses[] = {
    {"OK clicked",
     [](QDialog& window) {
         QTest::mouseClick(window.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
     }},
    {"Enter",
     [](QDialog& /*window*/) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
    {"Alt+O", [](QDialog& window) { QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier); }},
    {"Escape",
     [](QDialog& /*window*/) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
    {"frame closed", [](QDialog& window) { window.close(); }},
};

TEST(HelpWindows, EachOpensModallyOverItsOpenerAndEveryWayOfClosingDiscardsIt) {
    // Declared outside both loops, so it outlives the 3 x 5 = 15 dialogs that are opened over it.
    QWidget opener;
    opener.show();
    for (const HelpWindowCase& help : kHelpWindows) {
        for (const CloseCase& closing : kCloses) {
            SCOPED_TRACE(std::string(help.name) + ", " + closing.name);
            const ModalOutcome outcome =
                RunModal([&] { help.show(&opener); },
                         [&](QDialog& window) {
                             // The focus checks below need an active window. A failed ASSERT here
                             // leaves only the callback, so the outcome is still checked
                             // afterwards.
                             ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
                             EXPECT_EQ(window.objectName(), help.name);
                             EXPECT_EQ(window.windowTitle(), help.caption);
                             EXPECT_EQ(window.width(), help.client.width());
                             // Taller by the part about this computer, below the old text.
                             EXPECT_GT(window.height(), help.client.height());
                             EXPECT_EQ(window.parentWidget(), &opener);
                             // Guards the next line and also the closings that send their key to
                             // the focus widget.
                             ASSERT_NE(QApplication::focusWidget(), nullptr);
                             EXPECT_EQ(QApplication::focusWidget()->objectName(), "cmdOK");
                             closing.close(window);
                         });
            // A window that did not open would skip all the expectations in the callback, so
            // opening is checked on its own.
            EXPECT_TRUE(outcome.opened);
            EXPECT_FALSE(outcome.leftOpen);
            EXPECT_TRUE(outcome.discarded);
        }
    }
}

TEST(HelpWindows, HowPlayKeepsItsPlaceAndTheOthersOpenCentredOnTheScreen) {
    // An opener in a corner: a dialog left to itself would centre over it instead.
    QWidget opener;
    opener.setGeometry(10, 10, 200, 150);
    opener.show();
    const ModalOutcome howPlay =
        RunModal([&] { ShowHowPlay(&opener); },
                 [](QDialog& window) {
                     // Maps the corner of the client area, not of the frame, so the title bar's
                     // height does not matter to the expected place.
                     EXPECT_EQ(window.mapToGlobal(QPoint(0, 0)), QPoint(73, 99));
                     window.accept();
                 });
    EXPECT_TRUE(howPlay.opened);
    for (void (*show)(QWidget*) : {ShowHowMake, ShowEnglish}) {
        const ModalOutcome outcome = RunModal(
            [&] { show(&opener); },
            [](QDialog& window) {
                // Measured from the frame, title bar included, against the whole screen and not
                // just the part left free by panels.
                const QPoint offset =
                    window.frameGeometry().center() - window.screen()->geometry().center();
                // Sum of the horizontal and vertical distances: one pixel off in both directions
                // passes, as rounding of halves may cause, but three in one direction fail.
                EXPECT_LE(offset.manhattanLength(), 2) << window.objectName().toStdString();
                window.accept();
            });
        EXPECT_TRUE(outcome.opened);
    }
}

TEST(HelpWindows, OnlyEnglishMakesOkTheDefaultButtonBeforeAnythingHasTheFocus) {
    // The windows are not shown: a focused auto-default button becomes the default in a dialog,
    // which would hide the difference tested here.
    HowPlay howPlay;
    HowMake howMake;
    English english;
    EXPECT_FALSE(howPlay.findChild<QPushButton*>("cmdOK")->isDefault());
    EXPECT_FALSE(howMake.findChild<QPushButton*>("cmdOK")->isDefault());
    EXPECT_TRUE(english.findChild<QPushButton*>("cmdOK")->isDefault());
}

TEST(HelpWindows, HowPlayLabelsHoldTheParagraphsAndWrapThem) {
    HowPlay window;
    const QStringList paragraphs = HowPlayParagraphs();
    ASSERT_EQ(paragraphs.size(), 3);
    // Compared whole, so that the leading space and the trailing ones count.
    EXPECT_EQ(paragraphs[2].toStdString(),
              " If you really like this game, a $5 contribution would be appreciated.  Send to   ");
    EXPECT_TRUE(
        paragraphs[0].startsWith("Zanytales is a whacky pass-time with only one purpose - "
                                 "laughs.  Each Zanytale consists of a paragraph"));
    EXPECT_TRUE(paragraphs[0].endsWith("display by clicking on one of the \"A\" buttons.)"));
    EXPECT_TRUE(paragraphs[1].contains(
        " the \"How to create your own Zanytales\" item under the \"Help\" menu option"));
    for (int i = 0; i < 3; ++i) {
        const auto* label = window.findChild<QLabel*>(QString("Label%1").arg(i + 1));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), paragraphs[i]);
        EXPECT_TRUE(label->wordWrap());
    }
}

TEST(HelpWindows, DrawnLinesKeepEveryDoubleSpaceAndQuote) {
    const QStringList howMake = HowMakeLines();
    const QStringList english = EnglishLines();
    // Both counts are asserted before indexing: howMake[32] is the last of 33 lines and
    // english[23] the last but one of 25.
    ASSERT_EQ(howMake.size(), 33);
    ASSERT_EQ(english.size(), 25);
    EXPECT_EQ(howMake[3].toStdString(),
              "  must have a file name extension of \".ZTB\".  For example HISTORY.ZTB");
    EXPECT_EQ(howMake[15].toStdString(),
              "  adjective] [a noun].\" would prompt the player for \"an adjective\" and then for "
              "\"a noun\".");
    EXPECT_EQ(howMake[32].toStdString(),
              "  Well, it's that simple.  I hope you have fun with your imagination. -Tavi");
    EXPECT_EQ(english[23].toStdString(),
              "  feeling.  For example, oh! and heavens!  are both interjections (also called");
}

// Whether any pixel of rows [top, top + height) left of `right` is darker than mid grey.
bool HasInk(const QImage& image, int top, int height, int right) {
    for (int y = top; y < top + height && y < image.height(); ++y) {
        for (int x = 0; x < right; ++x) {
            // Stops at the first dark pixel. Expects dark text on a light ground: pale edges of
            // smoothed letters do not count by themselves.
            if (qGray(image.pixel(x, y)) < 128) return true;
        }
    }
    return false;
}

TEST(HelpWindows, LinesAreDrawnFromTheTopLeftOneLineHeightApart) {
    HowMake howMake;
    English english;
    const struct {
        QDialog* window;
        QStringList lines;
    } cases[] = {{&howMake, HowMakeLines()}, {&english, EnglishLines()}};
    for (const auto& drawn : cases) {
        SCOPED_TRACE(drawn.window->objectName().toStdString());
        const QImage image = drawn.window->grab().toImage();
        const int lineHeight = QFontMetrics(drawn.window->font()).lineSpacing();
        // Left of the OK buttons, which sit below or beside the last lines.
        const int right = 430;
        for (int i = 0; i < drawn.lines.size(); ++i) {
            // Checked both ways: a line with text must leave ink in its band, and a blank one must
            // leave its band empty. Index 2, for example, owns the rows from 2 * lineHeight up to
            // 3 * lineHeight.
            EXPECT_EQ(HasInk(image, i * lineHeight, lineHeight, right),
                      !drawn.lines[i].trimmed().isEmpty())
                << "line " << i + 1;
        }
        // The band after the last text line must be empty, so no extra line is drawn there.
        EXPECT_FALSE(HasInk(image, int(drawn.lines.size()) * lineHeight, lineHeight, right));
    }
}

// Every control of the window that is not part of the section about this computer.
std::vector<const QWidget*> OldControls(const QDialog& window) {
    std::vector<const QWidget*> controls;
    // Direct children only: their geometry is in the window's coordinates, which the caller
    // compares with the old area.
    for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->objectName().startsWith("lblToday") && child->objectName() != "lineToday")
            controls.push_back(child);
    }
    return controls;
}

TEST(HelpWindows, EachAddsAPartAboutThisComputerBelowItsOldTextWhichKeepsItsPlace) {
    HowPlay howPlay;
    HowMake howMake;
    English english;
    const struct {
        QDialog* window;
        QSize oldClient;
        QRect ok;
        QStringList paragraphs;
        std::vector<const char*> mentions;
    } cases[] = {
        {&howPlay,
         {491, 347},
         {212, 308, 77, 29},
         HowPlayToday(),
         {".local/share/zanytales/stories/", "Play together\u2026", "Join from phones\u2026",
          "who said what", "Open a Zanytale file\u2026"}},
        {&howMake,
         {533, 435},
         {440, 400, 81, 29},
         HowMakeToday(),
         {".local/share/zanytales/stories/", "New Zanytale\u2026", "story workshop",
          "zanytales-cli --check", "Play together\u2026", "Join from phones\u2026"}},
        {&english,
         {532, 372},
         {260, 340, 77, 29},
         EnglishToday(),
         {"How to create your own Zanytales", ".local/share/zanytales/stories/"}},
    };
    for (const auto& help : cases) {
        SCOPED_TRACE(help.window->objectName().toStdString());
        const QRect oldArea(QPoint(0, 0), help.oldClient);
        for (const QWidget* control : OldControls(*help.window)) {
            EXPECT_TRUE(oldArea.contains(control->geometry()))
                << control->objectName().toStdString();
        }
        EXPECT_EQ(help.window->findChild<QPushButton*>("cmdOK")->geometry(), help.ok);
        const auto& heading = testing::Find<QLabel>(*help.window, "lblToday");
        EXPECT_EQ(heading.text(), kTodayHeading);
        EXPECT_GT(heading.y(), help.oldClient.height());
        const QString joined = help.paragraphs.join(' ');
        for (const char* mention : help.mentions) EXPECT_TRUE(joined.contains(mention)) << mention;
        // QRect::bottom() is the last row inside, y + height - 1. A heading at y 360 with height
        // 20 gives 379, so a paragraph starting at 380, directly below, passes.
        int top = heading.geometry().bottom();
        for (qsizetype i = 0; i < help.paragraphs.size(); ++i) {
            const QByteArray name = "lblToday" + QByteArray::number(i + 1);
            const auto& label = testing::Find<QLabel>(*help.window, name.constData());
            EXPECT_EQ(label.text(), help.paragraphs[i]);
            EXPECT_TRUE(label.wordWrap());
            // Each paragraph below the one before, whole, and inside the window.
            EXPECT_GT(label.y(), top);
            // A wrapped label lower than its height for this width would cut off its last lines.
            EXPECT_GE(label.height(), label.heightForWidth(label.width()));
            top = label.geometry().bottom();
        }
        EXPECT_LT(top, help.window->height());
    }
}

}  // namespace
}  // namespace zt
