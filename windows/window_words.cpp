// The windows' lookups: the catalogue's UTF-8 texts made Qt strings.
#include "windows/window_words.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>
#include <string>
#include <vector>

#include "language/translate.h"

namespace zt {

namespace {

// Qt's own words that the windows show, under the contexts Qt looks them up in: the standard
// dialog buttons, the edit menus of the answer box, the name boxes and the workshop's editor, and
// the file dialogs that open and save stories.
struct QtWords {
    const char* context;
    const char* english;
};
constexpr QtWords kQtWords[] = {
    {"QPlatformTheme", NC_("QPlatformTheme", "OK")},
    {"QPlatformTheme", NC_("QPlatformTheme", "Open")},
    {"QPlatformTheme", NC_("QPlatformTheme", "Save")},
    {"QPlatformTheme", NC_("QPlatformTheme", "Cancel")},
    {"QPlatformTheme", NC_("QPlatformTheme", "&Yes")},
    {"QPlatformTheme", NC_("QPlatformTheme", "&No")},
    {"QPlatformTheme", NC_("QPlatformTheme", "Close")},
    {"QLineEdit", NC_("QLineEdit", "&Undo")},
    {"QLineEdit", NC_("QLineEdit", "&Redo")},
    {"QLineEdit", NC_("QLineEdit", "Cu&t")},
    {"QLineEdit", NC_("QLineEdit", "&Copy")},
    {"QLineEdit", NC_("QLineEdit", "&Paste")},
    {"QLineEdit", NC_("QLineEdit", "Delete")},
    {"QLineEdit", NC_("QLineEdit", "Select All")},
    {"QWidgetTextControl", NC_("QWidgetTextControl", "&Undo")},
    {"QWidgetTextControl", NC_("QWidgetTextControl", "&Redo")},
    {"QWidgetTextControl", NC_("QWidgetTextControl", "Cu&t")},
    {"QWidgetTextControl", NC_("QWidgetTextControl", "&Copy")},
    {"QWidgetTextControl", NC_("QWidgetTextControl", "Copy &Link Location")},
    {"QWidgetTextControl", NC_("QWidgetTextControl", "&Paste")},
    {"QWidgetTextControl", NC_("QWidgetTextControl", "Delete")},
    {"QWidgetTextControl", NC_("QWidgetTextControl", "Select All")},
    {"QFileDialog", NC_("QFileDialog", "Look in:")},
    {"QFileDialog", NC_("QFileDialog", "File &name:")},
    {"QFileDialog", NC_("QFileDialog", "Files of type:")},
    {"QFileDialog", NC_("QFileDialog", "Files")},
    {"QFileDialog", NC_("QFileDialog", "&Open")},
    {"QFileDialog", NC_("QFileDialog", "&Save")},
    {"QFileDialog", NC_("QFileDialog", "Back")},
    {"QFileDialog", NC_("QFileDialog", "Go back")},
    {"QFileDialog", NC_("QFileDialog", "Forward")},
    {"QFileDialog", NC_("QFileDialog", "Go forward")},
    {"QFileDialog", NC_("QFileDialog", "Parent Directory")},
    {"QFileDialog", NC_("QFileDialog", "Go to the parent directory")},
    {"QFileDialog", NC_("QFileDialog", "Create New Folder")},
    {"QFileDialog", NC_("QFileDialog", "Create a New Folder")},
    {"QFileDialog", NC_("QFileDialog", "List View")},
    {"QFileDialog", NC_("QFileDialog", "Change to list view mode")},
    {"QFileDialog", NC_("QFileDialog", "Detail View")},
    {"QFileDialog", NC_("QFileDialog", "Change to detail view mode")},
    {"QFileDialog", NC_("QFileDialog", "Sidebar")},
    {"QFileDialog", NC_("QFileDialog", "List of places and bookmarks")},
    {"QFileDialog", NC_("QFileDialog", "&Rename")},
    {"QFileDialog", NC_("QFileDialog", "&Delete")},
    {"QFileDialog", NC_("QFileDialog", "Show &hidden files")},
    {"QFileDialog", NC_("QFileDialog", "&New Folder")},
    // TRANSLATORS: Qt puts the name of a column of the file list after it, as "Show Size".
    {"QFileDialog", NC_("QFileDialog", "Show ")},
    {"QFileSystemModel", NC_("QFileSystemModel", "Name")},
    {"QFileSystemModel", NC_("QFileSystemModel", "Size")},
    {"QFileSystemModel", NC_("QFileSystemModel", "Type")},
    {"QFileSystemModel", NC_("QFileSystemModel", "Date Modified")},
    {"QFileSystemModel", NC_("QFileSystemModel", "Computer")},
    {"QAbstractFileIconProvider", NC_("QAbstractFileIconProvider", "Folder")},
    {"QAbstractFileIconProvider", NC_("QAbstractFileIconProvider", "Drive")}};

// Hands Qt the catalogue's words for those of its own texts in kQtWords that the language has
// words for; any other text Qt asks for is left to the translators installed before it.
class CatalogueForQt final : public QTranslator {
  public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* english, const char* /*disambiguation*/,
                      int /*n*/) const override {
        for (const QtWords& words : kQtWords) {
            if (std::strcmp(words.context, context) != 0 ||
                std::strcmp(words.english, english) != 0) {
                continue;
            }
            const char* said = TrC(words.context, words.english);
            return said == words.english ? QString() : QString::fromUtf8(said);
        }
        return {};
    }
};

}  // namespace

void ShowWindowsInTheLocalesLanguage(QApplication& application) {
    // The rest of Qt's words, as in its print dialog, in its own translations where installed,
    // in the language our catalogue speaks (LANGUAGE may differ from the locale's).
    auto* qtOwn = new QTranslator(&application);
    const QLocale reader(QString::fromStdString(ReaderLanguage()));
    if (qtOwn->load(reader, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(qtOwn);
    }
    // Installed last, so asked first.
    QApplication::installTranslator(new CatalogueForQt(&application));
    if (InterfaceRightToLeft()) QApplication::setLayoutDirection(Qt::RightToLeft);
}

QString QTr(const char* english) {
    return QString::fromUtf8(Tr(english));
}

QString QTrC(const char* context, const char* english) {
    return QString::fromUtf8(TrC(context, english));
}

QString QTrN(const char* one, const char* many, unsigned long count) {
    return QString::fromUtf8(TrN(one, many, count));
}

QString QFill(const QString& pattern,
              std::initializer_list<std::pair<const char*, QString>> blanks) {
    // The values are held as UTF-8 while Fill() reads them.
    std::vector<std::string> values;
    values.reserve(blanks.size());
    std::vector<Blank> filled;
    filled.reserve(blanks.size());
    for (const auto& [name, value] : blanks) {
        values.push_back(value.toStdString());
        filled.push_back({name, values.back()});
    }
    return QString::fromStdString(Fill(pattern.toStdString(), filled));
}

QString FileFilter(const QString& description, const char* patterns) {
    return description + " (" + QString::fromLatin1(patterns) + ")";
}

}  // namespace zt
