// The host window drives the party server through its room and shows what the room says; the
// players' names and words are set as plain text everywhere.
#include "windows/party_host_window.h"

#include <qrencode.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "common/app_values.h"
#include "party_server/network_addresses.h"
#include "party_server/party_server.h"
#include "session/player_text.h"
#include "windows/classic_look.h"
#include "windows/read_aloud.h"

namespace zt {
namespace {

constexpr int kQrModulePixels = 6;
constexpr int kQrQuietModules = 4;

// An address as the chooser offers it, saying who can reach it.
QString AddressChoice(const QHostAddress& address) {
    if (address.isLoopback()) {
        return address.toString() + " \u2013 this computer only: phones cannot join on it";
    }
    return address.toString() + " \u2013 the home network";
}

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
    return QString::fromStdString(Isolated(typed));
}

QColor Colour(const SessionPlayer& player) {
    const std::string_view colour = PartyColour(player);
    return QColor(QString::fromLatin1(colour.data(), static_cast<qsizetype>(colour.size())));
}

QString Turn(const Room& room) {
    const PlayerId player = room.CurrentPlayer();
    const QString words =
        QString("word %1 of %2").arg(room.RequestNumber()).arg(room.RequestCount());
    if (player == kNobody) return "Waiting for a player: " + words;
    return Shown(room.NameOf(player)) + "'s turn: " + words;
}

}  // namespace

QImage QrCodeImage(const QString& text, int moduleSize) {
    const QByteArray bytes = text.toUtf8();
    QRcode* code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (code == nullptr) return {};
    const int side = (code->width + 2 * kQrQuietModules) * moduleSize;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The low bit of each module says whether it is dark.
            if ((code->data[y * code->width + x] & 1) == 0) continue;
            painter.fillRect((x + kQrQuietModules) * moduleSize, (y + kQrQuietModules) * moduleSize,
                             moduleSize, moduleSize, Qt::black);
        }
    }
    QRcode_free(code);
    return image;
}

PartyHostWindow::PartyHostWindow(const std::string& path, const std::string& title, QWidget* parent)
    : QDialog(parent), path_(path) {
    setObjectName("PartyHost");
    setWindowTitle("Join from phones: " + QString::fromStdString(title));
    UseClassicFrame(*this);
    PaintGreyFace(*this);
    setFont(ClassicFont(9.75));
    new QVBoxLayout(this);
    BuildAddressRow();
    BuildRoomPanel();
    BuildStoryPanel();
    ShowRoom();
}

PartyHostWindow::~PartyHostWindow() = default;

