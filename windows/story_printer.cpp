// Printing the finished story: its title, "by" and the author, then the text in the size shown.
#include "windows/story_printer.h"

#include <QDir>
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

}  // namespace

void RenderStory(QPagedPaintDevice& device, const PrintedStory& story) {
    const QFont body = ClassicFont(story.pointSize);
    const QFont heading = ClassicFont(story.pointSize + kTitleGrowth);
    const double gap = story.pointSize;

    QTextDocument document;
    document.setDefaultFont(body);
    QTextCursor cursor(&document);
    AddBlock(cursor, story.title, heading, Qt::AlignHCenter, 0);
    AddBlock(cursor, QStringLiteral("by"), body, Qt::AlignHCenter, 0);
    AddBlock(cursor, story.author, body, Qt::AlignHCenter, gap);
    // Story lines may break with CR, LF or both; each becomes one line break on paper.
    const QString text = QString::fromStdString(NormaliseLineBreaks(story.text.toStdString()));
    AddBlock(cursor, text, body, Qt::AlignLeft, 0);
    document.print(&device);
}

QString PrintFinishedStory(QWidget* parent, const QString& title, const QString& author,
                           const QString& text, double pointSize) {
    QPrinter printer(QPrinter::HighResolution);
    const QString folder = StartingSaveFolder();
    // The dialog makes its file name from the document's name, so that name must fit too.
    const QString name = ProposedFileName(folder, title, ".pdf");
    printer.setDocName(name);
    QPrintDialog dialog(&printer, parent);
    // The system dialog's own file name box, there when it offers printing to a PDF file; by
    // itself it proposes the current folder.
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) {
        file->setText(QDir(folder).filePath(name));
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    RenderStory(printer, {title, author, text, pointSize});
    if (printer.outputFileName().isEmpty()) return {};
    RememberSaveFolder(printer.outputFileName());
    return printer.outputFileName();
}

}  // namespace zt
