// The party's host: serves the phone page and the host view over HTTP on one address, and plays
// one room over WebSockets: phones join with the room code, each receives only its own request,
// and all of them the finished story. Started by the desktop host window or zanytales-party.
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QHttpServerResponder>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

#include "party/join_pacer.h"
#include "party/messages.h"
#include "party/room.h"
#include "party/story_queue.h"
#include "party/wrong_code_guard.h"
#include "party_server/answer_headers.h"
#include "party_server/guarded_tcp_server.h"
#include "party_server/party_clock.h"
#include "party_server/web_edition_files.h"

class QHttpServer;
class QHttpServerRequest;
class QWebSocket;

namespace zt {

struct ServerLimits {
    PartyLimits party;
    ConnectionLimits connections;
    GuardPolicy wrongCodes;
    JoinPolicy joins;
    int rejoinGraceMs = 120'000;  // a dropped phone's seat waits this long before it is given up
    // A turn that falls to a player who is away passes on after this long, while the seat waits.
    int turnWaitMs = 20'000;
    // Every connection is pinged this often, and one silent for three pings is closed, so a
    // phone gone without a word (out of the Wi-Fi's reach) is noticed and its turn passed on.
    int pingMs = 10'000;
    qint64 messageBytes = 4096;  // the largest WebSocket message a phone may send
};

class PartyServer : public QObject {
    Q_OBJECT

  public:
    // Every wait (a dropped seat, the pings, a wrong code's answer, a slow header) is kept on
    // `clock`, which outlives the server.
    PartyServer(StoryQueue stories, ServerLimits limits = {},
                PartyClock& clock = SystemPartyClock(), QObject* parent = nullptr);
    ~PartyServer() override;

    // Listens on `address` alone; port 0 takes a free one. False, with Error() saying why, when
    // the address cannot be taken.
    bool Listen(const QHostAddress& address, quint16 port);
    const QString& Error() const { return error_; }
    quint16 Port() const { return port_; }
    // http://ADDRESS:PORT/, the address a phone opens: an IPv6 address in brackets, port 80 left
    // out.
    QString JoinAddress() const;
    // The host view's address, with the host token.
    QString HostViewAddress() const;
    // The host view's address with no token: the page asks for the host code, short enough to
    // type on a television's remote when the party has been started again.
    QString HostCodeAddress() const;
    const std::string& HostCode() const { return hostCode_; }
    // The WebSocket's path as a page of this protocol opens it: /ws?protocol=N.
    static QString SocketPath();
    const Room& CurrentRoom() const { return room_; }
    // The bytes of HTTP requests looked at so far: each byte that came, once.
    qint64 BytesInspected() const { return tcp_ == nullptr ? 0 : tcp_->BytesInspected(); }
    bool MoreStories() const { return stories_.HasMore(); }

    // The host's own actions, as the desktop window takes them: the first story, or the next one.
    bool StartStory();
    bool PlayAgain();
    // Passes the turn of a player who is away to the next one present; false when no one else is
    // present or no story is being played.
    bool SkipTurn();
    // Closes the player's phones, saying why, and lets them go for good; false for a player not
    // present.
    bool RemovePlayer(PlayerId player);
    // Serves the web edition at /play/: the files `folder` holds now, each under its own name and
    // compressed as its copies beside it are, and nothing else from the disk.
    void ServeWebEdition(const QString& folder);

  signals:
    // Anything the host shows changed: a player came or went, a turn passed, a story ended.
    void RoomChanged();
    // "Play again" found the story list over; the host is to end.
    void StoryListEnded();

  private:
    struct Connection;
    // An HTTP answer as a route gives it, before the headers every answer shares.
    struct HttpAnswer {
        QHttpServerResponder::StatusCode status;
        QByteArray type;
        QByteArray body;
        QByteArray webSocketHost;          // a page's own ADDRESS:PORT, for its content policy
        bool compilesWebAssembly = false;  // the browser edition's page, which runs its core
        Keeping keeping = Keeping::Never;
        HeaderList headers = {};  // the answer's own, such as a file's ETag
    };

