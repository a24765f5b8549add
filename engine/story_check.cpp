// The story check: reads the markup as play does, but records each fault and goes on past it.
#include "engine/story_check.h"

#include <algorithm>
#include <string_view>

#include "common/text.h"
#include "engine/markup_reader.h"
#include "engine/story_text.h"
#include "language/translate.h"

namespace zt {
namespace {

// The story text as play joins it, from the file's lines (title first).
StoryText JoinedStory(const std::vector<std::string>& lines) {
    StoryText text;
    const std::size_t first = kFirstStoryLine - 1;
    std::size_t bytes = 0;
    // One byte more than the text for each line, because AddStoryLine puts a space in front of it.
    for (std::size_t i = first; i < lines.size(); ++i) bytes += 1 + lines[i].size();
    text.story.reserve(bytes);
    // The sizes are unsigned: without the test, a file of fewer than two lines would wrap round to
    // a huge reserve.
    text.lineStarts.reserve(lines.size() > first ? lines.size() - first : 0);
    for (std::size_t i = first; i < lines.size(); ++i) text.AddStoryLine(lines[i]);
    return text;
}

// Turns the markup read from a story into its colour spans, cut at the line ends; the joining
// space in front of a line is no part of any.
class Colourer {
  public:
    // Keeps a reference, so the story must outlive the Colourer and keep its text and line starts
    // unchanged meanwhile.
    explicit Colourer(const StoryText& story) : story_(story) {}

    void Add(const Markup& markup) {
        // A fault has no colour of its own: it takes that of the repeat or request it failed to
        // be.
        const bool repeat = markup.kind == Markup::Kind::Repeat ||
                            (markup.kind == Markup::Kind::Fault && IsRepeatFault(markup.fault));
        AddSpans(markup.start, markup.end,
                 repeat ? MarkupSpan::Kind::Repeat : MarkupSpan::Kind::Request);
        // npos stands for no tag. The tag lies inside the request already added, so its span comes
        // second and overlaps the first.
        if (markup.tagAt != std::string::npos) {
            AddSpans(markup.tagAt, markup.tagAt + 2, MarkupSpan::Kind::Tag);
        }
    }

    std::vector<MarkupSpan> TakeSpans() { return std::move(spans_); }

  private:
    void AddSpans(std::size_t from, std::size_t to, MarkupSpan::Kind kind) {
        const std::string_view text = story_.story;
        while (from < to) {
            const int line = story_.LineOf(from);
            const std::size_t next = static_cast<std::size_t>(line - kFirstStoryLine) + 1;
            const std::size_t lineEnd =
                next < story_.lineStarts.size() ? story_.lineStarts[next] - 1 : text.size();
            const std::size_t end = std::min(to, lineEnd);
            const FilePosition where = positions_.At(text, story_.lineStarts, from);
            spans_.push_back({where.line, where.column,
                              static_cast<int>(Utf8CharCount(text.substr(from, end - from))),
                              kind});
            // Steps over the joining space to the next line's text. When `end` is already `to`,
            // this passes `to` and ends the loop.
            from = end + 1;
        }
    }

    const StoryText& story_;
    PositionCursor positions_;
    std::vector<MarkupSpan> spans_;
};

// Collects the diagnostics of one story in the order they are found; sorting is left to Check. The
// counts of errors and requests build up on the way, and CheckStoryAsAWhole reads them, so it has
// to run last.
class StoryChecker {
  public:
    explicit StoryChecker(const std::vector<std::string>& lines)
        : story_(JoinedStory(lines)), reader_(story_.story) {}

