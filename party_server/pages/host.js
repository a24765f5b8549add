// The host view: names itself with the host token from its address, shows the room code and the
// players, starts the story, and shows whose turn it is (never the words) and the finished story.
"use strict";

const byId = (id) => document.getElementById(id);
const token = new URLSearchParams(location.search).get("token") || "";
let socket = null;

function draw(state) {
  byId("code").textContent = state.code;
  byId("address").textContent = state.joinAddress;
  Party.drawPlayers(byId("players"), state.players, state.turn);
  const present = state.players.filter((player) => !player.left).length;
  Party.show(byId("start"), state.phase === "lobby");
  byId("start").disabled = present === 0;
  Party.show(byId("again"), state.phase === "finished" || state.phase === "stopped");
  byId("again").textContent = state.moreStories ? "Play again" : "End the party";
  Party.show(byId("story"), state.phase === "finished");
  byId("turn").textContent = "";
  if (state.phase === "lobby") {
    byId("status").textContent = present === 0 ? "Waiting for players to join…"
                                               : present + " joined. Start when everyone is in.";
  } else if (state.phase === "playing") {
    byId("status").textContent = state.title;
    const who = Party.whoseTurn(state);
    byId("turn").textContent = (who ? who + "'s turn: " : "") + "word " + state.turn.number +
                               " of " + state.turn.count;
  } else if (state.phase === "finished") {
    byId("status").textContent = "The story is finished!";
    Party.drawTale({title: byId("storyTitle"), author: byId("storyAuthor"),
                    text: byId("storyText"), credits: byId("credits")}, state.tale, state.players);
  } else {
    byId("status").textContent = state.problem;
  }
}

Party.connect((opening) => {
  socket = opening;
  socket.send(JSON.stringify({type: "host", token: token}));
}, (message) => {
  if (message.type === "state") draw(message);
  if (message.type === "error") {
    byId("problem").textContent = message.text;
    Party.show(byId("problem"), true);
  }
}, () => { socket = null; byId("status").textContent = "The host has stopped."; return true; });

byId("start").addEventListener("click", () => {
  if (socket) socket.send(JSON.stringify({type: "start", token: token}));
});
byId("again").addEventListener("click", () => {
  if (socket) socket.send(JSON.stringify({type: "again", token: token}));
});
