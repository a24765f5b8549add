// The party core: one room of players sharing a story, its code, who joined and who holds which
// seat token, and what each phone may be shown. The play itself (turns, who said what, the
// finished tale) is the play session's; the room adds what a party over the network needs.
// Driven by plain calls; no network, no toolkit.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "session/play_limits.h"
#include "session/play_session.h"

namespace zt {

// The players' colours by slot (brown, red, green, teal, olive, purple, crimson, grey, plum, pine,
// navy, wine), the first few the furthest apart: each reads at 4.5:1 on white, where the pages
// show every name; no two meet, nor meet the story's blue, under the three common colour
// blindnesses; and their lightnesses spread from 0.30 to 0.59 in OKLab, no more than three
// alike, so that they differ in lightness as well as hue. One for each seat a room has.
inline constexpr std::array<std::string_view, kMostPlayersInARoom> kPartyColours = {
    "#684000", "#ea1619", "#527c00", "#00819c", "#2b3400", "#8818b8",
    "#a80c3c", "#80726c", "#471d36", "#106459", "#004275", "#77015c"};

// The colour `player` is painted in: their slot is below the room's most players, so within the
// palette.
inline std::string_view PartyColour(const SessionPlayer& player) {
    return kPartyColours[static_cast<std::size_t>(player.colour)];
}

struct PartyLimits {
    int maxPlayers = kMostPlayersInARoom;  // at most kMostPlayersInARoom, one colour each
};

// What the player whose turn it is is asked.
struct PendingRequest {
    std::string prompt;
    int number = 0;  // from 1
    int count = 0;
};

struct FinishedTale {
    std::string title;
    std::string author;
    std::vector<TalePiece> pieces;
    std::string credits;                // "Words by Ana, Ben and Cy"
    std::vector<std::string> credited;  // the names the credits hold, each isolated
};

// The room's phase is its session's: Idle is the lobby, where players join before the first story
// or after everyone left one. Start moves it to Playing, the story's end to Finished, a fault to
// Stopped, PlayAgain from either back to Playing, and everyone leaving back to Idle.
// A code as typed on a phone or a television's remote: any letter case, spaces and dashes left
// out; in capitals, as codes are made.
std::string TypedCode(std::string_view typed);

class Room {
  public:
    explicit Room(std::string code, PartyLimits limits = {});
    ~Room();
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    const std::string& Code() const { return code_; }
    // A code as typed on a phone (TypedCode).
    bool CodeMatches(std::string_view typed) const;
    // A name for this party, new each time a host opens a room and no secret: a page that kept a
    // seat of another party knows it is gone without trying its code.
    const std::string& PartyId() const { return partyId_; }
    const PartyLimits& Limits() const { return limits_; }

    // At any time: a player seated mid-story takes the next turns that fall to them.
    SeatOutcome Join(std::string_view name);
    // The player holding `token`, marked connected again; kNobody for a token no player present
    // holds. Tokens are compared as secrets (SameSecret).
    PlayerId Rejoin(std::string_view token);
    const std::string& TokenOf(PlayerId player) const;
    // A phone dropped: the seat and its turn wait for it to rejoin.
    void Disconnect(PlayerId player);
    // For good, by the player or by the host: a turn of theirs passes to the next player, and
    // when no one is left the room is back in its lobby.
    void Leave(PlayerId player);
    // The host passes the turn of a player who is away to the next one; false when no one else
    // is present or no request is out.
    bool SkipTurn();

    bool CanStart() const;
    bool CanPlayAgain() const;
    // The first story; false unless CanStart.
    bool Start(StorySource source);
    // Another story, once this one is over; it begins with the next player. False unless
    // CanPlayAgain.
    bool PlayAgain(StorySource source);
    AnswerVerdict Answer(PlayerId player, std::string_view text);

    SessionPhase Phase() const { return session_.Phase(); }
    // Whether the room came back to its lobby because everyone left its story; until a start.
    bool EveryoneLeft() const { return everyoneLeft_; }
    const std::vector<SessionPlayer>& Players() const { return session_.Players(); }
    const SessionPlayer* Find(PlayerId player) const { return session_.Find(player); }
    bool IsPresent(PlayerId player) const;
    // The name of `player`, "" for nobody.
    const std::string& NameOf(PlayerId player) const { return session_.NameOf(player); }
    int PresentPlayers() const { return session_.Present(); }
    const std::string& Title() const { return session_.Title(); }
    // The player whose turn it is, or kNobody outside play.
    PlayerId CurrentPlayer() const { return session_.Asked(); }
    int RequestNumber() const;
    int RequestCount() const;
    // The request on show, for its player only.
    std::optional<PendingRequest> PendingFor(PlayerId player) const;
    // Complete once the phase is Finished.
    FinishedTale Tale() const;
    // Why the story stopped, in words for the players (StoppedStoryText); "" while it is not.
    std::string Problem() const;
    // What stopped the story, while it is stopped.
    const std::optional<StoryProblem>& StoppedBy() const { return stoppedBy_; }

  private:
    class Listener;

    // Plays `source` in the session, the room's last story and its report forgotten.
    void Play(StorySource source);

    std::string code_;
    std::string partyId_;
    PartyLimits limits_;
    std::unique_ptr<Listener> listener_;
    PlaySession session_;
    std::unordered_map<PlayerId, std::string> tokens_;
    std::optional<StoryProblem> stoppedBy_;
    bool everyoneLeft_ = false;
};

}  // namespace zt
