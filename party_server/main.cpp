// zanytales-party: the party's host with no window, for a television's browser or a machine
// without a desktop. Prints where to join and the host view's address, then plays until Ctrl+C
// or the end of the story list.
#include <sys/socket.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "common/app_values.h"
#include "language/translate.h"
#include "party/story_queue.h"
#include "party_server/network_addresses.h"
#include "party_server/party_server.h"

namespace {

constexpr int kExitUsage = 2;
// A stop asked for ends the host within this long, whatever it is doing.
constexpr unsigned kSecondsToStop = 1;
int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t stopSignal = 0;

// The signal handler only writes a byte; the event loop reads it and quits cleanly. Should the
// host still be busy once its time to stop is up, the alarm ends it as the signal would have.
void NoteSignal(int signal) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    if (stopSignal == 0) {
        stopSignal = signal;
        ::alarm(kSecondsToStop);
    }
}

void StopNow(int) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    ::sigaction(stopSignal, &action, nullptr);
    ::raise(stopSignal);
}

// Caught from the very start, so that a signal sent while the host starts up is not lost.
void CatchSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    action.sa_handler = StopNow;
    ::sigaction(SIGALRM, &action, nullptr);
}

void QuitOnSignals(QCoreApplication& app) {
    if (signalPipe[0] < 0) return;
    // A byte written before the notifier existed waits in the socket, so a signal caught during
    // start-up fires it once the event loop runs. The application owns the notifier as its parent.
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
}

// A text of the catalogue with its blanks filled, as Qt takes it.
QString Filled(const char* pattern, std::initializer_list<zt::Blank> blanks = {}) {
    return QString::fromStdString(zt::Fill(pattern, blanks));
}

int Complain(const QString& message, int status) {
    std::cerr << "zanytales-party: " << message.toStdString() << "\n";
    return status;
}

// The web edition beside the program: where the package installs it, or where the build makes it.
QString WebEditionFolder() {
    const QDir programs(QCoreApplication::applicationDirPath());
    for (const char* folder : {"../../share/zanytales/web", "../web-edition/web/page"}) {
        if (programs.exists(QString(folder) + "/index.html")) return programs.filePath(folder);
    }
    return {};
}

}  // namespace

