// The page core's phrases said as the page says them (the pages' Words.say, which the driver
// loads), each beside the English the other front ends show for the same report or credits:
// prints every difference, and exits 1 if there is one.
#include <emscripten/val.h>

#include <iostream>
#include <string>
#include <vector>

#include "../core/game_phrases.h"
#include "wording/classic_wording.h"
#include "wording/together_words.h"

namespace {

std::string SaidByThePage(const zt::Phrase& phrase) {
    return emscripten::val::global("Words").call<std::string>("say", zt::PhraseValue(phrase));
}

// Each fault with the detail its report names, and a file that cannot be read.
const std::vector<zt::StoryProblem>& Problems() {
    using zt::MarkupFault;
    static const std::vector<zt::StoryProblem> problems = {
        zt::StoryFault{MarkupFault::OpenBracket, 3, 9, "", "[a noun"},
        zt::StoryFault{MarkupFault::EmptyBrackets, 4, 3, "", "[]"},
        zt::StoryFault{MarkupFault::TagOnly, 3, 1, "/4", "[/4]"},
        zt::StoryFault{MarkupFault::OpenBrace, 5, 2, "", "{4"},
        zt::StoryFault{MarkupFault::EmptyBraces, 3, 7, "", "{}"},
        zt::StoryFault{MarkupFault::NoSuchTag, 3, 7, "7", "{7}"},
        zt::StoryFault{MarkupFault::BlankStory, 3, 1, "", ""},
        zt::StoryUnreadable{zt::OpenFailure::Unreadable},
    };
    return problems;
}

int Differences() {
    int differences = 0;
    const auto compare = [&](const std::string& page, const std::string& others) {
        if (page == others) return;
        ++differences;
        std::cout << "the page says\n  " << page << "\nwhere the others say\n  " << others << "\n";
    };
    const std::string title = "Snow \"Day\" {4}";
    for (const zt::StoryProblem& problem : Problems()) {
        compare(SaidByThePage(*zt::ProblemPhrase(problem, title)),
                zt::ClassicMessage(problem, {title, "/stories/SNOW.ZTB"})->text);
    }
    if (zt::ProblemPhrase(zt::EmptyAnswer{}, title) || zt::CreditsPhrase({})) {
        ++differences;
        std::cout << "a phrase for a blank answer or for no credits\n";
    }
    std::vector<std::string> names;
    for (const char* name : {"Ana", "{list}", "Cy, Jr.", "Dan and Eve"}) {
        names.push_back(name);
        compare(SaidByThePage(*zt::CreditsPhrase(names)), zt::CreditsLine(names));
    }
    return differences;
}

}  // namespace

int main() {
    const int differences = Differences();
    std::cout << differences << " differences\n";
    return differences == 0 ? 0 : 1;
}
