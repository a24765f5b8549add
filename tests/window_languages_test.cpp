// Every desktop window in the test language its process runs in (LANGUAGE=en@pseudo or
// ar@pseudo): each text a person reads comes from the catalogue, none is clipped or covered by
// another, the fixed places mirror right to left, and a story keeps its own direction.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/app_values.h"
#include "language/translate.h"
#include "tests/test_support.h"
#include "tests/window_test_support.h"
#include "windows/about_window.h"
#include "windows/fitted_label.h"
#include "windows/help_windows.h"
#include "windows/main_window.h"
#include "windows/party_host_window.h"
#include "windows/picture_box.h"
#include "windows/play_window.h"
#include "windows/players_dialog.h"
#include "windows/qt_message_box.h"
#include "windows/read_aloud.h"
#include "windows/story_box.h"
#include "windows/story_workshop.h"
#include "windows/window_words.h"

namespace zt::testing {
namespace {

const std::vector<std::string> kStory{"Picnic", "Aunt Mo",
                                      "We ate [a food] under a [an adjective] tree."};
const std::vector<std::string> kPlayers{"Ana", "Ben"};

// What the windows show that is no text of theirs: the story's own words, the players' names
// and words, and the maker's name and notice. Everything else is the catalogue's, in the test
// languages always between ⟦ and ⟧.
// The notices first: the maker's name is in them.
const QStringList kData{"ZanyTales (c) 2026 Quorvane",
                        "(c) 2026",
                        QString::fromStdString(MakerTitle),
                        QString::fromStdString(ProductCode),
                        "Picnic",
                        "Aunt Mo",
                        "a food",
                        "an adjective",
                        "Ana",
                        "Ben"};

// Whether the process was started in the right-to-left test language.
bool RightToLeftLanguage() {
    return qEnvironmentVariable("LANGUAGE").startsWith("ar");
}

// `text` with the catalogue's parts and the data taken out: a letter left is a text shown in
// English that never went through the catalogue.
QString UncataloguedPart(QString text) {
    text.remove(QRegularExpression("⟦[^⟧]*⟧"));
    for (const QString& data : kData) text.remove(data);
    return text;
}

bool Uncatalogued(const QString& text) {
    return UncataloguedPart(text).contains(QRegularExpression("[A-Za-z]"));
}

// Every text of `window` a person reads or hears: its title, its controls' texts, tooltips,
// accessible names and descriptions, placeholders, captions and tabs, and its actions' texts.
QStringList ReadableTexts(const QWidget& window) {
    QStringList texts{window.windowTitle(), window.accessibleName()};
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible()) continue;
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
        if (const auto* label = qobject_cast<const QLabel*>(widget)) texts << label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            texts << button->text();
        }
        if (const auto* box = qobject_cast<const QGroupBox*>(widget)) texts << box->title();
        if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
            texts << line->placeholderText();
        }
        // The edit menus Qt makes for its entry boxes.
        std::unique_ptr<QMenu> menu;
        QWidget* editable = const_cast<QWidget*>(widget);  // making a menu changes nothing
        if (auto* line = qobject_cast<QLineEdit*>(editable)) {
            menu.reset(line->createStandardContextMenu());
        }
        if (auto* text = qobject_cast<QPlainTextEdit*>(editable)) {
            menu.reset(text->createStandardContextMenu());
        }
        for (const QAction* action : menu ? menu->actions() : QList<QAction*>()) {
            texts << action->text();
        }
        if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
            for (int tab = 0; tab < tabs->count(); ++tab) texts << tabs->tabText(tab);
        }
    }
    for (const QAction* action : window.findChildren<QAction*>()) {
        texts << action->text() << action->toolTip();
    }
    // A menu command's shortcut, after a tab, is Qt's name for the keys.
    for (QString& text : texts) text = text.section('\t', 0, 0);
    return texts;
}

// The text a label or a button shows: a button's, and a label's that names a buddy, without the
// "&" of the access key.
QString Caption(const QWidget& widget) {
    const auto* label = qobject_cast<const QLabel*>(&widget);
    if (label != nullptr && label->buddy() == nullptr) return label->text();
    const QString text =
        label != nullptr ? label->text() : static_cast<const QAbstractButton&>(widget).text();
    return QString(text).remove(QRegularExpression("&(?!&)"));
}

