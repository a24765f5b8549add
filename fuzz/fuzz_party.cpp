// libFuzzer target: the party's message parser, and a room driven by what it reads. Each input
// line is one message: its first byte says who sends it (one of the first four players listed, or
// the host), the rest is the text as a phone would send it. Every message must parse without a
// crash, a message read must read the same once written out again, and after each one every
// player's state must be a JSON object holding a request for the player whose turn it is alone,
// and the list of players must stay within the room's limit, its colours apart.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "party/messages.h"
#include "party/room.h"

namespace zt {
namespace {

using nlohmann::json;

constexpr int kSeats = 4;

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

void CheckStates(const Room& room) {
    const std::string shared = SharedStateJson(room);
    const std::vector<SessionPlayer>& players = room.Players();
    Require(static_cast<int>(players.size()) <= room.Limits().maxPlayers,
            "the list of players stays within the room's limit");
    std::set<std::string_view> colours;
    for (const SessionPlayer& player : players) colours.insert(PartyColour(player));
    Require(colours.size() == players.size(), "no two players listed share a colour");
    for (const SessionPlayer& player : players) {
        const PlayerId seat = player.id;
        const json state = json::parse(PlayerStateJson(room, seat, shared), nullptr, false);
        Require(state.is_object(), "a player's state is a JSON object");
        Require(state.contains("request") == (seat == room.CurrentPlayer()),
                "only the player whose turn it is holds a request");
        Require(state["you"] == IdNumber(seat), "a player's state names them by their id");
        Require(state.contains("tale") == (room.Phase() == SessionPhase::Finished),
                "the words are sent only once the story is finished");
    }
    for (const TalePiece& piece : room.Tale().pieces) {
        Require(piece.player == kNobody || room.Find(piece.player) != nullptr,
                "every answer belongs to a player listed");
    }
}

// Applies one message from `seat`, or from the host, to the room, as the server would.
void Apply(Room& room, PlayerId seat, bool host, const ClientMessage& message) {
    if (const auto* join = std::get_if<JoinMessage>(&message)) {
        if (room.CodeMatches(join->code)) room.Join(join->name);
    } else if (const auto* rejoin = std::get_if<RejoinMessage>(&message)) {
        room.Rejoin(rejoin->token);
    } else if (const auto* answer = std::get_if<AnswerMessage>(&message)) {
        room.Answer(seat, answer->text);
    } else if (std::holds_alternative<LeaveMessage>(message)) {
        room.Leave(seat);
    } else if (std::holds_alternative<StartMessage>(message) && host) {
        room.Start(SmallStory());
    } else if (std::holds_alternative<AgainMessage>(message) && host) {
        room.PlayAgain(SmallStory());
    } else if (std::holds_alternative<SkipMessage>(message) && host) {
        room.SkipTurn();
    } else if (const auto* remove = std::get_if<RemoveMessage>(&message); remove && host) {
        room.Leave(remove->player);
    }
}

}  // namespace
}  // namespace zt

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zt::Room room("ABCDEF");
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const std::size_t end = std::min(input.find('\n'), input.size());
        const std::string_view line = input.substr(0, end);
        input.remove_prefix(std::min(end + 1, input.size()));
        if (line.empty()) continue;
        // The first byte names one of the first players listed, or the host.
        const int place = static_cast<unsigned char>(line[0]) % (zt::kSeats + 1) - 1;
        const std::vector<zt::SessionPlayer>& players = room.Players();
        const zt::PlayerId sender = place >= 0 && place < static_cast<int>(players.size())
                                        ? players[static_cast<std::size_t>(place)].id
                                        : zt::kNobody;
        const zt::ClientMessage message = zt::ParseClientMessage(line.substr(1));
        zt::Require(line.size() - 1 <= zt::kMaxMessageBytes ||
                        std::holds_alternative<zt::MalformedMessage>(message),
                    "a message over the limit is refused");
        zt::CheckRoundTrip(message);
        zt::Apply(room, sender, place < 0, message);
        zt::CheckStates(room);
    }
    return 0;
}
