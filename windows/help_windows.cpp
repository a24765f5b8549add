// The three help windows: how to play, how to write a story file, and the parts of speech.
#include "windows/help_windows.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <utility>

#include "catalogue/story_folders.h"
#include "common/app_values.h"
#include "fileutil/folders.h"
#include "windows/classic_look.h"

namespace zt {

namespace {

// Caption, client size and look that the three help windows share.
void SetUpHelpWindow(QDialog& window, const QString& name, const QString& caption,
                     const QSize& client) {
    window.setObjectName(name);
    window.setWindowTitle(caption);
    UseClassicFrame(window);
    window.setFont(ClassicFont(8.25));
    window.resize(client);
}

// An opaque, top-aligned label that wraps `text` at word boundaries and cuts off what is too long.
void AddParagraph(QDialog& window, const char* name, const QRect& place, const QString& text) {
    QLabel* label = MakeLabel(&window, name, text, place);
    label->setWordWrap(true);
    label->setAutoFillBackground(true);
    ShrinkToFit(*label);
}

// The old text speaks of the program's own folder; the player's own folder is where stories go now.
QString OwnStoryFolder() {
    const std::string folder = UserStoryFolder();
    return QString::fromStdString(folder.empty() ? "~/.local/share/zanytales/stories/"
                                                 : WithHomeAsTilde(folder));
}

// The room between the window's edges and the part below the old text, and between paragraphs.
constexpr int kTodayMargin = 16;
constexpr int kTodayGap = 4;

QLabel* AddTodayLabel(QDialog& window, const QByteArray& name, const QString& text, int top) {
    const int width = window.width() - 2 * kTodayMargin;
    QLabel* label = MakeLabel(&window, name.constData(), text, QRect(kTodayMargin, top, width, 0));
    label->setWordWrap(true);
    label->resize(width, label->heightForWidth(width));
    return label;
}

// Adds, below everything the window shows, a rule, the heading and `paragraphs`, and makes the
// window that much taller; what was there keeps its place and size.
void AddTodayPart(QDialog& window, const QStringList& paragraphs) {
    int top = window.height() + kTodayMargin;
    auto* rule = new QFrame(&window);
    rule->setObjectName("lineToday");
    rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    rule->setGeometry(kTodayMargin, top, window.width() - 2 * kTodayMargin, 2);
    top += 2 + kTodayGap;
    QLabel* heading = AddTodayLabel(window, "lblToday", kTodayHeading, top);
    heading->setFont(ClassicFont(9.75));
    heading->resize(heading->width(), heading->heightForWidth(heading->width()));
    top += heading->height() + kTodayGap;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const QLabel* label =
            AddTodayLabel(window, "lblToday" + QByteArray::number(i + 1), paragraphs[i], top);
        top += label->height() + kTodayGap;
    }
    window.resize(window.width(), top + kTodayMargin - kTodayGap);
}

}  // namespace

QStringList HowPlayToday() {
    return {
        "The list shows the stories beside the program and those in your own story folder, " +
            OwnStoryFolder() +
            ".  File \u25B8 Open a Zanytale file\u2026 plays a story file "
            "from anywhere.",
        "File \u25B8 Play together\u2026 (or the Play together button) seats two to eight "
        "players at the keyboard: each is asked for a word by name in turn, and the finished "
        "story marks who said what in each player's colour and underline, with the names "
        "under it.  File \u25B8 Join from phones\u2026 lets everyone answer on their own phone "
        "on the home network, joining with the QR code or the address and room code shown.",
        "Right-click the finished story to copy it or save it as text or PDF.  File \u25B8 New "
        "Zanytale\u2026 opens the story workshop, to write your own (see How to create).",
    };
}

QStringList HowMakeToday() {
    return {
        "Save your stories in your own story folder, " + OwnStoryFolder() +
            "; the list shows them at once.  The program folder is shared and often cannot be "
            "written to.",
        "File \u25B8 New Zanytale\u2026 opens the story workshop: it colours the requests, tags "
        "and repeats, checks the story as you type, tries it with F5 and saves it into your "
        "folder.  File \u25B8 Edit Zanytale\u2026 opens the story chosen in the list.",
        "In a terminal, zanytales-cli --check STORY.ZTB lists every fault of a story with its "
        "line and column.",
        "A story can be played by the whole family: File \u25B8 Play together\u2026 at one "
        "keyboard, taking turns, or File \u25B8 Join from phones\u2026, each on a phone.",
    };
}

QStringList EnglishToday() {
    return {
        "How to create your own Zanytales, in the Help menu of the main window, tells where your "
        "stories go on this computer (" +
            OwnStoryFolder() + ") and how the story workshop helps to write them.",
    };
}

