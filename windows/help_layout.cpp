// Twips-based placement, screen centring and the classic type shared by the help and About windows.
#include "windows/help_layout.h"

#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace zt {

// Each measure is cut to whole pixels separately: 1155 by 435 twips becomes 77 by 29 pixels.
QRect TwipsRect(int left, int top, int width, int height) {
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

// If the named family is not installed, the style hint steers Qt to another sans-serif font.
QFont ClassicFont(double points, bool italic) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(true);
    font.setItalic(italic);
    return font;
}

// For a window, move() places the corner of the frame rather than of the client area, so the outer
// size is used. Adding the screen's origin keeps the window on its own screen when there are
// several.
void CentreOnScreen(QWidget& window) {
    const QRect screen = window.screen()->geometry();
    const QSize outer = window.frameGeometry().size();
    window.move(screen.x() + (screen.width() - outer.width()) / 2,
                screen.y() + (screen.height() - outer.height()) / 2);
}

// The container owns the button, while the click goes to the dialog, which need not be the same
// widget.
QPushButton* AddOkButton(QWidget& container, const QRect& place, QDialog& window) {
    auto* button = new QPushButton(QStringLiteral("&OK"), &container);
    button->setObjectName(QStringLiteral("cmdOK"));
    button->setGeometry(place);
    QObject::connect(button, &QPushButton::clicked, &window, &QDialog::accept);
    return button;
}

}  // namespace zt
