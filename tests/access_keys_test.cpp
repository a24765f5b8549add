// Every window's access keys: no letter after an "&" is taken twice among a window's buttons,
// labels and menu titles, nor among the items of one menu, the finished story's included.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/temporary_settings.h"
#include "tests/test_support.h"
#include "tests/window_test_support.h"
#include "windows/about_window.h"
#include "windows/help_windows.h"
#include "windows/main_window.h"
#include "windows/party_host_window.h"
#include "windows/play_window.h"
#include "windows/players_dialog.h"
#include "windows/read_aloud.h"
#include "windows/story_box.h"
#include "windows/story_workshop.h"

namespace zt::testing {
namespace {

// The access key of `text`: the character after a lone "&", in lower case.
std::optional<QChar> AccessKey(const QString& text) {
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != u'&') continue;
        if (text[at + 1] == u'&') {
            ++at;  // "&&" shows an ampersand
            continue;
        }
        return text[at + 1].toLower();
    }
    return std::nullopt;
}

// Each access key that more than one of `texts` takes, with the texts that take it.
std::vector<std::string> KeysTakenTwice(const QStringList& texts) {
    std::map<QChar, QStringList> takers;
    for (const QString& text : texts) {
        if (const std::optional<QChar> key = AccessKey(text)) takers[*key].append(text);
    }
    std::vector<std::string> twice;
    for (const auto& [key, named] : takers) {
        if (named.size() > 1) twice.push_back(named.join(" / ").toStdString());
    }
    return twice;
}

// What takes the window's own access keys: its buttons, the labels that name a control, and
// the menu bar's menus.
QStringList WindowTexts(const QWidget& window) {
    QStringList texts;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(&window)) texts.append(button->text());
    }
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->buddy() != nullptr && label->isVisibleTo(&window)) texts.append(label->text());
    }
    for (const QMenuBar* bar : window.findChildren<QMenuBar*>()) {
        for (const QAction* action : bar->actions()) texts.append(action->text());
    }
    return texts;
}

QStringList MenuTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (action->isVisible() && !action->isSeparator()) texts.append(action->text());
    }
    return texts;
}

// The items of the finished story's context menu, read while it is up.
QStringList StoryMenuTexts(StoryBox& box) {
    QStringList texts;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        texts = MenuTexts(*menu);
        menu->close();
    });
    const QPoint middle = box.viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, middle, box.viewport()->mapToGlobal(middle));
    QApplication::sendEvent(box.viewport(), &event);
    return texts;
}

// The window's keys, and each of its menus' keys, taken once each.
void ExpectEachKeyOnce(const QWidget& window) {
    SCOPED_TRACE(window.objectName().toStdString());
    const QStringList texts = WindowTexts(window);
    EXPECT_FALSE(texts.isEmpty()) << "every window has a button with a key";
    EXPECT_EQ(KeysTakenTwice(texts), std::vector<std::string>{});
    for (const QMenu* menu : window.findChildren<QMenu*>()) {
        SCOPED_TRACE(menu->title().toStdString());
        EXPECT_EQ(KeysTakenTwice(MenuTexts(*menu)), std::vector<std::string>{});
    }
}

class AccessKeysTest : public ::testing::Test {
  protected:
    // Plays the story to its end in a play window, alone or in `night`, and checks the window's
    // keys and its story menu's once it is finished.
    void CheckFinishedPlayWindow(PlaySession* night) {
        const std::string path = folder_.Write("STORY.ZTB", kStory);
        std::unique_ptr<PlayWindow> play =
            night != nullptr
                ? std::make_unique<PlayWindow>(path, "Keys", messages_, nullptr, *night)
                : std::make_unique<PlayWindow>(path, "Keys", messages_, nullptr);
        const ModalOutcome outcome =
            RunModal([&] { play->ShowModal(); },
                     [&](QDialog& window) {
                         auto& answerBox = Find<QLineEdit>(window, "txtUser");
                         for (const char* word : {"tall", "hat"}) {
                             answerBox.setText(word);
                             QTest::keyClick(&answerBox, Qt::Key_Return);
                         }
                         ASSERT_TRUE(answerBox.isReadOnly()) << "finished";
                         ExpectEachKeyOnce(window);
                         const QStringList menu = StoryMenuTexts(Find<StoryBox>(window, "lblText"));
                         EXPECT_GE(menu.size(), 8);
                         EXPECT_EQ(KeysTakenTwice(menu), std::vector<std::string>{});
                         Click(Find(window, "cmdDone"));
                     });
        EXPECT_TRUE(outcome.opened && !outcome.leftOpen);
    }

    static constexpr char kStory[] = "Keys\nAnn\nA [an adjective] [a noun].\n";
    TemporarySettings settings_;
    TempDir folder_;
    RecordingMessages messages_;
};

TEST_F(AccessKeysTest, ThePlayWindowAloneAndTogetherTakesEachKeyOnce) {
    CheckFinishedPlayWindow(nullptr);
    PlaySession night(Seating::Players);
    ASSERT_EQ(night.SetPlayers({"Ana", "Ben"}).problem, NameListProblem::None);
    CheckFinishedPlayWindow(&night);
}

TEST_F(AccessKeysTest, EveryOtherWindowTakesEachKeyOnce) {
    const std::string path = folder_.Write("STORY.ZTB", kStory);
    const std::vector<std::function<std::unique_ptr<QWidget>()>> windows{
        [&] {
            return std::make_unique<MainWindow>(
                folder_.Folder(), [] { return 1; }, messages_);
        },
        [&] { return std::make_unique<PartyHostWindow>(path, "Keys", messages_); },
        [] {
            auto players = std::make_unique<PlayersDialog>(nullptr, true);
            while (players->Rows() < PlayersDialog::kMostPlayers) players->AddPlayer();
            return players;
        },
        [&] { return std::make_unique<StoryWorkshop>(path, messages_, [](const std::string&) {}); },
        [] {
            return std::make_unique<ReadingVoiceDialog>(
                std::vector<SpeakerVoice>{{"Amy", QLocale(QLocale::English)}}, "Amy", 0, nullptr);
        },
        [] { return std::make_unique<About16>(QIcon(), "ZT11A"); },
        [] { return std::make_unique<HowPlay>(); },
        [] { return std::make_unique<HowMake>(); },
        [] { return std::make_unique<English>(); },
    };
    for (const auto& make : windows) ExpectEachKeyOnce(*make());
}

}  // namespace
}  // namespace zt::testing
