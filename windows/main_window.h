// The start-up window: the story list over its backdrop, the month pictures, buttons and menus,
// kept in step with the story folders; it opens the play window and the story workshop.
#pragma once

#include <QMainWindow>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "interfaces/message_box.h"
#include "language/translate.h"
#include "session/play_session.h"

class QFileSystemWatcher;
class QLabel;
class QListWidgetItem;
class QTimer;

namespace zt {

class GameList;
class PictureBox;

// What Edit Zanytale… answers while no story is chosen, in the workshop's own words; in English,
// looked up at use.
inline const std::string kChooseFirstToEditMessage =
    N_("Choose a Zanytale in the list first, then Edit Zanytale… opens it in the workshop.");

// What Play together… answers while no story is chosen; in English, looked up at use.
inline const std::string kChooseFirstToPlayTogetherMessage =
    N_("Choose a Zanytale in the list first, then Play together… asks who is playing.");

// The current month, 1 = January to 12 = December.
using MonthClock = std::function<int()>;
int SystemMonth();

class MainWindow : public QMainWindow {
  public:
    // Runs the start-up before the window is first shown: centres it, shows the pair of pictures
    // for the month `clock` gives and lists the stories of `folder`, reporting an empty one.
    MainWindow(const std::string& folder, MonthClock clock, MessageBoxService& messages);
    // The same over several folders, listed one after the other.
    MainWindow(std::vector<std::string> folders, MonthClock clock, MessageBoxService& messages);

    // Shows the picture pair of `month`; a value outside 1 to 12 changes nothing.
    void SetPictures(int month);

    // Lists the folders again, silently, keeping the chosen story chosen if it is still listed.
    void RefreshList();

  protected:
    // The game ends only once every open workshop has closed, each asking about unsaved changes.
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenus();
    const QLabel* BuildNotice(QWidget& client);
    void BuildInstructions(QWidget& client);
    void BuildTestSpot(QWidget& client, const QLabel& notice);
    // The Play, Exit and Print buttons and the story list, in their focus order.
    void BuildCommands(QWidget& client);
    // Past the window's own size the list and its backdrop grow, the buttons and the right-hand
    // picture keep to the right, and the notice stays under the list.
    void LetTheListGrow(QWidget& client);

    // Lists the folders again, silently, and chooses the story at `chosen` if it is listed. Taken
    // by value: the path may belong to the catalogue that the listing replaces.
    void RefreshListChoosing(std::string chosen);

    // Watches the folders that exist, so that stories added or removed show up by themselves.
    void WatchFolders();

    // Play together…, in the File menu after Open and as a button under the month's picture,
    // where the window has room for it.
    void BuildPlayTogether(QWidget& client);
    void PlayChosenStoryTogether();
    void PlayChosenStory();
    // Plays the story file at `path`, listed under `title`, in a modal play window.
    void Play(const std::string& path, const std::string& title);
    void PlayActivatedStory(QListWidgetItem* item);
    void OpenStoryFile();
    void WriteNewStory();
    void EditChosenStory();
    // The workshop is a window of its own beside this one; a story it saves is listed and chosen.
    void OpenWorkshop(const std::string& path);
    // Phones join a party on the chosen story, in a host window beside this one.
    void HostParty();
    void ChooseListedStory();
    void AdvancePictures();

    MonthClock clock_;
    MessageBoxService& messages_;
    std::vector<std::string> folders_;
    Catalogue catalogue_;
    // The players at this screen for the whole game night: each story played together begins
    // with the player after the one who began the last.
    PlaySession night_{Seating::Players};
    int pictureMonth_ = 0;  // 0 until the test spot is first clicked
    PictureBox* imgA_ = nullptr;
    PictureBox* imgB_ = nullptr;
    GameList* lstGames_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* refreshSoon_ = nullptr;  // many changes in a moment make one refresh
};

}  // namespace zt
