// Playing together at one screen: the turns over the request, the progress, who said what in the
// finished story, the credits, play again, reading aloud, full screen and the players' colours.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/app_values.h"
#include "tests/colour_vision.h"
#include "tests/fake_speaker.h"
#include "tests/play_fixture.h"
#include "tests/temporary_settings.h"
#include "windows/classic_look.h"
#include "windows/main_window.h"
#include "windows/play_window.h"
#include "windows/story_box.h"

namespace zt::testing {
namespace {

// The order gives the turns and the colours alike: Ana has the first entry of kPlayerColours, Ben
// the second and Cy the third.
const std::vector<std::string> kPlayers{"Ana", "Ben", "Cy"};

// Two-, three- and four-byte UTF-8 answers, the sentence spacing widening ". " and "! ", and a
// repeat of the dragon that nobody typed.
const std::vector<std::string> kZoo{"Zoo", "Zoë",
                                    "Zoë ate [a food]. [an exclamation]! The [an animal/1] and {1} "
                                    "ran."};
// One answer for each player in turn. In a QString they take 2, 3 and 2 units, the dragon being a
// surrogate pair, while in UTF-8 they take 6, 4 and 4 bytes; a mix-up of the two shifts every mark
// after the first such character.
const std::vector<QString> kZooAnswers{"寿司", "Olé", "🐉"};
// The text starts with a space. In QString units the answers are at 9, 14 and 24, and the repeat
// of the dragon is at 31.
const QString kZooFinished = " Zoë ate 寿司.  Olé!  The 🐉 and 🐉 ran.";

QAccessibleInterface& Accessible(QWidget& widget) {
    // Qt keeps the interface in its own cache, so the reference must not be deleted.
    return *QAccessible::queryAccessibleInterface(&widget);
}

QString LabelText(const QWidget& window, const char* name) {
    return Find<QLabel>(window, name).text();
}

// The turn's banner for `name`, the name isolated so that a right-to-left one keeps the order.
QString TurnOf(const QString& name) {
    // U+2068 opens the isolate and U+2069 closes it. They are part of the label's text, so every
    // comparison with it needs them.
    return "\u2068" + name + "\u2069, your turn";
}

StoryBox& Box(const QWidget& play) {
    return Find<StoryBox>(play, "lblText");
}

// The format of the character at `position` of the story box.
QTextCharFormat FormatAt(const StoryBox& box, qsizetype position) {
    QTextCursor cursor(box.document());
    // A text cursor reports the format of the character before it, so it is set one past the one
    // asked about.
    cursor.setPosition(static_cast<int>(position) + 1);
    return cursor.charFormat();
}

// The tooltip shown when the mouse rests over the character at `position` of the story box.
QString TooltipAt(StoryBox& box, qsizetype position) {
    QTextCursor cursor(box.document());
    cursor.setPosition(static_cast<int>(position));
    const QRect caret = box.cursorRect(cursor);
    // The caret stands at the left edge of the character; two pixels to the right puts the mouse
    // over the character itself.
    const QPoint over(caret.left() + 2, caret.center().y());
    // A tooltip shown before fades a moment after it is hidden.
    QToolTip::hideText();
    // Without this wait the old tooltip, still fading, would be read as the answer for this
    // position.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    QHelpEvent hover(QEvent::ToolTip, over, box.viewport()->mapToGlobal(over));
    // The event is delivered before sendEvent returns, so the tooltip can be read at once. A
    // position without one gives an empty string.
    QApplication::sendEvent(box.viewport(), &hover);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Gives each answer in the answer box, which has the focus, and presses Enter: put in whole,
// since the key clicks of the test library carry no characters past ASCII.
void AnswerAll(const std::vector<QString>& answers) {
    for (const QString& answer : answers) {
        // The box is looked up again for each answer. The cast to a reference throws if the focus
        // is on anything but a line edit, so a lost focus fails the test here.
        auto& answerBox = dynamic_cast<QLineEdit&>(*QApplication::focusWidget());
        answerBox.setText(answer);
        QTest::keyClick(&answerBox, Qt::Key_Return);
    }
}

class PlayTogetherTest : public ::testing::Test {
  protected:
    // Plays the story of `lines` with `players` in a play window of its own that reads aloud
    // through the fake speaker, handing the window to `act` once it is up, then closes it.
    void PlayTogether(const std::vector<std::string>& lines,
                      const std::vector<std::string>& players,
                      const std::function<void(PlayWindow&)>& act) {
        const std::string path = folder_.Write("STORY.ZTB", StoryBytes(lines));
        // The session is made anew for each call, so the turns begin with the first player, and it
        // is declared before the window that uses it so as to outlive it.
        PlaySession night(Seating::Players);
        ASSERT_EQ(night.SetPlayers(players).problem, NameListProblem::None);
        engine_ = std::make_unique<FakeEngine>();
        PlayWindow play(path, lines[0], messages_, nullptr, night);
        auto answerTime = std::make_unique<ManualCountdown>();
        // The pointer is taken before the countdown is moved into the window's reader. It is good
        // for as long as the window lives, which means inside `act`.
        answerTime_ = answerTime.get();
        play.ReadThrough(engine_->Maker(),
                         {std::make_unique<ManualCountdown>(), std::move(answerTime)});
        const ModalOutcome outcome = RunModal([&] { play.ShowModal(); },
                                              [&](QDialog&) {
                                                  // Keys go to the widget with the focus, and there is
                                                  // none to rely on until the window is active.
                                                  ASSERT_TRUE(QTest::qWaitForWindowActive(&play));
                                                  act(play);
                                                  // Closes the window once `act` is through; the check
                                                  // after the dialog then finds that it opened and was
                                                  // not left open.
                                                  Click(Find(play, "cmdDone"));
                                              });
        EXPECT_TRUE(outcome.opened && !outcome.leftOpen);
    }

    // Waits for the engine to have been asked to say `sentences` sentences.
    bool Said(std::size_t sentences) const {
        // Speech runs on another thread, so the log is waited for. The count must match exactly: a
        // sentence too many fails as well as one too few.
        return QTest::qWaitFor([&] { return engine_->Log().said.size() == sentences; });
    }

    TemporarySettings settings_;
    TempDir folder_;
    RecordingMessages messages_;
    std::unique_ptr<FakeEngine> engine_;     // made afresh for each window
    ManualCountdown* answerTime_ = nullptr;  // owned by the window's reader
};

struct TurnsCase {
    const char* what;
    std::string story;
    std::vector<std::string> players;
    std::vector<std::pair<QString, QString>> turns;  // each request and whose turn it is
};

TEST_F(PlayTogetherTest, TurnsGoRoundByRequestAndARepeatIsNobodysTurn) {
    // The second story has six gaps but three requests, so the progress runs to "of 3" and the
    // turn passes from Ana to Ben across the repeat between them.
    const std::vector<TurnsCase> cases = {
        {"no repeats, round past the last player",
         "A [a noun] [a verb] [an adjective] [a place].",
         kPlayers,
         {{"a noun", "Ana"}, {"a verb", "Ben"}, {"an adjective", "Cy"}, {"a place", "Ana"}}},
        {"repeats between the requests",
         "A [a noun/1] {1}, [a verb] {1} {1} [an adverb].",
         {"Ana", "Ben"},
         {{"a noun", "Ana"}, {"a verb", "Ben"}, {"an adverb", "Ana"}}},
        {"repeats of two tags in a row",
         "[a food/1] and {1}, [a drink/2] {2} {1} [a colour] [a number].",
         kPlayers,
         {{"a food", "Ana"}, {"a drink", "Ben"}, {"a colour", "Cy"}, {"a number", "Ana"}}},
    };
    for (const TurnsCase& test : cases) {
        SCOPED_TRACE(test.what);
        PlayTogether({"Turns", "Me", test.story}, test.players, [&](PlayWindow& play) {
            const int count = static_cast<int>(test.turns.size());
            for (int number = 1; number <= count; ++number) {
                // Requests are numbered from 1 as the progress shows them, while the list of
                // expected turns starts at 0.
                const auto& [prompt, player] = test.turns[static_cast<std::size_t>(number - 1)];
                SCOPED_TRACE(prompt.toStdString());
                auto& answerBox = Find<QLineEdit>(play, "txtUser");
                const QString progress = QString("Word %1 of %2").arg(number).arg(count);
                EXPECT_EQ(LabelText(play, "panNeed"), prompt);
                EXPECT_EQ(LabelText(play, "lblTurn"), TurnOf(player));
                EXPECT_EQ(LabelText(play, "lblProgress"), progress);
                // A screen reader gets whose turn it is and the prompt from the box's name, and
                // the progress from its description. Both are read before the answer, which moves
                // the window on.
                EXPECT_EQ(Accessible(answerBox).text(QAccessible::Name),
                          player + "'s word please: " + prompt);
                EXPECT_EQ(Accessible(answerBox).text(QAccessible::Description), progress);
                Answer(QString("word%1").arg(number));
            }
            EXPECT_FALSE(Box(play).Story().empty()) << "finished";
            // The box had no story until the last answer, so a story in it marks the end, and the
            // turn is cleared with it.
            EXPECT_EQ(LabelText(play, "lblTurn"), "") << "nobody's turn once finished";
        });
    }
}

TEST_F(PlayTogetherTest, ALongNameKeepsTheTurnReadableAndWhole) {
    const std::string longest(24, 'W');  // the widest letter, as many as a name may have
    PlayTogether(kDinner, {longest, "Bo"}, [&](PlayWindow& play) {
        const auto& turn = Find<QLabel>(play, "lblTurn");
        // A long name is first set in smaller type, down to 9.75 points, and then cut short if it
        // still does not fit.
        EXPECT_GE(turn.font().pointSizeF(), 9.75) << "never shrunk past reading";
        EXPECT_LE(turn.fontMetrics().horizontalAdvance(turn.text()), turn.width()) << "all shown";
        // The cut falls inside the name: both isolates and "your turn" must survive it, and the
        // tooltip gives the name in full.
        EXPECT_TRUE(turn.text().endsWith("\u2069, your turn"));
        EXPECT_TRUE(turn.text().startsWith("\u2068WWW"));
        EXPECT_EQ(turn.toolTip(), TurnOf(QString::fromStdString(longest)));
        Answer("huge");
        EXPECT_EQ(turn.text(), TurnOf("Bo"));
        // The size is worked out again for each turn. Had the smaller type stuck, Bo's banner
        // would be in it too.
        EXPECT_DOUBLE_EQ(turn.font().pointSizeF(), 13.5) << "a short name in the full size";
        EXPECT_EQ(turn.toolTip(), "");
    });
}

TEST_F(PlayTogetherTest, TheSoloPlacesStayAndTheWindowGrowsARowUnderTheStory) {
    PlayTogether(kDinner, kPlayers, [](PlayWindow& play) {
        // The window is 569 by 484: 406 for the solo window, 56 for the party's row and 22 for the
        // legend.
        EXPECT_EQ(play.size(), QSize(569, 406 + 56 + 22)) << "the party's row and the legend's";
        // Each place is relative to the control's own parent, which is why txtUser can be at 1, 1.
        // The numbers are fixed, so any change of layout shows here.
        const std::vector<std::pair<const char*, QRect>> places{
            {"Frame3D1", QRect(200, 8, 345, 153)}, {"cmdNext", QRect(8, 116, 133, 29)},
            {"txtUser", QRect(1, 1, 307, 23)},     {"panText", QRect(16, 168, 461, 233)},
            {"lblText", QRect(5, 5, 451, 223)},    {"cmdDone", QRect(488, 344, 57, 57)},
            {"panNeed", QRect(8, 28, 309, 25)}};
        for (const auto& [name, place] : places) {
            EXPECT_EQ(Find(play, name).geometry(), place) << name;
        }
        // The party's row lies under the story, its buttons side by side within the window.
        const QRect story = Find(play, "panText").geometry();
        // An empty rectangle intersects nothing, so the first button passes. Each later one is
        // compared with the button before it.
        QRect before;
        for (const char* name :
             {"lblCredits", "cmdWho", "cmdRead", "cmdStop", "cmdAgain", "lblLegend"}) {
            const QRect place = Find(play, name).geometry();
            EXPECT_GT(place.top(), story.bottom()) << name;
            EXPECT_TRUE(play.rect().contains(place)) << name;
            // The two labels are kept out of the chain of buttons. The legend is compared with the
            // whole row further down.
            if (std::string(name) != "lblCredits" && std::string(name) != "lblLegend") {
                EXPECT_FALSE(place.intersects(before)) << name;
                before = place;
            }
        }
        const QRect legend = Find(play, "lblLegend").geometry();
        for (const char* name : {"lblCredits", "cmdWho", "cmdRead", "cmdStop", "cmdAgain"}) {
            EXPECT_FALSE(legend.intersects(Find(play, name).geometry())) << name;
        }
        // Whose turn it is sits over the request, clear of the frame's other controls.
        const QRect turn = Find(play, "lblTurn").geometry();
        for (const char* name : {"panNeed", "Label1"}) {
            EXPECT_FALSE(turn.intersects(Find(play, name).geometry())) << name;
        }
    });
}

TEST_F(PlayTogetherTest, EachAnswerIsMarkedInItsPlayersColourWithTheNameOverIt) {
    PlayTogether(kZoo, kPlayers, [](PlayWindow& play) {
        AnswerAll(kZooAnswers);
        StoryBox& box = Box(play);
        const QString shown = box.toPlainText();
        ASSERT_EQ(shown, kZooFinished);
        // The search goes on from the end of the last answer, so the dragon is found at 24, where
        // it was typed. Only the later search from the end reaches the repeat at 31.
        qsizetype from = 0;
        for (std::size_t player = 0; player < kZooAnswers.size(); ++player) {
            const QString& answer = kZooAnswers[player];
            SCOPED_TRACE(answer.toStdString());
            const qsizetype at = shown.indexOf(answer, from);
            ASSERT_GE(at, 0);
            from = at + answer.size();
            // Every unit of the answer is checked, so a mark that is a unit short or covers half a
            // surrogate pair is caught.
            for (qsizetype inside = at; inside < from; ++inside) {
                const QTextCharFormat format = FormatAt(box, inside);
                EXPECT_EQ(format.foreground().color(), kPlayerColours[player]) << inside;
                EXPECT_EQ(format.fontWeight(), QFont::Bold);
                // Each player has an underline as well as a colour, so that the marks can be told
                // apart without seeing the colours.
                EXPECT_EQ(format.underlineStyle(), kPlayerUnderlines[player]);
            }
            EXPECT_EQ(TooltipAt(box, at), QString::fromStdString(kPlayers[player]));
            // The spaces either side belong to nobody.
            EXPECT_NE(FormatAt(box, at - 1).foreground().color(), kPlayerColours[player]);
            // `from` is now the first unit after the answer. With the check at `at` - 1 it pins
            // both ends of the mark.
            EXPECT_NE(FormatAt(box, from).foreground().color(), kPlayerColours[player]);
        }
        const qsizetype repeat = shown.lastIndexOf(kZooAnswers[2]);
        // The repeat must have no colour set at all. Comparing it with one player's colour would
        // let another's through.
        EXPECT_FALSE(FormatAt(box, repeat).hasProperty(QTextFormat::ForegroundBrush))
            << "the repeat is nobody's word";
        EXPECT_EQ(TooltipAt(box, repeat), "");
        EXPECT_EQ(LabelText(play, "lblCredits"),
                  "Words by \u2068Ana\u2069, \u2068Ben\u2069 and \u2068Cy\u2069");

        // Copying keeps the plain story; switched off, the marks and the names go.
        EXPECT_EQ(QString::fromStdString(std::string(box.KeptStory())), kZooFinished.mid(1));
        auto& who = Find<QPushButton>(play, "cmdWho");
        EXPECT_TRUE(who.isChecked());
        Click(who);
        // The button and the box's action stand for one switch, and a change to either must show
        // on the other: here the button is clicked, further down the action is triggered.
        EXPECT_FALSE(box.WhoSaidWhatAction()->isChecked());
        EXPECT_FALSE(
            FormatAt(box, shown.indexOf(kZooAnswers[0])).hasProperty(QTextFormat::ForegroundBrush));
        EXPECT_EQ(TooltipAt(box, shown.indexOf(kZooAnswers[1])), "");
        EXPECT_TRUE(box.KeptMarks().empty());
        box.WhoSaidWhatAction()->trigger();
        EXPECT_TRUE(who.isChecked());
        EXPECT_EQ(FormatAt(box, shown.indexOf(kZooAnswers[1])).foreground().color(),
                  kPlayerColours[1]);
        // The marks as printed count from the story without its first space.
        const std::vector<ColouredSpan> kept = box.KeptMarks();
        ASSERT_EQ(kept.size(), kZooAnswers.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kZooFinished.mid(1).mid(kept[i].start, kept[i].length), kZooAnswers[i]);
        }
    });
}

TEST_F(PlayTogetherTest, ScreenReadersHearEachAnswersPlayerAfterIt) {
    PlayTogether(kZoo, kPlayers, [](PlayWindow& play) {
        AnswerAll(kZooAnswers);
        StoryBox& box = Box(play);
        QAccessibleTextInterface* text = Accessible(box).textInterface();
        ASSERT_NE(text, nullptr);
        // The whole text is given without names, so that its length and offsets agree with the
        // box. The names come in when a word, sentence or line is asked for.
        EXPECT_EQ(text->text(0, text->characterCount()), kZooFinished)
            << "the offsets are the box's";
        int start = 0;
        int end = 0;
        qsizetype from = 0;
        for (std::size_t player = 0; player < kZooAnswers.size(); ++player) {
            const QString& answer = kZooAnswers[player];
            SCOPED_TRACE(answer.toStdString());
            const auto at = static_cast<int>(kZooFinished.indexOf(answer, from));
            from = at + answer.size();
            const QString name = QString::fromStdString(kPlayers[player]);
            // Words of other scripts are cut by Qt's word rule, which may keep a space or a
            // stop beside them; the name follows the answer, and is not counted in the offsets.
            const QString word = text->textAtOffset(at, QAccessible::WordBoundary, &start, &end);
            EXPECT_TRUE(word.contains(answer + " (" + name + ")")) << word.toStdString();
            // The 3 is the space and the two brackets round the name. "寿司 (Ana)" has 8 units, but
            // the range told covers the 2 of the answer if the word is cut right at its ends.
            EXPECT_EQ(end - start, word.size() - name.size() - 3);
            EXPECT_LE(start, at);
            EXPECT_GE(end, from);
            EXPECT_TRUE(text->textAtOffset(at, QAccessible::SentenceBoundary, &start, &end)
                            .contains(answer + " (" + name + ")"));
            const QColor colour = kPlayerColours[player];
            // The attributes come with the run they hold for, written to `start` and `end`: for
            // the first answer it goes from 9 to 11, the end not included.
            const QString attributes = text->attributes(at, &start, &end);
            EXPECT_TRUE(attributes.contains(QString("color:rgb(%1,%2,%3)")
                                                .arg(colour.red())
                                                .arg(colour.green())
                                                .arg(colour.blue())));
            EXPECT_TRUE(attributes.contains("said-by:" + name + ";")) << "the run names its player";
            EXPECT_EQ(std::pair(start, end), std::pair(at, static_cast<int>(from)));
            // A character beyond 16 bits takes two units, and half of one is no character, so the
            // dragon comes back as two units and the others as one.
            EXPECT_EQ(text->textAtOffset(at, QAccessible::CharBoundary, &start, &end),
                      answer.left(answer.front().isHighSurrogate() ? 2 : 1))
                << "a character is only itself";
        }
        EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end),
                  " Zoë ate 寿司 (Ana).  Olé (Ben)!  The 🐉 (Cy) and 🐉 ran.")
            << "the repeat is nobody's word";
        // Plain text has no attributes but still has a run, here from 0 up to the first answer at
        // 9.
        EXPECT_EQ(text->attributes(1, &start, &end), "");
        EXPECT_EQ(std::pair(start, end),
                  std::pair(0, static_cast<int>(kZooFinished.indexOf(kZooAnswers[0]))));

        Click(Find(play, "cmdWho"));
        EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), kZooFinished)
            << "with the marks off the names go too";
    });
}

