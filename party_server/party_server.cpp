// The host's HTTP routes and the room's WebSocket messages. Every page and message is answered
// from memory: the embedded files, and the web edition's, read from its folder when it was put
// there; nothing from a URL reaches the disk.
#include "party_server/party_server.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QWebSocket>
#include <algorithm>

#include "language/translate.h"
#include "party/secrets.h"
#include "party_server/answer_headers.h"
#include "party_server/network_addresses.h"

namespace zt {
namespace {

constexpr char kPlainText[] = "text/plain; charset=utf-8";
constexpr char kTooManyWrongCodes[] =
    N_("Too many wrong room codes from this device: please wait a few minutes.");

}  // namespace

struct PartyServer::Connection {
    QWebSocket* socket = nullptr;
    QHostAddress peer;
    quint16 port = 0;
    PlayerId player = kNobody;
    bool host = false;
    bool held = false;   // a wrong code's answer is being held back
    int unanswered = 0;  // pings sent since the last pong
};

PartyServer::PartyServer(StoryQueue stories, ServerLimits limits, PartyClock& clock,
                         QObject* parent)
    : QObject(parent),
      stories_(std::move(stories)),
      limits_(limits),
      clock_(clock),
      room_(NewRoomCode(), limits.party),
      guard_(limits.wrongCodes),
      joins_(limits.joins),
      hostToken_(NewToken()),
      hostCode_(NewRoomCode()),
      http_(std::make_unique<QHttpServer>()) {
    AddRoutes();
    connect(http_.get(), &QAbstractHttpServer::newWebSocketConnection, this,
            &PartyServer::TakeWebSockets);
    PingEveryRound();
}

PartyServer::~PartyServer() {
    for (const auto& connection : std::as_const(connections_)) {
        // The signals are cut first, because closing a socket during its deletion can emit
        // disconnected, and Drop would then take entries out of the table this loop is walking.
        connection->socket->disconnect(this);
        delete connection->socket;
    }
}

bool PartyServer::Listen(const QHostAddress& address, quint16 port) {
    tcp_ = new GuardedTcpServer(
        limits_.connections, clock_,
        [this](const QHostAddress& peer, quint16 from) { return IsPlayerConnection(peer, from); },
        http_.get());
    if (!tcp_->listen(address, port)) {
        error_ = tcp_->errorString();
        return false;
    }
    http_->bind(tcp_);
    address_ = address;
    port_ = tcp_->serverPort();
    return true;
}

QStringList PartyServer::OwnHosts() const {
    QList<QHostAddress> addresses{address_};
    if (address_ == QHostAddress(QHostAddress::AnyIPv4) ||
        address_ == QHostAddress(QHostAddress::AnyIPv6) ||
        address_ == QHostAddress(QHostAddress::Any)) {
        addresses = QNetworkInterface::allAddresses();
    }
    if (address_ == QHostAddress(QHostAddress::AnyIPv4)) {
        addresses.removeIf([](const QHostAddress& address) {
            return address.protocol() != QAbstractSocket::IPv4Protocol;
        });
    }
    return HostAuthorities(addresses, port_);
}

QString PartyServer::JoinAddress() const {
    const QStringList hosts = OwnHosts();
    // front() may not be called on an empty list, hence the empty host part when there is no IPv4
    // address.
    return "http://" + (hosts.isEmpty() ? QString() : hosts.front()) + "/";
}

QString PartyServer::HostViewAddress() const {
    return JoinAddress() + "host?token=" + QString::fromStdString(hostToken_);
}

QString PartyServer::HostCodeAddress() const {
    return JoinAddress() + "host";
}

QString PartyServer::SocketPath() {
    return "/ws?protocol=" + QString::number(kPartyProtocol);
}

bool PartyServer::FromOurOwnHost(const QHttpServerRequest& request) const {
    // A page asked for under another name may be a web site's rebinding of it.
    return OwnHosts().contains(QString::fromLatin1(request.value("Host")));
}

PartyServer::HttpAnswer PartyServer::PlainAnswer(QHttpServerResponder::StatusCode status,
                                                 const char* text) {
    return {status, kPlainText, text, {}};
}

PartyServer::HttpAnswer PartyServer::Page(const QHttpServerRequest& request,
                                          const QString& resource, const QByteArray& type) const {
    if (!FromOurOwnHost(request)) {
        return PlainAnswer(QHttpServerResponder::StatusCode::MisdirectedRequest,
                           "This host is not known by that name.\n");
    }
    QFile file(":/party/" + resource);
    if (!file.open(QIODevice::ReadOnly))
        return PlainAnswer(QHttpServerResponder::StatusCode::NotFound, "No such page.\n");
    return {QHttpServerResponder::StatusCode::Ok, type, file.readAll(), request.value("Host")};
}

void PartyServer::Write(const QHttpServerRequest& request, QHttpServerResponder& responder,
                        const HttpAnswer& answer) {
    responder.writeStatusLine(answer.status);
    responder.writeHeader("Content-Type", answer.type);
    // A 304 has no body, and its length would be taken for the kept file's.
    if (answer.status != QHttpServerResponder::StatusCode::NotModified)
        responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
    for (const auto& [name, value] :
         AnswerHeaders(answer.webSocketHost, answer.compilesWebAssembly, answer.keeping))
        responder.writeHeader(name, value);
    for (const auto& [name, value] : answer.headers) responder.writeHeader(name, value);
    // HEAD is answered as GET is, all but the body.
    responder.writeBody(request.method() == QHttpServerRequest::Method::Head ? QByteArray()
                                                                             : answer.body);
}

PartyServer::HttpAnswer PartyServer::WebEditionFile(const QHttpServerRequest& request,
                                                    const QString& name) const {
    if (!FromOurOwnHost(request)) {
        return PlainAnswer(QHttpServerResponder::StatusCode::MisdirectedRequest,
                           "This host is not known by that name.\n");
    }
    const std::optional<WebFileAnswer> file =
        webEdition_.Answer(name.isEmpty() ? QStringLiteral("index.html") : name,
                           request.value("Accept-Encoding"), request.value("If-None-Match"));
    if (!file) return PlainAnswer(QHttpServerResponder::StatusCode::NotFound, "No such page.\n");
    HeaderList headers{{"ETag", file->body.etag}};
    if (!file->body.encoding.isEmpty())
        headers.emplaceBack("Content-Encoding", file->body.encoding);
    if (file->compressible) headers.emplaceBack("Vary", "Accept-Encoding");
    // The game's core is WebAssembly, which the page may compile and nothing else may; the
    // edition plays on its own and opens no socket to the party.
    return {file->notModified ? QHttpServerResponder::StatusCode::NotModified
                              : QHttpServerResponder::StatusCode::Ok,
            file->type,
            file->notModified ? QByteArray() : file->body.bytes,
            {},
            true,
            Keeping::UntilChanged,
            headers};
}

void PartyServer::ServeWebEdition(const QString& folder) {
    webEdition_ = WebEditionFiles::Read(folder);
}

void PartyServer::AddRoutes() {
    using Method = QHttpServerRequest::Method;
    const auto route = [this](const char* path,
                              std::function<HttpAnswer(const QHttpServerRequest&)> answer) {
        http_->route(path, Method::Get | Method::Head,
                     [answer](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                         Write(request, responder, answer(request));
                     });
    };
    const auto page = [this, &route](const char* path, const char* resource, const char* type) {
        route(path, [this, resource, type](const QHttpServerRequest& request) {
            return Page(request, resource, type);
        });
    };
    page("/", "index.html", "text/html; charset=utf-8");
    page("/phone.js", "phone.js", "text/javascript; charset=utf-8");
    page("/host.js", "host.js", "text/javascript; charset=utf-8");
    page("/tale.js", "tale.js", "text/javascript; charset=utf-8");
    page("/party.css", "party.css", "text/css; charset=utf-8");
    page("/words.js", "words.js", "text/javascript; charset=utf-8");
    // Each language's word list, and the index of those offered, by their names alone.
    http_->route(
        "/words/<arg>", Method::Get | Method::Head,
        [this](const QUrl& name, const QHttpServerRequest& request,
               QHttpServerResponder&& responder) {
            static const QRegularExpression kListName("^[A-Za-z_@]+\\.json$");
            Write(request, responder,
                  kListName.match(name.path()).hasMatch()
                      ? Page(request, "words/" + name.path(), "application/json")
                      : PlainAnswer(QHttpServerResponder::StatusCode::NotFound, "No such page.\n"));
        });
    route("/play/",
          [this](const QHttpServerRequest& request) { return WebEditionFile(request, {}); });
    http_->route("/play/<arg>", Method::Get | Method::Head,
                 [this](const QUrl& name, const QHttpServerRequest& request,
                        QHttpServerResponder&& responder) {
                     Write(request, responder, WebEditionFile(request, name.path()));
                 });
    // The page names itself to the host with the token of its address or the host code typed
    // in; the WebSocket, where guesses are counted, checks either.
    page("/host", "host.html", "text/html; charset=utf-8");
    // The HTTP server hands a socket over to the WebSocket server only once a route has taken its
    // upgrade request; the route then answers nothing itself.
    http_->route("/ws", Method::Get,
                 [](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                     if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) != 0) {
                         Write(request, responder,
                               PlainAnswer(QHttpServerResponder::StatusCode::BadRequest,
                                           "This address is for the party's WebSocket.\n"));
                     }
                 });
    http_->setMissingHandler(
        [](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            Write(request, responder,
                  PlainAnswer(QHttpServerResponder::StatusCode::NotFound, "No such page.\n"));
        });
}

