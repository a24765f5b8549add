// Runs a program under forkpty and collects what it prints, or in a tmux pane to read its screen.
#include "tests/pty_session.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "cli/terminal_text.h"

namespace zt::testing {
namespace {

// A generous bound for one silent stretch, so that a hung program fails the test instead of
// hanging it; no test result depends on how fast anything runs.
constexpr int kSilenceLimitMs = 10'000;

// The tmux client's command line: `argv` in a new session of a server on `socket`, the status
// line off so that the pane is the whole terminal. tmux is found on the PATH by the shell.
std::vector<std::string> TmuxCommand(const std::vector<std::string>& argv,
                                     const std::string& socket, const std::string& folder) {
    const std::string settings = folder + "/tmux.conf";
    std::ofstream(settings) << "set -g status off\n";
    std::vector<std::string> command = {
        "/bin/sh", "-c", "exec tmux \"$@\"", "tmux",       "-u", "-S",
        socket,    "-f", settings,           "new-session"};
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

}  // namespace

PtySession::PtySession(const std::vector<std::string>& argv, unsigned short columns) {
    winsize size{};
    size.ws_col = columns;
    size.ws_row = 24;
    const pid_t child = ::forkpty(&master_, nullptr, nullptr, &size);
    if (child < 0) {
        ADD_FAILURE() << "forkpty failed: " << std::strerror(errno);
        master_ = -1;
        return;
    }
    if (child == 0) {
        ::setenv("TERM", "xterm", 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::unsetenv("COLUMNS");
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    child_ = child;
}

PtySession::~PtySession() {
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
}

bool PtySession::WaitForLineEditing() const {
    for (int waited = 0; waited < kSilenceLimitMs; ++waited) {
        termios modes{};
        if (::tcgetattr(master_, &modes) == 0 && (modes.c_lflag & ICANON) == 0) return true;
        ::usleep(1000);
    }
    return false;
}

void PtySession::Type(std::string_view keys) {
    if (master_ < 0) return;
    WaitForLineEditing();
    while (!keys.empty()) {
        const ssize_t written = ::write(master_, keys.data(), keys.size());
        if (written <= 0) return;
        keys.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool PtySession::ReadMore() {
    if (master_ < 0) return false;
    pollfd ready{master_, POLLIN, 0};
    if (::poll(&ready, 1, kSilenceLimitMs) <= 0) return false;
    char buffer[4096];
    const ssize_t count = ::read(master_, buffer, sizeof buffer);
    if (count <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(count));
    return true;
}

bool PtySession::WaitFor(std::string_view text, std::size_t count) {
    while (CountOf(output_, text) < count) {
        if (!ReadMore()) return false;
    }
    return true;
}

int PtySession::WaitForExit() {
    while (ReadMore()) {
    }
    // Without a child, -1 or 0 would name every process, or the whole group, to waitpid and kill.
    if (child_ <= 0) return -1;
    // A program still running after ten silent seconds is stuck: end it and fail. One that has
    // ended is reaped by the first wait, which keeps its status.
    int status = 0;
    pid_t ended = ::waitpid(child_, &status, WNOHANG);
    if (ended == 0) {
        ::kill(child_, SIGKILL);
        ended = ::waitpid(child_, &status, 0);
    }
    child_ = -1;
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void PtySession::Resize(unsigned short columns) {
    winsize size{};
    size.ws_col = columns;
    size.ws_row = 24;
    if (master_ >= 0) ::ioctl(master_, TIOCSWINSZ, &size);
}

std::string PtySession::PlainOutput() const {
    std::string plain;
    for (std::size_t pos = 0; pos < output_.size(); ++pos) {
        const char c = output_[pos];
        if (c == '\r') continue;
        if (c != '\x1b') {
            plain += c;
            continue;
        }
        // ESC [ parameters final-byte, or ESC and one more character.
        if (pos + 1 < output_.size() && output_[pos + 1] == '[') {
            pos += 2;
            while (pos < output_.size() && (output_[pos] < 0x40 || output_[pos] > 0x7E)) ++pos;
        } else {
            ++pos;
        }
    }
    return plain;
}

TmuxScreen::TmuxScreen(const std::vector<std::string>& argv, unsigned short columns,
                       const std::string& folder)
    : socket_(folder + "/tmux.socket"), client_(TmuxCommand(argv, socket_, folder), columns) {}

TmuxScreen::~TmuxScreen() {
    Tmux("kill-server");
}

void TmuxScreen::Type(std::string_view keys) const {
    std::string bytes;
    char hex[4];
    for (const char c : keys) {
        std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned char>(c));
        bytes += hex;
    }
    Tmux("send-keys -H" + bytes);
}

bool TmuxScreen::WaitFor(const std::function<bool(const TmuxScreen&)>& shown) {
    // tmux draws each change of the pane on the client's terminal once it is made, so a change
    // that one look at the screen came too early for is followed by output, and another look.
    while (!shown(*this)) {
        if (!client_.ReadMore()) return false;
    }
    return true;
}

std::vector<std::string> TmuxScreen::Rows() const {
    std::istringstream captured(Tmux("capture-pane -p"));
    std::vector<std::string> rows;
    for (std::string row; std::getline(captured, row);) rows.push_back(row);
    return rows;
}

std::pair<int, int> TmuxScreen::Cursor() const {
    std::istringstream place(Tmux("display-message -p '#{cursor_x} #{cursor_y}'"));
    std::pair<int, int> cursor{-1, -1};
    place >> cursor.first >> cursor.second;
    return cursor;
}

std::string TmuxScreen::Tmux(const std::string& arguments) const {
    // Before the server is up, a command finds no socket: the screen is empty until it is.
    const std::string command =
        "tmux -u -S " + ShellQuoted(socket_) + " " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string output;
    char buffer[4096];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, count);
    }
    ::pclose(pipe);
    return output;
}

}  // namespace zt::testing
