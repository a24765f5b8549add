// The "Play together" dialog: which names it plays with, two to eight rows, names refused twice,
// the length of a name, the keyboard and screen reader, and the names kept for the next game.
#include "windows/players_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "player_text_cases.h"
#include "tests/temporary_settings.h"
#include "tests/window_test_support.h"

namespace zt {
namespace {

using testing::Click;
using testing::Find;
using testing::RunModal;
using Names = std::vector<std::string>;

// Rows count from 0 here but the widgets' names count from 1, so row 0 is txtPlayer1.
QLineEdit& Field(const QDialog& dialog, int row) {
    const std::string name = "txtPlayer" + std::to_string(row + 1);
    return Find<QLineEdit>(dialog, name.c_str());
}

QPushButton& RemoveButton(const QDialog& dialog, int row) {
    const std::string name = "cmdRemove" + std::to_string(row + 1);
    return Find<QPushButton>(dialog, name.c_str());
}

QPushButton& PlayButton(const QDialog& dialog) {
    return Find<QPushButton>(dialog, "cmdPlay");
}

QString Problem(const QDialog& dialog) {
    return Find<QLabel>(dialog, "lblProblem").text();
}

// Types `names` into the rows from the top, adding rows with the button where there are too few
// and emptying any left below, such as those of names remembered from the game before.
void TypeNames(PlayersDialog& dialog, const std::vector<QString>& names) {
    while (dialog.Rows() < static_cast<int>(names.size())) {
        Click(Find<QPushButton>(dialog, "cmdAddPlayer"));
    }
    for (std::size_t row = 0; row < static_cast<std::size_t>(dialog.Rows()); ++row) {
        Field(dialog, static_cast<int>(row)).setText(row < names.size() ? names[row] : QString());
    }
}

// Gives the rows as they stand, blank ones included and untrimmed, whereas the dialog's Names()
// trims the names and leaves blank rows out.
Names RowTexts(const PlayersDialog& dialog) {
    Names texts;
    for (int row = 0; row < dialog.Rows(); ++row) {
        texts.push_back(Field(dialog, row).text().toStdString());
    }
    return texts;
}

// Dialogs made within one test share settings_, which is how a second dialog can find the names
// that the first one kept. Tests that expect empty rows depend on nothing being left over from
// another test.
class PlayersDialogTest : public ::testing::Test {
  protected:
    testing::TemporarySettings settings_;
    QWidget window_;
};

struct NamesCase {
    const char* what;
    std::vector<QString> typed;
    // Expected both of the Play button's state and of whether accept() succeeds.
    bool playable;
    Names names;          // what Names() gives, played with or not
    const char* problem;  // a part of the message shown, "" for none
};

TEST_F(PlayersDialogTest, PlaysOnlyWithTwoOrMoreDifferentNamesTrimmed) {
    const std::vector<NamesCase> cases = {
        {"no names", {"", ""}, false, {}, "at least two"},
        {"one name", {"Ann", ""}, false, {"Ann"}, "at least two"},
        {"a name of spaces", {"Ann", "   "}, false, {"Ann"}, "at least two"},
        {"two names", {"Ann", "Bob"}, true, {"Ann", "Bob"}, ""},
        {"spaces around names", {"  Ann  ", "\tBob "}, true, {"Ann", "Bob"}, ""},
        {"blank rows between", {"", "Ann", "", "Bob"}, true, {"Ann", "Bob"}, ""},
        {"the same name twice",
         {"Ann", "Bob", " Ann"},
         false,
         {"Ann", "Bob", "Ann"},
         "Two players are called \u201cAnn\u201d"},
        {"the same name in other letter case",
         {"ZOË", "Li Lei", "zoë"},
         false,
         {"ZOË", "Li Lei", "zoë"},
         "Two players are called \u201czoë\u201d"},
        {"names in several scripts", {"Zoë", "李雷", "Ørjan"}, true, {"Zoë", "李雷", "Ørjan"}, ""},
        {"the same name, its accent typed apart",
         {"\u00C9lodie", "e\u0301lodie"},
         false,
         {"\u00C9lodie", "\u00E9lodie"},
         "Two players are called \u201c\u00E9lodie\u201d"},
        {"a name hiding a zero-width space",
         {"Ana", "Ana\u200B"},
         false,
         {"Ana"},
         "The name of player 2 holds a character that does not show: type it again."},
        {"a name turning the story round",
         {"ana-\u202Eevil", "Bob", "Cid"},
         false,
         {"Bob", "Cid"},
         "The name of player 1 holds a character that does not show"},
        {"the first problem from the top: a hidden name before a name given twice",
         {"Ann", "\u2066Bob", "Ann"},
         false,
         {"Ann", "Ann"},
         "player 2 holds a character"},
    };
    for (const NamesCase& test : cases) {
        SCOPED_TRACE(test.what);
        PlayersDialog dialog(&window_);
        TypeNames(dialog, test.typed);
        EXPECT_EQ(PlayButton(dialog).isEnabled(), test.playable);
        EXPECT_EQ(dialog.Names(), test.names);
        if (*test.problem == '\0') {
            EXPECT_EQ(Problem(dialog), "");
        } else {
            EXPECT_TRUE(Problem(dialog).contains(QString::fromUtf8(test.problem)))
                << Problem(dialog).toStdString();
        }
        // A refused set of names is not played with even when accept comes another way.
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, test.playable);
    }
}

TEST_F(PlayersDialogTest, StartsWithTwoRowsNamedForScreenReaders) {
    PlayersDialog dialog(&window_);
    EXPECT_EQ(dialog.windowTitle(), "Play together");
    ASSERT_EQ(dialog.Rows(), 2);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Field(dialog, row).accessibleName(), QStringLiteral("Player %1").arg(row + 1));
        EXPECT_EQ(Field(dialog, row).text(), "");
        EXPECT_FALSE(RemoveButton(dialog, row).isEnabled()) << "two players at the least";
    }
    const auto labels = dialog.findChildren<QLabel*>();
    // Finds the label through its buddy link and not by its text, since the link is what makes the
    // access key in "Player &1" move the cursor to the field.
    const auto firstLabel = std::find_if(labels.begin(), labels.end(), [&](const QLabel* label) {
        return label->buddy() == &Field(dialog, 0);
    });
    ASSERT_NE(firstLabel, labels.end());
    EXPECT_EQ((*firstLabel)->text(), "Player &1");
    // The default button is the one that Enter presses from a name field.
    EXPECT_TRUE(PlayButton(dialog).isDefault());
}

