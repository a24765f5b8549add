// Parsing the command line by one table of modes: each mode is the set of options that asks for
// it and the number of operands it takes, so a new mode is one more row.
#include "cli/command_line.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <string_view>

namespace zt {
namespace {

constexpr std::size_t kAny = static_cast<std::size_t>(-1);

struct ModeRule {
    CliMode mode;
    std::set<std::string> options;  // exactly these options select the mode
    std::size_t minOperands;
    std::size_t maxOperands;
    std::string_view operandNames;  // for the message when the count is wrong
};

const std::vector<ModeRule>& ModeRules() {
    static const std::vector<ModeRule> rules = {
        {CliMode::Play, {}, 0, 1, "at most one story file or folder"},
        {CliMode::Json, {"--json"}, 1, 1, "one story file"},
        {CliMode::JsonList, {"--json", "--list"}, 0, 1, "at most one folder"},
        {CliMode::Check, {"--check"}, 1, kAny, "one or more story files or folders"},
        {CliMode::CheckJson, {"--check", "--json"}, 1, kAny, "one or more story files or folders"},
    };
    return rules;
}

// Short spellings of options.
std::string LongName(const std::string& option) {
    if (option == "-h") return "--help";
    if (option == "-V") return "--version";
    return option;
}

bool IsKnownOption(const std::string& option) {
    if (option == "--help" || option == "--version") return true;
    return std::any_of(ModeRules().begin(), ModeRules().end(),
                       [&](const ModeRule& rule) { return rule.options.count(option) != 0; });
}

std::string Joined(const std::set<std::string>& options) {
    std::string text;
    for (const std::string& option : options) text += (text.empty() ? "" : " ") + option;
    return text;
}

}  // namespace

std::variant<CliRequest, CliUsageError> ParseCommandLine(const std::vector<std::string>& args) {
    std::vector<std::string> given;  // in the order typed, so that the first unknown is named
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg[1] == '-') {
            given.push_back(arg);
        } else {
            // Short options may be bundled, as in -hV.
            for (const char letter : arg.substr(1)) given.push_back(LongName({'-', letter}));
        }
    }
    for (const std::string& option : given) {
        if (!IsKnownOption(option)) return CliUsageError{"unknown option " + option};
    }
    const std::set<std::string> options(given.begin(), given.end());
    if (options.count("--help") != 0) return CliRequest{CliMode::Help, {}};
    if (options.count("--version") != 0) return CliRequest{CliMode::Version, {}};
    for (const ModeRule& rule : ModeRules()) {
        if (rule.options != options) continue;
        if (operands.size() < rule.minOperands ||
            (rule.maxOperands != kAny && operands.size() > rule.maxOperands)) {
            const std::string what = options.empty() ? "playing" : Joined(options);
            return CliUsageError{what + " takes " + std::string(rule.operandNames)};
        }
        return CliRequest{rule.mode, operands};
    }
    return CliUsageError{"these options do not go together: " + Joined(options)};
}

std::string UsageText() {
    return "usage: zanytales-cli                    play the stories of the story folders\n"
           "       zanytales-cli STORY.ZTB          play one story file\n"
           "       zanytales-cli FOLDER             play the stories of one folder\n"
           "       zanytales-cli --json STORY.ZTB   play one story from JSON commands\n"
           "       zanytales-cli --json --list [FOLDER]\n"
           "                                        list the stories as JSON\n"
           "       zanytales-cli --check [--json] PATH...\n"
           "                                        check story files and folders\n"
           "       zanytales-cli -h, --help         show this text\n"
           "       zanytales-cli -V, --version      show the version\n"
           "\n"
           "See zanytales-cli(6) for the JSON commands and events.\n";
}

}  // namespace zt
