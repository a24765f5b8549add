// Drawing a picture box: the SVG is scaled to the box in both directions, as the pictures were.
#include "windows/picture_box.h"

#include <QPainter>

namespace zt {

PictureBox::PictureBox(QWidget* parent, const char* name, const QRect& place) : QWidget(parent) {
    setObjectName(name);
    setGeometry(place);
}

void PictureBox::SetPicture(const NamedPicture& picture) {
    renderer_.load(QString::fromLatin1(picture.resource));
    pictureName_ = picture.name;
    update();
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
    if (!renderer_.isValid()) return;
    QPainter painter(this);
    renderer_.render(&painter, QRectF(rect()));
}

}  // namespace zt
