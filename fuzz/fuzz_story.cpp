// libFuzzer target: arbitrary bytes played as a story, straight from memory, with the story core's
// invariants checked after every operation, and play, the story check and the markup colours held
// to one verdict at the end.
//
// Input: the story file's bytes (lines end at LF, a CR before it is dropped; the first line is the
// title), then optionally the marker "\0OPS\0" and operations, one byte
// each (0-4 a response, 5 "Big", 6 a size button with a direction word, 7 reload); a response or a
// direction word is a length byte (0 to 15) and that many bytes. After the operations the story
// is answered with "x" until no request is on show.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/text.h"
#include "engine/story.h"
#include "engine/story_check.h"

namespace zt {
namespace {

constexpr std::string_view kOperationsMarker("\0OPS\0", 5);
constexpr double kFontSizes[] = {8.25, 9.75, 12, 13.5, 18, 24};

[[noreturn]] void Broken(const char* invariant) {
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}

void Require(bool holds, const char* invariant) {
    if (!holds) Broken(invariant);
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// What one operation showed the player.
struct Shown {
    int prompts = 0;
    int storyCaptions = 0;
    int fontSizes = 0;
    int corruptReports = 0;
    int openFailures = 0;
    int emptyResponseNotes = 0;
    int afterTheEnd = 0;
    int answersTaken = 0;
    std::string prompt;
    RequestOnShow request;
    std::string storyCaption;
    std::optional<StoryFault> fault;  // its texts point into the story, which outlives it
    double fontSize = 0;

    // Forgets the last operation's effects; the texts keep their room, so that recording the next
    // one allocates nothing.
    void Reset() {
        prompts = storyCaptions = fontSizes = corruptReports = openFailures = emptyResponseNotes =
            afterTheEnd = answersTaken = 0;
        prompt.clear();
        storyCaption.clear();
        fault.reset();
        fontSize = 0;
    }

    int Total() const {
        return prompts + storyCaptions + fontSizes + corruptReports + openFailures +
               emptyResponseNotes + afterTheEnd;
    }
    bool OnlyStepEffects() const { return prompts + storyCaptions + corruptReports == Total(); }
};

// What a fault is and where, kept across loads without the texts that point into a story.
struct FaultPlace {
    MarkupFault fault;
    int line;
    int column;
};

FaultPlace PlaceOf(const StoryFault& fault) {
    return {fault.fault, fault.line, fault.column};
}

// The same fault, to the letter.
bool SameFault(const StoryFault& a, const StoryFault& b) {
    return a.fault == b.fault && a.line == b.line && a.column == b.column && a.detail == b.detail &&
           a.markup == b.markup;
}

class ObservingView : public StoryView {
  public:
    explicit ObservingView(Shown& shown) : shown_(shown) {}

    void ShowTitle(const std::string&) override {}
    void ShowAuthor(const std::string& author) override {
        Require(!TrimSpaces(author).empty(), "a blank author is shown as anonymous");
    }
    void ShowRequest(const RequestOnShow& request) override {
        ++shown_.prompts;
        shown_.prompt.assign(request.prompt);
        shown_.request = request;
    }
    void AnswerTaken() override { ++shown_.answersTaken; }
    void ShowFinished(const FinishedStory& story) override {
        ++shown_.storyCaptions;
        shown_.storyCaption = story.text;
    }
    void ShowFontSize(double points) override {
        ++shown_.fontSizes;
        shown_.fontSize = points;
    }
    void Report(const StoryProblem& problem) override {
        if (const auto* fault = std::get_if<StoryFault>(&problem)) {
            ++shown_.corruptReports;
            shown_.fault = *fault;
        } else if (std::holds_alternative<StoryUnreadable>(problem)) {
            ++shown_.openFailures;
        } else if (std::holds_alternative<EmptyAnswer>(problem)) {
            ++shown_.emptyResponseNotes;
        } else {
            ++shown_.afterTheEnd;
        }
    }

  private:
    Shown& shown_;
};

// The story state between operations, to tell what an operation changed. The finished text
// before the operation is CheckedPlay's copy of it; the remaining text is the same tail of the
// story as CheckedPlay handed it over (every operation is checked to leave such a tail), so that
// nothing is copied and nothing points into the engine's own text, which it frees at the end.
struct Snapshot {
    StoryStatus status;
    std::string_view remaining;
    int tagCount;
    int storedTagCount;
    int fontStep;
};

// Drives one story and checks the invariants after every operation; aborts on a broken one.
class CheckedPlay {
  public:
    // `lines` are a story file's lines, the title line first.
    explicit CheckedPlay(std::vector<std::string> lines) : view_(shown_), lines_(std::move(lines)) {
        if (lines_.empty()) lines_.emplace_back();  // a file with no line is played untitled
        source_ = {lines_.front(), "fuzz.ztb",
                   StoryText(std::vector<std::string>(lines_.begin() + 1, lines_.end()))};
    }

    StoryStatus Status() const { return story_->Status(); }

    void Load() {
        shown_.Reset();
        story_.reset();
        lastFault_.reset();
        story_.emplace(view_, source_);
        finishedBefore_.clear();
        responses_.clear();
        CheckCounters();
        Require(story_->FontStep() == 1, "every load starts at font step 1");
        if (story_->Status() == StoryStatus::NotLoaded) {
            Require(shown_.openFailures == 1 && shown_.Total() == 1,
                    "a failed open shows its message and nothing else");
            Require(story_->Finished().empty(), "a failed open empties the finished text");
            return;
        }
        CheckStep(0, std::nullopt, "");
        RememberFinished();
    }

    void Respond(std::string_view text) {
        const Snapshot before = Take();
        const std::string_view response = TrimSpaces(text);
        shown_.Reset();
        story_->AcceptResponse(text);
        CheckCounters();
        if (before.status == StoryStatus::NotLoaded) {
            Require(shown_.openFailures == 1 && shown_.Total() == 1,
                    "a response after a failed open shows the open failure again");
            RequireUnchanged(before);
            return;
        }
        if (before.status == StoryStatus::Finished) {
            Require(shown_.afterTheEnd == 1 && shown_.Total() == 1 && shown_.answersTaken == 0,
                    "a finished story takes no more answers, and says so");
            RequireUnchanged(before);
            return;
        }
        if (response.empty()) {
            Require(shown_.emptyResponseNotes == 1 && shown_.Total() == 1,
                    "an empty response is refused with its message");
            RequireUnchanged(before);
            return;
        }
        Require(shown_.answersTaken == 1, "a taken answer empties the answer box");
        if (before.status == StoryStatus::AwaitingResponse) responses_.emplace_back(response);
        Require(story_->StoredTagCount() == before.tagCount,
                "a response to a tagged request is stored");
        CheckStep(before.tagCount, before.remaining, response);
        if (before.status == StoryStatus::Corrupt && story_->Status() == StoryStatus::Corrupt) {
            Require(story_->Remaining() == before.remaining,
                    "a reported fault never advances the story");
            Require(lastFault_ && shown_.fault && SameFault(*shown_.fault, *lastFault_),
                    "a reported fault is reported the same way again");
        }
        RememberFinished();
    }

    void ChangeFontSize(std::string_view direction) {
        const Snapshot before = Take();
        shown_.Reset();
        story_->ChangeFontSize(direction);
        CheckCounters();
        Require(shown_.fontSizes == 1 && shown_.Total() == 1,
                "a size button sets the font size and nothing else");
        const int wanted =
            before.fontStep + (ToUpperAscii(std::string(direction)) == "BIG" ? 1 : -1);
        Require(story_->FontStep() == (wanted < 1   ? 1
                                       : wanted > 6 ? 6
                                                    : wanted),
                "the font step moves by one within 1 to 6");
        Require(shown_.fontSize == kFontSizes[story_->FontStep() - 1],
                "the font size shown is the step's size");
        RequireUnchanged(before, true);
    }

    // The story check gives play's verdict without playing: its first error is the fault play
    // stopped at, in the same place, and a story it finds no error in plays to its end. The
    // colours mark markup only within the story's lines, in text order.
    void RequireCheckAgrees() const {
        const std::vector<Diagnostic> found = CheckStory(lines_);
        const auto error = std::find_if(found.begin(), found.end(), [](const Diagnostic& d) {
            return d.severity == Severity::Error;
        });
        Require((error != found.end()) == firstFault_.has_value(),
                "play reports a fault exactly when the check finds an error");
        if (error == found.end()) {
            Require(story_->Status() == StoryStatus::Finished,
                    "a story without a checked error plays to its end");
            Require(story_->RequestNumber() == story_->RequestCount(),
                    "a story played to its end asked every request it counted");
            CheckAnswers();
        } else {
            Require(static_cast<int>(error->code) == static_cast<int>(firstFault_->fault) &&
                        error->line == firstFault_->line && error->column == firstFault_->column,
                    "the check's first error is play's fault, in the same place");
        }
        int line = 0;
        int column = 0;
        for (const MarkupSpan& span : MarkupSpans(lines_)) {
            Require(span.line >= kFirstStoryLine && span.column >= 1 && span.length >= 0,
                    "markup is coloured within the story's lines");
            Require(span.line > line || (span.line == line && span.column >= column) ||
                        span.kind == MarkupSpan::Kind::Tag,
                    "markup is coloured in text order");
            line = span.line;
            column = span.column;
        }
    }

  private:
    Snapshot Take() const {
        const std::string_view story = source_.text->story;
        return {story_->Status(), story.substr(story.size() - story_->Remaining().size()),
                story_->TagCount(), story_->StoredTagCount(), story_->FontStep()};
    }

    // Each answer stands where its span says, as the player gave it but for the sentence spacing,
    // which only changes the spaces inside it.
    void CheckAnswers() const {
        const std::vector<AnswerSpan>& answers = story_->Answers();
        Require(answers.size() == responses_.size(), "every answer taken has its place");
        std::size_t end = 0;
        for (std::size_t i = 0; i < answers.size(); ++i) {
            const AnswerSpan& span = answers[i];
            Require(span.start >= end && span.start + span.length <= story_->Finished().size(),
                    "answers stand in order within the finished text");
            end = span.start + span.length;
            Require(WithoutSpaces(
                        std::string_view(story_->Finished()).substr(span.start, span.length)) ==
                        WithoutSpaces(responses_[i]),
                    "an answer's place holds the answer");
        }
    }

    static std::string WithoutSpaces(std::string_view text) {
        std::string kept;
        for (const char c : text) {
            if (c != ' ') kept += c;
        }
        return kept;
    }

    // Keeps the finished text for the next operation to be checked against; the copy reuses its
    // room, so after the first few operations it costs a memcpy and no allocation.
    void RememberFinished() { finishedBefore_.assign(story_->Finished()); }

    void RequireUnchanged(const Snapshot& before, bool exceptFont = false) const {
        const Snapshot after = Take();
        Require(after.status == before.status && story_->Finished() == finishedBefore_ &&
                    after.remaining == before.remaining && after.tagCount == before.tagCount &&
                    after.storedTagCount == before.storedTagCount &&
                    (exceptFont || after.fontStep == before.fontStep),
                "an operation that shows only a message changes nothing");
    }

    void CheckCounters() const {
        const int tags = story_->TagCount();
        const int stored = story_->StoredTagCount();
        Require(0 <= stored && stored <= tags, "0 <= StoredTagCount <= TagCount");
        Require(tags - stored == 0 || tags - stored == 1, "at most one tagged request unanswered");
        Require(tags == stored || story_->Status() == StoryStatus::AwaitingResponse,
                "an unanswered tag only while a request is on show");
        Require(story_->FontStep() >= 1 && story_->FontStep() <= 6, "FontStep lies in 1 to 6");
        // Together with the steps' checks that it never grows, this holds the remaining text to
        // the story as given, without keeping a copy of it per operation.
        Require(EndsWith(source_.text->story, story_->Remaining()),
                "the remaining text is the end of the story as given");
        if (story_->Status() == StoryStatus::Finished) {
            Require(story_->Remaining().empty(), "a finished story has nothing remaining");
        }
    }

    // True when the finished text starts with what it held before the step and then `answer`.
    bool OnlyAppended(std::string_view answer) const {
        const std::string_view finished = story_->Finished();
        return finished.size() >= finishedBefore_.size() + answer.size() &&
               finished.substr(0, finishedBefore_.size()) == finishedBefore_ &&
               finished.substr(finishedBefore_.size(), answer.size()) == answer;
    }

    // A step ends in exactly one way, and the window shows which. `remainingBefore` is the text
    // the step started from, when known; `answer` the response the step began by adding to the
    // finished text ("" for the first step of a load).
    void CheckStep(int tagsAtStart, std::optional<std::string_view> remainingBefore,
                   std::string_view answer) {
        Require(shown_.OnlyStepEffects(), "a step shows no other message");
        const std::string_view remaining = story_->Remaining();
        if (remainingBefore) {
            Require(EndsWith(*remainingBefore, remaining), "a step only consumes remaining text");
        }
        const int unanswered = story_->TagCount() - story_->StoredTagCount();
        switch (story_->Status()) {
            case StoryStatus::AwaitingResponse:
                Require(
                    shown_.prompts == 1 && shown_.storyCaptions == 0 && shown_.corruptReports == 0,
                    "a step that stops at a request shows its prompt only");
                Require(shown_.request.number == story_->RequestNumber() &&
                            shown_.request.number >= 1 &&
                            shown_.request.number <= shown_.request.count &&
                            shown_.request.count == story_->RequestCount(),
                        "a request shows its number within the story's count");
                Require(story_->TagCount() - tagsAtStart == unanswered,
                        "the unanswered tag belongs to the request on show");
                if (remainingBefore) CheckPromptSource(*remainingBefore, remaining, unanswered);
                Require(OnlyAppended(answer), "a step only appends to the finished text");
                break;
            case StoryStatus::Finished:
                Require(shown_.prompts == 0 && shown_.storyCaptions == 1 &&
                            shown_.storyCaption == story_->Finished(),
                        "a step that ends the story shows the finished text");
                Require(story_->TagCount() == tagsAtStart, "the end of the story takes no tag");
                Require(shown_.corruptReports == (TrimSpaces(story_->Finished()).empty() ? 1 : 0),
                        "a blank story, and only a blank story, is reported at its end");
                if (shown_.corruptReports == 1) {
                    Require(shown_.fault->fault == MarkupFault::BlankStory,
                            "a blank story is reported as having no text");
                    if (!firstFault_) firstFault_ = PlaceOf(*shown_.fault);
                }
                break;
            case StoryStatus::Corrupt:
                Require(
                    shown_.prompts == 0 && shown_.storyCaptions == 0 && shown_.corruptReports == 1,
                    "a step that meets a fault shows the report only");
                Require(story_->TagCount() == tagsAtStart, "a faulty markup takes no tag");
                Require(OnlyAppended(answer), "a step only appends to the finished text");
                Require(shown_.fault->line >= kFirstStoryLine && shown_.fault->column >= 1,
                        "a fault is placed on a story line");
                lastFault_ = shown_.fault;
                if (!firstFault_) firstFault_ = PlaceOf(*shown_.fault);
                break;
            case StoryStatus::NotLoaded:
                Broken("a step leaves a story loaded");
        }
    }

    // The request on show ends just before the remaining text; it is tagged exactly when its
    // trimmed text is the prompt followed by "/" and a digit.
    void CheckPromptSource(std::string_view before, std::string_view after, int unanswered) const {
        const std::size_t close = before.size() - after.size() - 1;
        Require(before[close] == ']', "a request ends at a closing bracket");
        const std::string_view inside = TrimSpaces(before.substr(0, close));
        const std::string& prompt = shown_.prompt;
        const bool tagged = inside.size() >= prompt.size() + 2 &&
                            EndsWith(inside.substr(0, inside.size() - 2), prompt) &&
                            inside[inside.size() - 2] == '/' && inside.back() >= '0' &&
                            inside.back() <= '9';
        Require(tagged || EndsWith(inside, prompt), "the prompt is the request text");
        Require(tagged == (unanswered == 1), "a tag is unanswered exactly while its request shows");
    }

    Shown shown_;
    ObservingView view_;
    std::vector<std::string> lines_;
    StorySource source_;
    std::optional<Story> story_;
    std::string finishedBefore_;            // the finished text as the last operation left it
    std::vector<std::string> responses_;    // the answers taken since the last load
    std::optional<StoryFault> lastFault_;   // of this load, whose story its texts point into
    std::optional<FaultPlace> firstFault_;  // the first fault any load or step reported
};

class OperationReader {
  public:
    explicit OperationReader(std::string_view bytes) : bytes_(bytes) {}
    bool AtEnd() const { return bytes_.empty(); }
    std::uint8_t Byte() {
        if (bytes_.empty()) return 0;
        const auto byte = static_cast<std::uint8_t>(bytes_.front());
        bytes_.remove_prefix(1);
        return byte;
    }
    std::string Text() {
        const std::size_t length = std::min<std::size_t>(Byte() % 16, bytes_.size());
        std::string text(bytes_.substr(0, length));
        bytes_.remove_prefix(length);
        return text;
    }

  private:
    std::string_view bytes_;
};

// The lines of a story file's bytes: the title line, the author line and the story lines.
std::vector<std::string> FileLines(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
    }
    return lines;
}

}  // namespace
}  // namespace zt

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zt;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t marker = input.find(kOperationsMarker);
    const std::string_view fileBytes = input.substr(0, marker);
    OperationReader operations(marker == std::string_view::npos
                                   ? std::string_view()
                                   : input.substr(marker + kOperationsMarker.size()));
    CheckedPlay play(FileLines(fileBytes));
    play.Load();
    while (!operations.AtEnd()) {
        const std::uint8_t operation = operations.Byte() % 8;
        if (operation <= 4) {
            play.Respond(operations.Text());
        } else if (operation == 5) {
            play.ChangeFontSize("Big");
        } else if (operation == 6) {
            play.ChangeFontSize(operations.Text());
        } else {
            play.Load();
        }
    }
    // Every answer takes one request, so this ends within the input's length.
    for (std::size_t answers = 0; answers <= size && play.Status() == StoryStatus::AwaitingResponse;
         ++answers) {
        play.Respond("x");
    }
    play.RequireCheckAgrees();
    return 0;
}
