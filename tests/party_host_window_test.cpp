// The desktop's party host window: the room it opens on loopback, its QR code and room code, the
// players as they join shown as text, turns shown without their words, the host skipping a turn
// and removing a player, the finished story with who said what, and the server stopping with the
// window. Also the File menu's way in.
#include "windows/party_host_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "fake_speaker.h"
#include "party_phone.h"
#include "party_server/party_server.h"
#include "temporary_settings.h"
#include "test_support.h"
#include "windows/classic_look.h"
#include "windows/main_window.h"

namespace zt {
namespace {

using nlohmann::json;
using testing::Phone;
using testing::WaitUntil;

// A title line, an author line and one body line with two requests. Two players therefore take one
// turn apiece, and the counts "word 1 of 2" and "word 2 of 2" below follow from it.
constexpr char kStory[] = "Two Words\nQuorvane\nA [an adjective] [a noun].\n";

// Every case, whichever runs alone, has its application.
class WithApplication : public ::testing::Environment {
  public:
    // QApplication keeps references to argc and argv for as long as it lives, so both are static
    // and outlast this function.
    void SetUp() override {
        static int argc = 1;
        static char name[] = "party_host_window_test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};
// GoogleTest takes ownership of the environment, hence the bare new. The constant exists so that
// the registration runs during static initialisation, before the tests are started.
const auto* const kApplication = ::testing::AddGlobalTestEnvironment(new WithApplication);

// Chooses loopback, where tests listen, and presses Open the room.
void OpenOnLoopback(PartyHostWindow& window) {
    auto* addresses = window.findChild<QComboBox*>("cboAddress");
    ASSERT_NE(addresses, nullptr);
    addresses->setCurrentIndex(addresses->findData("127.0.0.1"));
    window.findChild<QPushButton*>("cmdOpen")->click();
}

QString AccessibleName(QWidget& widget) {
    return QAccessible::queryAccessibleInterface(&widget)->text(QAccessible::Name);
}

class PartyHostWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = NewWindow();
        auto* addresses = window->findChild<QComboBox*>("cboAddress");
        ASSERT_NE(addresses, nullptr);
        const int loopback = addresses->findData("127.0.0.1");
        ASSERT_GE(loopback, 0) << "loopback is always offered";
        EXPECT_EQ(addresses->itemText(loopback),
                  "127.0.0.1 \u2013 this computer only: phones cannot join on it");
        for (int other = 0; other < loopback; ++other) {
            EXPECT_TRUE(addresses->itemText(other).endsWith("\u2013 the home network"));
        }
        EXPECT_FALSE(window->findChild<QLabel*>("lblRoomCodeCaption")->isVisibleTo(window.get()))
            << "no code before the room is open";
        EXPECT_EQ(loopback, addresses->count() - 1) << "the home network's addresses come first";
        OpenOnLoopback(*window);
        ASSERT_NE(window->Server(), nullptr);
    }
    std::unique_ptr<PartyHostWindow> NewWindow() {
        return std::make_unique<PartyHostWindow>(path, "Two Words", messages);
    }
    // The first phone joins as Ana and the story is played as far as `answers` words.
    void PlayWith(Phone& ana, int answers) {
        ASSERT_FALSE(ana.Join(Code(), "Ana").is_null());
        if (answers < 0) return;
        Child<QPushButton>("cmdStart")->click();
        for (int number = 1; number <= answers; ++number) {
            ana.Send({{"type", "answer"}, {"text", "word"}});
            ASSERT_TRUE(WaitUntil([&] {
                return window->Server()->CurrentRoom().RequestNumber() > number ||
                       window->Server()->CurrentRoom().Phase() == SessionPhase::Finished;
            }));
        }
    }
    template <typename T>
    T* Child(const char* name) {
        T* child = window->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QString Text(const char* label) { return Child<QLabel>(label)->text(); }
    std::string Code() const { return window->Server()->CurrentRoom().Code(); }

    zt::testing::TemporarySettings settings;
    zt::testing::TempDir folder;
    testing::FakeEngine engine;  // the window may read aloud through it
    const std::string path = folder.Write("TWO.ZTB", kStory);
    zt::testing::RecordingMessages messages;
    std::unique_ptr<PartyHostWindow> window;
};

// The QR code carries the code as well, which the phone page fills in from the address, and a
// screen reader hears the code spelt out.
TEST_F(PartyHostWindowTest, ShowsWhereToJoinWithItsQrCodeAndTheRoomCode) {
    const QString address = window->Server()->JoinAddress();
    EXPECT_TRUE(address.startsWith("http://127.0.0.1:")) << address.toStdString();
    EXPECT_EQ(Text("lblJoinAddress"), "Join at " + address);
    EXPECT_EQ(Text("lblRoomCode").toStdString(), Code());
    EXPECT_EQ(Text("lblRoomCodeCaption"), "Room code");
    EXPECT_TRUE(Child<QLabel>("lblRoomCodeCaption")->isVisibleTo(window.get()));
    const QString code = QString::fromStdString(Code());
    QString spelt;
    for (const QChar c : code) spelt += QString(c) + " ";
    EXPECT_EQ(AccessibleName(*Child<QLabel>("lblRoomCode")), "Room code: " + spelt.trimmed());
    const QImage drawn = Child<QLabel>("imgQrCode")->pixmap().toImage();
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_RGB32),
              QrCodeImage(address + "?code=" + code, 6).convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(drawn.convertToFormat(QImage::Format_RGB32),
              QrCodeImage(address, 6).convertToFormat(QImage::Format_RGB32));
    EXPECT_FALSE(Child<QComboBox>("cboAddress")->isEnabled()) << "one address for the room's life";
}

// A saved or printed join address keeps working from one party to the next: the room takes the
// last party's port again, unless another program holds it, and then remembers the new one.
TEST_F(PartyHostWindowTest, ThePortStaysFromOnePartyToTheNextUnlessItIsTaken) {
    const quint16 port = window->Server()->Port();
    window.reset();
    window = NewWindow();
    OpenOnLoopback(*window);
    ASSERT_NE(window->Server(), nullptr);
    EXPECT_EQ(window->Server()->Port(), port);
    window.reset();
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, port));
    window = NewWindow();
    OpenOnLoopback(*window);
    ASSERT_NE(window->Server(), nullptr) << "the room opens on another port";
    const quint16 next = window->Server()->Port();
    EXPECT_NE(next, port);
    other.close();
    window.reset();
    window = NewWindow();
    OpenOnLoopback(*window);
    ASSERT_NE(window->Server(), nullptr);
    EXPECT_EQ(window->Server()->Port(), next);
}

