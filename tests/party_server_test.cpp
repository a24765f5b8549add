// The party's host over loopback with in-process WebSocket clients: wrong codes, oversized
// messages, a flood of joins, the connection and header limits, the Origin check, reconnection,
// a player who never answers and leaves, that no phone sees another's word before the end, the
// host skipping a turn, removing a player by id and starting again after everyone left, the close
// codes and the protocol's version a page is held to. Time passes only on the tests' hand-turned
// clock, so no case depends on the machine's speed.
#include "party_server/party_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QTcpSocket>
#include <QWebSocket>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "manual_party_clock.h"
#include "party/secrets.h"
#include "party_phone.h"
#include "party_server/network_addresses.h"
#include "sanitizer_build.h"

namespace zt {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using std::chrono::milliseconds;
using testing::ManualPartyClock;
using testing::Phone;
using testing::WaitUntil;

constexpr char kTwoRequests[] = "Two Words\nQuorvane\nA [an adjective] [a noun].\n";
constexpr char kFourRequests[] =
    "Four Words\nQuorvane\nA [an adjective] [a noun] [a verb] [a place].\n";

// Writes a story of `text` into `folder`; its path.
std::string WriteStory(const std::string& folder, const char* text) {
    const std::string path = folder + "/STORY.ZTB";
    FILE* file = std::fopen(path.c_str(), "w");
    std::fputs(text, file);
    std::fclose(file);
    return path;
}

StoryQueue StoryFile(const std::string& folder, const char* text) {
    return StoryQueue::OfFile(WriteStory(folder, text));
}

// The host in a child process that may open only `spare` more files once listening, its clock
// turned by Ask("turn MS") (see party_host_process.cpp); stopped when this goes.
class HostProcess {
  public:
    HostProcess(const std::string& story, int spare) {
        const std::string spareText = std::to_string(spare);
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(toChild[0], STDIN_FILENO);
            ::dup2(fromChild[1], STDOUT_FILENO);
            for (const int end : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(end);
            ::execl(ZT_PARTY_HOST_PROCESS, "party_host_process", story.c_str(), spareText.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        to_ = toChild[1];
        from_ = fromChild[0];
        port_ = static_cast<quint16>(std::atoi(Line().c_str()));
    }
    ~HostProcess() {
        ::close(to_);  // the child quits at the end of its input
        ::close(from_);
        if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    quint16 Port() const { return port_; }
    // The child's answer to `command`.
    std::string Ask(const std::string& command) {
        const std::string line = command + "\n";
        if (::write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return {};
        return Line();
    }
    long long Number(const std::string& command) { return std::atoll(Ask(command).c_str()); }

  private:
    // The child's next line; empty when none comes within 30 s.
    std::string Line() {
        std::string line;
        char c = 0;
        pollfd ready{from_, POLLIN, 0};
        while (::poll(&ready, 1, 30000) == 1 && ::read(from_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }

    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
    quint16 port_ = 0;
};

// A TCP connection to `port` on loopback from the address 127.0.0.`from`, or -1; one that takes
// in only about `receiveBytes` at a time when that is given.
int ConnectFrom(int from, quint16 port, int receiveBytes = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBytes > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBytes, sizeof receiveBytes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK + static_cast<in_addr_t>(from - 1));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the other end has closed `fd`, without waiting.
bool ClosedByPeer(int fd) {
    char byte = 0;
    const ssize_t got = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// `token` with its first character changed to another hex digit: a forgery one character off,
// never the token itself.
std::string OneCharacterOff(std::string token) {
    token[0] = token[0] == '0' ? '1' : '0';
    return token;
}

// The headers every answer is to carry, a page or an error alike.
void ExpectAnswerHeaders(const std::string& answer) {
    for (const char* header :
         {"Content-Security-Policy: default-src 'self'", "X-Content-Type-Options: nosniff",
          "Referrer-Policy: no-referrer", "Cache-Control: no-store"}) {
        EXPECT_NE(answer.find(header), std::string::npos) << header << " missing from\n" << answer;
    }
}

// The resident memory of this process, in KiB.
long ResidentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// A WebSocket from 127.0.0.`from` that opens and then says nothing, never joining; asked for
// under `host` when it is given, else under the host's own address.
class IdleWebSocket {
  public:
    IdleWebSocket(quint16 port, int from, QByteArray host = {}) {
        socket_.bind(QHostAddress(QString("127.0.0.%1").arg(from)));
        socket_.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        const QByteArray authority = "127.0.0.1:" + QByteArray::number(port);
        if (host.isEmpty()) host = authority;
        socket_.write("GET " + PartyServer::SocketPath().toLatin1() + " HTTP/1.1\r\nHost: " + host +
                      "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
                      "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\nOrigin: http://" +
                      authority + "\r\n\r\n");
        QObject::connect(&socket_, &QIODevice::readyRead, [this] { answer_ += socket_.readAll(); });
    }
    bool Upgraded() const { return answer_.startsWith("HTTP/1.1 101"); }
    bool Closed() const { return socket_.state() == QAbstractSocket::UnconnectedState; }
    // The code of the close frame the host sent first, or 0.
    int CloseCode() const {
        const qsizetype end = answer_.indexOf("\r\n\r\n");
        if (end < 0 || answer_.size() < end + 8 || quint8(answer_[end + 4]) != 0x88) return 0;
        return quint8(answer_[end + 6]) << 8 | quint8(answer_[end + 7]);
    }

  private:
    QTcpSocket socket_;
    QByteArray answer_;
};

class PartyServerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "party_server_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
    }
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("zt-party-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        server.reset();
        QCoreApplication::processEvents();
        std::filesystem::remove_all(folder_);
    }
    void StartServer(ServerLimits limits = {}, const char* story = kTwoRequests) {
        server = std::make_unique<PartyServer>(StoryFile(folder_.string(), story), limits, clock);
        ASSERT_TRUE(server->Listen(QHostAddress(QHostAddress::LocalHost), 0))
            << server->Error().toStdString();
    }
    std::string Code() const { return server->CurrentRoom().Code(); }
    std::string HostToken() const {
        const QString view = server->HostViewAddress();
        return view.mid(view.indexOf("token=") + 6).toStdString();
    }
    // A phone that has joined as `name`.
    std::unique_ptr<Phone> Joined(const std::string& name) {
        auto phone = std::make_unique<Phone>(*server);
        EXPECT_FALSE(phone->Join(Code(), name).is_null()) << name;
        return phone;
    }
    // The host view's socket, named with the host token and shown the room once.
    std::unique_ptr<Phone> HostView() {
        auto host = std::make_unique<Phone>(*server);
        EXPECT_TRUE(host->Open());
        host->Send({{"type", "host"}, {"token", HostToken()}});
        EXPECT_FALSE(host->Next("state").is_null()) << "the host view was not shown the room";
        return host;
    }
    static std::vector<std::string> Names(const json& state) {
        std::vector<std::string> names;
        for (const json& player : state["players"]) names.push_back(player["name"]);
        return names;
    }
    // Once the host has begun a wait on the clock since `mark` (the message or connection that
    // starts it has arrived), moves the clock on by `by`.
    void AdvanceOnceWaiting(std::uint64_t mark, milliseconds by) {
        ASSERT_TRUE(WaitUntil([&] { return clock.Scheduled() > mark; }))
            << "the host began no wait";
        clock.Advance(by);
    }
    // Two messages there and back: a ping the host sent before the first is answered before the
    // phone sends the second, and the host reads that answer before it reads the second.
    static void HearBack(Phone& phone) {
        for (int trip = 0; trip < 2; ++trip) {
            phone.SendRaw("{}");
            ASSERT_FALSE(phone.Next("error").is_null());
        }
    }
    // A plain TCP connection to the host, with `bytes` sent once it is connected.
    std::unique_ptr<QTcpSocket> Connected(const QByteArray& bytes) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress(QHostAddress::LocalHost), server->Port());
        socket->write(bytes);
        return socket;
    }
    // All that comes back on `socket` up to the end of a header or the host's close.
    static std::string Answer(QTcpSocket& socket, int ms = 5000) {
        QByteArray answer;
        WaitUntil(
            [&] {
                answer += socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState ||
                       answer.contains("\r\n\r\n");
            },
            ms);
        return answer.toStdString();
    }
    std::string HttpExchange(const QByteArray& bytes) { return Answer(*Connected(bytes)); }
    // The answer to `request` with its whole body, as long as its Content-Length says.
    std::string WholeAnswer(const std::string& request) {
        const std::unique_ptr<QTcpSocket> socket = Connected(QByteArray::fromStdString(request));
        std::string answer = Answer(*socket);
        const std::string length = HeaderOf(answer, "Content-Length");
        const std::size_t whole =
            answer.find("\r\n\r\n") + 4 + (length.empty() ? 0 : std::stoul(length));
        WaitUntil([&] {
            answer += socket->readAll().toStdString();
            return answer.size() >= whole;
        });
        return answer;
    }
    // The value of the header `name` in `answer`'s header, "" when it has none.
    static std::string HeaderOf(const std::string& answer, const std::string& name) {
        const std::string header = answer.substr(0, answer.find("\r\n\r\n") + 2);
        const std::size_t at = header.find("\r\n" + name + ": ");
        if (at == std::string::npos) return "";
        const std::size_t from = at + name.size() + 4;
        return header.substr(from, header.find("\r\n", from) - from);
    }
    static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string HostHeader() const {
        return "Host: 127.0.0.1:" + std::to_string(server->Port()) + "\r\n";
    }
    // Waits until the host has closed `socket`.
    static bool ClosedByHost(QTcpSocket& socket) {
        return WaitUntil([&] {
            socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        });
    }

    std::filesystem::path folder_;
    ManualPartyClock clock;  // outlives the server
    std::unique_ptr<PartyServer> server;
};

TEST_F(PartyServerTest, WrongCodesAreAnsweredSlowerThenRefusedForAWhile) {
    ServerLimits limits;
    limits.wrongCodes.freeTries = 1;
    limits.wrongCodes.slowStep = 300ms;
    limits.wrongCodes.triesBeforeRefusal = 3;
    limits.wrongCodes.refusal = 5000ms;
    StartServer(limits);
    Phone phone(*server);
    ASSERT_TRUE(phone.Open());
    const json wrong = {{"type", "join"}, {"code", "WRONG1"}, {"name", "Eve"}};
    // The first wrong code is answered with no time passing, each later one a step later; until
    // then the connection is answered only that it must wait, and that is no further try.
    for (const milliseconds wait : {0ms, 300ms, 600ms}) {
        SCOPED_TRACE(wait.count());
        const std::uint64_t mark = clock.Scheduled();
        phone.Send(wrong);
        if (wait > 0ms) {
            AdvanceOnceWaiting(mark, wait - 1ms);
            phone.Send(wrong);
            EXPECT_EQ(phone.Next("error")["reason"], "busy") << "answered before its wait";
        }
        AdvanceOnceWaiting(mark, wait > 0ms ? 1ms : 0ms);
        EXPECT_EQ(phone.Next("error")["reason"], "wrong-code");
    }
    // The third wrong code, at 300 ms, began the refusal.
    const json right = {{"type", "join"}, {"code", Code()}, {"name", "Eve"}};
    clock.Advance(limits.wrongCodes.refusal - 600ms - 1ms);
    phone.Send(right);
    EXPECT_EQ(phone.Next("error")["reason"], "refused") << "even the right code, for a while";
    EXPECT_EQ(server->CurrentRoom().Players().size(), 0u);
    clock.Advance(1ms);
    phone.Send(right);
    EXPECT_FALSE(phone.Next("joined").is_null()) << "the refusal ends";
}

TEST_F(PartyServerTest, EveryGuessedHostTokenIsAWrongCodeAndDoesNothing) {
    ServerLimits limits;
    limits.wrongCodes.freeTries = 5;
    limits.wrongCodes.triesBeforeRefusal = 5;
    StartServer(limits);
    auto ana = Joined("Ana");
    const std::string guess = OneCharacterOff(HostToken());
    const std::vector<json> guesses = {
        {{"type", "host"}, {"token", guess}},
        {{"type", "start"}, {"token", guess}},
        {{"type", "again"}, {"token", "guess"}},
        {{"type", "skip"}, {"token", guess}},
        {{"type", "remove"}, {"token", server->CurrentRoom().TokenOf(PlayerId{0})}, {"player", 0}},
    };
    for (const json& message : guesses) {
        const std::uint64_t mark = clock.Scheduled();
        ana->Send(message);
        AdvanceOnceWaiting(mark, 0ms);  // a free try: answered with no time passing
        EXPECT_EQ(ana->Next("error")["reason"], "not-host") << message.dump();
    }
    EXPECT_EQ(server->CurrentRoom().Phase(), SessionPhase::Idle);
    EXPECT_EQ(server->CurrentRoom().PresentPlayers(), 1);
    // Each guess was counted as a wrong code, so the address is refused now.
    ana->Send(guesses[1]);
    EXPECT_EQ(ana->Next("error")["reason"], "refused");
}

TEST_F(PartyServerTest, AnOversizedMessageIsRefusedInWordsAndClosed) {
    StartServer();
    Phone phone(*server);
    ASSERT_TRUE(phone.Open());
    // 5000 bytes is over the limit of 4096. The phone first gets an error it can show, and then
    // the socket closes with the code for too much data.
    phone.SendRaw(QString(5000, 'x'));
    const json error = phone.Next("error");
    EXPECT_EQ(error["reason"], "too-long");
    EXPECT_EQ(error["text"], "A message may be at most 4096 bytes.");
    ASSERT_TRUE(WaitUntil([&] { return phone.closed; }));
    EXPECT_EQ(phone.CloseCode(), QWebSocketProtocol::CloseCodeTooMuchData);
}

TEST_F(PartyServerTest, MalformedMessagesAreAnsweredAndTheConnectionStays) {
    StartServer();
    Phone phone(*server);
    ASSERT_TRUE(phone.Open());
    // The first three texts fail to parse as a message. The last is well formed but comes from a
    // phone that has not joined, and it too earns an error and not a close.
    for (const char* text :
         {"not json", "{\"type\":\"join\"}", "[]", "{\"type\":\"answer\",\"text\":\"x\"}"}) {
        phone.SendRaw(text);
        EXPECT_FALSE(phone.Next("error").is_null()) << text;
    }
    EXPECT_FALSE(phone.closed);
    // The same socket can still join, which shows that the errors left the connection usable.
    phone.Send({{"type", "join"}, {"code", Code()}, {"name", "Ana"}});
    EXPECT_FALSE(phone.Next("joined").is_null());
}

TEST_F(PartyServerTest, AFloodOfJoinsSeatsTwelveAndTellsTheRestTheRoomIsFull) {
    ServerLimits limits;
    limits.connections.perAddress = 64;
    limits.joins.joins = 64;  // twenty phones behind one address, as many guests behind a NAT
    StartServer(limits);
    std::vector<std::unique_ptr<Phone>> phones;
    for (int i = 0; i < 20; ++i) {
        phones.push_back(std::make_unique<Phone>(*server));
        ASSERT_TRUE(phones.back()->Open()) << i;
    }
    for (int i = 0; i < 20; ++i) {
        phones[static_cast<std::size_t>(i)]->Send(
            {{"type", "join"}, {"code", Code()}, {"name", "P" + std::to_string(i)}});
    }
    int joined = 0;
    int full = 0;
    for (auto& phone : phones) {
        ASSERT_TRUE(WaitUntil([&] {
            for (const json& message : phone->received) {
                if (message["type"] == "joined" || message["type"] == "error") return true;
            }
            return false;
        }));
        for (const json& message : phone->received) {
            if (message["type"] == "joined") ++joined;
            if (message["type"] == "error" &&
                message["text"] == "The room is full: at most 12 players.")
                ++full;
        }
    }
    EXPECT_EQ(joined, 12);
    EXPECT_EQ(full, 8);
    EXPECT_EQ(server->CurrentRoom().PresentPlayers(), 12);
}

// Seated phones are never shed to make room: an address holding its cap in players is refused.
TEST_F(PartyServerTest, AnAddressHoldsOnlySoManyConnections) {
    ServerLimits limits;
    limits.connections.perAddress = 3;
    StartServer(limits);
    std::vector<std::unique_ptr<Phone>> phones;
    for (const char* name : {"Ana", "Ben", "Cy"}) phones.push_back(Joined(name));
    Phone fourth(*server);
    EXPECT_FALSE(fourth.Open());
    EXPECT_NE(HttpExchange("GET / HTTP/1.1\r\nHost: x\r\n\r\n").find("503"), std::string::npos);
    phones.pop_back();
    EXPECT_TRUE(WaitUntil([&] { return Phone(*server).Open(); }, 3000))
        << "a closed connection frees its place";
}

TEST_F(PartyServerTest, HttpHeadersTooLargeOrTooSlowAreRefused) {
    ServerLimits limits;
    limits.connections.headerMs = 300;
    StartServer(limits);
    const std::string host = "Host: 127.0.0.1:" + std::to_string(server->Port()) + "\r\n";
    EXPECT_NE(HttpExchange(QByteArray::fromStdString("GET / HTTP/1.1\r\n" + host + "\r\n"))
                  .find("200 OK"),
              std::string::npos);
    EXPECT_NE(HttpExchange(QByteArray::fromStdString("GET / HTTP/1.1\r\n" + host +
                                                     "X-Pad: " + std::string(9000, 'a')))
                  .find("431"),
              std::string::npos);
    // A header finished a moment before its deadline is served; one unfinished at it is not.
    for (const bool finishedInTime : {true, false}) {
        SCOPED_TRACE(finishedInTime);
        const std::uint64_t mark = clock.Scheduled();
        const std::unique_ptr<QTcpSocket> slow =
            Connected(QByteArray::fromStdString("GET / HTTP/1.1\r\n" + host));
        AdvanceOnceWaiting(mark, milliseconds(limits.connections.headerMs) - 1ms);
        if (finishedInTime) {
            slow->write("\r\n");
            EXPECT_NE(Answer(*slow).find("200 OK"), std::string::npos);
        } else {
            clock.Advance(1ms);
            EXPECT_NE(Answer(*slow).find("408"), std::string::npos);
        }
    }
    struct Case {
        std::string request;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"GET /../../etc/passwd HTTP/1.1\r\n" + host + "\r\n", "404"},
        {"GET /index.html HTTP/1.1\r\n" + host + "\r\n", "404"},
        // The host view's page, which asks for the host code when its token is not the host's.
        {"GET /host HTTP/1.1\r\n" + host + "\r\n", "200"},
        {"GET /host?token=" + OneCharacterOff(HostToken()) + " HTTP/1.1\r\n" + host + "\r\n",
         "200"},
        {"GET / HTTP/1.1\r\nHost: rebound.example:80\r\n\r\n", "421"},
        {"GET /ws HTTP/1.1\r\n" + host + "\r\n", "400"},
        {"GET /phone.js HTTP/1.1\r\n" + host + "\r\n", "200"},
        {"GET / HTTP/1.1\r\n" + host + "X-Pad: " + std::string(9000, 'a'), "431"},
    };
    for (const Case& c : cases) {
        const std::string answer = HttpExchange(QByteArray::fromStdString(c.request));
        EXPECT_EQ(answer.substr(9, 3), c.status) << c.request;
        ExpectAnswerHeaders(answer);
    }
    const std::string page =
        HttpExchange(QByteArray::fromStdString("GET / HTTP/1.1\r\n" + host + "\r\n"));
    EXPECT_NE(page.find("Content-Security-Policy: default-src 'self'"), std::string::npos);
    EXPECT_NE(page.find("X-Content-Type-Options: nosniff"), std::string::npos);
}

// The web edition's folder is served by name under /play/, with the phone pages' headers, the
// core's WebAssembly let in and no socket, kept by the browser until it changes; nothing outside
// the folder, nor added to it later, nor a compressed copy by its own name, is served.
TEST_F(PartyServerTest, TheWebEditionIsServedAtPlayFromItsFolderAlone) {
    StartServer();
    const std::filesystem::path web = folder_ / "web";
    std::filesystem::create_directories(web / "stories");
    WriteFile(web / "index.html", "<!DOCTYPE html>");
    WriteFile(web / "index.html.gz", "a gzip copy");
    WriteFile(web / "zanytales-core.wasm", std::string("\0asm", 4));
    WriteFile(web / "stories" / "ZOO.ZTB", "Zoo\nMe\nA [noun].");
    WriteFile(folder_ / "secret.txt", "not the web edition's");
    server->ServeWebEdition(QString::fromStdString(web.string()));
    WriteFile(web / "later.js", "added after");
    const std::string host = "Host: 127.0.0.1:" + std::to_string(server->Port()) + "\r\n";
    struct Case {
        std::string path;
        std::string status;
        std::string type;
    };
    const std::vector<Case> cases = {
        {"/play/", "200", "text/html; charset=utf-8"},
        {"/play/index.html", "200", "text/html; charset=utf-8"},
        {"/play/zanytales-core.wasm", "200", "application/wasm"},
        {"/play/stories/ZOO.ZTB", "200", "application/octet-stream"},
        {"/play/../secret.txt", "404", ""},
        {"/play/%2e%2e/secret.txt", "404", ""},
        {"/play/later.js", "404", ""},
        {"/play/nothing.html", "404", ""},
        {"/play/index.html.gz", "404", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string answer = HttpExchange(
            QByteArray::fromStdString("GET " + c.path + " HTTP/1.1\r\n" + host + "\r\n"));
        EXPECT_EQ(answer.substr(9, 3), c.status);
        if (c.status != "200") continue;
        EXPECT_NE(answer.find("Content-Type: " + c.type + "\r\n"), std::string::npos);
        // The edition opens no socket to the party.
        EXPECT_NE(answer.find("Content-Security-Policy: default-src 'self'; connect-src 'self'; "
                              "script-src 'self' 'wasm-unsafe-eval'; style-src 'self';"),
                  std::string::npos);
        EXPECT_NE(answer.find("X-Content-Type-Options: nosniff"), std::string::npos);
        EXPECT_NE(answer.find("Referrer-Policy: no-referrer"), std::string::npos);
        EXPECT_NE(answer.find("Cache-Control: no-cache\r\n"), std::string::npos);
        EXPECT_NE(answer.find("ETag: \""), std::string::npos);
    }
    EXPECT_EQ(HttpExchange("GET /play/ HTTP/1.1\r\nHost: rebound.example:80\r\n\r\n").substr(9, 3),
              "421");
}

// A file is sent as the copy the browser weighs highest of those beside it (Brotli's on a tie), or
// as itself; an answer that could have been another copy says it Varies. A browser that holds the
// body that would be sent is answered 304, with no body; one holding another copy is sent this one.
TEST_F(PartyServerTest, TheWebEditionIsSentCompressedAsAskedAndConfirmedByItsETag) {
    StartServer();
    const std::filesystem::path web = folder_ / "web";
    std::filesystem::create_directories(web);
    // The copies' bodies only tell which was sent: the host sends them as the build made them.
    WriteFile(web / "game.js", "the script itself");
    WriteFile(web / "game.js.gz", "the gzip copy");
    WriteFile(web / "game.js.br", "the Brotli copy");
    WriteFile(web / "plain.txt", "no copies");
    server->ServeWebEdition(QString::fromStdString(web.string()));
    struct Case {
        std::string file;
        std::string accepted;  // the Accept-Encoding header, none when ""
        std::string body;
        std::string encoding;  // the Content-Encoding, none when ""
    };
    const std::vector<Case> cases = {
        {"game.js", "gzip, deflate, br, zstd", "the Brotli copy", "br"},
        {"game.js", "gzip, deflate", "the gzip copy", "gzip"},
        {"game.js", "", "the script itself", ""},
        {"game.js", "identity", "the script itself", ""},
        {"game.js", "br;q=0, gzip", "the gzip copy", "gzip"},
        {"game.js", "gzip;q=0.5, br;q=0.4", "the gzip copy", "gzip"},
        {"game.js", "gzip; q=0.5, br; q=0.5", "the Brotli copy", "br"},
        {"game.js", "*", "the Brotli copy", "br"},
        {"game.js", "*;q=0, GZIP", "the gzip copy", "gzip"},
        {"game.js", "gzip;q=0, br;q=0", "the script itself", ""},
        {"game.js", "br;q=x", "the script itself", ""},
        {"plain.txt", "gzip, br", "no copies", ""},
    };
    std::map<std::string, std::set<std::string>> etags;  // by the body they were sent with
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " for \"" + c.accepted + "\"");
        const std::string asked =
            c.accepted.empty() ? "" : "Accept-Encoding: " + c.accepted + "\r\n";
        const std::string answer =
            WholeAnswer("GET /play/" + c.file + " HTTP/1.1\r\n" + HostHeader() + asked + "\r\n");
        ASSERT_EQ(answer.substr(9, 3), "200");
        EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), c.body);
        EXPECT_EQ(HeaderOf(answer, "Content-Encoding"), c.encoding);
        EXPECT_EQ(HeaderOf(answer, "Vary"), c.file == "plain.txt" ? "" : "Accept-Encoding");
        const std::string etag = HeaderOf(answer, "ETag");
        ASSERT_FALSE(etag.empty());
        etags[c.body].insert(etag);
        // Asked again by a browser that holds this body, in a list or by a weak validator.
        for (const std::string& held : {etag, "\"another\", " + etag, "W/" + etag}) {
            const std::string again =
                WholeAnswer("GET /play/" + c.file + " HTTP/1.1\r\n" + HostHeader() + asked +
                            "If-None-Match: " + held + "\r\n\r\n");
            EXPECT_EQ(again.substr(9, 3), "304") << held;
            EXPECT_EQ(again.substr(again.find("\r\n\r\n") + 4), "");
            EXPECT_EQ(HeaderOf(again, "Content-Length"), "");
            EXPECT_EQ(HeaderOf(again, "ETag"), etag);
            EXPECT_EQ(HeaderOf(again, "Cache-Control"), "no-cache");
        }
    }
    // Each body has one ETag of its own.
    std::set<std::string> distinct;
    for (const auto& [body, tags] : etags) {
        EXPECT_EQ(tags.size(), 1u) << body;
        distinct.insert(tags.begin(), tags.end());
    }
    EXPECT_EQ(distinct.size(), etags.size());
    // A browser that holds the gzip copy but now takes Brotli is sent Brotli's.
    const std::string gzipTag =
        HeaderOf(WholeAnswer("GET /play/game.js HTTP/1.1\r\n" + HostHeader() +
                             "Accept-Encoding: gzip\r\n\r\n"),
                 "ETag");
    const std::string changed =
        WholeAnswer("GET /play/game.js HTTP/1.1\r\n" + HostHeader() +
                    "Accept-Encoding: br\r\nIf-None-Match: " + gzipTag + "\r\n\r\n");
    EXPECT_EQ(changed.substr(9, 3), "200");
    EXPECT_EQ(changed.substr(changed.find("\r\n\r\n") + 4), "the Brotli copy");
    // The party's own pages are never kept.
    EXPECT_EQ(HeaderOf(WholeAnswer("GET / HTTP/1.1\r\n" + HostHeader() + "\r\n"), "Cache-Control"),
              "no-store");
}

