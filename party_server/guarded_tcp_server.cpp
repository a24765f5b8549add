// Qt's HTTP server reads its socket on every readyRead and answers the first whole request it
// finds there. So this server takes each connection's bytes in first, and gives the HTTP server
// one request at a time: put back at the front of the socket's buffer, with a readyRead of its
// own. Bytes it has no room for yet stay in the socket's buffer inside a read transaction, out of
// the HTTP server's sight, and the socket reads no more from the network until there is room.
#include "party_server/guarded_tcp_server.h"

#include <fcntl.h>
#include <unistd.h>

#include <QHash>
#include <algorithm>
#include <vector>

#include "party_server/answer_headers.h"

namespace zt {
namespace {

using std::chrono::milliseconds;

// Writes a whole answer that ends the connection.
void SendRefusal(QTcpSocket& socket, const char* status, const char* text,
                 const QByteArray& extraHeaders = {}) {
    const QByteArray body = QByteArray(text) + "\n";
    QByteArray answer = QByteArray("HTTP/1.1 ") + status +
                        "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\nConnection: close\r\n" +
                        extraHeaders;
    for (const auto& [name, value] : AnswerHeaders()) answer += name + ": " + value + "\r\n";
    socket.write(answer + "\r\n" + body);
    socket.disconnectFromHost();  // reads no more, and closes once the answer is out
}

// The name of each field of `header` after its request line, in lower case, with its value.
QList<std::pair<QByteArray, QByteArray>> Fields(const QByteArray& header) {
    QList<std::pair<QByteArray, QByteArray>> fields;
    const QList<QByteArray> lines = header.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon >= 0)
            fields.append(
                {lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed()});
    }
    return fields;
}

}  // namespace

struct GuardedTcpServer::Watch {
    struct Request {
        QByteArray header;
        bool upgrade = false;  // a WebSocket's opening: the socket is the WebSocket's from then on
    };

    QByteArray header;  // the request coming in, as far as it has come
    // How the bytes of `header` end: 1 after "\n", 2 after "\n\r"; one more "\n" ends the header,
    // a lone "\n" ending a line as well as "\r\n" does, as the HTTP server reads them.
    int lineEnd = 0;
    QList<Request> waiting;  // whole requests read, in order, not yet handed on
    qint64 waitingBytes = 0;
    bool done = false;         // refused or closed: whatever still comes is thrown away
    bool handingOn = false;    // the readyRead under way is this server's own, for the HTTP server
    bool pumpQueued = false;   // a turn of Pump is waiting for the event loop
    bool firstRequest = true;  // the first header's deadline counts from the connection
    PartyClock::TimePoint headerBegan;  // the deadline of the header coming in counts from this
    PartyClock::TimePoint lastWhole;    // the last whole header: the idle wait counts from this
    PartyClock::TimePoint lastActive;   // the last byte in or out: the quietest is shed first
    bool awaiting = false;              // a wait is on the clock, due at `awaitingDue`
    PartyClock::TimePoint awaitingDue;
    int wait = 0;  // the number of the wait begun last; an older one does nothing when due
    // This watch's reader; the HTTP server cuts every connection of a socket it hands to the
    // WebSocket server, which has its own limits and pings from then on.
    QMetaObject::Connection reader;

    bool HandedOver() const { return !reader; }
    // Until its first request, and while a header is coming in, a connection must finish it.
    bool Sending() const { return firstRequest || !header.isEmpty(); }
    PartyClock::TimePoint Deadline(const ConnectionLimits& limits) const {
        return Sending() ? headerBegan + milliseconds(limits.headerMs)
                         : lastWhole + milliseconds(limits.idleMs);
    }
};

GuardedTcpServer::GuardedTcpServer(ConnectionLimits limits, PartyClock& clock, PlayerTest isPlayer,
                                   QObject* parent)
    : QTcpServer(parent), limits_(limits), clock_(clock), isPlayer_(std::move(isPlayer)) {
    // An accept the system refuses (no descriptor or memory left) pauses Qt's accepting, and
    // nothing would resume it.
    connect(this, &QTcpServer::acceptError, this, &GuardedTcpServer::Rest);
}