// One signal may stand for several waiting sockets, so the loop takes all that are pending.
void PartyServer::TakeWebSockets() {
    while (http_->hasPendingWebSocketConnections()) Accept(http_->nextPendingWebSocketConnection());
}

void PartyServer::Accept(std::unique_ptr<QWebSocket> owned) {
    QWebSocket* socket = owned.release();
    socket->setParent(this);
    // Another site's page in a guest's browser may not play in the room, nor a page asked for
    // under another name, as a web site's rebinding of it would be.
    const QString origin = socket->origin();
    const QStringList ownHosts = OwnHosts();
    if (!ownHosts.contains(origin.mid(QStringLiteral("http://").size())) ||
        !origin.startsWith("http://") || !ownHosts.contains(socket->requestUrl().authority())) {
        Close(*socket, PartyClose::NotThePartysPage);
        socket->deleteLater();
        return;
    }
    // A page of another version of the messages, as one kept open while the host was updated, is
    // told to reload. The first pages knew no close codes, only an error's words, so those too.
    if (QUrlQuery(socket->requestUrl()).queryItemValue("protocol") !=
        QString::number(kPartyProtocol)) {
        socket->sendTextMessage(QString::fromStdString(
            ErrorJson("reload", Said(CloseText(PartyClose::ReloadPage).data()))));
        Close(*socket, PartyClose::ReloadPage);
        socket->deleteLater();
        return;
    }
    // Qt's own limit is only a backstop above ours, so that our message says what went wrong.
    socket->setMaxAllowedIncomingMessageSize(static_cast<quint64>(limits_.messageBytes) * 4);
    socket->setMaxAllowedIncomingFrameSize(static_cast<quint64>(limits_.messageBytes) * 4);
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    connection->peer = socket->peerAddress();
    connection->port = socket->peerPort();
    connections_.insert(socket, connection);
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& text) { Receive(socket, text); });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket] {
        // A frame read after its connection dropped has no one to answer.
        const std::shared_ptr<Connection> from = connections_.value(socket);
        if (from) Refuse(*from, "malformed", Said("Messages are text."));
    });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { Drop(socket); });
    connect(socket, &QWebSocket::pong, this, [connection] { connection->unanswered = 0; });
    Send(*connection, WelcomeJson(room_));
}