// The controls of `dialog` shown smaller than they need, by name or text.
std::vector<std::string> Squeezed(const QDialog& dialog) {
    std::vector<std::string> squeezed;
    for (const QWidget* control : dialog.findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&dialog)) continue;
        const auto* label = qobject_cast<const QLabel*>(control);
        const int needed = label != nullptr && label->wordWrap()
                               ? label->heightForWidth(label->width())
                               : control->minimumSizeHint().height();
        if (control->height() < needed) {
            squeezed.push_back(label != nullptr ? label->text().toStdString()
                                                : control->objectName().toStdString());
        }
    }
    return squeezed;
}

// A long message under the names takes more lines: the dialog grows for them.
TEST_F(PlayersDialogTest, GrowsForAMessageOfSeveralLinesRatherThanSqueezeTheNames) {
    PlayersDialog dialog(&window_);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(Squeezed(dialog), std::vector<std::string>{});
    const QString longest(kLongestPlayerName, u'W');
    TypeNames(dialog, {longest, longest.toLower()});
    ASSERT_TRUE(Problem(dialog).startsWith("Two players are called"));
    auto& problem = Find<QLabel>(dialog, "lblProblem");
    ASSERT_GE(problem.heightForWidth(problem.width()), 2 * problem.fontMetrics().height())
        << "the message takes two lines or more";
    QApplication::processEvents();
    EXPECT_EQ(Squeezed(dialog), std::vector<std::string>{});
    EXPECT_GE(problem.height(), problem.heightForWidth(problem.width()));
}

TEST_F(PlayersDialogTest, TakesEightPlayersAtMost) {
    PlayersDialog dialog(&window_);
    auto& add = Find<QPushButton>(dialog, "cmdAddPlayer");
    // Two rows are there from the start, so six clicks bring the dialog to eight.
    for (int rows = 3; rows <= PlayersDialog::kMostPlayers; ++rows) {
        ASSERT_TRUE(add.isEnabled()) << rows;
        Click(add);
        EXPECT_EQ(dialog.Rows(), rows);
        // The dialog is never shown in this test, so it is asked for its own focus widget;
        // QApplication knows only of focus in an active window.
        EXPECT_EQ(dialog.focusWidget(), &Field(dialog, rows - 1)) << "the new row takes the cursor";
    }
    EXPECT_FALSE(add.isEnabled());
    // Called directly, past the disabled button, to show that the method itself keeps to the
    // limit.
    dialog.AddPlayer();
    EXPECT_EQ(dialog.Rows(), 8);
    EXPECT_EQ(Field(dialog, 7).accessibleName(), "Player 8");
    EXPECT_TRUE(RemoveButton(dialog, 7).isEnabled());
    TypeNames(dialog, {"A", "B", "C", "D", "E", "F", "G", "H"});
    EXPECT_TRUE(PlayButton(dialog).isEnabled());
    EXPECT_EQ(dialog.Names().size(), 8u);
}

