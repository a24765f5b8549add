// A phone for the party's tests: a WebSocket client on loopback that keeps every message the host
// sends it, and the event-loop wait the tests share.
#pragma once

#include <QString>
#include <QWebSocket>
#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zt {
class PartyServer;
}

namespace zt::testing {

// Runs the event loop until `done` holds or `ms` pass; says whether it held.
bool WaitUntil(const std::function<bool()>& done, int ms = 5000);

class Phone {
  public:
    // Opens a socket to `server` at `path`, from the server's own page unless `origin` names
    // another; the path a page of this protocol opens unless another is given.
    explicit Phone(const PartyServer& server, QString origin = {}, QString path = {});
    static QString Origin(const PartyServer& server);
    // Waits until the socket is open; false when it closed instead.
    bool Open();
    void Send(const nlohmann::json& message);
    void SendRaw(const QString& text) { socket_.sendTextMessage(text); }
    void SendBinary(const QByteArray& bytes) { socket_.sendBinaryMessage(bytes); }
    void Close() { socket_.close(); }
    // Sends a join and waits for the answer; the "joined" message, or null.
    nlohmann::json Join(const std::string& code, const std::string& name);
    // The first message not yet taken whose type is `type`; messages before it are passed over.
    nlohmann::json Next(const std::string& type, int ms = 5000);
    // The next state that `holds`, or null.
    nlohmann::json NextState(const std::function<bool(const nlohmann::json&)>& holds,
                             int ms = 5000);
    QWebSocketProtocol::CloseCode CloseCode() const { return socket_.closeCode(); }
    std::string CloseReason() const { return socket_.closeReason().toStdString(); }

    std::deque<nlohmann::json> received;
    std::vector<std::string> raw;
    bool closed = false;

  private:
    QWebSocket socket_;
    std::size_t taken_ = 0;
};

}  // namespace zt::testing
