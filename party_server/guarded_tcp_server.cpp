// The HTTP server reads a connection only after this server has seen it; it tells of a finished
// header to nobody, so each header's end is looked for here, in what is waiting to be read. Its
// reader comes second on every readyRead, so each byte is looked at here once, before it reads.
#include "party_server/guarded_tcp_server.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "party_server/answer_headers.h"

namespace zt {
namespace {

// Just past the blank line that ends a header in `text`, looked for from `from`; -1 when there
// is none yet. A lone "\n" ends a line as well as "\r\n" does, as the HTTP server reads them.
qsizetype HeaderEnd(const QByteArray& text, qsizetype from) {
    const qsizetype bare = text.indexOf("\n\n", from);
    const qsizetype full = text.indexOf("\n\r\n", from);
    if (bare < 0 && full < 0) return -1;
    if (full < 0 || (bare >= 0 && bare < full)) return bare + 2;
    return full + 3;
}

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

}  // namespace

struct GuardedTcpServer::Watch {
    QByteArray header;     // the current request's header, as far as it has come
    bool between = false;  // the last request was whole and the next has not begun
    bool done = false;     // refused or closed: whatever still comes is thrown away
    int wait = 0;          // the number of the wait begun last; an older one falls due idle
    PartyClock::TimePoint lastByte;
    // This watch's reader; the HTTP server cuts every connection of a socket it hands to the
    // WebSocket server, which has its own limits and pings from then on.
    QMetaObject::Connection reader;

    bool HandedOver() const { return !reader; }
};

GuardedTcpServer::GuardedTcpServer(ConnectionLimits limits, PartyClock& clock, QObject* parent)
    : QTcpServer(parent), limits_(limits), clock_(clock) {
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
    if (!DescriptorsFree(limits_.spareDescriptors)) Rest();
    if (StillOpen().size() >= limits_.total) {
        SendRefusal(*socket, "503 Service Unavailable",
                    "The host has too many connections: please try again in a moment.");
        return;
    }
    if (OpenFrom(socket->peerAddress()) >= limits_.perAddress) {
        SendRefusal(*socket, "503 Service Unavailable", "Too many connections from your address.");
        return;
    }
    auto watch = std::make_shared<Watch>();
    watch->lastByte = clock_.Now();
    open_.append({socket, watch});
    WatchRequests(*socket, watch);
    addPendingConnection(socket);
}

void GuardedTcpServer::WatchRequests(QTcpSocket& socket, const std::shared_ptr<Watch>& watch) {
    Await(socket, watch, limits_.headerMs, [](QTcpSocket& late, Watch& its) {
        Refuse(late, its, "408 Request Timeout", "The request took too long to arrive.");
    });
    // Connected before the HTTP server's own reader, so it sees every byte first.
    watch->reader = connect(&socket, &QIODevice::readyRead, &socket,
                            [this, &socket, watch] { Inspect(socket, watch); });
}

void GuardedTcpServer::Await(QTcpSocket& socket, const std::shared_ptr<Watch>& watch, int ms,
                             void (*then)(QTcpSocket&, Watch&)) {
    const int number = ++watch->wait;
    clock_.Schedule(std::chrono::milliseconds(ms), &socket, [&socket, watch, number, then] {
        if (watch->wait != number || watch->done || watch->HandedOver()) return;
        then(socket, *watch);
    });
}

void GuardedTcpServer::Inspect(QTcpSocket& socket, const std::shared_ptr<Watch>& watch) {
    if (watch->done) {
        socket.readAll();
        return;
    }
    const QByteArray data = socket.peek(socket.bytesAvailable());
    watch->lastByte = clock_.Now();
    qsizetype at = 0;
    while (at < data.size()) {
        if (watch->header.isEmpty()) {
            // Blank lines ahead of a request line are passed over, as HTTP allows.
            while (at < data.size() && (data[at] == '\r' || data[at] == '\n')) ++at;
            if (at == data.size()) return;
        }
        if (watch->between) {
            // The next request's header has its own deadline, from its first byte.
            watch->between = false;
            Await(socket, watch, limits_.headerMs, [](QTcpSocket& late, Watch& its) {
                Refuse(late, its, "408 Request Timeout", "The request took too long to arrive.");
            });
        }
        const qsizetype before = watch->header.size();
        watch->header += data.mid(at, limits_.headerBytes - before);
        const qsizetype end = HeaderEnd(watch->header, std::max<qsizetype>(0, before - 2));
        if (end < 0) {
            if (watch->header.size() >= limits_.headerBytes) {
                Refuse(socket, *watch, "431 Request Header Fields Too Large",
                       "The request header is too large.");
            }
            return;
        }
        at += end - before;
        const QByteArray header = watch->header.left(end);
        watch->header.clear();
        if (RefuseUnwanted(socket, *watch, header)) return;
        watch->between = true;
        Await(socket, watch, limits_.idleMs, [](QTcpSocket& idle, Watch& its) {
            its.done = true;
            idle.disconnectFromHost();
        });
    }
}

bool GuardedTcpServer::RefuseUnwanted(QTcpSocket& socket, Watch& watch, const QByteArray& header) {
    const QList<QByteArray> lines = header.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0) continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        // No route takes a body, so none is read: refused before the HTTP server buffers it.
        if (name == "transfer-encoding" ||
            (name == "content-length" && lines[i].mid(colon + 1).trimmed() != "0")) {
            Refuse(socket, watch, "413 Content Too Large", "This host takes no request body.");
            return true;
        }
    }
    const QByteArray method = lines.front().left(lines.front().indexOf(' '));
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
    clock_.Schedule(std::chrono::milliseconds(limits_.restMs), this, [this] { EndRest(); });
}

void GuardedTcpServer::EndRest() {
    if (!isListening()) return;
    ShedQuietSince(clock_.Now() - std::chrono::milliseconds(limits_.restMs));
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
        if (open.socket.isNull() || open.watch->HandedOver() || open.watch->lastByte > since ||
            open.socket->bytesToWrite() > 0)
            continue;
        open.watch->done = true;
        open.socket->abort();  // its descriptor is free at once
    }
}

}  // namespace zt
