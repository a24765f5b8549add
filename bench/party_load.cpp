// zt_bench_party: a full room of simulated players (12) on loopback play 20 stories through a
// party host run in a child process; prints the time from an answer sent to the next player's
// request received (median and 99th percentile) and the host's memory per player, beside its floor
// measured in the same run: a bare WebSocket server (a second child) that sends the same clients
// each a message of the party's size on each answer, the next player first.
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "party_server/party_server.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPlayers = zt::kMostPlayersInARoom;  // a full room
constexpr int kStories = 20;
constexpr int kRequestsPerStory = 60;
// QCoreApplication keeps references to its argc and argv, so these must outlive it. The parent and
// both children each build their application from them.
int argcForQt = 1;
char programName[] = "zt_bench_party";
char* argvForQt[] = {programName, nullptr};

// A child process running `serve`, which writes one line of what it is listening on to `out`.
struct Child {
    pid_t pid = -1;
    std::string line;
};

// Forks while the parent has no QCoreApplication yet, so the child can make its own. The child
// calls `serve`, enters its event loop and never returns from here. The parent blocks until the
// child has written a full line, or has closed the pipe by ending. As `serve` reports after it
// starts listening, the line also tells the parent that it may connect.
template <typename Serve>
Child Spawn(Serve serve) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) std::exit(1);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        QCoreApplication app(argcForQt, argvForQt);
        serve(pipeEnds[1]);
        // _Exit leaves out the exit handlers and the flushing of stdio buffers that the child
        // inherited from the parent.
        std::_Exit(app.exec());
    }
    ::close(pipeEnds[1]);
    Child child{pid, {}};
    char c = 0;
    while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n') child.line += c;
    ::close(pipeEnds[0]);
    return child;
}

// The newline is what ends the parent's read loop in Spawn, since the child's end of the pipe
// stays open while it serves.
void Tell(int fd, const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
}

// Waiting for the exit as well as sending the signal reaps the child and keeps it from running
// alongside whatever is measured next.
void Stop(const Child& child) {
    ::kill(child.pid, SIGTERM);
    ::waitpid(child.pid, nullptr, 0);
}

// The resident memory of `pid`, in KiB.
long ResidentKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The line reads like "VmRSS:   12345 kB". Cutting the 6 characters of the label leaves a
        // number that std::stol reads past the leading blanks and up to the unit.
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    // No such line was found, for example because the process has ended.
    return -1;
}

// The conditions waited for are changed by socket handlers, which run inside processEvents, so a
// plain sleep here would never see them change. It returns only once `done` holds.
void WaitUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double Ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

struct Figures {
    double median = 0;
    double p99 = 0;
};

// Takes a copy because it sorts. Of 200 samples the median is the one at index 100 and the 99th
// percentile the one at index 198. With one sample both are index 0, and with none both figures
// are 0.
Figures Summary(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    if (samples.empty()) return {};
    return {samples[samples.size() / 2], samples[(samples.size() * 99) / 100]};
}

// Writes the same story under 20 names, S101.ZTB to S120.ZTB, so that each story costs the host
// the same work. Runs before the host is started, which takes its queue from this folder. The
// caller removes the folder.
std::string WriteStories() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zt-bench-party-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The first request is tagged 1 and {1} repeats its answer without asking again. The loop
    // therefore starts at 2 and adds 59 requests, making 60.
    std::string story = "Party Load\nQuorvane\nOnce [a name/1] met";
    for (int request = 2; request <= kRequestsPerStory; ++request) {
        story += " a [an adjective] thing, and {1} said so.";
        // Breaks the text into lines after requests 10, 20 and so on up to 60.
        if (request % 10 == 0) story += "\nThen";
    }
    for (int number = 1; number <= kStories; ++number) {
        std::ofstream((folder / ("S" + std::to_string(100 + number) + ".ZTB")).string()) << story;
    }
    return folder.string();
}

