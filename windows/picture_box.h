// An image box that draws one named SVG picture stretched to fill the box.
#pragma once

#include <QSvgRenderer>
#include <QWidget>
#include <string>

#include "windows/pictures.h"

namespace zt {

class PictureBox : public QWidget {
    Q_OBJECT

  public:
    // An empty box, until SetPicture gives it a picture.
    PictureBox(QWidget* parent, const char* name, const QRect& place);

    void SetPicture(const NamedPicture& picture);
    // The name of the picture on show; empty while the box is empty.
    const std::string& PictureName() const { return pictureName_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QSvgRenderer renderer_;
    std::string pictureName_;
};

}  // namespace zt
