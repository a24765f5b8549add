// One play of a story, the one place it lives: the story, its players, whose turn each request is,
// who gave each answer and the finished tale with its credits. Every front end plays through it
// and only shows what it is told; no toolkit, no network and no wording.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/story.h"
#include "interfaces/story_view.h"
#include "session/name_list.h"
#include "session/narrow_numbers.h"
#include "session/play_limits.h"
#include "session/player_text.h"

namespace zt {

// Names a player for a session's whole life, whoever comes and goes around them: a type of its
// own, so that a player's place in a list or a count is never taken for one.
enum class PlayerId : int {};
inline constexpr PlayerId kNobody{-1};
inline int IdNumber(PlayerId player) {
    return static_cast<int>(player);
}

struct SessionPlayer {
    PlayerId id = kNobody;
    std::string name;
    // A slot from 0, below the session's most players and never shared by two players listed:
    // each front end paints slot n in the n-th colour of its one palette.
    int colour = 0;
    bool present = true;  // false: gone, and listed only because the tale on hand has their words
    bool away = false;    // present but out of reach for now (a phone dropped)
};

// One request of the story on hand, as it was put.
struct SessionRequest {
    std::uint32_t prompt = 0;       // see Prompt()
    PlayerId asked = kNobody;       // whose turn it is, or was; nobody in a game of one
    PlayerId answeredBy = kNobody;  // who gave the answer; nobody until it is given
};

// A stretch of the finished tale: the story's own words or an answer. Whose answer is told
// apart, because in a game of one an answer has no player either.
struct TalePiece {
    std::string text;
    PlayerId player = kNobody;  // who gave the answer; nobody for the story's words and solo
    bool answer = false;
    int request = 0;  // the request an answer answers, from 1; 0 for the story's words
    // A repeat of a tag's answer: story text that a player typed, nobody's word in the tale.
    bool repeat = false;
    bool operator==(const TalePiece&) const = default;
};

enum class SessionPhase {
    Idle,      // no story on hand: before the first, or after everyone left one
    Playing,   // a request is on show
    Finished,  // the finished tale is on show
    Stopped,   // the story cannot be played on: a fault, or a file that could not be read
};

// The phase's name wherever it is sent as text, to the phones and to the browser page alike:
// "lobby" (Idle: players gather, no story on hand), "playing", "finished", "stopped".
std::string_view PhaseName(SessionPhase phase);

enum class SeatRefusal {
    None,
    Blank,
    TooLong,
    Hidden,
    NameTaken,
    Full,  // as many players as may play are present
    // The list is full with players who left but whose words are in the tale on show: a seat
    // is free again once that tale is put away.
    FullUntilNextStory,
};

struct SeatOutcome {
    PlayerId player = kNobody;
    SeatRefusal refusal = SeatRefusal::None;
};

enum class AnswerVerdict {
    Taken,        // passed to the story (which may still refuse an empty answer in a game of one)
    NotPlaying,   // no request is on show
    NotYourTurn,  // another player was asked
    Blank,        // in a shared game: nothing visible
    TooLong,      // in a shared game: over kLongestSharedAnswer characters
    Hidden,       // in a shared game: control, format, private-use or unassigned characters
};

enum class Seating {
    OnePlayer,  // one player answers every request, each answer taken as typed
    Players,    // seated players take turns, and answers follow the players' rule for text
};

// A game night: the players, who come and go, and one story after another, each begun by the
// next player. It outlives every story and every window that shows one.
class PlaySession : private StoryView {
  public:
    // `view` hears the story's outcomes as they happen, once the session has recorded them.
    PlaySession(StoryView& view, Seating seating,
                std::size_t mostPlayers = kMostPlayersAtOneScreen);
    // A session told nothing until a view is given with ShowTo.
    explicit PlaySession(Seating seating, std::size_t mostPlayers = kMostPlayersAtOneScreen);
    ~PlaySession() override;
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // From now on the story's outcomes go to `view`; nullptr: to no one, as when the window that
    // showed them has closed. The session and its story carry on.
    void ShowTo(StoryView* view);

    // Other players for the stories to come, checked as a whole (blanks refused, at most the
    // most): the story on hand is put away, players keeping their names keep their ids and
    // colours, and the next story begins with the player after the one who began the last, when
    // they are still playing. Two or more take turns; one name, or none, plays alone, the one
    // name staying listed. Nothing changes unless the check passes.
    NameListCheck SetPlayers(const std::vector<std::string>& names);