// A name holding the characters that separate attributes is escaped, so the run still names
// all of it.
TEST_F(PlayTogetherTest, TheMarkedRunNamesAPlayerWhoseNameHoldsSeparators) {
    // The name holds a semicolon, a colon, an equals sign, a comma and a backslash. Each must come
    // back with a backslash before it, or a reader of the attributes would end the name too early.
    PlayTogether({"Sep", "Me", "A [a noun]."}, {"Jo;Bo: 2=1, \\o/", "Ann"}, [](PlayWindow& play) {
        AnswerAll({"hat"});
        QAccessibleTextInterface* text = Accessible(Box(play)).textInterface();
        ASSERT_NE(text, nullptr);
        int start = 0;
        int end = 0;
        // The finished text is " A hat.", so 3 is the "h" of the answer.
        EXPECT_TRUE(
            text->attributes(3, &start, &end).endsWith("said-by:Jo\\;Bo\\: 2\\=1\\, \\\\o/;"))
            << text->attributes(3, &start, &end).toStdString();
    });
}

TEST_F(PlayTogetherTest, ALongStoryIsMarkedInEachPartAsItIsShown) {
    // Far past the first part shown: the answer lies beyond what the box shows at first.
    std::string story;
    // 600 repeats of 11 characters are 6,600 before the spacing is widened, which puts the answer
    // far down the story.
    for (int i = 0; i < 600; ++i) story += "Blah blah. ";
    story += "Then [a noun] came.";
    PlayTogether({"Long", "Me", story}, kPlayers, [](PlayWindow& play) {
        AnswerAll({"Ünïcödé"});
        StoryBox& box = Box(play);
        // Makes sure that the story really is shown in parts; if all of it were there at once, the
        // rest would prove nothing about later parts.
        ASSERT_LT(box.toPlainText().size(), QString::fromStdString(box.Story()).size());
        QScrollBar& bar = *box.verticalScrollBar();
        // Going to the end of the bar makes the box add the next part, which moves the end further
        // down. Twenty rounds are the limit, so a box that stops adding fails the test instead of
        // hanging it.
        for (int step = 0; step < 20 && !box.toPlainText().contains("Ünïcödé"); ++step) {
            bar.setValue(bar.maximum());
            QApplication::processEvents();
        }
        const qsizetype at = box.toPlainText().indexOf("Ünïcödé");
        ASSERT_GE(at, 0);
        EXPECT_EQ(FormatAt(box, at).foreground().color(), kPlayerColours[0]);
        // The answer has seven letters: at + 6 is its last, and at + 7 the space after it, which
        // must carry no colour.
        EXPECT_EQ(FormatAt(box, at + 6).foreground().color(), kPlayerColours[0]);
        EXPECT_FALSE(FormatAt(box, at + 7).hasProperty(QTextFormat::ForegroundBrush));
    });
}