bool PartyServer::IsPlayerConnection(const QHostAddress& peer, quint16 port) const {
    return std::any_of(connections_.cbegin(), connections_.cend(), [&](const auto& connection) {
        return (connection->player != kNobody || connection->host) && connection->port == port &&
               connection->peer.isEqual(peer);
    });
}

void PartyServer::PingEveryRound() {
    clock_.Schedule(std::chrono::milliseconds(limits_.pingMs), this, [this] {
        PingAll();
        PingEveryRound();
    });
}

void PartyServer::PingAll() {
    constexpr int kSilentPings = 3;
    QList<QWebSocket*> silent;
    for (const auto& connection : std::as_const(connections_)) {
        // The count goes up before the test. After a pong sets it to 0, three rounds send pings
        // and leave it at 1, 2 and 3; the fourth finds 4 and gives the socket up. At the default
        // 10 seconds a round, that is 30 to 40 seconds after the last pong.
        if (++connection->unanswered > kSilentPings) {
            silent.append(connection->socket);
        } else {
            connection->socket->ping();
        }
    }
    // Closed after the loop: each close drops its connection from the table at once, and the
    // seat waits as for any other drop.
    for (QWebSocket* socket : silent) socket->abort();
}

void PartyServer::Receive(QWebSocket* socket, const QString& text) {
    const std::shared_ptr<Connection> connection = connections_.value(socket);
    if (!connection) return;
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() > limits_.messageBytes) {
        const auto most = static_cast<unsigned long>(limits_.messageBytes);
        Refuse(*connection, "too-long",
               SaidN("A message may be at most {count} byte.",
                     "A message may be at most {count} bytes.", most)
                   .With("count", std::to_string(most)));
        socket->close(QWebSocketProtocol::CloseCodeTooMuchData, "Message too long");
        return;
    }
    if (connection->held) {
        Refuse(*connection, "busy", Said("Please wait for the answer to the last message."));
        return;
    }
    const ClientMessage message =
        ParseClientMessage(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
    if (const auto* join = std::get_if<JoinMessage>(&message)) {
        Join(*connection, *join);
    } else if (const auto* rejoin = std::get_if<RejoinMessage>(&message)) {
        Rejoin(*connection, *rejoin);
    } else if (const auto* answer = std::get_if<AnswerMessage>(&message)) {
        Answer(*connection, answer->text);
    } else if (std::holds_alternative<LeaveMessage>(message)) {
        Leave(*connection);
    } else if (const auto* host = std::get_if<HostMessage>(&message)) {
        Host(*connection, host->token);
    } else if (const auto* start = std::get_if<StartMessage>(&message)) {
        if (HostTokenAccepted(*connection, start->token, Said("Only the host starts the story.")))
            StartStory();
    } else if (const auto* again = std::get_if<AgainMessage>(&message)) {
        if (HostTokenAccepted(*connection, again->token,
                              Said("Only the host starts another story.")))
            PlayAgain();
    } else if (const auto* skip = std::get_if<SkipMessage>(&message)) {
        if (HostTokenAccepted(*connection, skip->token, Said("Only the host skips a turn.")))
            SkipTurn();
    } else if (const auto* remove = std::get_if<RemoveMessage>(&message)) {
        if (HostTokenAccepted(*connection, remove->token, Said("Only the host removes a player.")))
            Remove(*connection, remove->player);
    } else {
        // The reason is a text of the catalogue, held by the message until it is sent.
        Refuse(*connection, "malformed", Said(std::get<MalformedMessage>(message).reason.c_str()));
    }
}