    // Reads the markup as play does, but notes each fault and reads on behind it; with
    // `colourer`, the markup's colours are taken from the same reading.
    void CheckMarkup(Colourer* colourer = nullptr) {
        const std::string_view text = story_.story;
        for (std::size_t position = 0;;) {
            const Markup markup = reader_.Next(text, position);
            // Comes before the test for the end, so that plain text behind the last markup is
            // searched for stray closings too.
            CheckLiteral(position, markup.start);
            if (markup.kind == Markup::Kind::End) return;
            if (colourer != nullptr) colourer->Add(markup);
            if (markup.kind == Markup::Kind::Request) CheckRequest(markup);
            if (markup.kind == Markup::Kind::Repeat) CheckRepeat(markup);
            if (markup.kind == Markup::Kind::Fault) CheckFault(markup);
            // A fault is left behind in the same way as sound markup, which is how one pass
            // reports several faults.
            position = markup.end;
        }
    }

    void CheckStoryAsAWhole() {
        // Any error silences the checks of the whole, including one from CheckLines: an empty file
        // is not called blank as well. A faulty request is not counted in requests_, but its error
        // returns here, so no missing request is reported beside it.
        if (errors_ > 0) return;
        if (requests_ > 0) return;
        // Every story line adds a joining space, so blank lines alone still make a story of
        // spaces; only trimming shows that it is blank.
        if (TrimSpaces(story_.story).empty()) {
            Add(kFirstStoryLine, 1, Severity::Error, CheckCode::BlankStory,
                FaultMessage(MarkupFault::BlankStory, {}));
        } else {
            Add(kFirstStoryLine, 1, Severity::Warning, CheckCode::NoRequest,
                Tr("the story asks for no word: put a request such as \"[an adjective]\" where "
                   "the player's word goes"));
        }
    }

    void Add(int line, int column, Severity severity, CheckCode code, std::string message) {
        Add({line, column, severity, code, std::move(message)});
    }

    // Every diagnostic passes through here, which keeps errors_ in step with found_.
    void Add(Diagnostic diagnostic) {
        if (diagnostic.severity == Severity::Error) ++errors_;
        found_.push_back(std::move(diagnostic));
    }

    std::vector<Diagnostic> TakeFound() { return std::move(found_); }
    const StoryText& Story() const { return story_; }

  private:
    // Turns a byte of the joined story into the file's line and column. Offsets that do not
    // decrease keep the cursor from counting a line's characters again.
    void AddAt(std::size_t offset, Severity severity, CheckCode code, std::string message) {
        const FilePosition where = positions_.At(story_.story, story_.lineStarts, offset);
        Add(where.line, where.column, severity, code, std::move(message));
    }

    // A closing bracket or brace in the plain text is shown as it is, which is rarely meant.
    void CheckLiteral(std::size_t from, std::size_t to) {
        const std::string_view text = story_.story;
        // A result of `to` or beyond means that none is left. Searching on from `at` + 1 gives
        // each stray closing its own warning.
        for (std::size_t at = FindStrayClose(text, from, to); at < to;
             at = FindStrayClose(text, at + 1, to)) {
            const bool bracket = text[at] == ']';
            AddAt(at, Severity::Warning, CheckCode::StrayClose,
                  bracket
                      ? Tr("this \"]\" has no opening \"[\" before it, so it is shown as it is")
                      : Tr("this \"}\" has no opening \"{\" before it, so it is shown as it is"));
        }
    }

    void CheckFault(const Markup& fault) {
        // The cast holds because CheckCode gives each of its errors the number of the same
        // MarkupFault; a new fault needs its enumerator there too.
        AddAt(fault.start, Severity::Error, static_cast<CheckCode>(fault.fault),
              FaultMessage(fault.fault, fault.text));
    }

