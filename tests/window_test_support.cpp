// One QApplication for the whole test program, and the input helpers of the window tests.
#include "tests/window_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace zt::testing {
namespace {

class QtApplication : public ::testing::Environment {
  public:
    void SetUp() override {
        application_ = std::make_unique<QApplication>(argc_, argv_);
        // What the windows remember, such as the folder last saved to, stays out of the home
        // folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    }
    void TearDown() override { application_.reset(); }

  private:
    int argc_ = 1;
    char name_[16] = "zanytales-test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
    QTemporaryDir settings_;
};

[[maybe_unused]] const ::testing::Environment* const kApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplication);

}  // namespace

ModalOutcome RunModal(const std::function<void()>& open, const std::function<void(QDialog&)>& act) {
    QWidget* const before = QApplication::activeModalWidget();
    ModalOutcome outcome;
    QPointer<QDialog> window;
    QTimer poll;
    poll.setInterval(0);
    // Polled from inside the modal window's own event loop, once it runs.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal == nullptr || modal == before || !modal->isVisible()) return;
        poll.stop();
        window = modal;
        outcome.opened = true;
        try {
            act(*modal);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
        // An access key clicks its button a moment later, as a mouse click would show it.
        const bool closed =
            QTest::qWaitFor([&] { return window == nullptr || !window->isVisible(); }, 500);
        if (!closed) {
            outcome.leftOpen = true;
            window->reject();
        }
    });
    poll.start();
    open();
    outcome.discarded = outcome.opened && window.isNull();
    return outcome;
}

int RunModals(const std::function<void()>& open,
              const std::vector<std::function<void(QDialog&)>>& acts) {
    int handled = 0;
    // A modal window already up when `open` starts is its caller, not one of the windows it opens.
    QList<QPointer<QDialog>> seen{qobject_cast<QDialog*>(QApplication::activeModalWidget())};
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal == nullptr || !modal->isVisible() || seen.contains(modal)) return;
        seen.append(modal);
        QPointer<QDialog> window = modal;
        const std::size_t act = static_cast<std::size_t>(handled++);
        if (act < acts.size()) {
            try {
                acts[act](*modal);
            } catch (const std::exception& error) {
                ADD_FAILURE() << error.what();
            }
        }
        if (!QTest::qWaitFor([&] { return window == nullptr || !window->isVisible(); }, 500)) {
            window->reject();
        }
    });
    poll.start();
    open();
    return handled;
}

void Click(QWidget& widget) {
    QTest::mouseClick(&widget, Qt::LeftButton);
}

void ClickLine(QListWidget& list, int row) {
    const QRect line = list.visualItemRect(list.item(row));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, line.center());
}

}  // namespace zt::testing
