// The tests' phone: every message parsed as it comes, taken in order by the waits.
#include "party_phone.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "party_server/party_server.h"

namespace zt::testing {

using nlohmann::json;

// Tests `done` before the clock on each round, so a condition that already holds succeeds even
// with `ms` at 0, and one met during the last pass of events still counts.
bool WaitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Both handlers are connected before the socket opens, so no early message or close goes by
// unseen.
Phone::Phone(const PartyServer& server, QString origin, QString path)
    : socket_(origin.isEmpty() ? Origin(server) : origin) {
    if (path.isEmpty()) path = PartyServer::SocketPath();
    QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
        raw.push_back(text.toStdString());
        received.push_back(json::parse(raw.back()));
    });
    QObject::connect(&socket_, &QWebSocket::disconnected, [this] { closed = true; });
    socket_.open(QUrl("ws://127.0.0.1:" + QString::number(server.Port()) + path));
}

QString Phone::Origin(const PartyServer& server) {
    return "http://127.0.0.1:" + QString::number(server.Port());
}

// A close also ends the wait, so a socket that closes fails at once instead of using up the whole
// time limit.
bool Phone::Open() {
    return WaitUntil(
               [this] { return socket_.state() == QAbstractSocket::ConnectedState || closed; }) &&
           !closed;
}

void Phone::Send(const json& message) {
    socket_.sendTextMessage(QString::fromStdString(message.dump()));
}

json Phone::Join(const std::string& code, const std::string& name) {
    if (!Open()) return nullptr;
    Send({{"type", "join"}, {"code", code}, {"name", name}});
    return Next("joined");
}

// `taken_` keeps its place between calls. With state, joined, state received, Next("joined")
// passes over the first state for good, and Next("state") then gives the third message. When time
// runs out `found` is still null.
json Phone::Next(const std::string& type, int ms) {
    json found;
    WaitUntil(
        [&] {
            while (taken_ < received.size()) {
                const json& message = received[taken_++];
                if (message["type"] == type) {
                    found = message;
                    return true;
                }
            }
            return false;
        },
        ms);
    return found;
}

// `ms` starts afresh for each state that does not hold.
json Phone::NextState(const std::function<bool(const json&)>& holds, int ms) {
    for (;;) {
        json state = Next("state", ms);
        if (state.is_null() || holds(state)) return state;
    }
}

}  // namespace zt::testing
