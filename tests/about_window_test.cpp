// The About window: its values, icon and place, closing it, and the gradient it paints.
#include "windows/about_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <string>

#include "tests/window_test_support.h"

namespace zt {
namespace {

using testing::ModalOutcome;
using testing::RunModal;

// A picture no other window uses, so the About window can only show it by taking it.
QIcon TestIcon() {
    QPixmap picture(32, 32);
    picture.fill(QColor(10, 200, 30));
    QPainter painter(&picture);
    // The off-centre block makes the picture uneven, so a mirrored or plain one would fail the
    // pixel comparison.
    painter.fillRect(4, 4, 10, 20, QColor(250, 0, 120));
    return QIcon(picture);
}

QString LabelText(const QWidget& window, const char* name) {
    const auto* label = window.findChild<QLabel*>(name);
    // A missing label yields a text that no test expects, so the comparison fails with a readable
    // message instead of a null access.
    return label != nullptr ? label->text() : QStringLiteral("<no label>");
}

TEST(AboutWindow, ShowsTheProgramValuesTheIconAndTheFrameInTheMiddleOfTheScreen) {
    QWidget opener;
    const QIcon icon = TestIcon();
    const ModalOutcome outcome = RunModal(
        [&] { ShowAbout(&opener, icon); },
        [&](QDialog& window) {
            EXPECT_EQ(window.objectName(), "About16");
            EXPECT_TRUE(window.windowTitle().isEmpty());
            EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
            EXPECT_EQ(LabelText(window, "lblProgname").toStdString(), "ZanyTales (version 1.1)");
            EXPECT_EQ(LabelText(window, "lblKey").toStdString(), "ZT11A");
            EXPECT_EQ(LabelText(window, "lblMe").toStdString(), "Quorvane");

            const auto* image = window.findChild<QLabel*>("imgIcon");
            ASSERT_NE(image, nullptr);
            // QPixmap has no comparison of its contents, so both sides are turned into images
            // first.
            EXPECT_EQ(image->pixmap().toImage(), icon.pixmap(32, 32).toImage());

            const auto* logo = window.findChild<QLabel*>("Image1");
            ASSERT_NE(logo, nullptr);
            const QImage logoImage = logo->pixmap().toImage();
            EXPECT_EQ(logoImage.size(), QSize(260, 130));
            // Drawn edge to edge: a logo that failed to load would be see-through.
            EXPECT_EQ(qAlpha(logoImage.pixel(130, 65)), 255);

            const auto* frame = window.findChild<QWidget*>("fraQuorvane");
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->size(), QSize(289, 417));
            // In the middle of the window, whatever size the window manager gave it.
            EXPECT_EQ(frame->pos(),
                      QPoint((window.width() - 289) / 2, (window.height() - 417) / 2));
            window.accept();
        });
    EXPECT_TRUE(outcome.opened);
    EXPECT_TRUE(outcome.discarded);
}

TEST(AboutWindow, KeepsItsPanelCentredAtEverySizeAndIsNamed) {
    // Built directly instead of through ShowAbout, so the test keeps control and can resize the
    // window between checks.
    About16 window(TestIcon(), QStringLiteral("ZT11A"));
    window.show();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&window)->text(QAccessible::Name),
              "About ZanyTales");
    const auto& frame = testing::Find(window, "fraQuorvane");
    // The first size is barely larger than the 289 by 417 panel; the other two are clearly wide
    // and clearly tall.
    for (const QSize size : {QSize(320, 466), QSize(1000, 700), QSize(700, 1000)}) {
        // A maximized window may not take the requested size, so that state is cleared before the
        // resize.
        window.setWindowState(Qt::WindowNoState);
        window.resize(size);
        QApplication::processEvents();
        // The distance adds up both axes. A remainder such as 320 - 289 = 31 cannot be halved
        // evenly, hence one pixel of slack.
        EXPECT_LE((frame.geometry().center() - window.rect().center()).manhattanLength(), 1)
            << size.width() << "x" << size.height();
    }
}

