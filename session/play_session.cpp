// The session records each request and answer as the story goes, and deals the turns round the
// players present.
#include "session/play_session.h"

#include <algorithm>
#include <utility>

namespace zt {

// Stands between the story engine and a front end's view. The story is built with the session as
// its view, so what it shows or reports arrives at an override here, is noted where the session
// keeps it, and then goes on to view_ if there is one. Answers travel the other way, and in a
// shared game phase, turn and text are checked first. Requests, turns and gone players belong to
// the story on hand, so PutStoryAway clears them together before a new story or player list comes
// in.
std::string_view PhaseName(SessionPhase phase) {
    switch (phase) {
        case SessionPhase::Idle:
            return "lobby";
        case SessionPhase::Playing:
            return "playing";
        case SessionPhase::Finished:
            return "finished";
        case SessionPhase::Stopped:
            return "stopped";
    }
    return "lobby";
}

PlaySession::PlaySession(StoryView& view, Seating seating, std::size_t mostPlayers)
    : view_(&view), seating_(seating), mostPlayers_(mostPlayers) {}

PlaySession::PlaySession(Seating seating, std::size_t mostPlayers)
    : view_(nullptr), seating_(seating), mostPlayers_(mostPlayers) {}

PlaySession::~PlaySession() = default;

void PlaySession::ShowTo(StoryView* view) {
    view_ = view;
}

NameListCheck PlaySession::SetPlayers(const std::vector<std::string>& names) {
    NameListCheck check = CheckPlayerNames(names, BlankNames::Refused, 1, mostPlayers_);
    // An empty list fails the minimum of 1 as TooFew; it is let through here as a game with nobody
    // listed.
    if (names.empty()) check.problem = NameListProblem::None;
    if (check.problem != NameListProblem::None) return check;
    // Gone players are dropped here, before the names are matched, so only players still present
    // can keep an id and colour.
    PutStoryAway();
    phase_ = SessionPhase::Idle;
    std::vector<SessionPlayer> kept;
    for (const std::string& name : check.names) {
        const auto same =
            std::find_if(players_.begin(), players_.end(),
                         [&](const SessionPlayer& p) { return SamePlayerName(p.name, name); });
        // A new player's colour is -1 for now: FreeColour reads players_, which is still the old
        // list here.
        kept.push_back(same != players_.end() ? *same
                                              : SessionPlayer{nextId_, name, -1, true, false});
        if (same == players_.end()) nextId_ = PlayerId{IdNumber(nextId_) + 1};
        // The match is by SamePlayerName, not equal text, so the spelling typed now replaces the
        // one kept.
        kept.back().name = name;
    }
    players_ = std::move(kept);
    // Colours are dealt once the new list is in place, one at a time, so each sees those already
    // held. With colours 0, 1 and 2 in use and the player of 0 replaced, the newcomer gets 0.
    for (SessionPlayer& player : players_) {
        if (player.colour < 0) player.colour = FreeColour();
    }
    // The seating changes only here, with no story on hand, so a story's requests either all have
    // turns or all have none.
    seating_ = names.size() >= kFewestPlayers ? Seating::Players : Seating::OnePlayer;
    return check;
}

SeatOutcome PlaySession::Seat(std::string_view typedName) {
    const CheckedText name = CheckPlayerText(typedName, kLongestPlayerName);
    switch (name.verdict) {
        case TextVerdict::Taken:
            break;
        case TextVerdict::Blank:
            return {kNobody, SeatRefusal::Blank};
        case TextVerdict::TooLong:
            return {kNobody, SeatRefusal::TooLong};
        case TextVerdict::Hidden:
            return {kNobody, SeatRefusal::Hidden};
    }
    const auto same = std::find_if(players_.begin(), players_.end(), [&](const SessionPlayer& p) {
        return SamePlayerName(p.name, name.text);
    });
    // A name in use is refused as such even when the room is full too.
    if (same != players_.end() && same->present) return {kNobody, SeatRefusal::NameTaken};
    // A returning player needs only a free place among those present, as their entry is listed
    // already. With a most of 8, 7 present and 1 gone but listed, the gone player gets back in
    // while a new name is told FullUntilNextStory.
    if (static_cast<std::size_t>(Present()) >= mostPlayers_) return {kNobody, SeatRefusal::Full};
    if (same != players_.end()) {
        same->present = true;
        same->away = false;
        return {same->id, SeatRefusal::None};
    }
    // The list never grows past the most players, and a gone player listed has words in the tale
    // on show: their credit stays until the tale is put away.
    if (players_.size() >= mostPlayers_) return {kNobody, SeatRefusal::FullUntilNextStory};
    const PlayerId seated = nextId_;
    nextId_ = PlayerId{IdNumber(nextId_) + 1};
    players_.push_back({seated, name.text, FreeColour(), true, false});
    return {seated, SeatRefusal::None};
}

// The order matters: the leaver is marked gone first so that NextPresent passes them over, and is
// erased only after the deal because the round goes on from their seat. In a game of one Asked()
// is kNobody, so Deal, which needs a turn, is not reached.
bool PlaySession::Leave(PlayerId player) {
    const int index = IndexOf(player);
    if (index < 0 || !players_[static_cast<std::size_t>(index)].present) return false;
    SessionPlayer& leaving = players_[static_cast<std::size_t>(index)];
    leaving.present = false;
    leaving.away = false;
    if (phase_ == SessionPhase::Playing && Asked() == player) Deal(NextPresent(player));
    if (!GaveAWord(player)) players_.erase(players_.begin() + index);
    if (Present() > 0) return false;
    // Nobody is left to play the story or to read the tale.
    PutStoryAway();
    phase_ = SessionPhase::Idle;
    return true;
}

// Away does not touch the turns: NextPresent looks at present alone, so an away player is still
// asked until SkipTurn or Leave moves the request on.
void PlaySession::SetAway(PlayerId player, bool away) {
    const int index = IndexOf(player);
    if (index >= 0 && players_[static_cast<std::size_t>(index)].present) {
        players_[static_cast<std::size_t>(index)].away = away;
    }
}

bool PlaySession::SkipTurn() {
    if (phase_ != SessionPhase::Playing || !Shared()) return false;
    const PlayerId next = NextPresent(Asked());
    // The search ends at the asked player's own seat, so it gives them back when no one else is
    // present.
    if (next == kNobody || next == Asked()) return false;
    Deal(next);
    return true;
}

void PlaySession::Play(StorySource source) {
    // The next starter is found before Begin puts the old story away: a starter who left but is
    // still listed marks the place in the round. If Ann began, then left with words in the tale,
    // Bob after her begins.
    Begin(std::move(source), NextPresent(starter_));
}

void PlaySession::Replay(StorySource source) {
    const SessionPlayer* starter = Find(starter_);
    Begin(std::move(source),
          starter != nullptr && starter->present ? starter_ : NextPresent(starter_));
}

void PlaySession::Begin(StorySource source, PlayerId starter) {
    // The old story goes before the new one shows its title.
    PutStoryAway();
    starter_ = Shared() ? starter : kNobody;
    // Set before the story is built, so that a phase set by a callback during construction is not
    // overwritten.
    phase_ = SessionPhase::Playing;
    story_ = std::make_unique<Story>(static_cast<StoryView&>(*this), std::move(source));
}

AnswerVerdict PlaySession::Answer(std::string_view typed, PlayerId player) {
    if (!story_) return AnswerVerdict::NotPlaying;
    // A game of one hands the story every answer, which words each case as it always has.
    if (!Shared()) {
        // Read before the call, since the story can finish inside it: the last answer still counts
        // as Taken.
        const bool playing = phase_ == SessionPhase::Playing;
        story_->AcceptResponse(typed);
        return playing ? AnswerVerdict::Taken : AnswerVerdict::NotPlaying;
    }
    if (phase_ == SessionPhase::Finished) story_->AcceptResponse(typed);  // said to be ignored
    if (phase_ != SessionPhase::Playing) return AnswerVerdict::NotPlaying;
    const PlayerId asked = Asked();
    if (player != kNobody && player != asked) return AnswerVerdict::NotYourTurn;
    const CheckedText answer = CheckPlayerText(typed, kLongestSharedAnswer);
    switch (answer.verdict) {
        case TextVerdict::Taken:
            break;
        case TextVerdict::Blank:
            return AnswerVerdict::Blank;
        case TextVerdict::TooLong:
            return AnswerVerdict::TooLong;
        case TextVerdict::Hidden:
            return AnswerVerdict::Hidden;
    }
    // Credited before the story hears the answer: a ShowRequest during that call adds a turn, and
    // back() would then be the next request.
    turns_.back().answeredBy = asked;
    story_->AcceptResponse(answer.text);
    return AnswerVerdict::Taken;
}

void PlaySession::ChangeTypeSize(TypeSize direction) {
    if (story_) story_->ChangeFontSize(direction);
}

std::size_t PlaySession::NextStepBytes() {
    return story_ ? story_->NextStepBytes() : 0;
}

const SessionPlayer* PlaySession::Find(PlayerId player) const {
    const int index = IndexOf(player);
    return index < 0 ? nullptr : &players_[static_cast<std::size_t>(index)];
}

int PlaySession::Present() const {
    return static_cast<int>(std::count_if(players_.begin(), players_.end(),
                                          [](const SessionPlayer& p) { return p.present; }));
}

const std::string& PlaySession::NameOf(PlayerId player) const {
    // Static, so the reference returned for nobody stays valid.
    static const std::string kNoName;
    const SessionPlayer* found = Find(player);
    return found != nullptr ? found->name : kNoName;
}

std::string PlaySession::Prompt(std::uint32_t prompt) const {
    return prompt < promptTexts_.size() ? promptTexts_[prompt] : std::string();
}

PlayerId PlaySession::Asked() const {
    return phase_ == SessionPhase::Playing && !turns_.empty() ? turns_.back().asked : kNobody;
}

// Copies the tale out piece by piece, with `at` marking where the copied text ends. In "Ann saw a
// cat. The cat ran", with an answer at 10 and a repeat at 19, both 3 long, the pieces are "Ann saw
// a ", "cat", ". The ", "cat" and " ran".
std::vector<TalePiece> PlaySession::Pieces() const {
    std::vector<TalePiece> pieces;
    if (phase_ != SessionPhase::Finished) return pieces;
    const std::string_view text = story_->Finished();
    const std::vector<AnswerSpan>& answers = story_->Answers();
    const std::vector<AnswerSpan>& repeats = story_->Repeats();
    std::size_t at = 0;
    // Answers and repeats never overlap: each step takes whichever of the two comes first.
    std::size_t answer = 0;
    std::size_t repeat = 0;
    while (answer < answers.size() || repeat < repeats.size()) {
        const bool isRepeat =
            repeat < repeats.size() &&
            (answer == answers.size() || repeats[repeat].start < answers[answer].start);
        const AnswerSpan& span = isRepeat ? repeats[repeat++] : answers[answer++];
        if (span.start > at) pieces.push_back({std::string(text.substr(at, span.start - at))});
        std::string said(text.substr(span.start, span.length));
        if (isRepeat) {
            pieces.push_back({std::move(said), kNobody, false, 0, true});
        } else {
            // Answer i answers request i + 1.
            const std::size_t i = answer - 1;
            const PlayerId player = Shared() && i < turns_.size() ? turns_[i].answeredBy : kNobody;
            pieces.push_back({std::move(said), player, true, static_cast<int>(i) + 1});
        }
        at = span.start + span.length;
    }
    if (at < text.size()) pieces.push_back({std::string(text.substr(at))});
    return pieces;
}

std::vector<PlayerId> PlaySession::Credited() const {
    std::vector<PlayerId> credited;
    // Goes by the list, not the turns, so each player appears once and those gone but listed are
    // included. A game of one credits nobody.
    for (const SessionPlayer& player : players_) {
        if (GaveAWord(player.id)) credited.push_back(player.id);
    }
    return credited;
}

std::vector<std::string> PlaySession::CreditedNames() const {
    std::vector<std::string> names;
    for (const PlayerId player : Credited()) names.push_back(NameOf(player));
    return names;
}

void PlaySession::ShowTitle(const std::string& title) {
    title_ = title;
    if (view_ != nullptr) view_->ShowTitle(title);
}

void PlaySession::ShowAuthor(const std::string& author) {
    if (view_ != nullptr) view_->ShowAuthor(author);
}

void PlaySession::ShowRequest(const RequestOnShow& request) {
    phase_ = SessionPhase::Playing;
    if (prompts_.Size() == 0) prompts_.Reserve(static_cast<std::size_t>(request.count));
    // In a shared game prompts_ and turns_ grow together, one entry a request: Request() reads
    // both at the same index.
    prompts_.Push(PromptNumber(request.prompt, request.tag));
    if (Shared()) {
        // The turn goes to the one after whoever was asked last, so a leaver's turns go round.
        turns_.push_back({turns_.empty() ? starter_ : NextPresent(turns_.back().asked), kNobody});
    }
    if (view_ != nullptr) view_->ShowRequest(request);
}

void PlaySession::ShowFinished(const FinishedStory& story) {
    phase_ = SessionPhase::Finished;
    if (view_ != nullptr) view_->ShowFinished(story);
}

void PlaySession::ShowFontSize(double points) {
    if (view_ != nullptr) view_->ShowFontSize(points);
}

void PlaySession::Report(const StoryProblem& problem) {
    // Only these two problems end play; after others the phase stays and the request can still be
    // answered.
    if (std::holds_alternative<StoryFault>(problem) ||
        std::holds_alternative<StoryUnreadable>(problem)) {
        phase_ = SessionPhase::Stopped;
    }
    if (view_ != nullptr) view_->Report(problem);
}

// Tag -1 uses slot 0, tag 0 slot 1 and tag 9 slot 10; higher tags share slot 10.
std::uint32_t PlaySession::PromptNumber(std::string_view prompt, int tag) {
    // A story asks the same few requests under each tag: the text last asked under the tag is
    // tried before the lookup.
    std::uint32_t& last =
        lastPromptByTag_[std::min(static_cast<std::size_t>(tag + 1), lastPromptByTag_.size() - 1)];
    // Slots start at 0 and may hold another prompt's number, so both the range and the text are
    // checked.
    if (last < promptTexts_.size() && promptTexts_[last] == prompt) return last;
    if (const auto found = promptNumbers_.find(prompt); found != promptNumbers_.end()) {
        last = found->second;
        return last;
    }
    promptTexts_.emplace_back(prompt);
    last = static_cast<std::uint32_t>(promptTexts_.size() - 1);
    promptNumbers_.emplace(promptTexts_.back(), last);
    return last;
}

// Prompt texts and their numbers stay for later stories, and starter_ stays so the round can go
// on. The phase is left to the caller.
void PlaySession::PutStoryAway() {
    story_.reset();
    prompts_.Clear();
    turns_.clear();
    title_.clear();
    DropGonePlayers();
}

PlayerId PlaySession::NextPresent(PlayerId player) const {
    const std::size_t count = players_.size();
    const int from = IndexOf(player);
    // From the seat after theirs round to their own; from the first seat for one not listed.
    const std::size_t first = from < 0 ? 0 : static_cast<std::size_t>(from) + 1;
    for (std::size_t step = 0; step < count; ++step) {
        // With 4 seats and the player at 2, the order is 3, 0, 1, 2. An empty list never enters
        // the loop, so there is no division by zero.
        const SessionPlayer& candidate = players_[(first + step) % count];
        if (candidate.present) return candidate.id;
    }
    return kNobody;
}

int PlaySession::IndexOf(PlayerId player) const {
    for (std::size_t i = 0; i < players_.size(); ++i) {
        if (players_[i].id == player) return static_cast<int>(i);
    }
    return -1;
}

// kNobody would match an unanswered turn, so callers pass the id of a listed player.
bool PlaySession::GaveAWord(PlayerId player) const {
    return std::any_of(turns_.begin(), turns_.end(),
                       [player](const Turn& turn) { return turn.answeredBy == player; });
}

// The lowest colour no listed player holds, gone ones included: 0 and 2 taken gives 1. Among n
// players one of 0 to n is free, so the loop ends.
int PlaySession::FreeColour() const {
    for (int colour = 0;; ++colour) {
        if (std::none_of(players_.begin(), players_.end(),
                         [colour](const SessionPlayer& p) { return p.colour == colour; })) {
            return colour;
        }
    }
}

void PlaySession::DropGonePlayers() {
    std::erase_if(players_, [](const SessionPlayer& p) { return !p.present; });
}

// Needs a turn on hand. If Ann's first request passes to Bob, he counts as the starter and the
// next story begins after him.
void PlaySession::Deal(PlayerId player) {
    turns_.back().asked = player;
    if (turns_.size() == 1) starter_ = player;
}

}  // namespace zt
