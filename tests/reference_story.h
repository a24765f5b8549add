// A literal, deliberately slow second player of stories, written step by step from the rules of
// play, against which the real engine is compared.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/story.h"
#include "interfaces/message_box.h"
#include "tests/test_support.h"

namespace zt::reference {

// A story file as its lines (title, author, story lines); nothing when it cannot be opened.
using StoryLines = std::optional<std::vector<std::string>>;

// Two spaces after each sentence end, by rewriting the whole text at every mark: all "." first,
// then "!", then "?". A mark followed by anything but a space is left as written.
std::string AddSentenceSpacingLiterally(std::string finished);

// Plays one story the slow way: 1-based positions, a fresh copy of the remaining text at every
// markup, a linear search of the tag tables. It drives the play window's classic controls and
// message boxes directly, so that it and the story core seen through a ClassicWindow are recorded
// alike.
class ReferenceStory {
  public:
    ReferenceStory(testing::ClassicControls& window, MessageBoxService& messages, std::string title,
                   std::string path);

    // The story file is handed over as lines instead of being read from disk.
    void LoadStory(const StoryLines& file);
    void ParseNextRequest();
    void AcceptResponse(const std::string& typed);
    void AddSentenceSpacing();
    void ChangeFontSize(std::string_view direction);

    const std::string& Author() const { return author_; }
    const std::string& Remaining() const { return remaining_; }
    const std::string& Finished() const { return finished_; }
    int TagCount() const { return tagCount_; }
    int StoredTagCount() const { return storedTagCount_; }
    int FontStep() const { return fontStep_; }
    StoryStatus Status() const { return status_; }

  private:
    void Fail(int code, const std::string& detail);
    void ShowCorruptReport(const std::string& reasonLine);
    void ShowOpenFailure();

    testing::ClassicControls& window_;
    MessageBoxService& messages_;
    std::string title_;
    std::string path_;

    std::string author_;
    std::string remaining_;
    std::string finished_;
    int tagCount_ = 0;
    int storedTagCount_ = 0;
    // Entries 1 .. TagCount; element 0 is unused, and the tables grow past ten entries.
    std::vector<std::string> tagDigits_{std::string()};
    std::vector<std::string> responses_{std::string()};
    int fontStep_ = 1;
    StoryStatus status_ = StoryStatus::NotLoaded;
};

}  // namespace zt::reference
