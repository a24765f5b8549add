// Where the save and print dialogs start and what name they propose: the documents folder first,
// then the folder last saved to, and a name made from the story's title that the folder takes.
#pragma once

#include <QString>

class QFileDialog;

namespace zt {

// The folder last saved to, while it still exists; else the player's documents folder.
QString StartingSaveFolder();
// Remembers the folder of `savedPath` for the next save, across runs of the game.
void RememberSaveFolder(const QString& savedPath);

// The file name proposed for a story of `title` saved as `extension` (with its dot) in `folder`:
// characters a name cannot hold replaced and cut to the folder's longest name.
QString ProposedFileName(const QString& folder, const QString& title, const QString& extension);

// A file dialog greys out Save, without a word, while the typed name is longer than its folder
// takes; this makes the dialog's name label say so.
void ExplainOverlongNames(QFileDialog& dialog);

}  // namespace zt
