// The save dialogs' starting folder, kept in the game's settings, and their proposed names.
#include "windows/save_places.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QStandardPaths>

#include "fileutil/file_names.h"
#include "windows/game_settings.h"

namespace zt {
namespace {

// Saving a file stores its folder under this one settings key, and the next dialog reads it back
// as its starting place; name proposals and the name label's warning work from the folder alone
// and keep nothing.
const QString kSaveFolderKey = QStringLiteral("saves/lastFolder");

}  // namespace

QString StartingSaveFolder() {
    const QString last = GameSettings().value(kSaveFolderKey).toString();
    // QDir of an empty path means the current directory, which exists, so an unset key has to be
    // ruled out first.
    if (!last.isEmpty() && QDir(last).exists()) return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder is the last resort, returned without a check.
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

void RememberSaveFolder(const QString& savedPath) {
    // For "/tmp/a/tale.txt" this stores "/tmp/a".
    GameSettings().setValue(kSaveFolderKey, QFileInfo(savedPath).absolutePath());
}

QString ProposedFileName(const QString& folder, const QString& title, const QString& extension) {
    return QString::fromStdString(FittedFileName(title.toStdString(), extension.toStdString(),
                                                 LongestNameIn(folder.toStdString()), "Zanytale"));
}

void ExplainOverlongNames(QFileDialog& dialog) {
    // The dialog's own name field; a platform's native dialog has none and says so itself.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The field is looked up just once, so the dialog must already have its own widgets when this
    // is called.
    if (name == nullptr) return;
    const QString usual = dialog.labelText(QFileDialog::FileName);
    // `usual` is copied because the handler outlives this call; with the dialog as context, the
    // connection ends when the dialog does.
    QObject::connect(name, &QLineEdit::textChanged, &dialog, [&dialog, usual](const QString& text) {
        const QString folder = dialog.directory().absolutePath();
        const std::string why =
            WhyNameIsRefused(QDir(folder).filePath(QFileInfo(text).fileName()).toStdString());
        // The colon keeps `said` non-empty even when there is no reason to give, so `said[0]`
        // below is valid.
        QString said = QString::fromStdString(why) + ":";
        said[0] = said[0].toUpper();
        dialog.setLabelText(QFileDialog::FileName, why.empty() ? usual : said);
    });
}

}  // namespace zt
