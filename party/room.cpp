// The room follows its story through a view of its own and deals each request to a player.
#include "party/room.h"

#include <algorithm>
#include <array>

#include "common/text.h"
#include "party/secrets.h"
#include "wording/classic_wording.h"

namespace zt {
namespace {

// Twelve colours that read on white and on the game's grey, each apart from the others and from
// the blue of the story's own words.
constexpr std::array<const char*, 12> kPlayerColours = {"#c00000", "#007a00", "#8b00b0", "#b85c00",
                                                        "#007a7a", "#c0007a", "#5a5a00", "#7a3a00",
                                                        "#00608a", "#6a6a6a", "#a00040", "#3a7a00"};

// UTF-8 with no control character: what a name or an answer may hold.
bool IsPlainText(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = ValidUtf8Length(text, at);
        if (length == 0) return false;
        const auto byte = static_cast<unsigned char>(text[at]);
        if (length == 1 && (byte < 0x20 || byte == 0x7f)) return false;
        at += length;
    }
    return true;
}

}  // namespace

// What the story shows, kept for the room to deal out.
class Room::Listener : public StoryView {
  public:
    explicit Listener(Room& room) : room_(room) {}
    void ShowTitle(const std::string& title) override { room_.tale_.title = title; }
    void ShowAuthor(const std::string& author) override { room_.tale_.author = author; }
    void ShowRequest(const RequestOnShow& request) override {
        pending = {request.prompt, request.number, request.count};
        room_.answeredBy_.resize(static_cast<std::size_t>(request.count) + 1, -1);
    }
    void ShowFinished(const FinishedStory& story) override { room_.TakeFinished(story); }
    void ShowFontSize(double) override {}
    void Report(const StoryProblem& problem) override {
        if (std::holds_alternative<EmptyAnswer>(problem) ||
            std::holds_alternative<AlreadyFinished>(problem)) {
            return;
        }
        const std::optional<WordedMessage> message =
            ClassicMessage(problem, {room_.tale_.title, path});
        room_.problem_ = message ? message->text : std::string();
        room_.phase_ = RoomPhase::Stopped;
    }

    PendingRequest pending;
    std::string path;  // the story file being played, named in a report

  private:
    Room& room_;
};

Room::Room(std::string code, PartyLimits limits)
    : code_(std::move(code)), limits_(limits), listener_(std::make_unique<Listener>(*this)) {}

Room::~Room() = default;

bool Room::CodeMatches(std::string_view typed) const {
    std::string cleaned;
    for (const char c : typed) {
        if (c != ' ' && c != '-') cleaned += c;
    }
    return !code_.empty() && ToUpperAscii(std::move(cleaned)) == code_;
}

JoinRefusal Room::WhyRefused(std::string_view name) const {
    if (phase_ == RoomPhase::Playing) return JoinRefusal::StoryUnderway;
    if (!IsPlainText(name)) return JoinRefusal::NameNotText;
    if (name.empty()) return JoinRefusal::BlankName;
    if (Utf8CharCount(name) > limits_.maxNameChars) return JoinRefusal::NameTooLong;
    for (const Player& player : players_) {
        if (!player.left && SamePlayerName(player.name, name)) return JoinRefusal::NameTaken;
    }
    if (turns_.Present() >= limits_.maxPlayers) return JoinRefusal::RoomFull;
    return JoinRefusal::None;
}

JoinOutcome Room::Join(std::string_view typedName) {
    const std::string_view name = TrimSpaces(typedName);
    if (const JoinRefusal refusal = WhyRefused(name); refusal != JoinRefusal::None) {
        return {-1, refusal};
    }
    const int seat = turns_.Add(std::string(name));
    // Colours go round the palette by seat, so the players present always differ while at most
    // twelve have ever joined.
    players_.push_back({std::string(name),
                        kPlayerColours[static_cast<std::size_t>(seat) % kPlayerColours.size()],
                        NewToken(), true, false});
    return {seat, JoinRefusal::None};
}