    void CheckRequest(const Markup& request) {
        ++requests_;
        if (request.tagGivenBefore) {
            const std::string digit = std::to_string(request.tag);
            AddAt(request.start, Severity::Warning, CheckCode::TagGivenTwice,
                  // TRANSLATORS: {repeat} is the repeat of the tag as a story writes it: "{3}".
                  Fill(Tr("tag {digit} is given to two requests; every {repeat} repeats the first "
                          "answer"),
                       {{"digit", digit}, {"repeat", "{" + digit + "}"}}));
        }
        if (request.swallows) {
            // The warning points to the opening bracket, while its text names the line of the
            // closing one: `end` is one past the markup, so `end` - 1 is its last byte.
            AddAt(request.start, Severity::Warning, CheckCode::BracketInRequest,
                  Fill(Tr("this \"[\" is probably left open: its request holds another \"[\" and "
                          "runs on to the \"]\" on line {line}"),
                       {{"line", std::to_string(story_.LineOf(request.end - 1))}}));
        }
        // Counted in characters, not bytes, so an accented letter in UTF-8 is not counted twice. A
        // request of 40 passes; one of 41 is warned about.
        const std::size_t length = Utf8CharCount(request.text);
        if (length > kRequestBoxCharacters) {
            AddAt(request.start, Severity::Warning, CheckCode::LongRequest,
                  Fill(TrN("this request is {count} character long; the play window shows about "
                           "{shown} on one line",
                           "this request is {count} characters long; the play window shows about "
                           "{shown} on one line",
                           length),
                       {{"count", std::to_string(length)},
                        {"shown", std::to_string(kRequestBoxCharacters)}}));
        }
    }

    void CheckRepeat(const Markup& repeat) {
        if (!repeat.swallows) return;
        AddAt(repeat.start, Severity::Warning, CheckCode::LongRepeat,
              Fill(Tr("these braces hold more than the tag digit: a \"}\" is probably missing, and "
                      "everything up to the \"}\" on line {line} is left out"),
                   {{"line", std::to_string(story_.LineOf(repeat.end - 1))}}));
    }

