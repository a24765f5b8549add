// Starting a story, the request and repeat steps, the answers, the outcomes and the type size.
#include "engine/story.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/text.h"
#include "engine/sentence_spacing.h"

namespace zt {
namespace {

constexpr std::size_t kNone = std::string::npos;
// As much of a markup left open as a report shows.
constexpr std::size_t kShownMarkupCharacters = 40;

// Moves the answers' places through the sentence spacing, run by run: an answer has no space at
// either end, so its first and last bytes each lie in a run that was copied whole.
class AnswerMover {
  public:
    explicit AnswerMover(std::vector<AnswerSpan>& answers) : answers_(answers) {}

    void Moved(std::size_t from, std::size_t to, std::size_t at) {
        for (; first_ < answers_.size() && answers_[first_].start < to; ++first_) {
            const AnswerSpan& answer = answers_[first_];
            firsts_.push_back(at + (answer.start - from));
        }
        for (; last_ < answers_.size() && LastByte(answers_[last_]) < to; ++last_) {
            AnswerSpan& answer = answers_[last_];
            const std::size_t start = firsts_[last_ - done_];
            answer.length = at + (LastByte(answer) - from) + 1 - start;
            answer.start = start;
            // Starts are kept only until the answer's end has moved too.
            if (last_ + 1 - done_ == firsts_.size()) {
                done_ = last_ + 1;
                firsts_.clear();
            }
        }
    }

  private:
    static std::size_t LastByte(const AnswerSpan& answer) {
        return answer.start + answer.length - 1;
    }