TEST_F(PartyHostWindowTest, FollowsThePlayersAndTheTurnsWithoutTheWords) {
    auto* players = Child<QListWidget>("lstPlayers");
    auto* start = Child<QPushButton>("cmdStart");
    EXPECT_FALSE(start->isEnabled()) << "nobody to play yet";
    Phone ana(*window->Server());
    Phone bo(*window->Server());
    ASSERT_FALSE(ana.Join(Code(), "Ana").is_null());
    ASSERT_FALSE(bo.Join(Code(), "<b>Bo</b>").is_null());
    ASSERT_EQ(players->count(), 2);
    EXPECT_EQ(players->item(1)->text(), "\u2068<b>Bo</b>\u2069")
        << "a name is text, never markup, isolated";
    EXPECT_TRUE(start->isEnabled());
    start->click();
    EXPECT_EQ(Text("lblProgress"), "\u2068Ana\u2069's turn: word 1 of 2");
    ana.Send({{"type", "answer"}, {"text", "secretword"}});
    ASSERT_TRUE(WaitUntil([&] { return Text("lblProgress").contains("word 2"); }));
    EXPECT_EQ(Text("lblProgress"), "\u2068<b>Bo</b>\u2069's turn: word 2 of 2");
    EXPECT_TRUE(Child<QTextEdit>("txtTale")->isHidden()) << "no story shown during play";
    bo.Send({{"type", "answer"}, {"text", "<i>hat</i>"}});
    ASSERT_TRUE(WaitUntil([&] { return Text("lblProgress") == "The story is finished!"; }));

    EXPECT_FALSE(Child<QTextEdit>("txtTale")->isHidden());
    QTextDocument* tale = Child<QTextEdit>("txtTale")->document();
    const QString text = tale->toPlainText();
    EXPECT_TRUE(text.contains("A \u2068secretword\u2069 \u2068<i>hat</i>\u2069."))
        << text.toStdString();
    struct Mark {
        QString word;
        QString name;
    };
    for (const Mark& mark : {Mark{"secretword", "Ana"}, Mark{"<i>hat</i>", "<b>Bo</b>"}}) {
        QTextCursor cursor(tale);
        cursor.setPosition(static_cast<int>(text.indexOf(mark.word)) + 1);
        const QTextCharFormat format = cursor.charFormat();
        EXPECT_GE(format.fontWeight(), QFont::Bold) << mark.word.toStdString();
        EXPECT_EQ(format.toolTip(), mark.name);
        EXPECT_NE(format.foreground().color(), kBlue) << "in the player's own colour";
    }
    EXPECT_EQ(Text("lblCredits"), "Words by \u2068Ana\u2069 and \u2068<b>Bo</b>\u2069");
    EXPECT_EQ(Child<QLabel>("lblCredits")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(Child<QPushButton>("cmdAgain")->isEnabled());
    Child<QPushButton>("cmdAgain")->click();
    EXPECT_EQ(Text("lblProgress"), "\u2068<b>Bo</b>\u2069's turn: word 1 of 2")
        << "the next player begins";
}

// Skip this turn waits for a story with someone else present to take the turn.
TEST_F(PartyHostWindowTest, SkipsTheTurnToTheNextPlayerWhileAnotherIsPresent) {
    auto* skip = Child<QPushButton>("cmdSkip");
    Phone ana(*window->Server());
    Phone bo(*window->Server());
    ASSERT_FALSE(ana.Join(Code(), "Ana").is_null());
    ASSERT_FALSE(bo.Join(Code(), "Bo").is_null());
    EXPECT_FALSE(skip->isEnabled()) << "no story yet";
    Child<QPushButton>("cmdStart")->click();
    ASSERT_TRUE(skip->isEnabled());
    skip->click();
    EXPECT_EQ(Text("lblProgress"), "\u2068Bo\u2069's turn: word 1 of 2");
    EXPECT_EQ(
        bo.NextState([](const json& s) { return s.contains("request"); })["request"]["number"], 1)
        << "Bo's phone was not asked";
    ana.Send({{"type", "leave"}});
    ASSERT_TRUE(WaitUntil([&] { return !skip->isEnabled(); })) << "Bo is alone in the story";
    EXPECT_EQ(Text("lblProgress"), "\u2068Bo\u2069's turn: word 1 of 2");
}

// Remove player acts on the player chosen in the list, who stays chosen as the list is drawn
// again, and only on one present; when the last one goes, the window says the story was put away.
TEST_F(PartyHostWindowTest, RemovesThePlayerChosenInTheList) {
    auto* players = Child<QListWidget>("lstPlayers");
    auto* remove = Child<QPushButton>("cmdRemove");
    Phone ana(*window->Server());
    Phone bo(*window->Server());
    auto cy = std::make_unique<Phone>(*window->Server());
    for (auto [phone, name] :
         {std::pair{&ana, "Ana"}, std::pair{&bo, "Bo"}, std::pair{cy.get(), "Cy"}})
        ASSERT_FALSE(phone->Join(Code(), name).is_null()) << name;
    EXPECT_FALSE(remove->isEnabled()) << "no one chosen";
    players->setCurrentRow(1);
    EXPECT_TRUE(remove->isEnabled());
    cy.reset();  // the list is drawn again as Cy's phone drops
    ASSERT_TRUE(WaitUntil([&] { return players->item(2)->text() == "\u2068Cy\u2069 (away)"; }));
    ASSERT_EQ(players->selectedItems().size(), 1);
    EXPECT_EQ(players->selectedItems()[0]->text(), "\u2068Bo\u2069")
        << "the choice moved to another player";
    remove->click();
    ASSERT_TRUE(WaitUntil([&] { return bo.closed; })) << "Bo's phone stayed open";
    EXPECT_EQ(static_cast<int>(bo.CloseCode()), static_cast<int>(PartyClose::Removed));
    EXPECT_EQ(bo.CloseReason(), CloseText(PartyClose::Removed));
    ASSERT_EQ(players->count(), 2);
    EXPECT_EQ(players->item(0)->text(), "\u2068Ana\u2069");
    EXPECT_EQ(players->item(1)->text(), "\u2068Cy\u2069 (away)");
    EXPECT_FALSE(remove->isEnabled()) << "the removed player is still chosen";

    Child<QPushButton>("cmdStart")->click();
    ana.Send({{"type", "answer"}, {"text", "red"}});
    ASSERT_TRUE(WaitUntil([&] { return Text("lblProgress").contains("word 2"); }));
    ana.Send({{"type", "leave"}});
    ASSERT_TRUE(WaitUntil([&] { return players->item(0)->text() == "\u2068Ana\u2069 (left)"; }));
    players->setCurrentRow(0);
    EXPECT_FALSE(remove->isEnabled()) << "Ana has left already";
    players->setCurrentRow(1);
    ASSERT_TRUE(remove->isEnabled());
    remove->click();
    EXPECT_EQ(window->Server()->CurrentRoom().Phase(), SessionPhase::Idle);
    EXPECT_EQ(Text("lblProgress").toStdString(), kEveryoneLeftText);
    EXPECT_EQ(players->count(), 0);
}

// At the end the story is read aloud sentence by sentence, each marked in the story as it is said,
// the title and author above it left alone; Read aloud waits for the story.
TEST_F(PartyHostWindowTest, ReadsTheFinishedStoryAloudMarkingEachSentence) {
    window->ReadThrough(engine.Maker());
    auto* read = Child<QPushButton>("cmdRead");
    EXPECT_FALSE(read->isEnabled()) << "nothing to read before the end";
    Phone ana(*window->Server());
    ASSERT_FALSE(ana.Join(Code(), "Ana").is_null());
    Child<QPushButton>("cmdStart")->click();
    ana.Send({{"type", "answer"}, {"text", "tall. Very"}});
    ASSERT_TRUE(WaitUntil([&] { return Text("lblProgress").contains("word 2"); }));
    ana.Send({{"type", "answer"}, {"text", "hat"}});
    ASSERT_TRUE(WaitUntil([&] { return Text("lblProgress") == "The story is finished!"; }));

    auto* tale = Child<QTextEdit>("txtTale");
    ASSERT_TRUE(read->isEnabled());
    read->click();
    // The answers come isolated, U+2068 before and U+2069 after, neither seen nor spoken.
    const std::vector<QString> sentences = {"A \u2068tall.", "Very\u2069 \u2068hat\u2069."};
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        ASSERT_TRUE(WaitUntil([&] { return engine.Log().said.size() == i + 1; }));
        EXPECT_EQ(engine.Log().said[i].trimmed(), sentences[i]);
        const QList<QTextEdit::ExtraSelection> marked = tale->extraSelections();
        ASSERT_EQ(marked.size(), 1);
        EXPECT_EQ(marked[0].cursor.selectedText().trimmed(), sentences[i]);
        engine.FinishSentence();
    }
    ASSERT_TRUE(WaitUntil([&] { return tale->extraSelections().isEmpty(); }))
        << "the mark goes once the story is read";
    EXPECT_TRUE(tale->toPlainText().startsWith("Two Words\nby Quorvane\n"));
}