TEST(AboutWindow, NamesThePlayersStoryFolderCentredBelowTheFrameAtEverySize) {
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", "/home/ann");
    // With the variable unset, the line falls back to .local/share under HOME and shortens the
    // home folder to ~. The later /data lies outside it and is shown in full.
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(AboutFolderLine().toStdString(), "Your stories: ~/.local/share/zanytales/stories/");
    qputenv("XDG_DATA_HOME", "/data");
    EXPECT_EQ(AboutFolderLine().toStdString(), "Your stories: /data/zanytales/stories/");
    qputenv("HOME", oldHome);
    // qgetenv returns a null array for an unset variable. Writing that back would leave the
    // variable set but empty, so it is removed instead.
    if (oldDataHome.isNull()) {
        qunsetenv("XDG_DATA_HOME");
    } else {
        qputenv("XDG_DATA_HOME", oldDataHome);
    }

    // The environment is restored by now, so the label and the AboutFolderLine call it is compared
    // with see the same values.
    About16 window(TestIcon(), QStringLiteral("ZT11A"));
    window.show();
    const auto& frame = testing::Find(window, "fraQuorvane");
    const auto& line = testing::Find<QLabel>(window, "lblFolder");
    EXPECT_EQ(line.text(), AboutFolderLine());
    for (const QSize size : {QSize(400, 600), QSize(1000, 700)}) {
        window.setWindowState(Qt::WindowNoState);
        window.resize(size);
        QApplication::processEvents();
        EXPECT_GT(line.y(), frame.geometry().bottom()) << size.width();
        EXPECT_LE(std::abs(line.geometry().center().x() - frame.geometry().center().x()), 1);
        // The label must be at least as wide as its text, or the path would be cut off.
        EXPECT_GE(line.width(), line.fontMetrics().horizontalAdvance(line.text()));
    }
}

TEST(AboutWindow, AnEmptyProductCodeLeavesTheKeyBlank) {
    // The window is never shown: the constructor alone has to fill in the labels.
    const About16 window(TestIcon(), QString());
    // A missing label would read "<no label>", so this also shows that lblKey exists.
    EXPECT_EQ(LabelText(window, "lblKey"), QString());
    EXPECT_EQ(LabelText(window, "lblProgname").toStdString(), "ZanyTales (version 1.1)");
}