QStringList HowPlayParagraphs() {
    // This window makes its own double-quote character rather than using the shared one.
    const QString quote(QChar(34));
    return {
        QStringLiteral("Zanytales is a whacky pass-time with only one purpose - laughs.  Each "
                       "Zanytale") +
            " consists of a paragraph that relates a story, history lesson, classified ad, or" +
            " anything else.  However it contains missing words such as nouns and adjectives." +
            " Before reading the Zanytale you are prompted to provide the missing words.  The" +
            " fun begins when you are done.  When done, the Zanytale is revealed in its" +
            " entirety and all missing words are filled in with the words provided by you." +
            " Since you had no idea how the words would read once in context, the finished" +
            " product is usually hilarious.  (Note, you can change the type size of the "
            "finished Zanytale" +
            " display by clicking on one of the " + quote + "A" + quote + " buttons.)",
        QStringLiteral(" Besides playing Zanytales, you can create your own Zanytales and watch "
                       "the fun") +
            " while your family and friends play the game with your creations.  Click on" +
            " the " + quote + "How to create your own Zanytales" + quote + " item under the " +
            quote + "Help" + quote + " menu option to learn how to do this.  Its easy.",
        QStringLiteral(" If you really like this game, a $5 contribution would be appreciated. "
                       " Send to") +
            " " + " " + " ",
    };
}

QStringList HowMakeLines() {
    const QString quote = QString::fromStdString(Quote);
    return {
        "  A Zanytale is a flat text file. You can use any text editor, such as NotePad, to create",
        "  a Zanytale.  To be automatically included in the opening Zanytale selection list you "
        "must save",
        "  your completed text file in the same folder (directory) as the Zanytales.exe file and "
        "it",
        "  must have a file name extension of " + quote + ".ZTB" + quote +
            ".  For example HISTORY.ZTB",
        "",
        "  The Zanytale text file is made up of three sections as follows:  (1) The first line is "
        "the",
        "  title of the Zanytale.  It's best if the title is less than 20 characters long, but "
        "this",
        "  is not a requirement.  (2) The second line is the name of the author.  If you don't",
        "  know the author's name then leave the second line blank.  Blank or not, there MUST",
        "  always be a second line.  Finally, (3) is the text of the Zanytale itself and can be of",
        "  any length (as long as it fits in the fininshed Zanytale display box), but one medium "
        "size",
        "  paragraph is best. It always starts on the third line.",
        "",
        "  Zanytale text is free form, but wherever you want a word or phrase to be inserted by "
        "the",
        "  player include what is wanted within square brackets. For example, " + quote +
            "That man has a [an",
        "  adjective] [a noun]." + quote + " would prompt the player for " + quote +
            "an adjective" + quote + " and then for " + quote + "a noun" + quote + ".",
        "  Suppose the player responded with " + quote + "huge" + quote + " and " + quote + "nose" +
            quote + " respectively.  Then the final Zanytale",
        "  would read " + quote + "That man has a huge nose." + quote +
            "  Note that the spacing is maintained.  If you",
        "  had wrote " + quote + "That man has a[an adjective][a noun]." + quote +
            " instead, the final result would have",
        "  been " + quote + "That man has ahugenose." + quote + ".",
        "",
        "  In your story, you may insert a previous response any number of times.  This is done",
        "  by adding a " + quote + "/" + quote +
            " plus a reference digit (0 - 9) to the end of the bracketed response request",
        "  in question and then using that digit enclosed in braces wherever you want that "
        "response",
        "  repeated.  For example, suppose you wanted to repeat the user's response to the above",
        "  adjective later in you story.  Then you would write the above as " + quote +
            "That man has a",
        "  [an adjective/4] [a noun]." + quote +
            " The digit 4 tags the adjective. It can be any single digit that",
        "  has not already been used. Now later, you may have that same adjective repeated by",
        "  inserting {4} at the point where you want the insertion.  For example, your story may",
        "  later say " + quote + "That man also has a {4} house and a {4} barn." + quote +
            " For this, the final Zanytale",
        "  would read " + quote + "That man also has a huge house and a huge barn." + quote + ".",
        "",
        "  Well, it's that simple.  I hope you have fun with your imagination. -Tavi",
    };
}