TEST_F(PlayTogetherTest, TheCreditsNameThePlayersWhoGaveAWord) {
    // One, two and three names take different joining words. In the last story five requests among
    // three players bring Ana and Ben round again, and they are still named once.
    const std::vector<std::pair<std::string, QString>> cases{
        {"One [a noun].", "Words by \u2068Ana\u2069"},
        {"[a noun] [a verb]", "Words by \u2068Ana\u2069 and \u2068Ben\u2069"},
        {"[a noun] [a verb] [a place] [a thing] [a colour]",
         "Words by \u2068Ana\u2069, \u2068Ben\u2069 and \u2068Cy\u2069"},
    };
    for (const auto& [story, credits] : cases) {
        SCOPED_TRACE(story);
        // A lambda cannot name a structured binding in clang 14.
        const QString expected = credits;
        PlayTogether({"Credits", "Me", story}, kPlayers, [&](PlayWindow& play) {
            EXPECT_EQ(LabelText(play, "lblCredits"), "");
            while (Box(play).Story().empty()) Answer("w");
            EXPECT_EQ(LabelText(play, "lblCredits"), expected);
        });
    }
}

// Three requests among three players end with Cy, so going on from the last player would begin
// with Ana. Ben comes first because the round goes on from whoever began the story before.
TEST_F(PlayTogetherTest, PlayAgainStartsAFreshStoryWithTheNextPlayerFirst) {
    PlayTogether(kZoo, kPlayers, [](PlayWindow& play) {
        auto& again = Find<QPushButton>(play, "cmdAgain");
        EXPECT_FALSE(again.isEnabled()) << "nothing to play again before the end";
        AnswerAll(kZooAnswers);
        // The type is made larger so that the return to 8.25 points in the new story can be seen.
        Click(Find(play, "cmdBig"));
        ASSERT_TRUE(again.isEnabled());
        Click(again);

        EXPECT_EQ(Box(play).toPlainText(), "");
        EXPECT_EQ(LabelText(play, "lblCredits"), "");
        EXPECT_EQ(LabelText(play, "panNeed"), "a food");
        EXPECT_EQ(LabelText(play, "lblTurn"), TurnOf("Ben"));
        EXPECT_EQ(LabelText(play, "lblProgress"), "Word 1 of 3");
        EXPECT_DOUBLE_EQ(Box(play).font().pointSizeF(), 8.25);
        EXPECT_FALSE(again.isEnabled());
        EXPECT_FALSE(Find(play, "cmdPrint").isEnabled());
        EXPECT_TRUE(Find(play, "cmdNext").isEnabled());
        EXPECT_FALSE(Find<QLineEdit>(play, "txtUser").isReadOnly());
        // The players can type at once: the focus has to be back in the answer box, which
        // AnswerAll depends on too.
        EXPECT_EQ(QApplication::focusWidget(), &Find(play, "txtUser"));

        // The second story goes Ben, Cy, Ana, so "pie" has the second colour and "cat" the name
        // Ana. Marks left from the first story would give the first colour and Cy.
        AnswerAll({"pie", "Wow", "cat"});
        StoryBox& box = Box(play);
        EXPECT_EQ(box.toPlainText(), " Zoë ate pie.  Wow!  The cat and cat ran.");
        EXPECT_EQ(FormatAt(box, box.toPlainText().indexOf("pie")).foreground().color(),
                  kPlayerColours[1]);
        EXPECT_EQ(TooltipAt(box, box.toPlainText().indexOf("cat")), "Ana");
        EXPECT_TRUE(again.isEnabled());
    });
}