    // Seats a player at the end of the round, or gives a gone player of that name their own entry
    // back. Allowed at any time: a player seated mid-story takes the next turns that fall to them.
    SeatOutcome Seat(std::string_view typedName);
    // For good. A leaver whose words the tale on hand has stays listed as gone; one without leaves
    // the list. A turn of theirs passes to the next player present; when no one is left, the story
    // is dropped and the session is idle. True when that happened.
    bool Leave(PlayerId player);
    void SetAway(PlayerId player, bool away);
    // The request on show goes to the next player present; false when there is no one else.
    bool SkipTurn();

    // Starts `source` with the next player beginning: the first story, or a new one after the
    // last has finished or stopped. Gone players leave the list, their tale gone with it.
    void Play(StorySource source);
    // The same game opened again: as Play, but the player who began the last one begins again.
    void Replay(StorySource source);
    // The answer of `player`, or of whoever's turn it is when `player` is kNobody. In a game of
    // one the story is handed every answer, in any phase, and reports on it as it always has.
    AnswerVerdict Answer(std::string_view typed, PlayerId player = kNobody);
    void ChangeTypeSize(TypeSize direction);
    // At the least, how many bytes of story the next answer's step goes through.
    std::size_t NextStepBytes();

    SessionPhase Phase() const { return phase_; }
    bool Shared() const { return seating_ == Seating::Players; }
    const std::vector<SessionPlayer>& Players() const { return players_; }
    const SessionPlayer* Find(PlayerId player) const;
    int Present() const;
    // The name of `player`, "" for nobody.
    const std::string& NameOf(PlayerId player) const;

    // The story on hand, while there is one.
    const Story* CurrentStory() const { return story_.get(); }
    const std::string& Title() const { return title_; }
    // The requests put so far, by number from 1: Request(1) is the first; nothing for a number
    // not put.
    std::optional<SessionRequest> Request(int number) const {
        if (number < 1 || number > RequestsAsked()) return std::nullopt;
        const auto index = static_cast<std::size_t>(number - 1);
        const Turn turn = Shared() ? turns_[index] : Turn{};
        return SessionRequest{prompts_[index], turn.asked, turn.answeredBy};
    }
    int RequestsAsked() const { return static_cast<int>(prompts_.Size()); }
    // The text of prompt number `prompt` (see SessionRequest), "" for one never asked.
    std::string Prompt(std::uint32_t prompt) const;
    // The player asked the request on show; nobody outside play or in a game of one.
    PlayerId Asked() const;
    // The finished tale, in pieces with who gave each answer: complete once Finished.
    std::vector<TalePiece> Pieces() const;
    // The players who gave a word of the tale on hand, in the players' order.
    std::vector<PlayerId> Credited() const;
    std::vector<std::string> CreditedNames() const;

  private:
    // What the story tells, recorded and passed on.
    void ShowTitle(const std::string& title) override;
    void ShowAuthor(const std::string& author) override;
    void ShowRequest(const RequestOnShow& request) override;
    void ShowFinished(const FinishedStory& story) override;
    void ShowFontSize(double points) override;
    void Report(const StoryProblem& problem) override;

    void Begin(StorySource source, PlayerId starter);
    // The number of `prompt`, asked under `tag` (-1 for none), added when it is new.
    std::uint32_t PromptNumber(std::string_view prompt, int tag);
    // Ends the story and forgets its requests, its title and the players gone from it.
    void PutStoryAway();
    // The next player present after `player` in the round (or the first present for nobody).
    PlayerId NextPresent(PlayerId player) const;
    int IndexOf(PlayerId player) const;
    bool GaveAWord(PlayerId player) const;
    int FreeColour() const;
    void DropGonePlayers();
    // Gives the request on show to `player`, the first request making them the starter.
    void Deal(PlayerId player);

    StoryView* view_;
    Seating seating_;
    std::size_t mostPlayers_;
    std::vector<SessionPlayer> players_;
    PlayerId nextId_{0};
    PlayerId starter_ = kNobody;  // who is, or was, asked the first request of the story on hand
    SessionPhase phase_ = SessionPhase::Idle;
    std::unique_ptr<Story> story_;
    std::string title_;
    // Who was asked and who answered each request, kept only when players take turns: a long
    // story played alone asks hundreds of thousands of requests.
    struct Turn {
        PlayerId asked = kNobody;
        PlayerId answeredBy = kNobody;
    };
    NarrowNumbers prompts_;  // each request's prompt number
    std::vector<Turn> turns_;
    // Each prompt's text once, however often it is asked.
    std::vector<std::string> promptTexts_;
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> promptNumbers_;
    // Untagged first, then tags 0 to 9: a hint only, checked before it is used.
    std::array<std::uint32_t, 11> lastPromptByTag_{};
};

}  // namespace zt
