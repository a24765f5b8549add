// Run under a real window manager (tests/run-under-openbox): every centred window sits with its
// outer frame, title bar included, in the middle of the screen from its first appearance on, and
// the About window keeps its panel in the middle, maximized and restored.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "tests/test_support.h"
#include "tests/window_test_support.h"
#include "windows/about_window.h"
#include "windows/help_windows.h"
#include "windows/main_window.h"
#include "windows/window_frame.h"

namespace zt::testing {
namespace {

// Where a window's frame was each time it moved once the player could see it: framed by the
// window manager and drawn at least once. Before its first paint, a busy X server may still report
// the frame at the screen's corner for a moment while the window manager reparents the window.
class MoveRecorder : public QObject {
  public:
    explicit MoveRecorder(QWidget& window) : window_(window) { window.installEventFilter(this); }
    QList<QPoint> framed;  // frame positions seen once the window was framed and drawn

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint && Framed(window_) && !drawn_) {
            drawn_ = true;
            framed << window_.frameGeometry().topLeft();
        }
        if (event->type() == QEvent::Move && Framed(window_) && drawn_)
            framed << window_.frameGeometry().topLeft();
        return false;
    }

  private:
    bool drawn_ = false;
    static bool Framed(const QWidget& window) {
        return window.frameGeometry() != window.geometry();
    }
    QWidget& window_;
};

bool WaitUntilFramed(QWidget& window) {
    return QTest::qWaitFor(
        [&] { return window.isVisible() && window.frameGeometry() != window.geometry(); }, 3000);
}

// Returns once the program has run what it had posted to itself before.
void RunWhatWasPosted() {
    bool reached = false;
    QMetaObject::invokeMethod(
        qApp, [&] { reached = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reached; }));
}

// Returns once the window manager has dealt with everything asked of it so far. It deals with
// what it is sent in order, so once it has answered a frame request for a fresh window, every
// move asked of it before has been made.
void WaitForTheWindowManager() {
    QWidget fresh;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ExpectedFrame(fresh).isNull(); }))
        << "the window manager did not answer";
}

// Where the X server has the client area of `window`, in screen coordinates.
QPoint ServerPosition(const QWidget& window) {
    xcb_connection_t* connection =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
        xcb_translate_coordinates_reply(
            connection,
            xcb_translate_coordinates(connection, static_cast<xcb_window_t>(window.winId()), root,
                                      0, 0),
            nullptr),
        &std::free);
    return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint();
}

// Returns once `window` has been framed and drawn and every move of it that the program or the
// window manager had in hand by then has been made and heard of by the program.
void WaitUntilSettled(QWidget& window) {
    ASSERT_TRUE(WaitUntilFramed(window)) << window.objectName().toStdString();
    // Qt draws a window as it is exposed, so this is its first paint too.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << window.objectName().toStdString();
    RunWhatWasPosted();  // a move the program had put off has been asked for
    WaitForTheWindowManager();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return window.geometry().topLeft() == ServerPosition(window);
    })) << window.objectName().toStdString()
        << " never heard where the window went";
}

// Checks that the outer frame of `window` is centred on its screen, to a pixel of rounding.
void ExpectCentred(QWidget& window) {
    WaitUntilSettled(window);
    const QRect frame = window.frameGeometry();
    const QRect screen = window.screen()->geometry();
    EXPECT_LE(std::abs((frame.left() + frame.right()) - (screen.left() + screen.right())), 2)
        << window.objectName().toStdString() << " frame " << frame.x() << "," << frame.y() << " "
        << frame.width() << "x" << frame.height();
    EXPECT_LE(std::abs((frame.top() + frame.bottom()) - (screen.top() + screen.bottom())), 2)
        << window.objectName().toStdString() << " frame " << frame.x() << "," << frame.y() << " "
        << frame.width() << "x" << frame.height();
    EXPECT_GT(frame.height(), window.height()) << "the title bar is part of the frame";
}

class PlacementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run through tests/run-under-openbox";
        folder_.Write("STORY.ZTB", StoryBytes({"Dinner", "Aunt Mo", "A [noun] here."}));
        main_ = std::make_unique<MainWindow>(
            folder_.Folder(), [] { return 1; }, messages_);
    }
    TempDir folder_;
    RecordingMessages messages_;
    std::unique_ptr<MainWindow> main_;
};

TEST_F(PlacementTest, MainWindowOpensCentredByItsFrameWithoutAJump) {
    MoveRecorder moves(*main_);
    main_->show();
    ExpectCentred(*main_);
    ASSERT_FALSE(moves.framed.isEmpty()) << "the window was never seen framed and drawn";
    for (const QPoint& seen : moves.framed) EXPECT_EQ(seen, main_->frameGeometry().topLeft());
}

TEST_F(PlacementTest, PlayAndHelpWindowsOpenCentredByTheirFrames) {
    main_->show();
    ASSERT_TRUE(WaitUntilFramed(*main_));
    ClickLine(Find<QListWidget>(*main_, "lstGames"), 0);
    const std::vector<std::pair<const char*, std::function<void()>>> openers = {
        {"Play", [&] { Click(Find(*main_, "cmdPlay")); }},
        {"HowMake", [&] { ShowHowMake(main_.get()); }},
        {"English", [&] { ShowEnglish(main_.get()); }},
    };
    for (const auto& opener : openers) {
        const char* const name = opener.first;
        const ModalOutcome outcome = RunModal(opener.second, [&](QDialog& window) {
            EXPECT_EQ(window.objectName(), name);
            ExpectCentred(window);
            window.reject();
        });
        EXPECT_TRUE(outcome.opened) << name;
    }
}

TEST_F(PlacementTest, AboutKeepsItsPanelCentredMaximizedAndRestored) {
    main_->show();
    ASSERT_TRUE(WaitUntilFramed(*main_));
    const ModalOutcome outcome = RunModal(
        [&] { ShowAbout(main_.get(), main_->windowIcon()); },
        [](QDialog& about) {
            const QWidget& panel = Find(about, "fraQuorvane");
            const auto panelCentred = [&] {
                return (panel.geometry().center() - about.rect().center()).manhattanLength() <= 1;
            };
            ASSERT_TRUE(WaitUntilFramed(about));
            EXPECT_TRUE(QTest::qWaitFor(panelCentred, 2000)) << "maximized";
            about.setWindowState(Qt::WindowNoState);
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return about.width() < about.screen()->geometry().width() / 2; }, 3000));
            EXPECT_TRUE(QTest::qWaitFor(panelCentred, 2000)) << "restored";
            ExpectCentred(about);
            about.accept();
        });
    EXPECT_TRUE(outcome.opened);
}

}  // namespace
}  // namespace zt::testing
