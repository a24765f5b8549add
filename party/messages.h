// The party's messages between the host and the phones, one JSON object per WebSocket text
// message: what a phone or the host view may send, read strictly, and what each is sent back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "party/room.h"

namespace zt {

// The longest message a phone may send: a name, a code, an answer and their quotes fit many
// times over.
inline constexpr std::size_t kMaxMessageBytes = 4096;

struct JoinMessage {
    std::string code;
    std::string name;
};
struct RejoinMessage {
    std::string code;
    std::string token;
};
struct AnswerMessage {
    std::string text;
};
struct LeaveMessage {};
// The host view names itself with the host token; start and again carry it too.
struct HostMessage {
    std::string token;
};
struct StartMessage {
    std::string token;
};
struct AgainMessage {
    std::string token;
};
// The host passes on the turn of a player who is away.
struct SkipMessage {
    std::string token;
};
// The host removes the player present of that name.
struct RemoveMessage {
    std::string token;
    std::string name;
};
struct MalformedMessage {
    std::string reason;  // in words, for the phone that sent it
};

using ClientMessage =
    std::variant<JoinMessage, RejoinMessage, AnswerMessage, LeaveMessage, HostMessage, StartMessage,
                 AgainMessage, SkipMessage, RemoveMessage, MalformedMessage>;

// One message as sent: an object with a known "type" and exactly the string members of that type.
ClientMessage ParseClientMessage(std::string_view text);

// What the host shows beside the room.
struct HostDetails {
    std::string joinAddress;  // http://ADDRESS:PORT/
    bool moreStories = true;  // false when "play again" would end the story list
};

// Players are named on the wire by where they stand in the state's list of players ("you",
// "turn", each piece's "player"), so a phone needs no table of its own.
// {"type":"joined",...}: the player's place and the token to rejoin with.
std::string JoinedJson(const Room& room, PlayerId player);
// {"type":"state",...}: the room as `player` may see it: the players, whose turn it is, their
// own request only, and the finished story once it is finished.
std::string PlayerStateJson(const Room& room, PlayerId player);
// What every player's state shares, made once for all of them...
std::string SharedStateJson(const Room& room);
// ...and one player's state from it: the same as PlayerStateJson(room, player).
std::string PlayerStateJson(const Room& room, PlayerId player, std::string_view shared);
// The same for the host view, with the room code and the join address, and never a request.
std::string HostStateJson(const Room& room, const HostDetails& details);
// {"type":"error","reason":REASON,"text":TEXT}.
std::string ErrorJson(std::string_view reason, std::string_view text);

std::string JoinRefusalText(SeatRefusal refusal, const PartyLimits& limits);
std::string AnswerRefusalText(AnswerVerdict outcome);
// "lobby", "playing", "finished", "stopped".
std::string_view PhaseName(RoomPhase phase);

}  // namespace zt