int Room::Rejoin(std::string_view token) {
    for (std::size_t seat = 0; seat < players_.size(); ++seat) {
        Player& player = players_[seat];
        if (player.left || player.token != token) continue;
        player.connected = true;
        return static_cast<int>(seat);
    }
    return -1;
}

void Room::Disconnect(int player) {
    if (player >= 0 && player < turns_.Seats()) {
        players_[static_cast<std::size_t>(player)].connected = false;
    }
}

void Room::Leave(int player) {
    if (player < 0 || player >= turns_.Seats()) return;
    Player& leaving = players_[static_cast<std::size_t>(player)];
    leaving.connected = false;
    leaving.left = true;
    turns_.Leave(player);
}

bool Room::Start(StorySource source) {
    if (phase_ != RoomPhase::Lobby || turns_.Present() == 0) return false;
    Play(std::move(source));
    return true;
}

bool Room::PlayAgain(StorySource source) {
    if (phase_ != RoomPhase::Finished && phase_ != RoomPhase::Stopped) return false;
    if (turns_.Present() == 0) return false;
    turns_ = turns_.NextGame();
    Play(std::move(source));
    return true;
}

void Room::Play(StorySource source) {
    tale_ = FinishedTale{};
    problem_.clear();
    answeredBy_.assign(1, -1);
    listener_->pending = PendingRequest{};
    listener_->path = source.path;
    phase_ = RoomPhase::Playing;
    // The story shows its title, author and first step (or its end, or a problem) as it is made.
    story_ = std::make_unique<Story>(*listener_, std::move(source));
}

AnswerOutcome Room::Answer(int player, std::string_view text) {
    if (phase_ != RoomPhase::Playing) return AnswerOutcome::NotPlaying;
    if (player < 0 || player != CurrentPlayer()) return AnswerOutcome::NotYourTurn;
    if (!IsPlainText(text)) return AnswerOutcome::NotText;
    if (TrimSpaces(text).empty()) return AnswerOutcome::Blank;
    if (Utf8CharCount(text) > limits_.maxAnswerChars) return AnswerOutcome::TooLong;
    answeredBy_[static_cast<std::size_t>(listener_->pending.number)] = player;
    story_->AcceptResponse(text);
    return AnswerOutcome::Taken;
}

void Room::TakeFinished(const FinishedStory& story) {
    std::vector<bool> spoke(players_.size(), false);
    std::size_t at = 0;
    for (std::size_t i = 0; i < story.answers.size(); ++i) {
        const AnswerSpan& span = story.answers[i];
        if (span.start > at) tale_.pieces.push_back({story.text.substr(at, span.start - at), -1});
        // Answer i answers request i + 1.
        const int player = answeredBy_[i + 1];
        tale_.pieces.push_back({story.text.substr(span.start, span.length), player});
        if (player >= 0) spoke[static_cast<std::size_t>(player)] = true;
        at = span.start + span.length;
    }
    if (at < story.text.size()) tale_.pieces.push_back({story.text.substr(at), -1});
    std::vector<std::string> names;
    for (std::size_t seat = 0; seat < players_.size(); ++seat) {
        if (spoke[seat]) names.push_back(players_[seat].name);
    }
    tale_.credits = names.empty() ? std::string() : "Words by " + NamesInASentence(names);
    phase_ = RoomPhase::Finished;
}

const std::string& Room::Title() const {
    return tale_.title;
}

int Room::CurrentPlayer() const {
    return phase_ == RoomPhase::Playing ? turns_.PlayerFor(listener_->pending.number) : -1;
}

int Room::RequestNumber() const {
    return phase_ == RoomPhase::Playing ? listener_->pending.number : 0;
}

int Room::RequestCount() const {
    return phase_ == RoomPhase::Playing ? listener_->pending.count : 0;
}

std::optional<PendingRequest> Room::PendingFor(int player) const {
    if (player < 0 || player != CurrentPlayer()) return std::nullopt;
    return listener_->pending;
}

}  // namespace zt