// The party is served on the window's thread: a speech server that stops answering, held up on
// the speech thread, keeps neither Stop reading nor Play again nor the next phone's word waiting.
TEST_F(PartyHostWindowTest, AHungSpeechServerKeepsNeitherTheHostNorThePhonesWaiting) {
    window->ReadThrough(engine.Maker());
    Phone ana(*window->Server());
    ASSERT_FALSE(ana.Join(Code(), "Ana").is_null());
    Child<QPushButton>("cmdStart")->click();
    for (const char* word : {"tall", "hat"}) {
        ana.Send({{"type", "answer"}, {"text", word}});
        ASSERT_TRUE(WaitUntil([&] { return !Text("lblProgress").contains("word 1"); }));
    }
    ASSERT_TRUE(WaitUntil([&] { return Text("lblProgress") == "The story is finished!"; }));

    engine.Hang();
    Child<QPushButton>("cmdRead")->click();
    ASSERT_TRUE(WaitUntil([&] { return engine.Held() == 1; })) << "the speech thread is held up";
    Child<QPushButton>("cmdStop")->click();
    EXPECT_TRUE(WaitUntil([&] { return Child<QPushButton>("cmdRead")->isEnabled(); }, 1000));
    Child<QPushButton>("cmdAgain")->click();
    EXPECT_TRUE(WaitUntil([&] { return Text("lblProgress").contains("word 1 of 2"); }, 1000));
    ana.Send({{"type", "answer"}, {"text", "red"}});
    EXPECT_TRUE(WaitUntil([&] { return Text("lblProgress").contains("word 2 of 2"); }, 1000))
        << "the phone's word was taken";
    EXPECT_EQ(engine.Log().callsOnTheWindowThread, 0);
}

