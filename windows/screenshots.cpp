// zanytales-screenshots: renders every window to PNG files: the main window, the play window at its
// first prompt and with the story finished in larger type (the first story of a folder, played
// with made-up answers), the same story at the largest type scrolled down and with its context
// menu open, the window grown larger, a request too long for its panel, the story workshop over a
// faulty story, the help windows and the About window.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <iostream>

#include "common/app_values.h"
#include "common/text.h"
#include "windows/about_window.h"
#include "windows/help_windows.h"
#include "windows/main_window.h"
#include "windows/story_workshop.h"
#include "windows/window_words.h"

namespace {

constexpr int kMostResponses = 100;
constexpr std::array<const char*, 8> kAnswers{"wobbly",  "pickles", "Uncle Bart", "yodelling",
                                              "custard", "sock",    "moose",      "Yikes"};

class PrintedMessages : public zt::MessageBoxService {
  public:
    zt::MessageAnswer Show(const std::string& text, const std::string& title,
                           zt::MessageStyle) override {
        std::cerr << title << ": " << zt::NormaliseLineBreaks(text) << "\n";
        return zt::MessageAnswer::Ok;
    }
};

bool Save(QWidget& window, const QString& file) {
    const bool saved = window.grab().save(file);
    if (!saved) std::cerr << "zanytales-screenshots: cannot write " << file.toStdString() << "\n";
    return saved;
}

// Shows `window` as the player would see it, saves it, and closes it again.
bool SaveShown(QWidget& window, const QString& file) {
    window.show();
    QApplication::processEvents();
    const bool saved = Save(window, file);
    window.close();
    return saved;
}

bool SaveHelpAndAbout(const QIcon& icon, const QString& output) {
    zt::HowPlay howPlay;
    zt::HowMake howMake;
    zt::English english;
    zt::About16 about(icon, QString::fromStdString(zt::ProductCode));
    return SaveShown(howPlay, output + "help-how-to-play.png") &&
           SaveShown(howMake, output + "help-how-to-create.png") &&
           SaveShown(english, output + "help-parts-of-speech.png") &&
           SaveShown(about, output + "about.png");
}

// Answers every request until the finished story is on show.
void PlayToTheEnd(QWidget& play) {
    auto* response = play.findChild<QLineEdit*>("txtUser");
    auto* next = play.findChild<QPushButton*>("cmdNext");
    const auto* story = play.findChild<QPlainTextEdit*>("lblText");
    for (std::size_t i = 0; story->toPlainText().isEmpty() && i < kMostResponses; ++i) {
        response->setText(kAnswers[i % kAnswers.size()]);
        next->click();
    }
}

// The largest type step, the story scrolled a third of the way down.
bool SaveLargestTypeScrolled(QWidget& play, const QString& file) {
    for (int step = 0; step < 5; ++step) play.findChild<QPushButton*>("cmdBig")->click();
    auto* story = play.findChild<QPlainTextEdit*>("lblText");
    QApplication::processEvents();
    story->verticalScrollBar()->setValue(story->verticalScrollBar()->maximum() / 3);
    return Save(play, file);
}

// The window made larger, as a player drags it or maximizes it: the story box takes the room.
bool SaveGrown(QWidget& play, const QString& file) {
    auto* story = play.findChild<QPlainTextEdit*>("lblText");
    story->verticalScrollBar()->setValue(0);
    const QSize own = play.size();
    play.resize(960, 640);
    QApplication::processEvents();
    const bool saved = Save(play, file);
    play.resize(own);
    return saved;
}

// The story box's context menu, open over the window: the menu is a window of its own, so it is
// drawn onto the picture of the play window where it stands.
bool SaveContextMenu(QWidget& play, const QString& file) {
    auto* story = play.findChild<QPlainTextEdit*>("lblText");
    const QPoint spot = story->viewport()->rect().center();
    bool saved = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        QImage picture = play.grab().toImage();
        QPainter painter(&picture);
        painter.drawPixmap(play.mapFromGlobal(menu->pos()), menu->grab());
        painter.end();
        saved = picture.save(file);
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, spot, story->viewport()->mapToGlobal(spot));
    QApplication::sendEvent(story->viewport(), &event);
    if (!saved) std::cerr << "zanytales-screenshots: cannot write " << file.toStdString() << "\n";
    return saved;
}