TEST_F(PlayTogetherTest, ReadAloudSpeaksSentenceBySentenceMarkingEachInTheStory) {
    PlayTogether(kZoo, kPlayers, [this](PlayWindow& play) {
        auto& read = Find<QPushButton>(play, "cmdRead");
        auto& stop = Find<QPushButton>(play, "cmdStop");
        EXPECT_FALSE(read.isEnabled()) << "nothing to read before the end";
        AnswerAll(kZooAnswers);
        ASSERT_TRUE(read.isEnabled());
        EXPECT_FALSE(stop.isEnabled());
        StoryBox& box = Box(play);
        const auto marked = [&box]() -> QString {
            const QList<QTextEdit::ExtraSelection> marks = box.extraSelections();
            return marks.isEmpty() ? QString("<none>") : marks.front().cursor.selectedText();
        };
        Click(read);
        const std::vector<QString> sentences{"Zoë ate 寿司.", "Olé!", "The 🐉 and 🐉 ran."};
        // Each sentence waits until the one before is finished. The last is left unfinished, so
        // that Stop reading has something to stop.
        for (std::size_t i = 0; i < sentences.size(); ++i) {
            ASSERT_TRUE(Said(i + 1));
            // A sentence is spoken and marked without the spaces round it, although the story has
            // two between sentences.
            EXPECT_EQ(engine_->Log().said[i], sentences[i]);
            EXPECT_EQ(marked(), sentences[i]);
            EXPECT_TRUE(stop.isEnabled());
            if (i + 1 < sentences.size()) engine_->FinishSentence();
        }
        Click(stop);
        EXPECT_EQ(marked(), "<none>");
        // The stop reaches the engine on the speech thread some time after the click, so it is
        // waited for, while the mark in the window goes at once.
        EXPECT_TRUE(QTest::qWaitFor([this] { return engine_->Log().stops == 1; }));
        EXPECT_TRUE(read.isEnabled());
        EXPECT_FALSE(stop.isEnabled());
        // The who-said-what marks are untouched by the reading mark.
        EXPECT_EQ(FormatAt(box, box.toPlainText().indexOf(kZooAnswers[1])).foreground().color(),
                  kPlayerColours[1]);
    });
}

