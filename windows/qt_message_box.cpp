// Each message style as an icon and a button set; the box shows its text as plain text.
#include "windows/qt_message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "common/text.h"
#include "windows/window_words.h"

namespace zt {
namespace {

// Shows a modal message box and turns the button pressed into an answer. Show takes the icon and
// the button set from the style, gives KeepOrDiscard its own wording and defaults, and runs the
// box, whose result AnswerOf translates. The helpers keep no state; a new style needs a case in
// both switches, or it gets no icon and a lone Ok button.
QMessageBox::Icon IconOfStyle(MessageStyle style) {
    switch (style) {
        case MessageStyle::Stop:
            return QMessageBox::Critical;
        case MessageStyle::Information:
            return QMessageBox::Information;
        case MessageStyle::Question:
        case MessageStyle::YesNoCancel:
        case MessageStyle::KeepOrDiscard:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOfStyle(MessageStyle style) {
    switch (style) {
        case MessageStyle::Stop:
        case MessageStyle::Information:
            return QMessageBox::Ok;
        case MessageStyle::Question:
        case MessageStyle::KeepOrDiscard:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageStyle::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

MessageAnswer AnswerOf(int button) {
    if (button == QMessageBox::Yes) return MessageAnswer::Yes;
    if (button == QMessageBox::No) return MessageAnswer::No;
    if (button == QMessageBox::Cancel) return MessageAnswer::Cancel;
    // Ok lands here, as does any other result.
    return MessageAnswer::Ok;
}

}  // namespace

MessageAnswer QtMessageBox::Show(const std::string& text, const std::string& title,
                                 MessageStyle style) {
    const QMessageBox::StandardButtons buttons = ButtonsOfStyle(style);
    QMessageBox box(IconOfStyle(style), QString::fromStdString(title),
                    QString::fromStdString(NormaliseLineBreaks(text)), buttons,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    if (style == MessageStyle::KeepOrDiscard) {
        // Only the labels change: starting a new story is still answered as Yes, keeping the old
        // one as No.
        box.button(QMessageBox::Yes)->setText(QTr("&Start a new story"));
        box.button(QMessageBox::No)->setText(QTr("&Keep it"));
        // Enter and Escape both choose No, so a hasty key press keeps the story.
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    } else {
        // Question and YesNoCancel default to Yes; Stop and Information have only Ok.
        box.setDefaultButton(buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes
                                                                : QMessageBox::Ok);
    }
    return AnswerOf(box.exec());
}

}  // namespace zt
