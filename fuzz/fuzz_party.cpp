// libFuzzer target: the party's message parser, and a room driven by what it reads and by what
// happens to the phones. Each input line is one event. Its first byte says who (its low four bits,
// taken modulo 13: 0 the host, n the n-th player listed) and what (its high four bits, modulo 6):
//   0  a message, the rest of the line as a phone would send it;
//   1  that player's phone drops;
//   2  that phone comes back with its seat's token;
//   3  the wait for an away player's turn runs out: the turn passes, as the host's timer passes it;
//   4  the wait for that dropped phone runs out: the player leaves for good;
//   5  a new phone joins with the room's code, the rest of the line its name: a full room of
//      twelve in a few dozen bytes, where join messages take twelve times as many.
// Every message must parse without a crash, and a message read must read the same once written
// out again. After each event every player's state must be a JSON object holding a request for
// the player whose turn it is alone, the list of players must stay within the room's limit, its
// colours apart, every word of a finished tale must be credited to a player still listed and the
// credits must name exactly those; joins, rejoins, drops and passed turns must do what each
// promises.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "party/messages.h"
#include "party/room.h"
#include "session/player_text.h"
#include "wording/together_words.h"

namespace zt {
namespace {

using nlohmann::json;

void Require(bool holds, const char* invariant) {
    if (holds) return;
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}

StorySource SmallStory() {
    return StorySource{"Fuzz", "fuzz.ZTB",
                       std::vector<std::string>{"Quorvane", "A [an adjective] [a noun/1] and {1}.",
                                                "[a name] ran."}};
}

// The message written out as a phone would send it, for the round trip.
std::string Written(const ClientMessage& message) {
    if (const auto* join = std::get_if<JoinMessage>(&message)) {
        return json{{"type", "join"}, {"code", join->code}, {"name", join->name}}.dump();
    }
    if (const auto* rejoin = std::get_if<RejoinMessage>(&message)) {
        return json{{"type", "rejoin"}, {"code", rejoin->code}, {"token", rejoin->token}}.dump();
    }
    if (const auto* answer = std::get_if<AnswerMessage>(&message)) {
        return json{{"type", "answer"}, {"text", answer->text}}.dump();
    }
    return {};
}

void CheckRoundTrip(const ClientMessage& message) {
    const std::string written = Written(message);
    if (written.empty() || written.size() > kMaxMessageBytes) return;
    const ClientMessage again = ParseClientMessage(written);
    Require(again.index() == message.index(), "a message written out reads as the same kind");
    Require(Written(again) == written, "a message written out reads the same");
}

// A finished tale's words are each credited to a player still listed, its own words to nobody,
// and its credits name exactly the listed players who gave a word, in the list's order.
void CheckTale(const Room& room) {
    const FinishedTale tale = room.Tale();
    std::set<PlayerId> gaveAWord;
    for (const TalePiece& piece : tale.pieces) {
        Require(piece.answer ? room.Find(piece.player) != nullptr : piece.player == kNobody,
                "every answer belongs to a player listed, and only answers to a player");
        if (piece.answer) gaveAWord.insert(piece.player);
    }
    std::vector<std::string> credited;
    for (const SessionPlayer& player : room.Players()) {
        if (gaveAWord.count(player.id) != 0) credited.push_back(Isolated(player.name));
    }
    Require(tale.credits == CreditsLine(credited),
            "the credits name exactly the players listed who gave a word");
}

// Whether the JSON text `state` has a member, at any depth, of `quotedName` ("\"tale\":"): a
// quoted name followed by a colon is a member, as JSON's escaping keeps a bare quote out of every
// string.
bool HasMember(std::string_view state, std::string_view quotedName) {
    return state.find(quotedName) != std::string_view::npos;
}

// Checks what every player is sent, with `shared` the state they share. Everything checked is
// told by `shared` too (the players, their colours, whose turn and which request, the tale), so an
// event that leaves it as it was leaves nothing new to check. `shared` is the JSON library's own
// writing of an object, so it is searched for its members, not read back: read, through the lexer
// the messages are fuzzed with, it took two thirds of a run and gave the fuzzer edges that no
// message reaches.
void CheckStates(const Room& room, const std::string& shared) {
    Require(shared.size() > 2 && shared.front() == '{' && shared.back() == '}',
            "the state every player shares is a JSON object with members");
    Require(!HasMember(shared, "\"you\":") && !HasMember(shared, "\"request\":"),
            "the shared state leaves each player's own members to them");
    Require(HasMember(shared, "\"tale\":") == (room.Phase() == SessionPhase::Finished),
            "the words are sent only once the story is finished");
    const std::vector<SessionPlayer>& players = room.Players();
    Require(static_cast<int>(players.size()) <= room.Limits().maxPlayers,
            "the list of players stays within the room's limit");
    std::set<std::string_view> colours;
    for (const SessionPlayer& player : players) colours.insert(PartyColour(player));
    Require(colours.size() == players.size(), "no two players listed share a colour");
    // Each player's state is the shared object reopened with their own members before its brace:
    // their id, then for the player asked the request, an object the library writes. Told apart
    // by their text, they show the whole to be a JSON object without reading the players' list
    // once a player.
    const std::string_view reopened = std::string_view(shared).substr(0, shared.size() - 1);
    for (const SessionPlayer& player : players) {
        const std::string state = PlayerStateJson(room, player.id, shared);
        const std::string you = ",\"you\":" + std::to_string(IdNumber(player.id));
        Require(state.starts_with(reopened) &&
                    std::string_view(state).substr(reopened.size()).starts_with(you) &&
                    state.back() == '}',
                "a player's state is the shared state naming them by their id");
        const std::string_view request =
            std::string_view(state).substr(reopened.size() + you.size());
        Require((request != "}") == (player.id == room.CurrentPlayer()),
                "only the player whose turn it is holds a request");
        Require(
            request == "}" || (request.starts_with(",\"request\":{") && request.ends_with("}}")),
            "a player's request is an object of their state");
    }
    if (room.Phase() == SessionPhase::Finished) CheckTale(room);
}

// A join is refused for want of room only when the room is full: as many players as it holds are
// present, or, for the players gone whose words the tale on hand keeps, listed.
void CheckJoin(const Room& room, const SeatOutcome& joined) {
    const int most = room.Limits().maxPlayers;
    const int listed = static_cast<int>(room.Players().size());
    switch (joined.refusal) {
        case SeatRefusal::None:
            Require(room.IsPresent(joined.player), "a player seated is present");
            break;
        case SeatRefusal::Full:
            Require(room.PresentPlayers() == most, "a join is refused as full only when it is");
            break;
        case SeatRefusal::FullUntilNextStory:
            Require(listed == most && room.PresentPlayers() < most,
                    "a join waits for the next story only while players gone fill the list");
            break;
        case SeatRefusal::Blank:
        case SeatRefusal::TooLong:
        case SeatRefusal::Hidden:
        case SeatRefusal::NameTaken:
            break;
    }
}

// A rejoin seats only the player holding the token it names.
void CheckRejoin(const Room& room, std::string_view token, PlayerId rejoined) {
    Require(rejoined == kNobody || (room.TokenOf(rejoined) == token && room.IsPresent(rejoined) &&
                                    !room.Find(rejoined)->away),
            "a rejoin brings back only the present player holding its token");
}

// Applies one message from `seat`, or from the host, to the room, as the server would; false when
// the server would ask nothing of the room.
bool Apply(Room& room, PlayerId seat, bool host, const ClientMessage& message) {
    if (const auto* join = std::get_if<JoinMessage>(&message)) {
        if (!room.CodeMatches(join->code)) return false;
        CheckJoin(room, room.Join(join->name));
    } else if (const auto* rejoin = std::get_if<RejoinMessage>(&message)) {
        CheckRejoin(room, rejoin->token, room.Rejoin(rejoin->token));
    } else if (seat == kNobody && !host) {
        return false;  // a page that has not joined may only join
    } else if (const auto* answer = std::get_if<AnswerMessage>(&message)) {
        room.Answer(seat, answer->text);
    } else if (std::holds_alternative<LeaveMessage>(message)) {
        room.Leave(seat);
    } else if (!host) {
        return false;  // the rest are the host's
    } else if (std::holds_alternative<StartMessage>(message)) {
        room.Start(SmallStory());
    } else if (std::holds_alternative<AgainMessage>(message)) {
        room.PlayAgain(SmallStory());
    } else if (std::holds_alternative<SkipMessage>(message)) {
        room.SkipTurn();
    } else if (const auto* remove = std::get_if<RemoveMessage>(&message)) {
        room.Leave(remove->player);
    } else {
        return false;
    }
    return true;
}

// A phone dropped: its player is away, and their seat and any turn of theirs wait for them.
void Drop(Room& room, PlayerId seat) {
    const PlayerId turn = room.CurrentPlayer();
    room.Disconnect(seat);
    Require(!room.IsPresent(seat) || room.Find(seat)->away, "a dropped phone's player is away");
    Require(room.CurrentPlayer() == turn, "a dropped phone's turn waits for it");
}

// The phone of `seat` comes back with the token it was given.
void ComeBack(Room& room, PlayerId seat) {
    const std::string token = room.TokenOf(seat);
    const PlayerId rejoined = room.Rejoin(token);
    CheckRejoin(room, token, rejoined);
    Require(rejoined == seat || !room.IsPresent(seat), "a seat's token brings its player back");
}

// The host's wait for the player asked ran out while they were away: the turn passes on when
// anyone else is present. False when no turn waited on an away player.
bool PassAwayTurn(Room& room) {
    const PlayerId asked = room.CurrentPlayer();
    const SessionPlayer* player = room.Find(asked);
    if (player == nullptr || !player->away) return false;
    const bool passed = room.SkipTurn();
    Require(passed == (room.PresentPlayers() > 1), "an away turn passes when another can take it");
    Require(!passed || (room.CurrentPlayer() != asked && room.IsPresent(room.CurrentPlayer())),
            "an away turn passes to another player present");
    return true;
}

// The wait for a dropped phone ran out: its player, still away, leaves for good. False when no
// such player waited.
bool GiveUpSeat(Room& room, PlayerId seat) {
    const SessionPlayer* player = room.Find(seat);
    if (player == nullptr || !player->present || !player->away) return false;
    room.Leave(seat);
    return true;
}

// Who an event is about: the player listed at `place` (from 1), or nobody.
PlayerId Listed(const Room& room, int place) {
    const std::vector<SessionPlayer>& players = room.Players();
    return place >= 1 && place <= static_cast<int>(players.size())
               ? players[static_cast<std::size_t>(place - 1)].id
               : kNobody;
}

// Plays one event on the room; false when it asked nothing of the room, which is then as it was.
bool Happen(Room& room, std::uint8_t event, std::string_view rest) {
    const int place = (event & 0x0f) % (kMostPlayersInARoom + 1);
    const PlayerId seat = Listed(room, place);
    switch ((event >> 4) % 6) {
        case 0: {
            const ClientMessage message = ParseClientMessage(rest);
            Require(rest.size() <= kMaxMessageBytes ||
                        std::holds_alternative<MalformedMessage>(message),
                    "a message over the limit is refused");
            CheckRoundTrip(message);
            return Apply(room, seat, place == 0, message);
        }
        case 1:
            if (seat == kNobody) return false;  // no phone of anyone listed
            Drop(room, seat);
            return true;
        case 2:
            if (seat == kNobody) return false;
            ComeBack(room, seat);
            return true;
        case 3:
            return PassAwayTurn(room);
        case 4:
            return GiveUpSeat(room, seat);
        default:
            CheckJoin(room, room.Join(rest));
            return true;
    }
}

}  // namespace
}  // namespace zt

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zt::Room room("ABCDEF");
    std::string sharedBefore;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const std::size_t end = std::min(input.find('\n'), input.size());
        const std::string_view line = input.substr(0, end);
        input.remove_prefix(std::min(end + 1, input.size()));
        if (line.empty()) continue;
        if (!zt::Happen(room, static_cast<std::uint8_t>(line[0]), line.substr(1))) continue;
        std::string shared = zt::SharedStateJson(room);
        if (shared != sharedBefore) zt::CheckStates(room, shared);
        sharedBefore = std::move(shared);
    }
    return 0;
}
