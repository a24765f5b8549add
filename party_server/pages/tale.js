// What the phone page and the host view share: the socket to the host, and the players and the
// finished story drawn as text. Names and words are only ever set as textContent, never as markup.
"use strict";

const Party = {
  // Opens the party's socket and calls `onMessage` with each message read; reopens a dropped one
  // after a pause that grows to five seconds, calling `onOpen` each time it is open.
  connect(onOpen, onMessage, onClosed) {
    let pause = 500;
    const open = () => {
      const socket = new WebSocket("ws://" + location.host + "/ws");
      socket.addEventListener("open", () => { pause = 500; onOpen(socket); });
      socket.addEventListener("message", (event) => {
        let message;
        try { message = JSON.parse(event.data); } catch (e) { return; }
        onMessage(message, socket);
      });
      socket.addEventListener("close", (event) => {
        if (onClosed(event) === false) return;
        setTimeout(open, pause);
        pause = Math.min(pause * 2, 5000);
      });
    };
    open();
  },

  show(element, shown) { element.hidden = !shown; },

  // The players' list, each in their colour; a player away or gone says so. `addToPresent`, when
  // given, adds to the item of each player present.
  drawPlayers(list, players, turn, addToPresent) {
    list.replaceChildren();
    players.forEach((player, seat) => {
      const item = document.createElement("li");
      const name = document.createElement("span");
      name.textContent = player.name;
      name.style.color = player.colour;
      name.className = "player-name";
      item.append(name);
      let note = "";
      if (player.left) note = " (left)";
      else if (!player.connected) note = " (away)";
      else if (turn && turn.player === seat) note = " (their turn)";
      if (note) item.append(document.createTextNode(note));
      if (addToPresent && !player.left) addToPresent(item, player);
      list.append(item);
    });
  },

  // The finished story: the story's own words as text, each answer bold in its player's colour,
  // the player named in its title.
  drawTale(parts, tale, players) {
    parts.title.textContent = tale.title;
    parts.author.textContent = tale.author ? "by " + tale.author : "";
    parts.text.replaceChildren();
    for (const piece of tale.pieces) {
      if (piece.player < 0 || piece.player >= players.length) {
        parts.text.append(document.createTextNode(piece.text));
        continue;
      }
      const word = document.createElement("strong");
      word.className = "word";
      word.textContent = piece.text;
      word.style.color = players[piece.player].colour;
      word.title = players[piece.player].name;
      word.dataset.player = players[piece.player].name;
      parts.text.append(word);
    }
    parts.credits.textContent = tale.credits;
  },

  whoseTurn(state) {
    if (!state.turn || state.turn.player < 0) return "";
    return state.players[state.turn.player].name;
  },
};