TEST_F(PartyServerTest, ARequestWithABodyOrOfAnotherMethodIsRefusedAndClosed) {
    StartServer();
    const std::string host = HostHeader();
    struct Case {
        std::string request;
        std::string status;
    };
    const std::vector<Case> cases = {
        // 256 MiB promised and a little sent: refused on the header, the rest never awaited.
        {"POST / HTTP/1.1\r\n" + host + "Content-Length: 268435456\r\n\r\n" +
             std::string(65536, 'b'),
         "413"},
        {"PUT / HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", "413"},
        {"GET / HTTP/1.1\r\n" + host + "content-length: 5\r\n\r\nhello", "413"},
        {"POST / HTTP/1.1\r\n" + host + "\r\n", "405"},
        {"DELETE /host HTTP/1.1\r\n" + host + "Content-Length: 0\r\n\r\n", "405"},
        {"GET / HTTP/1.1\n" + host.substr(0, host.size() - 2) + "\nContent-Length: 9\n\n", "413"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.substr(0, 60));
        const std::unique_ptr<QTcpSocket> socket = Connected(QByteArray::fromStdString(c.request));
        const std::string answer = Answer(*socket);
        EXPECT_EQ(answer.substr(9, 3), c.status);
        ExpectAnswerHeaders(answer);
        if (c.status == "405") {
            EXPECT_NE(answer.find("Allow: GET, HEAD\r\n"), std::string::npos);
        }
        EXPECT_TRUE(ClosedByHost(*socket));
    }
}