int main(int argc, char* argv[]) {
    CatchSignals();
    zt::SpeakTheLocalesLanguage();
    QCoreApplication app(argc, argv);
    QuitOnSignals(app);
    QCoreApplication::setApplicationName("zanytales-party");
    QCommandLineParser parser;
    parser.setApplicationDescription(Filled(
        zt::Tr("Hosts a ZanyTales party: phones on the home network join with the room code and "
               "give the words in turn.")));
    // Qt's addHelpOption() adds --help-all too, which only process() answers, and parse() is used.
    const QCommandLineOption help({"h", "help"},
                                  Filled(zt::Tr("Displays help on commandline options.")));
    parser.addOption(help);
    const QCommandLineOption version({"V", "version"},
                                     Filled(zt::Tr("Show the version and exit.")));
    parser.addOption(version);
    // TRANSLATORS: ADDRESS names the option's value, as --help shows it after --bind.
    const QCommandLineOption bind(
        "bind",
        Filled(zt::Tr("Listen on ADDRESS alone, IPv4 or IPv6 (default: the "
                      "address of the default route's interface; 0.0.0.0 "
                      "listens on every interface).")),
        "ADDRESS");
    const QCommandLineOption port(
        "port", Filled(zt::Tr("Listen on port N (default: 8080; 0 takes a free one).")), "N",
        "8080");
    const QCommandLineOption startAfter(
        "start-after",
        Filled(zt::Tr("Start the story by itself once N players have "
                      "joined (default: the host starts it from the host "
                      "view).")),
        "N");
    const QCommandLineOption turnWait(
        "turn-wait",
        Filled(
            zt::Tr("Pass the turn of a player whose phone is away after SECONDS (default: 20).")),
        "SECONDS", "20");
    parser.addOptions({bind, port, startAfter, turnWait});
    parser.addPositionalArgument(
        "STORY", Filled(zt::Tr("A story file, or a folder whose stories play in turn.")),
        "STORY.ZTB|FOLDER");
    // Qt's process() exits 1 on a wrong command line; here, as in zanytales-cli, that is 2 and 1 is
    // a failure while running.
    if (!parser.parse(QCoreApplication::arguments())) {
        return Complain(Filled(zt::Tr("{problem} (see --help)"),
                               {{"problem", parser.errorText().toStdString()}}),
                        kExitUsage);
    }
    if (parser.isSet(help)) parser.showHelp(0);
    if (parser.isSet(version)) {
        std::cout << "zanytales-party (" << zt::AppName << ") " << zt::AppVersion << "\n";
        return 0;
    }

    if (parser.positionalArguments().size() != 1) {
        return Complain(Filled(zt::Tr("give one story file or folder (see --help)")), kExitUsage);
    }
    bool portRead = false;
    const uint portNumber = parser.value(port).toUInt(&portRead);
    if (!portRead || portNumber > 65535)
        return Complain(Filled(zt::Tr("--port takes 0 to 65535")), kExitUsage);
    int playersToStart = 0;
    if (parser.isSet(startAfter)) {
        bool read = false;
        playersToStart = parser.value(startAfter).toInt(&read);
        // A room seats at most kMostPlayersInARoom, so more would never start.
        if (!read || playersToStart < 1 || playersToStart > zt::kMostPlayersInARoom) {
            return Complain(Filled(zt::Tr("--start-after takes 1 to {most}"),
                                   {{"most", std::to_string(zt::kMostPlayersInARoom)}}),
                            kExitUsage);
        }
    }
    zt::ServerLimits limits;
    bool turnWaitRead = false;
    const double turnWaitSeconds = parser.value(turnWait).toDouble(&turnWaitRead);
    if (!turnWaitRead || turnWaitSeconds < 0 || turnWaitSeconds > 3600) {
        return Complain(Filled(zt::Tr("--turn-wait takes 0 to 3600 seconds")), kExitUsage);
    }
    limits.turnWaitMs = static_cast<int>(turnWaitSeconds * 1000);
    QHostAddress address = zt::DefaultRouteAddress();
    if (parser.isSet(bind) && !address.setAddress(parser.value(bind))) {
        return Complain(Filled(zt::Tr("--bind takes an IP address such as 192.168.1.20 or ::1")),
                        kExitUsage);
    }

    const std::string story = parser.positionalArguments().front().toStdString();
    std::error_code error;
    const bool folder = std::filesystem::is_directory(story, error);
    if (!folder && ::access(story.c_str(), R_OK) != 0) {
        const std::string why = std::strerror(errno);
        return Complain(
            Filled(zt::Tr("cannot open \"{file}\": {reason}"), {{"file", story}, {"reason", why}}),
            1);
    }
    zt::StoryQueue stories =
        folder ? zt::StoryQueue::OfFolder(story) : zt::StoryQueue::OfFile(story);
    if (stories.Empty())
        return Complain(Filled(zt::Tr("no story file in {folder}"), {{"folder", story}}), 1);

    zt::PartyServer server(std::move(stories), limits);
    server.ServeWebEdition(WebEditionFolder());
    if (!server.Listen(address, static_cast<quint16>(portNumber))) {
        return Complain(Filled(zt::Tr("cannot listen on {address}: {reason}"),
                               {{"address", address.toString().toStdString()},
                                {"reason", server.Error().toStdString()}}),
                        1);
    }
    std::cout << zt::Fill(zt::Tr("Join at {address} with code {code}"),
                          {{"address", server.JoinAddress().toStdString()},
                           {"code", server.CurrentRoom().Code()}})
              << "\n"
              << zt::Fill(zt::Tr("Host view at {address}"),
                          {{"address", server.HostViewAddress().toStdString()}})
              << "\n"
              << zt::Fill(zt::Tr("Or open {address} and type the host code {code}"),
                          {{"address", server.HostCodeAddress().toStdString()},
                           {"code", server.HostCode()}})
              << std::endl;

    QObject::connect(&server, &zt::PartyServer::StoryListEnded, &app, [] {
        std::cout << zt::Tr("The story list is over.") << std::endl;
        QCoreApplication::quit();
    });
    if (playersToStart > 0) {
        QObject::connect(&server, &zt::PartyServer::RoomChanged, &server,
                         [&server, playersToStart] {
                             if (server.CurrentRoom().Phase() == zt::SessionPhase::Idle &&
                                 server.CurrentRoom().PresentPlayers() >= playersToStart) {
                                 server.StartStory();
                             }
                         });
    }
    return app.exec();
}