// Read aloud reads the tale on show and nothing else: a player leaving leaves the reading be, and
// once everyone has left and the tale is put away there is nothing to read.
TEST_F(PartyHostWindowTest, ReadAloudReadsOnlyTheTaleOnShow) {
    window->ReadThrough(engine.Maker());
    Phone ana(*window->Server());
    Phone bo(*window->Server());
    ASSERT_FALSE(ana.Join(Code(), "Ana").is_null());
    ASSERT_FALSE(bo.Join(Code(), "Bo").is_null());
    Child<QPushButton>("cmdStart")->click();
    ana.Send({{"type", "answer"}, {"text", "tall"}});
    ASSERT_TRUE(WaitUntil([&] { return Text("lblProgress").contains("word 2"); }));
    bo.Send({{"type", "answer"}, {"text", "hat"}});
    ASSERT_TRUE(WaitUntil([&] { return Text("lblProgress") == "The story is finished!"; }));
    auto* read = Child<QPushButton>("cmdRead");
    auto* stop = Child<QPushButton>("cmdStop");
    read->click();
    ASSERT_TRUE(WaitUntil([&] { return engine.Log().said.size() == 1; }));
    bo.Send({{"type", "leave"}});
    ASSERT_TRUE(WaitUntil(
        [&] { return Child<QListWidget>("lstPlayers")->item(1)->text().endsWith("(left)"); }));
    EXPECT_TRUE(stop->isEnabled()) << "still reading";
    EXPECT_EQ(engine.Log().stops, 0);
    ana.Send({{"type", "leave"}});
    ASSERT_TRUE(WaitUntil([&] { return window->Server()->CurrentRoom().EveryoneLeft(); }));
    EXPECT_TRUE(WaitUntil([&] { return engine.Log().stops == 1; }))
        << "the reading ends with the tale";
    EXPECT_FALSE(read->isEnabled()) << "the tale was put away";
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(Child<QTextEdit>("txtTale")->isHidden());
}

