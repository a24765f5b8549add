// The desktop's party host: a window that opens a room on one of the home network's addresses
// for the chosen story, once the story checks out, shows the join address with its QR code (which
// carries the room code), the room code and the players as they join, starts the story, follows
// whose turn it is without showing a word, and at the end shows the finished story with each
// player's name under their words. The host may skip the turn of a player who is away and remove a
// player. Closing the window stops the server, after asking while a story is being played.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "catalogue/catalogue.h"
#include "interfaces/message_box.h"
#include "language/translate.h"
#include "session/play_session.h"
#include "windows/read_aloud.h"

class QComboBox;
class QHostAddress;
class QLabel;
class QListWidget;
class QPushButton;

namespace zt {

class NamedTale;
class PartyServer;

// What the window says when no story is chosen in the list. These are in English, looked up
// at use.
inline const std::string kChooseForPartyMessage =
    N_("Choose a Zanytale in the list first, then Join from phones… opens a room for it.");
// What the host is asked before the window closes on a story being played.
inline const std::string kCloseMidStoryQuestion =
    N_("Close the room? The story is not finished, and every phone leaves the party.");
// Where the port the room last listened on is kept, so that a saved join address keeps working.
inline const QString kPartyPortKey = "party/port";

class PartyHostWindow : public QDialog {
  public:
    // A room for the story file at `path`, listed under `title`; no server runs until Open.
    // `messages` asks the host before a story being played is closed on.
    PartyHostWindow(const std::string& path, const std::string& title, MessageBoxService& messages,
                    QWidget* parent = nullptr);
    ~PartyHostWindow() override;

    // Opens the room on the address chosen (the default route's unless the host chose another),
    // on the port of the last party unless another program has it, once the story file passes
    // the check; else the window says why not.
    void OpenRoom();
    const PartyServer* Server() const { return server_.get(); }
    // Reads the finished story aloud through speakers that `make` makes instead of the system's
    // speech engine, on the times `clocks` keep.
    void ReadThrough(SpeakerMaker make, ReadingClocks clocks = {});

    // Closing, by the title bar or Escape, asks first while a story is being played.
    void reject() override;

  private:
    // A new server for the story, listening on `address` at `port` (0 for any free one).
    bool Listen(const QHostAddress& address, quint16 port);
    // Whether the story file passes the check; if not, the window says where it fails.
    bool StoryChecksOut();
    void StartStory();
    void PlayAgain();
    void BuildAddressRow();
    void BuildRoomPanel();
    void BuildStoryPanel();
    void ShowRoom();
    void ShowPlayers();
    // The player chosen in the players' list, or nobody.
    PlayerId SelectedPlayer() const;
    void EnableRemove();
    void SkipTurn();
    void RemoveSelected();
    void ShowTale();
    // Takes the tale off the window and from Read aloud once the room has moved on from it.
    void PutTaleAway();
    // Marks the sentence being read, in places of the story after the title and author.
    void MarkSentence(std::optional<SentenceSpan> sentence);

    std::string path_;
    MessageBoxService& messages_;
    std::unique_ptr<PartyServer> server_;
    QComboBox* addresses_ = nullptr;
    QPushButton* open_ = nullptr;
    QLabel* joinAddress_ = nullptr;
    QLabel* qrCode_ = nullptr;
    QLabel* roomCodeCaption_ = nullptr;  // "Room code", over the code once the room is open
    QLabel* roomCode_ = nullptr;
    QListWidget* players_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* skip_ = nullptr;
    QLabel* progress_ = nullptr;
    QPushButton* start_ = nullptr;
    NamedTale* tale_ = nullptr;
    QLabel* credits_ = nullptr;
    QPushButton* again_ = nullptr;
    ReadAloud* reader_ = nullptr;
    int storyStart_ = 0;  // where the story begins in the finished panel, after its heading
    bool taleShown_ = false;
    QString storyFault_;  // where the story file last failed the check, for the host to mend
};

// File ▸ Join from phones…: a host window on the story chosen in `catalogue`, or the window's
// word to choose one first.
void OpenPartyHost(QWidget* parent, const Catalogue& catalogue, MessageBoxService& messages);

// The QR code of `text`, `moduleSize` pixels a module, with the quiet zone the code needs.
QImage QrCodeImage(const QString& text, int moduleSize);

}  // namespace zt
