// zanytales: the desktop game, listing the stories of its own folder and the story folders.
#include <QApplication>
#include <cstdio>

#include "catalogue/story_folders.h"
#include "language/translate.h"
#include "windows/display_check.h"
#include "windows/main_window.h"
#include "windows/qt_message_box.h"
#include "windows/window_words.h"

int main(int argc, char* argv[]) {
    zt::SpeakTheLocalesLanguage();
    // Without a display Qt aborts with advice about plugins; the terminal game is the way to play.
    if (!zt::HasDisplayForWindows()) {
        std::fprintf(stderr, "%s\n",
                     zt::Tr("zanytales: no display to show the game on; play in a terminal with "
                            "zanytales-cli"));
        return 1;
    }
    QApplication application(argc, argv);
    zt::ShowWindowsInTheLocalesLanguage(application);
    zt::QtMessageBox messages;
    // The player's own folder exists from the first start, ready for stories to be dropped in.
    zt::CreateUserStoryFolder();
    zt::MainWindow window(zt::StoryFolders(), zt::SystemMonth, messages);
    window.show();
    return application.exec();
}
