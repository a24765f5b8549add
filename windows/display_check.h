// Whether the desktop game has a display to show its windows on, asked before Qt starts.
#pragma once

namespace zt {

// True when Qt is told which platform to use (QT_QPA_PLATFORM), or when the Wayland or X display
// that the environment names accepts a connection. Qt itself aborts without a display.
bool HasDisplayForWindows();

}  // namespace zt
