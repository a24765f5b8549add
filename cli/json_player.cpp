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
#include "common/app_values.h"
#include "common/text.h"
#include "engine/story.h"
#include "fileutil/text_decoding.h"
#include "loader/story_loader.h"
#include "session/play_session.h"
#include "wording/classic_wording.h"
#include "wording/together_words.h"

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

// The members a request's text stands in, written out whole: around it, the members that come
// before and after it in a prompt and in a finished story's answer.
struct QuotedRequest {
    std::string inPrompt;  // ,"text":TEXT} ending a prompt
    std::string inAnswer;  // ,"request":TEXT,"start": in an answer
};

class JsonView : public StoryView {
  public:
    // Plays the story at `path`, listed under its own first line as read each time; every request
    // and answer names the player the session asked, when players take turns.
    JsonView(JsonEventWriter& events, std::string path) : events_(events), path_(std::move(path)) {}
    // The session this view is told by, seated with its players.
    void Follow(const PlaySession& session) {
        session_ = &session;
        for (const SessionPlayer& player : session.Players()) {
            quotedNames_.push_back(QuotedJson(player.name));
        }
    }

    void ShowTitle(const std::string& title) override { events_.Text("title", title); }
    void ShowAuthor(const std::string& author) override { events_.Text("author", author); }
    void ShowRequest(const RequestOnShow& request) override {
        const SessionRequest asked = session_->Request(request.number).value();
        events_.Raw(PromptStart(request.count));
        events_.Number(request.number);
        WritePlayer(asked.asked);
        events_.Raw(Quoted(asked.prompt).inPrompt);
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
        WriteWords("empty-response", *ClassicPhrase(empty, Heading()));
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
        events_.ProtocolMember();
        WriteWords("corrupt", *ClassicPhrase(fault, Heading()));
    }
    void operator()(const StoryUnreadable& unreadable) {
        events_.Raw("{\"event\":\"message\",\"failure\":");
        events_.String(FailureName(unreadable.reason));
        events_.Raw(",\"path\":");
        events_.String(path_);
        events_.ProtocolMember();
        WriteWords("unreadable", *ClassicPhrase(unreadable, Heading()));
        unreadable_ = true;
    }
    void operator()(const AlreadyFinished&) const {
        WriteIgnored("finished", "The story is finished: it takes no more responses.");
    }

    // Whether the story file could not be read, which ends the player.
    bool Unreadable() const { return unreadable_; }
    // Why an answer of a shared game was refused, if it was. The taken answer, nearly every one,
    // is decided here without a call.
    void Refused(AnswerVerdict verdict) const {
        if (verdict != AnswerVerdict::Taken) SayWhyRefused(verdict);
    }

  private:
    // In the words the other front ends use. A story stopped at a fault says nothing of it in a
    // shared game, so the answer is said to be ignored.
    void SayWhyRefused(AnswerVerdict verdict) const {
        if (verdict == AnswerVerdict::Blank) {
            (*this)(EmptyAnswer{});
            return;
        }
        if (verdict == AnswerVerdict::NotPlaying && session_->Shared() &&
            session_->Phase() == SessionPhase::Stopped) {
            WriteIgnored("stopped", "The story stopped at a fault: it takes no more responses.");
            return;
        }
        const std::optional<Phrase> text = RefusedAnswerPhrase(verdict);
        if (!text) return;
        WriteRefusal(
            verdict == AnswerVerdict::TooLong ? "response-too-long" : "response-hidden-characters",
            SayInEnglish(*text));
    }

    StoryHeading Heading() const { return {session_->Title(), path_}; }

