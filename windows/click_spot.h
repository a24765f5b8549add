// An invisible spot that answers a mouse click, like a label with no caption and no background.
#pragma once

#include <QWidget>

namespace zt {

class ClickSpot : public QWidget {
    Q_OBJECT

  public:
    ClickSpot(QWidget* parent, const char* name);

  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace zt
