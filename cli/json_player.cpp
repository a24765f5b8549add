// The story's outcomes as JSON event lines: the data of each, beside the play window's own words.
#include "cli/json_player.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <utility>
#include <variant>

#include "catalogue/catalogue.h"
#include "cli/json_lines.h"
#include "common/text.h"
#include "engine/story.h"
#include "fileutil/text_decoding.h"
#include "loader/story_loader.h"
#include "party/turns.h"
#include "wording/classic_wording.h"

namespace zt {
namespace {

constexpr int kExitUnplayable = 1;
constexpr int kExitMalformed = 2;

std::string_view FailureName(OpenFailure failure) {
    switch (failure) {
        case OpenFailure::NotFound:
            return "not-found";
        case OpenFailure::NotARegularFile:
            return "not-a-regular-file";
        case OpenFailure::TooLarge:
            return "too-large";
        case OpenFailure::Unreadable:
            return "unreadable";
        case OpenFailure::InvalidName:
            return "invalid-name";
    }
    return "unreadable";
}

// What a finished text is made of, found once for all its answers: in plain ASCII every byte is a
// character, and in valid UTF-8 any piece cut at whole characters needs no check of its own.
enum class TextForm { Ascii, ValidUtf8, Invalid };

TextForm FormOf(std::string_view text) {
    if (IsAscii(text)) return TextForm::Ascii;
    return IsValidUtf8(text) ? TextForm::ValidUtf8 : TextForm::Invalid;
}

// Whether byte `pos` of `text` begins a character (is no continuation byte) or is past its end,
// where a piece cut from it ends.
bool StartsCharacter(std::string_view text, std::size_t pos) {
    return pos >= text.size() || !IsUtf8Continuation(text[pos]);
}

class JsonMessages : public MessageBoxService {
  public:
    explicit JsonMessages(JsonEventWriter& events) : events_(events) {}
    MessageAnswer Show(const std::string& text, const std::string& title,
                       MessageStyle style) override {
        events_.Message(title, text, style);
        return MessageAnswer::Ok;
    }

  private:
    JsonEventWriter& events_;
};

// The members a request's text stands in, written out whole: around it, the members that come
// before and after it in a prompt and in a finished story's answer.
struct QuotedRequest {
    std::string inPrompt;  // ,"text":TEXT} ending a prompt
    std::string inAnswer;  // ,"request":TEXT,"start": in an answer
};

// The requests of a story as they were asked, each text kept once as JSON: a long story asks the
// same few requests again and again.
class AskedRequests {
  public:
    void Clear() {
        asked_.clear();
        quoted_.clear();
        lastByTag_.fill(nullptr);
        numbers_.clear();
    }
    // Notes the request asked next, with its tag (-1 for none), of `count` in the story; returns
    // its text as JSON.
    const QuotedRequest& Add(std::string_view prompt, int tag, int count) {
        if (asked_.empty()) asked_.reserve(static_cast<std::size_t>(count));
        // A story asks the same few requests under each tag: the text last asked under the tag is
        // tried before the lookup.
        const std::size_t slot = std::min(static_cast<std::size_t>(tag + 1), lastByTag_.size() - 1);
        const Entry*& last = lastByTag_[slot];
        if (last == nullptr || last->first != prompt) last = &Find(prompt);
        asked_.push_back(last->second);
        return quoted_[last->second];
    }
    // The text of request `number` (from 1) as JSON.
    const QuotedRequest& Quoted(std::size_t number) const { return quoted_[asked_[number - 1]]; }

  private:
    // Hashes a std::string key and a looked-up std::string_view alike, so a lookup builds no key.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    using Numbers = std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>>;
    using Entry = Numbers::value_type;  // stays where it is while the map grows

    // The entry of `prompt`, added with the next number when it is new.
    const Entry& Find(std::string_view prompt) {
        if (const auto found = numbers_.find(prompt); found != numbers_.end()) return *found;
        const std::string quoted = QuotedJson(prompt);
        quoted_.push_back({Joined({",\"text\":", quoted, "}"}),
                           Joined({",\"request\":", quoted, ",\"start\":"})});
        return *numbers_.emplace(prompt, static_cast<std::uint32_t>(quoted_.size() - 1)).first;
    }

    std::vector<std::uint32_t> asked_;   // per request, the number of its text
    std::vector<QuotedRequest> quoted_;  // the texts by number
    Numbers numbers_;
    std::array<const Entry*, 11> lastByTag_{};  // untagged first, then tags 0 to 9 (a hint only)
};

// Whose turn each request is, the names kept as JSON strings: they go out with every prompt.
class QuotedTurns {
  public:
    explicit QuotedTurns(const std::vector<std::string>& players) : turns_(players) {
        for (const std::string& name : players) quoted_.push_back(QuotedJson(name));
    }
    // The name of the player who answers request `number`, from 1, as a JSON string.
    const std::string& For(int number) const {
        return quoted_[static_cast<std::size_t>(turns_.PlayerFor(number))];
    }
    void NextGame() { turns_ = turns_.NextGame(); }

