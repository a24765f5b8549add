// The About window: the maker's logo, the program's icon, name, version and product code, framed
// in the middle of a full-screen blue gradient.
#include "windows/about_window.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

#include "catalogue/story_folders.h"
#include "common/app_values.h"
#include "fileutil/folders.h"
#include "language/translate.h"
#include "windows/classic_look.h"
#include "windows/growing_layout.h"
#include "windows/window_words.h"

namespace zt {

namespace {

const QSize kLogoSize(260, 130);
const QSize kIconSize(32, 32);
constexpr int kFolderLineGap = 8;

// The maker's details: who made it, and a few plain words about the program in the address,
// e-mail and notice places.
// In English; looked up at use.
const char* const kStreetLine = N_("A word game in C++ and Qt");
const char* const kTownLine = N_("Stories: .ZTB files beside it");
const char* const kMailLine = N_("Help: see the Help menu");
const QString kNotice = QStringLiteral("(c) 2026 ") + QString::fromStdString(MakerTitle);

// A raised, opaque grey panel, or with `sunken` a recessed frame, at `place` in `container`.
QFrame* AddPanel(QWidget& container, const QString& name, const QRect& place, bool sunken = false) {
    auto* panel = new QFrame(&container);
    panel->setObjectName(name);
    panel->setGeometry(place);
    panel->setFrameStyle(sunken ? QFrame::Box | QFrame::Sunken : QFrame::Panel | QFrame::Raised);
    panel->setAutoFillBackground(true);
    return panel;
}

QPixmap Logo() {
    QPixmap logo(kLogoSize);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    QSvgRenderer(QStringLiteral(":/pictures/quorvane-logo.svg")).render(&painter);
    return logo;
}

// The top panel: the maker's logo, which hides the panel's own caption.
void AddLogoPanel(QWidget& frame) {
    QFrame* panel = AddPanel(frame, QStringLiteral("Panel3D1"), TwipsRect(120, 180, 3975, 2175));
    QLabel* logo = MakeLabel(panel, "Image1", {}, TwipsRect(60, 120, 3900, 1950));
    logo->setPixmap(Logo());
}

// The middle panel: icon, name and version, notice, the maker's lines and the product code.
void AddDetailsPanel(QWidget& frame, const QIcon& icon, const QString& productCode) {
    QFrame* panel = AddPanel(frame, QStringLiteral("Panel3D2"), TwipsRect(120, 2400, 3975, 2175));
    ShrinkToFit(*MakeLabel(panel, "Label2", QTr(kMailLine), TwipsRect(420, 1860, 3015, 195)));
    QLabel* notice = MakeLabel(panel, "Label1", kNotice, TwipsRect(840, 600, 3015, 195));
    notice->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    notice->setFont(ClassicFont(8.25, true));
    QLabel* name = MakeLabel(panel, "lblProgname",
                             QFill(QTr("{program} (version {version})"),
                                   {{"program", QString::fromStdString(AppName)},
                                    {"version", QString::fromStdString(AppVersion)}}),
                             TwipsRect(900, 120, 3015, 435));
    name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SetTextColour(*name, QColor(255, 255, 0));

    QFrame* block =
        AddPanel(*panel, QStringLiteral("Frame3D1"), TwipsRect(180, 840, 3675, 915), true);
    MakeLabel(block, "lblMe", QString::fromStdString(MakerTitle), TwipsRect(180, 120, 1815, 195));
    MakeLabel(block, "lblKey", productCode, TwipsRect(1980, 120, 795, 255));
    // A longer language's lines shrink to their places.
    ShrinkToFit(*MakeLabel(block, "lblStreet", QTr(kStreetLine), TwipsRect(180, 360, 3195, 255)));
    ShrinkToFit(*MakeLabel(block, "lblTown", QTr(kTownLine), TwipsRect(180, 600, 3135, 255)));

    QFrame* iconBox = AddPanel(*panel, QStringLiteral("Panel3D4"), TwipsRect(180, 120, 615, 615));
    MakeLabel(iconBox, "imgIcon", {}, TwipsRect(60, 60, 480, 480))
        ->setPixmap(icon.pixmap(kIconSize));
}

// The bottom panel: the contribution request, left empty, over the OK button.
void AddClosingPanel(QWidget& frame, QDialog& window) {
    QFrame* panel = AddPanel(frame, QStringLiteral("Panel3D3"), TwipsRect(120, 4620, 3975, 1515));
    QLabel* request = MakeLabel(panel, "Label3", {}, TwipsRect(120, 60, 3735, 915));
    request->setWordWrap(true);
    request->setFont(ClassicFont(9.75));
    SetTextColour(*request, QColor(0, 0, 255));
    AddOkButton(*panel, TwipsRect(1440, 900, 975, 495), window)->setFocus();
}

}  // namespace

std::vector<GradientBand> GradientBands(int height) {
    std::vector<GradientBand> bands;
    if (height <= 0) return bands;
    const double bandHeight = height / 64.0;
    // std::nearbyint rounds a halfway value to the even neighbour. Under 32 pixels high the step
    // would round to 0; a step of one pixel still fills the area.
    const int step = std::max(1, static_cast<int>(std::nearbyint(bandHeight)));
    for (int y = 0; y <= height; y += step) {
        const double blue = 255.0 - static_cast<double>(y * 255) / height;
        bands.push_back({y, y + bandHeight, static_cast<int>(std::nearbyint(blue))});
    }
    return bands;
}

About16::About16(const QIcon& icon, const QString& productCode, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("About16"));
    setWindowTitle(QString());
    setFont(ClassicFont(8.25));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, kLightGrey);
    setPalette(grey);
    // The restored size and place; the window opens maximized, so it already covers the screen.
    resize(TwipsRect(0, 0, 4800, 6225).size());
    CentreOnScreen(*this);
    setWindowState(Qt::WindowMaximized);

    // The window has no title, so screen readers are told what it is.
    setAccessibleName(
        QFill(QTr("About {program}"), {{"program", QString::fromStdString(AppName)}}));
    QFrame* frame =
        AddPanel(*this, QStringLiteral("fraQuorvane"), TwipsRect(180, 0, 4335, 6255), true);
    frame_ = frame;
    // Opening maximized, the window covers the screen; the frame starts in its middle.
    const QSize screen = this->screen()->geometry().size();
    frame->move((screen.width() - frame->width()) / 2, (screen.height() - frame->height()) / 2);
    AddLogoPanel(*frame);
    AddDetailsPanel(*frame, icon, productCode);
    AddClosingPanel(*frame, *this);
    KeepFixedPlaces(*frame);
    // Beside the frame, which keeps its old panels: where the player's own stories go.
    folderLine_ = MakeLabel(this, "lblFolder", AboutFolderLine(), {});
    SetTextColour(*folderLine_, kWhite);
    folderLine_->adjustSize();
    PlaceFolderLine();
}

QString AboutFolderLine() {
    return QFill(
        QTr("Your stories: {folder}"),
        {{"folder", InItsOwnOrder(QString::fromStdString(WithHomeAsTilde(UserStoryFolder())))}});
}

void About16::PlaceFolderLine() {
    folderLine_->move(frame_->x() + (frame_->width() - folderLine_->width()) / 2,
                      frame_->geometry().bottom() + 1 + kFolderLineGap);
}

void About16::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    frame_->move((width() - frame_->width()) / 2, (height() - frame_->height()) / 2);
    PlaceFolderLine();
}

void About16::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    for (const GradientBand& band : GradientBands(height())) {
        painter.fillRect(QRectF(QPointF(-1, band.y - 1), QPointF(width(), band.bottom)),
                         QColor(0, 0, band.blue));
    }
}

void ShowAbout(QWidget* parent, const QIcon& icon) {
    About16 window(icon, QString::fromStdString(ProductCode), parent);
    window.exec();
}

}  // namespace zt
