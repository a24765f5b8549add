// Parsing the command line by one table of modes: each mode is the set of options that asks for
// it and the number of operands it takes, so a new mode is one more row.
#include "cli/command_line.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "cli/terminal_text.h"
#include "common/text.h"
#include "language/translate.h"
#include "session/name_list.h"
#include "session/play_limits.h"

namespace zt {
namespace {

// Arguments are first sorted into options, operands and the --players value. The options, as a
// set, must then equal those of one row of the mode table, and that row bounds the number of
// operands. The names are split and checked last, and only for a mode that takes players. A fault
// ends the parse at once and comes back as a value, so one message is given however many faults
// there are.
constexpr std::size_t kAny = static_cast<std::size_t>(-1);

// --players takes a value, so it is read apart from the options that choose the mode.
const std::string kPlayersOption = "--players";

struct ModeRule {
    CliMode mode;
    std::set<std::string> options;  // exactly these options select the mode
    std::size_t minOperands;
    std::size_t maxOperands;
    const char* operandNames;  // for the message when the count is wrong, an English source
};

const std::vector<ModeRule>& ModeRules() {
    static const std::vector<ModeRule> rules = {
        // TRANSLATORS: this and the operands below follow "{what} takes ", as in "--json takes
        // one story file".
        {CliMode::Play, {}, 0, 1, N_("at most one story file or folder")},
        {CliMode::Json, {"--json"}, 1, 1, N_("one story file")},
        {CliMode::JsonList, {"--json", "--list"}, 0, 1, N_("at most one folder")},
        {CliMode::Check, {"--check"}, 1, kAny, N_("one or more story files or folders")},
        {CliMode::CheckJson,
         {"--check", "--json"},
         1,
         kAny,
         N_("one or more story files or folders")},
    };
    return rules;
}

// Short spellings of options.
std::string LongName(const std::string& option) {
    if (option == "-h") return "--help";
    if (option == "-V") return "--version";
    return option;
}

// The options of a new row become known without a change here; --help and --version have no row
// and are named apart.
bool IsKnownOption(const std::string& option) {
    if (option == "--help" || option == "--version") return true;
    return std::any_of(ModeRules().begin(), ModeRules().end(),
                       [&](const ModeRule& rule) { return rule.options.count(option) != 0; });
}

// A set is walked in sorted order, so --list --json reads "--json --list" in a message, and a
// repeated option appears once.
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
            return Fill(Tr("{option}: a name is empty; separate the names by single commas"),
                        {{"option", kPlayersOption}});
        case NameListProblem::Hidden:
            return Fill(Tr("{option}: a name must be UTF-8 text without control characters or "
                           "invisible ones"),
                        {{"option", kPlayersOption}});
        case NameListProblem::TooLong:
            return Fill(
                TrN("{option}: \"{name}\" is longer than {count} character",
                    "{option}: \"{name}\" is longer than {count} characters", kLongestPlayerName),
                {{"option", kPlayersOption},
                 {"name", names[check.index]},
                 {"count", std::to_string(kLongestPlayerName)}});
        case NameListProblem::SameName:
            return Fill(Tr("{option}: two players are called \"{name}\"; give each player a "
                           "different name"),
                        {{"option", kPlayersOption}, {"name", check.sameName}});
        case NameListProblem::TooFew:
        case NameListProblem::TooMany:
            break;
    }
    return Fill(Tr("{option} takes {fewest} to {most} names separated by commas, as in "
                   "{option} Ana,Ben"),
                {{"option", kPlayersOption},
                 {"fewest", std::to_string(kFewestPlayers)},
                 {"most", std::to_string(kMostPlayersAtOneScreen)}});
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
        // Without a further comma, find gives npos, which min turns into the end of the list, so
        // the last name is cut like the others.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        names.emplace_back(TrimSpaces(list.substr(start, comma - start)));
        // The test is for the comma, not for start: in "Ana," the comma is at 3 and the size is 4,
        // so one more round adds an empty name, which PlayersProblem then refuses.
        if (comma == list.size()) return names;
        start = comma + 1;
    }
}

// One entry of --help: the command lines of a use, and what they do.
struct UsageEntry {
    std::vector<std::string_view> synopses;  // each after the program's name
    const char* description;                 // an English source, its lines broken by line feeds
};

