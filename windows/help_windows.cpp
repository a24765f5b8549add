// The three help windows: how to play, how to write a story file, and the parts of speech.
#include "windows/help_windows.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <QTextLayout>
#include <utility>

#include "catalogue/story_folders.h"
#include "common/app_values.h"
#include "fileutil/folders.h"
#include "language/translate.h"
#include "windows/classic_look.h"
#include "windows/growing_layout.h"
#include "windows/window_words.h"

namespace zt {

namespace {

// Caption, client size and look that the three help windows share.
void SetUpHelpWindow(QDialog& window, const QString& name, const QString& caption,
                     const QSize& client) {
    // The constructors call this before adding any control: labels inherit the font set here, and
    // the later steps measure against the client size set here.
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
    // Shrinking comes last because it depends on the label's text, place and wrapping, and on the
    // font inherited from the window.
    ShrinkToFit(*label);
}

// The old text speaks of the program's own folder; the player's own folder is where stories go now.
QString OwnStoryFolder() {
    // An empty result means no folder could be named, and the text then shows the usual location
    // instead of leaving a hole in the sentence.
    const std::string folder = UserStoryFolder();
    return QString::fromStdString(folder.empty() ? "~/.local/share/zanytales/stories/"
                                                 : WithHomeAsTilde(folder));
}

// How much smaller the type gets each time lines too long are broken again.
constexpr double kLineBreakingStep = 0.25;

// Each of `lines` that `font` draws wider than `width` broken into lines that fit, between words
// where the language has spaces and anywhere in a word too long for a line, each keeping the
// indent of the line it came from.
QStringList BrokenToWidth(const QStringList& lines, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    QStringList broken;
    for (const QString& line : lines) {
        const qsizetype indentLength =
            line.size() - QString(line).remove(QRegularExpression("^ +")).size();
        const QString indent = line.left(indentLength);
        QTextLayout layout(line.mid(indentLength), font);
        QTextOption wrapping;
        wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(wrapping);
        layout.beginLayout();
        for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine()) {
            part.setLineWidth(width - metrics.horizontalAdvance(indent));
            broken << indent + layout.text().mid(part.textStart(), part.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return broken;
}

// The room between the window's edges and the part below the old text, and between paragraphs.
constexpr int kTodayMargin = 16;
constexpr int kTodayGap = 4;

// Makes a label as wide as the window less both margins and just as high as its text needs. A
// window 491 pixels wide gives 491 - 32 = 459 pixels for the text.
QLabel* AddTodayLabel(QDialog& window, const QByteArray& name, const QString& text, int top) {
    const int width = window.width() - 2 * kTodayMargin;
    QLabel* label = MakeLabel(&window, name.constData(), text, QRect(kTodayMargin, top, width, 0));
    // Wrapping must be on before the height is asked for, since a plain label that does not wrap
    // has no height that depends on its width.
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
    QLabel* heading = AddTodayLabel(window, "lblToday", QTr(kTodayHeading), top);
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
        QFill(QTr("The list shows the stories beside the program and those in your own story "
                  "folder, {folder}.  File ▸ Open a Zanytale file… plays a story file "
                  "from anywhere."),
              {{"folder", InItsOwnOrder(OwnStoryFolder())}}),
        QTr("File ▸ Play together… (or the Play together button) seats two to eight "
            "players at the keyboard: each is asked for a word by name in turn, and the finished "
            "story marks who said what in each player's colour and underline, with the names "
            "under it.  File ▸ Join from phones… lets everyone answer on their own "
            "phone on the home network, joining with the QR code or the address and room code "
            "shown."),
        QTr("Right-click the finished story to copy it or save it as text or PDF.  File ▸ "
            "New Zanytale… opens the story workshop, to write your own (see How to create)."),
    };
}

QStringList HowMakeToday() {
    return {
        QFill(QTr("Save your stories in your own story folder, {folder}; the list shows them at "
                  "once.  The program folder is shared and often cannot be written to."),
              {{"folder", InItsOwnOrder(OwnStoryFolder())}}),
        QTr("File ▸ New Zanytale… opens the story workshop: it colours the requests, "
            "tags and repeats, checks the story as you type, tries it with F5 and saves it into "
            "your folder.  File ▸ Edit Zanytale… opens the story chosen in the list."),
        QTr("In a terminal, zanytales-cli --check STORY.ZTB lists every fault of a story with its "
            "line and column."),
        QTr("A story can be played by the whole family: File ▸ Play together… at one "
            "keyboard, taking turns, or File ▸ Join from phones…, each on a phone."),
    };
}

QStringList EnglishToday() {
    return {
        QFill(QTr("How to create your own Zanytales, in the Help menu of the main window, tells "
                  "where your stories go on this computer ({folder}) and how the story workshop "
                  "helps to write them."),
              {{"folder", InItsOwnOrder(OwnStoryFolder())}}),
    };
}

QStringList HowPlayParagraphs() {
    return {
        QTr("Zanytales is a whacky pass-time with only one purpose - laughs.  Each Zanytale "
            "consists of a paragraph that relates a story, history lesson, classified ad, or "
            "anything else.  However it contains missing words such as nouns and adjectives. "
            "Before reading the Zanytale you are prompted to provide the missing words.  The fun "
            "begins when you are done.  When done, the Zanytale is revealed in its entirety and "
            "all missing words are filled in with the words provided by you. Since you had no "
            "idea how the words would read once in context, the finished product is usually "
            "hilarious.  (Note, you can change the type size of the finished Zanytale display by "
            "clicking on one of the \"A\" buttons.)"),
        QTr(" Besides playing Zanytales, you can create your own Zanytales and watch the fun "
            "while your family and friends play the game with your creations.  Click on the "
            "\"How to create your own Zanytales\" item under the \"Help\" menu option to learn "
            "how to do this.  Its easy."),
        QTr(" If you really like this game, a $5 contribution would be appreciated.  Send to") +
            "   ",
    };
}

// A paragraph of a drawn help window as its lines: the catalogue holds each paragraph whole,
// broken into lines where the language's own text fits the window.
QStringList LinesOf(const char* paragraph) {
    return QTr(paragraph).split('\n');
}

QStringList HowMakeLines() {
    QStringList lines;
    // TRANSLATORS: the paragraphs of "How to create a ZANYTALE" are drawn line by line as they
    // are broken here, each line two spaces in; break yours where they fit the same width.
    for (const char* paragraph :
         {N_("  A Zanytale is a flat text file. You can use any text editor, such as NotePad, to "
             "create\n"
             "  a Zanytale.  To be automatically included in the opening Zanytale selection list "
             "you must save\n"
             "  your completed text file in the same folder (directory) as the Zanytales.exe file "
             "and it\n"
             "  must have a file name extension of \".ZTB\".  For example HISTORY.ZTB"),
          N_("  The Zanytale text file is made up of three sections as follows:  (1) The first "
             "line is the\n"
             "  title of the Zanytale.  It's best if the title is less than 20 characters long, "
             "but this\n"
             "  is not a requirement.  (2) The second line is the name of the author.  If you "
             "don't\n"
             "  know the author's name then leave the second line blank.  Blank or not, there "
             "MUST\n"
             "  always be a second line.  Finally, (3) is the text of the Zanytale itself and can "
             "be of\n"
             "  any length (as long as it fits in the fininshed Zanytale display box), but one "
             "medium size\n"
             "  paragraph is best. It always starts on the third line."),
          N_("  Zanytale text is free form, but wherever you want a word or phrase to be "
             "inserted by the\n"
             "  player include what is wanted within square brackets. For example, \"That man "
             "has a [an\n"
             "  adjective] [a noun].\" would prompt the player for \"an adjective\" and then for "
             "\"a noun\".\n"
             "  Suppose the player responded with \"huge\" and \"nose\" respectively.  Then the "
             "final Zanytale\n"
             "  would read \"That man has a huge nose.\"  Note that the spacing is maintained.  "
             "If you\n"
             "  had wrote \"That man has a[an adjective][a noun].\" instead, the final result "
             "would have\n"
             "  been \"That man has ahugenose.\"."),
          N_("  In your story, you may insert a previous response any number of times.  This is "
             "done\n"
             "  by adding a \"/\" plus a reference digit (0 - 9) to the end of the bracketed "
             "response request\n"
             "  in question and then using that digit enclosed in braces wherever you want that "
             "response\n"
             "  repeated.  For example, suppose you wanted to repeat the user's response to the "
             "above\n"
             "  adjective later in you story.  Then you would write the above as \"That man has "
             "a\n"
             "  [an adjective/4] [a noun].\" The digit 4 tags the adjective. It can be any single "
             "digit that\n"
             "  has not already been used. Now later, you may have that same adjective repeated "
             "by\n"
             "  inserting {4} at the point where you want the insertion.  For example, your story "
             "may\n"
             "  later say \"That man also has a {4} house and a {4} barn.\" For this, the final "
             "Zanytale\n"
             "  would read \"That man also has a huge house and a huge barn.\"."),
          N_("  Well, it's that simple.  I hope you have fun with your imagination. -Tavi")}) {
        // An empty line parts one paragraph from the next.
        if (!lines.isEmpty()) lines << QString();
        lines << LinesOf(paragraph);
    }
    return lines;
}

QStringList EnglishLines() {
    QStringList lines;
    // TRANSLATORS: each part of speech is drawn line by line as it is broken here, each line two
    // spaces in; break yours where they fit the same width.
    for (const char* paragraph :
         {N_("  NOUN:  A noun is a word that names something such as a person, place, or thing.  "
             "For\n"
             "  example, John, car, zebra, year, hat, inch, and New York are all nouns."),
          N_("  PRONOUN:  A pronoun is a word that substitutes for a noun.  For example, she, "
             "me, it,\n"
             "  they, and I are all pronouns."),
          N_("  VERB:  A verb is an action word.  For example, ran, solved, played, read, and "
             "drank\n"
             "  are all verbs."),
          N_("  ADJECTIVE:  An adjective is a word that modifies a noun or pronoun.  For example\n"
             "  silly, courageous, hot, blue, long, and old are all adjectives."),
          N_("  ADVERB:  An adverb is a word that modifies a verb.  For example, slowly, now,\n"
             "  quietly, and gracefully are all adverbs."),
          N_("  PREPOSITION: A preposition is a word that shows the relationship between other "
             "words\n"
             "  in a sentence.  For example, under, across, after, among, and down are all "
             "prepositions."),
          N_("  CONJUNCTION: A conjunction is a word that connects other words.  For example, "
             "and,\n"
             "  or, and but are all conjunctions."),
          N_("  INTERJECTION:  An interjection is a word that expresses a sudden emotion or "
             "strong\n"
             "  feeling.  For example, oh! and heavens!  are both interjections (also called\n"
             "  exclamations).")}) {
        // Each part of speech follows an empty line, the first one too.
        lines << QString() << LinesOf(paragraph);
    }
    return lines;
}

HowPlay::HowPlay(QWidget* parent) : QDialog(parent) {
    SetUpHelpWindow(*this, QStringLiteral("HowPlay"), QTr("How to play ZANYTALES"),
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
    KeepFixedPlaces(*this);
}

// The lines are only stored here. The subclass has not yet set the font and size that fitting
// depends on, so it calls PlaceLines itself afterwards.
DrawnLinesWindow::DrawnLinesWindow(QStringList lines, QWidget* parent)
    : QDialog(parent), lines_(std::move(lines)) {}

void DrawnLinesWindow::PlaceLines(const QRect& okPlace) {
    QFont fitted = FontFittingLines(font(), lines_, size(), okPlace);
    QStringList lines = lines_;
    // Lines too long even in the smallest type are broken again, in the largest type in which
    // all of them then fit.
    for (QFont trying = font();
         !LinesFit(fitted, lines, size(), okPlace) && trying.pointSizeF() >= kSmallestPoints;
         trying.setPointSizeF(trying.pointSizeF() - kLineBreakingStep)) {
        lines = BrokenToWidth(lines_, trying, width());
        fitted = FontFittingLines(trying, lines, size(), okPlace);
    }
    const int spacing = LineSpacing(fitted, lines);
    int top = 0;
    for (qsizetype i = 0; i < lines.size(); ++i, top += spacing) {
        // An empty line is only a gap between paragraphs, with nothing to read.
        if (lines[i].trimmed().isEmpty()) continue;
        const QByteArray name = "Line" + QByteArray::number(i + 1);
        QLabel* label =
            MakeLabel(this, name.constData(), lines[i], QRect(0, top, width(), spacing));
        label->setFont(fitted);
        SetTextColour(*label, Qt::black);
    }
}

// Centring waits for the window to be shown because the constructor of a subclass still changes
// its height through AddTodayPart. Doing it earlier would centre the shorter window.
void DrawnLinesWindow::showEvent(QShowEvent* event) {
    // A window restored by the system is not moved again; only an opening centres it.
    if (!event->spontaneous()) CentreOnScreen(*this);
    QDialog::showEvent(event);
}

HowMake::HowMake(QWidget* parent) : DrawnLinesWindow(HowMakeLines(), parent) {
    SetUpHelpWindow(*this, QStringLiteral("HowMake"), QTr("How to create a ZANYTALE"),
                    TwipsRect(0, 0, 7995, 6525).size());
    const QRect okPlace = TwipsRect(6600, 6000, 1215, 435);
    PlaceLines(okPlace);
    AddOkButton(*this, okPlace, *this)->setFocus();
    AddTodayPart(*this, HowMakeToday());
    KeepFixedPlaces(*this);
}

English::English(QWidget* parent) : DrawnLinesWindow(EnglishLines(), parent) {
    SetUpHelpWindow(*this, QStringLiteral("English"), QTr("English parts of speach"),
                    TwipsRect(0, 0, 7980, 5580).size());
    const QRect okPlace = TwipsRect(3900, 5100, 1155, 435);
    PlaceLines(okPlace);
    QPushButton* ok = AddOkButton(*this, okPlace, *this);
    ok->setDefault(true);
    ok->setFocus();
    AddTodayPart(*this, EnglishToday());
    KeepFixedPlaces(*this);
}

// exec() returns only when the window is closed, so the local object lives exactly as long as it
// is needed. Each call builds a new window with freshly made text.
void ShowHowPlay(QWidget* parent) {
    HowPlay window(parent);
    window.exec();
}

// The window is built in full before exec() shows it, so showEvent centres it at its final height.
void ShowHowMake(QWidget* parent) {
    HowMake window(parent);
    window.exec();
}

void ShowEnglish(QWidget* parent) {
    English window(parent);
    window.exec();
}

}  // namespace zt
