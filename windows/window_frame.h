// The frame a window manager puts around a window, known before the window is first shown.
#pragma once

#include <QMargins>

class QWidget;

namespace zt {

// The frame (borders and title bar) that the window manager will draw around `window`, asked
// of it before the window is mapped; empty where the platform cannot tell, as offscreen, or under
// an X window manager that does not answer frame-extent requests.
QMargins ExpectedFrame(QWidget& window);

}  // namespace zt