// The part of `widget`, in its parent, that its text or itself takes up: a label's text where
// its alignment puts it, any other control whole.
QRect TakenPlace(const QWidget& widget) {
    const auto* label = qobject_cast<const QLabel*>(&widget);
    if (label == nullptr) return widget.geometry();
    const QRect room = label->contentsRect();
    const int flags =
        static_cast<int>(QStyle::visualAlignment(label->layoutDirection(), label->alignment())) |
        (label->wordWrap() ? Qt::TextWordWrap : 0);
    // A label draws nowhere outside itself; a text too long for it is found clipped.
    return label->fontMetrics()
        .boundingRect(room, flags, Caption(*label))
        .intersected(label->rect())
        .translated(label->pos());
}

// Whether the text of a label or a button has room in it as drawn: a label's whole text, wrapped
// where it wraps, in its contents; a button's caption within its frame.
bool TextFits(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->wordWrap()) return label->heightForWidth(label->width()) <= label->height();
        const QRect room = label->contentsRect();
        const QFontMetrics metrics = label->fontMetrics();
        return metrics.horizontalAdvance(Caption(*label)) <= room.width() &&
               metrics.height() <= room.height();
    }
    const auto& button = static_cast<const QAbstractButton&>(widget);
    const int frame = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    return button.fontMetrics().horizontalAdvance(Caption(button)) <= button.width() - 2 * frame;
}

// A control that shows a text of its own to be measured: a label with text (an elided one fits
// by eliding) or a button with a caption.
bool ShowsText(const QWidget& widget) {
    if (dynamic_cast<const FittedLabel*>(&widget) != nullptr) return false;
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) return !label->text().isEmpty();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        return !button->text().isEmpty();
    }
    return false;
}

// A control that the player reads or works: text-showing ones, entry boxes and lists. Pictures,
// picture buttons, panels and click spots may touch or lie under others.
bool TakesPart(const QWidget& widget) {
    return ShowsText(widget) || qobject_cast<const QLineEdit*>(&widget) != nullptr ||
           qobject_cast<const QListWidget*>(&widget) != nullptr;
}

// What is wrong with `window` as laid out now: texts not from the catalogue, texts clipped,
// controls over one another; one line each, empty when all is well.
QStringList Faults(const QWidget& window) {
    QStringList faults;
    for (const QString& text : ReadableTexts(window)) {
        if (Uncatalogued(text)) faults << "not from the catalogue: " + text;
    }
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible()) continue;
        if (ShowsText(*widget) && !TextFits(*widget)) {
            faults << "clipped: " + widget->objectName() + " " + Caption(*widget);
        }
    }
    QList<const QWidget*> parents{&window};
    for (const QWidget* widget : window.findChildren<QWidget*>()) parents << widget;
    for (const QWidget* parent : parents) {
        if (parent->layout() != nullptr) continue;  // a layout keeps its controls apart itself
        std::vector<const QWidget*> parts;
        for (const QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible() && !child->isWindow() && TakesPart(*child))
                parts.push_back(child);
        }
        for (std::size_t a = 0; a < parts.size(); ++a) {
            for (std::size_t b = a + 1; b < parts.size(); ++b) {
                if (TakenPlace(*parts[a]).intersects(TakenPlace(*parts[b]))) {
                    faults << "overlapping: " + parts[a]->objectName() + " and " +
                                  parts[b]->objectName();
                }
            }
        }
    }
    return faults;
}

class WindowLanguagesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // gettext reads LANGUAGE in any locale but C's.
        qputenv("LANG", "en_US.UTF-8");
        SpeakTheLocalesLanguage();
        ShowWindowsInTheLocalesLanguage(*qApp);
    }

    void SetUp() override { path_ = folder_.Write("PICNIC.ZTB", StoryBytes(kStory)); }

    // Shows `window` at its own size and reports its faults.
    static void ExpectReadable(QWidget& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(Faults(window), QStringList()) << window.objectName().toStdString();
    }

    // Plays the story in a window made by `make`, checking it at the request and finished.
    static void PlayAndCheck(const std::function<void()>& show) {
        const ModalOutcome outcome = RunModal(show, [](QDialog& play) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&play));
            EXPECT_EQ(Faults(play), QStringList()) << "at the request";
            for (const char* word : {"pie", "tall"}) {
                Find<QLineEdit>(play, "txtUser").setText(word);
                Click(Find(play, "cmdNext"));
            }
            EXPECT_EQ(Faults(play), QStringList()) << "finished";
            // Played together, the list of who said what.
            auto& whoSaidWhat = Find<QAction>(play, "actReadWhoSaidWhat");
            if (whoSaidWhat.isEnabled()) {
                EXPECT_TRUE(RunModal([&] { whoSaidWhat.trigger(); },
                                     [](QDialog& list) {
                                         EXPECT_EQ(Faults(list), QStringList()) << "who said what";
                                         list.reject();
                                     })
                                .opened);
            }
            play.accept();
        });
        EXPECT_TRUE(outcome.opened);
    }

    TempDir folder_;
    std::string path_;
    RecordingMessages messages_;
};

