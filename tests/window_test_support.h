// Helpers for driving the real windows headlessly: the application, modal windows, list clicks.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

class QListWidget;

// Test failures print a QString as its text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace zt::testing {

// Runs `open`; when it brings up a modal window, runs `act` on that window and then closes it if
// `act` left it open. Returns whether a modal window came up.
bool RunWithModal(const std::function<void()>& open, const std::function<void(QWidget&)>& act);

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