void PartyHostWindow::BuildAddressRow() {
    auto* row = new QHBoxLayout;
    auto* label = PlainLabel(this, "lblAddress", 9.75);
    label->setText("Phones join on:");
    label->setWordWrap(false);
    addresses_ = new QComboBox(this);
    addresses_->setObjectName("cboAddress");
    addresses_->setAccessibleName("Phones join on");
    // The home network's addresses, the default route's first; never every interface at once.
    for (const QHostAddress& address : HomeNetworkAddresses()) {
        addresses_->addItem(AddressChoice(address), address.toString());
    }
    open_ = new QPushButton("&Open the room", this);
    open_->setObjectName("cmdOpen");
    connect(open_, &QPushButton::clicked, this, &PartyHostWindow::OpenRoom);
    row->addWidget(label);
    row->addWidget(addresses_, 1);
    row->addWidget(open_);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

void PartyHostWindow::BuildRoomPanel() {
    auto* row = new QHBoxLayout;
    qrCode_ = new QLabel(this);
    qrCode_->setObjectName("imgQrCode");
    qrCode_->setAccessibleName("QR code of the join address");
    auto* column = new QVBoxLayout;
    joinAddress_ = PlainLabel(this, "lblJoinAddress", 12);
    joinAddress_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    roomCodeCaption_ = PlainLabel(this, "lblRoomCodeCaption", 12);
    roomCodeCaption_->setText("Room code");
    roomCodeCaption_->hide();  // until the room is open
    roomCode_ = PlainLabel(this, "lblRoomCode", 36);
    roomCode_->setAccessibleName("Room code");
    players_ = new QListWidget(this);
    players_->setObjectName("lstPlayers");
    players_->setAccessibleName("Players");
    players_->setFont(ClassicFont(12));
    connect(players_, &QListWidget::itemSelectionChanged, this, &PartyHostWindow::EnableRemove);
    // The host's say over players stands beside their list, leaving the list where it was.
    auto* playerActions = new QVBoxLayout;
    remove_ = new QPushButton("Re&move player", this);
    remove_->setObjectName("cmdRemove");
    connect(remove_, &QPushButton::clicked, this, &PartyHostWindow::RemoveSelected);
    skip_ = new QPushButton("S&kip this turn", this);
    skip_->setObjectName("cmdSkip");
    connect(skip_, &QPushButton::clicked, this, &PartyHostWindow::SkipTurn);
    playerActions->addWidget(remove_);
    playerActions->addWidget(skip_);
    playerActions->addStretch(1);
    auto* playersRow = new QHBoxLayout;
    playersRow->addWidget(players_, 1);
    playersRow->addLayout(playerActions);
    progress_ = PlainLabel(this, "lblProgress", 12);
    start_ = new QPushButton("&Start", this);
    start_->setObjectName("cmdStart");
    connect(start_, &QPushButton::clicked, this, [this] { server_->StartStory(); });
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

void PartyHostWindow::BuildStoryPanel() {
    tale_ = new QTextEdit(this);
    tale_->setObjectName("txtTale");
    tale_->setAccessibleName("Finished story");
    tale_->setReadOnly(true);
    tale_->setAcceptRichText(false);
    tale_->setFont(ClassicFont(12));
    credits_ = PlainLabel(this, "lblCredits", 9.75);
    auto* actions = new QHBoxLayout;
    again_ = new QPushButton("Play &again", this);
    again_->setObjectName("cmdAgain");
    connect(again_, &QPushButton::clicked, this, [this] { server_->PlayAgain(); });
    actions->addWidget(again_);
    for (auto [name, text] :
         {std::pair{"cmdRead", "&Read aloud"}, std::pair{"cmdStop", "S&top reading"},
          std::pair{"cmdVoice", "&Voice and speed\u2026"}}) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        actions->addWidget(button);
    }
    ReadThrough(SystemSpeaker);
    actions->addStretch(1);
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->addWidget(tale_, 2);
    column->addWidget(credits_);
    column->addLayout(actions);
    resize(720, 640);
}

void PartyHostWindow::OpenRoom() {
    const QHostAddress address(addresses_->currentData().toString());
    server_ = std::make_unique<PartyServer>(StoryQueue::OfFile(path_));
    if (!server_->Listen(address, 0)) {
        joinAddress_->setText("The room cannot open on " + address.toString() + ": " +
                              server_->Error());
        server_.reset();
        return;
    }
    connect(server_.get(), &PartyServer::RoomChanged, this, &PartyHostWindow::ShowRoom);
    addresses_->setEnabled(false);
    open_->setEnabled(false);
    joinAddress_->setText("Join at " + server_->JoinAddress());
    qrCode_->setPixmap(QPixmap::fromImage(QrCodeImage(server_->JoinAddress(), kQrModulePixels)));
    roomCode_->setText(QString::fromStdString(server_->CurrentRoom().Code()));
    roomCodeCaption_->show();
    ShowRoom();
}

void PartyHostWindow::ShowRoom() {
    const SessionPhase phase = server_ ? server_->CurrentRoom().Phase() : SessionPhase::Idle;
    start_->setVisible(phase == SessionPhase::Idle);
    start_->setEnabled(server_ && server_->CurrentRoom().CanStart());
    again_->setEnabled(server_ && server_->CurrentRoom().CanPlayAgain());
    skip_->setEnabled(phase == SessionPhase::Playing &&
                      server_->CurrentRoom().PresentPlayers() > 1);
    EnableRemove();
    tale_->setVisible(phase == SessionPhase::Finished);
    credits_->setVisible(phase == SessionPhase::Finished);
    if (!server_) {
        progress_->setText("Choose the address the phones reach, then open the room.");
        return;
    }
    ShowPlayers();
    const Room& room = server_->CurrentRoom();
    switch (phase) {
        case SessionPhase::Idle:
            if (room.EveryoneLeft())
                progress_->setText(QString::fromStdString(kEveryoneLeftMessage));
            else
                progress_->setText(room.PresentPlayers() == 0 ? "Waiting for players to join…"
                                                              : "Start when everyone has joined.");
            break;
        case SessionPhase::Playing:
            progress_->setText(Turn(room));
            break;
        case SessionPhase::Finished:
            progress_->setText("The story is finished!");
            ShowTale();
            break;
        case SessionPhase::Stopped:
            progress_->setText(QString::fromStdString(room.Problem()));
            break;
    }
}

void PartyHostWindow::ShowPlayers() {
    // The list is drawn afresh at every change; the host's choice in it stays with its player.
    const PlayerId selected = SelectedPlayer();
    players_->clear();
    const Room& room = server_->CurrentRoom();
    for (const SessionPlayer& player : room.Players()) {
        QString line = Shown(player.name);
        if (!player.present)
            line += " (left)";
        else if (player.away)
            line += " (away)";
        auto* item = new QListWidgetItem(line, players_);
        item->setForeground(Colour(player));
        item->setData(Qt::UserRole, IdNumber(player.id));
        if (player.id == selected) players_->setCurrentItem(item);
    }
    EnableRemove();
}

PlayerId PartyHostWindow::SelectedPlayer() const {
    const QList<QListWidgetItem*> selected = players_->selectedItems();
    return selected.isEmpty() ? kNobody : PlayerId{selected.front()->data(Qt::UserRole).toInt()};
}

void PartyHostWindow::EnableRemove() {
    remove_->setEnabled(server_ && server_->CurrentRoom().IsPresent(SelectedPlayer()));
}

void PartyHostWindow::SkipTurn() {
    server_->SkipTurn();
}

void PartyHostWindow::RemoveSelected() {
    server_->RemovePlayer(SelectedPlayer());
}

void PartyHostWindow::ShowTale() {
    const Room& room = server_->CurrentRoom();
    const FinishedTale tale = room.Tale();
    tale_->clear();
    QTextCursor cursor(tale_->document());
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    heading.setForeground(kBlue);
    cursor.insertText(QString::fromStdString(tale.title + "\nby " + tale.author + "\n\n"), heading);
    storyStart_ = cursor.position();
    QString story;
    for (const TalePiece& piece : tale.pieces) {
        QTextCharFormat format;
        format.setForeground(kBlue);
        format.setFontWeight(QFont::Normal);
        const SessionPlayer* player = room.Find(piece.player);
        QString text = QString::fromStdString(piece.text);
        if (player != nullptr) {
            text = Shown(piece.text);
            format.setForeground(Colour(*player));
            format.setFontWeight(QFont::Black);
            format.setFontUnderline(true);
            format.setToolTip(QString::fromStdString(player->name));
        }
        // insertText takes the words as text: a word that looks like markup stays as typed.
        cursor.insertText(text, format);
        story += text;
    }
    credits_->setText(QString::fromStdString(tale.credits));
    // Read as shown, isolates and all, so that each sentence's mark falls on its own words.
    reader_->SetStory(story.toStdString());
    again_->setFocus();
}

void PartyHostWindow::ReadThrough(SpeakerMaker make, ReadingClocks clocks) {
    delete reader_;
    reader_ = new ReadAloud(std::move(make), this, std::move(clocks));
    reader_->WhenMarking([this](std::optional<SentenceSpan> sentence) { MarkSentence(sentence); });
    reader_->WhenTheEngineFails([this](const QString& why) { ShowNote(*tale_, why); });
    FollowAction(*findChild<QPushButton*>("cmdRead"), *reader_->ReadAction());
    FollowAction(*findChild<QPushButton*>("cmdStop"), *reader_->StopAction());
    FollowAction(*findChild<QPushButton*>("cmdVoice"), *reader_->VoiceAction());
}

void PartyHostWindow::MarkSentence(std::optional<SentenceSpan> sentence) {
    if (!sentence) {
        tale_->setExtraSelections({});
        return;
    }
    QTextEdit::ExtraSelection reading;
    reading.format.setBackground(QColor(255, 255, 160));
    reading.cursor = QTextCursor(tale_->document());
    reading.cursor.setPosition(storyStart_ + static_cast<int>(sentence->start));
    reading.cursor.setPosition(storyStart_ + static_cast<int>(sentence->start + sentence->length),
                               QTextCursor::KeepAnchor);
    tale_->setExtraSelections({reading});
    tale_->setTextCursor(QTextCursor(reading.cursor));
}

void OpenPartyHost(QWidget* parent, const Catalogue& catalogue, MessageBoxService& messages) {
    if (catalogue.SelectedGame == 0) {
        messages.Show(kChooseForPartyMessage, MakerTitle, MessageStyle::Information);
        return;
    }
    auto* window = new PartyHostWindow(catalogue.SelectedPath(), catalogue.SelectedTitle(), parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

}  // namespace zt