TEST_F(PartyServerTest, AHugeBodyIsNeverReadAndTheHostsMemoryStaysFlat) {
    StartServer();
    const long before = ResidentKib();
    const std::string header =
        "POST / HTTP/1.1\r\n" + HostHeader() + "Content-Length: 268435456\r\n\r\n";
    std::atomic<bool> done{false};
    std::atomic<long long> sent{0};
    const quint16 port = server->Port();
    // Sent from another thread, as fast as the host takes it, until the host closes.
    std::thread sender([&] {
        const int fd = ConnectFrom(1, port);
        if (fd >= 0 && ::send(fd, header.data(), header.size(), MSG_NOSIGNAL) > 0) {
            const std::vector<char> chunk(1 << 20, 'b');
            while (sent < (256LL << 20)) {
                const ssize_t out = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
                if (out <= 0) break;
                sent += out;
            }
        }
        if (fd >= 0) ::close(fd);
        done = true;
    });
    const bool stopped = WaitUntil([&] { return done.load(); }, 60000);
    sender.join();
    ASSERT_TRUE(stopped);
    QCoreApplication::processEvents();
    EXPECT_LT(sent.load(), 64LL << 20) << "the host went on taking the body";
    EXPECT_LT(ResidentKib() - before, 8 * 1024) << "the host's memory grew";
}

TEST_F(PartyServerTest, HeadIsAnsweredAsGetWithoutTheBody) {
    StartServer();
    const std::string host = HostHeader();
    const std::string get =
        HttpExchange(QByteArray::fromStdString("GET / HTTP/1.1\r\n" + host + "\r\n"));
    const std::string length =
        get.substr(get.find("Content-Length:"),
                   get.find("\r\n", get.find("Content-Length:")) - get.find("Content-Length:"));
    // HEAD and then GET on one connection: the GET's answer follows the HEAD's header at once.
    const std::unique_ptr<QTcpSocket> socket = Connected(QByteArray::fromStdString(
        "HEAD / HTTP/1.1\r\n" + host + "\r\nGET / HTTP/1.1\r\n" + host + "\r\n"));
    QByteArray both;
    WaitUntil([&] {
        both += socket->readAll();
        return both.count("HTTP/1.1 200") == 2 && both.endsWith("</html>\n");
    });
    const std::string answers = both.toStdString();
    ASSERT_EQ(answers.rfind("HTTP/1.1 200 OK", 0), 0u) << answers;
    const std::size_t end = answers.find("\r\n\r\n") + 4;
    const std::string head = answers.substr(0, end);
    EXPECT_NE(head.find(length), std::string::npos) << "not the GET's length: " << head;
    ExpectAnswerHeaders(head);
    EXPECT_EQ(answers.substr(end, 15), "HTTP/1.1 200 OK") << "HEAD was sent a body";
}

