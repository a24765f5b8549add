// The command line of zanytales-cli: which mode it asks for and with what operands.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace zt {

enum class CliMode {
    Help,         // --help: the usage text on standard output
    Version,      // --version
    JsonVersion,  // --json --version: the version and the JSON protocol as a JSON event
    Play,         // [STORY.ZTB | FOLDER]: the terminal game
    Json,         // --json STORY.ZTB: one story driven by JSON commands
    JsonList,     // --json --list [FOLDER]: a folder's catalogue as JSON
    Check,        // --check PATH...: every fault of story files and folders
    CheckJson,    // --check --json PATH...: the same as one JSON object a line
};

struct CliRequest {
    CliMode mode = CliMode::Play;
    std::vector<std::string> operands;
    // --players NAMES: the players in the order they take turns; empty for one player alone.
    std::vector<std::string> players;
};

// What was wrong with a command line, in words for one line of standard error.
struct CliUsageError {
    std::string message;
};

// Reads the arguments after the program name, as GNU tools do: short options may be bundled
// (-hV), an unknown option is an error even beside --help, --help wins over --version and both
// over anything else, and "--" ends the options. --players takes its names as the next argument
// or after "=", and goes only with playing and --json STORY.
std::variant<CliRequest, CliUsageError> ParseCommandLine(const std::vector<std::string>& args);

// The usage text that --help prints.
std::string UsageText();

}  // namespace zt
