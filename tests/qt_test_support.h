// Test helpers for the Qt windows: one application for the whole run, and a way to act on a modal
// window while the code that opened it waits.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

namespace zt::testing {

// Owns the one QApplication of a test program; the platform (offscreen) comes from the
// environment that CTest sets.
class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "zt-window-test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QApplication> app_;
};

inline ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

struct ModalOutcome {
    bool opened = false;     // a modal window came up while `open` was running
    bool discarded = false;  // it no longer existed when `open` returned
    bool leftOpen = false;   // `act` did not close it; the helper had to
};

// Runs `open`, which shows a modal window and returns once it has closed, and hands that window
// to `act` as soon as it is up. A window that `act` leaves open is closed after two seconds so a
// faulty close fails the test instead of hanging it.
inline ModalOutcome RunModal(const std::function<void()>& open,
                             const std::function<void(QDialog&)>& act) {
    ModalOutcome outcome;
    QPointer<QDialog> window;
    QObject scope;  // the timers die with this call, even if `open` shows nothing
    QTimer::singleShot(0, &scope, [&] {
        window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (window == nullptr) return;
        outcome.opened = true;
        act(*window);
    });
    QTimer::singleShot(2000, &scope, [&] {
        if (window == nullptr) return;
        outcome.leftOpen = true;
        window->reject();
    });
    open();
    outcome.discarded = outcome.opened && window.isNull();
    return outcome;
}

}  // namespace zt::testing