    std::vector<AnswerSpan>& answers_;
    std::vector<std::size_t> firsts_;  // new starts of the answers whose end is still to come
    std::size_t first_ = 0;            // the next answer whose start is to move
    std::size_t last_ = 0;             // the next answer whose end is to move
    std::size_t done_ = 0;             // the first answer of `firsts_`
};

}  // namespace

Story::Story(StoryView& view, StorySource source)
    : view_(view),
      title_(std::move(source.title)),
      path_(std::move(source.path)),
      failure_(source.failure) {
    view_.ShowTitle(title_);
    if (source.text) {
        Start(std::move(*source.text));
    } else {
        ReportUnreadable();
    }
}

void Story::Start(StoryText text) {
    author_ = std::move(text.author);
    text_ = std::move(text);
    // The line starts grew as the lines came; given back before the finished text takes its room.
    text_.lineStarts.shrink_to_fit();
    reader_ = MarkupReader(text_.story);
    requestCount_ = CountRequests(text_.story);
    // The finished text is about as long as the story: room for it once, and a little more for
    // long answers, so that it is never copied to grow. Room never written costs no memory.
    finished_.reserve(text_.story.size() + text_.story.size() / 4);
    answers_.reserve(static_cast<std::size_t>(requestCount_));
    if (TrimSpaces(author_).empty()) author_ = "anonymous";
    view_.ShowAuthor(author_);
    ParseNextRequest();
}

void Story::ParseNextRequest() {
    for (;;) {
        const Markup markup = reader_.Next(text_.story, position_);
        switch (markup.kind) {
            case Markup::Kind::End:
                FinishStory();
                return;
            case Markup::Kind::Request:
                finished_.append(text_.story, position_, markup.start - position_);
                position_ = markup.end;
                ShowRequest(markup);
                return;
            case Markup::Kind::Repeat:
                if (!TakeRepeat(markup)) return;
                break;
            case Markup::Kind::Fault:
                ReportFault(markup);
                return;
        }
    }
}

void Story::ShowRequest(const Markup& request) {
    ++requestNumber_;
    status_ = StoryStatus::AwaitingResponse;
    view_.ShowRequest({request.text, request.tag, requestNumber_, requestCount_});
}

bool Story::TakeRepeat(const Markup& repeat) {
    // Play answers every request before it reads on, so the repeated answer is always there.
    if (repeat.tagged > StoredTagCount()) {
        Markup fault = repeat;
        fault.kind = Markup::Kind::Fault;
        fault.fault = MarkupFault::NoSuchTag;
        ReportFault(fault);
        return false;
    }
    finished_.append(text_.story, position_, repeat.start - position_);
    finished_ += responses_[static_cast<std::size_t>(repeat.tagged - 1)];
    position_ = repeat.end;
    return true;
}

void Story::FinishStory() {
    finished_.append(text_.story, position_, kNone);
    // No fault can come now: the line starts go before the spacing needs its room.
    std::vector<std::uint32_t>().swap(text_.lineStarts);
    position_ = 0;
    status_ = StoryStatus::Finished;
    AddSentenceSpacing();
    view_.ShowFinished({finished_, answers_});
    // A story with no text is shown as it is, then reported as faulty; it stays finished.
    if (TrimSpaces(finished_).empty()) {
        view_.Report(
            StoryFault{MarkupFault::BlankStory, kFirstStoryLine, 1, {}, {}, title_, path_});
    }
}

void Story::AcceptResponse(std::string_view typed) {
    if (status_ == StoryStatus::NotLoaded) {
        ReportUnreadable();
        return;
    }
    if (status_ == StoryStatus::Finished) {
        view_.Report(AlreadyFinished{});
        return;
    }
    const std::string_view response = TrimSpaces(typed);
    if (response.empty()) {
        view_.Report(EmptyAnswer{});
        return;
    }
    if (status_ == StoryStatus::AwaitingResponse) {
        answers_.push_back({finished_.size(), response.size()});
    }
    finished_ += response;
    if (TagCount() > StoredTagCount()) responses_.emplace_back(response);
    view_.AnswerTaken();
    ParseNextRequest();
}

void Story::AddSentenceSpacing() {
    // The story text is all in the finished text by now: its room takes the spaced text, so that
    // no fresh memory is touched, and the unspaced text is freed.
    AnswerMover mover(answers_);
    SpaceSentencesInto(
        finished_, text_.story,
        [&mover](std::size_t from, std::size_t to, std::size_t at) { mover.Moved(from, to, at); });
    finished_.swap(text_.story);
    text_ = StoryText();
}

std::size_t Story::NextStepBytes() {
    if (status_ != StoryStatus::AwaitingResponse) return 0;
    const std::size_t bracket = reader_.NextBracket(text_.story, position_);
    if (bracket != kNone) return bracket - position_;
    return finished_.size() + text_.story.size() - position_;
}

void Story::ChangeFontSize(std::string_view direction) {
    fontStep_ += ToUpperAscii(std::string(direction)) == "BIG" ? 1 : -1;
    fontStep_ = std::clamp(fontStep_, 1, 6);
    view_.ShowFontSize(FontSizeForStep(fontStep_));
}

void Story::ReportFault(const Markup& markup) {
    status_ = StoryStatus::Corrupt;
    const FilePosition where = text_.PositionOf(markup.start);
    view_.Report(StoryFault{markup.fault, where.line, where.column, markup.text,
                            FaultyMarkup(markup), title_, path_});
}

std::string_view Story::FaultyMarkup(const Markup& markup) const {
    const std::string_view story = text_.story;
    if (markup.fault != MarkupFault::OpenBracket && markup.fault != MarkupFault::OpenBrace) {
        return story.substr(markup.start, markup.end - markup.start);
    }
    // Left open, it runs on to the end of the story: its own line is enough to show it.
    const auto next = std::upper_bound(text_.lineStarts.begin(), text_.lineStarts.end(),
                                       static_cast<std::uint32_t>(markup.start));
    const std::size_t lineEnd =
        next == text_.lineStarts.end() ? story.size() : static_cast<std::size_t>(*next) - 1;
    const std::string_view rest = story.substr(markup.start, lineEnd - markup.start);
    return rest.substr(0, Utf8PrefixBytes(rest, kShownMarkupCharacters));
}

void Story::ReportUnreadable() {
    view_.Report(StoryUnreadable{failure_, title_, path_});
}

double FontSizeForStep(int step) {
    static constexpr std::array<double, 6> kSizes = {8.25, 9.75, 12, 13.5, 18, 24};
    return kSizes[static_cast<std::size_t>(std::clamp(step, 1, 6) - 1)];
}

}  // namespace zt
