// Starting a story, the request and repeat steps, the responses, the reports and the type size.
#include "engine/story.h"

#include <utility>

#include "common/app_values.h"
#include "common/text.h"
#include "engine/sentence_spacing.h"

namespace zt {
namespace {

constexpr std::size_t kNone = std::string::npos;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsTagged(std::string_view request) {
    return request.size() > 1 && IsDigit(request.back()) && request[request.size() - 2] == '/';
}

std::string ReasonLine(int code, std::string_view detail) {
    switch (code) {
        case 1:
            return Joined({"The story contains an opening bracket ", Quote, "[", Quote,
                           " without a corresponding closing bracket ", Quote, "]", Quote, "."});
        case 2:
            return Joined(
                {"The story contains two brackets with any intervening request test.  That is, ",
                 Quote, "[]", Quote, "."});
        case 3:
            return Joined(
                {"The story contains a set of brackets containing only a reference ID. "
                 "Specifically,  [",
                 detail, "]."});
        case 4:
            return Joined({"The story contains an opening brace ", Quote, "{", Quote,
                           " without a corresponding closing brace ", Quote, "}", Quote, "."});
        case 5:
            return Joined(
                {"The story contains two braces with any intervening reference ID "
                 "nuumber.  That is, ",
                 Quote, "{}", Quote, "."});
        default:
            return Joined(
                {"The story contains a reference ID number, but no corresponding "
                 "previous response with that ID number. Specifically, {",
                 detail, "}."});
    }
}

}  // namespace

Story::Story(StoryWindow& window, MessageBoxService& messages, StorySource source)
    : window_(window),
      messages_(messages),
      title_(std::move(source.title)),
      path_(std::move(source.path)) {
    window_.SetTitleCaption(title_);
    if (source.text) {
        Start(std::move(*source.text));
    } else {
        ReportOpenFailure();
    }
}

StoryText::StoryText(std::vector<std::string> lines) {
    // A file that ends before its author line is played as an anonymous, empty story.
    if (lines.empty()) return;
    author = std::move(lines.front());
    std::size_t joinedSize = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) joinedSize += 1 + lines[i].size();
    story.reserve(joinedSize);
    for (std::size_t i = 1; i < lines.size(); ++i) AddStoryLine(lines[i]);
}

void Story::Start(StoryText text) {
    author_ = std::move(text.author);
    remaining_ = std::move(text.story);
    // The finished text is about as long as the story: room for it once, and a little more for
    // long answers, so that it is never copied to grow. Room never written costs no memory.
    finished_.reserve(remaining_.size() + remaining_.size() / 4);
    if (TrimSpaces(author_).empty()) author_ = "anonymous";
    window_.SetAuthorCaption(author_);
    nextBracket_ = remaining_.find('[');
    nextBrace_ = remaining_.find('{');
    ParseNextRequest();
}

std::size_t Story::FindNext(char mark, std::size_t& cache) const {
    if (cache != kNone && cache < position_) cache = remaining_.find(mark, position_);
    return cache;
}

void Story::ParseNextRequest() {
    for (;;) {
        const std::size_t open = FindNext('[', nextBracket_);
        const std::size_t brace = FindNext('{', nextBrace_);
        if (open == kNone && brace == kNone) {
            FinishStory();
            return;
        }
        if (brace == kNone || (open != kNone && open < brace)) {
            TakeRequest(open);
            return;
        }
        if (!TakeRepeat(brace)) return;
    }
}

void Story::TakeRequest(std::size_t open) {
    const std::size_t close = open + 1 < remaining_.size() ? remaining_.find(']', open + 1) : kNone;
    if (close == kNone) {
        ReportCorrupt(Fault::OpenBracket, "");
        return;
    }
    std::string_view request =
        TrimSpaces(std::string_view(remaining_).substr(open + 1, close - open - 1));
    if (request.empty()) {  // "[]" and brackets holding only spaces
        ReportCorrupt(Fault::EmptyBrackets, "");
        return;
    }
    if (IsTagged(request)) {
        if (request.size() == 2) {
            ReportCorrupt(Fault::TagOnly, request);
            return;
        }
        const char digit = request.back();
        tagDigits_.push_back(digit);
        int& first = firstTagWithDigit_[static_cast<std::size_t>(digit - '0')];
        if (first == 0) first = TagCount();
        request.remove_suffix(2);
    }
    prompt_.assign(request);
    window_.SetPromptCaption(prompt_);
    finished_.append(remaining_, position_, open - position_);
    position_ = close + 1;
    status_ = StoryStatus::AwaitingResponse;
}