// Plays, in a folder of its own, a story whose first request is too long for the prompt panel.
bool SaveLongRequest(zt::MessageBoxService& messages, const QString& file) {
    QTemporaryDir folder;
    QFile story(folder.filePath("LONG.ZTB"));
    if (!story.open(QIODevice::WriteOnly)) return false;
    story.write(
        "A Title That Is Far Too Long For The Card\r\nSomebody With A Rather Long Name\r\n"
        "We met [the name of a place you would never want to go on holiday] today.\r\n");
    story.close();
    zt::MainWindow main(QDir::toNativeSeparators(folder.path()).toStdString(), zt::SystemMonth,
                        messages);
    main.findChild<QListWidget*>("lstGames")->setCurrentRow(0);
    bool saved = false;
    QTimer::singleShot(0, [&] {
        QWidget* play = QApplication::activeModalWidget();
        saved = Save(*play, file);
        play->close();
    });
    main.findChild<QPushButton*>("cmdPlay")->click();
    return saved;
}

// A story with a trap and two faults, as a new writer might type it.
constexpr const char* kFaultyStory =
    "A Picnic Gone Very Wrong\r\nQuorvane\r\n"
    "Once upon a time a [an adjective] [an animal/1] found a [a noun] in the garden.\r\n"
    "The {1} shouted \"[an exclamation]!\" and ran off. Later the {2} ran [a verb.\r\n";

bool SaveWorkshop(zt::MessageBoxService& messages, const QString& file) {
    const QTemporaryDir folder;
    QFile story(folder.filePath("PICNIC.ZTB"));
    if (!story.open(QIODevice::WriteOnly) || story.write(kFaultyStory) < 0) return false;
    story.close();
    zt::StoryWorkshop workshop(story.fileName().toStdString(), messages, nullptr);
    return SaveShown(workshop, file);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: zanytales-screenshots OUTPUT-FOLDER STORY-FOLDER\n";
        return 2;
    }
    // The windows as a player of the locale's language sees them.
    zt::SpeakTheLocalesLanguage();
    QApplication application(argc, argv);
    zt::ShowWindowsInTheLocalesLanguage(application);
    const QString output = QString::fromLocal8Bit(argv[1]) + "/";
    PrintedMessages messages;
    zt::MainWindow main(argv[2], zt::SystemMonth, messages);
    main.show();
    bool saved = Save(main, output + "main.png");

    main.findChild<QListWidget*>("lstGames")->setCurrentRow(0);
    bool played = false;
    QTimer::singleShot(0, [&] {
        QWidget* play = QApplication::activeModalWidget();
        played = true;
        play->findChild<QLineEdit*>("txtUser")->setText(kAnswers[0]);
        saved = Save(*play, output + "play-prompt.png") && saved;
        PlayToTheEnd(*play);
        play->findChild<QPushButton*>("cmdBig")->click();  // one step up, easier to read
        saved = Save(*play, output + "play-finished.png") && saved;
        saved = SaveLargestTypeScrolled(*play, output + "play-finished-24pt-scrolled.png") && saved;
        saved = SaveContextMenu(*play, output + "play-context-menu.png") && saved;
        saved = SaveGrown(*play, output + "play-grown.png") && saved;
        play->close();
    });
    main.findChild<QPushButton*>("cmdPlay")->click();
    saved = SaveLongRequest(messages, output + "play-long-request.png") && saved;
    saved = SaveWorkshop(messages, output + "workshop.png") && saved;
    saved = SaveHelpAndAbout(main.windowIcon(), output) && saved;
    if (!played) std::cerr << "zanytales-screenshots: no story to play in " << argv[2] << "\n";
    return saved && played ? 0 : 1;
}