bool PartyServer::IsHostToken(const std::string& token) const {
    // Both are compared in full, so the time taken tells nothing of either.
    const bool tokenMatches = SameSecret(token, hostToken_);
    const bool codeMatches = SameSecret(TypedCode(token), hostCode_);
    return tokenMatches || codeMatches;
}

std::string PartyServer::AddressOf(const Connection& connection) {
    return connection.peer.toString().toStdString();
}

bool PartyServer::LockedOut(Connection& connection) {
    if (!guard_.Refused(AddressOf(connection), clock_.Now())) return false;
    Refuse(connection, "refused", Said(kTooManyWrongCodes));
    return true;
}

bool PartyServer::CodeAccepted(Connection& connection, const std::string& code) {
    if (LockedOut(connection)) return false;
    if (room_.CodeMatches(code)) {
        guard_.Succeeded(AddressOf(connection));
        return true;
    }
    AnswerWrongGuess(connection, "wrong-code",
                     Said("That is not the room code: please look again."));
    return false;
}

bool PartyServer::HostTokenAccepted(Connection& connection, const std::string& token,
                                    const Phrase& text) {
    if (IsHostToken(token)) return true;
    // A guessed token counts as a wrong code, so it is slowed down and refused alike.
    if (!LockedOut(connection)) AnswerWrongGuess(connection, "not-host", text);
    return false;
}

