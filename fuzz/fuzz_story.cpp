// libFuzzer target: arbitrary bytes played as a story, straight from memory, with the story core's
// invariants checked after every operation, and play, the story check and the markup colours held
// to one verdict at the end.
//
// Input: the story file's bytes, read as the game reads a file holding them (lines end at CR, LF
// or CR LF, an opening byte-order mark is passed over, a line that is not UTF-8 is read as
// Windows-1252; the first line is the title), then optionally the marker "\0OPS\0" and operations,
// one byte each (0-4 a response, 5 larger type, 6 smaller type, 7 reload); a response, and after 6
// a word that is read and passed over (once a direction word), is a length byte (0 to 15) and that
// many bytes. A reload straight after a load is passed over: it would build the same story from the
// same bytes with nothing in between, and runs of such bytes were most of the loads the corpus
// played. After the operations the story is answered with "x" until no request is on show.
//
// The story is seen only as a front end sees it, through its view: its requests, font sizes and
// finished text are held to a small model of play kept here.
#include <algorithm>
#include <array>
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
#include "engine/sentence_spacing.h"
#include "engine/story.h"
#include "engine/story_check.h"
#include "fileutil/story_file.h"

namespace zt {
namespace {

constexpr std::string_view kOperationsMarker("\0OPS\0", 5);
constexpr int kFontSteps = static_cast<int>(kStoryTypeSizes.size());

[[noreturn]] void Broken(const char* invariant) {
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}

void Require(bool holds, const char* invariant) {
    if (!holds) Broken(invariant);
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
    RequestOnShow request;
    std::string_view storyCaption;  // the story's own finished text, which outlives the operation
    std::optional<StoryFault> fault;
    double fontSize = 0;

    // Forgets the last operation's effects; the texts keep their room, so that recording the next
    // one allocates nothing.
    void Reset() {
        prompts = storyCaptions = fontSizes = corruptReports = openFailures = emptyResponseNotes =
            afterTheEnd = 0;
        request.prompt.clear();
        storyCaption = {};
        fault.reset();
        fontSize = 0;
    }

    int Total() const {
        return prompts + storyCaptions + fontSizes + corruptReports + openFailures +
               emptyResponseNotes + afterTheEnd;
    }
    bool OnlyStepEffects() const { return prompts + storyCaptions + corruptReports == Total(); }
};

// What a fault is and where.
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
        shown_.request = request;
    }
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

// Where a request stands in the story text: its "[" and its "]".
struct RequestPlace {
    std::size_t open;
    std::size_t close;
};

// The next request from byte `from` of `story`, read as play reads it: a "[" runs to the next
// "]", and a "{" to the next "}", whatever either holds. Nothing when none is left.
std::optional<RequestPlace> NextRequest(std::string_view story, std::size_t from) {
    for (std::size_t at = from;;) {
        const std::size_t markup = story.find_first_of("[{", at);
        if (markup == std::string_view::npos) return std::nullopt;
        const char closing = story[markup] == '[' ? ']' : '}';
        const std::size_t end = story.find(closing, markup + 1);
        if (end == std::string_view::npos) return std::nullopt;
        if (closing == ']') return RequestPlace{markup, end};
        at = end + 1;
    }
}

// The story state before an operation, to tell what it changed; the finished text it should hold is
// CheckedPlay's model.
struct Snapshot {
    StoryStatus status;
    int requestNumber;
};

// True when `a` and `b` hold the same bytes once their spaces are left out.
bool SameButForSpaces(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    for (;; ++i, ++j) {
        while (i < a.size() && a[i] == ' ') ++i;
        while (j < b.size() && b[j] == ' ') ++j;
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (a[i] != b[j]) return false;
    }
}

// Drives one story and checks the invariants after every operation; aborts on a broken one.
class CheckedPlay {
  public:
    // Reads `fileBytes` as the game reads a story file holding them.
    explicit CheckedPlay(std::string_view fileBytes) : view_(shown_) {
        auto read = ReadStoryBytesLines(fileBytes);
        auto* file = std::get_if<StoryFileLines>(&read);
        Require(file != nullptr, "a story's bytes in memory are always read");
        lines_ = std::move(file->lines);
        facts_.windows1252Lines = std::move(file->windows1252Lines);
        // A file with no line is played untitled, as one ending before its author line is.
        const auto afterTitle = lines_.empty() ? lines_.end() : lines_.begin() + 1;
        source_ = {lines_.empty() ? std::string() : lines_.front(), "fuzz.ztb",
                   StoryText(std::vector<std::string>(afterTitle, lines_.end()))};
    }