// A speech server that stops answering holds up the speech thread alone: the window takes every
// click within a second meanwhile, says once, under the story, that the engine did not answer, and
// reads again once the server is back.
TEST_F(PlayTogetherTest, AHungSpeechServerLeavesTheWindowAnsweringAndIsToldOnce) {
    PlayTogether(kZoo, kPlayers, [this](PlayWindow& play) {
        AnswerAll(kZooAnswers);
        auto& read = Find<QPushButton>(play, "cmdRead");
        auto& stop = Find<QPushButton>(play, "cmdStop");
        auto& who = Find<QPushButton>(play, "cmdWho");
        StoryBox& box = Box(play);
        constexpr int kSecond = 1000;
        const auto within = [](const std::function<bool()>& done) {
            return QTest::qWaitFor(done, kSecond);
        };
        engine_->Hang();
        Click(read);
        // The test goes on only when the call is known to be stuck; before that the clicks would
        // show nothing about a hung engine.
        ASSERT_TRUE(QTest::qWaitFor([this] { return engine_->Held() == 1; }))
            << "the speech thread is held up";
        const double points = box.font().pointSizeF();
        Click(Find(play, "cmdBig"));
        EXPECT_TRUE(within([&] { return box.font().pointSizeF() > points; }));
        Click(who);
        EXPECT_TRUE(within([&] { return !who.isChecked() && box.ShownMarks().empty(); }));
        EXPECT_TRUE(stop.isEnabled()) << "still reading, as far as the window knows";

        // The time allowed for an answer is ended by hand, so the test does not wait for a real
        // clock.
        answerTime_->RunOut();
        ASSERT_TRUE(within([&] { return QToolTip::isVisible(); }));
        EXPECT_EQ(QToolTip::text(), kEngineSilent);
        EXPECT_TRUE(read.isEnabled());
        EXPECT_FALSE(stop.isEnabled());
        // The tooltip under the story goes away, but the same words stay on the Read aloud button
        // until the engine answers.
        EXPECT_EQ(read.toolTip(), kEngineSilent);
        EXPECT_TRUE(box.extraSelections().isEmpty()) << "no sentence marked";
        // Hidden here so that the check at the end of the test would see a tooltip only if the
        // message were told again.
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));

        // Stop reading while the new engine is held up too is taken at once.
        Click(read);
        // The first call is still stuck, so reading again makes a second. Both stay held up after
        // the engine comes back, until LetGo.
        ASSERT_TRUE(QTest::qWaitFor([this] { return engine_->Held() == 2; }));
        Click(stop);
        EXPECT_TRUE(within([&] { return read.isEnabled() && !stop.isEnabled(); }));

        engine_->ComeBack();
        // The third try works while the two old calls are still stuck: they must not block it.
        Click(read);
        ASSERT_TRUE(Said(1));
        EXPECT_EQ(engine_->Log().said[0], "Zoë ate 寿司.");
        EXPECT_TRUE(within([&] { return !box.extraSelections().isEmpty(); }));
        EXPECT_TRUE(within([&] { return read.toolTip() != kEngineSilent; }))
            << "the engine answers again";

        // The calls held up come back at last, too late to be told of again.
        engine_->LetGo();
        // Once let go, the two abandoned engines are dropped, and the one that is reading is left
        // alive.
        ASSERT_TRUE(QTest::qWaitFor([this] { return engine_->Alive() == 1; }));
        engine_->FinishSentence();
        // The second sentence shows that the old calls, on coming back, did not disturb the
        // reading now under way.
        ASSERT_TRUE(Said(2));
        EXPECT_FALSE(QToolTip::isVisible());
        // Any call to the engine from the window's own thread could freeze the window, so none is
        // allowed during the whole test.
        EXPECT_EQ(engine_->Log().callsOnTheWindowThread, 0);
    });
}

// Whether `image` has a pixel of exactly `colour`.
bool Shows(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The match is exact, so a pixel at the edge of a letter, where the colour is blended
            // with the background, does not count.
            if (image.pixelColor(x, y) == colour) return true;
        }
    }
    return false;
}

TEST_F(PlayTogetherTest, TheLegendUnderTheStoryNamesEachPlayerInTheirColourAndLine) {
    // Four players share three requests, so Dee gives no word and is in the legend all the same:
    // it lists who is playing, while the credits name who answered.
    PlayTogether(kZoo, {"Ana", "Ben", "Cy", "Dee"}, [this](PlayWindow& play) {
        QWidget& legend = Find(play, "lblLegend");
        EXPECT_FALSE(legend.isVisible()) << "nothing to be the key to yet";
        AnswerAll(kZooAnswers);
        ASSERT_TRUE(legend.isVisible());
        // Each name paired with its colour and line in words, for a screen reader.
        EXPECT_EQ(Accessible(legend).text(QAccessible::Description),
                  "\u2068Ana\u2069: amber, solid line; \u2068Ben\u2069: sky blue, dashed line; "
                  "\u2068Cy\u2069: mint green, dotted line; \u2068Dee\u2069: yellow, wavy line");
        const QImage drawn = legend.grab().toImage();
        for (std::size_t player = 0; player < 4; ++player) {
            EXPECT_TRUE(Shows(drawn, kPlayerColours[player])) << player;
        }
        // The fifth colour belongs to nobody here. Finding it would mean that the legend draws the
        // whole palette.
        EXPECT_FALSE(Shows(drawn, kPlayerColours[4])) << "only the players playing";
        // The story has not been kept, so Play again asks before it goes on; Yes lets it throw the
        // story away.
        messages_.answer = MessageAnswer::Yes;
        Click(Find(play, "cmdAgain"));
        EXPECT_FALSE(legend.isVisible()) << "gone with the story";
    });
}

// The finished answer box says that Shift+Tab reads the story: so it does, past the party's row.
TEST_F(PlayTogetherTest, ShiftTabFromTheFinishedAnswerBoxReadsTheStoryAsItsNameSays) {
    PlayTogether(kZoo, kPlayers, [](PlayWindow& play) {
        AnswerAll(kZooAnswers);
        auto& answerBox = Find<QLineEdit>(play, "txtUser");
        ASSERT_EQ(QApplication::focusWidget(), &answerBox);
        EXPECT_TRUE(Accessible(answerBox).text(QAccessible::Name).endsWith("Shift+Tab reads it"));
        // Qt sends Shift+Tab as the key Backtab with Shift held. From the answer box it must reach
        // the story before any button of the party's row.
        QTest::keyClick(&answerBox, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), &Box(play));
        QTest::keyClick(&Box(play), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), &Find(play, "cmdAgain")) << "then the party's row";
    });
}

TEST_F(PlayTogetherTest, ReadWhoSaidWhatListsEachAnswerAfterItsPlayerInStoryOrder) {
    PlayTogether(kZoo, kPlayers, [](PlayWindow& play) {
        QAction& read = *Box(play).ReadWhoSaidWhatAction();
        EXPECT_FALSE(read.isEnabled());
        AnswerAll(kZooAnswers);
        ASSERT_TRUE(read.isEnabled());
        const bool opened =
            RunModal([&] { read.trigger(); },
                     [](QDialog& dialog) {
                         QWidget& list = Find(dialog, "lstWhoSaidWhat");
                         // With the focus on the list at once, a screen reader can step through it
                         // without the player looking for it first.
                         EXPECT_EQ(dialog.focusWidget(), &list);
                         QAccessibleInterface& said = Accessible(list);
                         // The lines are read through the accessibility interface, as a screen
                         // reader gets them. The repeat of the dragon is nobody's word and has no
                         // line.
                         std::vector<QString> lines;
                         for (int i = 0; i < said.childCount(); ++i) {
                             lines.push_back(said.child(i)->text(QAccessible::Name));
                         }
                         // Names and words isolated, so that either may be right to left.
                         EXPECT_EQ(lines, (std::vector<QString>{"\u2068Ana\u2069: \u2068寿司\u2069",
                                                                "\u2068Ben\u2069: \u2068Olé\u2069",
                                                                "\u2068Cy\u2069: \u2068🐉\u2069"}));
                         // The dialog is modal, and the trigger does not return until it is
                         // closed.
                         dialog.reject();
                     })
                .opened;
        EXPECT_TRUE(opened);
    });
}

