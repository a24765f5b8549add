// The game in a terminal: the catalogue as a numbered list, then one prompt after another.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace zt {

// Plays stories from `folders` until the player quits or the input ends; returns the exit status.
int RunTerminalCatalogue(const std::vector<std::string>& folders, std::istream& in,
                         std::ostream& out);

// Plays the one story file at `path`; returns the exit status.
int RunTerminalStory(const std::string& path, std::istream& in, std::ostream& out);

}  // namespace zt
