// The list that the catalogue fills with story titles (the main window's lstGames).
#pragma once

#include <string>

namespace zt {

class TitleList {
  public:
    virtual ~TitleList() = default;
    // Adds a line at the end; the list keeps lines in the order they were added.
    virtual void AddItem(const std::string& text) = 0;
};

}  // namespace zt
