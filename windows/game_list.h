// The main window's list of story titles, which the catalogue fills.
#pragma once

#include <QListWidget>

#include "interfaces/title_list.h"

namespace zt {

class GameList : public QListWidget, public TitleList {
  public:
    GameList(QWidget* parent, const char* name, const QRect& place);

    void AddItem(const std::string& text) override;
    // One insertion for all of `texts`, so that the view is told of thousands of lines only once.
    void AddItems(std::span<const std::string> texts) override;
    // The list position of the selected line; -1 while none is selected.
    int SelectedPosition() const;

  protected:
    // Tabbing into the list chooses the line with the focus, so that Play then plays it.
    void focusInEvent(QFocusEvent* event) override;
    // The tooltip of a line is its whole title, which the list may show cut short.
    bool viewportEvent(QEvent* event) override;
};

}  // namespace zt
