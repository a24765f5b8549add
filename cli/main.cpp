// zanytales-cli: plays the stories in a terminal, or drives the engine from JSON commands.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "catalogue/story_folders.h"
#include "cli/check_command.h"
#include "cli/checked_output.h"
#include "cli/command_line.h"
#include "cli/json_player.h"
#include "cli/line_reader.h"
#include "cli/terminal_player.h"
#include "cli/terminal_text.h"
#include "common/app_values.h"
#include "fileutil/folders.h"

namespace {

constexpr int kExitUnplayable = 1;
constexpr int kExitUsage = 2;
constexpr int kExitWriteError = 1;

// A message may quote a path or an option as typed, which must not drive the terminal either.
int Complain(const std::string& message, int status) {
    std::cerr << "zanytales-cli: " << zt::DefuseControls(message) << "\n";
    return status;
}

// Plays the story folder, one folder or one story file, reading lines with editing when the
// player types at a terminal, even with the output going to a pipe; with `players`, the requests
// are dealt to them in turn.
int Play(const std::vector<std::string>& operands, const std::vector<std::string>& players) {
    zt::UseUtf8Locale();
    std::unique_ptr<zt::LineReader> reader = zt::MakeTerminalReader();
    if (!reader) reader = zt::MakeStreamReader(std::cin, std::cout);
    const zt::TerminalIo io{*reader, std::cout, &zt::TerminalWidth};
    if (operands.empty()) return zt::RunTerminalCatalogue(zt::StoryFolders(), io, players);
    const std::string& path = operands[0];
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return zt::RunTerminalCatalogue({zt::WithTrailingSeparator(path)}, io, players);
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return Complain("cannot open \"" + path + "\": " + std::strerror(errno), kExitUnplayable);
    }
    return zt::RunTerminalStory(path, io, players);
}

int Run(const zt::CliRequest& request) {
    const std::vector<std::string>& operands = request.operands;
    switch (request.mode) {
        case zt::CliMode::Help:
            std::cout << zt::UsageText();
            return 0;
        case zt::CliMode::Version:
            std::cout << "zanytales-cli (" << zt::AppName << ") " << zt::AppVersion << "\n";
            return 0;
        case zt::CliMode::JsonVersion:
            zt::PrintJsonVersion(std::cout);
            return 0;
        case zt::CliMode::Play:
            return Play(operands, request.players);
        case zt::CliMode::Json:
            return zt::RunJsonStory(operands[0], std::cin, std::cout, std::cerr, request.players);
        case zt::CliMode::JsonList:
            return zt::RunJsonList(operands.empty() ? zt::StoryFolders() : operands,
                                   !operands.empty(), std::cout);
        case zt::CliMode::Check:
            zt::UseUtf8Locale();  // the caret is placed by the columns characters take
            return zt::RunCheck(operands, false, zt::TerminalWidth(), std::cout, std::cerr);
        case zt::CliMode::CheckJson:
            zt::UseUtf8Locale();
            return zt::RunCheck(operands, true, zt::TerminalWidth(), std::cout, std::cerr);
    }
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = zt::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* usage = std::get_if<zt::CliUsageError>(&parsed)) {
        return Complain(usage->message + " (try --help)", kExitUsage);
    }
    const zt::CliRequest& request = std::get<zt::CliRequest>(parsed);
    if (request.mode == zt::CliMode::Json) {
        // The JSON player buffers its events itself, flushing them before it waits for input,
        // and uses no C stdio on the standard streams.
        std::ios::sync_with_stdio(false);
        std::cin.tie(nullptr);
    }
    // A reader gone from a pipe is a failed write like any other, said once at the end rather
    // than a silent death by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    // Every mode writes through one checked buffer, so a failed write is reported once, here.
    zt::CheckedOutput output(STDOUT_FILENO);
    std::streambuf* const standard = std::cout.rdbuf(&output);
    const int status = Run(request);
    std::cout.flush();
    std::cout.rdbuf(standard);
    if (output.Failure() != 0) {
        return Complain(std::string("write error: ") + std::strerror(output.Failure()),
                        kExitWriteError);
    }
    return status;
}