TEST_F(PartyServerTest, EveryRequestOnAConnectionHasTheHeaderLimitsAndAnIdleOneIsClosed) {
    ServerLimits limits;
    limits.connections.headerMs = 300;
    limits.connections.idleMs = 30'000;
    StartServer(limits);
    const std::string host = HostHeader();
    const QByteArray first = QByteArray::fromStdString("GET / HTTP/1.1\r\n" + host + "\r\n");
    struct Case {
        std::string name;
        std::string second;  // sent once the first request is answered
        milliseconds wait;   // the clock then moved on by this...
        std::string answer;  // ...and the second answered so, or closed when ""
    };
    const std::vector<Case> cases = {
        {"a slow second header", "GET / HTTP/1.1\r\n", 300ms, "408"},
        {"a second header too large", "GET / HTTP/1.1\r\nX-Pad: " + std::string(9000, 'a'), 0ms,
         "431"},
        {"a second request with a body", "POST / HTTP/1.1\r\nContent-Length: 7\r\n\r\n", 0ms,
         "413"},
        {"nothing more, for 30 s", "", 30'000ms, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QTcpSocket> socket = Connected(first);
        ASSERT_NE(Answer(*socket).find("200 OK"), std::string::npos);
        const qint64 inspected = server->BytesInspected();
        socket->write(QByteArray::fromStdString(c.second));
        if (c.wait > 0ms) {
            // The idle wait began as the first header was read, before it was answered.
            ASSERT_TRUE(WaitUntil([&] {
                return server->BytesInspected() == inspected + qint64(c.second.size());
            })) << "the second request never arrived";
            clock.Advance(c.wait - 1ms);
            QCoreApplication::processEvents();
            EXPECT_EQ(socket->state(), QAbstractSocket::ConnectedState) << "closed early";
            clock.Advance(1ms);
        }
        if (c.answer.empty()) {
            EXPECT_TRUE(ClosedByHost(*socket));
        } else {
            const std::string answer = Answer(*socket);
            EXPECT_EQ(answer.substr(9, 3), c.answer) << answer;
            ExpectAnswerHeaders(answer);
        }
    }
}

TEST_F(PartyServerTest, AWebSocketKeepsItsOwnLimitsAndNotTheHttpOnes) {
    StartServer();
    auto ana = Joined("Ana");
    // Far past the header's deadline and the idle time, and far more than a header's bytes, with
    // the pings answered all along.
    for (int round = 0; round < 6; ++round) {
        clock.Advance(10'000ms);
        for (int message = 0; message < 4; ++message) ana->SendRaw(QString(3000, 'x'));
        HearBack(*ana);
    }
    EXPECT_FALSE(ana->closed) << ana->CloseCode() << " " << ana->CloseReason();
    EXPECT_EQ(server->CurrentRoom().PresentPlayers(), 1);
}

// A full host makes room by shedding a connection that is no player's, never a seated phone.
TEST_F(PartyServerTest, TheHostHoldsOnlySoManyConnectionsInAll) {
    ServerLimits limits;
    limits.connections.total = 3;
    StartServer(limits);
    auto ana = Joined("Ana");
    auto ben = Joined("Ben");
    const std::uint64_t mark = clock.Scheduled();
    const std::unique_ptr<QTcpSocket> quiet = Connected({});
    ASSERT_TRUE(WaitUntil([&] { return clock.Scheduled() > mark; })) << "never taken";
    const QByteArray get = QByteArray::fromStdString("GET / HTTP/1.1\r\n" + HostHeader() + "\r\n");
    const std::unique_ptr<QTcpSocket> page = Connected(get);
    EXPECT_EQ(Answer(*page).substr(9, 3), "200");
    EXPECT_TRUE(ClosedByHost(*quiet)) << "the quiet connection was not shed for the page";
    auto cy = Joined("Cy");  // the page's connection, idle now, gives way
    EXPECT_TRUE(ClosedByHost(*page));
    const std::string refused = HttpExchange(get);
    EXPECT_EQ(refused.substr(9, 3), "503") << "a seated phone was shed";
    ExpectAnswerHeaders(refused);
    EXPECT_EQ(server->CurrentRoom().PresentPlayers(), 3);
    EXPECT_FALSE(ana->closed || ben->closed || cy->closed);
    cy.reset();
    EXPECT_TRUE(
        WaitUntil([&] { return HttpExchange(get).find("200 OK") != std::string::npos; }, 3000))
        << "a closed connection frees its place";
}

// The Content-Type of each whole answer in `bytes`, in order; the bytes of an unfinished one stay.
std::vector<std::string> TakeAnswerTypes(std::string& bytes) {
    std::vector<std::string> types;
    for (;;) {
        const std::size_t end = bytes.find("\r\n\r\n");
        if (end == std::string::npos) break;
        const std::string header = bytes.substr(0, end);
        const auto field = [&](const std::string& name) {
            const std::size_t at = header.find("\r\n" + name + ": ");
            if (at == std::string::npos) return std::string();
            const std::size_t from = at + name.size() + 4;
            return header.substr(from, header.find("\r\n", from) - from);
        };
        const std::size_t length = std::stoul(field("Content-Length"));
        if (bytes.size() < end + 4 + length) break;
        types.push_back(field("Content-Type"));
        bytes.erase(0, end + 4 + length);
    }
    return types;
}

// Reads `fd` into `bytes` until `done` holds of them (it may take what it has used), for
// at most 30 s; whether it held.
bool ReceiveUntil(int fd, std::string& bytes, const std::function<bool(std::string&)>& done) {
    pollfd ready{fd, POLLIN, 0};
    for (int round = 0; round < 3000; ++round) {
        if (done(bytes)) return true;
        if (::poll(&ready, 1, 10) != 1) continue;
        char chunk[65536];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got <= 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return done(bytes);
}

// One write of a thousand requests to a host of its own: each answered in its turn, each byte
// looked at once, a handful of waits on the clock in all and the host's memory flat; while the
// guest reads none of the answers, another page is served all the same.
TEST_F(PartyServerTest, AThousandPipelinedRequestsAreAnsweredInOrderWhileOthersAreServed) {
    HostProcess host(WriteStory(folder_.string(), kTwoRequests), 64);
    ASSERT_NE(host.Port(), 0) << "the host did not start";
    const std::string hostHeader = "Host: 127.0.0.1:" + std::to_string(host.Port()) + "\r\n";
    const std::vector<std::pair<std::string, std::string>> asked = {
        {"/", "text/html; charset=utf-8"},
        {"/tale.js", "text/javascript; charset=utf-8"},
        {"/party.css", "text/css; charset=utf-8"},
        {"/nothing", "text/plain; charset=utf-8"},
    };
    constexpr std::size_t kRequests = 1000;
    std::string burst;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < kRequests; ++i) {
        const auto& [path, type] = asked[i % asked.size()];
        burst += "GET " + path + " HTTP/1.1\r\n" + hostHeader + "\r\n";
        expected.push_back(type);
    }
    const std::string honest = "GET / HTTP/1.1\r\n" + hostHeader + "\r\n";
    const long memoryBefore = host.Number("kib");
    const long long inspectedBefore = host.Number("inspected");
    const long long waitsBefore = host.Number("waits");
    // The guest's answers, far more than its small window, wait on the host until it reads them.
    const int guest = ConnectFrom(2, host.Port(), 4096);
    const int page = ConnectFrom(3, host.Port());
    ASSERT_GE(guest, 0);
    ASSERT_GE(page, 0);
    ASSERT_EQ(::send(guest, burst.data(), burst.size(), MSG_NOSIGNAL), ssize_t(burst.size()));
    ASSERT_EQ(::send(page, honest.data(), honest.size(), MSG_NOSIGNAL), ssize_t(honest.size()));
    std::string pageAnswer;
    EXPECT_TRUE(ReceiveUntil(page, pageAnswer, [](std::string& got) {
        return got.find("</html>") != std::string::npos;
    })) << "the page waited on the guest's burst";
    std::string answers;
    std::vector<std::string> types;
    ReceiveUntil(guest, answers, [&](std::string& got) {
        for (std::string& type : TakeAnswerTypes(got)) types.push_back(std::move(type));
        return types.size() >= kRequests;
    });
    EXPECT_EQ(types, expected);
    EXPECT_EQ(host.Number("inspected") - inspectedBefore,
              static_cast<long long>(burst.size() + honest.size()))
        << "a byte was looked at more than once";
    EXPECT_LT(host.Number("waits") - waitsBefore, 10) << "a wait was begun for each request";
    // Under AddressSanitizer every answer freed waits in quarantine, so only a plain build can
    // tell that none is kept.
    if (!testing::kUnderAddressSanitizer) {
        EXPECT_LT(host.Number("kib") - memoryBefore, 4 * 1024) << "the host's memory grew";
    }
    ::close(guest);
    ::close(page);
}

// zanytales-party on the real clock, under load from guests that pipeline requests, some never
// reading the answers and one reading them as fast as they come, and from connections that say
// nothing: SIGTERM ends it within its second, whatever it is doing.
TEST_F(PartyServerTest, TheHostEndsWithinASecondOfSigtermUnderLoad) {
    // The host as a package runs it; killed outright should the test end before it has.
    struct Child {
        pid_t pid = -1;
        int output = -1;
        ~Child() {
            if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
            if (output >= 0) ::close(output);
        }
    } host;
    int fromHost[2];
    ASSERT_EQ(::pipe(fromHost), 0);
    const std::string story = WriteStory(folder_.string(), kTwoRequests);
    host.pid = ::fork();
    if (host.pid == 0) {
        ::dup2(fromHost[1], STDOUT_FILENO);
        ::close_range(3, ~0U, 0);
        ::execl(ZT_PARTY_PROGRAM, "zanytales-party", "--bind", "127.0.0.1", "--port", "0",
                story.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fromHost[1]);
    host.output = fromHost[0];
    std::string first;
    ASSERT_TRUE(ReceiveUntil(host.output, first, [](std::string& got) {
        return got.find('\n') != std::string::npos;
    })) << "the host did not start";
    const std::size_t colon = first.find(':', first.find("127.0.0.1"));
    const auto port = static_cast<quint16>(std::stoi(first.substr(colon + 1)));
    std::string burst;
    for (int i = 0; i < 1000; ++i)
        burst += "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    std::vector<int> guests;
    for (int from = 2; from <= 5; ++from) {
        guests.push_back(ConnectFrom(from, port, 4096));
        ::send(guests.back(), burst.data(), burst.size(), MSG_NOSIGNAL);
        for (int i = 0; i < 16; ++i) guests.push_back(ConnectFrom(from, port));
    }
    std::atomic<bool> stopped{false};
    std::atomic<int> bursts{0};
    std::thread reader([&] {
        const int fd = ConnectFrom(6, port);
        while (!stopped && ::send(fd, burst.data(), burst.size(), MSG_NOSIGNAL) > 0) {
            std::string answers;
            if (!ReceiveUntil(fd, answers, [&](std::string& got) {
                    return stopped || got.find("</html>") != std::string::npos;
                }))
                break;
            ++bursts;
        }
        ::close(fd);
    });
    ASSERT_TRUE(WaitUntil([&] { return bursts > 0; }, 10000)) << "the host answered nothing";
    ::kill(host.pid, SIGTERM);
    const auto sent = std::chrono::steady_clock::now();
    int status = 0;
    bool ended = false;
    for (int round = 0; round < 1000 && !ended; ++round) {
        ended = ::waitpid(host.pid, &status, WNOHANG) == host.pid;
        if (!ended) ::poll(nullptr, 0, 10);
    }
    const auto took = std::chrono::steady_clock::now() - sent;
    stopped = true;
    reader.join();
    for (const int fd : guests) ::close(fd);
    ASSERT_TRUE(ended) << "the host did not end within 10 s of SIGTERM";
    host.pid = -1;
    EXPECT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 0) ||
                (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM))
        << status;
    // A second of its own, and a little more for a machine busy with other work.
    EXPECT_LT(took, 1500ms) << std::chrono::duration_cast<milliseconds>(took).count() << " ms";
}

// As many WebSockets as the host holds, sixteen from each of sixteen addresses, that never join:
// a new phone and a returning one are seated all the same, each in the place of one of them.
TEST_F(PartyServerTest, WebSocketsThatNeverJoinGiveWayToPhonesThatDo) {
    StartServer();
    const ConnectionLimits limits;
    auto ana = std::make_unique<Phone>(*server);
    const std::string token = ana->Join(Code(), "Ana")["token"];
    std::vector<std::unique_ptr<IdleWebSocket>> idle;
    const auto settled = [&](std::size_t open) {
        return WaitUntil(
            [&] {
                const auto upgraded = std::count_if(idle.begin(), idle.end(), [](const auto& each) {
                    return each->Upgraded() && !each->Closed();
                });
                return static_cast<std::size_t>(upgraded) == open;
            },
            20000);
    };
    for (int from = 2; from < 18; ++from) {
        for (int i = 0; i < 16; ++i)
            idle.push_back(std::make_unique<IdleWebSocket>(server->Port(), from));
    }
    ASSERT_EQ(idle.size(), std::size_t(limits.total));
    ASSERT_TRUE(settled(std::size_t(limits.total) - 1)) << "the host is not full of idle sockets";
    auto ben = Joined("Ben");
    ASSERT_TRUE(settled(std::size_t(limits.total) - 2)) << "no idle socket gave way to Ben";
    ana.reset();
    ASSERT_TRUE(WaitUntil([&] { return server->CurrentRoom().Players()[0].away; }));
    idle.push_back(std::make_unique<IdleWebSocket>(server->Port(), 18));  // takes Ana's place
    ASSERT_TRUE(settled(std::size_t(limits.total) - 1));
    Phone back(*server);
    ASSERT_TRUE(back.Open()) << "the returning phone was refused";
    back.Send({{"type", "rejoin"}, {"code", Code()}, {"token", token}});
    EXPECT_EQ(back.Next("joined")["you"], 0);
    EXPECT_EQ(server->CurrentRoom().PresentPlayers(), 2);
    EXPECT_FALSE(ben->closed) << "a seated phone gave way";
}

// Each phone's page comes over four connections that its browser keeps open, and its WebSocket:
// a dozen phones behind one router are far more than an address's cap, and all of them join.
TEST_F(PartyServerTest, ADozenPhonesBehindOneAddressLoadThePageAndJoinWithinAMinute) {
    StartServer();
    std::vector<std::unique_ptr<QTcpSocket>> kept;
    std::vector<std::unique_ptr<Phone>> phones;
    for (int i = 0; i < kMostPlayersInARoom; ++i) {
        SCOPED_TRACE(i);
        for (const char* path : {"/", "/tale.js", "/phone.js", "/party.css"}) {
            kept.push_back(Connected(QByteArray("GET ") + path + " HTTP/1.1\r\n" +
                                     QByteArray::fromStdString(HostHeader()) + "\r\n"));
            EXPECT_EQ(Answer(*kept.back()).substr(9, 3), "200") << path;
        }
        phones.push_back(Joined("P" + std::to_string(i)));
    }
    EXPECT_EQ(server->CurrentRoom().PresentPlayers(), kMostPlayersInARoom);
    EXPECT_GT(std::count_if(kept.begin(), kept.end(),
                            [](const auto& socket) {
                                return socket->state() == QAbstractSocket::ConnectedState;
                            }),
              0)
        << "more idle connections were shed than room was needed for";
    for (const auto& phone : phones) EXPECT_FALSE(phone->closed);
}

TEST_F(PartyServerTest, AnIpv6HostIsJoinedAtItsAddressInBrackets) {
    server = std::make_unique<PartyServer>(StoryFile(folder_.string(), kTwoRequests),
                                           ServerLimits{}, clock);
    ASSERT_TRUE(server->Listen(QHostAddress(QHostAddress::LocalHostIPv6), 0))
        << server->Error().toStdString();
    const QString authority = "[::1]:" + QString::number(server->Port());
    EXPECT_EQ(server->JoinAddress(), "http://" + authority + "/");
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress(QHostAddress::LocalHostIPv6), server->Port());
    socket->write("GET / HTTP/1.1\r\nHost: " + authority.toLatin1() + "\r\n\r\n");
    EXPECT_NE(Answer(*socket).find("200 OK"), std::string::npos);
    QWebSocket phone("http://" + authority);
    phone.open(QUrl("ws://" + authority + PartyServer::SocketPath()));
    bool joined = false;
    QObject::connect(&phone, &QWebSocket::connected, [&] {
        phone.sendTextMessage(QString::fromStdString(
            json{{"type", "join"}, {"code", Code()}, {"name", "Ana"}}.dump()));
    });
    QObject::connect(&phone, &QWebSocket::textMessageReceived,
                     [&](const QString& text) { joined = joined || text.contains("\"joined\""); });
    EXPECT_TRUE(WaitUntil([&] { return joined; })) << "the page's own Origin was refused";
}

