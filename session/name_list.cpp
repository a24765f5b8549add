// Names are checked one by one, in the order typed, so the first fault is the one reported.
#include "session/name_list.h"

#include <algorithm>

namespace zt {

namespace {

NameListProblem ProblemOf(TextVerdict verdict) {
    switch (verdict) {
        case TextVerdict::Taken:
            return NameListProblem::None;
        case TextVerdict::Blank:
            return NameListProblem::Blank;
        case TextVerdict::TooLong:
            return NameListProblem::TooLong;
        case TextVerdict::Hidden:
            return NameListProblem::Hidden;
    }
    return NameListProblem::Hidden;
}

}  // namespace

NameListCheck CheckPlayerNames(const std::vector<std::string>& typed, BlankNames blanks,
                               std::size_t fewest, std::size_t most) {
    NameListCheck check;
    // Where no blank is skipped, how many names there are is known before any is read, and a
    // wrong count is the mistake to name first.
    if (blanks == BlankNames::Refused && typed.size() < fewest) {
        check.problem = NameListProblem::TooFew;
        return check;
    }
    if (blanks == BlankNames::Refused && typed.size() > most) {
        check.problem = NameListProblem::TooMany;
        return check;
    }
    for (std::size_t index = 0; index < typed.size(); ++index) {
        CheckedText name = CheckPlayerText(typed[index], kLongestPlayerName);
        if (name.verdict == TextVerdict::Blank && blanks == BlankNames::Skipped) continue;
        const auto same = [&name](const std::string& other) {
            return SamePlayerName(other, name.text);
        };
        NameListProblem problem = ProblemOf(name.verdict);
        if (problem == NameListProblem::None &&
            std::any_of(check.names.begin(), check.names.end(), same)) {
            problem = NameListProblem::SameName;
        }
        if (problem != NameListProblem::None) {
            check.problem = problem;
            check.index = index;
            // Only a name that passed the rule for text is told back: what another hides would
            // act on the message too.
            if (problem == NameListProblem::SameName) check.sameName = std::move(name.text);
            return check;
        }
        check.names.push_back(std::move(name.text));
    }
    if (check.names.size() < fewest) check.problem = NameListProblem::TooFew;
    if (check.names.size() > most) check.problem = NameListProblem::TooMany;
    return check;
}

}  // namespace zt
