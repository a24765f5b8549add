// Printing the finished story: what reaches the page, in which size, and only through the dialog.
#include "windows/story_printer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "tests/window_test_support.h"
#include "windows/story_box.h"

namespace zt {
namespace {

// Runs pdftotext on `pdf` with `options` and returns what it wrote.
QString PdfText(const QString& pdf, const QStringList& options = {}) {
    QProcess process;
    process.start(QStringLiteral(ZT_PDFTOTEXT_PATH), options + QStringList{pdf, "-"});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PrintToPdf(const QTemporaryDir& folder, const PrintedStory& story) {
    const QString pdf = folder.filePath(QStringLiteral("story.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    RenderStory(printer, story);
    return pdf;
}

// The height, in points, of the first word of the page that reads `word`.
double WordHeight(const QString& bboxHtml, const QString& word) {
    const QRegularExpression box(
        QString(R"re(<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">)re") +
        QRegularExpression::escape(word) + QStringLiteral("</word>"));
    const QRegularExpressionMatch match = box.match(bboxHtml);
    return match.hasMatch() ? match.captured(2).toDouble() - match.captured(1).toDouble() : 0;
}

const PrintedStory kStory{
    QStringLiteral("The Picnic"),
    QStringLiteral("Ada Example"),
    QStringLiteral("We packed a purple sandwich.  Then the ants danced.\r\nThe end."),
    12,
    {},
    {},
};

TEST(StoryPrinter, PrintsTheTitleByTheAuthorThenTheText) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString text = PdfText(PrintToPdf(folder, kStory)).simplified();
    const QString expected =
        "The Picnic by Ada Example We packed a purple sandwich. Then the ants danced. The end.";
    EXPECT_TRUE(text.startsWith(expected)) << text.toStdString();
}

// The text as printed, without the isolates that the names of the key come in.
QString Unisolated(QString text) {
    return text.remove(QChar(0x2068)).remove(QChar(0x2069));
}

// The players' words are marked on paper without changing a letter, the line breaks after them
// still single, and the credits come after them, then the key to the marks: each player once, in
// the order they first speak, with their colour and line in words.
TEST(StoryPrinter, MarkedWordsKeepTheTextAndTheCreditsAndTheKeyFollowIt) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PrintedStory story = kStory;
    const QString& text = story.text;
    story.marks = {{text.indexOf("purple"), 6, kPlayerColours[1], "Ben", kPlayerUnderlines[1]},
                   {text.indexOf("ants"), 4, kPlayerColours[0], "Ana", kPlayerUnderlines[0]},
                   {text.indexOf("danced"), 6, kPlayerColours[1], "Ben", kPlayerUnderlines[1]}};
    story.credits = QStringLiteral("Words by Ana and Ben");
    const QString printed = Unisolated(PdfText(PrintToPdf(folder, story)));
    EXPECT_TRUE(printed.simplified().startsWith(
        "The Picnic by Ada Example We packed a purple sandwich. Then the ants danced. The end. "
        "Words by Ana and Ben Who said what Ben: sky blue, dashed line Ana: amber, solid line"))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains("danced.\nThe end.")) << "one break, as without marks";
    EXPECT_TRUE(printed.contains("\nBen: sky blue, dashed line\nAna: amber, solid line"))
        << "a line each";
    story.marks.clear();
    EXPECT_FALSE(PdfText(PrintToPdf(folder, story)).contains("Who said what"))
        << "no key without marks";
}

// The page as pdftoppm draws it, in grey, at `dpi`.
QImage PdfPage(const QString& pdf, int dpi) {
    QProcess process;
    process.start(QStringLiteral(ZT_PDFTOPPM_PATH),
                  {"-gray", "-png", "-r", QString::number(dpi), "-singlefile", pdf,
                   pdf + QStringLiteral(".page")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return QImage(pdf + QStringLiteral(".page.png"));
}

// The widest run of paper between the first and the last ink in the underline under the word the
// box `box` holds in points (pdftotext's box, from its top to the bottom of its descent), on
// `page` drawn at `dpi`: the row below the letters with the most ink in it.
int WidestGapInTheUnderline(const QImage& page, int dpi, const QRectF& box) {
    const double scale = dpi / 72.0;
    const int left = static_cast<int>(box.left() * scale);
    const int right = static_cast<int>(box.right() * scale);
    int bestRow = -1;
    int mostInk = 0;
    // Below the baseline, which lies about four fifths of the way down the box, to its bottom.
    for (int y = static_cast<int>((box.top() + 0.82 * box.height()) * scale);
         y <= static_cast<int>(box.bottom() * scale) + 2; ++y) {
        int ink = 0;
        for (int x = left; x <= right; ++x) ink += qGray(page.pixel(x, y)) < 100;
        if (ink > mostInk) std::tie(bestRow, mostInk) = std::pair(y, ink);
    }
    if (bestRow < 0) return -1;
    int widest = 0;
    int gap = 0;
    bool inked = false;
    for (int x = left; x <= right; ++x) {
        if (qGray(page.pixel(x, bestRow)) < 100) {
            if (inked) widest = std::max(widest, gap);
            inked = true;
            gap = 0;
        } else {
            ++gap;
        }
    }
    return widest;
}

// pdftotext's box of the first word that reads `word`, in points.
QRectF WordBox(const QString& bboxHtml, const QString& word) {
    const QRegularExpression box(
        QString(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">)re") +
        QRegularExpression::escape(word) + QStringLiteral("</word>"));
    const QRegularExpressionMatch match = box.match(bboxHtml);
    if (!match.hasMatch()) return {};
    return QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                  QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()));
}

// A key line that begins with a right-to-left name still reads from the left: the name, then its
// colour and line.
TEST(StoryPrinter, AKeyLineOfARightToLeftNameReadsFromTheLeft) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PrintedStory story = kStory;
    story.marks = {{story.text.indexOf("purple"), 6, kPlayerColours[1],
                    QString::fromUtf8("\xD7\x93\xD7\x95\xD7\x93"), kPlayerUnderlines[1]}};
    const QString boxes = PdfText(PrintToPdf(folder, story), {"-bbox"});
    const QRectF colour = WordBox(boxes, "sky");
    const QRectF title = WordBox(boxes, "Picnic");
    ASSERT_FALSE(colour.isNull() || title.isNull()) << boxes.toStdString();
    EXPECT_LT(colour.left(), title.left()) << "left of the centred title, not at the right margin";
}

// Each player's underline is drawn on paper as the story box draws it, not all of them solid.
TEST(StoryPrinter, EachPlayersWordsAreUnderlinedInTheirOwnLine) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PrintedStory story = kStory;
    story.text = QStringLiteral("A solid and a dashed line.");
    story.pointSize = 24;
    story.marks = {{story.text.indexOf("solid"), 5, kPlayerColours[0], "Ana",
                    QTextCharFormat::SingleUnderline},
                   {story.text.indexOf("dashed"), 6, kPlayerColours[1], "Ben",
                    QTextCharFormat::DashUnderline}};
    const QString pdf = PrintToPdf(folder, story);
    const QString boxes = PdfText(pdf, {"-bbox"});
    constexpr int kDpi = 150;
    const QImage page = PdfPage(pdf, kDpi);
    ASSERT_FALSE(page.isNull());
    const QRectF solid = WordBox(boxes, "solid");
    const QRectF dashed = WordBox(boxes, "dashed");
    ASSERT_FALSE(solid.isNull() || dashed.isNull()) << boxes.toStdString();
    EXPECT_LE(WidestGapInTheUnderline(page, kDpi, solid), 1) << "solid";
    EXPECT_GE(WidestGapInTheUnderline(page, kDpi, dashed), 3) << "dashed";
}

