// A party host in a process of its own, for the tests that must change a whole process: it may
// open only a few more files than it holds once listening, and its clock turns only when told.
// Run as `party_host_process STORY SPARE`; it prints its port, then answers each line on its
// standard input with one line: "turn MS" moves the clock on, "free" tells how many more files it
// could open now, "wakes" how many times its event loop has woken, "kib" its resident memory,
// "inspected" the bytes of requests it has looked at and "waits" the waits begun on its clock.
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "manual_party_clock.h"
#include "party_server/party_server.h"

namespace {

// Lets the process open `spare` files beyond the highest it holds now.
bool LimitFiles(int spare) {
    int highest = 0;
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr) return false;
    while (const dirent* entry = ::readdir(folder))
        highest = std::max(highest, std::atoi(entry->d_name));
    ::closedir(folder);
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(highest + 1 + spare);
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// The resident memory of this process, in KiB.
long ResidentKib() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    long kib = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmRSS: %ld", &kib) == 1) break;
    }
    std::fclose(status);
    return kib;
}

// How many more files could be opened now, counted by opening them.
int FreeFiles() {
    std::vector<int> taken;
    for (int file = ::dup(STDIN_FILENO); file >= 0; file = ::dup(STDIN_FILENO))
        taken.push_back(file);
    for (const int file : taken) ::close(file);
    return static_cast<int>(taken.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: party_host_process STORY SPARE\n", stderr);
        return 2;
    }
    // Whatever the test left open beyond the standard three is not this host's to count.
    ::close_range(3, ~0U, 0);
    QCoreApplication app(argc, argv);
    zt::testing::ManualPartyClock clock;
    zt::PartyServer server(zt::StoryQueue::OfFile(argv[1]), {}, clock);
    if (!server.Listen(QHostAddress(QHostAddress::LocalHost), 0)) return 1;
    long long wakes = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                     [&wakes] { ++wakes; });
    if (!LimitFiles(std::atoi(argv[2]))) return 1;
    std::printf("%u\n", server.Port());
    std::fflush(stdout);

    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char bytes[256];
        const ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (got <= 0) {
            QCoreApplication::quit();  // the test has gone
            return;
        }
        pending.append(bytes, static_cast<std::size_t>(got));
        for (std::size_t end = pending.find('\n'); end != std::string::npos;
             end = pending.find('\n')) {
            const std::string command = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (command.rfind("turn ", 0) == 0) {
                clock.Advance(std::chrono::milliseconds(std::atoi(command.c_str() + 5)));
                std::puts("turned");
            } else if (command == "free") {
                std::printf("%d\n", FreeFiles());
            } else if (command == "wakes") {
                std::printf("%lld\n", wakes);
            } else if (command == "kib") {
                std::printf("%ld\n", ResidentKib());
            } else if (command == "inspected") {
                std::printf("%lld\n", static_cast<long long>(server.BytesInspected()));
            } else if (command == "waits") {
                std::printf("%llu\n", static_cast<unsigned long long>(clock.Scheduled()));
            } else {
                std::puts("?");
            }
            std::fflush(stdout);
        }
    });
    return QCoreApplication::exec();
}
