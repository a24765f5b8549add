// The runner's program: zanytales-cli's command line for --json, then its JSON player.
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "cli/json_player.h"

// Parses its arguments behind a fixed --json, prints a message and returns 2 unless the result is
// a JSON request, and otherwise plays the first operand over the standard streams and returns the
// player's status.
int main(int argc, char** argv) {
    std::vector<std::string> args{"--json"};
    args.insert(args.end(), argv + 1, argv + argc);
    const auto parsed = zt::ParseCommandLine(args);
    const auto* request = std::get_if<zt::CliRequest>(&parsed);
    if (request == nullptr || request->mode != zt::CliMode::Json) {
        const auto* usage = std::get_if<zt::CliUsageError>(&parsed);
        std::cerr << "zanytales-json: "
                  << (usage != nullptr ? usage->message : "usage: [--players NAMES] STORY.ZTB")
                  << "\n";
        return 2;
    }
    std::ios::sync_with_stdio(false);
    // Once cin is untied, reading from it no longer flushes cout, so pending output needs explicit
    // flushes.
    std::cin.tie(nullptr);
    const int status =
        zt::RunJsonStory(request->operands[0], std::cin, std::cout, std::cerr, request->players);
    std::cout.flush();
    return status;
}
