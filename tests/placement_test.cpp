// Run under a real window manager (tests/run-under-openbox): every centred window sits with its
// outer frame, title bar included, in the middle of the screen from its first appearance on, and
// the About window keeps its panel in the middle, maximized and restored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <memory>

#include "tests/test_support.h"
#include "tests/window_test_support.h"
#include "windows/about_window.h"
#include "windows/help_windows.h"
#include "windows/main_window.h"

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

// Checks that the outer frame of `window` is centred on its screen, to a pixel of rounding.
void ExpectCentred(QWidget& window) {
    ASSERT_TRUE(WaitUntilFramed(window)) << window.objectName().toStdString();
    QTest::qWait(200);  // a late move by the window manager or by the program would show by now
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
