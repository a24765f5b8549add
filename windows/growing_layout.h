// Controls placed at fixed spots for the window's own size that move and stretch as it grows.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace zt {

// How much of the room past the window's own size a control takes: each a fraction (0 to 1) of
// the extra width or height added to its left edge, top edge, width and height.
struct Grip {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

inline constexpr Grip kStays{};
inline constexpr Grip kGrows{0, 0, 1, 1};
inline constexpr Grip kKeepsRight{1, 0, 0, 0};
inline constexpr Grip kKeepsBottomRight{1, 1, 0, 0};

// Watches `container`'s size. At its own size, or smaller, every control stays exactly where it
// was placed; past it, each control takes its grip's share of the extra room. Any size works, a
// maximized or full-screen window as much as one dragged larger. Laid out right to left, each
// place is mirrored within the control's parent: what was placed at the left sits at the right.
class GrowingLayout : public QObject {
  public:
    GrowingLayout(QWidget& container, QSize ownSize);

    // `control`'s place now is its place at the container's own size. A control drawn on the
    // picture `drawnOn`, added before it, keeps its spot on the picture, which is never mirrored.
    void Add(QWidget& control, Grip grip, const QWidget* drawnOn = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Fit(QSize size);

    struct Placed {
        QWidget* control;
        QRect place;
        Grip grip;
        const QWidget* drawnOn;
    };
    QWidget& container_;
    QSize ownSize_;
    std::vector<Placed> placed_;
};

// Every control placed at a fixed spot in `container`, and in each plain panel among them, keeps
// that spot, mirrored when laid out right to left.
void KeepFixedPlaces(QWidget& container);

}  // namespace zt
