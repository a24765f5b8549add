// Printing the finished story: its title, "by" and the author, then the text in the size shown,
// with the players' words marked, the credits line when the window shows them, and the key to
// the marks.
#pragma once

#include <QString>
#include <vector>

#include "windows/story_box.h"

class QPagedPaintDevice;
class QWidget;

namespace zt {

struct PrintedStory {
    QString title;
    QString author;
    QString text;      // the finished text as the play window shows it
    double pointSize;  // the type size the player has chosen for it
    // The players' words, in UTF-16 positions of `text`, as the story box marks them; on paper
    // each is highlighted in its player's colour over their own underline, the letters staying
    // black, and a key under the story names each player's colour and line.
    std::vector<ColouredSpan> marks;
    QString credits;  // the line under the story naming the players; "" for none
};

// Lays the story out on the pages of `device`, a printer or a PDF writer, starting a new page
// whenever the text runs past the bottom of one.
void RenderStory(QPagedPaintDevice& device, const PrintedStory& story);

// What became of a story sent through the print dialog.
struct PrintOutcome {
    enum class Result { Cancelled, Printed, Failed };
    Result result = Result::Cancelled;
    QString file;  // the file printed to, or that could not be written; "" for a printer
};

// Asks the player, through the system print dialog over `parent`, for a printer or a PDF file and
// prints the story there; nothing is printed or written if the player cancels. A file is proposed
// in the folder the save dialogs start in, named after the title.
PrintOutcome PrintFinishedStory(QWidget* parent, const PrintedStory& story);

}  // namespace zt
