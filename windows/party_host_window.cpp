// The host window drives the party server through its room and shows what the room says; the
// players' names and words are set as plain text everywhere.
#include "windows/party_host_window.h"

#include <qrencode.h>

#include <QAccessible>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "common/app_values.h"
#include "engine/story_check.h"
#include "fileutil/story_file.h"
#include "party/messages.h"
#include "party_server/network_addresses.h"
#include "party_server/party_server.h"
#include "session/player_text.h"
#include "windows/classic_look.h"
#include "windows/game_settings.h"
#include "windows/read_aloud.h"
#include "windows/window_words.h"
#include "wording/failure_words.h"

namespace zt {
namespace {

// Pixels along one side of a square module. A code 29 modules wide, with four light modules on
// either side, becomes (29 + 8) × 6 = 222 pixels wide.
constexpr int kQrModulePixels = 6;
// The light margin that the QR standard asks for around a code, in modules on each side. Without
// it many scanners cannot tell where the code begins.
constexpr int kQrQuietModules = 4;

// An address as the chooser offers it, saying who can reach it.
QString AddressChoice(const QHostAddress& address) {
    if (address.isLoopback()) {
        return QFill(QTr("{address} – this computer only: phones cannot join on it"),
                     {{"address", InItsOwnOrder(address.toString())}});
    }
    return QFill(QTr("{address} – the home network"),
                 {{"address", InItsOwnOrder(address.toString())}});
}

// Makes a label owned by `parent`. The format is fixed as plain text before the caller sets any
// words, so a name or title containing markup is shown letter for letter instead of being guessed
// to be rich text. Wrapping is on by default; a caller that needs one line turns it off again.
QLabel* PlainLabel(QWidget* parent, const char* name, double points) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ClassicFont(points));
    label->setWordWrap(true);
    SetTextColour(*label, kBlue);
    return label;
}

// What a player typed, isolated so that a right-to-left name or word keeps the line's order.
QString Shown(const std::string& typed) {
    return IsolatedText(QString::fromStdString(typed));
}

// Turns the player's colour name into a QColor. The length is passed along because a string_view
// need not end in a null character.
QColor Colour(const SessionPlayer& player) {
    const std::string_view colour = PartyColour(player);
    return QColor(QString::fromLatin1(colour.data(), static_cast<qsizetype>(colour.size())));
}

// The progress line while a story is being played. The asking can stand at a word that no player
// holds, so kNobody is tested before any name is looked up.
QString Turn(const Room& room) {
    const PlayerId player = room.CurrentPlayer();
    const QString number = QString::number(room.RequestNumber());
    const QString count = QString::number(room.RequestCount());
    if (player == kNobody) {
        return QFill(QTr("Waiting for a player: word {number} of {count}"),
                     {{"number", number}, {"count", count}});
    }
    return QFill(QTr("{name}'s turn: word {number} of {count}"),
                 {{"name", Shown(room.NameOf(player))}, {"number", number}, {"count", count}});
}

