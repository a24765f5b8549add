// The list that the catalogue fills with story titles (the main window's lstGames).
#pragma once

#include <span>
#include <string>

namespace zt {

class TitleList {
  public:
    virtual ~TitleList() = default;
    // Adds a line at the end; the list keeps lines in the order they were added.
    virtual void AddItem(const std::string& text) = 0;
    // Adds `texts` at the end in their order, as AddItem does one by one; a list that can take
    // many lines in one step more cheaply does so.
    virtual void AddItems(std::span<const std::string> texts) {
        for (const std::string& text : texts) AddItem(text);
    }
};

}  // namespace zt
