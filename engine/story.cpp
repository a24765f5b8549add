// Starting a story, the request and repeat steps, the answers, the outcomes and the type size.
#include "engine/story.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/text.h"
#include "engine/sentence_spacing.h"
#include "language/translate.h"

namespace zt {
namespace {

constexpr std::size_t kNone = std::string::npos;
// As much of a markup left open as a report shows.
constexpr std::size_t kShownMarkupCharacters = 40;

// Moves the answers' places, or their repeats', through the sentence spacing, run by run: an
// answer has no space at either end, so its first and last bytes each lie in a run that was copied
// whole. Answers do not overlap, so at most one has moved its start and waits for a later run to
// move its end.
class AnswerMover {
  public:
    explicit AnswerMover(std::vector<AnswerSpan>& answers) : answers_(answers) {}

    void Moved(std::size_t from, std::size_t to, std::size_t at) {
        for (; next_ < answers_.size(); ++next_) {
            AnswerSpan& answer = answers_[next_];
            if (!startMoved_) {
                if (answer.start >= to) return;
                newStart_ = at + (answer.start - from);
                startMoved_ = true;
            }
            const std::size_t lastByte = std::size_t{answer.start} + answer.length - 1;
            if (lastByte >= to) return;
            answer = {static_cast<std::uint32_t>(newStart_),
                      static_cast<std::uint32_t>(at + (lastByte - from) + 1 - newStart_)};
            startMoved_ = false;
        }
    }

  private:
    std::vector<AnswerSpan>& answers_;
    std::size_t next_ = 0;     // the first answer not yet moved whole
    bool startMoved_ = false;  // whether its start has moved, to `newStart_`
    std::size_t newStart_ = 0;
};

}  // namespace

Story::Story(StoryView& view, StorySource source) : view_(view), failure_(source.failure) {
    view_.ShowTitle(source.title);
    if (source.text) {
        Start(std::move(*source.text));
    } else {
        ReportUnreadable();
    }
}

void Story::Start(StoryText text) {
    author_ = std::move(text.author);
    play_ = PlayBuffer(std::move(text));
    reader_ = MarkupReader(play_.Story());
    requestCount_ = CountRequests(play_.Story());
    answers_.reserve(static_cast<std::size_t>(requestCount_));
    // TRANSLATORS: the author of a story whose file names none, shown as "by anonymous".
    if (TrimSpaces(author_).empty()) author_ = Tr("anonymous");
    view_.ShowAuthor(author_);
    ParseNextRequest();
}

void Story::ParseNextRequest() {
    for (;;) {
        const Markup markup = reader_.Next(play_.Story(), play_.Position());
        switch (markup.kind) {
            case Markup::Kind::End:
                FinishStory();
                return;
            case Markup::Kind::Request:
                play_.CopyStoryTo(markup.start);
                play_.SkipTo(markup.end);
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
    tagOnShow_ = request.tag >= 0 && !request.tagGivenBefore ? request.tag : -1;
    // The same request object each time, its prompt's room kept: no allocation per request.
    shown_.prompt.assign(request.text);
    shown_.tag = request.tag;
    shown_.number = requestNumber_;
    shown_.count = requestCount_;
    view_.ShowRequest(shown_);
}

bool Story::TakeRepeat(const Markup& repeat) {
    // Play answers every request before it reads on, so the repeated answer is always there.
    if (repeat.tagged > answeredTags_) {
        Markup fault = repeat;
        fault.kind = Markup::Kind::Fault;
        fault.fault = MarkupFault::NoSuchTag;
        ReportFault(fault);
        return false;
    }
    play_.CopyStoryTo(repeat.start);
    play_.SkipTo(repeat.end);
    const std::string& answer = firstTagAnswers_[static_cast<std::size_t>(repeat.tag)];
    // In 32 bits, as an answer's place is: Append refuses a finished text that 32 bits do not
    // count.
    if (!answer.empty()) {
        repeats_.push_back({static_cast<std::uint32_t>(play_.Finished().size()),
                            static_cast<std::uint32_t>(answer.size())});
    }
    play_.Append(answer);
    return true;
}

void Story::FinishStory() {
    play_.CopyStoryTo(play_.Story().size());
    finished_ = play_.TakeFinished();
    status_ = StoryStatus::Finished;
    AddSentenceSpacing();
    view_.ShowFinished({finished_, answers_});
    // A story with no text is shown as it is, then reported as faulty; it stays finished.
    if (TrimSpaces(finished_).empty()) {
        view_.Report(StoryFault{MarkupFault::BlankStory, kFirstStoryLine, 1, {}, {}});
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
    // The answer's place in 32 bits: Append refuses a finished text that 32 bits do not count.
    const auto start = static_cast<std::uint32_t>(play_.Finished().size());
    play_.Append(response);
    if (status_ == StoryStatus::AwaitingResponse) {
        answers_.push_back({start, static_cast<std::uint32_t>(response.size())});
    }
    if (reader_.TaggedRequests() > answeredTags_) {
        ++answeredTags_;
        if (tagOnShow_ >= 0) firstTagAnswers_[static_cast<std::size_t>(tagOnShow_)] = response;
    }
    ParseNextRequest();
}

void Story::AddSentenceSpacing() {
    AnswerMover answers(answers_);
    AnswerMover repeats(repeats_);
    SpaceSentencesInPlace(finished_, [&](std::size_t from, std::size_t to, std::size_t at) {
        answers.Moved(from, to, at);
        repeats.Moved(from, to, at);
    });
}

std::size_t Story::NextStepBytes() {
    if (status_ != StoryStatus::AwaitingResponse) return 0;
    const std::size_t position = play_.Position();
    const std::size_t bracket = reader_.NextBracket(play_.Story(), position);
    if (bracket != kNone) return bracket - position;
    return play_.Finished().size() + play_.Remaining().size();
}

void Story::ChangeFontSize(TypeSize direction) {
    fontStep_ += direction == TypeSize::Larger ? 1 : -1;
    fontStep_ = std::clamp(fontStep_, 1, static_cast<int>(kStoryTypeSizes.size()));
    view_.ShowFontSize(FontSizeForStep(fontStep_));
}

void Story::ReportFault(const Markup& markup) {
    status_ = StoryStatus::Corrupt;
    const FilePosition where = play_.PositionOf(markup.start);
    view_.Report(StoryFault{markup.fault, where.line, where.column, std::string(markup.text),
                            std::string(FaultyMarkup(markup))});
}

std::string_view Story::FaultyMarkup(const Markup& markup) const {
    if (markup.fault != MarkupFault::OpenBracket && markup.fault != MarkupFault::OpenBrace) {
        return play_.Story().substr(markup.start, markup.end - markup.start);
    }
    // Left open, it runs on to the end of the story: its own line is enough to show it.
    const std::string_view rest = play_.RestOfLine(markup.start);
    return rest.substr(0, Utf8PrefixBytes(rest, kShownMarkupCharacters));
}

void Story::ReportUnreadable() {
    view_.Report(StoryUnreadable{failure_});
}

double FontSizeForStep(int step) {
    const int last = static_cast<int>(kStoryTypeSizes.size());
    return kStoryTypeSizes[static_cast<std::size_t>(std::clamp(step, 1, last) - 1)];
}

}  // namespace zt
