// The desktop's party host: a window that opens a room on one of the home network's addresses
// for the chosen story, shows the join address with its QR code, the room code and the players
// as they join, starts the story, follows whose turn it is without showing a word, and at the end
// shows the finished story with who said what. The host may skip the turn of a player who is away
// and remove a player. Closing the window stops the server.
#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "catalogue/catalogue.h"
#include "interfaces/message_box.h"
#include "session/play_session.h"
#include "windows/read_aloud.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace zt {

class PartyServer;

// What the window says when no story is chosen in the list.
inline const std::string kChooseForPartyMessage =
    "Choose a Zanytale in the list first, then Join from phones\u2026 opens a room for it.";
// What the host is told once everyone left a story (the host view's words too).
inline const std::string kEveryoneLeftMessage =
    "Everyone left, so the story was put away. Start again when players have joined.";

class PartyHostWindow : public QDialog {
  public:
    // A room for the story file at `path`, listed under `title`; no server runs until Open.
    PartyHostWindow(const std::string& path, const std::string& title, QWidget* parent = nullptr);
    ~PartyHostWindow() override;

    // Opens the room on the address chosen: the default route's unless the host chose another.
    void OpenRoom();
    const PartyServer* Server() const { return server_.get(); }
    // Reads the finished story aloud through speakers that `make` makes instead of the system's
    // speech engine, on the times `clocks` keep.
    void ReadThrough(SpeakerMaker make, ReadingClocks clocks = {});

  private:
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
    // Marks the sentence being read, in places of the story after the title and author.
    void MarkSentence(std::optional<SentenceSpan> sentence);

    std::string path_;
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
    QTextEdit* tale_ = nullptr;
    QLabel* credits_ = nullptr;
    QPushButton* again_ = nullptr;
    ReadAloud* reader_ = nullptr;
    int storyStart_ = 0;  // where the story begins in the finished panel, after its heading
};

// File ▸ Join from phones…: a host window on the story chosen in `catalogue`, or the window's
// word to choose one first.
void OpenPartyHost(QWidget* parent, const Catalogue& catalogue, MessageBoxService& messages);

// The QR code of `text`, `moduleSize` pixels a module, with the quiet zone the code needs.
QImage QrCodeImage(const QString& text, int moduleSize);

}  // namespace zt