TEST(AboutWindow, OkHoldsTheFocusAndEveryWayOfClosingDiscardsTheWindow) {
    // The key cases send their key to whichever widget has the focus, so they exercise the button
    // or the dialog as a player's keyboard would.
    const struct {
        const char* name;
        std::function<void(QDialog&)> close;
    } closes[] = {
        {"OK clicked",
         [](QDialog& window) {
             QTest::mouseClick(window.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
         }},
        {"Enter", [](QDialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
        {"space", [](QDialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); }},
        {"Escape", [](QDialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"frame closed", [](QDialog& window) { window.close(); }},
    };
    for (const auto& closing : closes) {
        SCOPED_TRACE(closing.name);
        // Each way of closing gets a window of its own, since the one before is expected to be
        // gone. The null opener also covers a window without a parent.
        const ModalOutcome outcome =
            RunModal([] { ShowAbout(nullptr, TestIcon()); },
                     [&](QDialog& window) {
                         // The focus widget is null until one of the program's windows is active,
                         // and the key cases would then have no target.
                         ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
                         ASSERT_NE(QApplication::focusWidget(), nullptr);
                         EXPECT_EQ(QApplication::focusWidget()->objectName(), "cmdOK");
                         closing.close(window);
                     });
        EXPECT_TRUE(outcome.opened);
        EXPECT_FALSE(outcome.leftOpen);
        EXPECT_TRUE(outcome.discarded);
    }
}

TEST(AboutGradient, BandsStepByTheRoundedBandHeightAndFadeToBlack) {
    // The band height is height / 64, so 480 gives 7.5 and a step of 8. Row 0 and the row at the
    // full height both start a band, which makes 480 / 8 + 1 = 61 bands.
    const struct {
        int height;
        std::size_t bands;
        int step;
    } cases[] = {
        {480, 61, 8},  // band height 7.5 rounds to the even 8
        {160, 81, 2},  // 2.5 rounds down to the even 2
        {96, 49, 2},   // 1.5 rounds up to the even 2
        {32, 33, 1},   // 0.5 rounds to 0, taken as 1
        {20, 21, 1},  {1, 2, 1},
    };
    for (const auto& area : cases) {
        SCOPED_TRACE(area.height);
        const std::vector<GradientBand> bands = GradientBands(area.height);
        // ASSERT ends the test on a wrong count, before bands[1] or the last band is read.
        ASSERT_EQ(bands.size(), area.bands);
        EXPECT_EQ(bands[1].y - bands[0].y, area.step);
        EXPECT_EQ(bands.front().y, 0);
        EXPECT_EQ(bands.front().blue, 255);
        EXPECT_EQ(bands.back().y, area.height);
        EXPECT_EQ(bands.back().blue, 0);
        // The bottom adds the unrounded band height, not the step: for 480 it is 480 + 7.5 =
        // 487.5.
        EXPECT_DOUBLE_EQ(bands.back().bottom, area.height + area.height / 64.0);
    }
    // No height means no bands at all, not a single black one.
    EXPECT_TRUE(GradientBands(0).empty());
}

TEST(AboutGradient, HalfwayBlueValuesGoToTheEvenNeighbour) {
    const std::vector<GradientBand> bands = GradientBands(480);
    // 255 - 8 * 255 / 480 = 250.75; 255 - 16 * 255 / 480 = 246.5; 255 - 48 * 255 / 480 = 229.5
    EXPECT_EQ(bands[1].blue, 251);
    // 246.5 goes down to the even 246 and 229.5 up to the even 230. Rounding halves upward would
    // give 247 here, so the pair tells the two rules apart.
    EXPECT_EQ(bands[2].blue, 246);
    EXPECT_EQ(bands[6].blue, 230);
    // Band 2 starts at row 16 and ends at 23.5, as the fraction is kept in the bottom edge.
    EXPECT_DOUBLE_EQ(bands[2].bottom, 16 + 7.5);
}

TEST(AboutGradient, IsPaintedAroundTheFrameFromPureBlueToBlack) {
    About16 window(TestIcon(), QStringLiteral("ZT11A"));
    window.setWindowState(Qt::WindowNoState);
    window.resize(320, 480);
    const QImage image = window.grab().toImage();
    // On a scaled screen the grabbed picture would have more rows than the window, and the row
    // numbers below would no longer match the bands.
    ASSERT_EQ(image.height(), 480);
    // Column 2 lies left of the frame, so only the gradient shows there.
    const int x = 2;
    const std::vector<GradientBand> bands = GradientBands(480);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) colours.insert(image.pixel(x, y));
    // Neighbouring bands differ by 8 * 255 / 480 = 4.25 in blue, so no two round to the same value
    // and each band adds one colour.
    EXPECT_EQ(colours.size(), 61);
    EXPECT_EQ(image.pixel(x, 0), qRgb(0, 0, 255));
    // The black band starts at row 480, just past the picture, and shows on row 479 only through
    // its one-row overlap.
    EXPECT_EQ(image.pixel(x, 479), qRgb(0, 0, 0));
    // The last band is left out, because its row 483 would lie outside the 480 rows of the
    // picture.
    for (std::size_t k = 0; k + 1 < bands.size(); ++k) {
        // Row y + 3 of each band lies clear of the next band's one-row overlap.
        EXPECT_EQ(image.pixel(x, bands[k].y + 3), qRgb(0, 0, bands[k].blue)) << "band " << k;
    }
}

}  // namespace
}  // namespace zt