// How reading aloud leaves the finished story: stopped by the button, read to its end, or still
// being read.
enum class Reading { Stopped, ReadToTheEnd, StillReading };

struct EnterCase {
    const char* what;
    Reading reading;
};

TEST_F(PlayTogetherTest, EnterAfterReadingAloudNeverThrowsTheStoryAway) {
    const std::vector<EnterCase> cases{{"stopped by the button", Reading::Stopped},
                                       {"read to its end", Reading::ReadToTheEnd},
                                       {"still reading", Reading::StillReading}};
    for (const EnterCase& test : cases) {
        SCOPED_TRACE(test.what);
        // The recorded messages belong to the test and not to the window, so they are cleared
        // before each case.
        messages_.shown.clear();
        PlayTogether(kZoo, kPlayers, [&](PlayWindow& play) {
            AnswerAll(kZooAnswers);
            StoryBox& box = Box(play);
            Click(Find(play, "cmdRead"));
            // A focused button that is switched off passes the focus on. If it went along the row
            // to Play again, the next Enter would press that button, so the focus goes to the
            // story instead.
            EXPECT_EQ(QApplication::focusWidget(), &box) << "Read aloud switched itself off";
            if (test.reading == Reading::Stopped) Click(Find(play, "cmdStop"));
            if (test.reading == Reading::ReadToTheEnd) {
                // The story has three sentences. Each is waited for before it is finished, and
                // only after the third does Read aloud come on again.
                for (std::size_t sentence = 1; sentence <= 3; ++sentence) {
                    ASSERT_TRUE(Said(sentence));
                    engine_->FinishSentence();
                }
                ASSERT_TRUE(QTest::qWaitFor([&] { return Find(play, "cmdRead").isEnabled(); }));
            }
            EXPECT_EQ(QApplication::focusWidget(), &box) << "Stop reading switched itself off";
            // Several presses, because the first might merely move the focus and a later one press
            // a button.
            for (int press = 0; press < 3; ++press) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
            EXPECT_EQ(box.toPlainText(), kZooFinished);
            EXPECT_TRUE(messages_.shown.empty()) << "not even a question";
        });
    }
}

struct AgainCase {
    const char* what;
    std::function<void(PlayWindow&)> keep;  // what the players did with the story, if anything
    MessageAnswer answer;                   // to the question, if asked
    bool asked;
    bool startedAnew;
};

TEST_F(PlayTogetherTest, PlayAgainAsksFirstUnlessTheStoryWasKept) {
    // The two cases that copy the story have No as their answer, so if the question did come up
    // the story would stay, and the new start would fail too.
    const std::vector<AgainCase> cases{
        {"kept by the default button", [](PlayWindow&) {}, MessageAnswer::No, true, false},
        {"thrown away on purpose", [](PlayWindow&) {}, MessageAnswer::Yes, true, true},
        {"copied before", [](PlayWindow& play) { Box(play).CopyStory(); }, MessageAnswer::No, false,
         true},
        {"copied with Ctrl+C",
         [](PlayWindow& play) { QTest::keyClick(&Box(play), Qt::Key_C, Qt::ControlModifier); },
         MessageAnswer::No, false, true},
    };
    for (const AgainCase& test : cases) {
        SCOPED_TRACE(test.what);
        messages_.shown.clear();
        messages_.answer = test.answer;
        PlayTogether(kZoo, kPlayers, [&](PlayWindow& play) {
            AnswerAll(kZooAnswers);
            test.keep(play);
            // With nothing kept, No leaves the finished story on show and Yes starts a new one. A
            // copy made by the action or by Ctrl+C counts as keeping it.
            Click(Find(play, "cmdAgain"));
            if (test.asked) {
                // An ASSERT, because the lines after it read the first message.
                ASSERT_EQ(messages_.shown.size(), 1u);
                EXPECT_EQ(messages_.shown[0].text, "Start a new story? This one is not saved.");
                EXPECT_EQ(messages_.shown[0].style, MessageStyle::KeepOrDiscard);
            } else {
                EXPECT_TRUE(messages_.shown.empty());
            }
            EXPECT_EQ(Box(play).toPlainText(), test.startedAnew ? QString() : kZooFinished);
            if (!test.startedAnew) return;
            // The next story is asked about again once it is finished.
            messages_.shown.clear();
            messages_.answer = MessageAnswer::No;
            // A copy counts for the story it was made of. The second story has not been kept, so
            // the question has to come again, and No leaves it on show.
            AnswerAll({"pie", "Wow", "cat"});
            Click(Find(play, "cmdAgain"));
            EXPECT_EQ(messages_.shown.size(), 1u);
            EXPECT_FALSE(Box(play).toPlainText().isEmpty());
        });
    }
}

// The frame's controls and the column's at the window's own size, in together mode.
std::vector<std::pair<QString, QRect>> Places(const QWidget& play) {
    std::vector<std::pair<QString, QRect>> places;
    // Children are found at every depth, each with a place relative to its own parent. Those
    // without a name are left out, as there would be nothing to tell them by in a failure.
    for (const QWidget* control : play.findChildren<QWidget*>()) {
        if (!control->objectName().isEmpty()) {
            places.emplace_back(control->objectName(), control->geometry());
        }
    }
    return places;
}

TEST_F(PlayTogetherTest, F11FillsTheScreenWithTheStoryAndBackEverythingIsWhereItWas) {
    PlayTogether(kZoo, kPlayers, [](PlayWindow& play) {
        AnswerAll(kZooAnswers);
        // Taken after the answers, so that the credits and the legend of the finished story are
        // compared as well.
        const auto ownPlaces = Places(play);
        StoryBox& box = Box(play);
        ASSERT_DOUBLE_EQ(box.font().pointSizeF(), 8.25);

        QTest::keyClick(&play, Qt::Key_F11);
        const QSize screen = play.screen()->geometry().size();
        // The window system may change the state before the size, so both are waited for before
        // anything is measured.
        ASSERT_TRUE(QTest::qWaitFor([&] { return play.isFullScreen() && play.size() == screen; }));
        QApplication::processEvents();
        EXPECT_GT(box.width(), 451);
        EXPECT_GT(box.height(), 223);
        const double filled = box.font().pointSizeF();
        // Three times the chosen 8.25 points is 24.75. A bar with nothing to scroll shows that the
        // type was not made too large for the box.
        EXPECT_GT(filled, 3 * 8.25) << "a short story fills the screen in large type";
        EXPECT_EQ(box.verticalScrollBar()->maximum(), 0) << "and still fits unscrolled";
        // The credits and the legend grow with the story, their type with them, still whole.
        for (const char* name : {"lblCredits", "lblLegend"}) {
            const QWidget& row = Find(play, name);
            EXPECT_GT(row.font().pointSizeF(), 1.5 * 8.25) << name;
            // The type must not outgrow its row: a line taller than the label would be cut off.
            EXPECT_LE(row.fontMetrics().height(), row.height()) << name;
            EXPECT_GT(row.geometry().top(), Find(play, "panText").geometry().bottom()) << name;
        }

        // The size buttons step from the filling size as they step from the chosen one.
        Click(Find(play, "cmdBig"));
        // From 8.25 the next size is 9.75, and full screen keeps that ratio: a filling size of 33
        // points would go to 39. The small tolerance allows for rounding.
        EXPECT_NEAR(box.font().pointSizeF(), filled * 9.75 / 8.25, 0.01);
        Click(Find(play, "cmdSmall"));
        EXPECT_NEAR(box.font().pointSizeF(), filled, 0.01);

        QTest::keyClick(&play, Qt::Key_F11);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !play.isFullScreen() && play.size() == QSize(569, 462 + 22); }));
        QApplication::processEvents();
        EXPECT_EQ(Places(play), ownPlaces);
        // The two steps taken in full screen cancel out, so the chosen size is the same as before
        // it.
        EXPECT_DOUBLE_EQ(box.font().pointSizeF(), 8.25);
        EXPECT_DOUBLE_EQ(Find(play, "lblCredits").font().pointSizeF(), 8.25);
        EXPECT_DOUBLE_EQ(Find(play, "lblLegend").font().pointSizeF(), 8.25);
    });
}