Child StartHost(const std::string& folder) {
    return Spawn([&folder](int out) {
        zt::ServerLimits limits;
        // All the players connect from one address, so the limit per address must hold the whole
        // room, with 10 to spare.
        limits.connections.perAddress = kPlayers + 10;
        limits.joins.joins = kPlayers;  // every simulated phone joins from 127.0.0.1
        auto* server = new zt::PartyServer(zt::StoryQueue::OfFolder(folder), limits);
        // Port 0 lets the system pick a free port, which is why the parent has to be told the
        // number.
        server->Listen(QHostAddress(QHostAddress::LocalHost), 0);
        const QString view = server->HostViewAddress();
        // The line is "PORT CODE TOKEN", and main reads the parts in this order. The token is
        // whatever follows the 6 characters "token=" in the host view's address.
        Tell(out, std::to_string(server->Port()) + " " + server->CurrentRoom().Code() + " " +
                      view.mid(view.indexOf("token=") + 6).toStdString());
    });
}

// Each client first sends its seat, and is answered "r"; then an answer "NEXT SIZE padding" has the
// client at seat NEXT sent SIZE characters starting "n", and every other client the same starting
// "o".
Child StartBroadcast() {
    return Spawn([](int out) {
        auto* server = new QWebSocketServer("broadcast", QWebSocketServer::NonSecureMode);
        // Its sockets send at once, as the party host's do.
        auto* tcp = new QTcpServer;
        // The plain TCP server does the listening so that the low-delay option can be set on a
        // socket before the WebSocket handshake. Without it, small messages could be held back to
        // be joined with later ones, and the floor would include that wait.
        tcp->listen(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(tcp, &QTcpServer::newConnection, tcp, [tcp, server] {
            while (QTcpSocket* socket = tcp->nextPendingConnection()) {
                socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                server->handleConnection(socket);
            }
        });
        // On the heap because the handlers use it after this function has returned, while the
        // event loop runs.
        auto* seats = new std::vector<QWebSocket*>(kPlayers, nullptr);
        QObject::connect(server, &QWebSocketServer::newConnection, server, [server, seats] {
            QWebSocket* socket = server->nextPendingConnection();
            QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                             [socket, seats](const QString& text) {
                                 const QStringList words = text.split(' ');
                                 // In a one-word message this is the sender's own seat. In an
                                 // answer it is the seat of the next player.
                                 const auto seat = words[0].toULongLong();
                                 if (words.size() == 1) {
                                     (*seats)[seat] = socket;
                                     socket->sendTextMessage("r");  // seated
                                     return;
                                 }
                                 // One less than SIZE, as the leading letter counts too: for SIZE
                                 // 300, "n" and 299 times "x".
                                 const QString padding(words[1].toInt() - 1, 'x');
                                 (*seats)[seat]->sendTextMessage('n' + padding);
                                 // The next player has already been sent its message, so these
                                 // sends come after the one being timed. The client that answered
                                 // gets one as well.
                                 for (QWebSocket* other : *seats) {
                                     if (other != (*seats)[seat])
                                         other->sendTextMessage('o' + padding);
                                 }
                             });
        });
        Tell(out, std::to_string(tcp->serverPort()));
    });
}

// One simulated phone: answers its own requests at once, timing each one it is given after
// another player's answer.
struct Player {
    std::unique_ptr<QWebSocket> socket;
    // The number of the request this player answered last, 0 for none in this story. It tells a
    // new request from one repeated in a later state.
    int lastAnswered = 0;
};

struct Game {
    std::vector<Player> players;
    // Shared by the players, because an answer sent by one is timed when another receives the next
    // request. All of them run on one event loop, so no lock is needed.
    Clock::time_point lastAnswer{};
    bool timing = false;  // the last thing sent was an answer, not a start
    std::vector<double> latencies;
    std::vector<double> stateBytes;  // of every state a player is sent
    int stories = 0;
    std::string token;
};

