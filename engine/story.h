// The story engine: the rules of play over one story given as its lines, one step at a time.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/message_box.h"
#include "interfaces/story_window.h"

namespace zt {

enum class StoryStatus {
    NotLoaded,         // the story file could not be opened or read
    AwaitingResponse,  // a request is on show
    Finished,          // the finished story is on show
    Corrupt,           // a malformed markup was reported and holds the story up
};

// A story's author line and its story lines, decoded, the story lines joined as play reads them:
// a space before every line, so that a line end counts as one space.
struct StoryText {
    StoryText() = default;
    // From the author line and then the story lines; implicit, so that lines stand for a story.
    StoryText(std::vector<std::string> lines);
    // Joins one more story line on.
    void AddStoryLine(std::string_view line) {
        story += ' ';
        story += line;
    }

    std::string author;
    std::string story;
};

// What one story is, as the loader or any other front end hands it over.
struct StorySource {
    std::string title;  // the title the player chose it under, shown and named in reports
    std::string path;   // named in the heading of the corrupt-file report
    // The author and story; nothing when the file could not be read.
    std::optional<StoryText> text;
};

// The rules of play for one story. Passive: it opens no file and answers only through the window
// and the message-box service it was given. Playing a story again means making a new one.
class Story {
  public:
    // Shows the title, then the author and the first step; a story without lines reports that its
    // file could not be opened. The type size starts at step 1.
    Story(StoryWindow& window, MessageBoxService& messages, StorySource source);

    // Next Response with `typed` in the response box: takes the answer and runs the next step.
    void AcceptResponse(std::string_view typed);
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

    void Start(StoryText text);
    // One step: literal text and repeats up to the next request, the end, or a malformed markup.
    void ParseNextRequest();
    // Where the next `mark` lies at or after the current position; `cache` remembers the last
    // answer, so that the whole story is scanned once however many steps it takes.
    std::size_t FindNext(char mark, std::size_t& cache) const;
    // Puts the request at `open` on show, or reports its fault.
    void TakeRequest(std::size_t open);
    // Substitutes the repeat at `open`; returns false after reporting a fault.
    bool TakeRepeat(std::size_t open);
    void FinishStory();
    // Spaces the sentences of the finished story and shows it.
    void AddSentenceSpacing();
    void ReportCorrupt(Fault fault, std::string_view detail);
    void ReportCorrupt(std::string_view reasonLine);
    void ReportOpenFailure();

    StoryWindow& window_;
    MessageBoxService& messages_;
    std::string title_;
    std::string path_;

    std::string author_;
    std::string remaining_;  // the joined story text; only what lies from position_ on remains
    std::size_t position_ = 0;
    std::size_t nextBracket_ = std::string::npos;
    std::size_t nextBrace_ = std::string::npos;
    std::string finished_;
    std::string prompt_;  // the request on show, its room reused from one request to the next
    std::vector<char> tagDigits_;              // TagDigits(1 .. TagCount)
    std::vector<std::string> responses_;       // Responses(1 .. StoredTagCount)
    std::array<int, 10> firstTagWithDigit_{};  // 1-based entry per digit; 0 = none yet
    int fontStep_ = 1;
    StoryStatus status_ = StoryStatus::NotLoaded;
};

// The size in points that a font step shows; steps past either end are taken back to the end.
double FontSizeForStep(int step);

}  // namespace zt
