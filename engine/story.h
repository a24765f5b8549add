// The story core: the rules of play over one story given as its lines, one step at a time.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/markup_reader.h"
#include "engine/play_buffer.h"
#include "engine/story_text.h"
#include "interfaces/story_view.h"

namespace zt {

enum class StoryStatus {
    NotLoaded,         // the story file could not be opened or read
    AwaitingResponse,  // a request is on show
    Finished,          // the finished story is on show, and takes no more answers
    Corrupt,           // a malformed markup was reported and holds the story up
};

// What one story is, as the loader or any other front end hands it over.
struct StorySource {
    std::string title;  // the title the player chose it under, shown
    // The file it came from, for the front end's own reports: the story itself names no file.
    std::string path;
    // The author and story; nothing when the file could not be read, `failure` saying why.
    std::optional<StoryText> text;
    OpenFailure failure = OpenFailure::NotFound;
};

// The rules of play for one story. Passive: it opens no file, words no message and tells only
// its view what happened. Playing a story again means making a new one.
class Story {
  public:
    // Shows the title, then the author and the first step; a story without text reports why its
    // file could not be read. The type size starts at step 1.
    Story(StoryView& view, StorySource source);

    // Next Response with `typed` in the response box: takes the answer and runs the next step.
    void AcceptResponse(std::string_view typed);
    // A size button: steps the finished story's type size, within the table's ends.
    void ChangeFontSize(TypeSize direction);

    const std::string& Author() const { return author_; }
    // The finished text so far; once finished, with its sentences spaced.
    std::string_view Finished() const {
        return status_ == StoryStatus::Finished ? std::string_view(finished_) : play_.Finished();
    }
    // Where each answer stands in the finished text; final once the story is finished.
    const std::vector<AnswerSpan>& Answers() const { return answers_; }
    // Where each repeat put its tag's answer in the finished text, in story order; final once the
    // story is finished. A front end that isolates what players typed isolates these too.
    const std::vector<AnswerSpan>& Repeats() const { return repeats_; }
    StoryStatus Status() const { return status_; }
    // The request on show (from 1) and how many the story asks in all.
    int RequestNumber() const { return requestNumber_; }
    int RequestCount() const { return requestCount_; }
    // At the least, how many bytes of story the next answer's step goes through: to the next
    // request, or, when none is left, the whole finished story that is then built.
    std::size_t NextStepBytes();

  private:
    void Start(StoryText text);
    // One step: literal text and repeats up to the next request, the end, or a malformed markup.
    void ParseNextRequest();
    void ShowRequest(const Markup& request);
    // Substitutes the repeat; false after reporting a fault.
    bool TakeRepeat(const Markup& repeat);
    void FinishStory();
    // Spaces the sentences of the finished story, moving the answers' places with them.
    void AddSentenceSpacing();
    void ReportFault(const Markup& markup);
    std::string_view FaultyMarkup(const Markup& markup) const;
    void ReportUnreadable();

    StoryView& view_;
    OpenFailure failure_;

    std::string author_;
    PlayBuffer play_;  // the story still to be played, and the finished text in front of it
    MarkupReader reader_;
    std::string finished_;  // once finished
    std::vector<AnswerSpan> answers_;
    std::vector<AnswerSpan> repeats_;
    // A repeat gives the answer of the first request with its tag: per tag digit, that answer.
    std::array<std::string, 10> firstTagAnswers_;
    int answeredTags_ = 0;  // how many tagged requests have been answered
    int tagOnShow_ = -1;    // the tag whose first request is on show, or -1
    RequestOnShow shown_;   // the request on show, as the view was told it
    int requestNumber_ = 0;
    int requestCount_ = 0;
    int fontStep_ = 1;
    StoryStatus status_ = StoryStatus::NotLoaded;
};

// The finished story's type sizes in points, one per font step from step 1, smallest first.
inline constexpr std::array<double, 6> kStoryTypeSizes = {8.25, 9.75, 12, 13.5, 18, 24};
inline constexpr double kSmallestStoryTypeSize = kStoryTypeSizes.front();
inline constexpr double kLargestStoryTypeSize = kStoryTypeSizes.back();

// The size in points that a font step shows; steps past either end are taken back to the end.
double FontSizeForStep(int step);

}  // namespace zt