    // One object per answer in story order; its place counted in characters of the finished
    // text, as a script's strings count them.
    void WriteAnswers(const FinishedStory& story, TextForm form) {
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
            const SessionRequest request = session_->Request(static_cast<int>(i) + 1).value();
            WritePlayer(request.answeredBy);
            events_.Raw(Quoted(request.prompt).inAnswer);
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

    // The text of prompt number `prompt` as JSON, made once for each prompt the session keeps.
    const QuotedRequest& Quoted(std::uint32_t prompt) {
        if (prompt >= quotedRequests_.size()) QuoteUpTo(prompt);
        return quotedRequests_[prompt];
    }
    // Out of line, so that the lookup above, made for every event, stays small where it is used.
    [[gnu::noinline]] void QuoteUpTo(std::uint32_t prompt) {
        while (quotedRequests_.size() <= prompt) {
            const std::string quoted =
                QuotedJson(session_->Prompt(static_cast<std::uint32_t>(quotedRequests_.size())));
            quotedRequests_.push_back({Joined({",\"text\":", quoted, "}"}),
                                       Joined({",\"request\":", quoted, ",\"start\":"})});
        }
    }

    // The "player" member naming `player`, when playing together.
    void WritePlayer(PlayerId player) const {
        if (!session_->Shared()) return;
        events_.Raw(",\"player\":");
        events_.Raw(quotedNames_[static_cast<std::size_t>(player)]);
    }

    void WriteIgnored(std::string_view reason, std::string_view text) const {
        events_.Raw("{\"event\":\"ignored\",\"reason\":");
        events_.String(reason);
        events_.Raw(",\"text\":");
        events_.String(text);
        events_.Raw("}");
        events_.EndEvent();
    }

    void WriteRefusal(std::string_view reason, const std::string& text) const {
        events_.Raw("{\"event\":\"message\"");
        WriteWords(reason, {text, MakerTitle, MessageStyle::Information});
    }

    void WriteWords(std::string_view reason, const WordedMessage& words) const {
        events_.MessageEnd(reason, words.title, words.text, words.style);
    }
    // The protocol's texts are English whatever the locale.
    void WriteWords(std::string_view reason, const WordedPhrase& words) const {
        WriteWords(reason, {SayInEnglish(words.text), SayInEnglish(words.title), words.style});
    }

    JsonEventWriter& events_;
    const std::string path_;
    const PlaySession* session_ = nullptr;
    std::vector<QuotedRequest> quotedRequests_;  // by the session's prompt numbers
    std::vector<std::string> quotedNames_;       // by player, seated in order from 0
    std::string promptStart_;  // of the prompts of a story of promptCount_ requests
    int promptCount_ = -1;
    bool unreadable_ = false;
};

// The list events are written from the catalogue, each title beside its path, so the titles the
// catalogue hands its list are not needed.
class NoList : public TitleList {
  public:
    void AddItem(const std::string&) override {}
};

// {"event":"error",...} for a folder `named` on the command line that cannot be listed: `reason`
// as the protocol names it, `text` in words.
void WriteFolderError(JsonEventWriter& events, const std::string& folder, std::string_view reason,
                      const std::string& text) {
    events.Raw("{\"event\":\"error\",\"folder\":");
    events.String(folder);
    events.ProtocolMember();
    events.Raw(",\"reason\":");
    events.String(reason);
    events.Raw(",\"text\":");
    events.String(text);
    events.Raw("}");
    events.EndEvent();
}

// Whether `folder` can be listed; if not, its error event is written.
bool ListableFolder(JsonEventWriter& events, const std::string& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        const bool exists = std::filesystem::exists(folder, error);
        WriteFolderError(events, folder, exists ? "not-a-folder" : "not-found",
                         "There is no folder \"" + folder + "\" to list.");
        return false;
    }
    [[maybe_unused]] const std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        WriteFolderError(events, folder, "unreadable",
                         "The folder \"" + folder + "\" cannot be read: " + error.message() + ".");
        return false;
    }
    return true;
}