// Each player's name stands under their words, as on the phones, and a screen reader is given the
// same; the story's own words have nothing under them.
TEST_F(PartyHostWindowTest, TheFinishedStoryNamesEachPlayerUnderTheirWords) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Phone ana(*window->Server());
    Phone bo(*window->Server());
    ASSERT_FALSE(ana.Join(Code(), "Ana").is_null());
    ASSERT_FALSE(bo.Join(Code(), "Bo").is_null());
    Child<QPushButton>("cmdStart")->click();
    ana.Send({{"type", "answer"}, {"text", "enormous"}});
    ASSERT_TRUE(WaitUntil([&] { return Text("lblProgress").contains("word 2"); }));
    bo.Send({{"type", "answer"}, {"text", "teapot"}});
    ASSERT_TRUE(WaitUntil([&] { return Text("lblProgress") == "The story is finished!"; }));
    auto* tale = Child<QTextEdit>("txtTale");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(tale)->text(QAccessible::Description),
              "Who said what: \u2068Ana\u2069: \u2068enormous\u2069; \u2068Bo\u2069: "
              "\u2068teapot\u2069");
    const QImage drawn = tale->viewport()->grab().toImage();
    const QColor base = tale->palette().color(QPalette::Base);
    // Whether anything is drawn in the band under the word at `position`, as wide as the word.
    const auto inkUnder = [&](const QString& word) {
        QTextCursor cursor(tale->document());
        cursor.setPosition(static_cast<int>(tale->toPlainText().indexOf(word)));
        const QRect first = tale->cursorRect(cursor);
        cursor.setPosition(cursor.position() + static_cast<int>(word.size()));
        const QRect band(first.left(), first.bottom() + 1,
                         tale->cursorRect(cursor).left() - first.left(),
                         tale->fontMetrics().height() / 2);
        int ink = 0;
        for (int y = band.top(); y <= band.bottom(); ++y) {
            for (int x = band.left(); x <= band.right(); ++x) ink += drawn.pixelColor(x, y) != base;
        }
        return ink;
    };
    EXPECT_GT(inkUnder("enormous"), 10) << "Ana's name";
    EXPECT_GT(inkUnder("teapot"), 10) << "Bo's name";
    EXPECT_EQ(inkUnder(" A "), 0) << "the story's own words are nobody's";
}