TEST_F(PlayersDialogTest, RemovingARowNumbersTheRestAgain) {
    PlayersDialog dialog(&window_);
    TypeNames(dialog, {"Ann", "Bob", "Cid"});
    // Row 1 is Bob, the second player. Cid moves up to be player 2, and the object names, by which
    // Field and RemoveButton look widgets up, have to be renumbered along with the accessible
    // names.
    Click(RemoveButton(dialog, 1));
    EXPECT_EQ(RowTexts(dialog), (Names{"Ann", "Cid"}));
    EXPECT_EQ(Field(dialog, 1).accessibleName(), "Player 2");
    EXPECT_EQ(RemoveButton(dialog, 1).accessibleName(), "Remove player 2");
    EXPECT_FALSE(RemoveButton(dialog, 0).isEnabled());
    EXPECT_TRUE(Find<QPushButton>(dialog, "cmdAddPlayer").isEnabled());
    // Past the disabled button again: the method itself must refuse to go below two rows.
    dialog.RemovePlayer(0);
    EXPECT_EQ(dialog.Rows(), 2);
}

// A name is counted in characters once joined, as every front end counts it, and not cut short
// as it is typed: the field shows it whole and says what is too long.
TEST_F(PlayersDialogTest, RefusesANameLongerThanTwentyFourCharacters) {
    PlayersDialog dialog(&window_);
    QTest::keyClicks(&Field(dialog, 1), "Bob");
    QTest::keyClicks(&Field(dialog, 0), QString(25, u'x'));
    EXPECT_EQ(Field(dialog, 0).text(), QString(25, u'x'));
    EXPECT_FALSE(PlayButton(dialog).isEnabled());
    EXPECT_EQ(Problem(dialog), "The name of player 1 is longer than 24 characters: shorten it.");
    QTest::keyClick(&Field(dialog, 0), Qt::Key_Backspace);
    EXPECT_TRUE(PlayButton(dialog).isEnabled());
    EXPECT_EQ(Problem(dialog), "");
}

// The problem each verdict of the one rule shows when the first of two names is given it.
QString ProblemOfTheFirstName(TextVerdict verdict) {
    switch (verdict) {
        case TextVerdict::Taken:
            return {};
        case TextVerdict::Blank:
            return QStringLiteral("Type at least two names to play together.");
        case TextVerdict::TooLong:
            return QStringLiteral("The name of player 1 is longer than 24 characters: shorten it.");
        case TextVerdict::Hidden:
            return QStringLiteral(
                "The name of player 1 holds a character that does not show: type it again.");
    }
    return {};
}

// Each text of the one rule's table as the first of two names: the dialog takes, trims and
// refuses as the rule does, and plays with the names as checked.
TEST_F(PlayersDialogTest, ChecksEachNameByTheOneRule) {
    for (const testing::PlayerTextCase& test : testing::kPlayerTextCases) {
        const QString typed = QString::fromStdString(test.typed);
        // Bytes that are no UTF-8 come into no field: Qt holds text alone.
        if (typed.toStdString() != test.typed) continue;
        SCOPED_TRACE(test.what);
        PlayersDialog dialog(&window_);
        TypeNames(dialog, {typed, "Bob"});
        const bool taken = test.verdict == TextVerdict::Taken;
        EXPECT_EQ(PlayButton(dialog).isEnabled(), taken);
        EXPECT_EQ(dialog.Names(), (taken ? Names{test.text, "Bob"} : Names{"Bob"}));
        EXPECT_EQ(Problem(dialog), ProblemOfTheFirstName(test.verdict));
    }
    for (const testing::SameNameCase& test : testing::kSameNameCases) {
        SCOPED_TRACE(test.a + " / " + test.b);
        PlayersDialog dialog(&window_);
        TypeNames(dialog, {QString::fromStdString(test.a), QString::fromStdString(test.b)});
        EXPECT_EQ(PlayButton(dialog).isEnabled(), !test.same);
        EXPECT_EQ(Problem(dialog).startsWith("Two players are called"), test.same);
    }
}

