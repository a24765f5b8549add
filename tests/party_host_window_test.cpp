// The desktop's party host window: the room it opens on loopback, its QR code and room code, the
// players as they join shown as text, turns shown without their words, the host skipping a turn
// and removing a player, the finished story with who said what, and the server stopping with the
// window. Also the File menu's way in.
#include "windows/party_host_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "fake_speaker.h"
#include "party_phone.h"
#include "party_server/party_server.h"
#include "test_support.h"
#include "windows/classic_look.h"
#include "windows/main_window.h"

namespace zt {
namespace {

using nlohmann::json;
using testing::Phone;
using testing::WaitUntil;

constexpr char kStory[] = "Two Words\nQuorvane\nA [an adjective] [a noun].\n";

// Every case, whichever runs alone, has its application.
class WithApplication : public ::testing::Environment {
  public:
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
const auto* const kApplication = ::testing::AddGlobalTestEnvironment(new WithApplication);

class PartyHostWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<PartyHostWindow>(folder.Write("TWO.ZTB", kStory), "Two Words");
        auto* addresses = window->findChild<QComboBox*>("cboAddress");
        ASSERT_NE(addresses, nullptr);
        // Tests listen on loopback only.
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
        addresses->setCurrentIndex(loopback);
        window->findChild<QPushButton*>("cmdOpen")->click();
        ASSERT_NE(window->Server(), nullptr);
    }
    template <typename T>
    T* Child(const char* name) {
        T* child = window->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QString Text(const char* label) { return Child<QLabel>(label)->text(); }
    std::string Code() const { return window->Server()->CurrentRoom().Code(); }

    zt::testing::TempDir folder;
    testing::FakeEngine engine;  // the window may read aloud through it
    std::unique_ptr<PartyHostWindow> window;
};

TEST_F(PartyHostWindowTest, ShowsWhereToJoinWithItsQrCodeAndTheRoomCode) {
    const QString address = window->Server()->JoinAddress();
    EXPECT_TRUE(address.startsWith("http://127.0.0.1:")) << address.toStdString();
    EXPECT_EQ(Text("lblJoinAddress"), "Join at " + address);
    EXPECT_EQ(Text("lblRoomCode").toStdString(), Code());
    EXPECT_EQ(Text("lblRoomCodeCaption"), "Room code");
    EXPECT_TRUE(Child<QLabel>("lblRoomCodeCaption")->isVisibleTo(window.get()));
    EXPECT_FALSE(Child<QLabel>("imgQrCode")->pixmap().isNull());
    EXPECT_FALSE(Child<QComboBox>("cboAddress")->isEnabled()) << "one address for the room's life";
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
    EXPECT_EQ(Text("lblProgress").toStdString(), kEveryoneLeftMessage);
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

TEST_F(PartyHostWindowTest, ClosingTheWindowStopsTheServer) {
    const quint16 port = window->Server()->Port();
    window.reset();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    EXPECT_FALSE(socket.waitForConnected(1000));
}

TEST(PartyHostMenu, WithNoStoryChosenTheMenuSaysToChooseOne) {
    zt::testing::TempDir folder;
    folder.Write("TWO.ZTB", kStory);
    zt::testing::RecordingMessages messages;
    MainWindow main(
        folder.Folder(), [] { return 1; }, messages);
    QAction* party = main.findChild<QAction*>("fParty");
    ASSERT_NE(party, nullptr);
    EXPECT_EQ(party->text(), "Join from &phones\u2026");
    party->trigger();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, kChooseForPartyMessage);
    EXPECT_EQ(main.findChild<PartyHostWindow*>(), nullptr);
}

TEST(QrCodeImage, HasTheQuietZoneAndAFinderPatternInTheCorner) {
    const int module = 3;
    const QImage image = QrCodeImage("http://192.168.1.20:8080/", module);
    ASSERT_FALSE(image.isNull());
    // Version 2 at level M holds this address: 25 modules and 4 of quiet zone on each side.
    EXPECT_EQ(image.width(), (25 + 8) * module);
    const auto dark = [&](int x, int y) {
        return image.pixelColor((x + 4) * module + 1, (y + 4) * module + 1) == Qt::black;
    };
    EXPECT_EQ(image.pixelColor(1, 1), Qt::white);
    // The finder pattern: a dark ring, a light ring, a dark 3 x 3 centre.
    EXPECT_TRUE(dark(0, 0) && dark(6, 0) && dark(0, 6) && dark(6, 6));
    EXPECT_FALSE(dark(1, 1) || dark(5, 5));
    EXPECT_TRUE(dark(2, 2) && dark(3, 3) && dark(4, 4));
}

}  // namespace
}  // namespace zt