// Drives the whole game from incoming messages: a new request is answered at once, and a finished
// story leads to the next. Phases are found by searching the serialised text, so the match depends
// on its exact spelling, without blanks. Only messages that hold a request are parsed.
void Receive(Game& game, Player& player, const QString& text) {
    if (text.contains("\"phase\":\"playing\"")) {
        // Measured in UTF-8, the form sent over the connection. The median of these sizes becomes
        // the message size of the floor.
        game.stateBytes.push_back(static_cast<double>(text.toUtf8().size()));
    }
    if (text.contains("\"phase\":\"finished\"")) {
        // Cleared for whichever player gets the message, before the return below. Otherwise a
        // request in the next story with the same number would be taken for a repeat and left
        // unanswered.
        player.lastAnswered = 0;
        // The first player alone counts stories and asks for another, so a finish announced to all
        // 12 counts once.
        if (&player != &game.players.front()) return;
        game.stories += 1;
        // Keeps the change of stories out of the figures: the first request of the next story is
        // not timed against the last answer of this one.
        game.timing = false;
        if (game.stories < kStories) {
            player.socket->sendTextMessage(QString::fromStdString(
                nlohmann::json{{"type", "again"}, {"token", game.token}}.dump()));
        }
        return;
    }
    if (!text.contains("\"request\":")) return;
    const nlohmann::json state = nlohmann::json::parse(text.toStdString());
    const int number = state["request"]["number"];
    // The same request can arrive again in a later state. Going on would answer it twice and add a
    // false sample.
    if (number == player.lastAnswered) return;
    if (game.timing) game.latencies.push_back(Ms(Clock::now() - game.lastAnswer));
    player.lastAnswered = number;
    // Taken before the send, so the cost of sending is part of the latency, as it is in
    // BroadcastFloor.
    game.lastAnswer = Clock::now();
    game.timing = true;
    player.socket->sendTextMessage(
        QString::fromStdString(nlohmann::json{{"type", "answer"}, {"text", "wobbly"}}.dump()));
}