// Why the story file at `path` cannot be played to its end, as zanytales-cli --check finds it,
// with the place of the first error, where play would stop; "" when it can.
QString CheckedStoryFault(const std::string& path) {
    // The result holds either a failure or the lines. The failure branch returns, so the std::get
    // below cannot throw, and `file` refers into `read`, which must therefore live to the end of
    // the function.
    auto read = ReadStoryFileLines(path);
    if (const auto* failure = std::get_if<OpenFailure>(&read)) {
        const std::string_view why = DescribeOpenFailure(*failure);
        return QFill(
            QTr("This Zanytale file cannot be read: {reason}."),
            {{"reason", QString::fromUtf8(why.data(), static_cast<qsizetype>(why.size()))}});
    }
    const StoryFileLines& file = std::get<StoryFileLines>(read);
    const std::vector<Diagnostic> found = CheckStory(file.lines, {"", file.windows1252Lines});
    // Only errors count against a story: findings of any other severity neither refuse it nor
    // enter the number shown to the host.
    const auto isError = [](const Diagnostic& d) { return d.severity == Severity::Error; };
    const auto firstError = std::find_if(found.begin(), found.end(), isError);
    if (firstError == found.end()) return {};
    const Diagnostic& first = *firstError;
    // Counting may begin at the first error, since nothing before it is one. With findings of
    // warning, error, warning, error the result is 2.
    const auto errors = std::count_if(firstError, found.end(), isError);
    const QString problem = QString::fromStdString(first.message);
    const QString line = QString::number(first.line);
    const QString column = QString::number(first.column);
    const QString count = QString::number(errors);
    // Whether the place is known, and whether there are more errors than the first.
    if (first.line <= 0 && errors <= 1) {
        return QFill(QTr("This Zanytale cannot be played to its end: {problem}. Mend it with "
                         "File ▸ Edit Zanytale…, then try again."),
                     {{"problem", problem}});
    }
    // A line of 0 or less means that the place is unknown. At least two errors are left at this
    // point, and QTrN still needs the number because languages differ in their plural forms.
    if (first.line <= 0) {
        return QFill(QTrN("This Zanytale cannot be played to its end: {problem} ({count} error "
                          "in all). Mend it with File ▸ Edit Zanytale…, then try "
                          "again.",
                          "This Zanytale cannot be played to its end: {problem} ({count} errors "
                          "in all). Mend it with File ▸ Edit Zanytale…, then try "
                          "again.",
                          static_cast<unsigned long>(errors)),
                     {{"problem", problem}, {"count", count}});
    }
    if (errors <= 1) {
        return QFill(QTr("This Zanytale cannot be played to its end: line {line}, column "
                         "{column}: {problem}. Mend it with File ▸ Edit Zanytale…, "
                         "then try again."),
                     {{"line", line}, {"column", column}, {"problem", problem}});
    }
    return QFill(QTrN("This Zanytale cannot be played to its end: line {line}, column {column}: "
                      "{problem} ({count} error in all). Mend it with File ▸ Edit "
                      "Zanytale…, then try again.",
                      "This Zanytale cannot be played to its end: line {line}, column {column}: "
                      "{problem} ({count} errors in all). Mend it with File ▸ Edit "
                      "Zanytale…, then try again.",
                      static_cast<unsigned long>(errors)),
                 {{"line", line}, {"column", column}, {"problem", problem}, {"count", count}});
}

// The room code as a screen reader should say it: a character at a time.
QString Spelt(const std::string& code) {
    // A code "K7QM" becomes "K 7 Q M", which keeps a screen reader from trying to pronounce it as
    // a word.
    QStringList characters;
    for (const char c : code) characters.append(QString(QChar::fromLatin1(c)));
    return characters.join(' ');
}

}  // namespace

// The finished story as the big screen shows it: each player's word has their name in small type
// under it, as on the phones, in room that every line of the story leaves below itself.
class NamedTale : public QTextEdit {
  public:
    // One player's word in the tale. Start and length count QTextDocument positions, which are
    // UTF-16 units like those of QString::size(), so they hold only for the text that was in the
    // document when they were taken.
    struct Said {
        int start = 0;  // in the document
        int length = 0;
        QString name;
        QColor colour;
    };

    explicit NamedTale(QWidget* parent) : QTextEdit(parent) {}

    // The names' type, as the phones have it: small beside the words, and bold.
    QFont NameFont() const {
        // Derived from the tale's own font, so a 12 point tale gets names of 7.2 points. ShowTale
        // measures this same font to decide how much room to leave under each line; changing the
        // size in one place only would let names run into the next line.
        QFont small = font();
        small.setPointSizeF(font().pointSizeF() * kNameScale);
        small.setBold(true);
        return small;
    }
    // Replaces the whole set of names. The positions must match the document's present text, so
    // this goes together with each rewriting or clearing of it. The viewport is updated, not the
    // widget, because a QTextEdit draws its text there.
    void SetSaid(std::vector<Said> said) {
        said_ = std::move(said);
        viewport()->update();
    }

