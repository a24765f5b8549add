// The listening socket under the HTTP server: it takes in each connection's bytes itself, looks at
// each byte once, and hands the HTTP server one whole request header at a time, in order, while
// the answers before it have gone out; it refuses a header too large, too slow, with a body or of
// a method no route takes, and closes a connection idle between requests. At its caps it makes
// room by shedding the quietest connection that is no player's, the busiest address's first; it
// rides out a shortage of file descriptors without spinning.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

#include "party_server/party_clock.h"

namespace zt {

struct ConnectionLimits {
    // Open connections from one address, WebSockets included: a household behind one router
    // seats a dozen phones, and each phone's page loads over a few connections of its own.
    int perAddress = 32;
    int total = 256;            // open connections from every address together
    qint64 headerBytes = 8192;  // each request's header, up to its blank line
    int headerMs = 10'000;      // to send it, from the connection or the request's first byte
    int idleMs = 30'000;        // an HTTP connection's wait for its next request
    // The bytes of a connection read ahead of the HTTP server, pipelined requests waiting their
    // turn; beyond them the phone's sending waits on TCP's own window.
    qint64 queuedBytes = 16384;
    // The answers a connection may leave unread before its next request waits for them.
    qint64 unreadAnswers = 65536;
    // Files the process keeps free for itself (a story, a page, the sanitizers' pipes): when a
    // connection leaves fewer, accepting rests this long, and the quiet connections are shed.
    int spareDescriptors = 16;
    int restMs = 1'000;
};

class GuardedTcpServer : public QTcpServer {
  public:
    // Whether the WebSocket connected from ADDRESS:PORT is a player's or the host view's, which a
    // full host never sheds.
    using PlayerTest = std::function<bool(const QHostAddress&, quint16)>;

    // Every wait is kept on `clock`, which outlives this server.
    GuardedTcpServer(ConnectionLimits limits, PartyClock& clock, PlayerTest isPlayer,
                     QObject* parent = nullptr);
    // Open connections from `address` now.
    int OpenFrom(const QHostAddress& address);
    // How many bytes of requests have been looked at in all: the host's work on them grows with
    // this, once for each byte that came.
    qint64 BytesInspected() const { return bytesInspected_; }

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
    // False, after refusing `socket`, when no room could be made for it.
    bool MakeRoomFor(QTcpSocket& socket);
    // Closes the connection of the address holding most that is no player's and has been quiet
    // longest, from `address` alone when it is given; false when every one is a player's.
    bool ShedOne(const QHostAddress* address);
    bool IsPlayer(const Open& open) const;
    void WatchRequests(QTcpSocket& socket, const std::shared_ptr<Watch>& watch);
    // Takes in what room allows, hands on the next request if its turn has come, and sets the
    // connection's next deadline.
    void Pump(QTcpSocket& socket, const std::shared_ptr<Watch>& watch);
    void TakeIn(QTcpSocket& socket, Watch& watch);
    // Looks at each byte of `bytes` once, gathering whole headers, and refuses a wrong one.
    void Inspect(QTcpSocket& socket, Watch& watch, const QByteArray& bytes);
    // Hands the first waiting request to the HTTP server, as if it had just arrived alone, once
    // the answers before it have mostly gone out.
    void HandOn(QTcpSocket& socket, const std::shared_ptr<Watch>& watch);
    void PumpLater(QTcpSocket& socket, const std::shared_ptr<Watch>& watch);
    // Keeps one wait on the clock for the connection's deadline, begun again only when the
    // deadline comes sooner than the wait already begun.
    void AwaitDeadline(QTcpSocket& socket, const std::shared_ptr<Watch>& watch);
    void DeadlinePassed(QTcpSocket& socket, Watch& watch);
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
    // Closes every plain HTTP connection that has sent and been sent nothing since `since` and
    // is not being answered; WebSockets are players and stay.
    void ShedQuietSince(PartyClock::TimePoint since);

    ConnectionLimits limits_;
    PartyClock& clock_;
    PlayerTest isPlayer_;
    // Every connection handed on; an upgraded one lives on inside its WebSocket.
    QList<Open> open_;
    bool resting_ = false;  // accepting is paused until the rest is over
    int pendingRoom_ = 0;   // the pending connections allowed before the rest
    qint64 bytesInspected_ = 0;
};

}  // namespace zt
