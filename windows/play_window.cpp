// The play window's controls, from the bottom of the stack up, and its buttons wired to the story.
#include "windows/play_window.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

#include "windows/classic_look.h"
#include "windows/help_windows.h"
#include "windows/picture_box.h"
#include "windows/pictures.h"
#include "windows/story_printer.h"

namespace zt {
namespace {

const QSize kClientSize(PixelsFromTwips(8535), PixelsFromTwips(6090));

QFrame* MakePanel(QWidget* parent, const char* name, QFrame::Shadow bevel, const QRect& place) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | bevel);
    panel->setGeometry(place);
    return panel;
}

}  // namespace

PlayWindow::PlayWindow(const Catalogue& catalogue, MessageBoxService& messages, QWidget* parent)
    : QDialog(parent), story_(*this, messages, catalogue) {
    setObjectName("Play");
    setWindowTitle("ZANYTALES");
    UseClassicFrame(*this);
    PaintGreyFace(*this);
    setFont(ClassicFont(8.25));
    resize(kClientSize);
    BuildTitleCard();
    BuildStoryBox();
    BuildRequestArea();
    BuildButtonColumn();
    SetFocusOrder();
}

void PlayWindow::ShowModal() {
    CentreOnScreen(*this);
    story_.LoadStory();
    exec();
}

void PlayWindow::BuildTitleCard() {
    auto* backdrop = new PictureBox(this, "Image1", TwipsRect(240, 60, 2745, 2310));
    backdrop->SetPicture(kPlayBackdrop);
    lblTitle_ = MakeLabel(this, "lblTitle", "Title", TwipsRect(360, 780, 2235, 255));
    lblAuthor_ = MakeLabel(this, "lblAuthor", "(author)", TwipsRect(360, 1500, 2235, 315));
    QLabel* by = MakeLabel(this, "Label4", "by", TwipsRect(1380, 1140, 210, 195));
    for (QLabel* label : {lblTitle_, lblAuthor_, by}) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        SetTextColour(*label, kBlue);
    }
}

void PlayWindow::BuildStoryBox() {
    QFrame* panText = MakePanel(this, "panText", QFrame::Raised, TwipsRect(240, 2520, 6915, 3495));
    lblText_ = MakeLabel(panText, "lblText", "", TwipsRect(75, 75, 6765, 3345));
    // Word-wrapped in a box of fixed size: text past the bottom edge is cut off, never scrolled.
    lblText_->setWordWrap(true);
    lblText_->setAutoFillBackground(true);
    QPalette palette = lblText_->palette();
    palette.setColor(QPalette::Window, kBlue);
    palette.setColor(QPalette::WindowText, kWhite);
    lblText_->setPalette(palette);
}

void PlayWindow::BuildRequestArea() {
    auto* frame = new QGroupBox(this);
    frame->setObjectName("Frame3D1");
    frame->setGeometry(TwipsRect(3000, 120, 5175, 2295));
    MakeLabel(frame, "Label1", "Type of response needed", TwipsRect(120, 180, 2235, 255));
    MakeLabel(frame, "Label2", "Your response please", TwipsRect(120, 1020, 4095, 315));

    panNeed_ = MakeLabel(frame, "panNeed", "XXXXXXX", TwipsRect(120, 420, 4635, 375));
    panNeed_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panNeed_->setAlignment(Qt::AlignCenter);
    SetTextColour(*panNeed_, kBlue);

    QFrame* panUser = MakePanel(frame, "panUser", QFrame::Sunken, TwipsRect(120, 1260, 4635, 375));
    txtUser_ = new QLineEdit(panUser);
    txtUser_->setObjectName("txtUser");
    txtUser_->setGeometry(TwipsRect(15, 15, 4605, 345));
    txtUser_->setFrame(false);  // the panel around it is the bevel
    txtUser_->setMaxLength(std::numeric_limits<int>::max());
    QPalette palette = txtUser_->palette();
    palette.setColor(QPalette::Base, kLightGrey);
    palette.setColor(QPalette::Text, kBlue);
    txtUser_->setPalette(palette);

    cmdNext_ = new QPushButton("&Next Response", frame);
    cmdNext_->setObjectName("cmdNext");
    cmdNext_->setGeometry(TwipsRect(120, 1740, 1995, 435));
    cmdNext_->setDefault(true);
    connect(cmdNext_, &QPushButton::clicked, this, &PlayWindow::NextResponse);

    cmdHelp_ = new QPushButton("Parts of Speach &Help", frame);
    cmdHelp_->setObjectName("cmdHelp");
    cmdHelp_->setGeometry(TwipsRect(2760, 1740, 1995, 435));
    connect(cmdHelp_, &QPushButton::clicked, this, [this] { ShowEnglish(this); });
}