  protected:
    // Lets QTextEdit draw the words first and then paints the names over the result. The names are
    // never part of the document, so they cannot shift positions, be selected or be read aloud.
    // cursorRect answers in viewport coordinates, which makes the names follow the words when the
    // tale is scrolled.
    void paintEvent(QPaintEvent* event) override {
        QTextEdit::paintEvent(event);
        QPainter painter(viewport());
        const QFont small = NameFont();
        painter.setFont(small);
        const QFontMetrics metrics(small);
        for (const Said& said : said_) {
            // A separate cursor on the document, used only for measuring: moving it leaves the
            // editor's own cursor and scroll position alone.
            QTextCursor at(document());
            at.setPosition(said.start);
            const QRect first = cursorRect(at);
            at.setPosition(said.start + said.length);
            const QRect last = cursorRect(at);
            // A word broken over two lines has its name under the part on the first.
            const int end =
                last.top() == first.top()
                    ? last.left()
                    : viewport()->width() - static_cast<int>(document()->documentMargin());
            // Right-to-left words run from their start leftwards: the middle is the same.
            const int middle = (first.left() + end) / 2;
            painter.setPen(said.colour);
            // A word from x = 100 to x = 160 has its middle at 130, and a name 40 pixels wide then
            // starts at 110. drawText takes the baseline as its y, so the ascent is added to put
            // the tops of the letters just below the word instead of across it.
            painter.drawText(middle - metrics.horizontalAdvance(said.name) / 2,
                             first.bottom() + metrics.ascent(), said.name);
        }
    }

  private:
    static constexpr double kNameScale = 0.6;
    std::vector<Said> said_;
};

// Draws `text` as a black and white QR code with its light margin included. The image is null when
// the text cannot be encoded, for instance because it is too long for a code.
QImage QrCodeImage(const QString& text, int moduleSize) {
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library choose the smallest code that fits, level M can restore about 15
    // per cent of damaged data, and the final 1 keeps upper and lower case apart, which an address
    // needs. The UTF-8 bytes sit in a named variable so that the pointer stays valid during the
    // call.
    QRcode* code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (code == nullptr) return {};
    const int side = (code->width + 2 * kQrQuietModules) * moduleSize;
    QImage image(side, side, QImage::Format_RGB32);
    // A new QImage has undefined contents. Filling it with white supplies both the margin and the
    // light modules, so the loop below has to paint only the dark ones.
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The low bit of each module says whether it is dark.
            if ((code->data[y * code->width + x] & 1) == 0) continue;
            // Modules are stored row by row, `width` to a row. With six-pixel modules, module (0,
            // 0) lands at pixel (24, 24), just inside the margin of four.
            painter.fillRect((x + kQrQuietModules) * moduleSize, (y + kQrQuietModules) * moduleSize,
                             moduleSize, moduleSize, Qt::black);
        }
    }
    // The code was allocated by the library and has to go back through its own function; the early
    // return above has nothing to free.
    QRcode_free(code);
    return image;
}

// Builds the window with no server running; the story is checked and the room opened only when the
// host asks for it.
PartyHostWindow::PartyHostWindow(const std::string& path, const std::string& title,
                                 MessageBoxService& messages, QWidget* parent)
    : QDialog(parent), path_(path), messages_(messages) {
    setObjectName("PartyHost");
    setWindowTitle(
        QFill(QTr("Join from phones: {title}"), {{"title", QString::fromStdString(title)}}));
    UseClassicFrame(*this);
    PaintGreyFace(*this);
    setFont(ClassicFont(9.75));
    // The layout must exist before the three Build methods, which fetch it through layout() and
    // cast it to QVBoxLayout. ShowRoom comes after them because it touches widgets from every
    // panel.
    new QVBoxLayout(this);
    BuildAddressRow();
    BuildRoomPanel();
    BuildStoryPanel();
    ShowRoom();
}

// Defined here because destroying the server through its unique_ptr needs the complete PartyServer
// type, which this file includes.
PartyHostWindow::~PartyHostWindow() = default;