bool Story::TakeRepeat(std::size_t open) {
    const std::size_t close = open + 1 < remaining_.size() ? remaining_.find('}', open + 1) : kNone;
    if (close == kNone) {
        ReportCorrupt(Fault::OpenBrace, "");
        return false;
    }
    if (close == open + 1) {
        ReportCorrupt(Fault::EmptyBraces, "");
        return false;
    }
    // The key is one whole character, so a report never shows half of one.
    const std::string_view inside = std::string_view(remaining_).substr(open + 1, close - open - 1);
    const std::string_view key = inside.substr(0, Utf8CharLength(inside, 0));
    const int entry = key.size() == 1 && IsDigit(key[0])
                          ? firstTagWithDigit_[static_cast<std::size_t>(key[0] - '0')]
                          : 0;
    if (entry == 0 || entry > StoredTagCount()) {
        ReportCorrupt(Fault::NoSuchTag, key);
        return false;
    }
    finished_.append(remaining_, position_, open - position_);
    finished_ += responses_[static_cast<std::size_t>(entry - 1)];
    position_ = close + 1;
    return true;
}

void Story::FinishStory() {
    finished_.append(remaining_, position_, kNone);
    position_ = 0;
    nextBracket_ = nextBrace_ = kNone;
    status_ = StoryStatus::Finished;
    AddSentenceSpacing();
    if (TrimSpaces(finished_).empty()) ReportCorrupt("The story contains no text.");
}

void Story::AcceptResponse(std::string_view typed) {
    if (status_ == StoryStatus::NotLoaded) {
        ReportOpenFailure();
        window_.FocusResponse();
        return;
    }
    const std::string_view response = TrimSpaces(typed);
    if (response.empty()) {
        messages_.Show(
            "Enter a response to the request and then click on the Next Response button to "
            "continue.",
            MakerTitle, kStyleInformation);
        window_.FocusResponse();
        return;
    }
    finished_ += response;
    if (TagCount() > StoredTagCount()) responses_.emplace_back(response);
    window_.SetResponseText("");
    window_.FocusResponse();
    ParseNextRequest();
}

void Story::AddSentenceSpacing() {
    // The story text is all in the finished text by now: its room takes the spaced text, so that
    // no fresh memory is touched, and the unspaced text is freed.
    SpaceSentencesInto(finished_, remaining_);
    finished_.swap(remaining_);
    std::string().swap(remaining_);
    window_.SetStoryCaption(finished_);
}

void Story::ChangeFontSize(std::string_view direction) {
    fontStep_ += ToUpperAscii(std::string(direction)) == "BIG" ? 1 : -1;
    fontStep_ = fontStep_ < 1 ? 1 : (fontStep_ > 6 ? 6 : fontStep_);
    window_.SetStoryFontSize(FontSizeForStep(fontStep_));
}

void Story::ReportCorrupt(Fault fault, std::string_view detail) {
    ReportCorrupt(ReasonLine(static_cast<int>(fault), detail));
}

void Story::ReportCorrupt(std::string_view reasonLine) {
    if (status_ != StoryStatus::Finished) status_ = StoryStatus::Corrupt;
    messages_.Show(Joined({"The Zanytale file for ", Quote, title_, Quote, " is corrupt.",
                           ParaBreak, reasonLine, ParaBreak,
                           "Please click on OK and then Exit and choose another Zanytale or fix "
                           "the Zanytale with any text editor and rerun the program."}),
                   Joined({"Zanytale File: ", path_}), kStyleInformation);
}

void Story::ReportOpenFailure() {
    messages_.Show(Joined({"Error opening the game file for ", Quote, title_, Quote,
                           ".  Sorry.  Please click Done/Cancel and try another."}),
                   MakerTitle, kStyleStop);
}

double FontSizeForStep(int step) {
    static constexpr std::array<double, 6> kSizes = {8.25, 9.75, 12, 13.5, 18, 24};
    const int clamped = step < 1 ? 1 : (step > 6 ? 6 : step);
    return kSizes[static_cast<std::size_t>(clamped - 1)];
}

}  // namespace zt
