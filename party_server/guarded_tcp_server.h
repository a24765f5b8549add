// The listening socket under the HTTP server: it turns away an address holding too many open
// connections, and a connection whose request header is too large or too slow in coming.
#pragma once

#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include "party_server/party_clock.h"

namespace zt {

struct ConnectionLimits {
    int perAddress = 16;        // open connections, WebSockets included
    qint64 headerBytes = 8192;  // the first request's header, up to its blank line
    int headerMs = 10'000;      // to send it
};

class GuardedTcpServer : public QTcpServer {
  public:
    // The header's deadline is kept on `clock`, which outlives this server.
    GuardedTcpServer(ConnectionLimits limits, PartyClock& clock, QObject* parent = nullptr);
    // Open connections from `address` now.
    int OpenFrom(const QHostAddress& address);

  protected:
    void incomingConnection(qintptr descriptor) override;

  private:
    // Watches the first request's header as it comes in, ahead of the HTTP server's reading.
    void WatchHeader(QTcpSocket& socket);
    static void Refuse(QTcpSocket& socket, const char* status, const char* text);

    ConnectionLimits limits_;
    PartyClock& clock_;
    // Every connection handed on; an upgraded one lives on inside its WebSocket.
    QList<QPointer<QTcpSocket>> open_;
};

}  // namespace zt
