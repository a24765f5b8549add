// The party's host over loopback with in-process WebSocket clients: wrong codes, oversized
// messages, a flood of joins, the connection and header limits, the Origin check, reconnection,
// a player who never answers and leaves, that no phone sees another's word before the end, and the
// host skipping a turn, removing a player and starting again after everyone left.
#include "party_server/party_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QWebSocket>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "party_phone.h"
#include "party_server/network_addresses.h"

namespace zt {
namespace {

using nlohmann::json;
using testing::Phone;
using testing::WaitUntil;

StoryQueue TwoRequestStory(const std::string& folder) {
    const std::string path = folder + "/TWO.ZTB";
    FILE* file = std::fopen(path.c_str(), "w");
    std::fputs("Two Words\nQuorvane\nA [an adjective] [a noun].\n", file);
    std::fclose(file);
    return StoryQueue::OfFile(path);
}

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
    void StartServer(ServerLimits limits = {}) {
        server = std::make_unique<PartyServer>(TwoRequestStory(folder_.string()), limits);
        ASSERT_TRUE(server->Listen(QHostAddress(QHostAddress::LocalHost), 0))
            << server->Error().toStdString();
    }
    std::string Code() const { return server->CurrentRoom().Code(); }
    // A phone that has joined as `name`.
    std::unique_ptr<Phone> Joined(const std::string& name) {
        auto phone = std::make_unique<Phone>(*server);
        EXPECT_FALSE(phone->Join(Code(), name).is_null()) << name;
        return phone;
    }
    std::string HostToken() const {
        const QString address = server->HostViewAddress();
        return address.mid(address.indexOf("token=") + 6).toStdString();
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
    // Sends raw bytes over plain TCP and returns all that comes back before the host closes.
    std::string HttpExchange(const QByteArray& bytes, int ms = 5000) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), server->Port());
        socket.write(bytes);  // sent once connected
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

    std::filesystem::path folder_;
    std::unique_ptr<PartyServer> server;
};

TEST_F(PartyServerTest, WrongCodesAreAnsweredSlowerThenRefusedForAWhile) {
    ServerLimits limits;
    limits.wrongCodes.freeTries = 1;
    limits.wrongCodes.slowStep = std::chrono::milliseconds(300);
    limits.wrongCodes.triesBeforeRefusal = 3;
    StartServer(limits);
    Phone phone(*server);
    ASSERT_TRUE(phone.Open());
    std::vector<qint64> waits;
    for (int attempt = 0; attempt < 3; ++attempt) {
        QElapsedTimer clock;
        clock.start();
        phone.Send({{"type", "join"}, {"code", "WRONG1"}, {"name", "Eve"}});
        const json error = phone.Next("error");
        EXPECT_EQ(error["reason"], "wrong-code");
        waits.push_back(clock.elapsed());
    }
    EXPECT_LT(waits[0], 250) << "the first wrong code is answered at once";
    EXPECT_GE(waits[1], 280);
    EXPECT_GE(waits[2], 580);
    phone.Send({{"type", "join"}, {"code", Code()}, {"name", "Eve"}});
    EXPECT_EQ(phone.Next("error")["reason"], "refused") << "even the right code, for a while";
    EXPECT_EQ(server->CurrentRoom().Players().size(), 0u);
}

TEST_F(PartyServerTest, AGuessedHostTokenIsAWrongCodeAndStartsNothing) {
    StartServer();
    auto ana = Joined("Ana");
    ana->Send({{"type", "start"}, {"token", std::string(32, '0')}});
    EXPECT_EQ(ana->Next("error")["reason"], "not-host");
    ana->Send({{"type", "host"}, {"token", "guess"}});
    EXPECT_EQ(ana->Next("error")["reason"], "wrong-code");
    EXPECT_EQ(server->CurrentRoom().Phase(), RoomPhase::Lobby);
}

TEST_F(PartyServerTest, AnOversizedMessageIsRefusedInWordsAndClosed) {
    StartServer();
    Phone phone(*server);
    ASSERT_TRUE(phone.Open());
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
    for (const char* text :
         {"not json", "{\"type\":\"join\"}", "[]", "{\"type\":\"answer\",\"text\":\"x\"}"}) {
        phone.SendRaw(text);
        EXPECT_FALSE(phone.Next("error").is_null()) << text;
    }
    EXPECT_FALSE(phone.closed);
    phone.Send({{"type", "join"}, {"code", Code()}, {"name", "Ana"}});
    EXPECT_FALSE(phone.Next("joined").is_null());
}

