// zanytales: the desktop game, listing the stories of its own folder and the story folders.
#include <QApplication>
#include <cstdio>

#include "catalogue/story_folders.h"
#include "windows/display_check.h"
#include "windows/main_window.h"
#include "windows/qt_message_box.h"

int main(int argc, char* argv[]) {
    // Without a display Qt aborts with advice about plugins; the terminal game is the way to play.
    if (!zt::HasDisplayForWindows()) {
        std::fputs(
            "zanytales: no display to show the game on; play in a terminal with zanytales-cli\n",
            stderr);
        return 1;
    }
    QApplication application(argc, argv);
    zt::QtMessageBox messages;
    // The player's own folder exists from the first start, ready for stories to be dropped in.
    zt::CreateUserStoryFolder();
    zt::MainWindow window(zt::StoryFolders(), zt::SystemMonth, messages);
    window.show();
    return application.exec();
}