// Closing the window ends the party for every phone, so during a story the host is asked first;
// before it starts and once it is over the window just closes.
TEST_F(PartyHostWindowTest, ClosingMidStoryAsksFirst) {
    struct Case {
        const char* what;
        int answers;  // -1: in the lobby
        MessageAnswer answer;
        bool byEscape;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"in the lobby", -1, MessageAnswer::No, false, true},
        {"mid-story, kept open", 1, MessageAnswer::No, false, false},
        {"mid-story, kept open by Escape too", 1, MessageAnswer::No, true, false},
        {"mid-story, closed", 1, MessageAnswer::Yes, false, true},
        {"at the end", 2, MessageAnswer::No, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window = NewWindow();
        OpenOnLoopback(*window);
        ASSERT_NE(window->Server(), nullptr);
        Phone ana(*window->Server());
        PlayWith(ana, c.answers);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        messages.shown.clear();
        messages.answer = c.answer;
        if (c.byEscape)
            QTest::keyClick(window.get(), Qt::Key_Escape);
        else
            window->close();
        const bool midStory = c.answers == 1;
        ASSERT_EQ(messages.shown.size(), midStory ? 1u : 0u);
        if (midStory) {
            EXPECT_EQ(messages.shown[0].text, kCloseMidStoryQuestion);
            EXPECT_EQ(messages.shown[0].style, MessageStyle::KeepOrDiscard);
        }
        EXPECT_EQ(window->isVisible(), !c.closes);
        EXPECT_EQ(ana.closed, false) << "the phone goes with the server, not before";
    }
}

TEST_F(PartyHostWindowTest, ClosingTheWindowStopsTheServer) {
    // The port is read first, since the server can no longer be asked once the window is gone.
    const quint16 port = window->Server()->Port();
    window.reset();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    EXPECT_FALSE(socket.waitForConnected(1000));
}

