// List lines are plain text in the order they were added; one line at a time can be chosen.
#include "windows/game_list.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>

#include "windows/window_words.h"

namespace zt {
namespace {

// Lines no wider than the list, so that a long title is drawn cut short with an ellipsis rather
// than running on under a scroll bar.
class ListWideLines : public QStyledItemDelegate {
  public:
    explicit ListWideLines(QListWidget& list) : QStyledItemDelegate(&list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize wanted = QStyledItemDelegate::sizeHint(option, index);
        return {std::min(wanted.width(), list_.viewport()->width()), wanted.height()};
    }

  private:
    QListWidget& list_;
};

}  // namespace

GameList::GameList(QWidget* parent, const char* name, const QRect& place) : QListWidget(parent) {
    setObjectName(name);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every line has the same font and height; the list need not measure each of thousands.
    setUniformItemSizes(true);
    setGeometry(place);
    // A title too long for the list ends in an ellipsis, with the whole of it in its tooltip.
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new ListWideLines(*this));
    // The lines are measured again when the list grows with the window.
    setResizeMode(QListView::Adjust);
    setAccessibleName(QTr("Zanytales"));
    setAccessibleDescription(
        QTr("Choose a Zanytale, then press Enter or the Play button to play it"));
}

void GameList::AddItem(const std::string& text) {
    addItem(QString::fromStdString(text));
}

void GameList::AddItems(std::span<const std::string> texts) {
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

bool GameList::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QListWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QListWidgetItem* line = itemAt(help->pos());
    if (line == nullptr) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(help->globalPos(), line->text(), viewport(), visualItemRect(line));
    return true;
}

int GameList::SelectedPosition() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.front());
}

}  // namespace zt
