// A click is a press and a release of the left button over the spot.
#include "windows/click_spot.h"

#include <QMouseEvent>

namespace zt {

ClickSpot::ClickSpot(QWidget* parent, const char* name) : QWidget(parent) {
    setObjectName(name);
}

void ClickSpot::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

}  // namespace zt