const QList<GuardedTcpServer::Open>& GuardedTcpServer::StillOpen() {
    open_.removeIf([](const Open& open) {
        return open.socket.isNull() || open.socket->state() == QAbstractSocket::UnconnectedState;
    });
    return open_;
}

int GuardedTcpServer::OpenFrom(const QHostAddress& address) {
    const QList<Open>& open = StillOpen();
    return static_cast<int>(std::count_if(open.begin(), open.end(), [&](const Open& each) {
        return each.socket->peerAddress().isEqual(address);
    }));
}

void GuardedTcpServer::Refuse(QTcpSocket& socket, Watch& watch, const char* status,
                              const char* text, const QByteArray& extraHeaders) {
    watch.done = true;
    watch.waiting.clear();
    if (socket.isTransactionStarted()) socket.rollbackTransaction();
    socket.readAll();  // the HTTP server is not to read what is refused
    SendRefusal(socket, status, text, extraHeaders);
}

void GuardedTcpServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    // A WebSocket frame may go out in more than one write; waiting to merge them would hold a
    // turn up until the phone acknowledges the last packet.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The socket reads no more from the network while this much waits in it unread.
    socket->setReadBufferSize(limits_.queuedBytes);
    if (!DescriptorsFree(limits_.spareDescriptors)) Rest();
    if (!MakeRoomFor(*socket)) return;
    auto watch = std::make_shared<Watch>();
    watch->headerBegan = watch->lastWhole = watch->lastActive = clock_.Now();
    open_.append({socket, watch});
    WatchRequests(*socket, watch);
    addPendingConnection(socket);
}

bool GuardedTcpServer::MakeRoomFor(QTcpSocket& socket) {
    const QHostAddress peer = socket.peerAddress();
    if (OpenFrom(peer) >= limits_.perAddress && !ShedOne(&peer)) {
        SendRefusal(socket, "503 Service Unavailable", "Too many connections from your address.");
        return false;
    }
    if (StillOpen().size() >= limits_.total && !ShedOne(nullptr)) {
        SendRefusal(socket, "503 Service Unavailable",
                    "The host has too many connections: please try again in a moment.");
        return false;
    }
    return true;
}

bool GuardedTcpServer::IsPlayer(const Open& open) const {
    return open.watch->HandedOver() &&
           isPlayer_(open.socket->peerAddress(), open.socket->peerPort());
}

bool GuardedTcpServer::ShedOne(const QHostAddress* address) {
    const QList<Open>& open = StillOpen();
    QHash<QHostAddress, int> held;
    for (const Open& each : open) ++held[each.socket->peerAddress()];
    const Open* shed = nullptr;
    for (const Open& each : open) {
        if ((address != nullptr && !each.socket->peerAddress().isEqual(*address)) || IsPlayer(each))
            continue;
        const auto heldBy = [&](const Open& one) { return held.value(one.socket->peerAddress()); };
        if (shed == nullptr || heldBy(each) > heldBy(*shed) ||
            (heldBy(each) == heldBy(*shed) && each.watch->lastActive < shed->watch->lastActive))
            shed = &each;
    }
    if (shed == nullptr) return false;
    shed->watch->done = true;
    shed->socket->abort();  // its place and descriptor are free at once
    return true;
}

void GuardedTcpServer::WatchRequests(QTcpSocket& socket, const std::shared_ptr<Watch>& watch) {
    AwaitDeadline(socket, watch);
    // Connected before the HTTP server's own reader, so it sees every byte first.
    watch->reader = connect(&socket, &QIODevice::readyRead, &socket, [this, &socket, watch] {
        if (!watch->handingOn) Pump(socket, watch);
    });
    connect(&socket, &QIODevice::bytesWritten, &socket, [this, &socket, watch] {
        watch->lastActive = clock_.Now();
        if (!watch->waiting.isEmpty()) Pump(socket, watch);
    });
}

