// Growing past the window's own size: each control takes its share of the extra room.
#include "windows/growing_layout.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace zt {
namespace {

// Rounds to the nearest pixel, halves away from zero: half of 5 extra pixels gives 3.
int Share(double fraction, int extra) {
    return static_cast<int>(std::lround(fraction * extra));
}

}  // namespace

// The container owns this object, so it needs no separate deletion.
GrowingLayout::GrowingLayout(QWidget& container, QSize ownSize)
    : QObject(&container), container_(container), ownSize_(ownSize) {
    container.installEventFilter(this);
}

// Only a plain pointer is kept, so the control must live as long as the container can still be
// resized. Fitting at once also places it correctly in a container that is already larger.
void GrowingLayout::Add(QWidget& control, Grip grip) {
    placed_.push_back({&control, control.geometry(), grip});
    Fit(container_.size());
}

bool GrowingLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &container_ && event->type() == QEvent::Resize) Fit(container_.size());
    return QObject::eventFilter(watched, event);
}

// Every pass starts from the stored places, so rounding never accumulates. With 120 extra pixels
// of width, kKeepsRight moves a control by 120 and kGrows widens it by 120.
void GrowingLayout::Fit(QSize size) {
    const int extraWidth = std::max(0, size.width() - ownSize_.width());
    const int extraHeight = std::max(0, size.height() - ownSize_.height());
    for (const Placed& placed : placed_) {
        const Grip& grip = placed.grip;
        placed.control->setGeometry(placed.place.x() + Share(grip.left, extraWidth),
                                    placed.place.y() + Share(grip.top, extraHeight),
                                    placed.place.width() + Share(grip.width, extraWidth),
                                    placed.place.height() + Share(grip.height, extraHeight));
    }
}

}  // namespace zt
