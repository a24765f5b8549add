// One whole desktop start, to the first paint and out: `game FOLDER` starts the game's main window
// over the stories of FOLDER and prints its size; `plain WIDTH HEIGHT` shows a plain Qt window of
// that size, set up the same way. bench/whole_program runs the two in alternation.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "windows/main_window.h"
#include "windows/qt_message_box.h"

namespace {

// Ends the process once the window's first paint is done. The exit skips tearing the window
// down, which is not part of a start.
class ExitAfterFirstPaint : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // The children paint in the same pass; the timer fires once it has finished.
            QTimer::singleShot(0, [] { std::_Exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }
};

// The usage: on standard output for --help, on standard error after a wrong command line.
int Usage(std::FILE* out, int status) {
    std::fprintf(out, "usage: zt_desktop_start game FOLDER | plain WIDTH HEIGHT\n");
    return status;
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool game = argc == 3 && std::strcmp(argv[1], "game") == 0;
    const bool plain = argc == 4 && std::strcmp(argv[1], "plain") == 0;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        return Usage(stdout, 0);
    }
    if (!game && !plain) return Usage(stderr, 2);
    QApplication application(argc, argv);
    zt::QtMessageBox messages;
    std::unique_ptr<QMainWindow> window;
    if (game) {
        window = std::make_unique<zt::MainWindow>(argv[2], zt::SystemMonth, messages);
        std::printf("%d %d\n", window->width(), window->height());
        std::fflush(stdout);
    } else {
        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(new QLabel("Hello"));
        window->resize(std::atoi(argv[2]), std::atoi(argv[3]));
    }
    ExitAfterFirstPaint exit;
    window->installEventFilter(&exit);
    window->show();
    return application.exec();
}
