// Where the desktop game keeps the player's choices between runs.
#include "windows/game_settings.h"

#include "common/app_values.h"

namespace zt {

QSettings GameSettings() {
    return QSettings(QString::fromStdString(MakerTitle), QString::fromStdString(AppName));
}

}  // namespace zt