// The floor: `answers` answers, each from the client whose turn it is, of the party's answer's
// size, each sending all the clients a message of `stateBytes`; the time from each answer sent to
// the next client receiving its message.
std::vector<double> BroadcastFloor(quint16 port, int answers, int stateBytes) {
    std::vector<std::unique_ptr<QWebSocket>> clients;
    for (int seat = 0; seat < kPlayers; ++seat) {
        clients.push_back(std::make_unique<QWebSocket>());
        clients.back()->open(QUrl("ws://127.0.0.1:" + QString::number(port)));
    }
    // A message can be sent only on an open connection, so the seats are claimed after all the
    // clients are connected.
    WaitUntil([&] {
        return std::all_of(clients.begin(), clients.end(), [](const auto& client) {
            return client->state() == QAbstractSocket::ConnectedState;
        });
    });
    const std::size_t answerBytes =
        nlohmann::json{{"type", "answer"}, {"text", "wobbly"}}.dump().size();
    std::vector<double> latencies;
    int seated = 0;
    Clock::time_point sent{};
    const auto answer = [&](int from) {
        // The turn goes round the ring: seat 11 names (11 + 1) % 12 = 0 as next.
        QString message =
            QString::number((from + 1) % kPlayers) + " " + QString::number(stateBytes);
        // Pads to the size of a real answer. That is 33 bytes, so "0 300" with its 5 characters
        // gets a blank and 27 times "x".
        message += " " + QString(static_cast<qsizetype>(answerBytes) - message.size() - 1, 'x');
        sent = Clock::now();
        clients[static_cast<std::size_t>(from)]->sendTextMessage(message);
    };
    for (int seat = 0; seat < kPlayers; ++seat) {
        QWebSocket* client = clients[static_cast<std::size_t>(seat)].get();
        QObject::connect(client, &QWebSocket::textMessageReceived, client,
                         [&, seat](const QString& text) {
                             if (text == "r") ++seated;
                             if (!text.startsWith('n')) return;
                             latencies.push_back(Ms(Clock::now() - sent));
                             // Receiving "n" makes this client the next to answer, which keeps the
                             // ring going. It stops once `answers` samples are in, so no more than
                             // that are taken.
                             if (static_cast<int>(latencies.size()) < answers) answer(seat);
                         });
        client->sendTextMessage(QString::number(seat));
    }
    // The server sends to every seat on an answer, and a seat stays null until its client has
    // claimed it, so the first answer must wait for all of them.
    WaitUntil([&] { return seated == kPlayers; });
    // Starting from the last seat makes seat 0 the first to receive and answer.
    answer(kPlayers - 1);
    WaitUntil([&] { return static_cast<int>(latencies.size()) == answers; });
    return latencies;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc > 1) {
        const std::string option = argv[1];
        const bool help = argc == 2 && (option == "--help" || option == "-h");
        (help ? std::cout : std::cerr)
            << "usage: zt_bench_party\n"
               "Plays 50 simulated players through 20 stories against a party host in a child\n"
               "process, on loopback, and prints the answer-to-next-request time (median and\n"
               "99th percentile) and the host's memory per player, beside a bare WebSocket\n"
               "echo's. It takes no options.\n";
        return help ? 0 : 2;
    }
    const std::string folder = WriteStories();
    // Both children are forked before the QCoreApplication below is made, as Spawn needs.
    const Child host = StartHost(folder);
    const Child broadcast = StartBroadcast();
    QCoreApplication app(argcForQt, argvForQt);
    std::istringstream read(host.line);
    int port = 0;
    std::string code;
    Game game;
    read >> port >> code >> game.token;
    // Read before any player connects, as the base for the memory per player.
    const long baseKib = ResidentKib(host.pid);

    const QString origin = "http://127.0.0.1:" + QString::number(port);
    // Sized once, before the handlers below take references to its elements. Growing the vector
    // later would leave those references dangling.
    game.players.resize(kPlayers);
    int joined = 0;
    for (int seat = 0; seat < kPlayers; ++seat) {
        Player& player = game.players[static_cast<std::size_t>(seat)];
        player.socket = std::make_unique<QWebSocket>(origin);
        QWebSocket* socket = player.socket.get();
        QObject::connect(socket, &QWebSocket::connected, socket, [socket, code, seat] {
            socket->sendTextMessage(QString::fromStdString(nlohmann::json{
                {"type", "join"},
                {"code", code},
                {"name", "P" + std::to_string(seat)}}.dump()));
        });
        QObject::connect(
            socket, &QWebSocket::textMessageReceived, socket,
            [&game, &player, &joined](const QString& text) {
                // Matches the reply as serialised, with "colour" as its first key, so a change in
                // the order of the keys would stop the count and the wait below would not end.
                if (text.startsWith("{\"colour\"") && text.contains("\"type\":\"joined\""))
                    ++joined;
                Receive(game, player, text);
            });
        socket->open(
            QUrl("ws://127.0.0.1:" + QString::number(port) + zt::PartyServer::SocketPath()));
    }
    // With everyone in, the memory read next covers a full room, and the first story starts with
    // all 12 players.
    WaitUntil([&] { return joined == kPlayers; });
    const long joinedKib = ResidentKib(host.pid);

    QElapsedTimer wall;
    wall.start();
    // This one message sets off the whole run. From here Receive sends the answers and asks for
    // the following stories.
    game.players.front().socket->sendTextMessage(
        QString::fromStdString(nlohmann::json{{"type", "start"}, {"token", game.token}}.dump()));
    WaitUntil([&] { return game.stories == kStories; });
    const qint64 playMs = wall.elapsed();
    // Must come before Stop, since the process's entry under /proc goes away with it.
    const long endKib = ResidentKib(host.pid);
    // The host is stopped first so that it takes no processor time from the floor measurement.
    Stop(host);
    const int stateBytes = static_cast<int>(Summary(game.stateBytes).median);
    // As many answers as the party had timed, with its median state size, so that the two sets of
    // figures can be compared.
    const std::vector<double> floorLatencies =
        BroadcastFloor(static_cast<quint16>(std::stoi(broadcast.line)),
                       static_cast<int>(game.latencies.size()), stateBytes);
    Stop(broadcast);
    std::filesystem::remove_all(folder);

    const Figures party = Summary(game.latencies);
    const Figures floor = Summary(floorLatencies);
    std::printf("%d players, %d stories of %d requests, %zu answers timed, %.1f s in all\n",
                kPlayers, kStories, kRequestsPerStory, game.latencies.size(),
                static_cast<double>(playMs) / 1000);
    std::printf("answer sent to the next player's request received: median %.3f ms, p99 %.3f ms\n",
                party.median, party.p99);
    std::printf(
        "floor, a bare WebSocket server sending the %d clients %d bytes each on each answer, the "
        "next first (%zu answers): median %.3f ms, p99 %.3f ms\n",
        kPlayers, stateBytes, floorLatencies.size(), floor.median, floor.p99);
    std::printf("ratio of the medians %.1f, of the p99s %.1f\n", party.median / floor.median,
                party.p99 / floor.p99);
    // The figure per player is the growth from before the first connection to the full room,
    // divided by 12: a growth of 1200 KiB gives 100.0.
    std::printf(
        "host memory: %ld KiB before the players, %ld KiB with %d joined (%.1f KiB a player), "
        "%ld KiB after %d stories\n",
        baseKib, joinedKib, kPlayers, static_cast<double>(joinedKib - baseKib) / kPlayers, endKib,
        kStories);
    return 0;
}