void PartyHostWindow::BuildAddressRow() {
    auto* row = new QHBoxLayout;
    auto* label = PlainLabel(this, "lblAddress", 9.75);
    label->setText(QTr("Phones join on:"));
    label->setWordWrap(false);
    addresses_ = new QComboBox(this);
    addresses_->setObjectName("cboAddress");
    addresses_->setAccessibleName(QTr("Phones join on"));
    // The home network's addresses, the default route's first; never every interface at once.
    for (const QHostAddress& address : HomeNetworkAddresses()) {
        // The visible text is translated and explains who can reach the address, so the bare
        // address travels as item data; OpenRoom reads the data and not the text.
        addresses_->addItem(AddressChoice(address), address.toString());
    }
    open_ = new QPushButton(QTr("&Open the room"), this);
    open_->setObjectName("cmdOpen");
    connect(open_, &QPushButton::clicked, this, &PartyHostWindow::OpenRoom);
    row->addWidget(label);
    row->addWidget(addresses_, 1);
    row->addWidget(open_);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

// Puts the QR code on the left and, beside it, the address, room code, players, progress and
// Start. The labels for address and code stay empty until OpenRoom fills them, and ShowRoom
// decides which buttons can be used.
void PartyHostWindow::BuildRoomPanel() {
    auto* row = new QHBoxLayout;
    qrCode_ = new QLabel(this);
    qrCode_->setObjectName("imgQrCode");
    qrCode_->setAccessibleName(QTr("QR code of the join address with the room code"));
    auto* column = new QVBoxLayout;
    joinAddress_ = PlainLabel(this, "lblJoinAddress", 12);
    joinAddress_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    roomCodeCaption_ = PlainLabel(this, "lblRoomCodeCaption", 12);
    roomCodeCaption_->setText(QTr("Room code"));
    roomCodeCaption_->hide();  // until the room is open
    roomCode_ = PlainLabel(this, "lblRoomCode", 36);
    roomCode_->setAccessibleName(QTr("Room code"));
    players_ = new QListWidget(this);
    players_->setObjectName("lstPlayers");
    players_->setAccessibleName(QTr("Players"));
    players_->setFont(ClassicFont(12));
    // Follows the host's own clicks in the list. Redrawing the list is covered separately by the
    // call at the end of ShowPlayers.
    connect(players_, &QListWidget::itemSelectionChanged, this, &PartyHostWindow::EnableRemove);
    // The host's say over players stands beside their list, leaving the list where it was.
    auto* playerActions = new QVBoxLayout;
    remove_ = new QPushButton(QTr("Re&move player"), this);
    remove_->setObjectName("cmdRemove");
    connect(remove_, &QPushButton::clicked, this, &PartyHostWindow::RemoveSelected);
    skip_ = new QPushButton(QTr("S&kip this turn"), this);
    skip_->setObjectName("cmdSkip");
    connect(skip_, &QPushButton::clicked, this, &PartyHostWindow::SkipTurn);
    playerActions->addWidget(remove_);
    playerActions->addWidget(skip_);
    playerActions->addStretch(1);
    auto* playersRow = new QHBoxLayout;
    playersRow->addWidget(players_, 1);
    playersRow->addLayout(playerActions);
    progress_ = PlainLabel(this, "lblProgress", 12);
    start_ = new QPushButton(QTr("&Start"), this);
    start_->setObjectName("cmdStart");
    connect(start_, &QPushButton::clicked, this, &PartyHostWindow::StartStory);
    column->addWidget(joinAddress_);
    column->addWidget(roomCodeCaption_);
    column->addWidget(roomCode_);
    column->addLayout(playersRow, 1);
    column->addWidget(progress_);
    column->addWidget(start_);
    row->addWidget(qrCode_, 0, Qt::AlignTop);
    row->addLayout(column, 1);
    static_cast<QVBoxLayout*>(layout())->addLayout(row, 1);
}

// Adds the finished story, its credits and the buttons below them. ShowRoom hides the tale and
// credits until the story is finished.
void PartyHostWindow::BuildStoryPanel() {
    tale_ = new NamedTale(this);
    tale_->setObjectName("txtTale");
    tale_->setAccessibleName(QTr("Finished story"));
    tale_->setReadOnly(true);
    tale_->setAcceptRichText(false);
    tale_->setFont(ClassicFont(12));
    credits_ = PlainLabel(this, "lblCredits", 9.75);
    auto* actions = new QHBoxLayout;
    again_ = new QPushButton(QTr("Play &again"), this);
    again_->setObjectName("cmdAgain");
    connect(again_, &QPushButton::clicked, this, &PartyHostWindow::PlayAgain);
    actions->addWidget(again_);
    // The texts are only marked with N_ here and translated by QTr when the button is made. The
    // object names matter beyond styling: ReadThrough finds the buttons by them.
    for (auto [name, text] :
         {std::pair{"cmdRead", N_("&Read aloud")}, std::pair{"cmdStop", N_("S&top reading")},
          std::pair{"cmdVoice", N_("&Voice and speed…")}}) {
        auto* button = new QPushButton(QTr(text), this);
        button->setObjectName(name);
        actions->addWidget(button);
    }
    // Must follow the loop above, since it dereferences the three buttons it looks up by name.
    ReadThrough(SystemSpeaker);
    actions->addStretch(1);
    auto* column = static_cast<QVBoxLayout*>(layout());
    // While the tale is visible, spare height is shared two to one between it and the room panel,
    // which was added with a stretch of 1.
    column->addWidget(tale_, 2);
    column->addWidget(credits_);
    column->addLayout(actions);
    resize(720, 640);
}

// Checks the story, starts listening and then shows how to join. A story with a fault never
// reaches the network: ShowRoom displays the fault, and the button stays enabled for another try
// once the file is mended.
void PartyHostWindow::OpenRoom() {
    if (!StoryChecksOut()) {
        ShowRoom();
        return;
    }
    const QHostAddress address(addresses_->currentData().toString());
    const auto lastPort = static_cast<quint16>(GameSettings().value(kPartyPortKey, 0).toUInt());
    // The port of the last room is tried first, so that the address phones used before can still
    // work. If that fails, port 0 lets the system pick a free one; when the stored value is
    // already 0, that was the first attempt and is not repeated.
    if (!Listen(address, lastPort) && (lastPort == 0 || !Listen(address, 0))) {
        // The reason has to be read before server_ is reset. The reset matters because the other
        // methods take a non-null server_ to mean that the room is open.
        joinAddress_->setText(
            QFill(QTr("The room cannot open on {address}: {reason}"),
                  {{"address", InItsOwnOrder(address.toString())}, {"reason", server_->Error()}}));
        server_.reset();
        return;
    }
    // Asked back from the server because the port it was given may have been 0. It is saved only
    // after listening has succeeded, so a failed attempt leaves the earlier value in place.
    GameSettings().setValue(kPartyPortKey, server_->Port());
    connect(server_.get(), &PartyServer::RoomChanged, this, &PartyHostWindow::ShowRoom);
    // Opening a second time would make Listen replace the server and drop everybody who has
    // joined, so the address and the button are locked once the room is open.
    addresses_->setEnabled(false);
    open_->setEnabled(false);
    joinAddress_->setText(
        QFill(QTr("Join at {address}"), {{"address", InItsOwnOrder(server_->JoinAddress())}}));
    const std::string& code = server_->CurrentRoom().Code();
    // The phone page fills the code in from the address, so a scan is all it takes to join.
    const QString scanned = server_->JoinAddress() + "?code=" + QString::fromStdString(code);
    qrCode_->setPixmap(QPixmap::fromImage(QrCodeImage(scanned, kQrModulePixels)));
    roomCode_->setText(QString::fromStdString(code));
    roomCode_->setAccessibleName(QFill(QTr("Room code: {code}"), {{"code", Spelt(code)}}));
    roomCodeCaption_->show();
    ShowRoom();
}

// Makes a fresh server for each attempt, destroying any earlier one along with its room. After a
// failure the new server stays in server_, so that OpenRoom can ask it for the error.
bool PartyHostWindow::Listen(const QHostAddress& address, quint16 port) {
    server_ = std::make_unique<PartyServer>(StoryQueue::OfFile(path_));
    return server_->Listen(address, port);
}

// Reads the file again at each call, so changes made to the story since the last check count. The
// fault is kept in storyFault_ for ShowRoom to display, and a clean result empties it.
bool PartyHostWindow::StoryChecksOut() {
    storyFault_ = CheckedStoryFault(path_);
    return storyFault_.isEmpty();
}

// The story may have been edited since the room opened, so it is checked once more. ShowRoom is
// called directly because a refused start does not touch the server, which then has no change to
// announce.
void PartyHostWindow::StartStory() {
    if (StoryChecksOut()) server_->StartStory();
    ShowRoom();
}

// Follows the same rule as StartStory. If the check fails, the room remains in its finished phase
// and the tale stays on screen with the fault shown above it.
void PartyHostWindow::PlayAgain() {
    if (StoryChecksOut()) server_->PlayAgain();
    ShowRoom();
}

// QDialog sends both Escape and the window's close button through reject(), so this one question
// covers both. It is asked only while a story is being played; any answer other than Yes keeps the
// window and its room open.
void PartyHostWindow::reject() {
    const bool midStory = server_ && server_->CurrentRoom().Phase() == SessionPhase::Playing;
    if (midStory && messages_.Show(Tr(kCloseMidStoryQuestion.c_str()), MakerTitle,
                                   MessageStyle::KeepOrDiscard) != MessageAnswer::Yes) {
        return;
    }
    QDialog::reject();
}

// Brings every widget into line with the room's present phase. It runs after each change the
// server reports and after the host's own actions, so it must bear being called repeatedly.
// Without a server the phase counts as Idle.
void PartyHostWindow::ShowRoom() {
    const SessionPhase phase = server_ ? server_->CurrentRoom().Phase() : SessionPhase::Idle;
    start_->setVisible(phase == SessionPhase::Idle);
    start_->setEnabled(server_ && server_->CurrentRoom().CanStart());
    again_->setEnabled(server_ && server_->CurrentRoom().CanPlayAgain());
    // The phase can be Playing only when there is a server, so the second test may dereference it.
    // Skipping needs at least two players present, as otherwise nobody else could take the turn.
    skip_->setEnabled(phase == SessionPhase::Playing &&
                      server_->CurrentRoom().PresentPlayers() > 1);
    EnableRemove();
    tale_->setVisible(phase == SessionPhase::Finished);
    credits_->setVisible(phase == SessionPhase::Finished);
    // taleShown_ makes building and clearing happen once per story. Without it, a player leaving
    // after the end would rebuild the tale, move the focus and hand the text to the reader again.
    if (phase != SessionPhase::Finished && taleShown_) PutTaleAway();
    // A fault found by the check stands until the story checks out; play cannot begin before.
    if (!storyFault_.isEmpty() && phase != SessionPhase::Playing) {
        progress_->setText(storyFault_);
        // Players may still join or leave while a fault is displayed, so their list is kept
        // current before returning.
        if (server_) ShowPlayers();
        return;
    }
    if (!server_) {
        progress_->setText(QTr("Choose the address the phones reach, then open the room."));
        return;
    }
    ShowPlayers();
    const Room& room = server_->CurrentRoom();
    switch (phase) {
        case SessionPhase::Idle:
            if (room.EveryoneLeft())
                progress_->setText(QTr(kEveryoneLeftText));
            else
                progress_->setText(room.PresentPlayers() == 0
                                       ? QTr("Waiting for players to join…")
                                       : QTr("Start when everyone has joined."));
            break;
        case SessionPhase::Playing:
            progress_->setText(Turn(room));
            break;
        case SessionPhase::Finished:
            progress_->setText(QTr("The story is finished!"));
            if (!taleShown_) ShowTale();
            break;
        case SessionPhase::Stopped:
            progress_->setText(QString::fromStdString(room.Problem()));
            break;
    }
}

// Needs a server; both calls in ShowRoom come after a test for one.
void PartyHostWindow::ShowPlayers() {
    // The list is drawn afresh at every change; the host's choice in it stays with its player.
    const PlayerId selected = SelectedPlayer();
    // Clearing deletes the items, so the chosen player's id has to be taken first. A pointer to
    // the old item would be left dangling.
    players_->clear();
    const Room& room = server_->CurrentRoom();
    for (const SessionPlayer& player : room.Players()) {
        // Having left is tested before being away, so a player to whom both apply is shown as
        // left.
        const QString line =
            !player.present ? QFill(QTr("{name} (left)"), {{"name", Shown(player.name)}})
            : player.away   ? QFill(QTr("{name} (away)"), {{"name", Shown(player.name)}})
                            : Shown(player.name);
        // Passing the list as parent both appends the item and gives the list its ownership.
        auto* item = new QListWidgetItem(line, players_);
        item->setForeground(Colour(player));
        // The id is what SelectedPlayer reads back. Names could not serve, since two players may
        // look alike in the list.
        item->setData(Qt::UserRole, IdNumber(player.id));
        if (player.id == selected) players_->setCurrentItem(item);
    }
    // Clearing a list resets its selection without a dependable itemSelectionChanged signal, so
    // the button is brought up to date here. If the chosen player is no longer listed, nothing is
    // selected and it is disabled.
    EnableRemove();
}

PlayerId PartyHostWindow::SelectedPlayer() const {
    const QList<QListWidgetItem*> selected = players_->selectedItems();
    return selected.isEmpty() ? kNobody : PlayerId{selected.front()->data(Qt::UserRole).toInt()};
}

void PartyHostWindow::EnableRemove() {
    // Players who have left can still be listed and selected, so a selection alone is not enough:
    // the player must also be present.
    remove_->setEnabled(server_ && server_->CurrentRoom().IsPresent(SelectedPlayer()));
}

void PartyHostWindow::SkipTurn() {
    // Reached through a button that ShowRoom enables only during play, so server_ is set. The
    // window is redrawn through RoomChanged, which OpenRoom connected to ShowRoom.
    server_->SkipTurn();
}

void PartyHostWindow::RemoveSelected() {
    // EnableRemove keeps the button disabled unless a present player is selected, so neither a
    // missing server nor kNobody gets this far by a click.
    server_->RemovePlayer(SelectedPlayer());
}

// Writes the heading and then the pieces of the story one by one, noting where each player's word
// stands. The same pass gathers the text for the reader and the list for screen readers, so the
// three agree with what is displayed.
void PartyHostWindow::ShowTale() {
    const Room& room = server_->CurrentRoom();
    const FinishedTale tale = room.Tale();
    tale_->clear();
    QTextCursor cursor(tale_->document());
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    heading.setForeground(kBlue);
    // insertText turns each line end into a new block, so the two of them leave an empty line and
    // put the cursor in a fresh block for the story.
    cursor.insertText(
        QFill(QTr(kTitleByAuthor), {{"title", QString::fromStdString(tale.title)},
                                    {"author", QString::fromStdString(tale.author)}}) +
            "\n\n",
        heading);
    // Every line of the story leaves room under itself for the names under its words.
    QTextBlockFormat namesRoom;
    namesRoom.setLineHeight(QFontMetrics(tale_->NameFont()).height(),
                            QTextBlockFormat::LineDistanceHeight);
    // Applies to the block the cursor is in, and blocks begun by later line ends inherit it. Set
    // after the heading, it leaves the heading's own spacing alone.
    cursor.setBlockFormat(namesRoom);
    // The reader knows nothing of the heading, so its spans start from 0 at the story. This offset
    // converts them: a heading of 20 characters and two line ends gives 22.
    storyStart_ = cursor.position();
    QString story;
    std::vector<NamedTale::Said> said;
    QStringList whoSaidWhat;
    for (const TalePiece& piece : tale.pieces) {
        QTextCharFormat format;
        format.setForeground(kBlue);
        format.setFontWeight(QFont::Normal);
        const SessionPlayer* player = room.Find(piece.player);
        // What a player typed is isolated, whether it is their answer or a repeat of one.
        const QString text = player != nullptr || piece.repeat ? Shown(piece.text)
                                                               : QString::fromStdString(piece.text);
        if (player != nullptr) {
            const QString name = QString::fromStdString(player->name);
            format.setForeground(Colour(*player));
            format.setFontWeight(QFont::Black);
            format.setFontUnderline(true);
            format.setToolTip(name);
            // The position must be noted before insertText moves the cursor. The length includes
            // the invisible isolating characters, because they occupy positions in the document
            // too.
            said.push_back(
                {cursor.position(), static_cast<int>(text.size()), name, Colour(*player)});
            // Names painted under the words are not text, so a screen reader cannot find them.
            // This list, set as the accessible description below, says the same in words.
            whoSaidWhat.append(
                QFill(QTr("{name}: {words}"), {{"name", Shown(player->name)}, {"words", text}}));
        }
        // insertText takes the words as text: a word that looks like markup stays as typed.
        cursor.insertText(text, format);
        // Must receive exactly what was inserted, character for character; any difference would
        // shift the reading mark for the rest of the story.
        story += text;
    }
    tale_->SetSaid(std::move(said));
    tale_->setAccessibleDescription(
        QFill(QTr("Who said what: {list}"), {{"list", whoSaidWhat.join(QTr("; "))}}));
    credits_->setText(QString::fromStdString(tale.credits));
    // Read as shown, isolates and all, so that each sentence's mark falls on its own words.
    reader_->SetStory(story.toStdString());
    taleShown_ = true;
    again_->setFocus();
}

// Undoes ShowTale when the room leaves its finished phase. The noted words go together with the
// text, as their positions mean nothing in an emptied document.
void PartyHostWindow::PutTaleAway() {
    reader_->SetStory({});
    tale_->clear();
    tale_->SetSaid({});
    tale_->setAccessibleDescription({});
    credits_->clear();
    taleShown_ = false;
}

// Installs a reader that speaks through `make`, replacing any earlier one, and ties the three
// buttons to the new reader's actions. The buttons must already exist. The new reader has no story
// until ShowTale next gives it one, so a replacement belongs before the tale is shown.
void PartyHostWindow::ReadThrough(SpeakerMaker make, ReadingClocks clocks) {
    delete reader_;
    reader_ = new ReadAloud(std::move(make), this, std::move(clocks));
    reader_->WhenMarking([this](std::optional<SentenceSpan> sentence) { MarkSentence(sentence); });
    reader_->WhenTheEngineFails([this](const QString& why) { ShowNote(*tale_, why); });
    FollowAction(*findChild<QPushButton*>("cmdRead"), *reader_->ReadAction());
    FollowAction(*findChild<QPushButton*>("cmdStop"), *reader_->StopAction());
    FollowAction(*findChild<QPushButton*>("cmdVoice"), *reader_->VoiceAction());
}

// Highlights the sentence being read, or removes the highlight when there is none.
void PartyHostWindow::MarkSentence(std::optional<SentenceSpan> sentence) {
    if (!sentence) {
        tale_->setExtraSelections({});
        return;
    }
    QTextEdit::ExtraSelection reading;
    reading.format.setBackground(QColor(255, 255, 160));
    reading.cursor = QTextCursor(tale_->document());
    // With the story beginning at 22, a sentence at 30 that is 15 long is marked from position 52
    // to 67. The second call keeps the anchor, which turns the two positions into a selection.
    reading.cursor.setPosition(storyStart_ + static_cast<int>(sentence->start));
    reading.cursor.setPosition(storyStart_ + static_cast<int>(sentence->start + sentence->length),
                               QTextCursor::KeepAnchor);
    // Extra selections are drawn over the text without changing its formats, so the players'
    // colours and underlines survive when the mark moves on. Setting a new list also replaces the
    // previous sentence's mark.
    tale_->setExtraSelections({reading});
    tale_->setTextCursor(QTextCursor(reading.cursor));
}

void OpenPartyHost(QWidget* parent, const Catalogue& catalogue, MessageBoxService& messages) {
    // A selection of 0 means that no story is chosen, so there is no path or title to open a
    // window with.
    if (catalogue.SelectedGame == 0) {
        messages.Show(Tr(kChooseForPartyMessage.c_str()), MakerTitle, MessageStyle::Information);
        return;
    }
    auto* window =
        new PartyHostWindow(catalogue.SelectedPath(), catalogue.SelectedTitle(), messages, parent);
    // No pointer to the window is kept, so it has to delete itself when closed, and its server
    // goes with it. show() returns at once and leaves the parent window usable beside it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

}  // namespace zt
