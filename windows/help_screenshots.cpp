// zt-help-screenshots ICON FOLDER: renders the help windows and the About window as PNG files.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTextStream>
#include <QWidget>

#include "catalogue/app_values.h"
#include "windows/about_window.h"
#include "windows/help_windows.h"

namespace {

// Shows `window` as the player would see it, then saves its client area as `name` in `folder`.
bool Save(QWidget& window, const QDir& folder, const QString& name) {
    window.show();
    QApplication::processEvents();
    const QString path = folder.filePath(name);
    const bool saved = window.grab().save(path);
    QTextStream(saved ? stdout : stderr) << (saved ? "wrote " : "cannot write ") << path << '\n';
    window.close();
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: zt-help-screenshots ICON.svg FOLDER\n";
        return 2;
    }
    const QIcon icon(args[1]);
    const QDir folder(args[2]);
    if (!folder.mkpath(QStringLiteral("."))) return 1;

    zt::HowPlay howPlay;
    zt::HowMake howMake;
    zt::English english;
    zt::About16 about(icon, QString::fromStdString(zt::ProductCode));
    const bool saved = Save(howPlay, folder, QStringLiteral("help-how-to-play.png")) &&
                       Save(howMake, folder, QStringLiteral("help-how-to-create.png")) &&
                       Save(english, folder, QStringLiteral("help-parts-of-speech.png")) &&
                       Save(about, folder, QStringLiteral("about.png"));
    return saved ? 0 : 1;
}
