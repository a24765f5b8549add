// The About window: the maker's logo, the program's icon, name, version and product code, framed
// in the middle of a full-screen blue gradient.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>
#include <vector>

class QLabel;
class QPaintEvent;
class QResizeEvent;

namespace zt {

// One horizontal band of the gradient: it spans from one pixel above its start value `y` down to
// `bottom`, filled with pure blue of strength `blue` (0 to 255).
struct GradientBand {
    int y = 0;
    double bottom = 0;
    int blue = 0;
};

// The bands, in drawing order, that fill a client area `height` pixels high from bright blue at
// the top to black at the bottom; each later band is drawn over the overlap with the one before.
std::vector<GradientBand> GradientBands(int height);

// The line under the frame that names the player's own story folder, the home folder as "~".
QString AboutFolderLine();

class About16 : public QDialog {
    Q_OBJECT

  public:
    // `icon` is the main window's icon; `productCode` fills lblKey and may be empty.
    About16(const QIcon& icon, const QString& productCode, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    // The panel stays in the middle of the window at any size, maximized or restored.
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Keeps the folder line centred just below the frame.
    void PlaceFolderLine();

    QWidget* frame_ = nullptr;
    QLabel* folderLine_ = nullptr;
};

// Opens the About window modally over `parent`, with the program's product code, and discards it
// once closed.
void ShowAbout(QWidget* parent, const QIcon& icon);

}  // namespace zt
