// The party core: one room of players sharing a story, its code, who joined, whose turn it is,
// each turn's request, the answers and who gave them, and the finished story with who said what.
// Driven by plain calls, like the story core it plays; no network, no toolkit.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/story.h"
#include "party/turns.h"

namespace zt {

struct PartyLimits {
    int maxPlayers = kMostPlayersInARoom;
    std::size_t maxNameChars = kLongestPlayerName;      // in characters, once trimmed
    std::size_t maxAnswerChars = kLongestSharedAnswer;  // in characters
};

struct Player {
    std::string name;
    std::string colour;  // "#rrggbb", each player's own within a room
    std::string token;   // what a phone that dropped rejoins with
    bool connected = true;
    bool left = false;  // left for good: their turns pass to the next player
};

enum class RoomPhase {
    Lobby,     // players join; the host has not started
    Playing,   // a request is out to the player whose turn it is
    Finished,  // the finished story is on show
    Stopped,   // the story could not be played; Problem() says why
};

enum class JoinRefusal {
    None,
    BlankName,
    NameTooLong,
    NameNotText,  // not UTF-8, or holding control characters
    NameTaken,
    RoomFull,
    StoryUnderway,  // players join between stories, so every turn of a story is dealt once
};

struct JoinOutcome {
    int player = -1;
    JoinRefusal refusal = JoinRefusal::None;
};

enum class AnswerOutcome {
    Taken,
    NotPlaying,
    NotYourTurn,
    Blank,
    TooLong,
    NotText,  // not UTF-8, or holding control characters
};

// What the player whose turn it is is asked.
struct PendingRequest {
    std::string prompt;
    int number = 0;  // from 1
    int count = 0;
};

// A stretch of the finished story: the story's own words (player -1) or one player's answer.
struct TalePiece {
    std::string text;
    int player = -1;
    bool operator==(const TalePiece&) const = default;
};

struct FinishedTale {
    std::string title;
    std::string author;
    std::vector<TalePiece> pieces;
    std::string credits;  // "Words by Ana, Ben and Cy"
};

class Room {
  public:
    explicit Room(std::string code, PartyLimits limits = {});
    ~Room();
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    const std::string& Code() const { return code_; }
    // A code as typed on a phone: any letter case, spaces and dashes left out.
    bool CodeMatches(std::string_view typed) const;
    const PartyLimits& Limits() const { return limits_; }

    JoinOutcome Join(std::string_view name);
    // The player holding `token`, marked connected again; -1 for a token no player holds or one
    // who left for good.
    int Rejoin(std::string_view token);
    // A phone dropped: the seat and its turn wait for it to rejoin.
    void Disconnect(int player);
    // For good: any turn of theirs, this one included, passes to the next player.
    void Leave(int player);

    // The first story; from the lobby with at least one player present.
    bool Start(StorySource source);
    AnswerOutcome Answer(int player, std::string_view text);
    // Another story, once this one is over; it begins with the next player.
    bool PlayAgain(StorySource source);

    RoomPhase Phase() const { return phase_; }
    const std::vector<Player>& Players() const { return players_; }
    int PresentPlayers() const { return turns_.Present(); }
    const std::string& Title() const;
    // The player whose turn it is, or -1 outside play.
    int CurrentPlayer() const;
    int RequestNumber() const;
    int RequestCount() const;
    // The request on show, for its player only.
    std::optional<PendingRequest> PendingFor(int player) const;
    // Complete once the phase is Finished.
    const FinishedTale& Tale() const { return tale_; }
    // Why the story stopped, in the play window's words.
    const std::string& Problem() const { return problem_; }

  private:
    class Listener;
    void Play(StorySource source);
    void TakeFinished(const FinishedStory& story);
    JoinRefusal WhyRefused(std::string_view name) const;

    std::string code_;
    PartyLimits limits_;
    std::vector<Player> players_;
    Turns turns_;
    RoomPhase phase_ = RoomPhase::Lobby;
    std::unique_ptr<Listener> listener_;
    std::unique_ptr<Story> story_;
    // Who answered each request of the story, by its number (element 0 unused).
    std::vector<int> answeredBy_;
    FinishedTale tale_;
    std::string problem_;
};

}  // namespace zt
