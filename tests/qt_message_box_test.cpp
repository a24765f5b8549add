// The Qt message-box service: icon and buttons by style value, answers, plain text, line breaks.
#include "windows/qt_message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

#include "tests/window_test_support.h"

namespace zt::testing {
namespace {

// Opens the message box through the service and checks both what is shown and what comes back.
// Show returns only once its modal box has closed, so each test gives RunModal two callbacks: one
// calls Show, the other runs from a timer while the box is up. The first test walks a table of
// styles, presses one button per row and compares the answer that Show hands back. The second
// looks only at the text of a message with markup and mixed line breaks.
struct BoxCase {
    int style;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton pressed;
    int answer;
};

TEST(QtMessageBoxTest, StyleValueChoosesIconAndButtonsAndThePressedButtonGivesTheAnswer) {
    const std::vector<BoxCase> cases{
        {kStyleStop, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, kAnswerOk},
        {kStyleInformation, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, kAnswerOk},
        {kStyleQuestion, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Yes, kAnswerYes},
        {kStyleQuestion, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
         kAnswerNo},
        {kStyleYesNoCancel, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, kAnswerYes},
        {kStyleYesNoCancel, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No, kAnswerNo},
        {kStyleYesNoCancel, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
         kAnswerCancel}};
    for (const BoxCase& expected : cases) {
        QtMessageBox service;
        int answer = 0;
        const bool opened =
            RunModal([&] { answer = service.Show("Text", "Title", expected.style); },
                     [&](QDialog& window) {
                         auto& box = dynamic_cast<QMessageBox&>(window);
                         EXPECT_EQ(box.windowTitle(), "Title");
                         EXPECT_EQ(box.icon(), expected.icon);
                         EXPECT_EQ(box.standardButtons(), expected.buttons);
                         // The press closes the box, which lets Show return and fill in the answer
                         // compared below.
                         Click(*box.button(expected.pressed));
                     })
                .opened;
        EXPECT_TRUE(opened);
        EXPECT_EQ(answer, expected.answer) << "style " << expected.style;
    }
}

TEST(QtMessageBoxTest, TextIsPlainWithEachLineBreakPairShownAsOneBreak) {
    QtMessageBox service;
    // The break characters pair up from the left: "\n\r", then "\r" alone, then "\r\n", then "\r"
    // alone, so four breaks are expected. The callback presses nothing, and RunModal's two-second
    // timer closes the box.
    RunModal([&] { service.Show("<b>corrupt</b>\n\r\rwhy\r\nnext\rlast", "T", kStyleInformation); },
             [](QDialog& window) {
                 auto& box = dynamic_cast<QMessageBox&>(window);
                 // With Qt's default of guessing the format, the tags would turn the word bold
                 // instead of being shown.
                 EXPECT_EQ(box.textFormat(), Qt::PlainText);
                 EXPECT_EQ(box.text(), "<b>corrupt</b>\n\nwhy\nnext\nlast");
             });
}

}  // namespace
}  // namespace zt::testing