  private:
    Turns turns_;
    std::vector<std::string> quoted_;
};

class JsonView : public StoryView {
  public:
    // Plays the story at `path`, listed under `title`. With `players`, every request and answer
    // names the player whose turn it is.
    JsonView(JsonEventWriter& events, const std::vector<std::string>& players, std::string title,
             std::string path)
        : events_(events), title_(std::move(title)), path_(std::move(path)) {
        if (!players.empty()) turns_.emplace(players);
    }

    void ShowTitle(const std::string& title) override {
        asked_.Clear();
        events_.Text("title", title);
    }
    void ShowAuthor(const std::string& author) override { events_.Text("author", author); }
    void ShowRequest(const RequestOnShow& request) override {
        const QuotedRequest& prompt = asked_.Add(request.prompt, request.tag, request.count);
        events_.Raw(PromptStart(request.count));
        events_.Number(request.number);
        WritePlayer(request.number);
        events_.Raw(prompt.inPrompt);
        events_.EndEvent();
    }
    void ShowFinished(const FinishedStory& story) override {
        const TextForm form = FormOf(story.text);
        events_.Raw("{\"answers\":[");
        WriteAnswers(story, form);
        events_.Raw("],\"event\":\"finished\",\"text\":");
        if (form == TextForm::Invalid) {
            events_.String(story.text);
        } else {
            events_.ValidString(story.text);
        }
        events_.Raw("}");
        events_.EndEvent();
    }
    void ShowFontSize(double points) override { events_.FontSize(points); }
    void Report(const StoryProblem& problem) override { std::visit(*this, problem); }

    void operator()(const EmptyAnswer& empty) const {
        events_.Raw("{\"event\":\"message\"");
        WriteWords("empty-response", *ClassicMessage(empty, Heading()));
    }
    void operator()(const StoryFault& fault) const {
        events_.Raw("{\"column\":");
        events_.Number(fault.column);
        events_.Raw(",\"event\":\"message\",\"fault\":");
        events_.Number(static_cast<int>(fault.fault));
        events_.Raw(",\"line\":");
        events_.Number(fault.line);
        events_.Raw(",\"markup\":");
        events_.String(fault.markup);
        WriteWords("corrupt", *ClassicMessage(fault, Heading()));
    }
    void operator()(const StoryUnreadable& unreadable) {
        events_.Raw("{\"event\":\"message\",\"failure\":");
        events_.String(FailureName(unreadable.reason));
        WriteWords("unreadable", *ClassicMessage(unreadable, Heading()));
        unreadable_ = true;
    }
    void operator()(const AlreadyFinished&) const {
        events_.Raw("{\"event\":\"ignored\",\"reason\":\"finished\",\"text\":");
        events_.String("The story is finished: it takes no more responses.");
        events_.Raw("}");
        events_.EndEvent();
    }

    // Whether the story file could not be read, which ends the player.
    bool Unreadable() const { return unreadable_; }
    // The next game's first request goes to the next player.
    void NextGame() {
        if (turns_) turns_->NextGame();
    }

  private:
    StoryHeading Heading() const { return {title_, path_}; }

    // One object per answer in story order; its place counted in characters of the finished
    // text, as a script's strings count them.
    void WriteAnswers(const FinishedStory& story, TextForm form) const {
        const std::string_view text = story.text;
        const auto characterCount = [form](std::string_view piece) {
            return form == TextForm::Ascii ? piece.size() : Utf8CharCount(piece);
        };
        std::size_t byte = 0;
        std::size_t characters = 0;
        for (std::size_t i = 0; i < story.answers.size(); ++i) {
            const AnswerSpan& answer = story.answers[i];
            characters += characterCount(text.substr(byte, answer.start - byte));
            byte = answer.start;
            const std::string_view answered = text.substr(answer.start, answer.length);
            // Each object closes as the next one opens.
            events_.Raw(i == 0 ? "{\"length\":" : "},{\"length\":");
            events_.Number(static_cast<std::int64_t>(characterCount(answered)));
            WritePlayer(static_cast<int>(i) + 1);
            events_.Raw(asked_.Quoted(i + 1).inAnswer);
            events_.Number(static_cast<std::int64_t>(characters));
            events_.Raw(",\"text\":");
            // An answer cut from a valid text at whole characters is valid with it; in ASCII
            // every cut is at whole characters.
            if (form == TextForm::Ascii ||
                (form == TextForm::ValidUtf8 && StartsCharacter(text, answer.start) &&
                 StartsCharacter(text, answer.start + answer.length))) {
                events_.ValidString(answered);
            } else {
                events_.String(answered);
            }
        }
        if (!story.answers.empty()) events_.Raw("}");
    }

