// Messages are read without exceptions and every member is checked before it is used.
#include "party/messages.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <variant>

#include "language/translate.h"
#include "session/play_limits.h"
#include "wording/together_words.h"

namespace zt {
namespace {

using nlohmann::json;

std::string Dump(const json& message) {
    // Compact output on one line, so a dumped object ends exactly in its closing brace, which
    // PlayerStateJson relies on. With the replace handler, bytes that are not valid UTF-8 come out
    // as the replacement character; the library's default would throw.
    return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Where one member of a message is read to: a string, or an integer within int's range.
using MemberInto = std::variant<std::string*, int*>;

// The target's alternative decides which kind the member must be. The variant holds a pointer, so
// get_if gives a pointer to that pointer, hence the double dereference below.
bool TakeMember(const json& member, MemberInto into) {
    if (std::string** text = std::get_if<std::string*>(&into)) {
        // The kind is checked before get, which throws on a member of another kind.
        if (!member.is_string()) return false;
        **text = member.get<std::string>();
        return true;
    }
    // A number written with a fraction, such as 3.0, is stored as a float and refused here, even
    // though its value is whole.
    if (!member.is_number_integer()) return false;
    const auto number = member.get<std::int64_t>();
    // Compared while still 64 bits wide: 3000000000 is refused here, where narrowing it first
    // would give some other int that looks valid.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return false;
    *std::get<int*>(into) = static_cast<int>(number);
    return true;
}

// The members of `message` besides "type", each of its kind, and no other: a message with a
// member missing, of another kind or unknown is refused whole.
bool TakeMembers(const json& message,
                 std::initializer_list<std::pair<const char*, MemberInto>> wanted) {
    // The one more is "type". With the sizes equal and each wanted name found below, no room is
    // left for an unknown member: a join wants 2, so it must hold exactly 3. This needs the wanted
    // names to be distinct and "type" not among them.
    if (message.size() != wanted.size() + 1) return false;
    for (const auto& [name, into] : wanted) {
        const auto member = message.find(name);
        // Members read before a failure keep what was written to them, so a caller must drop its
        // half-filled message when this returns false.
        if (member == message.end() || !TakeMember(*member, into)) return false;
    }
    return true;
}

// For the messages that carry a token and nothing else. The token is only read here, not compared
// with the host's.
template <typename Message>
ClientMessage TokenMessage(const json& message) {
    Message read;
    if (!TakeMembers(message, {{"token", &read.token}})) return MalformedMessage{N_("bad members")};
    return read;
}

json PlayersJson(const Room& room) {
    json players = json::array();
    for (const SessionPlayer& player : room.Players()) {
        // A player who is present but away is neither connected nor left: their seat waits for
        // them. One who left has "left" true and "connected" false, whatever their away mark says.
        players.push_back({{"id", IdNumber(player.id)},
                           {"name", player.name},
                           {"colour", PartyColour(player)},
                           {"connected", player.present && !player.away},
                           {"left", !player.present}});
    }
    return players;
}

// A phrase as it crosses to a page: {"say", "plural" and "count" when it counts, "with"}.
json PhraseJson(const Phrase& phrase) {
    // The doubled braces matter: a list of pairs that each start with a string becomes an object,
    // while a single pair of braces would make an array of two strings.
    json said = {{"say", phrase.english}};
    // A null plural marks a phrase that does not count, and its count is then not sent, so a page
    // can tell the two kinds apart by whether "plural" is there.
    if (phrase.plural != nullptr) {
        said["plural"] = phrase.plural;
        said["count"] = phrase.count;
    }
    if (phrase.blanks.empty()) return said;
    json with = json::object();
    for (const PhraseBlank& blank : phrase.blanks) {
        // A blank filled by another phrase is sent as that phrase's own object, by recursion, so
        // the page can word it in its reader's language too; any other blank is sent as plain
        // text.
        with[blank.name] =
            blank.phrase.empty() ? json(blank.value) : PhraseJson(blank.phrase.front());
    }
    said["with"] = std::move(with);
    return said;
}

json TaleJson(const FinishedTale& tale) {
    json pieces = json::array();
    for (const TalePiece& piece : tale.pieces) {
        pieces.push_back(
            {{"text", piece.text}, {"player", IdNumber(piece.player)}, {"repeat", piece.repeat}});
    }
    json told = {{"title", tale.title},
                 {"author", tale.author},
                 {"pieces", pieces},
                 {"credits", tale.credits}};
    // Left out when there is no phrase for the credits, while "credits" is sent either way.
    if (const std::optional<Phrase> credits = CreditsPhrase(tale.credited)) {
        told["creditsPhrase"] = PhraseJson(*credits);
    }
    return told;
}

// What every view of the room shares.
json SharedState(const Room& room) {
    // Holds nothing meant for one player alone, since the same text goes into each player's state:
    // a turn says whose it is and its number, but not the prompt.
    json state = {{"type", "state"},
                  {"phase", PhaseName(room.Phase())},
                  {"title", room.Title()},
                  {"players", PlayersJson(room)}};
    if (room.Phase() == SessionPhase::Playing) {
        state["turn"] = {{"player", IdNumber(room.CurrentPlayer())},
                         {"number", room.RequestNumber()},
                         {"count", room.RequestCount()}};
    }
    if (room.Phase() == SessionPhase::Finished) state["tale"] = TaleJson(room.Tale());
    if (room.Phase() == SessionPhase::Stopped) {
        // The English for drivers that read English, and the phrase each page words for itself.
        const std::optional<Phrase> stopped =
            room.StoppedBy() ? StoppedStoryPhrase(*room.StoppedBy(), room.Title()) : std::nullopt;
        // "problem" is there whenever the story is stopped, empty if no phrase was found for the
        // cause; "problemPhrase" is there only with a phrase.
        state["problem"] = stopped ? SayInEnglish(*stopped) : std::string();
        if (stopped) state["problemPhrase"] = PhraseJson(*stopped);
    }
    return state;
}

}  // namespace

ClientMessage ParseClientMessage(std::string_view text) {
    // Checked before parsing, so that the work done for one message is bounded; a message of
    // exactly kMaxMessageBytes is still read.
    if (text.size() > kMaxMessageBytes) return MalformedMessage{N_("the message is too long")};
    // The false turns exceptions off: text that does not parse gives a discarded value, caught on
    // the next line.
    const json message = json::parse(text, nullptr, false);
    if (message.is_discarded() || !message.is_object())
        return MalformedMessage{N_("not a JSON object")};
    const auto type = message.find("type");
    if (type == message.end() || !type->is_string()) return MalformedMessage{N_("no type")};
    const std::string& kind = type->get_ref<const std::string&>();
    // A known type whose members do not fit returns nothing in its branch and falls through to
    // "bad members" at the end; only a type matched by no branch is answered "unknown type".
    if (kind == "join") {
        JoinMessage join;
        if (TakeMembers(message, {{"code", &join.code}, {"name", &join.name}})) return join;
    } else if (kind == "rejoin") {
        RejoinMessage rejoin;
        if (TakeMembers(message, {{"code", &rejoin.code}, {"token", &rejoin.token}})) return rejoin;
    } else if (kind == "answer") {
        AnswerMessage answer;
        if (TakeMembers(message, {{"text", &answer.text}})) return answer;
    } else if (kind == "leave") {
        // No members wanted, so the message must hold "type" alone.
        if (TakeMembers(message, {})) return LeaveMessage{};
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
        // Read as a plain int, the only integer TakeMember writes, and made a PlayerId once all
        // members have passed. Whether the room has such a player is not checked here.
        int player = IdNumber(kNobody);
        if (TakeMembers(message, {{"token", &remove.token}, {"player", &player}})) {
            remove.player = PlayerId{player};
            return remove;
        }
    } else {
        return MalformedMessage{N_("unknown type")};
    }
    return MalformedMessage{N_("bad members")};
}

std::string WelcomeJson(const Room& room) {
    return Dump({{"type", "welcome"},
                 {"party", room.PartyId()},
                 {"limits",
                  {{"longestName", kLongestPlayerName},
                   {"longestAnswer", kLongestSharedAnswer},
                   {"roomSize", room.Limits().maxPlayers}}}});
}

// `player` must be one the room lists, as the result of Find is dereferenced at once. The token is
// "" for a player who holds none, such as one who has left.
std::string JoinedJson(const Room& room, PlayerId player) {
    const SessionPlayer& joined = *room.Find(player);
    return Dump({{"type", "joined"},
                 {"you", IdNumber(player)},
                 {"name", joined.name},
                 {"colour", PartyColour(joined)},
                 {"token", room.TokenOf(player)}});
}

// For a single player. To send to several, make SharedStateJson once and pass it to the overload
// below.
std::string PlayerStateJson(const Room& room, PlayerId player) {
    return PlayerStateJson(room, player, SharedStateJson(room));
}

std::string SharedStateJson(const Room& room) {
    return Dump(SharedState(room));
}

// `shared` must be SharedStateJson of the same room with no change in between, or the turn it
// tells and the request added here could disagree. It must end in its brace and hold at least one
// member, as a comma follows: {"type":"state"} becomes {"type":"state","you":3}.
std::string PlayerStateJson(const Room& room, PlayerId player, std::string_view shared) {
    // The shared object is reopened and this player's members added before its closing brace,
    // so a broadcast builds the players' list once rather than once a player.
    std::string state(shared.substr(0, shared.size() - 1));
    state += ",\"you\":" + std::to_string(IdNumber(player));
    // PendingFor gives a request only to the player whose turn it is, which keeps the prompt out
    // of the others' states.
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
    // Only in the lobby; in other phases the member is missing rather than empty.
    if (room.Phase() == SessionPhase::Idle) state["lobby"] = PhraseJson(LobbyPhrase(room));
    return Dump(state);
}

std::string ErrorJson(std::string_view reason, const Phrase& said) {
    return Dump({{"type", "error"},
                 {"reason", reason},
                 {"text", SayInEnglish(said)},
                 {"phrase", PhraseJson(said)}});
}

Phrase JoinRefusalPhrase(SeatRefusal refusal, const PartyLimits& limits) {
    switch (refusal) {
        case SeatRefusal::None:
            return {};
        case SeatRefusal::Blank:
            return Said("Please type your name.");
        case SeatRefusal::TooLong:
            // The number is given twice: as the count that chooses between the two forms, and as
            // the text that fills the {count} blank.
            return SaidN("A name may have at most {count} character.",
                         "A name may have at most {count} characters.", kLongestPlayerName)
                .With("count", std::to_string(kLongestPlayerName));
        case SeatRefusal::Hidden:
            return Said(
                "A name may hold letters, digits, spaces and marks, but no control or invisible "
                "characters.");
        case SeatRefusal::NameTaken:
            return Said("Someone in the room already has that name: please choose another.");
        case SeatRefusal::Full: {
            // The room's own limit, which may be below the palette's size: a limit of 1 takes the
            // singular form, 8 the plural.
            const auto most = static_cast<unsigned long>(limits.maxPlayers);
            return SaidN("The room is full: at most {count} player.",
                         "The room is full: at most {count} players.", most)
                .With("count", std::to_string(most));
        }
        case SeatRefusal::FullUntilNextStory:
            return Said(
                "The room is full until this story is over: the words of a player who left are "
                "still in it.");
    }
    // The switch has no default, so a compiler can warn when a new refusal is given no case; this
    // return serves a value outside the enumerators.
    return {};
}

Phrase AnswerRefusalPhrase(AnswerVerdict outcome) {
    switch (outcome) {
        case AnswerVerdict::Taken:
            return {};
        case AnswerVerdict::NotPlaying:
            return Said("No story is being played just now.");
        case AnswerVerdict::NotYourTurn:
            return Said("It is not your turn.");
        case AnswerVerdict::Blank:
            // The browser edition's words for a blank answer: neither page has the desktop's
            // Next Response button.
            return Said("Type a word first.");
        case AnswerVerdict::TooLong:
        case AnswerVerdict::Hidden:
            // RefusedAnswerPhrase must hold a phrase for both of these verdicts, as it is
            // dereferenced unchecked.
            return *RefusedAnswerPhrase(outcome);
    }
    return {};
}

Phrase LobbyPhrase(const Room& room) {
    // Asked before the count: once everyone has left, no one is present, and the waiting text
    // would hide why the story ended. Room::Join clears the mark, so the next player to join
    // brings back the count.
    if (room.EveryoneLeft()) return Said(kEveryoneLeftText);
    const auto present = static_cast<unsigned long>(room.PresentPlayers());
    if (present == 0) return Said("Waiting for players to join…");
    // TRANSLATORS: {count} players have joined the room.
    return SaidN("{count} joined. Start when everyone is in.",
                 "{count} joined. Start when everyone is in.", present)
        .With("count", std::to_string(present));
}

// The views are of string literals, so they stay valid after the call.
std::string_view CloseText(PartyClose code) {
    switch (code) {
        case PartyClose::Removed:
            return N_("The host removed you from the room.");
        case PartyClose::Replaced:
            return N_("Joined from another page");
        case PartyClose::NotThePartysPage:
            return N_("This page is not the party's.");
        case PartyClose::ReloadPage:
            return N_("Please reload this page: the party has been updated.");
    }
    return "";
}

}  // namespace zt
