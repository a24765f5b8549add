// The room plays its story through a play session and keeps the seats' tokens beside it.
#include "party/room.h"

#include <algorithm>

#include "common/text.h"
#include "party/secrets.h"
#include "session/player_text.h"
#include "wording/together_words.h"

namespace zt {

// The story's reports, put in the party's own words for the phones and the host.
class Room::Listener : public StoryView {
  public:
    explicit Listener(Room& room) : room_(room) {}
    void ShowTitle(const std::string&) override {}
    void ShowAuthor(const std::string&) override {}
    void ShowRequest(const RequestOnShow&) override {}
    void ShowFinished(const FinishedStory&) override {}
    void ShowFontSize(double) override {}
    // Only a story that cannot go on is worded for the room: the session refuses blank answers
    // itself, and an answer after the end has nothing to stop.
    void Report(const StoryProblem& problem) override {
        if (StoppedStoryPhrase(problem, room_.session_.Title())) room_.stoppedBy_ = problem;
    }

  private:
    Room& room_;
};

std::string TypedCode(std::string_view typed) {
    std::string cleaned;
    for (const char c : typed) {
        if (c != ' ' && c != '-') cleaned += c;
    }
    return ToUpperAscii(std::move(cleaned));
}

Room::Room(std::string code, PartyLimits limits)
    : code_(std::move(code)),
      partyId_(NewToken(8)),
      // No more players than the palette has colours.
      limits_{std::clamp(limits.maxPlayers, 1, kMostPlayersInARoom)},
      listener_(std::make_unique<Listener>(*this)),
      session_(*listener_, Seating::Players, static_cast<std::size_t>(limits_.maxPlayers)) {}

// Defined here because Listener is complete only in this file, and unique_ptr needs the whole type
// to delete it. Members go in reverse order, so the story is destroyed before the listener it
// reports to.
Room::~Room() = default;

bool Room::CodeMatches(std::string_view typed) const {
    return !code_.empty() && TypedCode(typed) == code_;
}

SeatOutcome Room::Join(std::string_view name) {
    const SeatOutcome seated = session_.Seat(name);
    if (seated.refusal == SeatRefusal::None) {
        // A player taking their entry back gets a new token: the old one may be on a lost phone.
        tokens_[seated.player] = NewToken();
        everyoneLeft_ = false;  // the room has players again
    }
    return seated;
}

PlayerId Room::Rejoin(std::string_view token) {
    PlayerId holder = kNobody;
    for (const auto& [player, held] : tokens_) {
        if (SameSecret(token, held)) holder = player;
    }
    if (!IsPresent(holder)) return kNobody;
    session_.SetAway(holder, false);
    return holder;
}

const std::string& Room::TokenOf(PlayerId player) const {
    static const std::string kNone;
    const auto found = tokens_.find(player);
    return found == tokens_.end() ? kNone : found->second;
}

void Room::Disconnect(PlayerId player) {
    session_.SetAway(player, true);
}

void Room::Leave(PlayerId player) {
    if (!IsPresent(player)) return;
    tokens_.erase(player);
    if (session_.Leave(player)) {
        everyoneLeft_ = true;
        stoppedBy_.reset();
    }
}

bool Room::SkipTurn() {
    return session_.SkipTurn();
}

bool Room::CanStart() const {
    return Phase() == SessionPhase::Idle && PresentPlayers() > 0;
}

bool Room::CanPlayAgain() const {
    const SessionPhase phase = Phase();
    return (phase == SessionPhase::Finished || phase == SessionPhase::Stopped) &&
           PresentPlayers() > 0;
}

bool Room::Start(StorySource source) {
    if (!CanStart()) return false;
    Play(std::move(source));
    return true;
}

bool Room::PlayAgain(StorySource source) {
    if (!CanPlayAgain()) return false;
    Play(std::move(source));
    return true;
}

void Room::Play(StorySource source) {
    everyoneLeft_ = false;
    stoppedBy_.reset();
    session_.Play(std::move(source));
}

AnswerVerdict Room::Answer(PlayerId player, std::string_view text) {
    if (player == kNobody) return AnswerVerdict::NotYourTurn;
    return session_.Answer(text, player);
}

bool Room::IsPresent(PlayerId player) const {
    const SessionPlayer* found = session_.Find(player);
    return found != nullptr && found->present;
}

int Room::RequestNumber() const {
    return Phase() == SessionPhase::Playing ? session_.RequestsAsked() : 0;
}

int Room::RequestCount() const {
    return Phase() == SessionPhase::Playing ? session_.CurrentStory()->RequestCount() : 0;
}

std::optional<PendingRequest> Room::PendingFor(PlayerId player) const {
    if (player == kNobody || player != CurrentPlayer()) return std::nullopt;
    const int number = RequestNumber();
    const std::optional<SessionRequest> request = session_.Request(number);
    if (!request) return std::nullopt;
    return PendingRequest{session_.Prompt(request->prompt), number, RequestCount()};
}

std::string Room::Problem() const {
    return stoppedBy_ ? StoppedStoryText(*stoppedBy_, Title()) : std::string();
}

FinishedTale Room::Tale() const {
    if (Phase() != SessionPhase::Finished) return {};
    // The credits reach the pages as one line of text, so each name in it comes isolated.
    std::vector<std::string> names = session_.CreditedNames();
    for (std::string& name : names) name = Isolated(name);
    std::string credits = CreditsLine(names);
    return {session_.Title(), session_.CurrentStory()->Author(), session_.Pieces(),
            std::move(credits), std::move(names)};
}

}  // namespace zt