TEST_F(PartyServerTest, AHostShortOfFilesRestsWithoutSpinningShedsQuietConnectionsAndServesOn) {
    const int spare = ConnectionLimits{}.spareDescriptors;
    HostProcess host(WriteStory(folder_.string(), kTwoRequests), spare + 8);
    ASSERT_NE(host.Port(), 0) << "the host did not start";
    // Four times as many quiet connections as the host has files for, from addresses each under
    // its own cap, and an honest page behind them.
    std::vector<int> quiet;
    for (int from = 2; from <= 5; ++from) {
        for (int i = 0; i < 8; ++i) quiet.push_back(ConnectFrom(from, host.Port()));
    }
    ASSERT_EQ(std::count(quiet.begin(), quiet.end(), -1), 0);
    ASSERT_TRUE(WaitUntil([&] { return host.Number("free") < spare; }))
        << "the host never took the connections";
    const int honest = ConnectFrom(6, host.Port());
    ASSERT_GE(honest, 0);
    const std::string get =
        "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(host.Port()) + "\r\n\r\n";
    ASSERT_EQ(::send(honest, get.data(), get.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(get.size()));

    // Short of files, it sleeps until its rest is over, however long that takes.
    const long long wakes = host.Number("wakes");
    std::this_thread::sleep_for(300ms);
    EXPECT_LT(host.Number("wakes") - wakes, 20) << "the host spun while short of files";

    // Each rest sheds what stayed quiet all through it and takes the next ones waiting, until
    // the honest page's turn comes: well before its header's deadline.
    std::string answer;
    for (int rest = 0; rest < 6 && answer.find("\r\n") == std::string::npos; ++rest) {
        host.Ask("turn " + std::to_string(ConnectionLimits{}.restMs));
        WaitUntil([&] {
            char bytes[512];
            const ssize_t got = ::recv(honest, bytes, sizeof bytes, MSG_DONTWAIT);
            if (got > 0) answer.append(bytes, static_cast<std::size_t>(got));
            return !answer.empty() || host.Number("free") < spare;
        });
    }
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK", 0), 0u) << answer;
    EXPECT_GT(std::count_if(quiet.begin(), quiet.end(), ClosedByPeer), 8)
        << "the quiet connections were not shed";
    for (const int fd : quiet) ::close(fd);
    ::close(honest);
}

TEST_F(PartyServerTest, AnotherSitesPageCannotOpenTheSocket) {
    StartServer();
    Phone phone(*server, "http://rebound.example");
    WaitUntil([&] { return phone.closed; });
    EXPECT_TRUE(phone.closed);
    EXPECT_EQ(static_cast<int>(phone.CloseCode()), static_cast<int>(PartyClose::NotThePartysPage));
    EXPECT_EQ(phone.CloseReason(), CloseText(PartyClose::NotThePartysPage));
    // The host's own Origin, but the socket asked for under another name, as a rebinding would.
    IdleWebSocket rebound(server->Port(), 1,
                          "rebound.example:" + QByteArray::number(server->Port()));
    EXPECT_TRUE(WaitUntil([&] { return rebound.Closed(); })) << "the socket was taken";
    EXPECT_EQ(rebound.CloseCode(), static_cast<int>(PartyClose::NotThePartysPage));
}

// The host code stands in for the host token, typed as a room code may be; a page of another
// host's party is told so by the party named in the welcome, before it tries any code.
TEST_F(PartyServerTest, TheHostViewNamesItselfWithTheHostCodeAndEachPartyHasItsOwnName) {
    StartServer();
    const std::string code = server->HostCode();
    ASSERT_EQ(code.size(), kRoomCodeLength);
    EXPECT_NE(code, Code());
    EXPECT_EQ(server->HostCodeAddress(), server->JoinAddress() + "host");
    auto ana = Joined("Ana");
    Phone host(*server);
    const std::string party = host.Next("welcome")["party"];
    std::string typed = code.substr(0, 3) + "-" + code.substr(3);
    std::transform(typed.begin(), typed.end(), typed.begin(),
                   [](char c) { return static_cast<char>(std::tolower(c)); });
    host.Send({{"type", "host"}, {"token", typed}});
    EXPECT_FALSE(host.Next("state").is_null()) << "the typed host code was refused";
    host.Send({{"type", "start"}, {"token", code}});
    EXPECT_FALSE(host.NextState([](const json& s) { return s["phase"] == "playing"; }).is_null());
    EXPECT_EQ(Phone(*server).Next("welcome")["party"], party) << "one party, one name";
    PartyServer another(StoryFile(folder_.string(), kTwoRequests), {}, clock);
    ASSERT_TRUE(another.Listen(QHostAddress(QHostAddress::LocalHost), 0));
    EXPECT_NE(Phone(another).Next("welcome")["party"], party);
}

TEST_F(PartyServerTest, EachPhoneSeesOnlyItsOwnRequestAndEveryoneTheEnd) {
    StartServer();
    auto ana = Joined("Ana");
    auto ben = Joined("Ben");
    ASSERT_TRUE(server->StartStory());
    const json anaTurn = ana->NextState([](const json& s) { return s.contains("request"); });
    EXPECT_EQ(anaTurn["request"]["prompt"], "an adjective");
    EXPECT_EQ(anaTurn["request"]["number"], 1);
    ana->Send({{"type", "answer"}, {"text", "secretword"}});
    const json benTurn = ben->NextState([](const json& s) { return s.contains("request"); });
    EXPECT_EQ(benTurn["request"]["prompt"], "a noun");
    for (const std::string& text : ben->raw) {
        EXPECT_EQ(text.find("secretword"), std::string::npos) << "Ben saw Ana's word early";
        EXPECT_EQ(text.find("an adjective"), std::string::npos) << "Ben saw Ana's request";
    }
    ana->Send({{"type", "answer"}, {"text", "out of turn"}});
    EXPECT_EQ(ana->Next("error")["text"], "It is not your turn.");
    ben->Send({{"type", "answer"}, {"text", "<img src=x onerror=alert(1)>"}});
    for (Phone* phone : {ana.get(), ben.get()}) {
        const json end = phone->NextState([](const json& s) { return s["phase"] == "finished"; });
        EXPECT_EQ(end["tale"]["credits"], "Words by \u2068Ana\u2069 and \u2068Ben\u2069");
        EXPECT_EQ(end["tale"]["pieces"][1]["text"], "secretword");
        EXPECT_EQ(end["tale"]["pieces"][3]["text"], "<img src=x onerror=alert(1)>");
        EXPECT_EQ(end["tale"]["pieces"][3]["player"], 1);
    }
}

TEST_F(PartyServerTest, ADroppedPhoneRejoinsWithItsTokenAndGetsItsRequestBack) {
    StartServer();
    auto ana = std::make_unique<Phone>(*server);
    ASSERT_TRUE(ana->Open());
    ana->Send({{"type", "join"}, {"code", Code()}, {"name", "Ana"}});
    const std::string token = ana->Next("joined")["token"];
    ASSERT_TRUE(server->StartStory());
    ana->Close();
    ana.reset();
    ASSERT_TRUE(WaitUntil([&] { return server->CurrentRoom().Players()[0].away; }));
    Phone back(*server);
    ASSERT_TRUE(back.Open());
    back.Send({{"type", "rejoin"}, {"code", Code()}, {"token", OneCharacterOff(token)}});
    EXPECT_EQ(back.Next("error")["reason"], "unknown-token");
    back.Send({{"type", "rejoin"}, {"code", Code()}, {"token", token}});
    EXPECT_EQ(back.Next("joined")["you"], 0);
    const json state = back.NextState([](const json& s) { return s.contains("request"); });
    EXPECT_EQ(state["request"]["prompt"], "an adjective");
    EXPECT_FALSE(server->CurrentRoom().Players()[0].away);
}

TEST_F(PartyServerTest, APlayerWhoNeverAnswersAndLeavesHasTheirTurnPassedOn) {
    ServerLimits limits;
    limits.rejoinGraceMs = 200;
    StartServer(limits);
    auto ana = Joined("Ana");
    auto ben = Joined("Ben");
    ASSERT_TRUE(server->StartStory());
    ASSERT_FALSE(ana->NextState([](const json& s) { return s.contains("request"); }).is_null());
    ana->Close();  // never answers; the phone goes and does not come back
    ASSERT_TRUE(WaitUntil([&] { return server->CurrentRoom().Players()[0].away; }));
    clock.Advance(milliseconds(limits.rejoinGraceMs) - 1ms);
    EXPECT_TRUE(server->CurrentRoom().Players()[0].present) << "the seat waits its whole time";
    clock.Advance(1ms);
    const json benTurn = ben->NextState([](const json& s) { return s.contains("request"); });
    ASSERT_FALSE(benTurn.is_null());
    EXPECT_EQ(benTurn["request"]["number"], 1) << "Ben is given Ana's request";
    EXPECT_EQ(benTurn["players"].size(), 1u) << "Ana gave no word, so she leaves the list";
    ben->Send({{"type", "answer"}, {"text", "red"}});
    ben->Send({{"type", "answer"}, {"text", "hat"}});
    const json end = ben->NextState([](const json& s) { return s["phase"] == "finished"; });
    EXPECT_EQ(end["tale"]["credits"], "Words by \u2068Ben\u2069");
}

TEST_F(PartyServerTest, AFolderPlaysItsStoriesInTurnAndEndsAfterTheLast) {
    const std::filesystem::path stories = folder_ / "stories";
    std::filesystem::create_directories(stories);
    for (const char* name : {"A.ZTB", "B.ZTB"}) {
        std::ofstream(stories / name) << name << "\nQuorvane\nA [a noun].\n";
    }
    server = std::make_unique<PartyServer>(StoryQueue::OfFolder(stories.string()), ServerLimits{},
                                           clock);
    ASSERT_TRUE(server->Listen(QHostAddress(QHostAddress::LocalHost), 0));
    bool ended = false;
    QObject::connect(server.get(), &PartyServer::StoryListEnded, [&] { ended = true; });
    auto ana = Joined("Ana");
    for (const char* title : {"A.ZTB", "B.ZTB"}) {
        ASSERT_TRUE(title[0] == 'A' ? server->StartStory() : server->PlayAgain());
        EXPECT_EQ(server->CurrentRoom().Title(), title);
        ana->Send({{"type", "answer"}, {"text", "cat"}});
        ASSERT_TRUE(
            WaitUntil([&] { return server->CurrentRoom().Phase() == SessionPhase::Finished; }));
    }
    EXPECT_FALSE(server->MoreStories());
    EXPECT_FALSE(server->PlayAgain());
    EXPECT_TRUE(ended);
}

// A WebSocket frame as a phone sends it: text, final, masked as every client frame must be.
QByteArray MaskedTextFrame(const std::string& text) {
    // The first byte marks a final text frame, and the second holds the mask bit and the length.
    // That form reaches 125 bytes: a join of 44 bytes gives 0x80 | 44 = 0xAC.
    QByteArray frame;
    frame.append(static_cast<char>(0x81));
    frame.append(static_cast<char>(0x80 | text.size()));  // short messages only
    const char mask[4] = {0x11, 0x22, 0x33, 0x44};
    frame.append(mask, 4);
    // The four mask bytes repeat along the text, so byte 4 uses mask[0] again. An opening brace,
    // 0x7B, goes out as 0x7B ^ 0x11 = 0x6A.
    for (std::size_t i = 0; i < text.size(); ++i)
        frame.append(static_cast<char>(text[i] ^ mask[i % 4]));
    return frame;
}

TEST_F(PartyServerTest, APhoneGoneWithoutAWordIsNoticedAndItsTurnPassedOn) {
    ServerLimits limits;
    limits.pingMs = 1000;
    limits.rejoinGraceMs = 500;  // shorter than a round, so that no ping falls in the wait
    StartServer(limits);
    // A phone that joins and then hears nothing more, as one that left the Wi-Fi's reach: it never
    // reads the host's pings, so it never answers them.
    QTcpSocket gone;
    gone.connectToHost(QHostAddress(QHostAddress::LocalHost), server->Port());
    const std::string port = std::to_string(server->Port());
    gone.write(QByteArray::fromStdString(
        "GET " + PartyServer::SocketPath().toStdString() + " HTTP/1.1\r\nHost: 127.0.0.1:" + port +
        "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
        "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\nOrigin: http://127.0.0.1:" +
        port + "\r\n\r\n"));
    QByteArray handshake;
    ASSERT_TRUE(WaitUntil([&] {
        handshake += gone.readAll();
        return handshake.contains("\r\n\r\n");
    }));
    ASSERT_TRUE(handshake.startsWith("HTTP/1.1 101")) << handshake.toStdString();
    gone.write(MaskedTextFrame(json{{"type", "join"}, {"code", Code()}, {"name", "Ana"}}.dump()));
    ASSERT_TRUE(WaitUntil([&] { return server->CurrentRoom().PresentPlayers() == 1; }));
    auto ben = Joined("Ben");
    ASSERT_TRUE(server->StartStory());
    EXPECT_EQ(server->CurrentRoom().CurrentPlayer(), PlayerId{0});
    // Three unanswered pings are borne; the fourth round closes the silent phone.
    for (int round = 1; round <= 4; ++round) {
        EXPECT_FALSE(server->CurrentRoom().Players()[0].away)
            << "closed after " << round - 1 << " unanswered pings";
        clock.Advance(milliseconds(limits.pingMs));
        HearBack(*ben);
    }
    ASSERT_TRUE(WaitUntil([&] { return server->CurrentRoom().Players()[0].away; }))
        << "Ana's silent phone was never noticed";
    clock.Advance(milliseconds(limits.rejoinGraceMs));
    const json benTurn = ben->NextState([](const json& s) { return s.contains("request"); });
    ASSERT_FALSE(benTurn.is_null()) << "Ana's turn was never passed on";
    EXPECT_EQ(benTurn["players"].size(), 1u) << "Ana gave no word, so she leaves the list";
    EXPECT_FALSE(ben->closed) << "a phone that answers the pings stays";
}

TEST_F(PartyServerTest, APhoneThatDropsTwiceKeepsItsSeatForTheWholeWaitOfTheLastDrop) {
    ServerLimits limits;
    limits.rejoinGraceMs = 600;
    StartServer(limits);
    auto ana = std::make_unique<Phone>(*server);
    const std::string token = ana->Join(Code(), "Ana")["token"];
    const auto dropped = [&] { return server->CurrentRoom().Players()[0].away; };
    ana.reset();  // the first drop, at 0 ms
    ASSERT_TRUE(WaitUntil(dropped));
    auto back = std::make_unique<Phone>(*server);
    ASSERT_TRUE(back->Open());
    back->Send({{"type", "rejoin"}, {"code", Code()}, {"token", token}});
    ASSERT_FALSE(back->Next("joined").is_null());
    clock.Advance(300ms);
    back.reset();  // the second, at 300 ms
    ASSERT_TRUE(WaitUntil(dropped));
    clock.Advance(599ms);  // past the first drop's wait, a moment before the second's ends
    EXPECT_TRUE(server->CurrentRoom().IsPresent(PlayerId{0}))
        << "the wait of the first drop ended the second one's early";
    clock.Advance(1ms);
    EXPECT_FALSE(server->CurrentRoom().IsPresent(PlayerId{0}));
}

TEST_F(PartyServerTest, AnExplicitLeavePassesTheTurnAtOnce) {
    StartServer();
    auto ana = Joined("Ana");
    auto ben = Joined("Ben");
    ASSERT_TRUE(server->StartStory());
    ana->Send({{"type", "leave"}});
    // The rejoin wait is not shortened here, and Ben is allowed one second. The request stays
    // number 1, since Ana left without answering it.
    const json benTurn = ben->NextState([](const json& s) { return s.contains("request"); }, 1000);
    EXPECT_EQ(benTurn["request"]["number"], 1);
}

TEST_F(PartyServerTest, TheHostSkipsTheTurnOfAPlayerWhoIsAway) {
    StartServer();
    auto host = HostView();
    auto ana = Joined("Ana");
    auto ben = Joined("Ben");
    ASSERT_TRUE(server->StartStory());
    ASSERT_FALSE(ana->NextState([](const json& s) { return s.contains("request"); }).is_null());
    ana->Close();  // away: her seat waits for her phone to come back
    ASSERT_FALSE(host->NextState([](const json& s) {
                         return !s["players"].empty() && !s["players"][0]["connected"].get<bool>();
                     })
                     .is_null());
    host->Send({{"type", "skip"}, {"token", HostToken()}});
    const json benTurn = ben->NextState([](const json& s) { return s.contains("request"); });
    ASSERT_FALSE(benTurn.is_null()) << "Ben was not given the skipped request";
    EXPECT_EQ(benTurn["request"]["number"], 1);
    EXPECT_EQ(Names(benTurn), (std::vector<std::string>{"Ana", "Ben"})) << "Ana keeps her seat";
    const json shown = host->NextState(
        [](const json& s) { return s.contains("turn") && s["turn"]["player"] == 1; });
    EXPECT_FALSE(shown.is_null()) << "the host view did not hear of the skip";
    ASSERT_TRUE(server->RemovePlayer(PlayerId{0}));
    EXPECT_FALSE(server->RemovePlayer(PlayerId{0})) << "Ana is gone already";
    EXPECT_FALSE(server->SkipTurn()) << "no one else is present to take Ben's turn";
    EXPECT_EQ(server->CurrentRoom().CurrentPlayer(), PlayerId{1});
}

TEST_F(PartyServerTest, TheHostRemovesAPlayerWhosePhoneIsClosedAndWhoseNameLeavesTheList) {
    StartServer();
    auto host = HostView();
    auto ana = std::make_unique<Phone>(*server);
    const std::string anaToken = ana->Join(Code(), "Ana")["token"];
    auto ben = Joined("Ben");
    auto cy = Joined("Cy");
    ASSERT_TRUE(server->StartStory());
    host->Send({{"type", "remove"}, {"token", HostToken()}, {"player", 99}});
    EXPECT_EQ(host->Next("error")["reason"], "unknown-player");
    // Ana is removed in the middle of her turn: it passes to Ben.
    host->Send({{"type", "remove"}, {"token", HostToken()}, {"player", 0}});
    ASSERT_TRUE(WaitUntil([&] { return ana->closed; })) << "Ana's phone stayed open";
    EXPECT_EQ(static_cast<int>(ana->CloseCode()), static_cast<int>(PartyClose::Removed));
    EXPECT_EQ(ana->CloseReason(), CloseText(PartyClose::Removed));
    const json benTurn = ben->NextState([](const json& s) { return s.contains("request"); });
    ASSERT_FALSE(benTurn.is_null());
    EXPECT_EQ(benTurn["request"]["number"], 1);
    EXPECT_EQ(Names(benTurn), (std::vector<std::string>{"Ben", "Cy"}));
    EXPECT_EQ(benTurn["you"], 1) << "Ben keeps his id as the list shifts";
    const json shown = host->NextState([](const json& s) { return s["players"].size() == 2; });
    EXPECT_EQ(Names(shown), (std::vector<std::string>{"Ben", "Cy"}));
    EXPECT_FALSE(cy->closed) << "only the removed player's phone is closed";
    Phone back(*server);
    ASSERT_TRUE(back.Open());
    back.Send({{"type", "rejoin"}, {"code", Code()}, {"token", anaToken}});
    EXPECT_EQ(back.Next("error")["reason"], "unknown-token") << "a removed seat is not kept";
}

TEST_F(PartyServerTest, ASkipOrARemovalWithAWrongTokenChangesNothing) {
    ServerLimits limits;
    limits.wrongCodes.freeTries = 10;  // each wrong token answered at once
    StartServer(limits);
    auto ana = Joined("Ana");
    auto ben = Joined("Ben");
    ASSERT_TRUE(server->StartStory());
    std::string wrong = HostToken();
    wrong[0] = wrong[0] == '0' ? '1' : '0';
    const std::vector<json> messages = {
        {{"type", "skip"}, {"token", wrong}},
        {{"type", "skip"}, {"token", ""}},
        {{"type", "remove"}, {"token", wrong}, {"player", 0}},
        {{"type", "remove"}, {"token", server->CurrentRoom().TokenOf(PlayerId{1})}, {"player", 0}},
    };
    for (const json& message : messages) {
        const std::uint64_t mark = clock.Scheduled();
        ben->Send(message);
        AdvanceOnceWaiting(mark, 0ms);
        EXPECT_EQ(ben->Next("error")["reason"], "not-host") << message.dump();
    }
    EXPECT_EQ(server->CurrentRoom().CurrentPlayer(), PlayerId{0}) << "the turn was skipped";
    EXPECT_EQ(server->CurrentRoom().PresentPlayers(), 2) << "a player was removed";
    EXPECT_FALSE(ana->closed);
    ana->Send({{"type", "answer"}, {"text", "red"}});
    EXPECT_FALSE(ben->NextState([](const json& s) { return s.contains("request"); }).is_null())
        << "Ana's turn was still hers";
}

TEST_F(PartyServerTest, WhenEveryoneLeavesAStoryTheRoomIsBackInItsLobbyForNewPlayers) {
    StartServer();
    auto host = HostView();
    auto ana = Joined("Ana");
    auto ben = Joined("Ben");
    ASSERT_TRUE(server->StartStory());
    ASSERT_FALSE(host->NextState([](const json& s) { return s["phase"] == "playing"; }).is_null());
    ana->Send({{"type", "answer"}, {"text", "red"}});
    ASSERT_FALSE(ben->NextState([](const json& s) { return s.contains("request"); }).is_null());
    ana->Send({{"type", "leave"}});
    ben->Send({{"type", "leave"}});
    const json lobby = host->NextState([](const json& s) { return s["phase"] == "lobby"; });
    ASSERT_FALSE(lobby.is_null()) << "the room stayed in its story";
    EXPECT_TRUE(lobby["everyoneLeft"].get<bool>());
    EXPECT_TRUE(lobby["players"].empty()) << "the put-away story keeps no one's words";
    EXPECT_FALSE(lobby.contains("turn"));
    auto cy = Joined("Cy");
    const json joined = host->NextState([](const json& s) { return s["players"].size() == 1; });
    EXPECT_FALSE(joined["everyoneLeft"].get<bool>()) << "the lobby still says everyone left";
    host->Send({{"type", "start"}, {"token", HostToken()}});
    const json cyTurn = cy->NextState([](const json& s) { return s.contains("request"); });
    ASSERT_FALSE(cyTurn.is_null()) << "the host could not start again";
    EXPECT_EQ(cyTurn["request"]["number"], 1) << "the new story begins at its first word";
    const json playing = host->NextState([](const json& s) { return s["phase"] == "playing"; });
    EXPECT_FALSE(playing["everyoneLeft"].get<bool>());
}

TEST_F(PartyServerTest, AnAwayPlayersTurnPassesOnAfterTheTurnWaitAndTheSeatStays) {
    ServerLimits limits;
    limits.turnWaitMs = 300;
    StartServer(limits);
    auto ana = std::make_unique<Phone>(*server);
    const std::string token = ana->Join(Code(), "Ana")["token"];
    auto ben = Joined("Ben");
    ASSERT_TRUE(server->StartStory());
    const auto anaAway = [&] { return server->CurrentRoom().Players()[0].away; };
    const auto dropAna = [&] {
        ana.reset();
        ASSERT_TRUE(WaitUntil(anaAway));
    };
    const auto rejoinAna = [&] {
        ana = std::make_unique<Phone>(*server);
        ASSERT_TRUE(ana->Open());
        ana->Send({{"type", "rejoin"}, {"code", Code()}, {"token", token}});
        ASSERT_FALSE(ana->Next("joined").is_null());
    };
    // Back within the wait, the turn is still hers; a second drop waits the whole time afresh.
    dropAna();
    clock.Advance(milliseconds(limits.turnWaitMs) - 1ms);
    rejoinAna();
    clock.Advance(1ms);
    EXPECT_EQ(server->CurrentRoom().CurrentPlayer(), PlayerId{0})
        << "the turn passed though she came back";
    dropAna();
    clock.Advance(milliseconds(limits.turnWaitMs) - 1ms);
    EXPECT_EQ(server->CurrentRoom().CurrentPlayer(), PlayerId{0})
        << "the turn passed before its wait";
    clock.Advance(1ms);
    const json benTurn = ben->NextState([](const json& s) { return s.contains("request"); });
    ASSERT_FALSE(benTurn.is_null()) << "the away turn never passed on";
    EXPECT_EQ(benTurn["request"]["number"], 1);
    EXPECT_EQ(Names(benTurn), (std::vector<std::string>{"Ana", "Ben"})) << "her seat waits";
    // Her phone comes back and she takes the next turn that falls to her.
    rejoinAna();
    ben->Send({{"type", "answer"}, {"text", "red"}});
    const json anaTurn = ana->NextState([](const json& s) { return s.contains("request"); });
    ASSERT_FALSE(anaTurn.is_null());
    EXPECT_EQ(anaTurn["request"]["number"], 2);
}

TEST_F(PartyServerTest, ANewcomerJoinsMidStoryAndTakesTurnsFromTheNextRequest) {
    StartServer({}, kFourRequests);
    auto ana = Joined("Ana");
    auto ben = Joined("Ben");
    ASSERT_TRUE(server->StartStory());
    ana->Send({{"type", "answer"}, {"text", "red"}});
    ASSERT_FALSE(ben->NextState([](const json& s) { return s.contains("request"); }).is_null());
    auto cy = Joined("Cy");
    const json cyFirst = cy->NextState([](const json& s) { return s["phase"] == "playing"; });
    ASSERT_FALSE(cyFirst.is_null());
    EXPECT_FALSE(cyFirst.contains("request")) << "Ben's request is not dealt again";
    ben->Send({{"type", "answer"}, {"text", "hat"}});
    const json cyTurn = cy->NextState([](const json& s) { return s.contains("request"); });
    ASSERT_FALSE(cyTurn.is_null()) << "the newcomer was never asked";
    EXPECT_EQ(cyTurn["request"]["number"], 3);
    cy->Send({{"type", "answer"}, {"text", "sang"}});
    ASSERT_FALSE(ana->NextState([](const json& s) {
                        return s.contains("request") && s["request"]["number"] == 4;
                    })
                     .is_null());
    ana->Send({{"type", "answer"}, {"text", "home"}});
    const json end = cy->NextState([](const json& s) { return s["phase"] == "finished"; });
    EXPECT_EQ(end["tale"]["credits"],
              "Words by \u2068Ana\u2069, \u2068Ben\u2069 and \u2068Cy\u2069");
}

TEST_F(PartyServerTest, JoinsFromOneAddressAreRateLimitedOnTheClock) {
    ServerLimits limits;
    limits.pingMs = 3'600'000;  // a minute's turn of the clock sends no pings nobody reads
    limits.joins.joins = 5;     // fewer than a room seats, so that the pace is what refuses
    StartServer(limits);
    std::vector<std::unique_ptr<Phone>> phones;
    for (int i = 0; i < limits.joins.joins; ++i) phones.push_back(Joined("P" + std::to_string(i)));
    Phone more(*server);
    ASSERT_TRUE(more.Open());
    const json join = {{"type", "join"}, {"code", Code()}, {"name", "More"}};
    more.Send(join);
    EXPECT_EQ(more.Next("error")["reason"], "too-many-joins");
    clock.Advance(limits.joins.within - 1ms);
    more.Send(join);
    EXPECT_EQ(more.Next("error")["reason"], "too-many-joins") << "held back its whole time";
    clock.Advance(1ms);
    more.Send(join);
    EXPECT_FALSE(more.Next("joined").is_null()) << "the joins of a minute ago are forgotten";
    EXPECT_EQ(server->CurrentRoom().PresentPlayers(), limits.joins.joins + 1);
}

TEST_F(PartyServerTest, ASeatedPhoneRejoinsThroughTheWrongCodeLockoutOfItsAddress) {
    ServerLimits limits;
    limits.wrongCodes.freeTries = 3;
    limits.wrongCodes.triesBeforeRefusal = 3;
    StartServer(limits);
    auto ana = std::make_unique<Phone>(*server);
    const std::string token = ana->Join(Code(), "Ana")["token"];
    ana.reset();
    ASSERT_TRUE(WaitUntil([&] { return server->CurrentRoom().Players()[0].away; }));
    // Another phone behind the same address tries codes until the address is refused.
    Phone eve(*server);
    ASSERT_TRUE(eve.Open());
    for (int i = 0; i < limits.wrongCodes.triesBeforeRefusal; ++i) {
        const std::uint64_t mark = clock.Scheduled();
        eve.Send({{"type", "join"}, {"code", "WRONG1"}, {"name", "Eve"}});
        AdvanceOnceWaiting(mark, 0ms);
        ASSERT_EQ(eve.Next("error")["reason"], "wrong-code");
    }
    eve.Send({{"type", "join"}, {"code", Code()}, {"name", "Eve"}});
    ASSERT_EQ(eve.Next("error")["reason"], "refused") << "the address is locked out";
    Phone back(*server);
    ASSERT_TRUE(back.Open());
    back.Send({{"type", "rejoin"}, {"code", Code()}, {"token", OneCharacterOff(token)}});
    EXPECT_EQ(back.Next("error")["reason"], "refused") << "a guessed token is held back";
    back.Send({{"type", "rejoin"}, {"code", Code()}, {"token", token}});
    EXPECT_EQ(back.Next("joined")["you"], 0) << "the seat's own token was held back";
    EXPECT_FALSE(server->CurrentRoom().Players()[0].away);
}

// Players are named by id on the wire, so the host removes the one it means after the list shifts.
TEST_F(PartyServerTest, TheHostRemovesAPlayerByIdWhoeverLeftBefore) {
    StartServer();
    auto host = HostView();
    auto ana = Joined("Ana");
    auto ben = Joined("Ben");
    auto cy = Joined("Cy");
    ana->Send({{"type", "leave"}});  // no word given, so off the list: Ben and Cy move up
    ASSERT_FALSE(host->NextState([](const json& s) { return s["players"].size() == 2; }).is_null());
    host->Send({{"type", "remove"}, {"token", HostToken()}, {"player", 1}});
    ASSERT_TRUE(WaitUntil([&] { return ben->closed; })) << "Ben, id 1, was not removed";
    EXPECT_EQ(static_cast<int>(ben->CloseCode()), static_cast<int>(PartyClose::Removed));
    const json shown = host->NextState([](const json& s) { return s["players"].size() == 1; });
    EXPECT_EQ(Names(shown), (std::vector<std::string>{"Cy"}));
    EXPECT_EQ(shown["players"][0]["id"], 2);
    cy->SendRaw("{}");
    EXPECT_FALSE(cy->Next("error").is_null()) << "Cy, second in the list, was closed";
    EXPECT_FALSE(cy->closed);
}

TEST_F(PartyServerTest, ASecondPageOfASeatTakesItAndTheFirstIsToldByItsCode) {
    StartServer();
    auto first = std::make_unique<Phone>(*server);
    const std::string token = first->Join(Code(), "Ana")["token"];
    Phone second(*server);
    ASSERT_TRUE(second.Open());
    second.Send({{"type", "rejoin"}, {"code", Code()}, {"token", token}});
    EXPECT_EQ(second.Next("joined")["you"], 0);
    ASSERT_TRUE(WaitUntil([&] { return first->closed; })) << "the first page kept the seat";
    EXPECT_EQ(static_cast<int>(first->CloseCode()), static_cast<int>(PartyClose::Replaced));
    EXPECT_EQ(first->CloseReason(), CloseText(PartyClose::Replaced));
    HearBack(second);
    EXPECT_FALSE(server->CurrentRoom().Players()[0].away) << "the first page's close was a drop";
}

// A page that holds a seat, or is the host's, is refused a rejoin: taking another seat would
// close that seat's phone and leave its own seat with no page.
TEST_F(PartyServerTest, APageSeatedOrTheHostsIsRefusedARejoin) {
    StartServer();
    auto host = HostView();
    auto ana = std::make_unique<Phone>(*server);
    const std::string anaToken = ana->Join(Code(), "Ana")["token"];
    auto ben = std::make_unique<Phone>(*server);
    const std::string benToken = ben->Join(Code(), "Ben")["token"];
    struct Case {
        const char* what;
        Phone* page;
        std::string token;
    };
    const std::vector<Case> cases = {
        {"Ana's page with her own token", ana.get(), anaToken},
        {"Ana's page with Ben's token", ana.get(), benToken},
        {"the host's page with Ben's token", host.get(), benToken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.page->Send({{"type", "rejoin"}, {"code", Code()}, {"token", c.token}});
        EXPECT_EQ(c.page->Next("error")["reason"], "already-joined");
    }
    // Ben hears back on his own page: it was never closed for another to take his seat.
    ben->SendRaw("{}");
    EXPECT_FALSE(ben->Next("error").is_null());
    EXPECT_FALSE(ben->closed);
    ana->Send({{"type", "leave"}});
    const json left = ben->NextState([](const json& s) { return s["players"].size() == 1; });
    EXPECT_EQ(Names(left), (std::vector<std::string>{"Ben"})) << "Ana's page held her own seat";
}

// Frames Qt reads on a socket just after the host dropped its connection, before the socket is
// deleted: no connection is left to answer them, and they are let be.
TEST_F(PartyServerTest, AFrameReadJustAfterItsConnectionDroppedIsLetBe) {
    StartServer();
    auto ana = Joined("Ana");
    ana->SendBinary("x");
    EXPECT_EQ(ana->Next("error")["text"], "Messages are text.");
    const QList<QWebSocket*> hostEnds = server->findChildren<QWebSocket*>();
    ASSERT_EQ(hostEnds.size(), 1);
    QWebSocket* hostEnd = hostEnds.front();
    bool late = false;
    // Connected after the host's own handler, so it runs once the connection is dropped.
    QObject::connect(hostEnd, &QWebSocket::disconnected, [&] {
        late = true;
        emit hostEnd->binaryMessageReceived("late");
        emit hostEnd->textMessageReceived(R"({"type":"leave"})");
    });
    ana->Close();
    ASSERT_TRUE(WaitUntil([&] { return late; }));
    EXPECT_TRUE(server->CurrentRoom().Players()[0].away);
    EXPECT_TRUE(server->CurrentRoom().IsPresent(PlayerId{0})) << "a late leave was taken";
    EXPECT_FALSE(Joined("Ben")->Next("state").is_null()) << "the host serves on";
}

TEST_F(PartyServerTest, APageOfAnotherProtocolIsToldToReload) {
    StartServer();
    for (const char* path : {"/ws", "/ws?protocol=1", "/ws?protocol=3", "/ws?protocol=2x"}) {
        SCOPED_TRACE(path);
        Phone old(*server, {}, path);
        const json refusal = old.Next("error");
        EXPECT_EQ(refusal["reason"], "reload");
        EXPECT_EQ(refusal["text"], "Please reload this page: the party has been updated.");
        ASSERT_TRUE(WaitUntil([&] { return old.closed; }));
        EXPECT_EQ(static_cast<int>(old.CloseCode()), static_cast<int>(PartyClose::ReloadPage));
        EXPECT_EQ(old.CloseReason(), CloseText(PartyClose::ReloadPage));
    }
    Phone current(*server);
    const json limits = current.Next("welcome")["limits"];
    EXPECT_EQ(limits["longestName"], kLongestPlayerName);
    EXPECT_EQ(limits["longestAnswer"], kLongestSharedAnswer);
    EXPECT_EQ(limits["roomSize"], kMostPlayersInARoom);
    EXPECT_FALSE(current.Join(Code(), "Ana").is_null());
}

// The pages name the protocol and the close codes once, in tale.js: the same as the host's.
TEST_F(PartyServerTest, ThePagesSpeakTheHostsProtocolAndCloseCodes) {
    QFile tale(":/party/tale.js");
    ASSERT_TRUE(tale.open(QIODevice::ReadOnly));
    const std::string script = tale.readAll().toStdString();
    const auto code = [](PartyClose close) { return std::to_string(static_cast<int>(close)); };
    for (const std::string& named :
         {"protocol: " + std::to_string(kPartyProtocol) + ",",
          "closeCodes: {removed: " + code(PartyClose::Removed) +
              ", replaced: " + code(PartyClose::Replaced) +
              ", notThePartysPage: " + code(PartyClose::NotThePartysPage) +
              ", reloadPage: " + code(PartyClose::ReloadPage) + "}"}) {
        EXPECT_NE(script.find(named), std::string::npos) << named;
    }
}

// The pages' words: the one words.js every page shares, as the language folder holds it, and each
// word list and the index of those offered, asked for by their names alone.
TEST_F(PartyServerTest, ServesTheSharedWordsScriptAndEachWordListByItsName) {
    StartServer();
    const auto get = [&](const std::string& path) {
        return WholeAnswer("GET " + path + " HTTP/1.1\r\n" + HostHeader() + "\r\n");
    };
    const auto body = [](const std::string& answer) {
        return answer.substr(answer.find("\r\n\r\n") + 4);
    };
    std::ifstream source(ZT_WORDS_SCRIPT, std::ios::binary);
    const std::string script{std::istreambuf_iterator<char>(source), {}};
    ASSERT_FALSE(script.empty());
    const std::string served = get("/words.js");
    EXPECT_EQ(HeaderOf(served, "Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(body(served), script);
    struct WordList {
        std::string path;
        std::string language;  // "" for a name that is no word list's
    };
    for (const WordList& list : std::vector<WordList>{{"/words/en@pseudo.json", "en@pseudo"},
                                                      {"/words/ar%40pseudo.json", "ar@pseudo"},
                                                      {"/words/xx.json", ""},
                                                      {"/words/..%2Findex.html", ""},
                                                      {"/words/index.html", ""}}) {
        const std::string answer = get(list.path);
        if (list.language.empty()) {
            EXPECT_EQ(answer.substr(9, 3), "404") << list.path;
            continue;
        }
        EXPECT_EQ(HeaderOf(answer, "Content-Type"), "application/json") << list.path;
        const json words = json::parse(body(answer), nullptr, false);
        EXPECT_EQ(words.value("language", ""), list.language) << list.path;
    }
    // The test languages are asked for by name, never offered; nor English, which the page
    // offers itself, needing no list.
    const json offered = json::parse(body(get("/words/index.json")), nullptr, false);
    ASSERT_TRUE(offered.is_array());
    for (const json& language : offered) {
        EXPECT_NE(language["code"], "en") << language;
        EXPECT_EQ(language["code"].get<std::string>().find('@'), std::string::npos) << language;
    }
}

// What the phone shows a newcomer to a room full with a gone player's words on show.
TEST_F(PartyServerTest, ANewcomerIsToldTheRoomIsFullUntilTheStoryIsOver) {
    ServerLimits limits;
    limits.joins.joins = kMostPlayersInARoom + 1;  // all from one address
    StartServer(limits);
    auto ana = Joined("Ana");
    std::vector<std::unique_ptr<Phone>> others;
    for (int i = 1; i < kMostPlayersInARoom; ++i) others.push_back(Joined("P" + std::to_string(i)));
    ASSERT_TRUE(server->StartStory());
    ana->Send({{"type", "answer"}, {"text", "green"}});
    ana->Send({{"type", "leave"}});
    ASSERT_TRUE(WaitUntil([&] { return server->CurrentRoom().PresentPlayers() == 11; }));
    Phone late(*server);
    ASSERT_TRUE(late.Open());
    late.Send({{"type", "join"}, {"code", Code()}, {"name", "Late"}});
    const json refusal = late.Next("error");
    EXPECT_EQ(refusal["reason"], "refused-name");
    EXPECT_EQ(refusal["text"],
              "The room is full until this story is over: the words of a player who left are "
              "still in it.");
}

// The room passes the first turn on from story to story, as the phones see it.
TEST_F(PartyServerTest, ThreeStoriesInARowBeginWithAnaBenAndAnaAgain) {
    StartServer();
    auto ana = Joined("Ana");
    auto ben = Joined("Ben");
    std::vector<std::string> firstTurns;
    for (int story = 1; story <= 3; ++story) {
        SCOPED_TRACE(story);
        ASSERT_TRUE(story == 1 ? server->StartStory() : server->PlayAgain());
        for (int number = 1; number <= 2; ++number) {
            const auto atRequest = [number](const json& s) {
                return s["phase"] == "playing" && s["turn"]["number"] == number;
            };
            const json anaState = ana->NextState(atRequest);
            const json benState = ben->NextState(atRequest);
            ASSERT_NE(anaState.contains("request"), benState.contains("request"));
            Phone& asked = anaState.contains("request") ? *ana : *ben;
            if (number == 1) firstTurns.push_back(&asked == ana.get() ? "Ana" : "Ben");
            asked.Send({{"type", "answer"}, {"text", "word"}});
        }
        for (Phone* phone : {ana.get(), ben.get()}) {
            ASSERT_FALSE(
                phone->NextState([](const json& s) { return s["phase"] == "finished"; }).is_null());
        }
    }
    EXPECT_EQ(firstTurns, (std::vector<std::string>{"Ana", "Ben", "Ana"}));
}

}  // namespace
}  // namespace zt

namespace zt {
namespace {

TEST(ManualPartyClock, RunsTheWaitsDueInTheirOrderAsItIsTurned) {
    ManualPartyClock clock;
    QObject context;
    auto gone = std::make_unique<QObject>();
    std::vector<std::string> ran;
    const auto note = [&](const std::string& name) {
        const auto at = std::chrono::duration_cast<milliseconds>(clock.Now().time_since_epoch());
        ran.push_back(name + "@" + std::to_string(at.count()));
    };
    clock.Schedule(20ms, &context, [&] {
        note("b");
        clock.Schedule(5ms, &context, [&] { note("c"); });  // due within the same turn
    });
    clock.Schedule(10ms, &context, [&] { note("a"); });
    clock.Schedule(10ms, gone.get(), [&] { note("gone"); });
    clock.Schedule(10ms, &context, [&] { note("a2"); });
    clock.Schedule(26ms, &context, [&] { note("late"); });
    gone.reset();
    clock.Advance(9ms);
    EXPECT_TRUE(ran.empty());
    clock.Advance(16ms);
    EXPECT_EQ(ran, (std::vector<std::string>{"a@10", "a2@10", "b@20", "c@25"}));
    EXPECT_EQ(clock.Now().time_since_epoch(), 25ms);
    EXPECT_EQ(clock.Scheduled(), 6u);
}

TEST(HostAuthorities, WritesEachAddressAsABrowserDoesInHostAndOrigin) {
    QHostAddress scoped("fe80::1");
    scoped.setScopeId("eth0");
    struct Case {
        QList<QHostAddress> addresses;
        quint16 port;
        QStringList hosts;
    };
    const std::vector<Case> cases = {
        {{QHostAddress("192.168.1.20")}, 8080, {"192.168.1.20:8080"}},
        {{QHostAddress("192.168.1.20")}, 80, {"192.168.1.20", "192.168.1.20:80"}},
        {{QHostAddress("::1")}, 8080, {"[::1]:8080"}},
        {{QHostAddress("fd00::5"), QHostAddress("10.0.0.2")},
         80,
         {"[fd00::5]", "[fd00::5]:80", "10.0.0.2", "10.0.0.2:80"}},
        {{scoped, QHostAddress("10.0.0.2")}, 8080, {"10.0.0.2:8080"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HostAuthorities(c.addresses, c.port), c.hosts) << c.hosts.join(' ').toStdString();
    }
}

TEST(DefaultRouteInterface, NamesTheInterfaceOfAnUpDefaultRouteOnly) {
    // The table has the form of Linux's /proc/net/route: a heading, then tab-separated rows with
    // addresses and flags in hexadecimal.
    const QString heading = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";
    struct Case {
        QString table;
        QString interface;
    };
    // A row counts when its destination is all zeros, which marks the default route, and the
    // lowest flag bit says it is up. In the first case row one has another destination, so row two
    // decides: 0003 has that bit, while 0002 in the next case does not. A malformed row is passed
    // over.
    const std::vector<Case> cases = {
        {heading + "wlan0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n"
                   "wlan0\t00000000\t0100A8C0\t0003\t0\t0\t600\t00000000\n",
         "wlan0"},
        {heading + "eth1\t00000000\t0100A8C0\t0002\t0\t0\t0\t00000000\n", ""},  // not up
        {heading + "eth1\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n", ""},  // no default
        {heading, ""},
        {"", ""},
        {heading + "broken line\n", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultRouteInterface(c.table), c.interface) << c.table.toStdString();
    }
}

}  // namespace
}  // namespace zt
