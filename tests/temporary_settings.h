// Keeps a test's QSettings in a folder of its own, so that no test sees another's choices or the
// player's own.
#pragma once

#include <QSettings>
#include <QTemporaryDir>

namespace zt::testing {

// While it lives, the user's settings of this program are read from and written to an empty
// temporary folder.
class TemporarySettings {
  public:
    TemporarySettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
    }

  private:
    QTemporaryDir folder_;
};

}  // namespace zt::testing
