// The HTTP server reads a connection only after this server has seen it; it tells of a finished
// header to nobody, so the header's end is looked for here, in what is waiting to be read.
#include "party_server/guarded_tcp_server.h"

#include <algorithm>
#include <memory>

namespace zt {

GuardedTcpServer::GuardedTcpServer(ConnectionLimits limits, PartyClock& clock, QObject* parent)
    : QTcpServer(parent), limits_(limits), clock_(clock) {}

int GuardedTcpServer::OpenFrom(const QHostAddress& address) {
    open_.removeIf([](const QPointer<QTcpSocket>& socket) {
        return socket.isNull() || socket->state() == QAbstractSocket::UnconnectedState;
    });
    return static_cast<int>(std::count_if(open_.begin(), open_.end(), [&](const auto& socket) {
        return socket->peerAddress().isEqual(address);
    }));
}

void GuardedTcpServer::Refuse(QTcpSocket& socket, const char* status, const char* text) {
    socket.write(QByteArray("HTTP/1.1 ") + status +
                 "\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\n\r\n" + text +
                 "\n");
    socket.disconnectFromHost();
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
    if (OpenFrom(socket->peerAddress()) >= limits_.perAddress) {
        Refuse(*socket, "503 Service Unavailable", "Too many connections from your address.");
        return;
    }
    open_.append(socket);
    WatchHeader(*socket);
    addPendingConnection(socket);
}

void GuardedTcpServer::WatchHeader(QTcpSocket& socket) {
    // Set once the header has come whole or been refused; the other watcher then does nothing.
    auto settled = std::make_shared<bool>(false);
    clock_.Schedule(std::chrono::milliseconds(limits_.headerMs), &socket, [&socket, settled] {
        if (*settled) return;
        *settled = true;
        Refuse(socket, "408 Request Timeout", "The request took too long to arrive.");
    });
    const qint64 most = limits_.headerBytes;
    // Connected before the HTTP server's own reader, so it sees every byte first.
    connect(&socket, &QIODevice::readyRead, &socket, [&socket, settled, most] {
        if (*settled) return;
        const QByteArray waiting = socket.peek(most + 4);
        if (waiting.contains("\r\n\r\n")) {
            *settled = true;
        } else if (waiting.size() > most) {
            *settled = true;
            socket.readAll();  // the HTTP server is not to read a header it would refuse anyway
            Refuse(socket, "431 Request Header Fields Too Large",
                   "The request header is too large.");
        }
    });
}

}  // namespace zt