TEST(StoryPrinter, TheTextTakesTheChosenTypeSize) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PrintedStory small = kStory;
    small.pointSize = 10;
    PrintedStory large = kStory;
    large.pointSize = 20;
    const double smallHeight =
        WordHeight(PdfText(PrintToPdf(folder, small), {"-bbox"}), QStringLiteral("sandwich."));
    const double largeHeight =
        WordHeight(PdfText(PrintToPdf(folder, large), {"-bbox"}), QStringLiteral("sandwich."));
    ASSERT_GT(smallHeight, 0);
    EXPECT_NEAR(largeHeight / smallHeight, 2.0, 0.05);
    // A word's box is its font's full height, a little more than the type size.
    EXPECT_NEAR(smallHeight, 10 * 1.15, 1.5);
}

TEST(StoryPrinter, ALongStoryRunsOnToFurtherPages) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PrintedStory story = kStory;
    story.text.clear();
    for (int i = 1; i <= 1500; ++i) story.text += QStringLiteral("word%1 ").arg(i);
    story.pointSize = 14;
    const QString text = PdfText(PrintToPdf(folder, story));
    EXPECT_GE(text.count(QChar('\f')), 2) << "pages";
    EXPECT_TRUE(text.contains(QStringLiteral("word1 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("word1500")));
}

// Opens the print dialog for kStory, points its file name at `pdf` and presses `button`; `printed`
// is what the printing said became of the story.
testing::ModalOutcome PrintThroughDialog(const QString& pdf, const QString& button,
                                         PrintOutcome& printed) {
    return testing::RunModal([&] { printed = PrintFinishedStory(nullptr, kStory); },
                             [&](QDialog& dialog) {
                                 auto* printDialog = qobject_cast<QPrintDialog*>(&dialog);
                                 ASSERT_NE(printDialog, nullptr);
                                 // As if the player had chosen this file before: a cancel must
                                 // still write nothing.
                                 printDialog->printer()->setOutputFileName(pdf);
                                 // The system dialog's own file name box, shown when it offers
                                 // printing to a PDF file.
                                 auto* fileName =
                                     dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
                                 ASSERT_NE(fileName, nullptr);
                                 fileName->clear();
                                 QTest::keyClicks(fileName, pdf);
                                 for (auto* push : dialog.findChildren<QPushButton*>()) {
                                     if (push->text() == button)
                                         QTest::mouseClick(push, Qt::LeftButton);
                                 }
                             });
}

TEST(StoryPrinter, PrintsOnlyWhatThePlayerConfirmsInThePrintDialog) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString cancelled = folder.filePath(QStringLiteral("cancelled.pdf"));
    PrintOutcome outcome{PrintOutcome::Result::Printed, {}};
    const testing::ModalOutcome cancel =
        PrintThroughDialog(cancelled, QStringLiteral("Cancel"), outcome);
    EXPECT_TRUE(cancel.opened);
    EXPECT_FALSE(cancel.leftOpen);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_EQ(outcome.result, PrintOutcome::Result::Cancelled);

    const QString printed = folder.filePath(QStringLiteral("printed.pdf"));
    const testing::ModalOutcome print =
        PrintThroughDialog(printed, QStringLiteral("&Print"), outcome);
    EXPECT_TRUE(print.opened);
    EXPECT_FALSE(print.leftOpen);
    EXPECT_TRUE(PdfText(printed).simplified().startsWith("The Picnic by Ada Example We packed"));
    EXPECT_EQ(outcome.result, PrintOutcome::Result::Printed);
    EXPECT_EQ(outcome.file, printed);
}

}  // namespace
}  // namespace zt
