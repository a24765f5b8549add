// The play window opened from the main window and driven by keys and clicks, to the finished story.
#include "windows/play_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QTest>
#include <filesystem>
#include <memory>

#include "common/app_values.h"
#include "tests/play_fixture.h"
#include "windows/story_relay.h"

namespace zt::testing {
namespace {

using PlayWindowTest = PlayFixture;

// A label's text, or the finished-story box's.
QString Text(const QWidget& window, const char* name) {
    // findChild matches the type as well as the name, so a label called `name` gives null here and
    // the lookup falls through to the label. Trying the box first lets the tests ask for lblText
    // both during the story and after its end without knowing which kind of widget holds it.
    if (const auto* box = window.findChild<QPlainTextEdit*>(name)) return box->toPlainText();
    return Find<QLabel>(window, name).text();
}

// pointSizeF keeps the fraction, which the steps 8.25, 9.75 and 13.5 need; the whole-number
// pointSize would blur them.
double StoryPoints(const QWidget& window) {
    return Find(window, "lblText").font().pointSizeF();
}

// Opens the Parts of Speech window with `press` and closes it with its OK button. An access key
// clicks its button a moment later, in the event loop, so the press is followed by a wait for the
// window to have come.
ModalOutcome OpenEnglish(const std::function<void()>& press) {
    bool came = false;
    return RunModal(
        [&] {
            press();
            static_cast<void>(QTest::qWaitFor([&] { return came; }));  // the outcome says whether
        },
        [&](QDialog& help) {
            came = true;
            EXPECT_EQ(help.objectName(), "English");
            Click(Find(help, "cmdOK"));
        });
}

// What a story says while it works in the background reaches the window afterwards, all of it
// and in its order, messages among the window's calls.
TEST(StoryRelayTest, PassesStraightOnOrKeepsEveryCallInOrderUntilReleased) {
    EffectLog log;
    EffectLogWindow window(log);
    EffectLogMessages messages(log);
    const std::string path = "T.ZTB";
    ClassicWindow view(window, messages, path);
    StoryRelay<ClassicWindow> relay(view);
    Story story(relay, StorySource{"T", path, StoryText({"Ann", "A [noun]. {5}"})});
    const EffectLog started = log;
    ASSERT_EQ(started.size(), 3U) << "title, author and request went straight on";

    relay.Hold();
    story.AcceptResponse("  ");
    story.ChangeFontSize(TypeSize::Larger);
    story.AcceptResponse("dog");
    EXPECT_EQ(log, started) << "nothing passes while held";

    relay.Release();
    ASSERT_EQ(log.size(), started.size() + 6);
    EXPECT_TRUE(log[3].starts_with("message [Quorvane] style information: Enter a response"))
        << log[3];
    EXPECT_EQ(log[4], "focus");
    EXPECT_EQ(log[5], "font: 9.75");
    EXPECT_EQ(log[6], "response box: ");
    EXPECT_EQ(log[7], "focus");
    EXPECT_NE(log[8].find("Specifically, {5}."), std::string::npos) << log[8];

    story.ChangeFontSize(TypeSize::Larger);
    EXPECT_EQ(log.back(), "font: 12") << "straight on again once released";
}

TEST_F(PlayWindowTest, SampleStoryPlaysToTheEndWithEnterAlone) {
    OpenWith(kDinner);
    Play([](QDialog& play) {
        EXPECT_EQ(play.windowTitle(), "ZANYTALES");
        EXPECT_EQ(Text(play, "lblTitle"), "Dinner");
        EXPECT_EQ(Text(play, "lblAuthor"), "Aunt Mo");
        // Compared by address, before anything is clicked: the answer box must have the focus on
        // opening so that the player can type at once.
        EXPECT_EQ(QApplication::focusWidget(), &Find(play, "txtUser"));
        EXPECT_EQ(Text(play, "panNeed"), "an adjective");
        Answer("huge");
        EXPECT_EQ(Text(play, "panNeed"), "a food");
        // One of the two requests is answered, and the story must not show any of its text until
        // the last one is.
        EXPECT_EQ(Text(play, "lblText"), "");
        Answer("pie");
        EXPECT_EQ(Text(play, "lblText").toStdString(), kDinnerFinished);
        EXPECT_EQ(Find<QLineEdit>(play, "txtUser").text(), "");
    });
    // The fixture collects the messages shown, so an empty list means the whole play went through
    // without a refusal or an error.
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(PlayWindowTest, AfterTheLastWordTheRequestFrameSaysTheStoryIsFinished) {
    OpenWith(kDinner);
    Play([](QDialog& play) {
        Answer("huge");
        EXPECT_EQ(Text(play, "lblProgress"), "Word 2 of 2");
        Answer("pie");
        EXPECT_EQ(Text(play, "panNeed"), "The story is finished.");
        EXPECT_EQ(Text(play, "lblProgress"), "") << "no word is asked for any more";
        // A screen reader hears it from the request and from the answer box, which keeps the focus.
        QAccessibleInterface* request =
            QAccessible::queryAccessibleInterface(&Find(play, "panNeed"));
        EXPECT_EQ(request->text(QAccessible::Name), "The story is finished.");
        QAccessibleInterface* answerBox =
            QAccessible::queryAccessibleInterface(&Find(play, "txtUser"));
        EXPECT_EQ(answerBox->text(QAccessible::Description), "The story is finished.");
    });
}

TEST_F(PlayWindowTest, AltNTakesTheResponseLikeNextResponse) {
    OpenWith(kDinner);
    Play([](QDialog& play) {
        QTest::keyClicks(&Find(play, "txtUser"), "huge");
        // The key goes to the dialog and not to the answer box, so it is the access key that has
        // to find the button and take the typed "huge".
        QTest::keyClick(&play, Qt::Key_N, Qt::AltModifier);
        // An access key presses the button for a moment before it clicks.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Text(play, "panNeed") == "a food"; }));
    });
}

TEST_F(PlayWindowTest, BlankResponseIsRefusedWithAMessageAndTheFocusStaysInTheBox) {
    OpenWith(kDinner);
    Play([](QDialog& play) {
        Answer("   ");
        EXPECT_EQ(Text(play, "panNeed"), "an adjective");
        EXPECT_EQ(QApplication::focusWidget(), &Find(play, "txtUser"));
    });
    const Message refusal{
        "Enter a response to the request and then click on the Next Response button to continue.",
        MakerTitle, MessageStyle::Information};
    EXPECT_EQ(messages_.shown, std::vector<Message>{refusal});
}

TEST_F(PlayWindowTest, SizeButtonsStepTheStoryTypeBeforeAndAfterTheEnd) {
    OpenWith(kDinner);
    Play([](QDialog& play) {
        EXPECT_DOUBLE_EQ(StoryPoints(play), 8.25);
        // Two steps up from 8.25 pass 9.75 and end at 12. No story text is showing yet, so the
        // size has to be remembered for later.
        Click(Find(play, "cmdBig"));
        Click(Find(play, "cmdBig"));
        EXPECT_DOUBLE_EQ(StoryPoints(play), 12);
        EXPECT_EQ(Text(play, "lblText"), "");

        QTest::keyClicks(&Find(play, "txtUser"), "huge");
        Click(Find(play, "cmdNext"));
        QTest::keyClicks(&Find(play, "txtUser"), "pie");
        Click(Find(play, "cmdNext"));
        EXPECT_EQ(Text(play, "lblText").toStdString(), kDinnerFinished);
        // The size chosen before the end must carry over to the finished text, which would
        // otherwise appear in the starting 8.25.
        EXPECT_DOUBLE_EQ(StoryPoints(play), 12);

        // The steps go on from 12. The fourth cmdBig click finds the type already at 24 and must
        // leave it there, and the first cmdSmall then goes to 18, which shows that the extra click
        // was not counted.
        const std::vector<std::pair<const char*, double>> steps{
            {"cmdBig", 13.5}, {"cmdBig", 18},   {"cmdBig", 24},
            {"cmdBig", 24},   {"cmdSmall", 18}, {"cmdSmall", 13.5}};
        for (const auto& [button, points] : steps) {
            Click(Find(play, button));
            EXPECT_DOUBLE_EQ(StoryPoints(play), points) << button;
        }
    });
}

TEST_F(PlayWindowTest, HelpButtonOpensThePartsOfSpeechWindow) {
    OpenWith(kDinner);
    Play([](QDialog& play) {
        const ModalOutcome byKey =
            OpenEnglish([&] { QTest::keyClick(&play, Qt::Key_H, Qt::AltModifier); });
        EXPECT_TRUE(byKey.opened);
        EXPECT_TRUE(byKey.discarded && !byKey.leftOpen);
        const ModalOutcome byClick = OpenEnglish([&] { Click(Find(play, "cmdHelp")); });
        EXPECT_TRUE(byClick.opened && byClick.discarded && !byClick.leftOpen);
        EXPECT_TRUE(play.isVisible());
    });
}

TEST_F(PlayWindowTest, PrintButtonWakesAtTheEndAndAsksThroughThePrintDialog) {
    OpenWith(kDinner);
    Play([](QDialog& play) {
        EXPECT_FALSE(Find(play, "cmdPrint").isEnabled());
        Answer("huge");
        Answer("pie");
        // An assertion, because clicking a button that is still switched off would open no dialog
        // and the checks below would say nothing useful. It leaves only this lambda, not the whole
        // test.
        ASSERT_TRUE(Find(play, "cmdPrint").isEnabled());
        const ModalOutcome printing =
            RunModal([&] { Click(Find(play, "cmdPrint")); },
                     [](QDialog& dialog) {
                         EXPECT_NE(qobject_cast<QPrintDialog*>(&dialog), nullptr);
                         // Rejecting the dialog ends the modal wait without sending anything to a
                         // printer.
                         dialog.reject();
                     });
        EXPECT_TRUE(printing.opened && !printing.leftOpen);
    });
}

TEST_F(PlayWindowTest, DoneThenPlayAgainStartsTheSameStoryAfresh) {
    OpenWith(kDinner);
    Play([](QDialog& play) {
        Answer("huge");
        Answer("pie");
        // Raises the type to 9.75, so that the second play can show that the size is not carried
        // over from one play to the next.
        Click(Find(play, "cmdBig"));
        Click(Find(play, "cmdDone"));
        EXPECT_FALSE(play.isVisible());
    });
    // The same story is opened again from the same main window. The first request, the empty text
    // and the 8.25 type together show that no answer or setting of the first play is left.
    Play([](QDialog& play) {
        EXPECT_EQ(Text(play, "panNeed"), "an adjective");
        EXPECT_EQ(Text(play, "lblText"), "");
        EXPECT_DOUBLE_EQ(StoryPoints(play), 8.25);
    });
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(PlayWindowTest, TabWalksTheFocusOrderPastTheSwitchedOffButtons) {
    OpenWith(kDinner);
    Play([](QDialog& play) {
        // Presses Tab from wherever the focus is and notes each stop, until the focus is back in
        // the answer box. A full round therefore begins and ends with txtUser.
        const auto walk = [] {
            std::vector<QString> order{QApplication::focusWidget()->objectName()};
            // `at` starts as null and not as the focused widget; otherwise the loop would end
            // before the first Tab, since the walk starts in txtUser.
            for (QWidget* at = nullptr; at != &Find(*QApplication::activeWindow(), "txtUser");) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                at = QApplication::focusWidget();
                order.push_back(at->objectName());
                // Stops after eleven entries, so a focus order that never returns to txtUser fails
                // the comparison instead of looping for ever.
                if (order.size() > 10) break;
            }
            return order;
        };
        // Smaller has nothing to do in the smallest type, nor Print before the end.
        EXPECT_EQ(walk(), (std::vector<QString>{"txtUser", "cmdNext", "cmdBig", "cmdDone",
                                                "cmdHelp", "txtUser"}));
        // One step up makes the type 9.75, which switches Smaller on and brings it into the order
        // between Bigger and Done.
        Click(Find(play, "cmdBig"));
        // The walk starts at the current focus, so the focus is put back in the answer box for a
        // list that begins there.
        Find(play, "txtUser").setFocus();
        EXPECT_EQ(walk(), (std::vector<QString>{"txtUser", "cmdNext", "cmdBig", "cmdSmall",
                                                "cmdDone", "cmdHelp", "txtUser"}));
        EXPECT_FALSE(Find(play, "cmdPrint").isEnabled());
    });
}

TEST_F(PlayWindowTest, EachSizeButtonIsSwitchedOffAtItsEndOfTheSteps) {
    OpenWith(kDinner);
    Play([](QDialog& play) {
        // Each row gives a click and what must hold after it: the size and whether Bigger and
        // Smaller are enabled. The rows climb from 8.25 to 24 and come back down, so both ends and
        // each size between them are checked in both directions.
        const struct {
            const char* click;  // nullptr: as the story starts
            double points;
            bool larger;
            bool smaller;
        } steps[] = {
            {nullptr, 8.25, true, false},    {"cmdBig", 9.75, true, true},
            {"cmdBig", 12, true, true},      {"cmdBig", 13.5, true, true},
            {"cmdBig", 18, true, true},      {"cmdBig", 24, false, true},
            {"cmdSmall", 18, true, true},    {"cmdSmall", 13.5, true, true},
            {"cmdSmall", 12, true, true},    {"cmdSmall", 9.75, true, true},
            {"cmdSmall", 8.25, true, false},
        };
        for (const auto& step : steps) {
            if (step.click != nullptr) Click(Find(play, step.click));
            SCOPED_TRACE(step.points);
            EXPECT_DOUBLE_EQ(StoryPoints(play), step.points);
            EXPECT_EQ(Find(play, "cmdBig").isEnabled(), step.larger);
            EXPECT_EQ(Find(play, "cmdSmall").isEnabled(), step.smaller);
            // The focus never rests on a button that has been switched off.
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            // This matters most at 24 and at 8.25, where the button just clicked switches itself
            // off and the focus has to move elsewhere to keep the keyboard working.
            EXPECT_TRUE(QApplication::focusWidget()->isEnabled());
        }
        Find(play, "txtUser").setFocus();
        // The finished story keeps the type and the buttons their states.
        Answer("huge");
        Answer("pie");
        // The last row left the type at 8.25, so after the story ends Bigger must still be on and
        // Smaller still off.
        EXPECT_TRUE(Find(play, "cmdBig").isEnabled());
        EXPECT_FALSE(Find(play, "cmdSmall").isEnabled());
    });
}

TEST_F(PlayWindowTest, EscapeLeavesThePlayWindowOpenWhereverTheFocusIs) {
    OpenWith(kDinner);
    Play([](QDialog& play) {
        for (const char* name : {"txtUser", "cmdNext", "cmdBig", "cmdDone"}) {
            // A QDialog closes on Escape by default, and a key a child does not use goes on to its
            // parent. That is why the key is tried on several children and not only on the dialog.
            QTest::keyClick(&Find(play, name), Qt::Key_Escape);
            // Lets any close that was queued take effect before the window is checked.
            QApplication::processEvents();
            EXPECT_TRUE(play.isVisible()) << name;
        }
        Answer("huge");
        Answer("pie");
        QTest::keyClick(&Find(play, "lblText"), Qt::Key_Escape);  // the finished story box
        QApplication::processEvents();
        EXPECT_TRUE(play.isVisible());
    });
}

TEST_F(PlayWindowTest, ClientAreaKeepsEveryControlInPlaceAtItsOwnSizeAndBelow) {
    OpenWith(kDinner);
    Play([](QDialog& play) {
        EXPECT_EQ(play.size(), QSize(569, 406));
        const QPoint screenCentre = play.screen()->geometry().center();
        // Centres are whole pixels and the window has an odd width, 569, so a difference of up to
        // two pixels, across and down together, is allowed.
        EXPECT_LE((play.frameGeometry().center() - screenCentre).manhattanLength(), 2);
        // geometry() is relative to a widget's parent, not to the window. That is why txtUser at
        // (1, 1) and lblText at (5, 5) have such small positions.
        const std::vector<std::pair<const char*, QRect>> places{
            {"Frame3D1", QRect(200, 8, 345, 153)}, {"cmdNext", QRect(8, 116, 133, 29)},
            {"txtUser", QRect(1, 1, 307, 23)},     {"panText", QRect(16, 168, 461, 233)},
            {"lblText", QRect(5, 5, 451, 223)},    {"cmdDone", QRect(488, 344, 57, 57)}};
        // At 300 x 200 some controls no longer fit: cmdDone reaches 488 + 57 = 545 across. They
        // must be cut off by the window edge and not be moved or shrunk.
        for (const QSize size : {QSize(569, 406), QSize(300, 200)}) {
            play.resize(size);
            QApplication::processEvents();
            for (const auto& [name, place] : places) {
                EXPECT_EQ(Find(play, name).geometry(), place)
                    << name << " at width " << size.width();
            }
        }
    });
}

// Once the story is finished, nothing typed reaches it: Next Response is off and the answer
// box is read-only, and Enter or Alt+N changes nothing.
TEST_F(PlayWindowTest, AFinishedStoryTakesNoMoreAnswers) {
    OpenWith(kDinner);
    Play([](QDialog& play) {
        EXPECT_TRUE(Find(play, "cmdNext").isEnabled());
        EXPECT_FALSE(Find<QLineEdit>(play, "txtUser").isReadOnly());
        Answer("huge");
        Answer("pie");
        ASSERT_EQ(Text(play, "lblText").toStdString(), kDinnerFinished);
        EXPECT_FALSE(Find(play, "cmdNext").isEnabled());
        EXPECT_TRUE(Find<QLineEdit>(play, "txtUser").isReadOnly());
        EXPECT_EQ(QApplication::focusWidget(), &Find(play, "txtUser"));

        Answer("more words");
        QTest::keyClick(&play, Qt::Key_N, Qt::AltModifier);
        Click(Find(play, "cmdNext"));
        // Alt+H, pressed after Alt+N, clicks Help after any click Alt+N started, so once the Parts
        // of Speech window has come such a click would have landed.
        ASSERT_TRUE(
            OpenEnglish([&] { QTest::keyClick(&play, Qt::Key_H, Qt::AltModifier); }).opened);
        EXPECT_EQ(Find<QLineEdit>(play, "txtUser").text(), "");
        EXPECT_EQ(Text(play, "lblText").toStdString(), kDinnerFinished);
        EXPECT_EQ(Text(play, "panNeed"), "The story is finished.");
    });
    EXPECT_TRUE(messages_.shown.empty());
}

// The play window reads any file it is given, whatever its name, and refuses each one that
// cannot be read with the classic open failure, showing no request.
TEST_F(PlayWindowTest, PlaysAFileWhateverItsNameAndRefusesOnesThatCannotBeRead) {
    const std::string spaced = folder_.Write("MY TALE.ZTB", StoryBytes(kDinner));
    QString prompt;
    PlayWindow named(spaced, "Dinner", messages_, nullptr);
    RunModal([&] { named.ShowModal(); },
             [&](QDialog& window) {
                 ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
                 prompt = Text(window, "panNeed");
                 Answer("huge");
                 Answer("pie");
                 EXPECT_EQ(Text(window, "lblText").toStdString(), kDinnerFinished);
                 Click(Find(window, "cmdDone"));
             });
    EXPECT_EQ(prompt, "an adjective");
    EXPECT_TRUE(messages_.shown.empty());

    const std::string fifo = folder_.PathOf("PIPE.ZTB");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = folder_.Write("LARGE.ZTB", "Big\r\n");
    std::filesystem::resize_file(large, std::uintmax_t{256} << 20 | 1);
    const Message refusal{
        "Error opening the game file for \"Tale\".  Sorry.  Please click Done/Cancel and try "
        "another.",
        MakerTitle, MessageStyle::Stop};
    for (const std::string& path :
         {folder_.PathOf("NONE.ZTB"), folder_.MakeFolder("FOLDER.ZTB"), fifo, large}) {
        SCOPED_TRACE(path);
        messages_.shown.clear();
        PlayWindow refused(path, "Tale", messages_, nullptr);
        RunModal([&] { refused.ShowModal(); },
                 [&](QDialog& window) {
                     // A large file is looked at off the window's thread.
                     EXPECT_TRUE(QTest::qWaitFor([&] { return !messages_.shown.empty(); }));
                     EXPECT_EQ(Text(window, "lblTitle"), "Tale");
                     EXPECT_EQ(Text(window, "lblText"), "");
                     Click(Find(window, "cmdDone"));
                 });
        EXPECT_EQ(messages_.shown, std::vector<Message>{refusal});
    }
}

TEST_F(PlayWindowTest, TheStoryBoxGrowsWithTheWindowAndTheButtonsKeepBesideIt) {
    OpenWith(kDinner);
    Play([](QDialog& play) {
        // Twice its own size: 569 x 406 more room, as a maximized or full-screen window has. The
        // request frame takes a quarter of the extra height, 102 pixels, the story the rest.
        play.resize(2 * 569, 2 * 406);
        QApplication::processEvents();
        const std::vector<std::pair<const char*, QRect>> places{
            {"panText", QRect(16, 168 + 102, 461 + 569, 233 + 305)},
            {"lblText", QRect(5, 5, 451 + 569, 223 + 305)},
            {"cmdBig", QRect(488 + 569, 168 + 102, 57, 57)},
            {"cmdSmall", QRect(488 + 569, 224 + 102, 57, 57)},
            {"cmdPrint", QRect(488 + 569, 288 + 102, 57, 57)},
            {"cmdDone", QRect(488 + 569, 344 + 406, 57, 57)},
            {"Frame3D1", QRect(200, 8, 345 + 569, 153 + 102)},
            {"Image1", QRect(16, 4, 183, 154)}};
        for (const auto& [name, place] : places)
            EXPECT_EQ(Find(play, name).geometry(), place) << name;
        // Every control still inside the window.
        for (const auto& [name, place] : places) {
            const QWidget& control = Find(play, name);
            EXPECT_TRUE(
                play.rect().contains(QRect(control.mapTo(&play, QPoint(0, 0)), control.size())))
                << name;
        }
        play.resize(569, 406);
        QApplication::processEvents();
        EXPECT_EQ(Find(play, "lblText").geometry(), QRect(5, 5, 451, 223));
    });
}

TEST_F(PlayWindowTest, MarkupInTitleAuthorAndPromptIsShownAsPlainText) {
    OpenWith({"<b>x</b>", "<i>me</i>", "A [<u>noun</u>] here."});
    // The main window's list shows the title too and must not read it as markup either.
    EXPECT_EQ(Find<QListWidget>(*main_, "lstGames").item(0)->text(), "<b>x</b>");
    Play([](QDialog& play) {
        const std::vector<std::pair<const char*, QString>> shown{
            {"lblTitle", "<b>x</b>"}, {"lblAuthor", "<i>me</i>"}, {"panNeed", "<u>noun</u>"}};
        for (const auto& [name, text] : shown) {
            const auto& label = Find<QLabel>(play, name);
            EXPECT_EQ(label.text(), text) << name;
            EXPECT_EQ(label.textFormat(), Qt::PlainText) << name;
            // Read as markup, the tags would take no room; as plain text they take their width.
            EXPECT_GE(label.sizeHint().width(), label.fontMetrics().horizontalAdvance(text))
                << name;
        }
        // This story has a single request, so one answer finishes it and brings up its text.
        Answer("<b>cat</b>");
        // The story box holds plain text only, so the tags stay in its text as typed.
        EXPECT_EQ(Text(play, "lblText"), " A <b>cat</b> here.  ");
    });
}

}  // namespace
}  // namespace zt::testing