// What each use does starts this many columns past the indent of the command lines.
constexpr std::size_t kDescriptionPastIndent = 33;
// A description line is as wide as the widest of the English ones at most.
constexpr std::size_t kDescriptionColumns = 43;

const std::vector<UsageEntry>& UsageEntries() {
    static const std::vector<UsageEntry> entries = {
        // TRANSLATORS: the texts of --help: what each command line does. Keep each line within 43
        // columns; a longer line is broken between words.
        {{""}, N_("play the stories of the story folders")},
        {{"STORY.ZTB"}, N_("play one story file")},
        {{"FOLDER"}, N_("play the stories of one folder")},
        {{"--json STORY.ZTB"}, N_("play one story from JSON commands")},
        {{"--players NAMES [STORY.ZTB | FOLDER]", "--json --players NAMES STORY.ZTB"},
         N_("play together, the requests dealt in turn\nto NAMES, 2 to 8 separated by commas, as "
            "in\n--players Ana,Ben,Cy (no short form)")},
        {{"--json --list [FOLDER]"}, N_("list the stories as JSON")},
        {{"--check [--json] PATH..."}, N_("check story files and folders")},
        {{"-h, --help"}, N_("show this text")},
        {{"-V, --version"}, N_("show the version")},
        {{"--json --version"}, N_("the version and JSON protocol, as JSON")},
    };
    return entries;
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
            if (players) {
                return CliUsageError{
                    Fill(Tr("{option} is given twice"), {{"option", kPlayersOption}})};
            }
            if (*arg != kPlayersOption) {
                players = arg->substr(kPlayersOption.size() + 1);
            } else if (++arg != args.end()) {
                players = *arg;
            } else {
                return CliUsageError{
                    Fill(Tr("{option} needs the players' names, as in {option} Ana,Ben"),
                         {{"option", kPlayersOption}})};
            }
        } else if ((*arg)[1] == '-') {
            given.push_back(*arg);
        } else {
            // Short options may be bundled, as in -hV.
            for (const char letter : arg->substr(1)) given.push_back(LongName({'-', letter}));
        }
    }
    for (const std::string& option : given) {
        if (!IsKnownOption(option)) {
            return CliUsageError{Fill(Tr("unknown option {option}"), {{"option", option}})};
        }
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
            const std::string what =
                // TRANSLATORS: {what} is the options given, as in "--json takes one story file", or
                // the word for playing without options; {operands} is one of the texts above.
                options.empty() ? TrC("command line without options", "playing") : Joined(options);
            return CliUsageError{Fill(Tr("{what} takes {operands}"),
                                      {{"what", what}, {"operands", Tr(rule.operandNames)}})};
        }
        if (!players) return CliRequest{rule.mode, operands, {}};
        if (!TakesPlayers(rule.mode)) {
            return CliUsageError{Fill(Tr("{option} does not go with {options}"),
                                      {{"option", kPlayersOption}, {"options", Joined(options)}})};
        }
        auto checked = CheckedPlayers(SplitNames(*players));
        if (auto* error = std::get_if<CliUsageError>(&checked)) return std::move(*error);
        return CliRequest{rule.mode, operands,
                          std::get<std::vector<std::string>>(std::move(checked))};
    }
    return CliUsageError{
        Fill(Tr("these options do not go together: {options}"), {{"options", Joined(options)}})};
}

std::string UsageText() {
    // TRANSLATORS: the start of the first line of --help; the lines below are indented as far.
    const std::string usage = Tr("usage: ");
    const std::string indent(DisplayWidth(usage), ' ');
    const std::size_t column = indent.size() + kDescriptionPastIndent;
    std::string text;
    for (const UsageEntry& entry : UsageEntries()) {
        std::string line;
        for (const std::string_view synopsis : entry.synopses) {
            if (!line.empty()) text += line + "\n";
            line = (text.empty() && line.empty() ? usage : indent) + "zanytales-cli";
            if (!synopsis.empty()) line += " " + std::string(synopsis);
        }
        if (DisplayWidth(line) >= column) {
            text += line + "\n";
            line.clear();
        }
        for (const std::string& described : WrapText(Tr(entry.description), kDescriptionColumns)) {
            line.append(column - DisplayWidth(line), ' ');
            text += line + described + "\n";
            line.clear();
        }
    }
    return text + "\n" + Tr("See zanytales-cli(6) for the JSON commands and events.") + "\n";
}

}  // namespace zt