TEST_F(WindowLanguagesTest, TheTestLanguageIsSpoken) {
    EXPECT_EQ(InterfaceRightToLeft(), RightToLeftLanguage());
    EXPECT_EQ(QApplication::layoutDirection(),
              RightToLeftLanguage() ? Qt::RightToLeft : Qt::LeftToRight);
    EXPECT_TRUE(QTr("&File").startsWith("⟦"));
}

TEST_F(WindowLanguagesTest, EveryWindowIsReadAllInTheLanguage) {
    const QIcon icon;
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> windows{
        {"main",
         [&] {
             return std::make_unique<MainWindow>(
                 folder_.Folder(), [] { return 1; }, messages_);
         }},
        {"how to play", [] { return std::make_unique<HowPlay>(); }},
        {"how to make", [] { return std::make_unique<HowMake>(); }},
        {"parts of speech", [] { return std::make_unique<English>(); }},
        {"about", [&] { return std::make_unique<About16>(icon, "ZT11A"); }},
        {"players", [] { return std::make_unique<PlayersDialog>(nullptr, true); }},
        {"workshop",
         [&] { return std::make_unique<StoryWorkshop>("", messages_, nullptr, nullptr); }},
        {"party host",
         [&] { return std::make_unique<PartyHostWindow>(path_, "Picnic", messages_); }},
        {"voice", [] {
             return std::make_unique<ReadingVoiceDialog>(std::vector<SpeakerVoice>{}, "", 0,
                                                         nullptr);
         }}};
    for (const auto& [name, make] : windows) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QWidget> window = make();
        ExpectReadable(*window);
    }
}

TEST_F(WindowLanguagesTest, ThePlayWindowIsReadAllInTheLanguageAloneAndTogether) {
    PlayAndCheck([&] {
        PlayWindow play(path_, "Picnic", messages_, nullptr);
        play.ShowModal();
    });
    PlaySession night(Seating::Players);
    ASSERT_EQ(night.SetPlayers(kPlayers).problem, NameListProblem::None);
    PlayAndCheck([&] {
        PlayWindow play(path_, "Picnic", messages_, nullptr, night);
        play.ShowModal();
    });
}

TEST_F(WindowLanguagesTest, TheFileDialogIsReadAllInTheLanguage) {
    MainWindow main(
        folder_.Folder(), [] { return 1; }, messages_);
    main.show();
    const ModalOutcome outcome = RunModal([&] { Find<QAction>(main, "fOpen").trigger(); },
                                          [](QDialog& dialog) {
                                              ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
                                              EXPECT_EQ(Faults(dialog), QStringList());
                                              dialog.reject();
                                          });
    EXPECT_TRUE(outcome.opened);
}

TEST_F(WindowLanguagesTest, MessageBoxesSayTheirButtonsInTheLanguage) {
    QtMessageBox boxes;
    for (const MessageStyle style : {MessageStyle::Information, MessageStyle::Question,
                                     MessageStyle::YesNoCancel, MessageStyle::KeepOrDiscard}) {
        SCOPED_TRACE(StyleName(style));
        const ModalOutcome outcome = RunModal(
            [&] { boxes.Show(Tr("The Zanytale could not be printed."), MakerTitle, style); },
            [](QDialog& box) {
                EXPECT_EQ(Faults(box), QStringList());
                box.reject();
            });
        EXPECT_TRUE(outcome.opened);
    }
}

// The words and the list drawn on a window's backdrop, which is not mirrored: they keep their
// spots on it.
const QStringList kOnTheBackdrop{"lstGames", "lblTitle", "lblAuthor", "Label4"};

