// Growing past the window's own size: each control takes its share of the extra room.
#include "windows/growing_layout.h"

#include <QEvent>
#include <QFrame>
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

void GrowingLayout::Add(QWidget& control, Grip grip, const QWidget* drawnOn) {
    placed_.push_back({&control, control.geometry(), grip, drawnOn});
    Fit(container_.size());
}

bool GrowingLayout::eventFilter(QObject* watched, QEvent* event) {
    const bool moved =
        event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange;
    if (watched == &container_ && moved) Fit(container_.size());
    return QObject::eventFilter(watched, event);
}

void GrowingLayout::Fit(QSize size) {
    const int extraWidth = std::max(0, size.width() - ownSize_.width());
    const int extraHeight = std::max(0, size.height() - ownSize_.height());
    // Each control's place left to right, for those drawn on it.
    std::vector<QRect> leftToRight;
    leftToRight.reserve(placed_.size());
    for (const Placed& placed : placed_) {
        const Grip& grip = placed.grip;
        QRect place(placed.place.x() + Share(grip.left, extraWidth),
                    placed.place.y() + Share(grip.top, extraHeight),
                    placed.place.width() + Share(grip.width, extraWidth),
                    placed.place.height() + Share(grip.height, extraHeight));
        leftToRight.push_back(place);
        // The parent has its new size by now: it was added, and so fitted, before the control.
        const QWidget& parent = *placed.control->parentWidget();
        if (parent.isRightToLeft()) {
            const auto picture =
                std::find_if(placed_.begin(), placed_.end(),
                             [&](const Placed& other) { return other.control == placed.drawnOn; });
            // The picture is not mirrored, so what is drawn on it keeps its spot there.
            const int left =
                picture == placed_.end()
                    ? parent.width() - place.right() - 1
                    : picture->control->x() + place.x() -
                          leftToRight[static_cast<std::size_t>(picture - placed_.begin())].x();
            place.moveLeft(left);
        }
        placed.control->setGeometry(place);
    }
}

void KeepFixedPlaces(QWidget& container) {
    auto* places = new GrowingLayout(container, container.size());
    for (QWidget* control : container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isWindow()) continue;
        places->Add(*control, kStays);
        // A plain panel's own controls are placed in it the same way.
        if (control->metaObject() == &QFrame::staticMetaObject && control->layout() == nullptr) {
            KeepFixedPlaces(*control);
        }
    }
}

}  // namespace zt
