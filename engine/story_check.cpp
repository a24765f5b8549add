// The story check: walks the markup as play does, but records each fault and goes on past it.
#include "engine/story_check.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include "common/text.h"

namespace zt {
namespace {

constexpr std::size_t kNone = std::string::npos;
constexpr int kFirstStoryLine = 3;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsTagged(std::string_view request) {
    return request.size() > 1 && IsDigit(request.back()) && request[request.size() - 2] == '/';
}

// Appends the parts one by one: GCC 12 warns wrongly about "literal" + std::string chains at -O3.
std::string Concat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text += part;
    return text;
}

// The story lines joined as play joins them (a space in front of each), and the way back from a
// byte of that text to the file's line and character column.
class JoinedStory {
  public:
    explicit JoinedStory(const std::vector<std::string>& lines) {
        for (std::size_t i = kFirstStoryLine - 1; i < lines.size(); ++i) {
            text_ += ' ';
            starts_.push_back(text_.size());
            text_ += lines[i];
        }
    }

    std::string_view Text() const { return text_; }

    int LineOf(std::size_t offset) const {
        // Markup never sits on the space in front of a line, so every offset asked for lies on one.
        const auto after = std::upper_bound(starts_.begin() + 1, starts_.end(), offset);
        return kFirstStoryLine + static_cast<int>(after - starts_.begin()) - 1;
    }

    // Walks forward from the last answer, so that a check in text order counts each character once.
    std::pair<int, int> PositionOf(std::size_t offset) {
        const int line = LineOf(offset);
        if (line != cursorLine_ || offset < cursor_) {
            cursorLine_ = line;
            cursor_ = starts_[static_cast<std::size_t>(line - kFirstStoryLine)];
            cursorColumn_ = 1;
        }
        cursorColumn_ += static_cast<int>(Utf8CharCount(Text().substr(cursor_, offset - cursor_)));
        cursor_ = offset;
        return {cursorLine_, cursorColumn_};
    }

  private:
    std::string text_;
    std::vector<std::size_t> starts_;  // where each story line's own text begins
    std::size_t cursor_ = 0;
    int cursorLine_ = -1;
    int cursorColumn_ = 1;
};

class StoryChecker {
  public:
    explicit StoryChecker(const std::vector<std::string>& lines) : story_(lines) {}

    void CheckMarkup() {
        const std::string_view text = story_.Text();
        std::size_t position = 0;
        std::size_t bracket = text.find('[');
        std::size_t brace = text.find('{');
        for (;;) {
            if (bracket != kNone && bracket < position) bracket = text.find('[', position);
            if (brace != kNone && brace < position) brace = text.find('{', position);
            const std::size_t markup = std::min(bracket, brace);
            CheckLiteral(position, markup == kNone ? text.size() : markup);
            if (markup == kNone) return;
            position = markup == bracket ? CheckRequest(bracket) : CheckRepeat(brace);
        }
    }

    void CheckStoryAsAWhole() {
        if (errors_ > 0) return;
        if (requests_ > 0) return;
        if (TrimSpaces(story_.Text()).empty()) {
            Add(kFirstStoryLine, 1, Severity::Error, CheckCode::BlankStory,
                "the story has no text: it belongs on the lines after the title and the author");
        } else {
            Add(kFirstStoryLine, 1, Severity::Warning, CheckCode::NoRequest,
                "the story asks for no word: put a request such as \"[an adjective]\" where the "
                "player's word goes");
        }
    }

    void Add(int line, int column, Severity severity, CheckCode code, std::string message) {
        Add({line, column, severity, code, std::move(message)});
    }

    void Add(Diagnostic diagnostic) {
        if (diagnostic.severity == Severity::Error) ++errors_;
        found_.push_back(std::move(diagnostic));
    }

    std::vector<Diagnostic> TakeFound() { return std::move(found_); }

  private:
    void AddAt(std::size_t offset, Severity severity, CheckCode code, std::string message) {
        const auto [line, column] = story_.PositionOf(offset);
        Add(line, column, severity, code, std::move(message));
    }

    // A closing bracket or brace in the plain text is shown as it is, which is rarely meant.
    void CheckLiteral(std::size_t from, std::size_t to) {
        const std::string_view text = story_.Text();
        for (std::size_t at = text.find_first_of("]}", from); at < to;
             at = text.find_first_of("]}", at + 1)) {
            const bool bracket = text[at] == ']';
            AddAt(at, Severity::Warning, CheckCode::StrayClose,
                  std::string("this ") +
                      (bracket ? "\"]\" has no opening \"[\"" : "\"}\" has no opening \"{\"") +
                      " before it, so it is shown as it is");
        }
    }

