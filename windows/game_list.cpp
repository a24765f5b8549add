// List lines are plain text in the order they were added; one line at a time can be chosen.
#include "windows/game_list.h"

#include <QFocusEvent>

namespace zt {

GameList::GameList(QWidget* parent, const char* name, const QRect& place) : QListWidget(parent) {
    setObjectName(name);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every line has the same font and height; the list need not measure each of thousands.
    setUniformItemSizes(true);
    setGeometry(place);
    setAccessibleName("Zanytales");
    setAccessibleDescription("Choose a Zanytale, then press Enter or the Play button to play it");
}

void GameList::AddItem(const std::string& text) {
    addItem(QString::fromStdString(text));
}

void GameList::AddItems(const std::vector<std::string>& texts) {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts) lines << QString::fromStdString(text);
    addItems(lines);
}

void GameList::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    const bool byKeyboard =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (!byKeyboard || count() == 0 || !selectedItems().isEmpty()) return;
    setCurrentRow(currentRow() < 0 ? 0 : currentRow(), QItemSelectionModel::ClearAndSelect);
}

int GameList::SelectedPosition() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.front());
}

}  // namespace zt