// One list event per story, its title and the path to play it by; an empty catalogue's message
// and placeholder line, marked as no story.
void WriteList(JsonEventWriter& events, const Catalogue& catalogue) {
    if (catalogue.GameCount < 1) {
        events.Message("no-stories", MakerTitle, kNoStoriesMessage, MessageStyle::Stop);
        events.Raw("{\"empty\":true,\"event\":\"list\",\"text\":");
        events.String(kNoStoriesEntry);
        events.Raw("}");
        events.EndEvent();
        return;
    }
    for (int i = 1; i <= catalogue.GameCount; ++i) {
        events.Raw("{\"event\":\"list\",\"path\":");
        events.String(catalogue.GamePaths[static_cast<std::size_t>(i)]);
        events.ProtocolMember();
        events.Raw(",\"text\":");
        events.String(catalogue.GameTitles[static_cast<std::size_t>(i)]);
        events.Raw("}");
        events.EndEvent();
    }
}

}  // namespace

int RunJsonStory(const std::string& path, std::istream& in, std::ostream& out, std::ostream& errors,
                 const std::vector<std::string>& players) {
    JsonEventWriter events(out);
    events.NameProtocolInNextEvent();
    // A story played directly is listed under its own first line, read again at every reload.
    StorySource source = LoadStorySource(path, "");
    JsonView view(events, path);
    PlaySession session(view, Seating::OnePlayer);
    // The command line has checked the names with the session's rule already.
    session.SetPlayers(players);
    view.Follow(session);
    session.Play(std::move(source));

    DriverLines lines(in, [&events] { events.Flush(); });
    for (int lineNumber = 1; !view.Unreadable(); ++lineNumber) {
        const std::optional<std::string_view> next = lines.Next();
        if (!next && lines.LineTooLong()) {
            events.Flush();
            errors << "zanytales-cli: line " << lineNumber << " is longer than "
                   << DriverLines::kLongestLineBytes / (1024 * 1024)
                   << " MiB, far beyond any command" << std::endl;
            return kExitMalformed;
        }
        if (!next) return 0;
        const std::string_view line = *next;
        if (const std::optional<std::string_view> text = UnescapedResponse(line)) {
            view.Refused(session.Answer(*text));
            continue;
        }
        if (IsBlankLine(line)) continue;
        const std::optional<Command> command = ParseCommand(line);
        if (!command) {
            events.Flush();
            errors << "zanytales-cli: line " << lineNumber
                   << " is not a command ({\"response\": TEXT}, {\"font\": DIRECTION}, "
                      "{\"reload\": true} or {\"again\": true}): "
                   << QuotedExcerpt(line) << std::endl;
            return kExitMalformed;
        }
        if (const auto* response = std::get_if<ResponseCommand>(&*command)) {
            view.Refused(session.Answer(response->text));
        } else if (const auto* font = std::get_if<FontCommand>(&*command)) {
            session.ChangeTypeSize(font->direction);
        } else if (std::holds_alternative<AgainCommand>(*command)) {
            // Playing again is a new game, begun by the next player.
            session.Play(LoadStorySource(path, ""));
        } else {
            // A reload opens the same game again.
            session.Replay(LoadStorySource(path, ""));
        }
    }
    return kExitUnplayable;
}

void PrintJsonVersion(std::ostream& out) {
    JsonEventWriter events(out);
    events.NameProtocolInNextEvent();
    events.Raw("{\"event\":\"version\",\"program\":\"zanytales-cli\"");
    events.ProtocolMember();
    events.Raw(",\"version\":");
    events.String(AppVersion);
    events.Raw("}");
    events.EndEvent();
}

int RunJsonList(const std::vector<std::string>& folders, bool named, std::ostream& out) {
    JsonEventWriter events(out);
    events.NameProtocolInNextEvent();
    if (named) {
        for (const std::string& folder : folders) {
            if (!ListableFolder(events, folder)) return kExitUnplayable;
        }
    }
    NoList titles;
    WriteList(events, BuildCatalogue(folders, std::string(), titles));
    return 0;
}

}  // namespace zt
