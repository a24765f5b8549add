// The look the windows share: twips, fonts, colours, plain-text labels, players' text isolated,
// picture buttons, centring, and telling a screen reader of a change.
#pragma once

#include <QAccessible>
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <string>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace zt {

inline const QColor kLightGrey(192, 192, 192);
inline const QColor kBlue(0, 0, 255);
inline const QColor kWhite(255, 255, 255);

// Layouts are drawn in twips; 15 twips make one device-independent pixel.
constexpr int PixelsFromTwips(int twips) {
    return twips / 15;
}
QRect TwipsRect(int left, int top, int width, int height);

// MS Sans Serif bold, or the closest installed bold sans-serif, at exactly `points`.
QFont ClassicFont(double points, bool italic = false);

// A dialog's frame as the game's windows have it: title bar with the control menu, minimise and
// maximise buttons, close box and a sizable border.
void UseClassicFrame(QDialog& window);

// The window's light grey face, which its buttons and frames share.
void PaintGreyFace(QWidget& window);
void SetTextColour(QWidget& widget, const QColor& colour);

// A label that shows its text as plain text, never as markup, from its top left corner.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place);

// What a player typed, a name or a word, as a label shows it amid other words: isolated, so that
// a right-to-left name keeps its own order and leaves the words around it in theirs.
QString IsolatedText(const QString& typed);
// A path or an address put in a sentence: isolated where the sentence reads right to left, so
// that its slashes and dots stay in their places; in a left-to-right language it goes in as it is.
QString InItsOwnOrder(const QString& path);
std::string InItsOwnOrder(const std::string& path);

// The smallest type any text is shrunk to; below it nothing can be read anyway.
inline constexpr double kSmallestPoints = 6;

// Where the intended font is missing, a wider one may stand in for it. These make the text fit
// the room it was laid out for, stepping the point size down a quarter point at a time, and
// leave a font that already fits as it is.
// `label`'s text, wrapped if the label wraps, within the label, down to `smallest` points.
void ShrinkToFit(QLabel& label, double smallest = kSmallestPoints);
// `button`'s caption within its frame, down to `smallest` points.
void ShrinkToFit(QPushButton& button, double smallest = kSmallestPoints);
// A one-line centred `label` too narrow for its text widens about its centre to fit it, up to
// `widest` pixels; one wide enough stays as it is.
void WidenAboutCentre(QLabel& label, int widest);
// How far apart `lines` are drawn in `font`: its line spacing, or more where a script the font
// lacks is drawn in a taller one.
int LineSpacing(const QFont& font, const QStringList& lines);
// Whether `lines`, drawn from the top one line apart, fit within `area` clear of `keepClear`.
bool LinesFit(const QFont& font, const QStringList& lines, const QSize& area,
              const QRect& keepClear);
// `lines`, drawn from the top one line apart, within `area` and clear of `keepClear`.
QFont FontFittingLines(QFont font, const QStringList& lines, const QSize& area,
                       const QRect& keepClear);

// A captionless 3D button showing a 50 x 50 picture; `what` names it for screen readers and
// `whatItDoes` is its tooltip.
QPushButton* MakePictureButton(QWidget* parent, const char* name, const char* picture,
                               const QString& what, const QString& whatItDoes, const QRect& place);

// The "&OK" button `cmdOK` at `place` in `container`; a click accepts `window`.
QPushButton* AddOkButton(QWidget& container, const QRect& place, QDialog& window);

// Tells a screen reader that `widget` changed as `change` says, so that it reads it out.
void Announce(QWidget& widget, QAccessible::Event change);

// Says `note` briefly in a tooltip under `widget`'s bottom left corner: what just happened that
// the player did not see happen.
void ShowNote(QWidget& widget, const QString& note);

// `button` does what `action` does, and is enabled, checked and explained as it is.
void FollowAction(QPushButton& button, QAction& action);

// Moves the window so that its outer size, frame included, sits in the middle of its screen.
void CentreOnScreen(QWidget& window);

}  // namespace zt
