// Style values name an icon and a button set; the box shows its text as plain text.
#include "windows/qt_message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "common/text.h"

namespace zt {
namespace {

// The style value carries the icon in bits 4 to 6 and the button set in bits 0 to 2.
constexpr int kIconBits = 0x70;
constexpr int kButtonBits = 0x07;
constexpr int kYesNoCancelButtons = 3;
constexpr int kYesNoButtons = 4;

QMessageBox::Icon IconOfStyle(int style) {
    switch (style & kIconBits) {
        case 16:
            return QMessageBox::Critical;
        case 32:
            return QMessageBox::Question;
        case 48:
            return QMessageBox::Warning;
        case 64:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons ButtonsOfStyle(int style) {
    switch (style & kButtonBits) {
        case kYesNoCancelButtons:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case kYesNoButtons:
            return QMessageBox::Yes | QMessageBox::No;
        default:
            return QMessageBox::Ok;
    }
}

int AnswerOf(int button) {
    if (button == QMessageBox::Yes) return kAnswerYes;
    if (button == QMessageBox::No) return kAnswerNo;
    if (button == QMessageBox::Cancel) return kAnswerCancel;
    return kAnswerOk;
}

}  // namespace

int QtMessageBox::Show(const std::string& text, const std::string& title, int style) {
    const QMessageBox::StandardButtons buttons = ButtonsOfStyle(style);
    QMessageBox box(IconOfStyle(style), QString::fromStdString(title),
                    QString::fromStdString(NormaliseLineBreaks(text)), buttons,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
    return AnswerOf(box.exec());
}

}  // namespace zt