TEST_F(PartyServerTest, AFloodOfJoinsSeatsTwelveAndTellsTheRestTheRoomIsFull) {
    ServerLimits limits;
    limits.connections.perAddress = 64;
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

TEST_F(PartyServerTest, AnAddressHoldsOnlySoManyConnections) {
    ServerLimits limits;
    limits.connections.perAddress = 3;
    StartServer(limits);
    std::vector<std::unique_ptr<Phone>> phones;
    for (int i = 0; i < 3; ++i) {
        phones.push_back(std::make_unique<Phone>(*server));
        ASSERT_TRUE(phones.back()->Open());
    }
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
    QElapsedTimer clock;
    clock.start();
    EXPECT_NE(HttpExchange("GET / HTTP/1.1\r\nHost: 127.0.0.1").find("408"), std::string::npos);
    EXPECT_GE(clock.elapsed(), 250);
    struct Case {
        std::string request;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"GET /../../etc/passwd HTTP/1.1\r\n" + host + "\r\n", "404"},
        {"GET /index.html HTTP/1.1\r\n" + host + "\r\n", "404"},
        {"GET /host HTTP/1.1\r\n" + host + "\r\n", "403"},
        {"GET /host?token=" + std::string(32, 'a') + " HTTP/1.1\r\n" + host + "\r\n", "403"},
        {"GET / HTTP/1.1\r\nHost: rebound.example:80\r\n\r\n", "421"},
        {"GET /phone.js HTTP/1.1\r\n" + host + "\r\n", "200"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HttpExchange(QByteArray::fromStdString(c.request)).substr(9, 3), c.status)
            << c.request;
    }
    const std::string page =
        HttpExchange(QByteArray::fromStdString("GET / HTTP/1.1\r\n" + host + "\r\n"));
    EXPECT_NE(page.find("Content-Security-Policy: default-src 'self'"), std::string::npos);
    EXPECT_NE(page.find("X-Content-Type-Options: nosniff"), std::string::npos);
}

TEST_F(PartyServerTest, AnotherSitesPageCannotOpenTheSocket) {
    StartServer();
    Phone phone(*server, "http://rebound.example");
    WaitUntil([&] { return phone.closed; });
    EXPECT_TRUE(phone.closed);
    EXPECT_EQ(phone.CloseCode(), QWebSocketProtocol::CloseCodePolicyViolated);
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
        EXPECT_EQ(end["tale"]["credits"], "Words by Ana and Ben");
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
    ASSERT_TRUE(WaitUntil([&] { return !server->CurrentRoom().Players()[0].connected; }));
    Phone back(*server);
    ASSERT_TRUE(back.Open());
    back.Send({{"type", "rejoin"}, {"code", Code()}, {"token", "0" + token.substr(1)}});
    EXPECT_EQ(back.Next("error")["reason"], "unknown-token");
    back.Send({{"type", "rejoin"}, {"code", Code()}, {"token", token}});
    EXPECT_EQ(back.Next("joined")["you"], 0);
    const json state = back.NextState([](const json& s) { return s.contains("request"); });
    EXPECT_EQ(state["request"]["prompt"], "an adjective");
    EXPECT_TRUE(server->CurrentRoom().Players()[0].connected);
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
    const json benTurn = ben->NextState([](const json& s) { return s.contains("request"); });
    ASSERT_FALSE(benTurn.is_null());
    EXPECT_EQ(benTurn["request"]["number"], 1) << "Ben is given Ana's request";
    EXPECT_EQ(benTurn["players"].size(), 1u) << "Ana gave no word, so she leaves the list";
    ben->Send({{"type", "answer"}, {"text", "red"}});
    ben->Send({{"type", "answer"}, {"text", "hat"}});
    const json end = ben->NextState([](const json& s) { return s["phase"] == "finished"; });
    EXPECT_EQ(end["tale"]["credits"], "Words by Ben");
}

