// The catalogue's lookups as the windows take them: Qt strings in the reader's language.
#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

#include "language/translate.h"

class QApplication;

namespace zt {

// A finished story's heading where it is written as text, in English; looked up at use.
// TRANSLATORS: the heading of a finished story: its title, and its author on the next line.
inline const char* const kTitleByAuthor = N_("{title}\nby {author}");

// Before any window is made, once SpeakTheLocalesLanguage() has switched the catalogue on: Qt's
// own words for the standard buttons, edit menus and file dialogs from the catalogue, the rest
// of them (the print dialog's) from Qt's translations where they are installed, and the layout
// mirrored for a language written right to left.
void ShowWindowsInTheLocalesLanguage(QApplication& application);

// `english` in the reader's language.
QString QTr(const char* english);
// `english` in the reader's language, told apart from the same English in another `context`.
QString QTrC(const char* context, const char* english);
// The text for `count` things, in the plural form the reader's language uses for that count.
QString QTrN(const char* one, const char* many, unsigned long count);

// `pattern` with each "{name}" blank replaced by its value, as Fill() does it.
QString QFill(const QString& pattern,
              std::initializer_list<std::pair<const char*, QString>> blanks);

// A file dialog's filter: what the files are, in the reader's language, and the name patterns
// that pick them, as in "Text files (*.txt)".
QString FileFilter(const QString& description, const char* patterns);

}  // namespace zt