void PartyServer::AnswerWrongGuess(Connection& connection, const std::string& reason,
                                   const Phrase& text) {
    const std::chrono::milliseconds wait = guard_.Failed(AddressOf(connection), clock_.Now());
    connection.held = true;
    const std::shared_ptr<Connection> kept = connections_.value(connection.socket);
    clock_.Schedule(wait, connection.socket, [this, kept, reason, text] {
        kept->held = false;
        Refuse(*kept, reason, text);
    });
}

bool PartyServer::RefusedAsJoined(Connection& connection) {
    if (connection.player == kNobody && !connection.host) return false;
    Refuse(connection, "already-joined", Said("This page has joined already."));
    return true;
}

void PartyServer::Join(Connection& connection, const JoinMessage& message) {
    if (RefusedAsJoined(connection)) return;
    if (!CodeAccepted(connection, message.code)) return;
    const std::string address = AddressOf(connection);
    if (joins_.Spent(address, clock_.Now())) {
        Refuse(connection, "too-many-joins",
               Said("Too many players joined from this device: please wait a minute."));
        return;
    }
    const SeatOutcome joined = room_.Join(message.name);
    if (joined.player == kNobody) {
        Refuse(connection, "refused-name", JoinRefusalPhrase(joined.refusal, room_.Limits()));
        return;
    }
    joins_.Took(address, clock_.Now());
    Seat(connection, joined.player);
    Broadcast();
}

void PartyServer::Rejoin(Connection& connection, const RejoinMessage& message) {
    // A seat's token proves its phone was let in before, so no lockout of its address (shared
    // behind a guest network) keeps it out; a token no seat holds is a guess like a code.
    if (RefusedAsJoined(connection)) return;
    PlayerId player = room_.Rejoin(message.token);
    if (player == kNobody && !CodeAccepted(connection, message.code)) return;
    if (player == kNobody) {
        Refuse(connection, "unknown-token",
               Said("That seat is no longer kept: please join again."));
        return;
    }
    Seat(connection, player);
    Broadcast();
}

void PartyServer::Seat(Connection& connection, PlayerId player) {
    CloseSeat(player, PartyClose::Replaced, &connection);
    seatWaits_.remove(player);  // the phone is back
    connection.player = player;
    Send(connection, JoinedJson(room_, player));
}

void PartyServer::CloseSeat(PlayerId player, PartyClose code, const Connection* keep) {
    QList<QWebSocket*> closing;
    for (const auto& connection : std::as_const(connections_)) {
        if (connection.get() == keep || connection->player != player) continue;
        connection->player = kNobody;
        closing.append(connection->socket);
    }
    // Closed after the loop: a close may drop its connection from the table at once.
    for (QWebSocket* socket : closing) Close(*socket, code);
}