QStringList EnglishLines() {
    return {
        "",
        "  NOUN:  A noun is a word that names something such as a person, place, or thing.  For",
        "  example, John, car, zebra, year, hat, inch, and New York are all nouns.",
        "",
        "  PRONOUN:  A pronoun is a word that substitutes for a noun.  For example, she, me, it,",
        "  they, and I are all pronouns.",
        "",
        "  VERB:  A verb is an action word.  For example, ran, solved, played, read, and drank",
        "  are all verbs.",
        "",
        "  ADJECTIVE:  An adjective is a word that modifies a noun or pronoun.  For example",
        "  silly, courageous, hot, blue, long, and old are all adjectives.",
        "",
        "  ADVERB:  An adverb is a word that modifies a verb.  For example, slowly, now,",
        "  quietly, and gracefully are all adverbs.",
        "",
        "  PREPOSITION: A preposition is a word that shows the relationship between other words",
        "  in a sentence.  For example, under, across, after, among, and down are all "
        "prepositions.",
        "",
        "  CONJUNCTION: A conjunction is a word that connects other words.  For example, and,",
        "  or, and but are all conjunctions.",
        "",
        "  INTERJECTION:  An interjection is a word that expresses a sudden emotion or strong",
        "  feeling.  For example, oh! and heavens!  are both interjections (also called",
        "  exclamations).",
    };
}

HowPlay::HowPlay(QWidget* parent) : QDialog(parent) {
    SetUpHelpWindow(*this, QStringLiteral("HowPlay"), QStringLiteral("How to play ZANYTALES"),
                    TwipsRect(0, 0, 7365, 5205).size());
    // Not centred: the client area's top-left corner has its own place on the screen.
    setGeometry(TwipsRect(1095, 1485, 7365, 5205).translated(screen()->geometry().topLeft()));

    // Created bottom of the z-order first, so that each later control lies over the one before.
    const QStringList paragraphs = HowPlayParagraphs();
    AddParagraph(*this, "Label1", TwipsRect(240, 240, 6855, 1875), paragraphs[0]);
    AddParagraph(*this, "Label2", TwipsRect(240, 2160, 6855, 1095), paragraphs[1]);
    AddParagraph(*this, "Label3", TwipsRect(240, 3240, 6915, 1275), paragraphs[2]);
    AddOkButton(*this, TwipsRect(3180, 4620, 1155, 435), *this)->setFocus();
    AddTodayPart(*this, HowPlayToday());
}

DrawnLinesWindow::DrawnLinesWindow(QStringList lines, QWidget* parent)
    : QDialog(parent), lines_(std::move(lines)) {}

void DrawnLinesWindow::PlaceLines(const QRect& okPlace) {
    const QFont fitted = FontFittingLines(font(), lines_, size(), okPlace);
    const QFontMetrics metrics(fitted);
    int top = 0;
    for (qsizetype i = 0; i < lines_.size(); ++i, top += metrics.lineSpacing()) {
        // An empty line is only a gap between paragraphs, with nothing to read.
        if (lines_[i].trimmed().isEmpty()) continue;
        const QByteArray name = "Line" + QByteArray::number(i + 1);
        QLabel* label = MakeLabel(this, name.constData(), lines_[i],
                                  QRect(0, top, width(), metrics.lineSpacing()));
        label->setFont(fitted);
        SetTextColour(*label, Qt::black);
    }
}

void DrawnLinesWindow::showEvent(QShowEvent* event) {
    // A window restored by the system is not moved again; only an opening centres it.
    if (!event->spontaneous()) CentreOnScreen(*this);
    QDialog::showEvent(event);
}

HowMake::HowMake(QWidget* parent) : DrawnLinesWindow(HowMakeLines(), parent) {
    SetUpHelpWindow(*this, QStringLiteral("HowMake"), QStringLiteral("How to create a ZANYTALE"),
                    TwipsRect(0, 0, 7995, 6525).size());
    const QRect okPlace = TwipsRect(6600, 6000, 1215, 435);
    PlaceLines(okPlace);
    AddOkButton(*this, okPlace, *this)->setFocus();
    AddTodayPart(*this, HowMakeToday());
}

English::English(QWidget* parent) : DrawnLinesWindow(EnglishLines(), parent) {
    SetUpHelpWindow(*this, QStringLiteral("English"), QStringLiteral("English parts of speach"),
                    TwipsRect(0, 0, 7980, 5580).size());
    const QRect okPlace = TwipsRect(3900, 5100, 1155, 435);
    PlaceLines(okPlace);
    QPushButton* ok = AddOkButton(*this, okPlace, *this);
    ok->setDefault(true);
    ok->setFocus();
    AddTodayPart(*this, EnglishToday());
}

void ShowHowPlay(QWidget* parent) {
    HowPlay window(parent);
    window.exec();
}

void ShowHowMake(QWidget* parent) {
    HowMake window(parent);
    window.exec();
}

void ShowEnglish(QWidget* parent) {
    English window(parent);
    window.exec();
}

}  // namespace zt
