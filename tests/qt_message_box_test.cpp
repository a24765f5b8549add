// The Qt message-box service: icon and buttons by style, answers, plain text, line breaks.
#include "windows/qt_message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "tests/window_test_support.h"

namespace zt::testing {
namespace {

// One row of the table: a style to open the box with, the icon and exact button set it must show,
// and the answer Show() must return once `pressed` is clicked.
struct BoxCase {
    MessageStyle style;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    // Must be one of `buttons`: QMessageBox::button() returns null for a button the box does not
    // have.
    QMessageBox::StandardButton pressed;
    MessageAnswer answer;
};

TEST(QtMessageBoxTest, StyleChoosesIconAndButtonsAndThePressedButtonGivesTheAnswer) {
    // Each style has one row per button it offers, so Question takes two rows and YesNoCancel
    // three; each row opens a box of its own.
    const std::vector<BoxCase> cases{
        {MessageStyle::Stop, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok,
         MessageAnswer::Ok},
        {MessageStyle::Information, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok,
         MessageAnswer::Ok},
        {MessageStyle::Question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Yes, MessageAnswer::Yes},
        {MessageStyle::Question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, MessageAnswer::No},
        {MessageStyle::YesNoCancel, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
         MessageAnswer::Yes},
        {MessageStyle::YesNoCancel, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No,
         MessageAnswer::No},
        {MessageStyle::YesNoCancel, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
         MessageAnswer::Cancel}};
    for (const BoxCase& expected : cases) {
        QtMessageBox service;
        // Stays empty until Show() returns, so a missing answer cannot pass for a real one.
        std::optional<MessageAnswer> answer;
        // Show() blocks while the box is open. The second lambda runs meanwhile, and its click is
        // what lets Show() return and `answer` be set.
        const bool opened =
            RunModal([&] { answer = service.Show("Text", "Title", expected.style); },
                     [&](QDialog& window) {
                         // The cast to a reference throws if the modal window is some other kind
                         // of dialog.
                         auto& box = dynamic_cast<QMessageBox&>(window);
                         EXPECT_EQ(box.windowTitle(), "Title");
                         EXPECT_EQ(box.icon(), expected.icon);
                         EXPECT_EQ(box.standardButtons(), expected.buttons);
                         Click(*box.button(expected.pressed));
                     })
                .opened;
        // The checks on the box run only if it came up; without this line they could be skipped
        // unnoticed.
        EXPECT_TRUE(opened);
        EXPECT_EQ(answer, expected.answer) << "style " << static_cast<int>(expected.style);
    }
}

TEST(QtMessageBoxTest, KeepOrDiscardNamesItsButtonsAndEnterKeeps) {
    QtMessageBox service;
    std::optional<MessageAnswer> answer;
    RunModal([&] { answer = service.Show("Throw it away?", "T", MessageStyle::KeepOrDiscard); },
             [](QDialog& window) {
                 auto& box = dynamic_cast<QMessageBox&>(window);
                 EXPECT_EQ(box.icon(), QMessageBox::Question);
                 EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
                 EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "&Start a new story");
                 EXPECT_EQ(box.button(QMessageBox::No)->text(), "&Keep it");
                 EXPECT_EQ(static_cast<QAbstractButton*>(box.defaultButton()),
                           box.button(QMessageBox::No));
                 // The key goes to the box and not to a button, so QDialog passes it on to the
                 // default button, here No.
                 QTest::keyClick(&box, Qt::Key_Return);
             });
    EXPECT_EQ(answer, MessageAnswer::No);
}

TEST(QtMessageBoxTest, TextIsPlainWithEachLineBreakPairShownAsOneBreak) {
    QtMessageBox service;
    RunModal(
        [&] {
            // The tags must come out as typed. "\n\r" and "\r\n" each count as one break and a
            // lone "\r" as another, so "\n\r\r" gives two breaks, leaving an empty line before
            // "why".
            service.Show("<b>corrupt</b>\n\r\rwhy\r\nnext\rlast", "T", MessageStyle::Information);
        },
        [](QDialog& window) {
            auto& box = dynamic_cast<QMessageBox&>(window);
            EXPECT_EQ(box.textFormat(), Qt::PlainText);
            EXPECT_EQ(box.text(), "<b>corrupt</b>\n\nwhy\nnext\nlast");
        });
}

}  // namespace
}  // namespace zt::testing
