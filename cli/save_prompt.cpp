// Reading the save prompt's answers.
#include "cli/save_prompt.h"

#include "common/text.h"
#include "language/translate.h"

namespace zt {

std::string WithHomeExpanded(std::string_view typed, const char* home) {
    const bool homeItself = typed == "~";
    const bool underHome = typed.substr(0, 2) == "~/";
    if (home == nullptr || *home == '\0' || (!homeItself && !underHome)) return std::string(typed);
    // Only the "~" is cut, so the slash stays: "~/a.txt" with home "/home/ana" gives
    // "/home/ana/a.txt", and "~" alone gives the home itself.
    return std::string(home) + std::string(typed.substr(1));
}

const char* YesLetter() {
    // TRANSLATORS: the letter that answers yes, as in "(y/n)".
    return TrC("letter that answers yes", "y");
}

const char* NoLetter() {
    // TRANSLATORS: the letter that answers no, as in "(y/n)".
    return TrC("letter that answers no", "n");
}

std::optional<bool> YesOrNo(std::string_view answer) {
    const std::string word = ToUpperAscii(std::string(TrimSpaces(answer)));
    // The English answers work in every language, so that a script types them alike everywhere.
    if (word == "Y" || word == "YES" || word == ToUpperAscii(YesLetter()) ||
        // TRANSLATORS: the word that answers yes to a question.
        word == ToUpperAscii(TrC("word that answers yes", "yes"))) {
        return true;
    }
    if (word == "N" || word == "NO" || word == ToUpperAscii(NoLetter()) ||
        // TRANSLATORS: the word that answers no to a question.
        word == ToUpperAscii(TrC("word that answers no", "no"))) {
        return false;
    }
    return std::nullopt;
}

}  // namespace zt
