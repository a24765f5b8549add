// The stories a party plays one after another: one story file again and again, or the stories of
// one folder in the list's order, each once.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/story.h"

namespace zt {

class StoryQueue {
  public:
    // One story file, played as often as the host asks.
    static StoryQueue OfFile(const std::string& path);
    // The story files of `folder` that the story list takes, in its order; empty when none.
    static StoryQueue OfFolder(const std::string& folder);

    bool Empty() const { return paths_.empty(); }
    // False once every story has been handed out, a single file never.
    bool HasMore() const { return repeat_ || next_ < paths_.size(); }
    // The next story, read from its file now; nothing once the list is over.
    std::optional<StorySource> Next();

  private:
    std::vector<std::string> paths_;
    bool repeat_ = false;
    std::size_t next_ = 0;
};

}  // namespace zt