// The dialog opens with the cursor in the first name, so that the names can simply be typed.
TEST_F(PlayersDialogTest, OpensWithTheCursorInTheFirstName) {
    bool inFirstName = false;
    // Passing a callback adds the button for the phones, and even then the cursor must start in
    // the first name.
    RunModal([&] { AskForPlayers(&window_, [] {}); },
             [&](QDialog& dialog) {
                 // Noted while the dialog is open, because it cannot be asked once AskForPlayers
                 // has returned.
                 inFirstName = dialog.focusWidget() == &Field(dialog, 0);
                 dialog.reject();
             });
    EXPECT_TRUE(inFirstName);
}

TEST_F(PlayersDialogTest, EnterPlaysAndTheNamesComeBackNextTime) {
    std::optional<Names> players;
    const auto outcome = RunModal([&] { players = AskForPlayers(&window_); },
                                  [](QDialog& dialog) {
                                      QTest::keyClicks(&Field(dialog, 0), " Ann ");
                                      QTest::keyClicks(&Field(dialog, 1), "Bob");
                                      // Enter is pressed in the second field without touching
                                      // Play, so the dialog has to be accepted through its default
                                      // button.
                                      QTest::keyClick(&Field(dialog, 1), Qt::Key_Return);
                                  });
    EXPECT_FALSE(outcome.leftOpen);
    EXPECT_EQ(players, (Names{"Ann", "Bob"}));

    // A new dialog reads what the accepted one kept: the trimmed "Ann", not " Ann " as it was
    // typed.
    PlayersDialog next(&window_);
    EXPECT_EQ(RowTexts(next), (Names{"Ann", "Bob"}));
    EXPECT_TRUE(PlayButton(next).isEnabled());
}

TEST_F(PlayersDialogTest, RemembersAsManyRowsAsWerePlayed) {
    PlayersDialog first(&window_);
    // Four rows with one blank: only the three names played with are kept, so the next dialog
    // opens with three rows and no gap.
    TypeNames(first, {"Ann", "", "Bob", "Cid"});
    first.accept();
    PlayersDialog next(&window_);
    EXPECT_EQ(RowTexts(next), (Names{"Ann", "Bob", "Cid"}));
}

TEST_F(PlayersDialogTest, EnterWithTooFewNamesAndCancelPlayNothingAndKeepNothing) {
    // Starts with a value so that nullopt at the end can only have come from the call.
    std::optional<Names> players = Names{"not asked yet"};
    RunModal([&] { players = AskForPlayers(&window_); },
             [](QDialog& dialog) {
                 QTest::keyClicks(&Field(dialog, 0), "Ann");
                 QTest::keyClick(&Field(dialog, 0), Qt::Key_Return);
                 EXPECT_TRUE(dialog.isVisible()) << "one name is not enough to play";
                 dialog.reject();
             });
    EXPECT_EQ(players, std::nullopt);
    PlayersDialog next(&window_);
    // "Ann" was typed but never accepted, so the next dialog must not bring it back.
    EXPECT_EQ(RowTexts(next), (Names{"", ""}));
}

// Offered the phones, the dialog closes on them and runs what the caller gave, playing nothing
// here; without the offer there is no such button.
TEST_F(PlayersDialogTest, JoinFromPhonesClosesTheDialogAndHandsTheGameToThePhones) {
    EXPECT_EQ(PlayersDialog(&window_).findChild<QPushButton*>("cmdPhones"), nullptr);
    int phones = 0;
    std::optional<Names> players = Names{"not asked yet"};
    const auto outcome =
        RunModal([&] { players = AskForPlayers(&window_, [&] { ++phones; }); },
                 [](QDialog& dialog) {
                     // Two valid names are typed, so Play would have worked. The empty result
                     // therefore comes from choosing the phones and not from a lack of names.
                     QTest::keyClicks(&Field(dialog, 0), "Ann");
                     QTest::keyClicks(&Field(dialog, 1), "Bob");
                     QTest::mouseClick(&Find<QPushButton>(dialog, "cmdPhones"), Qt::LeftButton);
                 });
    EXPECT_FALSE(outcome.leftOpen);
    EXPECT_EQ(phones, 1);
    EXPECT_EQ(players, std::nullopt);

    // The same offer, but cancelled: the callback must run for its button only and not whenever
    // the dialog closes without players.
    RunModal([&] { players = AskForPlayers(&window_, [&] { ++phones; }); },
             [](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(phones, 1) << "Cancel leaves the phones alone";
}

}  // namespace
}  // namespace zt
