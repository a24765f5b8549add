// zanytales: the desktop game, listing the stories of its own folder and the story folders.
#include <QApplication>

#include "catalogue/story_folders.h"
#include "windows/main_window.h"
#include "windows/qt_message_box.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    zt::QtMessageBox messages;
    // The player's own folder exists from the first start, ready for stories to be dropped in.
    zt::CreateUserStoryFolder();
    zt::MainWindow window(zt::StoryFolders(), zt::SystemMonth, messages);
    window.show();
    return application.exec();
}
