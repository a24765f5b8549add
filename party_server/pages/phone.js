// The phone page: joins with a name and the room code, rejoins with its token after a drop or a
// closed tab, sends its own answers and shows the finished story. It keeps trying a host it has
// lost, and once a host started again is back, asks for its new code.
"use strict";

const byId = (id) => document.getElementById(id);
// The seat's token is kept in local storage under the room's code, so that a tab closed and
// opened again, or the browser restarted, takes the seat back; the last room's code beside it.
const lastRoomKey = "zanytales-room";
const seatKey = (code) => "zanytales-seat-" + code;
// The party the seat is in, as its host named it: a host started again names another.
const partyKey = "zanytales-party";
const newCodeText = () =>
    Words.tr("The party has a new room code: please type the code shown on the host's screen.");
let socket = null;
let reopen = null;
let reached = false;  // the host has been reached since the page opened
let partySeen = "";   // the party named by the host last reached
let limits = null;  // the longest name and answer the host takes, from its welcome
let joined = false;
let rejoining = false;  // a saved seat's rejoin is out: a refusal of its code means a new code
let requestOnShow = 0;  // the number of this player's request on show, or 0
// The number of the request whose answer is out: the word stays in its box until the host takes
// it, so that a refused one need not be typed again.
let answering = 0;
let shownState = null;  // the last state drawn, drawn again in another language

// A code as the host reads it: any case, spaces and dashes left out.
function cleanCode(typed) { return (typed || "").replace(/[ -]/g, "").toUpperCase(); }

function savedCode() { return localStorage.getItem(lastRoomKey) || ""; }

function savedToken(code) { return code ? localStorage.getItem(seatKey(code)) : null; }

function forgetSeat() {
  const code = savedCode();
  if (code) localStorage.removeItem(seatKey(code));
  localStorage.removeItem(lastRoomKey);
  localStorage.removeItem(partyKey);
}

// Whether the host now reached, naming `party`, was started again since this page saw it or
// since the seat kept here was taken. A seat kept before pages knew of parties is tried.
function startedAgain(party) {
  const kept = localStorage.getItem(partyKey);
  return (partySeen !== "" && partySeen !== party) ||
         (kept !== null && kept !== party && savedToken(savedCode()) !== null);
}

const say = Party.say;
const complain = Party.complain;

const nothing = () => "";

function showJoinForm() {
  joined = false;
  answering = 0;
  Party.show(byId("elsewhere"), false);
  byId("joinButton").disabled = false;
  Party.show(byId("join"), true);
  Party.show(byId("room"), false);
  say(() => Words.tr("Type your name and the room code shown on the host's screen."));
}

// Whether `state` shows the answer out taken: the story moved past its request or ended. A state
// of the same request (someone joined, or the host skipped the turn) leaves the word as it is.
function answerTaken(state) {
  return state.phase !== "playing" || state.turn.number > answering;
}

function drawState(state) {
  shownState = state;
  if (answering && answerTaken(state)) {
    byId("word").value = "";
    countAnswer();
    answering = 0;
  }
  Party.show(byId("join"), false);
  Party.show(byId("room"), true);
  const me = Party.player(state.players, state.you);
  byId("you").replaceChildren();
  if (me) byId("you").append(...Party.filled(Words.tr("You are {name}"),
                                             {name: Party.isolated(me.name)}));
  if (me) byId("you").style.color = me.colour;
  Party.drawPlayers(byId("players"), state.players, state.turn);
  const request = state.request;
  requestOnShow = request ? request.number : 0;
  Party.show(byId("answer"), Boolean(request));
  Party.show(byId("story"), state.phase === "finished");
  if (request) {
    byId("prompt").textContent = request.prompt;
    byId("progress").textContent = Words.fill(Words.tr("Word {number} of {count}"),
                                              {number: request.number, count: request.count});
    say(() => Words.tr("Your turn!"));
    if (document.activeElement !== byId("word")) byId("word").focus();
  } else if (state.phase === "playing") {
    const who = Party.whoseTurn(state);
    // TRANSLATORS: {name} is the player whose turn it is.
    say(() => who ? Words.fill(Words.tr("{name}'s turn: word {number} of {count}"),
                               {name: who, number: state.turn.number, count: state.turn.count})
                  : Words.tr("Waiting for a player…"));
  } else if (state.phase === "finished") {
    say(() => Words.tr("The story is finished!"));
    Party.drawTale({title: byId("storyTitle"), author: byId("storyAuthor"),
                    text: byId("storyText"), credits: byId("credits"), legend: byId("legend")},
                   state.tale, state.players);
  } else if (state.phase === "stopped") {
    say(() => state.problemPhrase ? Words.say(state.problemPhrase) : state.problem);
  } else {
    say(() => Words.tr("Waiting for the host to start the story…"));
  }
}

