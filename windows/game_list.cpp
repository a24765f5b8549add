// List lines are plain text in the order they were added; one line at a time can be chosen.
#include "windows/game_list.h"

namespace zt {

GameList::GameList(QWidget* parent, const char* name, const QRect& place) : QListWidget(parent) {
    setObjectName(name);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every line has the same font and height; the list need not measure each of thousands.
    setUniformItemSizes(true);
    setGeometry(place);
}

void GameList::AddItem(const std::string& text) {
    addItem(QString::fromStdString(text));
}

int GameList::SelectedPosition() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.front());
}

}  // namespace zt