TEST_F(PartyServerTest, AFolderPlaysItsStoriesInTurnAndEndsAfterTheLast) {
    const std::filesystem::path stories = folder_ / "stories";
    std::filesystem::create_directories(stories);
    for (const char* name : {"A.ZTB", "B.ZTB"}) {
        std::ofstream(stories / name) << name << "\nQuorvane\nA [a noun].\n";
    }
    server = std::make_unique<PartyServer>(StoryQueue::OfFolder(stories.string()));
    ASSERT_TRUE(server->Listen(QHostAddress(QHostAddress::LocalHost), 0));
    bool ended = false;
    QObject::connect(server.get(), &PartyServer::StoryListEnded, [&] { ended = true; });
    auto ana = Joined("Ana");
    for (const char* title : {"A.ZTB", "B.ZTB"}) {
        ASSERT_TRUE(title[0] == 'A' ? server->StartStory() : server->PlayAgain());
        EXPECT_EQ(server->CurrentRoom().Title(), title);
        ana->Send({{"type", "answer"}, {"text", "cat"}});
        ASSERT_TRUE(
            WaitUntil([&] { return server->CurrentRoom().Phase() == RoomPhase::Finished; }));
    }
    EXPECT_FALSE(server->MoreStories());
    EXPECT_FALSE(server->PlayAgain());
    EXPECT_TRUE(ended);
}

// A WebSocket frame as a phone sends it: text, final, masked as every client frame must be.
QByteArray MaskedTextFrame(const std::string& text) {
    QByteArray frame;
    frame.append(static_cast<char>(0x81));
    frame.append(static_cast<char>(0x80 | text.size()));  // short messages only
    const char mask[4] = {0x11, 0x22, 0x33, 0x44};
    frame.append(mask, 4);
    for (std::size_t i = 0; i < text.size(); ++i)
        frame.append(static_cast<char>(text[i] ^ mask[i % 4]));
    return frame;
}

