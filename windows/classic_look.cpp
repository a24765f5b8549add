// Fonts, colours, control makers and centring shared by the main and play windows.
#include "windows/classic_look.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "language/translate.h"
#include "session/player_text.h"
#include "windows/window_frame.h"
#include "windows/window_words.h"

namespace zt {
namespace {

constexpr int kPictureSize = 50;

// The frame around `window`: as the window manager drew it once the window has been on screen,
// before that as it answers a request for it. Where there is no answer the window borrows the
// frame of a window on screen, which the same window manager draws alike; with none, it has none.
QMargins OuterFrame(QWidget& window) {
    // Each margin is the gap between the outer edge and the client edge on that side. QRect's
    // right() and bottom() are one less than left plus width and top plus height, but both
    // rectangles share that offset, so it cancels out: an outer left of 100 and an inner left of
    // 104 give 4.
    const auto drawnFrame = [](const QWidget& framed) {
        const QRect outer = framed.frameGeometry();
        const QRect inner = framed.geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    };
    // Equal geometries mean that no frame has been reported for the window, so even a visible
    // window then goes on to the estimates below.
    if (window.isVisible() && window.frameGeometry() != window.geometry()) {
        return drawnFrame(window);
    }
    const QMargins expected = ExpectedFrame(window);
    if (!expected.isNull()) return expected;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other->isVisible() && other->frameGeometry() != other->geometry()) {
            return drawnFrame(*other);
        }
    }
    return {};
}

}  // namespace

// Each value is divided on its own and loses its fraction, so a right edge can fall a pixel short
// of the converted sum: left 20 and width 25 give 1 + 1 = 2 pixels, while 45 twips would give 3.
QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(PixelsFromTwips(left), PixelsFromTwips(top), PixelsFromTwips(width),
                 PixelsFromTwips(height));
}

QFont ClassicFont(double points, bool italic) {
    QFont font;
    // Liberation Sans keeps Arial's widths, the nearest to the old bitmap font; DejaVu is wider.
    font.setFamilies({"MS Sans Serif", "Liberation Sans", "Arial", "DejaVu Sans"});
    // The hint steers Qt's choice of a substitute when none of the listed families is installed.
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setItalic(italic);
    font.setPointSizeF(points);
    return font;
}

void UseClassicFrame(QDialog& window) {
    // This replaces the whole set of flags, and Qt hides a visible widget when its window flags
    // change, so it belongs before the window is shown.
    window.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
}

void PaintGreyFace(QWidget& window) {
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, kLightGrey);
    palette.setColor(QPalette::Button, kLightGrey);
    window.setPalette(palette);
    // A child widget fills its own background from the palette only with this set; otherwise its
    // parent's would show through.
    window.setAutoFillBackground(true);
}

void SetTextColour(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    // Labels draw with WindowText, while entry fields and lists draw with Text, so setting both
    // serves either kind of widget.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget.setPalette(palette);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(text);
    label->setGeometry(place);
    return label;
}

QString IsolatedText(const QString& typed) {
    return QString::fromStdString(Isolated(typed.toStdString()));
}

QString InItsOwnOrder(const QString& path) {
    return InterfaceRightToLeft() ? IsolatedText(path) : path;
}

std::string InItsOwnOrder(const std::string& path) {
    return InterfaceRightToLeft() ? Isolated(path) : path;
}

namespace {

constexpr double kShrinkStep = 0.25;

// Measures the text at the label's inner width but with practically unlimited height (1 << 20
// pixels), so wrapped text reports the full height it needs, which is then compared with the real
// room. Without wrapping, a long line shows up as too much width instead.
bool LabelFits(const QLabel& label, const QFont& font) {
    const QRect room = label.contentsRect();
    const int flags =
        static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    const QRect needed =
        QFontMetrics(font).boundingRect(QRect(0, 0, room.width(), 1 << 20), flags, label.text());
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// The room for a button's caption: the button less its frame on each side.
int CaptionRoom(const QPushButton& button) {
    return button.width() -
           2 * button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
}

// The caption as drawn: an access key's "&" is not.
QString DrawnCaption(const QPushButton& button) {
    // Only an "&" not followed by another is removed, so "&OK" measures as "OK" and the pair in "A
    // && B" leaves the single "&" that is drawn.
    return QString(button.text()).remove(QRegularExpression("&(?!&)"));
}

}  // namespace

int LineSpacing(const QFont& font, const QStringList& lines) {
    const QFontMetrics metrics(font);
    int spacing = metrics.lineSpacing();
    for (const QString& line : lines) {
        // A text layout brings in the substitute fonts for characters that `font` lacks, so its
        // line height shows what the font's own metrics miss. Heights are rounded up, 17.2 to 18,
        // so that lines do not overlap.
        QTextLayout layout(line, font);
        layout.beginLayout();
        const QTextLine drawn = layout.createLine();
        if (drawn.isValid())
            spacing = std::max(spacing, static_cast<int>(std::ceil(drawn.height())));
        layout.endLayout();
    }
    return spacing;
}

bool LinesFit(const QFont& font, const QStringList& lines, const QSize& area,
              const QRect& keepClear) {
    const QFontMetrics metrics(font);
    const int spacing = LineSpacing(font, lines);
    if (spacing * lines.size() > area.height()) return false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRect line(0, static_cast<int>(i) * spacing, metrics.horizontalAdvance(lines[i]),
                         metrics.height());
        if (line.width() > area.width() || line.intersects(keepClear)) return false;
    }
    return true;
}

