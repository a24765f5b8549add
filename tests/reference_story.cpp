// The slow player, kept close to the wording of the rules: 1-based positions and string rebuilds.
#include "tests/reference_story.h"

#include <algorithm>
#include <utility>

#include "common/app_values.h"
#include "common/text.h"

namespace zt::reference {
namespace {

// String routines with 1-based positions; 0 stands for "not found".
std::size_t Len(const std::string& text) {
    return text.size();
}

// `start` is at least 1, since the loop reads text[pos - 1]. A start beyond the end finds nothing
// and gives 0, so callers may search on from just after the last character.
std::size_t InStr(std::size_t start, const std::string& text, char wanted) {
    for (std::size_t pos = start; pos <= Len(text); ++pos) {
        if (text[pos - 1] == wanted) return pos;
    }
    return 0;
}

std::string Mid(const std::string& text, std::size_t start, std::size_t length) {
    // substr throws when it starts beyond the end, so such a start is caught here. A length that
    // runs past the end is simply cut short.
    if (start > Len(text)) return "";
    return text.substr(start - 1, length);
}

std::string Mid(const std::string& text, std::size_t start) {
    return Mid(text, start, std::string::npos);
}

std::string Left(const std::string& text, std::size_t count) {
    return text.substr(0, count);
}

std::string Right(const std::string& text, std::size_t count) {
    return count >= Len(text) ? text : text.substr(Len(text) - count);
}

// Takes off spaces only, not tabs or line breaks. For three spaces `first` ends at 4 and `last`
// stays at 3, which makes the length 0 and the result empty.
std::string Trim(const std::string& text) {
    std::size_t first = 1;
    std::size_t last = Len(text);
    while (first <= last && text[first - 1] == ' ') ++first;
    while (last >= first && text[last - 1] == ' ') --last;
    return Mid(text, first, last + 1 - first);
}

// Characters are passed about as strings here, so an empty one or one of several bytes has to be
// turned down before its first byte is compared.
bool IsDigit(const std::string& character) {
    return Len(character) == 1 && character[0] >= '0' && character[0] <= '9';
}

// Typed out again on purpose, not shared with the engine: a slip in either copy of a text shows
// up as a difference.
std::string ReasonLine(int code, const std::string& detail) {
    switch (code) {
        case 1:
            return "The story contains an opening bracket " + Quote + "[" + Quote +
                   " without a corresponding closing bracket " + Quote + "]" + Quote + ".";
        case 2:
            return "The story contains two brackets with any intervening request test.  That is, " +
                   Quote + "[]" + Quote + ".";
        case 3:
            return "The story contains a set of brackets containing only a reference ID. "
                   "Specifically,  [" +
                   detail + "].";
        case 4:
            return "The story contains an opening brace " + Quote + "{" + Quote +
                   " without a corresponding closing brace " + Quote + "}" + Quote + ".";
        case 5:
            return "The story contains two braces with any intervening reference ID nuumber.  "
                   "That is, " +
                   Quote + "{}" + Quote + ".";
        default:
            return "The story contains a reference ID number, but no corresponding previous "
                   "response with that ID number. Specifically, {" +
                   detail + "}.";
    }
}

}  // namespace

// Puts exactly two spaces after each sentence mark that ends the text or has a space after it.
// "Go. Now" becomes "Go.  Now", and a second run changes nothing, as Trim takes the spaces off
// before two are put back.
std::string AddSentenceSpacingLiterally(std::string finished) {
    // One pass for each mark, and the order shows at the end of the text. "Hi! Bye." gets two
    // spaces after "Bye." in the first pass and loses them in the second, when the rest after
    // "Hi!" is trimmed.
    for (const char mark : {'.', '!', '?'}) {
        std::size_t p = 0;
        for (;;) {
            const std::size_t found = InStr(p + 1, finished, mark);
            if (found == 0) break;
            p = found;
            // A mark inside a number, an ellipsis or before a closing quote stays as written.
            if (p < Len(finished) && Mid(finished, p + 1, 1) != " ") continue;
            finished = Left(finished, p) + "  " + Trim(Mid(finished, p + 1));
        }
    }
    return finished;
}

ReferenceStory::ReferenceStory(testing::ClassicControls& window, MessageBoxService& messages,
                               std::string title, std::string path)
    : window_(window), messages_(messages), title_(std::move(title)), path_(std::move(path)) {}

// The first line of the file is passed over, the second is the author and the rest is the story.
void ReferenceStory::LoadStory(const StoryLines& file) {
    finished_ = "";
    window_.SetTitleCaption(title_);
    if (file) {
        const std::vector<std::string>& lines = *file;
        // A file that ends before its author line is an anonymous story without text.
        author_ = lines.size() >= 2 ? lines[1] : "";
        remaining_ = "";
        // Every line gets a space in front, the first one too, so words on either side of a line
        // break stay apart and the text begins with a space.
        for (std::size_t line = 2; line < lines.size(); ++line) {
            remaining_ = remaining_ + " " + lines[line];
        }
        if (Trim(author_) == "") author_ = "anonymous";
        window_.SetAuthorCaption(author_);
        // Setting the counts to 0 is enough to forget the last story's tags: lookups stop at
        // tagCount_, and an entry is written again before the count lets it be read.
        tagCount_ = 0;
        storedTagCount_ = 0;
        ParseNextRequest();
    } else {
        status_ = StoryStatus::NotLoaded;
        ShowOpenFailure();
    }
    fontStep_ = 1;
}

// Moves text from the front of remaining_ to finished_ until a request has to be put to the user,
// the text ends or an error is found. References are filled in on the way, and AcceptResponse
// calls this again to go on after a request.
void ReferenceStory::ParseNextRequest() {
    for (;;) {
        const std::size_t b = InStr(1, remaining_, '[');
        const std::size_t c = InStr(1, remaining_, '{');
        if (b == 0 && c == 0) {
            finished_ = finished_ + remaining_;
            remaining_ = "";
            status_ = StoryStatus::Finished;
            // Spacing is put right only once the story is whole, so it covers the typed responses
            // as well.
            AddSentenceSpacing();
            // Reported without Fail, so the status stays Finished although the message calls the
            // file corrupt.
            if (Trim(finished_) == "") ShowCorruptReport("The story contains no text.");
            return;
        }
        if (c == 0 || (b != 0 && b < c)) {
            if (b == Len(remaining_)) return Fail(1, "");
            const std::size_t e = InStr(b + 1, remaining_, ']');
            if (e == 0) return Fail(1, "");
            if (e == b + 1) return Fail(2, "");
            // In "Hi [noun/1]!" the brackets stand at 4 and 11, so six characters from position 5
            // are taken: "noun/1". The digit is then kept as the tag and "noun" becomes the
            // prompt.
            std::string request = Trim(Mid(remaining_, b + 1, e - b - 1));
            if (request == "") return Fail(2, "");
            if (Len(request) > 1 && IsDigit(Right(request, 1)) &&
                Mid(request, Len(request) - 1, 1) == "/") {
                if (Len(request) == 2) return Fail(3, request);
                tagCount_ = tagCount_ + 1;
                // Entries are counted from 1, so the list needs one place more than there are
                // tags, and place 0 stays unused.
                tagDigits_.resize(
                    std::max(tagDigits_.size(), static_cast<std::size_t>(tagCount_) + 1));
                tagDigits_[static_cast<std::size_t>(tagCount_)] = Right(request, 1);
                request = Left(request, Len(request) - 2);
            }
            window_.SetPromptCaption(request);
            finished_ = finished_ + Left(remaining_, b - 1);
            remaining_ = Mid(remaining_, e + 1);
            status_ = StoryStatus::AwaitingResponse;
            return;
        }
        if (c == Len(remaining_)) return Fail(4, "");
        const std::size_t e = InStr(c + 1, remaining_, '}');
        if (e == 0) return Fail(4, "");
        if (e == c + 1) return Fail(5, "");
        // The key is one whole character, however many bytes it takes.
        const std::string key = Mid(remaining_, c + 1, Utf8CharLength(remaining_, c));
        int match = 0;
        // The search stops at the first match, so when two requests carry the same digit a
        // reference gets the response to the earlier one. Each tag counted already has its
        // response, as parsing goes on only after AcceptResponse has stored it.
        for (int entry = 1; entry <= tagCount_ && match == 0; ++entry) {
            if (tagDigits_[static_cast<std::size_t>(entry)] == key) match = entry;
        }
        if (match == 0) return Fail(6, key);
        // The response goes straight into finished_, which is never searched for requests, so
        // brackets or braces typed by the user stay plain text.
        finished_ =
            finished_ + Left(remaining_, c - 1) + responses_[static_cast<std::size_t>(match)];
        // Goes on after the closing brace, passing over whatever follows the first character:
        // "{12}" is looked up as "1".
        remaining_ = Mid(remaining_, e + 1);
    }
}

void ReferenceStory::AcceptResponse(const std::string& typed) {
    if (status_ == StoryStatus::NotLoaded) {
        ShowOpenFailure();
        return;
    }
    // The finished story takes no more answers: whatever is typed after the end changes nothing.
    if (status_ == StoryStatus::Finished) return;
    const std::string response = Trim(typed);
    if (response == "") {
        // The request stays open: nothing is added to the story, and the user can type again.
        messages_.Show(
            "Enter a response to the request and then click on the Next Response button to "
            "continue.",
            MakerTitle, MessageStyle::Information);
        window_.FocusResponse();
        return;
    }
    finished_ = finished_ + response;
    // Only a request with a tag raised tagCount_, so the response to one without a tag joins the
    // story but is not kept for references.
    if (tagCount_ > storedTagCount_) {
        responses_.resize(std::max(responses_.size(), static_cast<std::size_t>(tagCount_) + 1));
        responses_[static_cast<std::size_t>(tagCount_)] = response;
        storedTagCount_ = tagCount_;
    }
    window_.SetResponseText("");
    window_.FocusResponse();
    ParseNextRequest();
}

void ReferenceStory::AddSentenceSpacing() {
    finished_ = AddSentenceSpacingLiterally(finished_);
    window_.SetStoryCaption(finished_);
}

// Any direction other than "BIG", in upper or lower case, makes the text smaller.
void ReferenceStory::ChangeFontSize(std::string_view direction) {
    if (ToUpperAscii(std::string(direction)) == "BIG") {
        fontStep_ = fontStep_ + 1;
    } else {
        fontStep_ = fontStep_ - 1;
    }
    // Steps 0 and 7 lie just outside the range and are set back to 1 and 6, so going on past
    // either end repeats the last size and one step the other way takes effect at once.
    switch (fontStep_) {
        case 0:
        case 1:
            fontStep_ = 1;
            window_.SetStoryFontSize(8.25);
            break;
        case 2:
            window_.SetStoryFontSize(9.75);
            break;
        case 3:
            window_.SetStoryFontSize(12);
            break;
        case 4:
            window_.SetStoryFontSize(13.5);
            break;
        case 5:
            window_.SetStoryFontSize(18);
            break;
        case 6:
        case 7:
            fontStep_ = 6;
            window_.SetStoryFontSize(24);
            break;
        default:
            break;
    }
}

// Leaves remaining_ as it is, with the faulty bracket or brace still in it. It returns nothing,
// which lets ParseNextRequest report and leave in one statement.
void ReferenceStory::Fail(int code, const std::string& detail) {
    status_ = StoryStatus::Corrupt;
    ShowCorruptReport(ReasonLine(code, detail));
}

void ReferenceStory::ShowCorruptReport(const std::string& reasonLine) {
    messages_.Show("The Zanytale file for " + Quote + title_ + Quote + " is corrupt." + ParaBreak +
                       reasonLine + ParaBreak +
                       "Please click on OK and then Exit and choose another Zanytale or fix the "
                       "Zanytale with any text editor and rerun the program.",
                   "Zanytale File: " + path_, MessageStyle::Information);
}

// Shown when loading fails and again for each response typed while no story is loaded.
void ReferenceStory::ShowOpenFailure() {
    messages_.Show("Error opening the game file for " + Quote + title_ + Quote +
                       ".  Sorry.  Please click Done/Cancel and try another.",
                   MakerTitle, MessageStyle::Stop);
}

}  // namespace zt::reference