    // A prompt's members up to its number, the same for every request of a story: made again only
    // when the count changes.
    std::string_view PromptStart(int count) {
        if (count != promptCount_) {
            promptStart_ =
                Joined({"{\"count\":", std::to_string(count), ",\"event\":\"prompt\",\"number\":"});
            promptCount_ = count;
        }
        return promptStart_;
    }

    // The "player" member of request `number`'s events, when playing together.
    void WritePlayer(int number) const {
        if (!turns_) return;
        events_.Raw(",\"player\":");
        events_.Raw(turns_->For(number));
    }

    // The members after "event" and the close: the reason, then the old message's fields.
    void WriteWords(std::string_view reason, const WordedMessage& words) const {
        events_.Raw(",\"reason\":");
        events_.String(reason);
        events_.Raw(",\"style\":");
        events_.Number(StyleNumber(words.style));
        events_.Raw(",\"text\":");
        events_.String(words.text);
        events_.Raw(",\"title\":");
        events_.String(words.title);
        events_.Raw("}");
        events_.EndEvent();
    }

    JsonEventWriter& events_;
    const std::string title_;
    const std::string path_;
    AskedRequests asked_;               // for the finished story's answers
    std::optional<QuotedTurns> turns_;  // none when one player answers every request
    std::string promptStart_;           // of the prompts of a story of promptCount_ requests
    int promptCount_ = -1;
    bool unreadable_ = false;
};

class JsonList : public TitleList {
  public:
    explicit JsonList(JsonEventWriter& events) : events_(events) {}
    void AddItem(const std::string& text) override { events_.Text("list", text); }

  private:
    JsonEventWriter& events_;
};

}  // namespace

int RunJsonStory(const std::string& path, std::istream& in, std::ostream& out, std::ostream& errors,
                 const std::vector<std::string>& players) {
    JsonEventWriter events(out);
    // A story played directly is listed under its own first line.
    StorySource source = LoadStorySource(path, "");
    const std::string title = source.title;
    JsonView view(events, players, title, path);
    std::optional<Story> story;
    story.emplace(view, std::move(source));

    DriverLines lines(in, [&events] { events.Flush(); });
    for (int lineNumber = 1; !view.Unreadable(); ++lineNumber) {
        const std::optional<std::string_view> next = lines.Next();
        if (!next) return 0;
        const std::string_view line = *next;
        if (const std::optional<std::string_view> text = UnescapedResponse(line)) {
            story->AcceptResponse(*text);
            continue;
        }
        const std::optional<Command> command = ParseCommand(line);
        if (!command) {
            events.Flush();
            errors << "zanytales-cli: line " << lineNumber
                   << " is not a command ({\"response\": TEXT}, {\"font\": DIRECTION} or "
                      "{\"reload\": true}): "
                   << QuotedExcerpt(line) << std::endl;
            return kExitMalformed;
        }
        if (const auto* response = std::get_if<ResponseCommand>(&*command)) {
            story->AcceptResponse(response->text);
        } else if (const auto* font = std::get_if<FontCommand>(&*command)) {
            story->ChangeFontSize(font->direction);
        } else {
            // A reload opens the same game again; playing again is a new game.
            if (std::holds_alternative<AgainCommand>(*command)) view.NextGame();
            story.reset();  // the window closes before it opens again
            story.emplace(view, LoadStorySource(path, title));
        }
    }
    return kExitUnplayable;
}

int RunJsonList(const std::vector<std::string>& folders, bool named, std::ostream& out) {
    JsonEventWriter events(out);
    if (named) {
        for (const std::string& folder : folders) {
            std::error_code error;
            if (std::filesystem::is_directory(folder, error)) continue;
            events.Raw("{\"event\":\"error\",\"folder\":");
            events.String(folder);
            events.Raw(",\"reason\":");
            events.String(std::filesystem::exists(folder, error) ? "not-a-folder" : "not-found");
            events.Raw(",\"text\":");
            events.String("There is no folder \"" + folder + "\" to list.");
            events.Raw("}");
            events.EndEvent();
            return kExitUnplayable;
        }
    }
    JsonMessages messages(events);
    JsonList list(events);
    BuildCatalogue(folders, list, messages);
    return 0;
}

}  // namespace zt