    // Has to stay declared before reader_: members are initialised in this order, and reader_ is
    // built from this story's text.
    StoryText story_;
    // Separate from the Colourer's cursor, so that neither sets the other back when both read in
    // one pass.
    PositionCursor positions_;
    MarkupReader reader_;
    int requests_ = 0;
    int errors_ = 0;
    std::vector<Diagnostic> found_;
};

void CheckLines(const std::vector<std::string>& lines, const StoryFileFacts& facts,
                StoryChecker& checker) {
    if (!facts.skippedBecause.empty()) checker.Add(NameSkippedNote(facts.skippedBecause));
    // An empty file is one fault of the whole file, which play stops at: no line to point to.
    if (lines.empty()) {
        // Counts as an error, so CheckStoryAsAWhole adds nothing to it.
        checker.Add(0, 0, Severity::Error, CheckCode::EmptyFile,
                    Tr("the file is empty: it holds no story to play, and the story list leaves "
                       "it out"));
    }
    // The limit itself is already too long: 19 characters pass, 20 are warned about. The column
    // points to the 20th character, the first one over.
    if (!lines.empty() && Utf8CharCount(lines[0]) >= kLongTitleCharacters) {
        checker.Add(
            1, static_cast<int>(kLongTitleCharacters), Severity::Warning, CheckCode::LongTitle,
            Fill(TrN("the title is {count} character long; under {best} suits the windows best",
                     "the title is {count} characters long; under {best} suits the windows best",
                     Utf8CharCount(lines[0])),
                 {{"count", std::to_string(Utf8CharCount(lines[0]))},
                  {"best", std::to_string(kLongTitleCharacters)}}));
    }
    for (const int line : facts.windows1252Lines) {
        checker.Add(line, 1, Severity::Warning, CheckCode::Windows1252Line,
                    Tr("this line is not UTF-8, so it is read as Windows-1252; save the file as "
                       "UTF-8 to be sure of every character"));
    }
}

}  // namespace

// `detail` goes only into the messages for TagOnly and NoSuchTag; for the other faults it is
// ignored.
std::string FaultMessage(MarkupFault fault, std::string_view detail) {
    switch (fault) {
        case MarkupFault::OpenBracket:
            return Tr("this \"[\" has no closing \"]\"");
        case MarkupFault::EmptyBrackets:
            return Tr("these brackets hold no request: write what to ask for between them");
        case MarkupFault::TagOnly:
            // TRANSLATORS: {markup} is what the brackets hold, such as "3/".
            return Fill(Tr("the request \"[{markup}]\" is only a tag: write what to ask for "
                           "before the \"/\""),
                        {{"markup", detail}});
        case MarkupFault::OpenBrace:
            return Tr("this \"{\" has no closing \"}\"");
        case MarkupFault::EmptyBraces:
            return Tr(
                "these braces hold no tag: write the digit of an earlier tagged request "
                "between them");
        case MarkupFault::NoSuchTag:
            // A single digit is a proper tag that no earlier request carries: "3" gives "{3}
            // repeats tag 3". Anything else, such as "12" or "x", falls through to the message
            // that a digit is wanted.
            if (detail.size() == 1 && detail[0] >= '0' && detail[0] <= '9') {
                // TRANSLATORS: {repeat} is the repeat as the story writes it, such as "{3}".
                return Fill(Tr("{repeat} repeats tag {digit}, but no request before it carries "
                               "that tag"),
                            {{"repeat", Joined({"{", detail, "}"})}, {"digit", detail}});
            }
            // TRANSLATORS: {markup} is what the braces hold instead of a digit.
            return Fill(Tr("a repeat names a tag digit 0 to 9, not \"{markup}\""),
                        {{"markup", detail}});
        case MarkupFault::BlankStory:
            return Tr(
                "the story has no text: it belongs on the lines after the title and the "
                "author");
    }
    // Reached only by a value that no case names.
    return {};
}

std::vector<MarkupSpan> MarkupSpans(const std::vector<std::string>& lines) {
    const StoryText story = JoinedStory(lines);
    MarkupReader reader(story.story);
    Colourer colourer(story);
    // The same walk as StoryChecker::CheckMarkup without the checks, so both give the same spans.
    for (std::size_t position = 0;;) {
        const Markup markup = reader.Next(story.story, position);
        if (markup.kind == Markup::Kind::End) return colourer.TakeSpans();
        colourer.Add(markup);
        position = markup.end;
    }
}

Diagnostic NameSkippedNote(const std::string& why) {
    return {0, 0, Severity::Warning, CheckCode::NameSkipped,
            // TRANSLATORS: {why} is a reason such as "its name begins with a dot".
            Fill(Tr("the story list leaves this file out: {why}"), {{"why", why}})};
}

namespace {

// The check of `lines`, and with `colourer` their colours from the same reading.
std::vector<Diagnostic> Check(const std::vector<std::string>& lines, const StoryFileFacts& facts,
                              StoryChecker& checker, Colourer* colourer) {
    // CheckLines goes first so that its errors are counted before CheckStoryAsAWhole asks for
    // them.
    CheckLines(lines, facts, checker);
    checker.CheckMarkup(colourer);
    checker.CheckStoryAsAWhole();
    std::vector<Diagnostic> found = checker.TakeFound();
    std::stable_sort(found.begin(), found.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return found;
}

}  // namespace

std::vector<Diagnostic> CheckStory(const std::vector<std::string>& lines,
                                   const StoryFileFacts& facts) {
    StoryChecker checker(lines);
    return Check(lines, facts, checker, nullptr);
}

CheckedStory CheckAndColourStory(const std::vector<std::string>& lines,
                                 const StoryFileFacts& facts) {
    StoryChecker checker(lines);
    // Refers to the checker's own story, so the checker is declared first and outlives it.
    Colourer colourer(checker.Story());
    std::vector<Diagnostic> found = Check(lines, facts, checker, &colourer);
    // The spans are complete only after Check has run, as CheckMarkup fills the Colourer.
    return {std::move(found), colourer.TakeSpans()};
}

}  // namespace zt
