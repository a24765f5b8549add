// Text that stays whole where the intended fonts are missing, and help texts that screen readers
// can read: the shrink-to-fit rules and the help windows' labels.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>

#include "tests/window_test_support.h"
#include "windows/classic_look.h"
#include "windows/help_windows.h"

namespace zt {
namespace {

// Measures text with real font metrics to check that it is shrunk until it fits, then checks what
// the help windows offer to a screen reader. The fitting tests start from bold DejaVu Sans, which
// is too wide for most of the places given, and work out the fit themselves from the resulting
// font. The last test opens each help window through RunModal and compares the labels in its
// accessibility tree with the lines it should show.
QFont Bold(const char* family, double points) {
    QFont font(family);
    font.setBold(true);
    font.setPointSizeF(points);
    return font;
}

// Measures the text in a box as wide as the label and practically unlimited in height, so that
// wrapping happens where the label would wrap and the full height needed comes out. The width is
// compared too, since a single long word or an unwrapped line can stick out sideways.
bool Fits(const QLabel& label) {
    const QRect room = label.contentsRect();
    const QRect needed = label.fontMetrics().boundingRect(
        QRect(0, 0, room.width(), 1 << 20),
        static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0),
        label.text());
    return needed.width() <= room.width() && needed.height() <= room.height();
}

TEST(ShrinkToFit, AWideStandInFontIsSteppedDownUntilTheTextFitsAndAFittingOneIsLeftAlone) {
    // Without this family Qt would quietly use another font, and the `fitsAtFirst` values below
    // would no longer hold.
    ASSERT_TRUE(QFontDatabase::families().contains("DejaVu Sans"));
    struct Case {
        QString text;
        QRect place;
        bool wrap;
        double points;
        bool fitsAtFirst;
    };
    const std::vector<Case> cases = {
        // The main window's first instruction, in DejaVu, which loses "the list." at 9.75.
        {"1.  Select a Zanytale by clicking on one in the list.", TwipsRect(180, 240, 1995, 795),
         true, 9.75, false},
        {"2.  Then to play it, click on the \"Play\" button.", TwipsRect(180, 1380, 1995, 855),
         true, 14, false},
        {"One line far too wide for its box", QRect(0, 0, 200, 20), false, 12, false},
        {"Fits", QRect(0, 0, 120, 20), false, 9.75, true},
    };
    for (const Case& c : cases) {
        QLabel label;
        label.setText(c.text);
        label.setWordWrap(c.wrap);
        label.setGeometry(c.place);
        label.setFont(Bold("DejaVu Sans", c.points));
        // Checks the starting point first: if a text meant to be too big already fitted, the
        // shrinking would go untested.
        ASSERT_EQ(Fits(label), c.fitsAtFirst) << c.text.toStdString();
        ShrinkToFit(label);
        EXPECT_TRUE(Fits(label)) << c.text.toStdString();
        if (c.fitsAtFirst) {
            EXPECT_DOUBLE_EQ(label.font().pointSizeF(), c.points);
        } else {
            EXPECT_LT(label.font().pointSizeF(), c.points);
            // Shrinking has a floor, so the text must fit without going below the smallest size
            // allowed.
            EXPECT_GE(label.font().pointSizeF(), kSmallestPoints);
        }
    }
}

TEST(ShrinkToFit, HelpLinesFitTheWindowAndKeepClearOfOk) {
    struct Case {
        QStringList lines;
        QSize area;
        QRect ok;
    };
    const std::vector<Case> cases = {
        {HowMakeLines(), TwipsRect(0, 0, 7995, 6525).size(), TwipsRect(6600, 6000, 1215, 435)},
        {EnglishLines(), TwipsRect(0, 0, 7980, 5580).size(), TwipsRect(3900, 5100, 1155, 435)},
    };
    for (const Case& c : cases) {
        // With the intended metrics the size stays; with DejaVu it shrinks until all is clear.
        EXPECT_DOUBLE_EQ(FontFittingLines(ClassicFont(8.25), c.lines, c.area, c.ok).pointSizeF(),
                         8.25);
        const QFont fitted = FontFittingLines(Bold("DejaVu Sans", 8.25), c.lines, c.area, c.ok);
        EXPECT_LT(fitted.pointSizeF(), 8.25);
        const QFontMetrics metrics(fitted);
        ASSERT_LE(metrics.lineSpacing() * c.lines.size(), c.area.height());
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            // Lays the lines out from the top left corner, one line spacing apart: the third line
            // starts at twice the spacing. Only the width a line really takes counts, so a short
            // line may stand beside the OK button.
            const QRect line(0, static_cast<int>(i) * metrics.lineSpacing(),
                             metrics.horizontalAdvance(c.lines[i]), metrics.height());
            EXPECT_LE(line.right(), c.area.width()) << "line " << i + 1;
            EXPECT_FALSE(line.intersects(c.ok)) << "line " << i + 1;
        }
    }
}

// The texts a screen reader finds in `window`, in order, leaving out buttons.
QStringList ReadableTexts(QWidget& window) {
    QStringList texts;
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
    // Goes through direct children only, in the order the window reports them; text nested deeper
    // would not be found.
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (child->role() == QAccessible::StaticText) texts << child->text(QAccessible::Name);
    }
    return texts;
}

TEST(HelpWindowsForScreenReaders, EveryLineOfTextIsALabelAndTheWindowIsNamed) {
    const struct {
        void (*show)(QWidget*);
        QStringList lines;
        QStringList today;  // the part about this computer, below the old lines
    } cases[] = {{ShowHowMake, HowMakeLines(), HowMakeToday()},
                 {ShowEnglish, EnglishLines(), EnglishToday()}};
    for (const auto& help : cases) {
        const auto show = help.show;
        QStringList expected;
        for (const QString& line : help.lines) {
            // Blank lines only make space in the window and have no label of their own.
            if (!line.trimmed().isEmpty()) expected << line;
        }
        // The heading and the newer lines must follow the old ones, because the lists are compared
        // in order.
        expected << kTodayHeading << help.today;
        const testing::ModalOutcome outcome = testing::RunModal(
            [&] { show(nullptr); },
            [&](QDialog& window) {
                EXPECT_EQ(ReadableTexts(window), expected) << window.objectName().toStdString();
                // A screen reader announces the window by this name, so it has to match the
                // visible title.
                EXPECT_EQ(QAccessible::queryAccessibleInterface(&window)->text(QAccessible::Name),
                          window.windowTitle());
                window.accept();
            });
        EXPECT_TRUE(outcome.opened);
    }
}

}  // namespace
}  // namespace zt
