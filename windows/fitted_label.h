// A one-line label that never loses the start of its text: what does not fit is elided at its end.
#pragma once

#include <QLabel>

class QPaintEvent;

namespace zt {

class FittedLabel : public QLabel {
  public:
    FittedLabel(QWidget* parent, const char* name, const QRect& place);

    // Shows `text` as plain text; when it is too wide, its end gives way to "…" and the whole
    // text goes into the tooltip. text() and the accessible name always hold the whole text.
    void SetText(const QString& text);
    // The text as drawn, elided or not.
    QString ShownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zt