// Every control placed at a fixed spot in `mirrored` sits where the same control of
// `unmirrored` sits, mirrored within its parent, or on the backdrop where it is drawn on it.
void ExpectMirrored(const QWidget& mirrored, const QWidget& unmirrored) {
    int compared = 0;
    for (const QWidget* control : mirrored.findChildren<QWidget*>()) {
        const QWidget* parent = control->parentWidget();
        if (control->isWindow() || parent->layout() != nullptr || control->objectName().isEmpty() ||
            !control->isVisible()) {
            continue;
        }
        const auto* twin = unmirrored.findChild<QWidget*>(control->objectName());
        if (twin == nullptr || twin->parentWidget()->objectName() != parent->objectName()) continue;
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_EQ(control->y(), twin->y());
        if (kOnTheBackdrop.contains(control->objectName())) {
            const QWidget& backdrop = Find(*parent, "Image1");
            EXPECT_EQ(control->x() - backdrop.x(),
                      twin->x() - Find(*twin->parentWidget(), "Image1").x());
        } else {
            EXPECT_EQ(control->x(), parent->width() - twin->x() - twin->width());
        }
        ++compared;
    }
    EXPECT_GT(compared, 5);
}

// Each window as the language lays it out, beside its twin turned the other way: the one laid
// out right to left is the other's mirror image.
TEST_F(WindowLanguagesTest, FixedPlacesAreMirroredRightToLeft) {
    const Qt::LayoutDirection other = RightToLeftLanguage() ? Qt::LeftToRight : Qt::RightToLeft;
    const auto compare = [&](QWidget& inTheLanguage, QWidget& turned) {
        turned.setLayoutDirection(other);
        for (QWidget* window : {&inTheLanguage, &turned}) {
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        EXPECT_EQ(inTheLanguage.isRightToLeft(), RightToLeftLanguage());
        if (RightToLeftLanguage()) {
            ExpectMirrored(inTheLanguage, turned);
        } else {
            ExpectMirrored(turned, inTheLanguage);
        }
    };
    MainWindow main(
        folder_.Folder(), [] { return 1; }, messages_);
    MainWindow mainTurned(
        folder_.Folder(), [] { return 1; }, messages_);
    compare(main, mainTurned);
    PlayWindow play(path_, "Picnic", messages_, nullptr);
    PlayWindow playTurned(path_, "Picnic", messages_, nullptr);
    compare(play, playTurned);
    HowPlay help;
    HowPlay helpTurned;
    compare(help, helpTurned);
}

// A path in a sentence read right to left keeps its slashes where they are: it is isolated, as
// its line in the About window shows; a left-to-right sentence takes it as it is.
TEST_F(WindowLanguagesTest, APathKeepsItsOrderInARightToLeftSentence) {
    const QString line = AboutFolderLine();
    const qsizetype start = line.indexOf(QChar(0x2068));
    EXPECT_EQ(start >= 0, RightToLeftLanguage());
    if (start >= 0) {
        EXPECT_GT(line.indexOf(QChar(0x2069), start), start) << "closed";
    }
}

TEST_F(WindowLanguagesTest, AStoryKeepsItsOwnDirectionWhateverTheInterfaces) {
    const struct {
        const char* story;
        Qt::LayoutDirection direction;
    } cases[] = {{"The cat sat on a mat.", Qt::LeftToRight},
                 {"جلس القط على الحصيرة.", Qt::RightToLeft},
                 {"\"¡Hola!\" dijo el gato.", Qt::LeftToRight},
                 {"«שלום» אמר החתול.", Qt::RightToLeft}};
    QWidget window;
    StoryBox box(&window, "lblText", QRect(0, 0, 300, 200));
    window.show();
    // The box as the language lays it out, then turned the other way and back again.
    for (const Qt::LayoutDirection interface :
         {QApplication::layoutDirection(), Qt::RightToLeft, Qt::LeftToRight}) {
        window.setLayoutDirection(interface);
        for (const auto& [story, direction] : cases) {
            SCOPED_TRACE(std::string(story) +
                         (interface == Qt::RightToLeft ? " in rtl" : " in ltr"));
            box.ShowStory(story);
            EXPECT_EQ(box.document()->firstBlock().textDirection(), direction);
        }
    }
}

}  // namespace
}  // namespace zt::testing
