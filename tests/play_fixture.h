// The fixture of the play-window tests: a folder with one story, the main window over it, and
// the play window opened from it with a click on Play.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "tests/window_test_support.h"
#include "windows/main_window.h"

namespace zt::testing {

class PlayFixture : public ::testing::Test {
  protected:
    // Writes the one story of the folder and opens the main window on it.
    void OpenWith(const std::vector<std::string>& lines) {
        folder_.Write("STORY.ZTB", StoryBytes(lines));
        main_ = std::make_unique<MainWindow>(
            folder_.Folder(), [] { return 1; }, messages_);
        main_->show();
    }
    // Chooses the story, clicks Play and runs `act` on the play window once it is up and active.
    void Play(const std::function<void(QDialog&)>& act) {
        ClickLine(Find<QListWidget>(*main_, "lstGames"), 0);
        const bool opened = RunModal([&] { Click(Find(*main_, "cmdPlay")); },
                                     [&](QDialog& play) {
                                         ASSERT_TRUE(QTest::qWaitForWindowActive(&play));
                                         act(play);
                                     })
                                .opened;
        ASSERT_TRUE(opened);
    }

    TempDir folder_;
    RecordingMessages messages_;
    std::unique_ptr<MainWindow> main_;
};

inline const std::vector<std::string> kDinner{
    "Dinner", "Aunt Mo", "She served a [an adjective] [a food/1].", "More {1}?"};
inline const std::string kDinnerFinished = " She served a huge pie.  More pie?  ";

// Types `text` where the focus is, as a player would, and presses Enter.
inline void Answer(const QString& text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

}  // namespace zt::testing
