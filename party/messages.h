// The party's messages between the host and the phones, one JSON object per WebSocket text
// message: what a phone or the host view may send, read strictly, and what each is sent back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "language/phrase.h"
#include "language/translate.h"
#include "party/room.h"

namespace zt {

// The longest message a phone may send: a name, a code, an answer and their quotes fit many
// times over.
inline constexpr std::size_t kMaxMessageBytes = 4096;

// The version of these messages. A page names the one it speaks as it opens the socket
// (/ws?protocol=N); one that speaks another, or none (the first, which named players by their
// place in each list), is told to reload. Party.protocol in pages/tale.js is the pages' own.
inline constexpr int kPartyProtocol = 2;

// The codes the host closes a page's socket with, from the range WebSocket leaves to applications.
// A page acts on the code alone (Party.closeCodes in pages/tale.js names the same numbers) and only
// shows the words that come with it.
enum class PartyClose : int {
    Removed = 4001,           // the host removed the player: the page offers a new join
    Replaced = 4002,          // another page took the seat: this one waits to be asked back
    NotThePartysPage = 4003,  // the socket's Origin is not the host's own page: it stays closed
    ReloadPage = 4004,        // the page speaks another protocol: it asks to be reloaded
};
// The words a close comes with, in English: a page shows them in its reader's language, as the
// catalogue holds them.
std::string_view CloseText(PartyClose code);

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
// The host removes the player present with that id.
struct RemoveMessage {
    std::string token;
    PlayerId player = kNobody;
};
struct MalformedMessage {
    std::string reason;  // in words, for the phone that sent it: a text of the catalogue
};

using ClientMessage =
    std::variant<JoinMessage, RejoinMessage, AnswerMessage, LeaveMessage, HostMessage, StartMessage,
                 AgainMessage, SkipMessage, RemoveMessage, MalformedMessage>;

// One message as sent: an object with a known "type" and exactly the members of that type, each
// a string but remove's "player", an integer.
ClientMessage ParseClientMessage(std::string_view text);

// What the host shows beside the room.
struct HostDetails {
    std::string joinAddress;  // http://ADDRESS:PORT/
    bool moreStories = true;  // false when "play again" would end the story list
};

// Players are named on the wire by their ids (IdNumber), kept for the session's life: "you", the
// turn's and each piece's "player" (-1 for the story's own words) and the remove message's.
// {"type":"welcome","party":ID,"limits":{...}}, sent as a page connects: the party's id
// (Room::PartyId) and the limits the host holds names, answers and the room to, so that no page
// keeps its own copy.
std::string WelcomeJson(const Room& room);
// {"type":"joined",...}: a player listed, their id and the token to rejoin with.
std::string JoinedJson(const Room& room, PlayerId player);
// {"type":"state",...}: the room as `player` may see it: the players, whose turn it is, their
// own request only, and the finished story once it is finished. What the host says to the
// players comes as a phrase each page shows in its own reader's language ("problemPhrase", the
// tale's "creditsPhrase"), beside its English ("problem", "credits").
std::string PlayerStateJson(const Room& room, PlayerId player);
// What every player's state shares, made once for all of them...
std::string SharedStateJson(const Room& room);
// ...and one player's state from it: the same as PlayerStateJson(room, player).
std::string PlayerStateJson(const Room& room, PlayerId player, std::string_view shared);
// The same for the host view, with the room code and the join address, the lobby's "lobby"
// phrase, and never a request.
std::string HostStateJson(const Room& room, const HostDetails& details);
// {"type":"error","reason":REASON,"text":ENGLISH,"phrase":PHRASE}: the page shows the phrase in
// its reader's language; the English is for drivers that read English.
std::string ErrorJson(std::string_view reason, const Phrase& said);

// Why a name was not seated; an empty phrase for None.
Phrase JoinRefusalPhrase(SeatRefusal refusal, const PartyLimits& limits);
// Why an answer was refused; an empty phrase for one taken.
Phrase AnswerRefusalPhrase(AnswerVerdict outcome);
// What the host is told once everyone left a story, in the host view and the desktop's window.
inline constexpr const char* kEveryoneLeftText =
    N_("Everyone left, so the story was put away. Start again when players have joined.");
// What the host is told in the lobby: waiting for players, how many joined, or that everyone
// left the last story.
Phrase LobbyPhrase(const Room& room);

}  // namespace zt