void PlayWindow::BuildButtonColumn() {
    cmdBig_ = MakePictureButton(this, "cmdBig", kBiggerPicture, "Larger type",
                                "Show the finished story in larger type",
                                TwipsRect(7320, 2520, 855, 855));
    connect(cmdBig_, &QPushButton::clicked, this, &PlayWindow::LargerType);
    cmdSmall_ = MakePictureButton(this, "cmdSmall", kSmallerPicture, "Smaller type",
                                  "Show the finished story in smaller type",
                                  TwipsRect(7320, 3360, 855, 855));
    connect(cmdSmall_, &QPushButton::clicked, this, &PlayWindow::SmallerType);
    cmdPrint_ = MakePictureButton(this, "cmdPrint", kPrintPicture, "Print",
                                  "Print the finished story", TwipsRect(7320, 4320, 855, 855));
    cmdPrint_->setEnabled(false);  // until the story is finished
    connect(cmdPrint_, &QPushButton::clicked, this, &PlayWindow::PrintStory);
    cmdDone_ = MakePictureButton(this, "cmdDone", kExitPicture, "Done",
                                 "Done: close this story and go back to the list",
                                 TwipsRect(7320, 5160, 855, 855));
    connect(cmdDone_, &QPushButton::clicked, this, &QDialog::accept);
}

void PlayWindow::SetFocusOrder() {
    setTabOrder(txtUser_, cmdNext_);
    setTabOrder(cmdNext_, cmdBig_);
    setTabOrder(cmdBig_, cmdSmall_);
    setTabOrder(cmdSmall_, cmdPrint_);
    setTabOrder(cmdPrint_, cmdDone_);
    setTabOrder(cmdDone_, cmdHelp_);
    txtUser_->setFocus();
}

void PlayWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

void PlayWindow::SetTitleCaption(const std::string& text) {
    lblTitle_->setText(QString::fromStdString(text));
}

void PlayWindow::SetAuthorCaption(const std::string& text) {
    lblAuthor_->setText(QString::fromStdString(text));
}

void PlayWindow::SetPromptCaption(const std::string& text) {
    panNeed_->setText(QString::fromStdString(text));
}

std::string PlayWindow::ResponseText() const {
    return txtUser_->text().toStdString();
}

void PlayWindow::SetResponseText(const std::string& text) {
    txtUser_->setText(QString::fromStdString(text));
}

void PlayWindow::FocusResponse() {
    txtUser_->setFocus();
}

void PlayWindow::SetStoryCaption(const std::string& text) {
    lblText_->setText(QString::fromStdString(text));
    cmdPrint_->setEnabled(true);
}

void PlayWindow::PrintStory() {
    PrintFinishedStory(this, lblTitle_->text(), lblAuthor_->text(), lblText_->text(),
                       lblText_->font().pointSizeF());
}

void PlayWindow::SetStoryFontSize(double points) {
    QFont font = lblText_->font();
    font.setPointSizeF(points);
    lblText_->setFont(font);
}

}  // namespace zt
