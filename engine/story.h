// The story engine: loads a story file and walks its requests and repeats one step at a time.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "interfaces/message_box.h"
#include "interfaces/story_window.h"

namespace zt {

enum class StoryStatus {
    NotLoaded,         // nothing loaded yet, or the story file could not be opened
    AwaitingResponse,  // a request is on show
    Finished,          // the finished story is on show
    Corrupt,           // a malformed markup was reported and holds the story up
};

// The rules of play. Passive: the front end calls it, and it answers only through the window and
// the message-box service it was given.
class Story {
  public:
    Story(StoryWindow& window, MessageBoxService& messages, const Catalogue& catalogue);

    // Reads the chosen story file and runs the first step.
    void LoadStory();
    // One step: literal text and repeats up to the next request, the end, or a malformed markup.
    void ParseNextRequest();
    // The click of Next Response: takes the response box's text and runs the next step.
    void AcceptResponse();
    // Spaces the sentences of the finished story and shows it.
    void AddSentenceSpacing();
    // "Big" in any letter case steps the type size up; any other word steps it down.
    void ChangeFontSize(std::string_view direction);

    const std::string& Author() const { return author_; }
    std::string_view Remaining() const { return std::string_view(remaining_).substr(position_); }
    const std::string& Finished() const { return finished_; }
    int TagCount() const { return static_cast<int>(tagDigits_.size()); }
    int StoredTagCount() const { return static_cast<int>(responses_.size()); }
    int FontStep() const { return fontStep_; }
    StoryStatus Status() const { return status_; }

  private:
    enum class Fault { OpenBracket = 1, EmptyBrackets, TagOnly, OpenBrace, EmptyBraces, NoSuchTag };

    // Where the next `mark` lies at or after the current position; `cache` remembers the last
    // answer, so that the whole story is scanned once however many steps it takes.
    std::size_t FindNext(char mark, std::size_t& cache) const;
    // Puts the request at `open` on show, or reports its fault.
    void TakeRequest(std::size_t open);
    // Substitutes the repeat at `open`; returns false after reporting a fault.
    bool TakeRepeat(std::size_t open);
    void FinishStory();
    void ReportCorrupt(Fault fault, const std::string& detail);
    void ReportCorrupt(const std::string& reasonLine);
    void ReportOpenFailure();

    StoryWindow& window_;
    MessageBoxService& messages_;
    const Catalogue& catalogue_;

    std::string author_;
    std::string remaining_;  // the joined story text; only what lies from position_ on remains
    std::size_t position_ = 0;
    std::size_t nextBracket_ = std::string::npos;
    std::size_t nextBrace_ = std::string::npos;
    std::string finished_;
    std::vector<char> tagDigits_;              // TagDigits(1 .. TagCount)
    std::vector<std::string> responses_;       // Responses(1 .. StoredTagCount)
    std::array<int, 10> firstTagWithDigit_{};  // 1-based entry per digit; 0 = none yet
    int fontStep_ = 1;
    StoryStatus status_ = StoryStatus::NotLoaded;
};

// The size in points that a font step shows; steps past either end are taken back to the end.
double FontSizeForStep(int step);

}  // namespace zt
