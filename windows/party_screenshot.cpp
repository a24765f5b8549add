// zanytales-party-screenshot: shows the party host window on a story, its room open on loopback,
// three in-process phones joined and the story at STATE (lobby, playing or finished), then prints
// "shown" and waits to be photographed from the screen (scripts/party-screenshots). A story that
// fails the check is shown as the window refuses it, with no room open.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QWebSocket>
#include <array>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "party_server/party_server.h"
#include "windows/party_host_window.h"
#include "windows/qt_message_box.h"
#include "windows/window_words.h"

namespace {

// Plays a party against the real window and its server inside one process, with web sockets
// standing in for the phones. The sockets send JSON text messages: a join once connected, then an
// answer when the room gives that player the turn. Settle runs the event loop between steps until
// the room itself shows that the last one has arrived. The room must be open before a phone
// connects, and all three must be present before the start button is clicked.
constexpr std::array<const char*, 3> kNames{"Ana", "Ben", "Cy"};
constexpr std::array<const char*, 4> kWords{"wobbly", "moose", "custard", "Uncle Bart"};

// Runs the event loop until `done` holds.
void Settle(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

int main(int argc, char* argv[]) {
    zt::SpeakTheLocalesLanguage();
    QApplication app(argc, argv);
    zt::ShowWindowsInTheLocalesLanguage(app);
    if (argc != 3) {
        std::cerr << "usage: zanytales-party-screenshot lobby|playing|finished STORY.ZTB\n";
        return 2;
    }
    const std::string state = argv[1];
    zt::QtMessageBox messages;
    zt::PartyHostWindow window(argv[2], "Letter From Camp", messages);
    auto* addresses = window.findChild<QComboBox*>("cboAddress");
    addresses->setCurrentIndex(addresses->findData("127.0.0.1"));
    window.OpenRoom();
    window.show();
    const auto shown = [] { QTimer::singleShot(500, [] { std::cout << "shown" << std::endl; }); };
    if (window.Server() == nullptr) {
        shown();
        return app.exec();
    }
    const zt::PartyServer& server = *window.Server();
    const QString host = "127.0.0.1:" + QString::number(server.Port());
    const QString origin = "http://" + host;
    std::vector<std::unique_ptr<QWebSocket>> phones;
    for (const char* name : kNames) {
        phones.push_back(std::make_unique<QWebSocket>(origin));
        QWebSocket& phone = *phones.back();
        QObject::connect(&phone, &QWebSocket::connected, &phone, [&phone, &server, name] {
            phone.sendTextMessage(QString::fromStdString(nlohmann::json{
                {"type", "join"},
                {"code", server.CurrentRoom().Code()},
                {"name", name}}.dump()));
        });
        phone.open(QUrl("ws://" + host + zt::PartyServer::SocketPath()));
    }
    Settle([&] { return server.CurrentRoom().PresentPlayers() == 3; });
    if (state != "lobby") {
        window.findChild<QPushButton*>("cmdStart")->click();
        const zt::Room& room = server.CurrentRoom();
        const int answers = state == "finished" ? room.RequestCount() : 2;
        for (int number = 1; number <= answers; ++number) {
            const int player = IdNumber(room.CurrentPlayer());
            const std::string word = kWords[static_cast<std::size_t>(number - 1) % kWords.size()];
            phones[static_cast<std::size_t>(player)]->sendTextMessage(
                QString::fromStdString(nlohmann::json{{"type", "answer"}, {"text", word}}.dump()));
            Settle([&] { return room.RequestNumber() != number; });
        }
    }
    shown();
    return app.exec();
}
