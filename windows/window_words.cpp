// The windows' lookups: the catalogue's UTF-8 texts made Qt strings.
#include "windows/window_words.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <string>
#include <vector>

#include "language/translate.h"

namespace zt {

void ShowWindowsInTheLocalesLanguage(QApplication& application) {
    auto* qtWords = new QTranslator(&application);
    if (qtWords->load(QLocale(), "qtbase", "_",
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(qtWords);
    }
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

namespace {

struct ButtonWords {
    int button;  // the same value in QDialogButtonBox::StandardButton and QMessageBox's
    const char* english;
};

// Qt's own English words for the standard buttons the windows use.
constexpr ButtonWords kStandardButtons[] = {{QDialogButtonBox::Ok, NC_("button", "OK")},
                                            {QDialogButtonBox::Cancel, NC_("button", "Cancel")},
                                            {QDialogButtonBox::Yes, NC_("button", "&Yes")},
                                            {QDialogButtonBox::No, NC_("button", "&No")},
                                            {QDialogButtonBox::Close, NC_("button", "Close")}};

// Gives each of the standard buttons that `button` finds the catalogue's words, where the
// language has words of its own for it.
template <typename FindButton>
void SayButtons(FindButton button) {
    for (const ButtonWords& words : kStandardButtons) {
        QAbstractButton* found = button(words.button);
        const char* said = TrC("button", words.english);
        if (found != nullptr && said != words.english) found->setText(QString::fromUtf8(said));
    }
}

}  // namespace

void SayStandardButtons(QDialogButtonBox& buttons) {
    SayButtons([&buttons](int which) {
        return buttons.button(static_cast<QDialogButtonBox::StandardButton>(which));
    });
}

void SayStandardButtons(QMessageBox& box) {
    SayButtons(
        [&box](int which) { return box.button(static_cast<QMessageBox::StandardButton>(which)); });
}

QString FileFilter(const QString& description, const char* patterns) {
    return description + " (" + QString::fromLatin1(patterns) + ")";
}

}  // namespace zt
