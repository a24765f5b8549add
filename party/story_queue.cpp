// The queue reads each story when its turn comes, so a file edited meanwhile plays as it is now.
#include "party/story_queue.h"

#include "catalogue/catalogue.h"
#include "fileutil/folders.h"
#include "loader/story_loader.h"

namespace zt {

StoryQueue StoryQueue::OfFile(const std::string& path) {
    StoryQueue queue;
    queue.paths_.push_back(path);
    queue.repeat_ = true;
    return queue;
}

StoryQueue StoryQueue::OfFolder(const std::string& folder) {
    StoryQueue queue;
    const std::string prefix = WithTrailingSeparator(folder);
    for (const std::string& name : ListStoryFiles(prefix)) queue.paths_.push_back(prefix + name);
    return queue;
}

std::optional<StorySource> StoryQueue::Next() {
    if (!HasMore()) return std::nullopt;
    const std::string& path = paths_[repeat_ ? 0 : next_++];
    // A story played directly is listed under its own first line, as the terminal lists it.
    return LoadStorySource(path, "");
}

}  // namespace zt