TEST_F(PlayTogetherTest, FullScreenWhileAnsweringTheRequestAndTurnGrowAndBackTheyAreWhereTheyWere) {
    PlayTogether(kZoo, kPlayers, [](PlayWindow& play) {
        // One answer given, so Ben is asked and the request, the turn and the progress are all on
        // show.
        AnswerAll({kZooAnswers[0]});
        const auto ownPlaces = Places(play);
        const std::vector<std::pair<const char*, double>> ownPoints{
            {"panNeed", 8.25}, {"lblTurn", 13.5}, {"lblProgress", 8.25}};
        QTest::keyClick(&play, Qt::Key_F11);
        ASSERT_TRUE(QTest::qWaitFor([&] { return play.isFullScreen(); }));
        QApplication::processEvents();
        EXPECT_EQ(LabelText(play, "lblTurn"), TurnOf("Ben"));
        for (const auto& [name, points] : ownPoints) {
            SCOPED_TRACE(name);
            const QWidget& label = Find(play, name);
            // Half as large again is the least: more than 12.375 points for the request and the
            // progress, and more than 20.25 for the turn.
            EXPECT_GT(label.font().pointSizeF(), 1.5 * points) << "grown with the screen";
            EXPECT_LE(label.fontMetrics().height(), label.height()) << "and still whole";
            // The labels need not have the same parent, so their places are turned into the
            // window's coordinates before they are compared.
            const QRect inWindow(label.mapTo(&play, QPoint(0, 0)), label.size());
            EXPECT_TRUE(play.rect().contains(inWindow)) << "inside the window";
            for (const auto& [other, unused] : ownPoints) {
                // The names are compared as pointers, which is enough because both loops read them
                // from the same list.
                if (other != name) {
                    const QWidget& neighbour = Find(play, other);
                    EXPECT_FALSE(QRect(neighbour.mapTo(&play, QPoint(0, 0)), neighbour.size())
                                     .intersects(inWindow))
                        << other;
                }
            }
        }
        // The frame grows downwards in full screen, so the story has to start lower than in the
        // window's own size.
        EXPECT_GT(Find(play, "panText").geometry().top(),
                  Find(play, "Frame3D1").geometry().bottom())
            << "the story starts under the grown request";

        QTest::keyClick(&play, Qt::Key_F11);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !play.isFullScreen(); }));
        QApplication::processEvents();
        EXPECT_EQ(Places(play), ownPlaces);
        for (const auto& [name, points] : ownPoints) {
            EXPECT_DOUBLE_EQ(Find(play, name).font().pointSizeF(), points) << name;
        }
    });
}

struct FullScreenButtonsCase {
    const char* what;
    // Five clicks take the type from the smallest size to the largest, where Larger switches
    // itself off.
    int largerClicks;  // before full screen, from the smallest size
};

TEST_F(PlayTogetherTest, FullScreenTheSizeButtonsAreTrueToTheTypeOnShow) {
    const std::vector<FullScreenButtonsCase> cases{{"from the smallest size", 0},
                                                   {"from the largest size", 5}};
    for (const FullScreenButtonsCase& test : cases) {
        SCOPED_TRACE(test.what);
        PlayTogether(kZoo, kPlayers, [&](PlayWindow& play) {
            AnswerAll(kZooAnswers);
            auto& larger = Find<QPushButton>(play, "cmdBig");
            auto& smaller = Find<QPushButton>(play, "cmdSmall");
            for (int click = 0; click < test.largerClicks; ++click) Click(larger);
            EXPECT_EQ(larger.isEnabled(), test.largerClicks == 0) << "the chosen sizes end";
            QTest::keyClick(&play, Qt::Key_F11);
            ASSERT_TRUE(QTest::qWaitFor([&] { return play.isFullScreen(); }));
            QApplication::processEvents();
            StoryBox& box = Box(play);
            ASSERT_GT(box.font().pointSizeF(), 24) << "the story fills the screen";
            // In full screen the buttons go by the size on show. At the largest chosen size Larger
            // was off a moment ago, and must be on again because the filling size can still grow.
            EXPECT_TRUE(larger.isEnabled());
            EXPECT_TRUE(smaller.isEnabled()) << "large type can be made smaller";
            // Larger steps on until the filling limit, and Smaller back down to the smallest.
            int steps = 0;
            // The limit on steps ends the loop if the button never goes off; the check after it
            // then fails.
            while (larger.isEnabled() && steps < 100) {
                Click(larger);
                ++steps;
            }
            EXPECT_LE(box.font().pointSizeF(), StoryBox::kLargestFillingPoints + 0.01);
            EXPECT_FALSE(larger.isEnabled());
            // The count runs on from the loop before, so 200 leaves at least 100 steps for the way
            // down.
            while (smaller.isEnabled() && steps < 200) {
                Click(smaller);
                ++steps;
            }
            EXPECT_GE(box.font().pointSizeF(), 8.25 - 0.01);
            EXPECT_FALSE(smaller.isEnabled());
            EXPECT_TRUE(larger.isEnabled());
            QTest::keyClick(&play, Qt::Key_F11);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !play.isFullScreen(); }));
            QApplication::processEvents();
            // Leaving full screen puts the buttons back by the chosen size, which the steps taken
            // there must not have changed as far as Larger shows.
            EXPECT_EQ(larger.isEnabled(), test.largerClicks == 0) << "back to the chosen size";
        });
    }
}