    void AddRoutes();
    static HttpAnswer PlainAnswer(QHttpServerResponder::StatusCode status, const char* text);
    HttpAnswer Page(const QHttpServerRequest& request, const QString& resource,
                    const QByteArray& type) const;
    HttpAnswer WebEditionFile(const QHttpServerRequest& request, const QString& name) const;
    static void Write(const QHttpServerRequest& request, QHttpServerResponder& responder,
                      const HttpAnswer& answer);
    // "ADDRESS:PORT" for each address the pages may be asked for under (an IPv6 one in brackets,
    // and also the bare address on port 80): the one listened on, or each of the machine's own
    // when listening on all of them. The first is the join address's.
    QStringList OwnHosts() const;
    bool FromOurOwnHost(const QHttpServerRequest& request) const;
    // Whether the WebSocket from `peer`:`port` holds a seat or is the host view's.
    bool IsPlayerConnection(const QHostAddress& peer, quint16 port) const;
    void TakeWebSockets();
    void Accept(std::unique_ptr<QWebSocket> socket);
    void Receive(QWebSocket* socket, const QString& text);
    void Drop(QWebSocket* socket);

    void Join(Connection& connection, const JoinMessage& message);
    void Rejoin(Connection& connection, const RejoinMessage& message);
    void Answer(Connection& connection, const std::string& text);
    void Leave(Connection& connection);
    void Host(Connection& connection, const std::string& token);
    // The host's removal of `player`; the host is told when no such player is present.
    void Remove(Connection& host, PlayerId player);
    // The connection's address, as the wrong-code guard and the join pace count it.
    static std::string AddressOf(const Connection& connection);
    // True, after telling the connection, while its address is refused for wrong guesses.
    bool LockedOut(Connection& connection);
    // False, after telling the connection, when `code` is wrong or the address is refused; a
    // wrong code's answer is held back as long as the guard says.
    bool CodeAccepted(Connection& connection, const std::string& code);
    // True for the host's token. A guessed one counts as a wrong code: refused as one while the
    // address is, else answered `text` ("not-host") as late as a wrong code would be.
    bool HostTokenAccepted(Connection& connection, const std::string& token, const Phrase& text);
    // Counts a wrong guess against the connection's address and answers it once the guard's
    // wait has passed; the connection is answered only "busy" until then.
    void AnswerWrongGuess(Connection& connection, const std::string& reason, const Phrase& text);
    // True for the host token or the host code.
    bool IsHostToken(const std::string& token) const;
    // True, after telling the connection, when it holds a seat already or is the host's.
    bool RefusedAsJoined(Connection& connection);
    void Send(Connection& connection, const std::string& json);
    void Refuse(Connection& connection, std::string_view reason, const Phrase& said);
    static void Close(QWebSocket& socket, PartyClose code);
    // Seats a connection as `player`, closing any older connection that held the seat.
    void Seat(Connection& connection, PlayerId player);
    // Closes the sockets of `player` with `code`, letting go of them first so that no close is
    // taken for a drop whose seat waits.
    void CloseSeat(PlayerId player, PartyClose code, const Connection* keep = nullptr);
    void GiveUpSeatLater(PlayerId player);
    // For good: the player leaves the room, and no wait for their phone is kept.
    void LetGo(PlayerId player);
    // When the turn is an away player's, passes it on once `turnWaitMs` has passed, unless it
    // was taken or moved on by then.
    void PassAnAwayTurnLater();
    // Pings every connection once `pingMs` has passed, and so on, round after round.
    void PingEveryRound();
    void PingAll();
    void Broadcast();

    StoryQueue stories_;
    ServerLimits limits_;
    PartyClock& clock_;
    Room room_;
    WrongCodeGuard guard_;
    JoinPacer joins_;
    std::string hostToken_;
    std::string hostCode_;  // the host token's stand-in, as a room code is made
    std::unique_ptr<QHttpServer> http_;
    GuardedTcpServer* tcp_ = nullptr;
    QHostAddress address_;
    quint16 port_ = 0;
    QString error_;
    WebEditionFiles webEdition_;  // by their names under /play/
    QHash<QWebSocket*, std::shared_ptr<Connection>> connections_;
    // The wait begun for each dropped seat, by its number: a wait ends only the drop it was begun
    // for, and the entry goes once its wait is decided or its player comes back or leaves.
    QHash<PlayerId, std::uint64_t> seatWaits_;
    std::uint64_t seatWaitsBegun_ = 0;
    // The away turn being waited on: its player and request, and which wait it is.
    struct AwayTurn {
        PlayerId player = kNobody;
        int request = 0;
        int wait = 0;
    };
    AwayTurn awayTurn_;
};

}  // namespace zt