void PartyServer::Close(QWebSocket& socket, PartyClose code) {
    const std::string_view text = CloseText(code);
    socket.close(static_cast<QWebSocketProtocol::CloseCode>(code),
                 QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void PartyServer::Answer(Connection& connection, const std::string& text) {
    const AnswerVerdict outcome = room_.Answer(connection.player, text);
    if (outcome != AnswerVerdict::Taken) {
        Refuse(connection, "refused-answer", AnswerRefusalPhrase(outcome));
        return;
    }
    Broadcast();
}

void PartyServer::Leave(Connection& connection) {
    if (connection.player == kNobody) return;
    const PlayerId leaving = connection.player;
    connection.player = kNobody;
    LetGo(leaving);
    Broadcast();
}

void PartyServer::LetGo(PlayerId player) {
    seatWaits_.remove(player);
    room_.Leave(player);
}

void PartyServer::Host(Connection& connection, const std::string& token) {
    if (!HostTokenAccepted(connection, token, Said("That is not the host's token."))) return;
    connection.host = true;
    Send(connection, HostStateJson(room_, {JoinAddress().toStdString(), MoreStories()}));
}

void PartyServer::Drop(QWebSocket* socket) {
    const std::shared_ptr<Connection> connection = connections_.take(socket);
    socket->deleteLater();
    if (!connection || connection->player == kNobody) return;
    room_.Disconnect(connection->player);
    GiveUpSeatLater(connection->player);
    Broadcast();
}

void PartyServer::GiveUpSeatLater(PlayerId player) {
    const std::uint64_t wait = ++seatWaitsBegun_;
    seatWaits_.insert(player, wait);
    clock_.Schedule(std::chrono::milliseconds(limits_.rejoinGraceMs), this, [this, player, wait] {
        // The phone came back, or the player left, or it dropped again and a later wait decides.
        if (seatWaits_.value(player) != wait) return;
        LetGo(player);
        Broadcast();
    });
}

void PartyServer::PassAnAwayTurnLater() {
    const PlayerId turn = room_.CurrentPlayer();
    const SessionPlayer* asked = room_.Find(turn);
    if (asked == nullptr || !asked->away) {
        awayTurn_.player = kNobody;
        return;
    }
    const int request = room_.RequestNumber();
    if (awayTurn_.player == turn && awayTurn_.request == request) return;  // waited on already
    awayTurn_ = {turn, request, awayTurn_.wait + 1};
    const int wait = awayTurn_.wait;
    clock_.Schedule(std::chrono::milliseconds(limits_.turnWaitMs), this, [this, wait] {
        if (awayTurn_.wait != wait || awayTurn_.player == kNobody) return;
        awayTurn_.player = kNobody;
        SkipTurn();
    });
}

bool PartyServer::StartStory() {
    // Checked before a story is taken from the list, so a refused start skips none.
    if (!room_.CanStart()) return false;
    std::optional<StorySource> story = stories_.Next();
    if (!story || !room_.Start(std::move(*story))) return false;
    Broadcast();
    return true;
}

bool PartyServer::PlayAgain() {
    if (!room_.CanPlayAgain()) return false;
    std::optional<StorySource> story = stories_.Next();
    if (!story) {
        emit StoryListEnded();
        return false;
    }
    if (!room_.PlayAgain(std::move(*story))) return false;
    Broadcast();
    return true;
}

bool PartyServer::SkipTurn() {
    if (!room_.SkipTurn()) return false;
    Broadcast();
    return true;
}

void PartyServer::Remove(Connection& host, PlayerId player) {
    if (!RemovePlayer(player))
        Refuse(host, "unknown-player", Said("That player is not in the room."));
}

bool PartyServer::RemovePlayer(PlayerId player) {
    if (!room_.IsPresent(player)) return false;
    CloseSeat(player, PartyClose::Removed);
    LetGo(player);
    Broadcast();
    return true;
}

void PartyServer::Send(Connection& connection, const std::string& json) {
    connection.socket->sendTextMessage(QString::fromStdString(json));
}

void PartyServer::Refuse(Connection& connection, std::string_view reason, const Phrase& said) {
    Send(connection, ErrorJson(reason, said));
}

void PartyServer::Broadcast() {
    const std::string shared = SharedStateJson(room_);
    // The player whose turn it is hears first: everyone else only learns whose turn it is.
    const PlayerId turn = room_.CurrentPlayer();
    for (const auto& connection : std::as_const(connections_)) {
        if (turn != kNobody && connection->player == turn) {
            Send(*connection, PlayerStateJson(room_, turn, shared));
        }
    }
    const std::string host = HostStateJson(room_, {JoinAddress().toStdString(), MoreStories()});
    for (const auto& connection : std::as_const(connections_)) {
        if (connection->host) {
            Send(*connection, host);
        } else if (connection->player != kNobody && connection->player != turn) {
            Send(*connection, PlayerStateJson(room_, connection->player, shared));
        }
    }
    // Every change of the room passes through here, so an away turn is noticed whatever made it.
    PassAnAwayTurnLater();
    emit RoomChanged();
}

}  // namespace zt
