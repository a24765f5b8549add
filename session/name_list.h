// One check of a whole list of players' names, as the players dialog, --players and the browser
// page hand it over: each name by the players' rule for text, no two names for one player, and
// how many may play at one screen.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "session/play_limits.h"
#include "session/player_text.h"

namespace zt {

enum class NameListProblem {
    None,
    Blank,     // a name with nothing to see (only where blanks are refused)
    TooLong,   // a name over kLongestPlayerName characters
    Hidden,    // a name that holds a character that does not show
    SameName,  // two names stand for one player
    TooFew,    // fewer than the fewest, counting the names that are not blank
    TooMany,   // more than the most
};

// What a front end does with a name left blank: the dialog's empty rows are unused rows, while a
// blank in --players is a mistake.
enum class BlankNames { Refused, Skipped };

struct NameListCheck {
    NameListProblem problem = NameListProblem::None;
    std::size_t index = 0;           // the name at fault, from 0, for a problem of one name
    std::vector<std::string> names;  // the names as checked, blanks left out; whole when None
    std::string sameName;            // for SameName: the name given twice, as checked
};

// Checks how many names there are, `fewest` to `most` not blank, and each name in order: the
// count first where blanks are refused, after the names where they are skipped.
NameListCheck CheckPlayerNames(const std::vector<std::string>& typed, BlankNames blanks,
                               std::size_t fewest = kFewestPlayers,
                               std::size_t most = kMostPlayersAtOneScreen);

}  // namespace zt