void ShrinkToFit(QPushButton& button, double smallest) {
    QFont font = button.font();
    const QString caption = DrawnCaption(button);
    // The next size is tested before it is taken, so the font never steps below `smallest`: from 8
    // points with a limit of 6 it stops at 6, even if the caption is still too wide. A font sized
    // in pixels reports -1 points and is left alone.
    while (QFontMetrics(font).horizontalAdvance(caption) > CaptionRoom(button) &&
           font.pointSizeF() - kShrinkStep >= smallest) {
        font.setPointSizeF(font.pointSizeF() - kShrinkStep);
    }
    if (font != button.font()) button.setFont(font);
}

void WidenAboutCentre(QLabel& label, int widest) {
    // The label's own margins are added to the text: 130 pixels of text in a label 100 wide with
    // 96 inside need 134.
    const int needed = label.fontMetrics().horizontalAdvance(label.text()) + label.width() -
                       label.contentsRect().width();
    if (needed <= label.width()) return;
    const int width = std::min(needed, widest);
    label.setGeometry(label.geometry().center().x() - width / 2, label.y(), width, label.height());
}

void ShrinkToFit(QLabel& label, double smallest) {
    QFont font = label.font();
    while (!LabelFits(label, font) && font.pointSizeF() - kShrinkStep >= smallest) {
        font.setPointSizeF(font.pointSizeF() - kShrinkStep);
    }
    if (font != label.font()) label.setFont(font);
}

QFont FontFittingLines(QFont font, const QStringList& lines, const QSize& area,
                       const QRect& keepClear) {
    // Line spacing is worked out afresh at each size. At the smallest size the lines may still not
    // fit, which a caller can learn from LinesFit.
    while (!LinesFit(font, lines, area, keepClear) &&
           font.pointSizeF() - kShrinkStep >= kSmallestPoints) {
        font.setPointSizeF(font.pointSizeF() - kShrinkStep);
    }
    return font;
}

QPushButton* MakePictureButton(QWidget* parent, const char* name, const char* picture,
                               const QString& what, const QString& whatItDoes, const QRect& place) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(QString::fromLatin1(picture)));
    button->setIconSize(QSize(kPictureSize, kPictureSize));
    button->setAccessibleName(what);
    button->setToolTip(whatItDoes);
    // Enter presses the button that has the focus, in the main window as in the dialogs.
    button->setAutoDefault(true);
    button->setGeometry(place);
    return button;
}

QPushButton* AddOkButton(QWidget& container, const QRect& place, QDialog& window) {
    auto* button = new QPushButton(QTr("&OK"), &container);
    button->setObjectName(QStringLiteral("cmdOK"));
    button->setGeometry(place);
    // The fit is measured against the button's width, so the caption and geometry must be set
    // first.
    ShrinkToFit(*button);
    QObject::connect(button, &QPushButton::clicked, &window, &QDialog::accept);
    return button;
}

void CentreOnScreen(QWidget& window) {
    const QRect area = window.screen()->geometry();
    const QMargins frame = OuterFrame(window);
    const QSize outer = window.size().grownBy(frame);
    // The client area is placed inside where the frame goes, so no frame position rule applies.
    const QPoint client(area.x() + (area.width() - outer.width()) / 2 + frame.left(),
                        area.y() + (area.height() - outer.height()) / 2 + frame.top());
    // setGeometry places the client area, hence the frame's left and top in the offset. On a
    // screen 1920 wide starting at 0, a client 800 wide with 4-pixel sides has an outer width of
    // 808 and starts at 556 + 4 = 560.
    window.setGeometry(QRect(client, window.size()));
}

void Announce(QWidget& widget, QAccessible::Event change) {
    QAccessibleEvent event(&widget, change);
    QAccessible::updateAccessibility(&event);
}

void ShowNote(QWidget& widget, const QString& note) {
    QToolTip::showText(widget.mapToGlobal(QPoint(0, widget.height())), note, &widget);
}

// State flows from the action to the button, and clicks flow back. setChecked emits no clicked
// signal, so copying the state cannot trigger the action again.
void FollowAction(QPushButton& button, QAction& action) {
    const auto follow = [&button, &action] {
        button.setEnabled(action.isEnabled());
        button.setChecked(action.isChecked());
        button.setToolTip(action.toolTip());
    };
    // The changed signal reports only later changes, so the present state is copied once here.
    follow();
    // With the button as context, the connection ends when the button is destroyed, so the
    // captured reference is not used after that.
    QObject::connect(&action, &QAction::changed, &button, follow);
    QObject::connect(&button, &QPushButton::clicked, &action, &QAction::trigger);
}

}  // namespace zt
