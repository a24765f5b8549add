// Messages are read without exceptions and every member is checked before it is used.
#include "party/messages.h"

#include <nlohmann/json.hpp>

#include "wording/together_words.h"

namespace zt {
namespace {

using nlohmann::json;

std::string Dump(const json& message) {
    return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The members of `message` besides "type", each a string, and no other: a message with a member
// missing, of another kind or unknown is refused whole.
bool TakeStrings(const json& message,
                 std::initializer_list<std::pair<const char*, std::string*>> wanted) {
    if (message.size() != wanted.size() + 1) return false;
    for (const auto& [name, into] : wanted) {
        const auto member = message.find(name);
        if (member == message.end() || !member->is_string()) return false;
        *into = member->get<std::string>();
    }
    return true;
}

template <typename Message>
ClientMessage TokenMessage(const json& message) {
    Message read;
    if (!TakeStrings(message, {{"token", &read.token}})) return MalformedMessage{"bad members"};
    return read;
}

json PlayersJson(const Room& room) {
    json players = json::array();
    for (const Player& player : room.Players()) {
        players.push_back({{"name", player.name},
                           {"colour", player.colour},
                           {"connected", player.connected},
                           {"left", player.left}});
    }
    return players;
}

// Players are named on the wire by where they stand in the state's own list.
json TaleJson(const Room& room, const FinishedTale& tale) {
    json pieces = json::array();
    for (const TalePiece& piece : tale.pieces) {
        pieces.push_back({{"text", piece.text}, {"player", room.PositionOf(piece.player)}});
    }
    return {{"title", tale.title},
            {"author", tale.author},
            {"pieces", pieces},
            {"credits", tale.credits}};
}

// What every view of the room shares.
json SharedState(const Room& room) {
    json state = {{"type", "state"},
                  {"phase", PhaseName(room.Phase())},
                  {"title", room.Title()},
                  {"players", PlayersJson(room)}};
    if (room.Phase() == RoomPhase::Playing) {
        state["turn"] = {{"player", room.PositionOf(room.CurrentPlayer())},
                         {"number", room.RequestNumber()},
                         {"count", room.RequestCount()}};
    }
    if (room.Phase() == RoomPhase::Finished) state["tale"] = TaleJson(room, room.Tale());
    if (room.Phase() == RoomPhase::Stopped) state["problem"] = room.Problem();
    return state;
}

}  // namespace

ClientMessage ParseClientMessage(std::string_view text) {
    if (text.size() > kMaxMessageBytes) return MalformedMessage{"the message is too long"};
    const json message = json::parse(text, nullptr, false);
    if (message.is_discarded() || !message.is_object())
        return MalformedMessage{"not a JSON object"};
    const auto type = message.find("type");
    if (type == message.end() || !type->is_string()) return MalformedMessage{"no type"};
    const std::string& kind = type->get_ref<const std::string&>();
    if (kind == "join") {
        JoinMessage join;
        if (TakeStrings(message, {{"code", &join.code}, {"name", &join.name}})) return join;
    } else if (kind == "rejoin") {
        RejoinMessage rejoin;
        if (TakeStrings(message, {{"code", &rejoin.code}, {"token", &rejoin.token}})) return rejoin;
    } else if (kind == "answer") {
        AnswerMessage answer;
        if (TakeStrings(message, {{"text", &answer.text}})) return answer;
    } else if (kind == "leave") {
        if (TakeStrings(message, {})) return LeaveMessage{};
    } else if (kind == "host") {
        return TokenMessage<HostMessage>(message);
    } else if (kind == "start") {
        return TokenMessage<StartMessage>(message);
    } else if (kind == "again") {
        return TokenMessage<AgainMessage>(message);
    } else if (kind == "skip") {
        return TokenMessage<SkipMessage>(message);
    } else if (kind == "remove") {
        RemoveMessage remove;
        if (TakeStrings(message, {{"token", &remove.token}, {"name", &remove.name}})) return remove;
    } else {
        return MalformedMessage{"unknown type"};
    }
    return MalformedMessage{"bad members"};
}

std::string JoinedJson(const Room& room, PlayerId player) {
    const int position = room.PositionOf(player);
    const Player joined = room.Players().at(static_cast<std::size_t>(position));
    return Dump({{"type", "joined"},
                 {"you", position},
                 {"name", joined.name},
                 {"colour", joined.colour},
                 {"token", room.TokenOf(player)}});
}

std::string PlayerStateJson(const Room& room, PlayerId player) {
    return PlayerStateJson(room, player, SharedStateJson(room));
}

std::string SharedStateJson(const Room& room) {
    return Dump(SharedState(room));
}

std::string PlayerStateJson(const Room& room, PlayerId player, std::string_view shared) {
    // The shared object is reopened and this player's members added before its closing brace,
    // so a broadcast builds the players' list once rather than once a player.
    std::string state(shared.substr(0, shared.size() - 1));
    state += ",\"you\":" + std::to_string(room.PositionOf(player));
    if (const std::optional<PendingRequest> request = room.PendingFor(player)) {
        state += ",\"request\":" + Dump({{"prompt", request->prompt},
                                         {"number", request->number},
                                         {"count", request->count}});
    }
    state += '}';
    return state;
}

std::string HostStateJson(const Room& room, const HostDetails& details) {
    json state = SharedState(room);
    state["code"] = room.Code();
    state["joinAddress"] = details.joinAddress;
    state["moreStories"] = details.moreStories;
    // Phones may join at any time until the room is full.
    state["joinOpen"] = room.PresentPlayers() < room.Limits().maxPlayers;
    // Said once the room is back in its lobby because everyone left a story.
    state["everyoneLeft"] = room.EveryoneLeft();
    return Dump(state);
}

std::string ErrorJson(std::string_view reason, std::string_view text) {
    return Dump({{"type", "error"}, {"reason", reason}, {"text", text}});
}

std::string JoinRefusalText(SeatRefusal refusal, const PartyLimits& limits) {
    switch (refusal) {
        case SeatRefusal::None:
            return "";
        case SeatRefusal::Blank:
            return "Please type your name.";
        case SeatRefusal::TooLong:
            return "A name may have at most " + std::to_string(kLongestPlayerName) + " characters.";
        case SeatRefusal::Hidden:
            return "A name may hold letters, digits, spaces and marks, but no control or invisible "
                   "characters.";
        case SeatRefusal::NameTaken:
            return "Someone in the room already has that name: please choose another.";
        case SeatRefusal::Full:
            return "The room is full: at most " + std::to_string(limits.maxPlayers) + " players.";
        case SeatRefusal::FullUntilNextStory:
            return "The room is full until this story is over: the words of a player who left "
                   "are still in it.";
    }
    return "";
}

std::string AnswerRefusalText(AnswerVerdict outcome) {
    switch (outcome) {
        case AnswerVerdict::Taken:
            return "";
        case AnswerVerdict::NotPlaying:
            return "No story is being played just now.";
        case AnswerVerdict::NotYourTurn:
            return "It is not your turn.";
        case AnswerVerdict::Blank:
            return "Please type a word first.";
        case AnswerVerdict::TooLong:
            return RefusedAnswerText(AnswerVerdict::TooLong);
        case AnswerVerdict::Hidden:
            return RefusedAnswerText(AnswerVerdict::Hidden);
    }
    return "";
}

std::string_view PhaseName(RoomPhase phase) {
    switch (phase) {
        case RoomPhase::Lobby:
            return "lobby";
        case RoomPhase::Playing:
            return "playing";
        case RoomPhase::Finished:
            return "finished";
        case RoomPhase::Stopped:
            return "stopped";
    }
    return "lobby";
}

}  // namespace zt
