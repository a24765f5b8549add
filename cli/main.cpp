// zanytales-cli: plays the stories in a terminal, or drives the engine from JSON commands.
#include <fcntl.h>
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
#include "language/translate.h"

namespace {

constexpr int kExitUnplayable = 1;
constexpr int kExitUsage = 2;
constexpr int kExitWriteError = 1;

// Whether `mode` writes for a person, in the locale's language; the JSON modes write for a
// program, whose protocol is English in every locale.
bool SpeaksToAPerson(zt::CliMode mode) {
    switch (mode) {
        case zt::CliMode::Help:
        case zt::CliMode::Version:
        case zt::CliMode::Play:
        case zt::CliMode::Check:
            return true;
        case zt::CliMode::JsonVersion:
        case zt::CliMode::Json:
        case zt::CliMode::JsonList:
        case zt::CliMode::CheckJson:
            break;
    }
    return false;
}

// A message may quote a path or an option as typed, which must not drive the terminal either.
int Complain(const std::string& message, int status) {
    std::cerr << "zanytales-cli: " << zt::DefuseControls(message) << "\n";
    return status;
}

// The terminal typed at, open for writing while this lives, when standard output goes to a pipe
// or file but the answers are typed at a terminal: the game's dialogue goes to the terminal, so
// that nothing on the way to the pipe's end can reorder it, and standard output keeps the stories.
class DialogueTerminal {
  public:
    explicit DialogueTerminal(const zt::LineReader& reader)
        : descriptor_(reader.Interactive() && ::isatty(STDOUT_FILENO) != 1
                          ? ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC)
                          : -1) {}
    DialogueTerminal(const DialogueTerminal&) = delete;
    DialogueTerminal& operator=(const DialogueTerminal&) = delete;
    ~DialogueTerminal() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    // -1 when the dialogue goes to standard output with the stories.
    int Descriptor() const { return descriptor_; }

  private:
    int descriptor_;
};

// Plays the story folders, one folder or one story file on `io`; with `players`, the requests
// are dealt to them in turn.
int PlayOn(const std::vector<std::string>& operands, const std::vector<std::string>& players,
           const zt::TerminalIo& io) {
    if (operands.empty()) return zt::RunTerminalCatalogue(zt::StoryFolders(), io, players);
    const std::string& path = operands[0];
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return zt::RunTerminalCatalogue({zt::WithTrailingSeparator(path)}, io, players);
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return Complain(zt::Fill(zt::Tr("cannot open \"{file}\": {reason}"),
                                 {{"file", path}, {"reason", std::strerror(errno)}}),
                        kExitUnplayable);
    }
    return zt::RunTerminalStory(path, io, players);
}

// Plays on standard output, reading lines with editing when the player types at a terminal; with
// standard output going to a pipe or file, on that terminal, standard output getting the
// finished stories alone.
int Play(const std::vector<std::string>& operands, const std::vector<std::string>& players,
         zt::CheckedOutput& output) {
    zt::UseUtf8Locale();
    std::unique_ptr<zt::LineReader> reader = zt::MakeTerminalReader();
    if (!reader) reader = zt::MakeStreamReader(std::cin, std::cout);
    const DialogueTerminal terminal(*reader);
    if (terminal.Descriptor() < 0) {
        return PlayOn(operands, players, {*reader, std::cout, &zt::TerminalWidth});
    }
    zt::CheckedOutput dialogueOutput(terminal.Descriptor());
    std::ostream dialogue(&dialogueOutput);
    output.HandOverOnFlush();
    return PlayOn(operands, players, {*reader, dialogue, &zt::TerminalWidth, &std::cout});
}

int Run(const zt::CliRequest& request, zt::CheckedOutput& output) {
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
            return Play(operands, request.players, output);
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
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    auto parsed = zt::ParseCommandLine(arguments);
    if (std::holds_alternative<zt::CliUsageError>(parsed)) {
        // The mistake is told to the person who typed it, in the locale's language.
        zt::SpeakTheLocalesLanguage();
        parsed = zt::ParseCommandLine(arguments);
        return Complain(zt::Fill(zt::Tr("{mistake} (try --help)"),
                                 {{"mistake", std::get<zt::CliUsageError>(parsed).message}}),
                        kExitUsage);
    }
    const zt::CliRequest& request = std::get<zt::CliRequest>(parsed);
    if (SpeaksToAPerson(request.mode)) zt::SpeakTheLocalesLanguage();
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
    const int status = Run(request, output);
    std::cout.flush();
    std::cout.rdbuf(standard);
    if (output.Failure() != 0) {
        return Complain(zt::Fill(zt::Tr("write error: {reason}"),
                                 {{"reason", std::strerror(output.Failure())}}),
                        kExitWriteError);
    }
    return status;
}