TEST_F(PlayTogetherTest, PlayTogetherFromTheMainWindowAsksForThePlayersFirst) {
    folder_.Write("STORY.ZTB", StoryBytes(kDinner));
    MainWindow main(
        folder_.Folder(), [] { return 1; }, messages_);
    main.show();
    auto* together = main.findChild<QAction*>("fTogether");
    ASSERT_NE(together, nullptr);
    EXPECT_EQ(together->text(), "Play &together\u2026");
    // The list of dialogs to handle is empty and the count shown is 0: with no story chosen there
    // is a message and no window.
    EXPECT_EQ(RunModals([&] { together->trigger(); }, {}), 0) << "nothing chosen, nothing asked";
    EXPECT_EQ(messages_.shown, (std::vector<Message>{{kChooseFirstToPlayTogetherMessage, MakerTitle,
                                                      MessageStyle::Information}}));

    ClickLine(Find<QListWidget>(main, "lstGames"), 0);
    // Story after story in new play windows, the game night goes on: each begins with the next.
    QStringList turns;
    for (int story = 0; story < 3; ++story) {
        // Two dialogs come one after the other for each story, first the players' names and then
        // the play window, and each is handled by its own entry in the list.
        const int shown = RunModals([&] { Click(Find(main, "cmdTogether")); },
                                    {[](QDialog& players) {
                                         Find<QLineEdit>(players, "txtPlayer1").setText("Ana");
                                         Find<QLineEdit>(players, "txtPlayer2").setText("Ben");
                                         Click(Find(players, "cmdPlay"));
                                     },
                                     [&](QDialog& play) {
                                         ASSERT_TRUE(QTest::qWaitForWindowActive(&play));
                                         turns.append(LabelText(play, "lblTurn"));
                                         // Each window is closed with no word given, and still the
                                         // next story begins with the next player. The round is
                                         // kept outside the play window, which is a new one each
                                         // time.
                                         Click(Find(play, "cmdDone"));
                                     }});
        EXPECT_EQ(shown, 2);
    }
    EXPECT_EQ(turns, (QStringList{TurnOf("Ana"), TurnOf("Ben"), TurnOf("Ana")}));
}

TEST(PlayWindowProgress, SoloPlayShowsHowFarTheStoryHasGoneWithoutCoveringAControl) {
    TempDir folder;
    RecordingMessages messages;
    // No session is passed in, so the window plays for one person and has neither the turn nor the
    // Play again button.
    PlayWindow play(folder.Write("STORY.ZTB", StoryBytes(kDinner)), "Dinner", messages, nullptr);
    RunModal([&] { play.ShowModal(); },
             [&](QDialog&) {
                 ASSERT_TRUE(QTest::qWaitForWindowActive(&play));
                 EXPECT_EQ(play.findChild<QLabel*>("lblTurn"), nullptr) << "nobody's turn";
                 EXPECT_EQ(play.findChild<QPushButton*>("cmdAgain"), nullptr);
                 auto& answerBox = Find<QLineEdit>(play, "txtUser");
                 // The story has three gaps and two requests: the repeat of the food is not
                 // counted. The description read by a screen reader keeps step with the label.
                 for (const char* progress : {"Word 1 of 2", "Word 2 of 2"}) {
                     EXPECT_EQ(LabelText(play, "lblProgress"), progress);
                     EXPECT_EQ(Accessible(answerBox).text(QAccessible::Description), progress);
                     Answer("word");
                 }
                 // Clear of every control in the frame, and of the caption's text beside it.
                 const QLabel& label = Find<QLabel>(play, "lblProgress");
                 const QRect place = label.geometry();
                 for (const char* name : {"Label1", "panNeed", "panUser", "cmdNext", "cmdHelp"}) {
                     EXPECT_FALSE(place.intersects(Find(play, name).geometry())) << name;
                 }
                 const auto& caption = Find<QLabel>(play, "Label2");
                 // The boxes of the two labels may overlap, so the text is measured instead. The
                 // caption's text has to end before the progress begins, the progress being taken
                 // as set against the right edge of its label.
                 EXPECT_LT(caption.x() + caption.fontMetrics().horizontalAdvance(caption.text()),
                           place.x() + place.width() -
                               label.fontMetrics().horizontalAdvance(label.text()));
                 Click(Find(play, "cmdDone"));
             });
}

// The WCAG contrast ratio of two colours.
double ContrastRatio(const QColor& a, const QColor& b) {
    // The measure takes hex names, and QColor's name() gives them as "#rrggbb".
    return testing::Contrast(testing::FromHex(a.name().toStdString()),
                             testing::FromHex(b.name().toStdString()));
}

TEST(PlayerColours, ReadWellOnTheStoryBoxAndDifferFromEachOtherAndTheText) {
    const auto distance = [](const QColor& a, const QColor& b) {
        // The straight-line distance in red, green and blue. Two greys 30 apart in each are about
        // 52 apart, over the limit of 40; 20 apart in each gives about 35 and would fail.
        return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
    };
    for (std::size_t i = 0; i < kPlayerColours.size(); ++i) {
        const QColor& colour = kPlayerColours[i];
        SCOPED_TRACE(colour.name().toStdString());
        // 4.5 to 1 is the least contrast WCAG asks for in text of normal size at level AA.
        EXPECT_GE(ContrastRatio(colour, kBlue), 4.5);
        EXPECT_GT(distance(colour, kWhite), 40) << "told apart from the unmarked text";
        // Starting at i + 1 measures each pair once and keeps a colour from being compared with
        // itself.
        for (std::size_t j = i + 1; j < kPlayerColours.size(); ++j) {
            EXPECT_GT(distance(colour, kPlayerColours[j]), 40)
                << kPlayerColours[j].name().toStdString();
        }
    }
    EXPECT_GE(kPlayerColours.size(), 8U) << "one for each of up to eight players";
    EXPECT_EQ(kPlayerUnderlines.size(), kPlayerColours.size());
    for (std::size_t i = 1; i < 6; ++i) {
        EXPECT_NE(kPlayerUnderlines[i], kPlayerUnderlines[i - 1]) << "the first six all differ";
    }
    // Also pins the measure itself to a known ratio, so that a mistake in it cannot quietly let
    // the other colours pass.
    EXPECT_NEAR(ContrastRatio(kWhite, kBlue), 8.59, 0.01) << "the story's own white on blue";
}

// The players' colours as hex names, as the colour measures take them.
std::vector<std::string> PlayerColourNames() {
    std::vector<std::string> names;
    for (const QColor& colour : kPlayerColours) names.push_back(colour.name().toStdString());
    return names;
}

TEST(PlayerColours, StayApartFromEachOtherTheTextAndTheBlueUnderEachCommonColourBlindness) {
    // The bold and the underlines do the rest.
    std::vector<std::string> names = PlayerColourNames();
    // The text and the background join the list, so a player's colour has to stay apart from these
    // two as well as from the other players'.
    names.push_back(kWhite.name().toStdString());  // the unmarked text
    names.push_back(kBlue.name().toStdString());   // the box the story is on
    // The views point into `names`, so nothing may be added to it from here on: growing it could
    // move the strings.
    const std::vector<std::string_view> colours(names.begin(), names.end());
    std::string which;
    // The closest two colours decide: if they are far enough apart, every other pair is too.
    // `which` gets the pair, for the failure to name.
    EXPECT_GE(testing::ClosestPair(colours, &which), testing::kClosest) << which;
    // Asked again for the first of the sights alone, with a limit of its own for people who see
    // all the colours.
    EXPECT_GE(testing::ClosestPairFor(testing::kSights[0], colours, &which),
              testing::kClosestInFullSight)
        << which;
}

// Lightness stays when the hues go: no more than two of the eight share one.
TEST(PlayerColours, TheirLightnessesSpreadSoThatNoMoreThanAQuarterShareOne) {
    const std::vector<std::string> names = PlayerColourNames();
    const std::vector<std::string_view> colours(names.begin(), names.end());
    // The division is between whole numbers: with eight colours the limit is 2, and with nine it
    // would still be 2.
    EXPECT_LE(testing::MostOfOneLightness(colours), colours.size() / 4);
}

}  // namespace
}  // namespace zt::testing