TEST_F(PartyServerTest, APhoneGoneWithoutAWordIsNoticedAndItsTurnPassedOn) {
    ServerLimits limits;
    limits.pingMs = 50;
    limits.rejoinGraceMs = 100;
    StartServer(limits);
    // A phone that joins and then hears nothing more, as one that left the Wi-Fi's reach: it never
    // reads the host's pings, so it never answers them.
    QTcpSocket gone;
    gone.connectToHost(QHostAddress(QHostAddress::LocalHost), server->Port());
    const std::string port = std::to_string(server->Port());
    gone.write(QByteArray::fromStdString(
        "GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + port +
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
    EXPECT_EQ(server->CurrentRoom().CurrentPlayer(), 0);
    const json benTurn = ben->NextState([](const json& s) { return s.contains("request"); });
    ASSERT_FALSE(benTurn.is_null()) << "Ana's silent phone was never noticed";
    EXPECT_EQ(benTurn["players"].size(), 1u) << "Ana gave no word, so she leaves the list";
    EXPECT_FALSE(ben->closed) << "a phone that answers the pings stays";
}

TEST_F(PartyServerTest, APhoneThatDropsTwiceKeepsItsSeatForTheWholeWaitOfTheLastDrop) {
    ServerLimits limits;
    limits.rejoinGraceMs = 600;
    StartServer(limits);
    auto ana = std::make_unique<Phone>(*server);
    const std::string token = ana->Join(Code(), "Ana")["token"];
    QElapsedTimer sinceFirstDrop;
    ana.reset();
    sinceFirstDrop.start();
    ASSERT_TRUE(WaitUntil([&] { return !server->CurrentRoom().Players()[0].connected; }));
    auto back = std::make_unique<Phone>(*server);
    ASSERT_TRUE(back->Open());
    back->Send({{"type", "rejoin"}, {"code", Code()}, {"token", token}});
    ASSERT_FALSE(back->Next("joined").is_null());
    WaitUntil([&] { return sinceFirstDrop.elapsed() >= 300; }, 1000);
    back.reset();
    WaitUntil([&] { return sinceFirstDrop.elapsed() >= 750; }, 1000);
    EXPECT_TRUE(server->CurrentRoom().IsPresent(0))
        << "the wait of the first drop ended the second one's early";
    EXPECT_TRUE(WaitUntil([&] { return !server->CurrentRoom().IsPresent(0); }, 2000));
}

TEST_F(PartyServerTest, AnExplicitLeavePassesTheTurnAtOnce) {
    StartServer();
    auto ana = Joined("Ana");
    auto ben = Joined("Ben");
    ASSERT_TRUE(server->StartStory());
    ana->Send({{"type", "leave"}});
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
    ASSERT_TRUE(server->RemovePlayer(0));
    EXPECT_FALSE(server->RemovePlayer(0)) << "Ana is gone already";
    EXPECT_FALSE(server->SkipTurn()) << "no one else is present to take Ben's turn";
    EXPECT_EQ(server->CurrentRoom().CurrentPlayer(), 1);
}

TEST_F(PartyServerTest, TheHostRemovesAPlayerWhosePhoneIsClosedAndWhoseNameLeavesTheList) {
    StartServer();
    auto host = HostView();
    auto ana = std::make_unique<Phone>(*server);
    const std::string anaToken = ana->Join(Code(), "Ana")["token"];
    auto ben = Joined("Ben");
    auto cy = Joined("Cy");
    ASSERT_TRUE(server->StartStory());
    host->Send({{"type", "remove"}, {"token", HostToken()}, {"name", "Nobody"}});
    EXPECT_EQ(host->Next("error")["reason"], "unknown-player");
    // Ana is removed in the middle of her turn: it passes to Ben.
    host->Send({{"type", "remove"}, {"token", HostToken()}, {"name", "Ana"}});
    ASSERT_TRUE(WaitUntil([&] { return ana->closed; })) << "Ana's phone stayed open";
    EXPECT_EQ(ana->CloseReason(), kRemovedReason);
    const json benTurn = ben->NextState([](const json& s) { return s.contains("request"); });
    ASSERT_FALSE(benTurn.is_null());
    EXPECT_EQ(benTurn["request"]["number"], 1);
    EXPECT_EQ(Names(benTurn), (std::vector<std::string>{"Ben", "Cy"}));
    EXPECT_EQ(benTurn["you"], 0) << "Ben moved up the list";
    const json shown = host->NextState([](const json& s) { return s["players"].size() == 2; });
    EXPECT_EQ(Names(shown), (std::vector<std::string>{"Ben", "Cy"}));
    EXPECT_FALSE(cy->closed) << "only the removed player's phone is closed";
    Phone back(*server);
    ASSERT_TRUE(back.Open());
    back.Send({{"type", "rejoin"}, {"code", Code()}, {"token", anaToken}});
    EXPECT_EQ(back.Next("error")["reason"], "unknown-token") << "a removed seat is not kept";
}

TEST_F(PartyServerTest, ASkipOrARemovalWithAWrongTokenChangesNothing) {
    StartServer();
    auto ana = Joined("Ana");
    auto ben = Joined("Ben");
    ASSERT_TRUE(server->StartStory());
    std::string wrong = HostToken();
    wrong[0] = wrong[0] == '0' ? '1' : '0';
    const std::vector<json> messages = {
        {{"type", "skip"}, {"token", wrong}},
        {{"type", "skip"}, {"token", ""}},
        {{"type", "remove"}, {"token", wrong}, {"name", "Ana"}},
        {{"type", "remove"}, {"token", server->CurrentRoom().TokenOf(1)}, {"name", "Ana"}},
    };
    for (const json& message : messages) {
        ben->Send(message);
        EXPECT_EQ(ben->Next("error")["reason"], "not-host") << message.dump();
    }
    EXPECT_EQ(server->CurrentRoom().CurrentPlayer(), 0) << "the turn was skipped";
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
    host->Send({{"type", "start"}, {"token", HostToken()}});
    const json cyTurn = cy->NextState([](const json& s) { return s.contains("request"); });
    ASSERT_FALSE(cyTurn.is_null()) << "the host could not start again";
    EXPECT_EQ(cyTurn["request"]["number"], 1) << "the new story begins at its first word";
    const json playing = host->NextState([](const json& s) { return s["phase"] == "playing"; });
    EXPECT_FALSE(playing["everyoneLeft"].get<bool>());
}

}  // namespace
}  // namespace zt

namespace zt {
namespace {

TEST(DefaultRouteInterface, NamesTheInterfaceOfAnUpDefaultRouteOnly) {
    const QString heading = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";
    struct Case {
        QString table;
        QString interface;
    };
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