void GuardedTcpServer::Pump(QTcpSocket& socket, const std::shared_ptr<Watch>& watch) {
    if (watch->HandedOver()) return;
    if (watch->done) {
        socket.readAll();
        return;
    }
    TakeIn(socket, *watch);
    if (!watch->done) HandOn(socket, watch);
    if (watch->done || watch->HandedOver()) return;
    TakeIn(socket, *watch);  // the request handed on made room
    if (watch->done) return;
    // What there is no room for yet is kept where the HTTP server's reading cannot reach it.
    if (socket.bytesAvailable() > 0) {
        socket.startTransaction();
        socket.readAll();
    }
    if (!watch->waiting.isEmpty() && socket.bytesToWrite() <= limits_.unreadAnswers)
        PumpLater(socket, watch);
    AwaitDeadline(socket, watch);
}

void GuardedTcpServer::TakeIn(QTcpSocket& socket, Watch& watch) {
    if (watch.done) return;
    // Only this server's keeping, or the HTTP server's look at an empty buffer, leaves a
    // transaction open, and neither has taken anything.
    if (socket.isTransactionStarted()) socket.rollbackTransaction();
    const qint64 room = limits_.queuedBytes - watch.waitingBytes - watch.header.size();
    if (room <= 0) return;
    const QByteArray bytes = socket.read(room);
    if (bytes.isEmpty()) return;
    watch.lastActive = clock_.Now();
    Inspect(socket, watch, bytes);
}

void GuardedTcpServer::Inspect(QTcpSocket& socket, Watch& watch, const QByteArray& bytes) {
    bytesInspected_ += bytes.size();
    const PartyClock::TimePoint now = clock_.Now();
    for (const char c : bytes) {
        if (watch.header.isEmpty()) {
            // Blank lines ahead of a request line are passed over, as HTTP allows.
            if (c == '\r' || c == '\n') continue;
            // A later request's header has its own deadline, from its first byte.
            if (!watch.firstRequest) watch.headerBegan = now;
        }
        watch.header.append(c);
        if (c == '\n' && watch.lineEnd > 0) {
            const QByteArray header = std::exchange(watch.header, {});
            watch.lineEnd = 0;
            watch.firstRequest = false;
            watch.lastWhole = now;
            if (RefuseUnwanted(socket, watch, header)) return;
            const auto fields = Fields(header);
            const bool upgrade = std::any_of(fields.begin(), fields.end(), [](const auto& field) {
                return field.first == "upgrade";
            });
            watch.waiting.append({header, upgrade});
            watch.waitingBytes += header.size();
            continue;
        }
        watch.lineEnd = c == '\n' ? 1 : (c == '\r' && watch.lineEnd == 1) ? 2 : 0;
        if (watch.header.size() >= limits_.headerBytes) {
            Refuse(socket, watch, "431 Request Header Fields Too Large",
                   "The request header is too large.");
            return;
        }
    }
}

void GuardedTcpServer::HandOn(QTcpSocket& socket, const std::shared_ptr<Watch>& watch) {
    // Answers not yet taken hold the next request back, so a guest who never reads them holds
    // only so much of the host's memory.
    if (watch->waiting.isEmpty() || socket.bytesToWrite() > limits_.unreadAnswers) return;
    const Watch::Request request = watch->waiting.takeFirst();
    watch->waitingBytes -= request.header.size();
    // What this server holds behind a WebSocket's opening would never reach the WebSocket.
    if (request.upgrade && (!watch->waiting.isEmpty() || !watch->header.isEmpty())) {
        Refuse(socket, *watch, "400 Bad Request", "A WebSocket's opening request comes alone.");
        return;
    }
    if (socket.isTransactionStarted()) socket.rollbackTransaction();
    for (qsizetype i = request.header.size(); i-- > 0;) socket.ungetChar(request.header[i]);
    watch->handingOn = true;
    emit socket.readyRead();
    watch->handingOn = false;
}

