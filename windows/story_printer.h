// Printing the finished story: its title, "by" and the author, then the text in the size shown.
#pragma once

#include <QString>

class QPagedPaintDevice;
class QWidget;

namespace zt {

struct PrintedStory {
    QString title;
    QString author;
    QString text;      // the finished text as the play window shows it
    double pointSize;  // the type size the player has chosen for it
};

// Lays the story out on the pages of `device`, a printer or a PDF writer, starting a new page
// whenever the text runs past the bottom of one.
void RenderStory(QPagedPaintDevice& device, const PrintedStory& story);

// Asks the player, through the system print dialog over `parent`, for a printer or a PDF file and
// prints the story there; nothing is printed or written if the player cancels. Returns the file
// printed to, or "" for a printer or a cancel. A file is proposed in the folder the save dialogs
// start in, named after the title.
QString PrintFinishedStory(QWidget* parent, const QString& title, const QString& author,
                           const QString& text, double pointSize);

}  // namespace zt
