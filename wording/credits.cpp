// The credits line, in the one wording every front end shows.
#include "wording/credits.h"

namespace zt {

std::string NamesInASentence(const std::vector<std::string>& names) {
    std::string sentence;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) sentence += i + 1 == names.size() ? " and " : ", ";
        sentence += names[i];
    }
    return sentence;
}

std::string CreditsLine(const std::vector<std::string>& names) {
    return names.empty() ? std::string() : "Words by " + NamesInASentence(names);
}

}  // namespace zt
