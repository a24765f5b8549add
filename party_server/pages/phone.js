// The phone page: joins with a name and the room code, rejoins with its token after a drop, sends
// its own answers and shows the finished story.
"use strict";

const byId = (id) => document.getElementById(id);
const seatKey = "zanytales-seat";  // {code, token}: per tab, so that each tab is its own player
// The host closes a removed player's page with these words (kRemovedReason in party_server.h).
const removedReason = "The host removed you from the room.";
let socket = null;
let joined = false;  // each state names this player by its own "you": places shift as players go

function savedSeat() {
  try { return JSON.parse(sessionStorage.getItem(seatKey)); } catch (e) { return null; }
}

function say(text) { byId("status").textContent = text; }

function complain(text) {
  byId("problem").textContent = text;
  Party.show(byId("problem"), text !== "");
}

function showJoinForm() {
  joined = false;
  byId("joinButton").disabled = false;
  Party.show(byId("join"), true);
  Party.show(byId("room"), false);
  say("Type your name and the room code shown on the host's screen.");
}

function drawState(state) {
  Party.show(byId("join"), false);
  Party.show(byId("room"), true);
  const me = state.players[state.you];
  byId("you").textContent = me ? "You are " + me.name : "";
  if (me) byId("you").style.color = me.colour;
  Party.drawPlayers(byId("players"), state.players, state.turn);
  const request = state.request;
  Party.show(byId("answer"), Boolean(request));
  Party.show(byId("story"), state.phase === "finished");
  if (request) {
    byId("prompt").textContent = request.prompt;
    byId("progress").textContent = "Word " + request.number + " of " + request.count;
    say("Your turn!");
    if (document.activeElement !== byId("word")) byId("word").focus();
  } else if (state.phase === "playing") {
    const who = Party.whoseTurn(state);
    say(who ? who + "'s turn: word " + state.turn.number + " of " + state.turn.count
            : "Waiting for a player…");
  } else if (state.phase === "finished") {
    say("The story is finished!");
    Party.drawTale({title: byId("storyTitle"), author: byId("storyAuthor"),
                    text: byId("storyText"), credits: byId("credits")}, state.tale, state.players);
  } else if (state.phase === "stopped") {
    say(state.problem);
  } else {
    say("Waiting for the host to start the story…");
  }
}

function receive(message) {
  if (message.type === "joined") {
    joined = true;
    const code = byId("code").value || (savedSeat() || {}).code;
    sessionStorage.setItem(seatKey, JSON.stringify({code: code, token: message.token}));
    complain("");
  } else if (message.type === "state") {
    if (joined) drawState(message);
  } else if (message.type === "error") {
    if (message.reason === "unknown-token" || message.reason === "wrong-code") {
      if (message.reason === "unknown-token") sessionStorage.removeItem(seatKey);
      showJoinForm();
    }
    complain(message.text);
    byId("joinButton").disabled = false;
  }
}

function opened(opening) {
  socket = opening;
  const seat = savedSeat();
  if (seat && seat.token) {
    say("Joining again…");
    socket.send(JSON.stringify({type: "rejoin", code: seat.code, token: seat.token}));
  } else {
    showJoinForm();
  }
}

function closed(event) {
  socket = null;
  if (event.code === 1009) {
    complain("The phone sent too much at once.");
  }
  if (event.code === 1008) {
    complain(event.reason);
    return false;
  }
  if (event.reason === removedReason) {
    // The seat is gone: the page opens again for a new join, never a rejoin.
    sessionStorage.removeItem(seatKey);
    showJoinForm();
    complain(event.reason);
    return true;
  }
  say("Connection lost: joining again…");
  return true;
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
  byId("word").value = "";
  complain("");
});

byId("leave").addEventListener("click", () => {
  if (socket) socket.send(JSON.stringify({type: "leave"}));
  sessionStorage.removeItem(seatKey);
  showJoinForm();
});

const typedCode = new URLSearchParams(location.search).get("code");
if (typedCode) byId("code").value = typedCode;
Party.connect(opened, receive, closed);
