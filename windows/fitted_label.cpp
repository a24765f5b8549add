// The elided one-line label: drawn like a QLabel, with the elision worked out at each paint.
#include "windows/fitted_label.h"

#include <QPainter>
#include <QStyle>

namespace zt {

FittedLabel::FittedLabel(QWidget* parent, const char* name, const QRect& place) : QLabel(parent) {
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setGeometry(place);
}

void FittedLabel::SetText(const QString& text) {
    setText(text);
    setToolTip(ShownText() == text ? QString() : text);
}

QString FittedLabel::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void FittedLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                          isEnabled(), ShownText(), foregroundRole());
}

}  // namespace zt
