// The host view: names itself with the host token from its address, or the host code typed in,
// shows the room code and the players, starts the story, shows whose turn it is (never the words)
// and the finished story, and skips the turn of a player who is away or removes a player. It
// keeps trying a host it has lost, and asks for the host code of a host started again.
"use strict";

const byId = (id) => document.getElementById(id);
// The party this page was last the host view of, and the token or code it was taken with.
const hostKey = "zanytales-host";
const addressToken = new URLSearchParams(location.search).get("token") || "";
const codeText = () => Words.tr("Type the host code shown where the party was started.");
let token = "";
let party = "";
let taken = false;  // the host has taken this page as its host view since it was reached
let socket = null;
let shownState = null;  // the last state drawn, drawn again in another language
const nothing = () => "";

const say = Party.say;
const complain = Party.complain;

function kept() {
  try {
    return JSON.parse(localStorage.getItem(hostKey)) || {};
  } catch (error) {
    return {};
  }
}

// What to name this page with to the host of `named`: what it was taken with last in that party,
// else the token of its address, unless that was taken in another party already.
function tokenFor(named) {
  const last = kept();
  if (last.party === named) return last.token;
  return addressToken !== last.token ? addressToken : "";
}

// The room of a party this page is not the host view of is not shown, lest its code mislead.
function askForCode() {
  taken = false;
  token = "";
  for (const id of ["joinLine", "full", "start", "again", "skip", "story"]) {
    Party.show(byId(id), false);
  }
  byId("players").replaceChildren();
  byId("turn").textContent = "";
  shownState = null;
  say(codeText);
  Party.show(byId("hostCodeForm"), true);
  byId("hostCode").focus();
}

function welcomed(message) {
  party = message.party;
  token = tokenFor(party);
  if (token) send({type: "host"});
  else askForCode();
}

function shown(state) {
  if (!taken) {
    taken = true;
    localStorage.setItem(hostKey, JSON.stringify({party: party, token: token}));
    Party.show(byId("hostCodeForm"), false);
    complain(nothing);
  }
  draw(state);
}

function send(message) {
  if (socket) socket.send(JSON.stringify(Object.assign({token: token}, message)));
}

// A Remove button beside a player present, named for them to a screen reader.
function addRemoveButton(item, player) {
  const remove = document.createElement("button");
  remove.type = "button";
  remove.className = "quiet remove";
  remove.textContent = Words.tr("Remove");
  // TRANSLATORS: read out for the Remove button beside a player, {name} the player.
  remove.setAttribute("aria-label", Words.fill(Words.tr("Remove {name}"), {name: player.name}));
  remove.addEventListener("click", () => send({type: "remove", player: player.id}));
  item.append(" ", remove);
}

// "Join at ADDRESS with the code", the address in bold.
function drawJoinLine(address) {
  const shown = document.createElement("strong");
  shown.id = "address";
  shown.dir = "ltr";  // an address reads left to right, its slash last, in any language
  shown.textContent = address;
  byId("joinAt").replaceChildren(
      ...Party.filled(Words.tr("Join at {address} with the code"), {address: shown}));
}

function draw(state) {
  shownState = state;
  byId("code").textContent = state.code;
  drawJoinLine(state.joinAddress);
  Party.show(byId("joinLine"), state.joinOpen);
  Party.show(byId("full"), !state.joinOpen);
  Party.drawPlayers(byId("players"), state.players, state.turn, addRemoveButton);
  const present = state.players.filter((player) => !player.left).length;
  Party.show(byId("start"), state.phase === "lobby");
  byId("start").disabled = present === 0;
  Party.show(byId("skip"), state.phase === "playing");
  byId("skip").disabled = present < 2;
  Party.show(byId("again"), state.phase === "finished" || state.phase === "stopped");
  byId("again").textContent = state.moreStories ? Words.tr("Play again")
                                                : Words.tr("End the party");
  Party.show(byId("story"), state.phase === "finished");
  byId("turn").textContent = "";
  if (state.phase === "lobby") {
    say(() => Words.say(state.lobby));
  } else if (state.phase === "playing") {
    say(() => state.title);
    const who = Party.whoseTurn(state);
    const blanks = {name: who, number: state.turn.number, count: state.turn.count};
    // TRANSLATORS: {name} is the player whose turn it is.
    byId("turn").textContent = who ? Words.fill(Words.tr("{name}'s turn: word {number} of {count}"),
                                                blanks)
                                   : Words.fill(Words.tr("word {number} of {count}"), blanks);
  } else if (state.phase === "finished") {
    say(() => Words.tr("The story is finished!"));
    Party.drawTale({title: byId("storyTitle"), author: byId("storyAuthor"),
                    text: byId("storyText"), credits: byId("credits"), legend: byId("legend")},
                   state.tale, state.players);
  } else {
    say(() => state.problemPhrase ? Words.say(state.problemPhrase) : state.problem);
  }
}

// Everything worded again in the language just chosen: what the page says, and the room as
// last drawn.
function reword() {
  Party.rewordLines();
  if (shownState && taken) draw(shownState);
}

const hosting = () => Party.connect((opening) => {
  socket = opening;
  taken = false;
}, (message) => {
  if (message.type === "welcome") welcomed(message);
  if (message.type === "state") shown(message);
  if (message.type === "error") {
    if (!taken && message.reason === "not-host") askForCode();
    complain(() => Words.say(message.phrase));
  }
}, (event) => {
  socket = null;
  if (event.code === Party.closeCodes.notThePartysPage ||
      event.code === Party.closeCodes.reloadPage) {
    say(nothing);
    complain(() => Words.tr(event.reason));
    return false;
  }
  say(() => Words.tr("Connection lost: connecting again…"));
  return true;
}, (failures) => {
  if (failures >= 3) say(() => Words.tr("The host has stopped the party."));
});

byId("hostCodeForm").addEventListener("submit", (event) => {
  event.preventDefault();
  token = byId("hostCode").value;
  send({type: "host"});
});
byId("start").addEventListener("click", () => send({type: "start"}));
byId("again").addEventListener("click", () => send({type: "again"}));
byId("skip").addEventListener("click", () => send({type: "skip"}));
Party.speak(byId("language"), reword).then(hosting);
