// Printing the finished story: its title, "by" and the author, then the text in the size shown.
#include "windows/story_printer.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "common/text.h"
#include "interfaces/message_box.h"
#include "windows/classic_look.h"
#include "windows/save_places.h"
#include "windows/window_words.h"

namespace zt {

namespace {

// The title stands out a little above the text, however small the text is.
constexpr double kTitleGrowth = 4;

void AddBlock(QTextCursor& cursor, const QString& text, const QFont& font, Qt::Alignment alignment,
              double spaceAfter) {
    QTextBlockFormat block;
    block.setAlignment(alignment);
    block.setBottomMargin(spaceAfter);
    QTextCharFormat characters;
    characters.setFont(font);
    if (!cursor.atStart()) cursor.insertBlock();
    cursor.setBlockFormat(block);
    cursor.setBlockCharFormat(characters);
    cursor.insertText(text, characters);
}

// A player's word on paper: highlighted in their colour over their underline.
QTextCharFormat MarkFormat(const QTextCharFormat& plain, const ColouredSpan& mark) {
    QTextCharFormat said = plain;
    said.setBackground(mark.colour);
    said.setUnderlineStyle(mark.underline);
    return said;
}

// The text with the marked words in their formats; each piece's line breaks are made single ones
// by themselves, so that the marks keep to their words.
void AddMarkedText(QTextCursor& cursor, const QString& text, const std::vector<ColouredSpan>& marks,
                   const QFont& font) {
    QTextCharFormat plain;
    plain.setFont(font);
    const auto insert = [&](qsizetype from, qsizetype to, const QTextCharFormat& format) {
        const QString piece = text.mid(from, to - from);
        cursor.insertText(QString::fromStdString(NormaliseLineBreaks(piece.toStdString())), format);
    };
    qsizetype at = 0;
    for (const ColouredSpan& mark : marks) {
        if (mark.start < at || mark.start + mark.length > text.size()) continue;
        insert(at, mark.start, plain);
        insert(mark.start, mark.start + mark.length, MarkFormat(plain, mark));
        at = mark.start + mark.length;
    }
    insert(at, text.size(), plain);
}

// The key to the marks: "Who said what", then each player in the order they first speak, their
// name marked as their words are, with its colour and line in words.
void AddKey(QTextCursor& cursor, const std::vector<ColouredSpan>& marks, const QFont& font,
            double gap) {
    QTextBlockFormat first;
    first.setTopMargin(gap);
    cursor.insertBlock(first);
    QTextCharFormat heading;
    heading.setFont(font);
    heading.setFontWeight(QFont::Bold);
    cursor.insertText(QTr("Who said what"), heading);
    QTextCharFormat plain;
    plain.setFont(font);
    // The key runs in the interface's direction whoever the players are: a name of the other
    // direction, isolated, leaves it so.
    QTextBlockFormat line;
    line.setLayoutDirection(QGuiApplication::layoutDirection());
    QStringList keyed;
    for (const ColouredSpan& mark : marks) {
        if (keyed.contains(mark.name)) continue;
        keyed.append(mark.name);
        cursor.insertBlock(line);
        // The name in its marks, the words around it plain, in the order the language puts them.
        const QString entry =
            QFill(QTr("{name}: {marks}"), {{"marks", ColourAndLine(mark.colour, mark.underline)}});
        const qsizetype name = entry.indexOf("{name}");
        cursor.insertText(entry.left(name), plain);
        cursor.insertText(IsolatedText(mark.name), MarkFormat(plain, mark));
        cursor.insertText(entry.mid(name + 6), plain);
    }
}

// Whether the PDF file at `path` was written to its end, which is its trailer's last line. The
// printer says nothing of a write that fails part-way, as on a full disk.
bool WrittenToTheEnd(const QString& path) {
    QFile file(path);
    const QByteArray end = "%%EOF\n";
    return file.open(QIODevice::ReadOnly) && file.size() >= end.size() &&
           file.seek(file.size() - end.size()) && file.read(end.size()) == end;
}

}  // namespace

void RenderStory(QPagedPaintDevice& device, const PrintedStory& story) {
    const QFont body = ClassicFont(story.pointSize);
    const QFont heading = ClassicFont(story.pointSize + kTitleGrowth);
    const double gap = story.pointSize;

    QTextDocument document;
    document.setDefaultFont(body);
    QTextCursor cursor(&document);
    AddBlock(cursor, story.title, heading, Qt::AlignHCenter, 0);
    AddBlock(cursor, QTrC("story", "by"), body, Qt::AlignHCenter, 0);
    AddBlock(cursor, story.author, body, Qt::AlignHCenter, gap);
    // Story lines may break with CR, LF or both; each becomes one line break on paper.
    AddBlock(cursor, {}, body, Qt::AlignLeft, 0);
    AddMarkedText(cursor, story.text, story.marks, body);
    if (!story.credits.isEmpty()) {
        cursor.insertBlock();
        cursor.setBlockFormat([gap] {
            QTextBlockFormat block;
            block.setTopMargin(gap);
            return block;
        }());
        QTextCharFormat credits;
        credits.setFont(ClassicFont(story.pointSize, true));
        cursor.insertText(story.credits, credits);
    }
    if (!story.marks.empty()) AddKey(cursor, story.marks, body, gap);
    document.print(&device);
}

PrintOutcome PrintFinishedStory(QWidget* parent, const PrintedStory& story) {
    QPrinter printer(QPrinter::HighResolution);
    const QString folder = StartingSaveFolder();
    // The dialog makes its file name from the document's name, so that name must fit too.
    const QString name = ProposedFileName(folder, story.title, ".pdf");
    printer.setDocName(name);
    QPrintDialog dialog(&printer, parent);
    // The system dialog's own file name box, there when it offers printing to a PDF file; by
    // itself it proposes the current folder.
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) {
        file->setText(QDir(folder).filePath(name));
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    RenderStory(printer, story);
    const QString file = printer.outputFileName();
    // A printer or a file that could not be opened leaves the printer in its error state.
    if (printer.printerState() == QPrinter::Error) return {PrintOutcome::Result::Failed, file};
    if (!file.isEmpty() && !WrittenToTheEnd(file)) {
        // A PDF without its end does not open, so none is left to be taken for the story.
        QFile::remove(file);
        return {PrintOutcome::Result::Failed, file};
    }
    if (!file.isEmpty()) RememberSaveFolder(file);
    return {PrintOutcome::Result::Printed, file};
}

}  // namespace zt
