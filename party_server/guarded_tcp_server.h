// The listening socket under the HTTP server: it turns away an address holding too many open
// connections, or anyone once the host holds too many; it reads every request's header ahead of
// the HTTP server and refuses one too large, too slow, with a body or of a method no route takes;
// it closes a connection idle between requests, and rides out a shortage of file descriptors
// without spinning.
#pragma once

#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "party_server/party_clock.h"

namespace zt {

struct ConnectionLimits {
    int perAddress = 16;        // open connections from one address, WebSockets included
    int total = 256;            // open connections from every address together
    qint64 headerBytes = 8192;  // each request's header, up to its blank line
    int headerMs = 10'000;      // to send it, from the connection or the request's first byte
    int idleMs = 30'000;        // an HTTP connection's wait for its next request
    // Files the process keeps free for itself (a story, a page, the sanitizers' pipes): when a
    // connection leaves fewer, accepting rests this long, and the quiet connections are shed.
    int spareDescriptors = 16;
    int restMs = 1'000;
};

class GuardedTcpServer : public QTcpServer {
  public:
    // Every wait is kept on `clock`, which outlives this server.
    GuardedTcpServer(ConnectionLimits limits, PartyClock& clock, QObject* parent = nullptr);
    // Open connections from `address` now.
    int OpenFrom(const QHostAddress& address);

  protected:
    void incomingConnection(qintptr descriptor) override;

  private:
    struct Watch;
    struct Open {
        QPointer<QTcpSocket> socket;
        std::shared_ptr<Watch> watch;
    };

    // The connections still open, the closed ones forgotten.
    const QList<Open>& StillOpen();
    // Reads each request's header as it comes in, ahead of the HTTP server's reading.
    void WatchRequests(QTcpSocket& socket, const std::shared_ptr<Watch>& watch);
    void Inspect(QTcpSocket& socket, const std::shared_ptr<Watch>& watch);
    // Begins a wait that does `then` when due, unless another wait began since.
    void Await(QTcpSocket& socket, const std::shared_ptr<Watch>& watch, int ms,
               void (*then)(QTcpSocket&, Watch&));
    // Refuses a whole header that asks for what no route gives; true when it did.
    static bool RefuseUnwanted(QTcpSocket& socket, Watch& watch, const QByteArray& header);
    static void Refuse(QTcpSocket& socket, Watch& watch, const char* status, const char* text,
                       const QByteArray& extraHeaders = {});
    // Whether the process could open `count` more files now.
    bool DescriptorsFree(int count) const;
    // Accepting with no descriptor to give fails at once, again and again: the host would spin.
    // So it stops accepting for a rest, then sheds what stayed quiet all the rest and accepts
    // again, or rests once more while descriptors are still short.
    void Rest();
    void AwaitRestEnd();
    void EndRest();
    // Closes every plain HTTP connection that has sent nothing since `since` and is not being
    // answered; WebSockets are players and stay.
    void ShedQuietSince(PartyClock::TimePoint since);

    ConnectionLimits limits_;
    PartyClock& clock_;
    // Every connection handed on; an upgraded one lives on inside its WebSocket.
    QList<Open> open_;
    bool resting_ = false;  // accepting is paused until the rest is over
    int pendingRoom_ = 0;   // the pending connections allowed before the rest
};

}  // namespace zt
