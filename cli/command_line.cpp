// Parsing the command line by one table of modes: each mode is the set of options that asks for
// it and the number of operands it takes, so a new mode is one more row.
#include "cli/command_line.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "common/text.h"
#include "session/name_list.h"
#include "session/play_limits.h"

namespace zt {
namespace {

constexpr std::size_t kAny = static_cast<std::size_t>(-1);

// --players takes a value, so it is read apart from the options that choose the mode.
const std::string kPlayersOption = "--players";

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

bool TakesPlayers(CliMode mode) {
    return mode == CliMode::Play || mode == CliMode::Json;
}

// What keeps the players `names` from playing, in --players' words.
std::string PlayersRefusal(const NameListCheck& check, const std::vector<std::string>& names) {
    switch (check.problem) {
        case NameListProblem::None:
            return "";
        case NameListProblem::Blank:
            return kPlayersOption + ": a name is empty; separate the names by single commas";
        case NameListProblem::Hidden:
            return kPlayersOption +
                   ": a name must be UTF-8 text without control characters or invisible ones";
        case NameListProblem::TooLong:
            return kPlayersOption + ": \"" + names[check.index] + "\" is longer than " +
                   std::to_string(kLongestPlayerName) + " characters";
        case NameListProblem::SameName:
            return kPlayersOption + ": two players are called \"" + check.sameName +
                   "\"; give each player a different name";
        case NameListProblem::TooFew:
        case NameListProblem::TooMany:
            break;
    }
    return kPlayersOption + " takes " + std::to_string(kFewestPlayers) + " to " +
           std::to_string(kMostPlayersAtOneScreen) +
           " names separated by commas, as in --players Ana,Ben";
}

// The players `names` stand for, each name as checked, or what keeps them from playing.
std::variant<std::vector<std::string>, CliUsageError> CheckedPlayers(
    const std::vector<std::string>& names) {
    NameListCheck check = CheckPlayerNames(names, BlankNames::Refused);
    if (check.problem != NameListProblem::None) {
        return CliUsageError{PlayersRefusal(check, names)};
    }
    return std::move(check.names);
}

// The names of a --players value: separated by commas, each without the spaces around it.
std::vector<std::string> SplitNames(std::string_view list) {
    std::vector<std::string> names;
    for (std::size_t start = 0;;) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        names.emplace_back(TrimSpaces(list.substr(start, comma - start)));
        if (comma == list.size()) return names;
        start = comma + 1;
    }
}

}  // namespace

std::variant<CliRequest, CliUsageError> ParseCommandLine(const std::vector<std::string>& args) {
    std::vector<std::string> given;  // in the order typed, so that the first unknown is named
    std::vector<std::string> operands;
    std::optional<std::string> players;
    bool optionsEnded = false;
    for (auto arg = args.begin(); arg != args.end(); ++arg) {
        if (optionsEnded || arg->size() < 2 || (*arg)[0] != '-') {
            operands.push_back(*arg);
        } else if (*arg == "--") {
            optionsEnded = true;
        } else if (*arg == kPlayersOption || arg->starts_with(kPlayersOption + "=")) {
            if (players) return CliUsageError{kPlayersOption + " is given twice"};
            if (*arg != kPlayersOption) {
                players = arg->substr(kPlayersOption.size() + 1);
            } else if (++arg != args.end()) {
                players = *arg;
            } else {
                return CliUsageError{kPlayersOption + " needs the players' names, as in " +
                                     kPlayersOption + " Ana,Ben"};
            }
        } else if ((*arg)[1] == '-') {
            given.push_back(*arg);
        } else {
            // Short options may be bundled, as in -hV.
            for (const char letter : arg->substr(1)) given.push_back(LongName({'-', letter}));
        }
    }
    for (const std::string& option : given) {
        if (!IsKnownOption(option)) return CliUsageError{"unknown option " + option};
    }
    const std::set<std::string> options(given.begin(), given.end());
    if (options.count("--help") != 0) return CliRequest{CliMode::Help, {}, {}};
    if (options.count("--version") != 0) {
        return CliRequest{
            options.count("--json") != 0 ? CliMode::JsonVersion : CliMode::Version, {}, {}};
    }
    for (const ModeRule& rule : ModeRules()) {
        if (rule.options != options) continue;
        if (operands.size() < rule.minOperands ||
            (rule.maxOperands != kAny && operands.size() > rule.maxOperands)) {
            const std::string what = options.empty() ? "playing" : Joined(options);
            return CliUsageError{what + " takes " + std::string(rule.operandNames)};
        }
        if (!players) return CliRequest{rule.mode, operands, {}};
        if (!TakesPlayers(rule.mode)) {
            return CliUsageError{kPlayersOption + " does not go with " + Joined(options)};
        }
        auto checked = CheckedPlayers(SplitNames(*players));
        if (auto* error = std::get_if<CliUsageError>(&checked)) return std::move(*error);
        return CliRequest{rule.mode, operands,
                          std::get<std::vector<std::string>>(std::move(checked))};
    }
    return CliUsageError{"these options do not go together: " + Joined(options)};
}

std::string UsageText() {
    return "usage: zanytales-cli                    play the stories of the story folders\n"
           "       zanytales-cli STORY.ZTB          play one story file\n"
           "       zanytales-cli FOLDER             play the stories of one folder\n"
           "       zanytales-cli --json STORY.ZTB   play one story from JSON commands\n"
           "       zanytales-cli --players NAMES [STORY.ZTB | FOLDER]\n"
           "       zanytales-cli --json --players NAMES STORY.ZTB\n"
           "                                        play together, the requests dealt in turn\n"
           "                                        to NAMES, 2 to 8 separated by commas, as in\n"
           "                                        --players Ana,Ben,Cy (no short form)\n"
           "       zanytales-cli --json --list [FOLDER]\n"
           "                                        list the stories as JSON\n"
           "       zanytales-cli --check [--json] PATH...\n"
           "                                        check story files and folders\n"
           "       zanytales-cli -h, --help         show this text\n"
           "       zanytales-cli -V, --version      show the version\n"
           "       zanytales-cli --json --version   the version and JSON protocol, as JSON\n"
           "\n"
           "See zanytales-cli(6) for the JSON commands and events.\n";
}

}  // namespace zt