// A story that fails the check opens no room, and a room open on a story that breaks afterwards
// starts nothing, so no phone meets the fault: the host is told where it is, mends it and tries
// again.
TEST(PartyHostFaultyStory, TheHostIsToldWhereTheStoryFailsAndNoPhoneMeetsIt) {
    zt::testing::TemporarySettings settings;
    zt::testing::TempDir folder;
    zt::testing::RecordingMessages messages;
    const std::string path = folder.Write("BROKEN.ZTB", "Broken\nQuorvane\nA [an adjective dog.\n");
    PartyHostWindow window(path, "Broken", messages);
    const auto progress = [&] { return window.findChild<QLabel*>("lblProgress")->text(); };
    const QString mend = ". Mend it with File \u25b8 Edit Zanytale\u2026, then try again.";
    OpenOnLoopback(window);
    EXPECT_EQ(window.Server(), nullptr);
    EXPECT_EQ(progress(),
              "This Zanytale cannot be played to its end: line 3, column 3: this \"[\" "
              "has no closing \"]\"" +
                  mend);
    EXPECT_TRUE(window.findChild<QPushButton*>("cmdOpen")->isEnabled());

    folder.Write("BROKEN.ZTB", kStory);
    OpenOnLoopback(window);
    ASSERT_NE(window.Server(), nullptr);
    EXPECT_EQ(progress(), "Waiting for players to join…");
    Phone ana(*window.Server());
    ASSERT_FALSE(ana.Join(window.Server()->CurrentRoom().Code(), "Ana").is_null());
    auto* start = window.findChild<QPushButton*>("cmdStart");
    folder.Write("BROKEN.ZTB", "Broken\nQuorvane\nA [] and {7}.\n");
    start->click();
    EXPECT_EQ(window.Server()->CurrentRoom().Phase(), SessionPhase::Idle);
    EXPECT_EQ(progress(),
              "This Zanytale cannot be played to its end: line 3, column 3: these "
              "brackets hold no request: write what to ask for between them (2 errors "
              "in all)" +
                  mend);
    EXPECT_FALSE(progress().contains('\r'));
    Phone bo(*window.Server());
    ASSERT_FALSE(bo.Join(window.Server()->CurrentRoom().Code(), "Bo").is_null());
    EXPECT_TRUE(progress().startsWith("This Zanytale cannot")) << "until it is mended";

    folder.Write("BROKEN.ZTB", kStory);
    start->click();
    for (Phone* phone : {&ana, &bo}) {
        const json turn = (phone == &ana ? ana : bo).NextState([](const json& s) {
            return s.contains("request") || s.value("phase", "") == "playing";
        });
        EXPECT_EQ(turn["phase"], "playing");
    }
    ana.Send({{"type", "answer"}, {"text", "tall"}});
    ASSERT_TRUE(WaitUntil([&] { return progress().contains("word 2"); }));
    bo.Send({{"type", "answer"}, {"text", "hat"}});
    ASSERT_TRUE(WaitUntil([&] { return progress() == "The story is finished!"; }));
    folder.Write("BROKEN.ZTB", "Broken\nQuorvane\n{3}\n");
    window.findChild<QPushButton*>("cmdAgain")->click();
    EXPECT_EQ(window.Server()->CurrentRoom().Phase(), SessionPhase::Finished)
        << "Play again keeps the finished story";
    EXPECT_TRUE(
        progress().startsWith("This Zanytale cannot be played to its end: line 3, column 1: "))
        << progress().toStdString();
    EXPECT_FALSE(window.findChild<QTextEdit*>("txtTale")->isHidden());
    for (Phone* phone : {&ana, &bo}) {
        for (const json& message : phone->received)
            EXPECT_NE(message.value("phase", ""), "stopped");
    }
}

TEST(PartyHostMenu, WithNoStoryChosenTheMenuSaysToChooseOne) {
    zt::testing::TempDir folder;
    // The folder does hold a story, so the message comes from none being chosen and not from an
    // empty folder.
    folder.Write("TWO.ZTB", kStory);
    zt::testing::RecordingMessages messages;
    MainWindow main(
        folder.Folder(), [] { return 1; }, messages);
    QAction* party = main.findChild<QAction*>("fParty");
    ASSERT_NE(party, nullptr);
    // The ampersand marks the menu mnemonic, which is part of the action's text.
    EXPECT_EQ(party->text(), "Join from &phones\u2026");
    party->trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kChooseForPartyMessage);
    EXPECT_EQ(main.findChild<PartyHostWindow*>(), nullptr);
}

TEST(QrCodeImage, HasTheQuietZoneAndAFinderPatternInTheCorner) {
    // Three pixels to a module gives every module a middle pixel to sample, and makes the image
    // (25 + 8) * 3 = 99 pixels wide.
    const int module = 3;
    const QImage image = QrCodeImage("http://192.168.1.20:8080/", module);
    ASSERT_FALSE(image.isNull());
    // Version 2 at level M holds this address: 25 modules and 4 of quiet zone on each side.
    EXPECT_EQ(image.width(), (25 + 8) * module);
    // Turns module coordinates, counted from the code's corner inside the quiet zone, into the
    // module's middle pixel. Module (0, 0) is read at (0 + 4) * 3 + 1 = 13 in both directions.
    const auto dark = [&](int x, int y) {
        return image.pixelColor((x + 4) * module + 1, (y + 4) * module + 1) == Qt::black;
    };
    EXPECT_EQ(image.pixelColor(1, 1), Qt::white);
    // The finder pattern: a dark ring, a light ring, a dark 3 x 3 centre.
    EXPECT_TRUE(dark(0, 0) && dark(6, 0) && dark(0, 6) && dark(6, 6));
    // Modules 1 and 5 on the diagonal lie on the light ring, between the dark ring at 0 and 6 and
    // the centre at 2 to 4.
    EXPECT_FALSE(dark(1, 1) || dark(5, 5));
    EXPECT_TRUE(dark(2, 2) && dark(3, 3) && dark(4, 4));
}

}  // namespace
}  // namespace zt