void GuardedTcpServer::PumpLater(QTcpSocket& socket, const std::shared_ptr<Watch>& watch) {
    if (watch->pumpQueued) return;
    watch->pumpQueued = true;
    // One request a turn of the event loop, so that every other connection has its turn too.
    QMetaObject::invokeMethod(
        &socket,
        [this, &socket, watch] {
            watch->pumpQueued = false;
            Pump(socket, watch);
        },
        Qt::QueuedConnection);
}

void GuardedTcpServer::AwaitDeadline(QTcpSocket& socket, const std::shared_ptr<Watch>& watch) {
    const PartyClock::TimePoint due = watch->Deadline(limits_);
    if (watch->awaiting && watch->awaitingDue <= due) return;  // that wait looks again when due
    watch->awaiting = true;
    watch->awaitingDue = due;
    const int number = ++watch->wait;
    const auto delay =
        std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(due - clock_.Now()));
    clock_.Schedule(delay, &socket, [this, &socket, watch, number] {
        if (watch->wait != number) return;
        watch->awaiting = false;
        if (watch->done || watch->HandedOver()) return;
        if (clock_.Now() < watch->Deadline(limits_)) {
            AwaitDeadline(socket, watch);
        } else {
            DeadlinePassed(socket, *watch);
        }
    });
}

void GuardedTcpServer::DeadlinePassed(QTcpSocket& socket, Watch& watch) {
    if (watch.Sending()) {
        Refuse(socket, watch, "408 Request Timeout", "The request took too long to arrive.");
        return;
    }
    watch.done = true;
    socket.disconnectFromHost();
}

bool GuardedTcpServer::RefuseUnwanted(QTcpSocket& socket, Watch& watch, const QByteArray& header) {
    for (const auto& [name, value] : Fields(header)) {
        // No route takes a body, so none is read: refused before the HTTP server buffers it.
        if (name == "transfer-encoding" || (name == "content-length" && value != "0")) {
            Refuse(socket, watch, "413 Content Too Large", "This host takes no request body.");
            return true;
        }
    }
    const QByteArray method = header.left(header.indexOf(' '));
    if (method != "GET" && method != "HEAD") {
        Refuse(socket, watch, "405 Method Not Allowed", "This host answers GET and HEAD only.",
               "Allow: GET, HEAD\r\n");
        return true;
    }
    return false;
}

bool GuardedTcpServer::DescriptorsFree(int count) const {
    std::vector<int> taken;
    for (int i = 0; i < count; ++i) {
        const int spare = ::fcntl(static_cast<int>(socketDescriptor()), F_DUPFD_CLOEXEC, 0);
        if (spare < 0) break;
        taken.push_back(spare);
    }
    for (const int spare : taken) ::close(spare);
    return static_cast<int>(taken.size()) == count;
}

void GuardedTcpServer::Rest() {
    if (resting_) return;
    resting_ = true;
    // Pausing alone would not end the round of accepts under way, and taking a connection
    // turns accepting back on: with room for no pending connection, none is accepted.
    pendingRoom_ = maxPendingConnections();
    setMaxPendingConnections(0);
    pauseAccepting();
    AwaitRestEnd();
}

void GuardedTcpServer::AwaitRestEnd() {
    clock_.Schedule(milliseconds(limits_.restMs), this, [this] { EndRest(); });
}

void GuardedTcpServer::EndRest() {
    if (!isListening()) return;
    ShedQuietSince(clock_.Now() - milliseconds(limits_.restMs));
    // One more than the spare, for the connection that is accepted next.
    if (!DescriptorsFree(limits_.spareDescriptors + 1)) {
        AwaitRestEnd();
        return;
    }
    resting_ = false;
    setMaxPendingConnections(pendingRoom_);
    resumeAccepting();
}

void GuardedTcpServer::ShedQuietSince(PartyClock::TimePoint since) {
    for (const Open& open : QList<Open>(StillOpen())) {
        if (open.socket.isNull() || open.watch->HandedOver() || open.watch->lastActive > since ||
            open.socket->bytesToWrite() > 0)
            continue;
        open.watch->done = true;
        open.socket->abort();  // its descriptor is free at once
    }
}

}  // namespace zt
