// Where the desktop game keeps the player's choices between runs.
#pragma once

#include <QSettings>

namespace zt {

// The game's settings, filed under the maker's name and the game's. main() names neither the
// organisation nor the application, so every reader and writer opens them through this.
QSettings GameSettings();

}  // namespace zt
