// The credits under a tale played together: the players who gave a word, named as a sentence.
#pragma once

#include <string>
#include <vector>

namespace zt {

// "Ana", "Ana and Ben", "Ana, Ben and Cy": the players named as a sentence names them.
std::string NamesInASentence(const std::vector<std::string>& names);

// "Words by Ana, Ben and Cy", or "" when nobody gave a word.
std::string CreditsLine(const std::vector<std::string>& names);

}  // namespace zt
