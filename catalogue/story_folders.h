// Where stories are looked for: the program folder, the player's own folder, then the system's.
#pragma once

#include <string>
#include <vector>

namespace zt {

// $XDG_DATA_HOME/zanytales/stories/ (by default ~/.local/share/zanytales/stories/), ending in a
// folder separator; "" when neither that variable nor HOME gives an absolute path.
std::string UserStoryFolder();

// The player's own story folder, made with its parents when missing; "" when it cannot be made.
std::string CreateUserStoryFolder();

// The folders whose stories the catalogue lists, in listing order and each once: the program
// folder, the player's own folder, then zanytales/stories/ under each folder of $XDG_DATA_DIRS.
std::vector<std::string> StoryFolders();

}  // namespace zt