    // Returns where the check goes on.
    std::size_t CheckRequest(std::size_t open) {
        const std::string_view text = story_.Text();
        const std::size_t close = open + 1 < text.size() ? text.find(']', open + 1) : kNone;
        if (close == kNone) {
            AddAt(open, Severity::Error, CheckCode::OpenBracket, "this \"[\" has no closing \"]\"");
            return open + 1;
        }
        const std::string_view inside = text.substr(open + 1, close - open - 1);
        std::string_view request = TrimSpaces(inside);
        if (request.empty()) {
            AddAt(open, Severity::Error, CheckCode::EmptyBrackets,
                  "these brackets hold no request: write what to ask for between them");
            return close + 1;
        }
        if (IsTagged(request)) {
            if (request.size() == 2) {
                AddAt(open, Severity::Error, CheckCode::TagOnly,
                      Concat({"the request \"[", request,
                              "]\" is only a tag: write what to ask for before the \"/\""}));
                return close + 1;
            }
            const char digit = request.back();
            bool& given = tagGiven_[static_cast<std::size_t>(digit - '0')];
            if (given) {
                AddAt(open, Severity::Warning, CheckCode::TagGivenTwice,
                      std::string("tag ") + digit + " is given to two requests; every {" + digit +
                          "} repeats the first answer");
            }
            given = true;
            request.remove_suffix(2);
        }
        ++requests_;
        if (inside.find('[') != kNone) {
            AddAt(open, Severity::Warning, CheckCode::BracketInRequest,
                  "this \"[\" is probably left open: its request holds another \"[\" and runs "
                  "on to the \"]\" on line " +
                      std::to_string(story_.LineOf(close)));
        }
        const std::size_t length = Utf8CharCount(request);
        if (length > kRequestBoxCharacters) {
            AddAt(open, Severity::Warning, CheckCode::LongRequest,
                  "this request is " + std::to_string(length) +
                      " characters long; the play window shows about " +
                      std::to_string(kRequestBoxCharacters) + " on one line");
        }
        return close + 1;
    }

    std::size_t CheckRepeat(std::size_t open) {
        const std::string_view text = story_.Text();
        const std::size_t close = open + 1 < text.size() ? text.find('}', open + 1) : kNone;
        if (close == kNone) {
            AddAt(open, Severity::Error, CheckCode::OpenBrace, "this \"{\" has no closing \"}\"");
            return open + 1;
        }
        if (close == open + 1) {
            AddAt(open, Severity::Error, CheckCode::EmptyBraces,
                  "these braces hold no tag: write the digit of an earlier tagged request "
                  "between them");
            return close + 1;
        }
        // Play looks at one whole character only, so the message never shows half of one.
        const std::string_view inside = text.substr(open + 1, close - open - 1);
        const std::string_view key = inside.substr(0, Utf8CharLength(inside, 0));
        const bool digit = key.size() == 1 && IsDigit(key[0]);
        if (!digit || !tagGiven_[static_cast<std::size_t>(key[0] - '0')]) {
            AddAt(open, Severity::Error, CheckCode::NoSuchTag,
                  digit ? Concat({"{", key, "} repeats tag ", key,
                                  ", but no request before it carries that tag"})
                        : Concat({"a repeat names a tag digit 0 to 9, not \"", key, "\""}));
            return close + 1;
        }
        if (inside.size() > key.size()) {
            AddAt(open, Severity::Warning, CheckCode::LongRepeat,
                  "these braces hold more than the tag digit: a \"}\" is probably missing, and "
                  "everything up to the \"}\" on line " +
                      std::to_string(story_.LineOf(close)) + " is left out");
        }
        return close + 1;
    }

    JoinedStory story_;
    std::array<bool, 10> tagGiven_{};
    int requests_ = 0;
    int errors_ = 0;
    std::vector<Diagnostic> found_;
};

void CheckLines(const std::vector<std::string>& lines, const StoryFileFacts& facts,
                StoryChecker& checker) {
    if (!facts.skippedBecause.empty()) checker.Add(NameSkippedNote(facts.skippedBecause));
    if (lines.empty()) {
        checker.Add(0, 0, Severity::Warning, CheckCode::EmptyFile,
                    "the file is empty, so the story list leaves it out");
    }
    if (!lines.empty() && Utf8CharCount(lines[0]) >= kLongTitleCharacters) {
        checker.Add(
            1, static_cast<int>(kLongTitleCharacters), Severity::Warning, CheckCode::LongTitle,
            "the title is " + std::to_string(Utf8CharCount(lines[0])) + " characters long; under " +
                std::to_string(kLongTitleCharacters) + " suits the windows best");
    }
    for (const int line : facts.windows1252Lines) {
        checker.Add(line, 1, Severity::Warning, CheckCode::Windows1252Line,
                    "this line is not UTF-8, so it is read as Windows-1252; save the file as "
                    "UTF-8 to be sure of every character");
    }
}

}  // namespace

Diagnostic NameSkippedNote(const std::string& why) {
    return {0, 0, Severity::Warning, CheckCode::NameSkipped,
            "the story list leaves this file out: " + why};
}

std::vector<Diagnostic> CheckStory(const std::vector<std::string>& lines,
                                   const StoryFileFacts& facts) {
    StoryChecker checker(lines);
    CheckLines(lines, facts, checker);
    checker.CheckMarkup();
    checker.CheckStoryAsAWhole();
    std::vector<Diagnostic> found = checker.TakeFound();
    std::stable_sort(found.begin(), found.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return found;
}

}  // namespace zt