// The welcome says which party this is: the seat kept here is taken back, or the join form asks
// for the new code of a host started again, before any code is tried.
function welcomed(message) {
  limits = message.limits;
  const again = startedAgain(message.party);
  partySeen = message.party;
  if (again) {
    forgetSeat();
    byId("code").value = "";
    showJoinForm();
    complain(newCodeText);
    return;
  }
  const code = savedCode();
  const token = savedToken(code);
  if (token) {
    say(() => Words.tr("Joining again…"));
    rejoining = true;
    socket.send(JSON.stringify({type: "rejoin", code: code, token: token}));
  } else {
    showJoinForm();
  }
}

function receive(message) {
  if (message.type === "welcome") {
    welcomed(message);
  } else if (message.type === "joined") {
    joined = true;
    rejoining = false;
    const code = cleanCode(byId("code").value) || savedCode();
    localStorage.setItem(lastRoomKey, code);
    localStorage.setItem(seatKey(code), message.token);
    localStorage.setItem(partyKey, partySeen);
    complain(nothing);
  } else if (message.type === "state") {
    if (joined) drawState(message);
  } else if (message.type === "error") {
    if (message.reason === "refused-answer") answering = 0;
    let text = () => Words.say(message.phrase);
    if (message.reason === "unknown-token" || message.reason === "wrong-code") {
      // A saved code refused, though nobody typed it: the host started again with a new one.
      if (rejoining && message.reason === "wrong-code") text = newCodeText;
      if (rejoining) {
        forgetSeat();
        byId("code").value = "";
      }
      showJoinForm();
    }
    rejoining = false;
    complain(text);
    byId("joinButton").disabled = false;
  }
}

function opened(opening) {
  socket = opening;
  reached = true;
}

// No request is left on show that could not be sent, while the host is out of reach.
function hideRequest() {
  Party.show(byId("answer"), false);
  requestOnShow = 0;
}

function closed(event) {
  socket = null;
  rejoining = false;
  hideRequest();
  switch (event.code) {
    case 1009:
      complain(() => Words.tr("The phone sent too much at once."));
      break;
    case Party.closeCodes.removed:
      // The seat is gone: the page opens again for a new join, never a rejoin.
      forgetSeat();
      showJoinForm();
      complain(() => Words.tr(event.reason));
      return true;
    case Party.closeCodes.replaced:
      // Another tab took the seat: this one waits to be asked back, so the two never take turns
      // taking it from each other.
      Party.show(byId("join"), false);
      Party.show(byId("room"), false);
      Party.show(byId("elsewhere"), true);
      say(nothing);
      return false;
    case Party.closeCodes.notThePartysPage:
    case Party.closeCodes.reloadPage:
      Party.show(byId("join"), false);
      Party.show(byId("room"), false);
      say(nothing);
      complain(() => Words.tr(event.reason));
      return false;
  }
  say(() => Words.tr("Connection lost: joining again…"));
  return true;
}

function hostGone() {
  Party.show(byId("join"), false);
  Party.show(byId("elsewhere"), false);
  say(() => Words.tr("The host has stopped the party."));
}

// Tries that never reached the host: after a few, a host reached before is taken to have
// stopped; the page goes on trying all the same.
function unreachable(failures) {
  if (!reached) say(() => Words.tr("Could not reach the host: trying again…"));
  else if (failures >= 3) hostGone();
}

// Says how many characters `input` holds once trimmed (code points, as the host counts them) when
// that is more than `longest`; the host's refusal says the rest.
function countInto(input, hint, longest) {
  const count = [...input.value.trim()].length;
  hint.textContent = count > longest
      ? Words.fill(Words.trn("{count} of {longest} character", "{count} of {longest} characters",
                             longest), {count: count, longest: longest})
      : "";
}

function countName() {
  if (limits) countInto(byId("name"), byId("nameCount"), limits.longestName);
}

function countAnswer() {
  if (limits) countInto(byId("word"), byId("wordCount"), limits.longestAnswer);
}

byId("join").addEventListener("submit", (event) => {
  event.preventDefault();
  if (!socket) return;
  byId("joinButton").disabled = true;
  socket.send(JSON.stringify({type: "join", code: byId("code").value, name: byId("name").value}));
});

byId("answer").addEventListener("submit", (event) => {
  event.preventDefault();
  const word = byId("word").value;
  if (!socket || word.trim() === "") return;
  socket.send(JSON.stringify({type: "answer", text: word}));
  answering = requestOnShow;
  complain(nothing);
});

byId("leave").addEventListener("click", () => {
  if (socket) socket.send(JSON.stringify({type: "leave"}));
  forgetSeat();
  showJoinForm();
});

byId("playHere").addEventListener("click", () => {
  Party.show(byId("elsewhere"), false);
  say(() => Words.tr("Joining again…"));
  reopen();
});

byId("name").addEventListener("input", countName);
byId("word").addEventListener("input", countAnswer);

// Everything worded again in the language just chosen: what the page marks, what it says, and
// the room as last drawn.
function reword() {
  Party.rewordLines();
  if (shownState && joined) drawState(shownState);
  countName();
  countAnswer();
}

const typedCode = new URLSearchParams(location.search).get("code");
if (typedCode) byId("code").value = typedCode;
Party.speak(byId("language"), reword).then(() => {
  reopen = Party.connect(opened, receive, closed, unreachable);
});
