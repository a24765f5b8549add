// zanytales: the desktop game, listing the stories of its own folder.
#include <QApplication>

#include "fileutil/folders.h"
#include "windows/main_window.h"
#include "windows/qt_message_box.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    zt::QtMessageBox messages;
    zt::MainWindow window(zt::GetAppDir(), zt::SystemMonth, messages);
    window.show();
    return application.exec();
}