    StoryStatus Status() const { return story_->Status(); }

    // Plays the file from the start, as a reload does.
    void Load() {
        shown_.Reset();
        story_.reset();
        lastFault_.reset();
        story_.emplace(view_, source_);
        expected_.clear();
        responses_.clear();
        readTo_ = 0;
        tagAnswers_.fill(std::nullopt);
        tagOnShow_ = -1;
        fontStep_ = 1;
        if (story_->Status() == StoryStatus::NotLoaded) {
            Require(shown_.openFailures == 1 && shown_.Total() == 1,
                    "a failed open shows its message and nothing else");
            Require(story_->Finished().empty(), "a failed open empties the finished text");
            return;
        }
        CheckStep("");
    }

    void Respond(std::string_view text) {
        const Snapshot before = Take();
        const std::string_view response = TrimSpaces(text);
        shown_.Reset();
        story_->AcceptResponse(text);
        if (before.status == StoryStatus::NotLoaded) {
            Require(shown_.openFailures == 1 && shown_.Total() == 1,
                    "a response after a failed open shows the open failure again");
            RequireUnchanged(before);
            return;
        }
        if (before.status == StoryStatus::Finished) {
            Require(shown_.afterTheEnd == 1 && shown_.Total() == 1,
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
        if (before.status == StoryStatus::AwaitingResponse) {
            responses_.push_back(response);
            // A repeat gives the answer of the first request with its tag.
            if (tagOnShow_ >= 0 && !tagAnswers_[static_cast<std::size_t>(tagOnShow_)]) {
                tagAnswers_[static_cast<std::size_t>(tagOnShow_)] = response;
            }
        }
        CheckStep(response);
        if (before.status == StoryStatus::Corrupt) {
            Require(story_->Status() == StoryStatus::Corrupt && shown_.prompts == 0,
                    "a reported fault never advances the story");
            Require(lastFault_ && shown_.fault && SameFault(*shown_.fault, *lastFault_),
                    "a reported fault is reported the same way again");
        }
    }

    void ChangeFontSize(TypeSize direction) {
        const Snapshot before = Take();
        const double sizeBefore = FontSizeForStep(fontStep_);
        shown_.Reset();
        story_->ChangeFontSize(direction);
        Require(shown_.fontSizes == 1 && shown_.Total() == 1,
                "a size button sets the font size and nothing else");
        fontStep_ = std::clamp(fontStep_ + (direction == TypeSize::Larger ? 1 : -1), 1, kFontSteps);
        Require(shown_.fontSize == FontSizeForStep(fontStep_),
                "the font size shown is the size of the step reached since the load");
        if (direction == TypeSize::Larger) {
            Require(shown_.fontSize > sizeBefore || shown_.fontSize == kLargestStoryTypeSize,
                    "larger type is larger, up to the largest size");
        } else {
            Require(shown_.fontSize < sizeBefore || shown_.fontSize == kSmallestStoryTypeSize,
                    "smaller type is smaller, down to the smallest size");
        }
        RequireUnchanged(before);
    }

    // The story check gives play's verdict without playing: its first error is the fault play
    // stopped at, in the same place, and a story it finds no error in plays to its end. An empty
    // file, which has no line to point to, is an error of the whole file where play finds a blank
    // story. The colours mark markup only within the story's lines, in text order.
    void RequireCheckAgrees() const {
        const std::vector<Diagnostic> found = CheckStory(lines_, facts_);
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
        } else if (lines_.empty()) {
            Require(error->code == CheckCode::EmptyFile &&
                        firstFault_->fault == MarkupFault::BlankStory,
                    "an empty file is one error of the whole file, a blank story to play");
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
    Snapshot Take() const { return {story_->Status(), story_->RequestNumber()}; }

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
            Require(
                SameButForSpaces(story_->Finished().substr(span.start, span.length), responses_[i]),
                "an answer's place holds the answer");
        }
    }

    // Appends the story text `literal`, which play has read past, to `text` as the finished text
    // takes it: each repeat given the answer of its tag.
    void AppendWithRepeats(std::string& text, std::string_view literal) const {
        for (std::size_t at = 0; at < literal.size();) {
            const std::size_t brace = std::min(literal.find('{', at), literal.size());
            text += literal.substr(at, brace - at);
            if (brace == literal.size()) break;
            const std::size_t end = literal.find('}', brace + 1);
            Require(end != std::string_view::npos && end > brace + 1 && literal[brace + 1] >= '0' &&
                        literal[brace + 1] <= '9',
                    "a repeat that play read past is closed and names a tag digit");
            const auto& answer = tagAnswers_[static_cast<std::size_t>(literal[brace + 1] - '0')];
            Require(answer.has_value(), "a repeat that play read past names an answered tag");
            text += *answer;
            at = end + 1;
        }
    }

    void RequireUnchanged(const Snapshot& before) const {
        const Snapshot after = Take();
        Require(after.status == before.status && story_->Finished() == expected_ &&
                    after.requestNumber == before.requestNumber,
                "an operation that shows only a message changes nothing");
    }

    // True when the finished text starts with what it held before the step and then `answer`.
    bool OnlyAppended(std::string_view answer) const {
        const std::string_view finished = story_->Finished();
        return finished.size() >= expected_.size() + answer.size() &&
               finished.substr(0, expected_.size()) == expected_ &&
               finished.substr(expected_.size(), answer.size()) == answer;
    }

    // A step ends in exactly one way, and the window shows which. `answer` is the response the
    // step began by adding to the finished text ("" for the first step of a load). The model's
    // finished text grows by what the step should add, in its own room, and is then held to the
    // story's whole finished text.
    void CheckStep(std::string_view answer) {
        Require(shown_.OnlyStepEffects(), "a step shows no other message");
        const std::string_view story = source_.text->story;
        switch (story_->Status()) {
            case StoryStatus::AwaitingResponse: {
                Require(
                    shown_.prompts == 1 && shown_.storyCaptions == 0 && shown_.corruptReports == 0,
                    "a step that stops at a request shows its prompt only");
                Require(shown_.request.number == story_->RequestNumber() &&
                            shown_.request.number >= 1 &&
                            shown_.request.number <= shown_.request.count &&
                            shown_.request.count == story_->RequestCount(),
                        "a request shows its number within the story's count");
                const std::optional<RequestPlace> next = NextRequest(story, readTo_);
                Require(next.has_value(), "a request on show stands in the story after the last");
                CheckPrompt(story.substr(next->open + 1, next->close - next->open - 1));
                expected_ += answer;
                AppendWithRepeats(expected_, story.substr(readTo_, next->open - readTo_));
                Require(story_->Finished() == expected_,
                        "a step appends the answer, then the story up to the request with its "
                        "repeats answered");
                readTo_ = next->close + 1;
                break;
            }
            case StoryStatus::Finished:
                Require(shown_.prompts == 0 && shown_.storyCaptions == 1 &&
                            shown_.storyCaption == story_->Finished(),
                        "a step that ends the story shows the finished text");
                Require(!NextRequest(story, readTo_).has_value(),
                        "a story ends only once no request is left");
                expected_ += answer;
                AppendWithRepeats(expected_, story.substr(readTo_));
                SpaceSentencesInPlace(expected_);
                Require(story_->Finished() == expected_,
                        "the finished story is the rest of the story with its repeats answered, "
                        "its sentences spaced");
                readTo_ = story.size();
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
                Require(OnlyAppended(answer), "a step only appends to the finished text");
                // What play added before the faulty markup is not modelled: from here on the
                // finished text must only stay as it is.
                expected_.assign(story_->Finished());
                Require(shown_.fault->line >= kFirstStoryLine && shown_.fault->column >= 1,
                        "a fault is placed on a story line");
                lastFault_ = shown_.fault;
                if (!firstFault_) firstFault_ = PlaceOf(*shown_.fault);
                break;
            case StoryStatus::NotLoaded:
                Broken("a step leaves a story loaded");
        }
    }

    // The request on show is the text between its brackets, trimmed; it is tagged exactly when
    // that text is the prompt followed by "/" and a digit, and the tag is that digit.
    void CheckPrompt(std::string_view inside) {
        inside = TrimSpaces(inside);
        const bool tagged = inside.size() > 2 && inside[inside.size() - 2] == '/' &&
                            inside.back() >= '0' && inside.back() <= '9';
        const int tag = tagged ? inside.back() - '0' : -1;
        Require(shown_.request.tag == tag, "a request shows the tag digit it carries");
        Require(shown_.request.prompt == (tagged ? inside.substr(0, inside.size() - 2) : inside),
                "the prompt is the request text without its tag");
        tagOnShow_ = tag;
    }

    Shown shown_;
    ObservingView view_;
    std::vector<std::string> lines_;  // as the story check reads the file
    StoryFileFacts facts_;
    StorySource source_;  // as play takes the file; each load plays a copy
    std::optional<Story> story_;
    // The model of play since the last load: the finished text it should hold, the answers taken,
    // how far the requests shown have read the story, the first answer under each tag digit, the
    // tag of the request on show, and the font step. Answers are views of the input.
    std::string expected_;
    std::vector<std::string_view> responses_;
    std::size_t readTo_ = 0;
    std::array<std::optional<std::string_view>, 10> tagAnswers_;
    int tagOnShow_ = -1;
    int fontStep_ = 1;
    std::optional<StoryFault> lastFault_;   // of this load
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
    // The next text, a view of the input.
    std::string_view Text() {
        const std::size_t length = std::min<std::size_t>(Byte() % 16, bytes_.size());
        const std::string_view text = bytes_.substr(0, length);
        bytes_.remove_prefix(length);
        return text;
    }

  private:
    std::string_view bytes_;
};

}  // namespace
}  // namespace zt

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zt;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t marker = input.find(kOperationsMarker);
    OperationReader operations(marker == std::string_view::npos
                                   ? std::string_view()
                                   : input.substr(marker + kOperationsMarker.size()));
    CheckedPlay play(input.substr(0, marker));
    play.Load();
    bool justLoaded = true;
    while (!operations.AtEnd()) {
        const std::uint8_t operation = operations.Byte() % 8;
        if (operation <= 4) {
            play.Respond(operations.Text());
        } else if (operation == 5) {
            play.ChangeFontSize(TypeSize::Larger);
        } else if (operation == 6) {
            operations
                .Text();  // once the button's direction word; kept so the seeds read as before
            play.ChangeFontSize(TypeSize::Smaller);
        } else if (!justLoaded) {
            play.Load();
        }
        justLoaded = operation == 7;
    }
    // Every answer takes one request, so this ends within the input's length.
    for (std::size_t answers = 0; answers <= size && play.Status() == StoryStatus::AwaitingResponse;
         ++answers) {
        play.Respond("x");
    }
    play.RequireCheckAgrees();
    return 0;
}
