// Helpers for driving the real windows headlessly: the application, modal windows, list clicks.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

class QDialog;
class QListWidget;

// Test failures print a QString as its text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace zt::testing {

struct ModalOutcome {
    bool opened = false;     // a modal window came up while `open` was running
    bool discarded = false;  // it no longer existed when `open` returned
    bool leftOpen = false;   // `act` did not close it, so the helper had to
};

// Runs `open`, which shows a modal window and returns once it has closed, and hands that window
// to `act` as soon as it is up; a window that `act` leaves open for half a second is then closed,
// so that a faulty close fails the test instead of hanging it.
ModalOutcome RunModal(const std::function<void()>& open, const std::function<void(QDialog&)>& act);

// Runs `open` and hands each modal window that comes up while it runs, one after the other, to the
// next of `acts`; returns how many came up. Windows past the last act, and any an act leaves open
// for half a second, are closed.
int RunModals(const std::function<void()>& open,
              const std::vector<std::function<void(QDialog&)>>& acts);

// Presses and releases the left mouse button over `widget`.
void Click(QWidget& widget);

// Clicks line `row` of `list` with the mouse.
void ClickLine(QListWidget& list, int row);

// The control called `name` in `window`; throws when there is none of that kind.
template <typename Control = QWidget>
Control& Find(const QWidget& window, const char* name) {
    auto* control = window.findChild<Control*>(name);
    if (control == nullptr) throw std::runtime_error(std::string("no control named ") + name);
    return *control;
}

}  // namespace zt::testing
