// Twips-based placement, screen centring and the classic type shared by the help and About windows.
#pragma once

#include <QFont>
#include <QRect>

class QDialog;
class QPushButton;
class QWidget;

namespace zt {

// Layouts are measured in twips; 15 twips make one device-independent pixel.
constexpr int TwipsToPixels(int twips) {
    return twips / 15;
}

// A control's Left, Top, Width, Height in twips, as a rectangle in pixels.
QRect TwipsRect(int left, int top, int width, int height);

// The bold sans-serif type of the program's windows, at `points` (8.25 unless a control says so).
QFont ClassicFont(double points = 8.25, bool italic = false);

// Moves a top-level `window` so that its outer size, frame and title bar included, sits in the
// middle of its screen.
void CentreOnScreen(QWidget& window);

// The "&OK" button `cmdOK` at `place` in `container`; a click closes `window`.
QPushButton* AddOkButton(QWidget& container, const QRect& place, QDialog& window);

}  // namespace zt
