// The three help windows: how to play, how to write a story file, and the parts of speech.
#pragma once

#include <QDialog>
#include <QStringList>

#include "language/translate.h"

class QShowEvent;

namespace zt {

// The paragraphs that HowPlay's Label1, Label2 and Label3 wrap, in that order.
QStringList HowPlayParagraphs();
// The lines that HowMake and English draw, from the top down.
QStringList HowMakeLines();
QStringList EnglishLines();

// The heading of the part that each help window adds below its own text, about the game as it is
// today on this computer, and the paragraphs of each window's part.
inline const char* const kTodayHeading = N_("On this computer");
QStringList HowPlayToday();
QStringList HowMakeToday();
QStringList EnglishToday();

// How to play: three wrapped paragraphs, at a fixed place on the screen.
class HowPlay : public QDialog {
    Q_OBJECT

  public:
    explicit HowPlay(QWidget* parent = nullptr);
};

// A help window that shows its fixed lines from the top-left corner, one label each, so that a
// screen reader finds them, and opens centred on the screen.
class DrawnLinesWindow : public QDialog {
    Q_OBJECT

  public:
    DrawnLinesWindow(QStringList lines, QWidget* parent);

  protected:
    // Lays the lines out one line height apart, in a type that fits the window and keeps clear
    // of the OK button at `okPlace`.
    void PlaceLines(const QRect& okPlace);
    void showEvent(QShowEvent* event) override;

  private:
    QStringList lines_;
};

// How to create a story file.
class HowMake : public DrawnLinesWindow {
    Q_OBJECT

  public:
    explicit HowMake(QWidget* parent = nullptr);
};

// The parts of speech that stories ask for.
class English : public DrawnLinesWindow {
    Q_OBJECT

  public:
    explicit English(QWidget* parent = nullptr);
};

// Each opens its help window modally over `parent` and discards it once closed.
void ShowHowPlay(QWidget* parent);
void ShowHowMake(QWidget* parent);
void ShowEnglish(QWidget* parent);

}  // namespace zt
