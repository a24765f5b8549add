// What the phone page and the host view share: the socket to the host, and the players and the
// finished story drawn as text. Names and words are only ever set as textContent, never as markup,
// and each sits in its own bidi isolate so that a right-to-left name leaves the line's order alone.
"use strict";

const Party = {
  // The version of the host's messages these pages speak (kPartyProtocol in party/messages.h).
  protocol: 2,
  // The codes the host closes a page's socket with (PartyClose in party/messages.h): the pages act
  // on these and only show the words that come with them.
  closeCodes: {removed: 4001, replaced: 4002, notThePartysPage: 4003, reloadPage: 4004},

  // Opens the party's socket and calls `onMessage` with each message read; reopens a dropped one
  // by itself after a pause that grows to eight seconds, calling `onOpen` each time it is open,
  // for as long as the page stays open: a host started again is found again. `onClosed`
  // returning false keeps it closed. After each try that never reached the host, `onUnreachable`
  // is told how many tries in a row have not. Returns a function that opens it again by hand.
  connect(onOpen, onMessage, onClosed, onUnreachable) {
    const firstPause = 500;
    const longestPause = 8000;
    let pause = firstPause;
    let failures = 0;
    const open = () => {
      const socket = new WebSocket("ws://" + location.host + "/ws?protocol=" + Party.protocol);
      let openedAt = 0;
      socket.addEventListener("open", () => {
        openedAt = Date.now();
        failures = 0;
        onOpen(socket);
      });
      socket.addEventListener("message", (event) => {
        let message;
        try { message = JSON.parse(event.data); } catch (e) { return; }
        onMessage(message, socket);
      });
      socket.addEventListener("close", (event) => {
        // Only a connection that lasted starts the pauses afresh, so two pages closing each
        // other never retry faster and faster.
        if (openedAt === 0) failures += 1;
        else if (Date.now() - openedAt > 10000) pause = firstPause;
        if (onClosed(event) === false) return;
        if (failures > 0) onUnreachable(failures);
        // A little spread, so that the phones of a party do not all come back at one moment.
        setTimeout(open, pause * (0.75 + Math.random() / 2));
        pause = Math.min(pause * 2, longestPause);
      });
    };
    open();
    return () => { failures = 0; open(); };
  },

  // Shows the page in its reader's language, then resolves: the one the address names
  // (?lang=, which may name a test language), else the one chosen on this device, else the first
  // of the phone's own that the host offers. `choice`, a <select>, offers the host's languages
  // each in its own name and remembers the reader's pick; `reword` is called after each pick,
  // once the page's marked texts are in the new language.
  async speak(choice, reword) {
    // English, the source language, needs no word list and is always offered.
    let offered = [{code: "en", name: "English", dir: "ltr"}];
    try {
      const index = await fetch("/words/index.json");
      if (index.ok) offered = offered.concat(await index.json());
    } catch (error) {
      // No index: the page stays in English.
    }
    const asked = new URLSearchParams(location.search).get("lang");
    for (const language of offered) {
      const option = new Option(language.name, language.code);
      option.lang = language.code.replace(/[_@].*/, "");
      option.dir = language.dir;
      choice.append(option);
    }
    const code = await Party.useLanguage(asked || Words.pick(offered));
    if (!offered.some((language) => language.code === code)) {
      choice.append(new Option(Words.ownName(), code));
    }
    choice.value = code;
    choice.addEventListener("change", async () => {
      Words.remember(choice.value);
      choice.value = await Party.useLanguage(choice.value);
      reword();
    });
  },

  // The page in the language of `code`, or in English when its word list cannot be had; the
  // code of the language in use.
  async useLanguage(code) {
    try {
      await Words.use(code, "/words");
      return code;
    } catch (error) {
      await Words.use("en", "/words");
      return "en";
    }
  },

  show(element, shown) { element.hidden = !shown; },

  // What the status and problem lines say, each kept as the function that words it, so that a
  // change of language words them again (Party.rewordLines).
  lines: {status: () => "", problem: () => ""},

  // The status line says what `words` gives, now and after a change of language.
  say(words) {
    Party.lines.status = words;
    document.getElementById("status").textContent = words();
  },

  // The problem line the same, shown only while it says something.
  complain(words) {
    Party.lines.problem = words;
    const text = words();
    const problem = document.getElementById("problem");
    problem.textContent = text;
    Party.show(problem, text !== "");
  },

  rewordLines() {
    document.getElementById("status").textContent = Party.lines.status();
    document.getElementById("problem").textContent = Party.lines.problem();
  },

  // `text` as an element of its own that the bidi algorithm keeps apart from its neighbours.
  isolated(text, className) {
    const element = document.createElement("bdi");
    element.textContent = text;
    if (className) element.className = className;
    return element;
  },

  // A player's name for a line of text: between a first-strong isolate and its pop.
  isolatedText(text) { return "\u2068" + text + "\u2069"; },

  // The nodes of `pattern`, a text of the catalogue, each "{name}" blank filled from `blanks`: an
  // element as it is (a name in its isolate), a string as text; the text between the blanks is
  // made by `text`.
  filled(pattern, blanks, text = (words) => document.createTextNode(words)) {
    return pattern.split(/(\{[a-z_]+\})/).filter((part) => part !== "").map((part) => {
      const blank = /^\{([a-z_]+)\}$/.exec(part);
      if (blank && Object.hasOwn(blanks, blank[1])) {
        const value = blanks[blank[1]];
        return typeof value === "string" ? document.createTextNode(value) : value;
      }
      return text(part);
    });
  },

  // The player of id `id` in `players`, or undefined: the host names players by their ids.
  player(players, id) { return players.find((player) => player.id === id); },

  // The players' list, each in their colour; a player away or gone says so. `addToPresent`, when
  // given, adds to the item of each player present.
  drawPlayers(list, players, turn, addToPresent) {
    list.replaceChildren();
    players.forEach((player) => {
      const item = document.createElement("li");
      const name = Party.isolated(player.name, "player-name");
      name.style.color = player.colour;
      let shown = "{name}";
      // TRANSLATORS: a player in the list of players, {name} their name.
      if (player.left) shown = Words.tr("{name} (left)");
      else if (!player.connected) shown = Words.tr("{name} (away)");
      else if (turn && turn.player === player.id) shown = Words.tr("{name} (their turn)");
      item.append(...Party.filled(shown, {name: name}));
      if (addToPresent && !player.left) addToPresent(item, player);
      list.append(item);
    });
  },

  // One answer: the word bold in its player's colour with their name small under it, seen and
  // read out alike, so no one needs colour or a pointer to know who said it.
  answer(text, player) {
    const said = document.createElement("span");
    said.className = "said";
    said.dataset.player = player.name;
    const word = Party.isolated(text, "word");
    word.style.color = player.colour;
    const by = document.createElement("small");
    by.className = "by";
    const unseen = (words) => {
      const span = document.createElement("span");
      span.className = "unseen";
      span.textContent = words;
      return span;
    };
    const name = Party.isolated(player.name);
    name.style.color = player.colour;
    // TRANSLATORS: read out after an answer in the finished story, {name} the player who gave it.
    by.append(unseen(" "), ...Party.filled(Words.tr("(from {name})"), {name: name}, unseen));
    said.append(word, by);
    return said;
  },

  // Each player who gave a word, in their colour, in the players' order.
  drawLegend(list, tale, players) {
    list.replaceChildren();
    const credited = new Set(tale.pieces.map((piece) => piece.player));
    players.forEach((player) => {
      if (!credited.has(player.id)) return;
      const item = document.createElement("li");
      const swatch = document.createElement("span");
      swatch.className = "swatch";
      swatch.setAttribute("aria-hidden", "true");
      swatch.style.background = player.colour;
      const name = Party.isolated(player.name, "player-name");
      name.style.color = player.colour;
      item.append(swatch, name);
      list.append(item);
    });
  },

  // The finished story: the story's own words as text, each answer marked with its player, and
  // each repeat of an answer, nobody's word but still typed by a player, in an isolate of its own.
  drawTale(parts, tale, players) {
    parts.title.textContent = tale.title;
    // TRANSLATORS: under a story's title, {author} the one who wrote it.
    parts.author.textContent = tale.author ? Words.fill(Words.tr("by {author}"),
                                                        {author: Party.isolatedText(tale.author)})
                                           : "";
    parts.text.replaceChildren();
    for (const piece of tale.pieces) {
      const player = Party.player(players, piece.player);
      if (player) parts.text.append(Party.answer(piece.text, player));
      else if (piece.repeat) parts.text.append(Party.isolated(piece.text));
      else parts.text.append(document.createTextNode(piece.text));
    }
    parts.credits.textContent = tale.creditsPhrase ? Words.say(tale.creditsPhrase) : "";
    Party.drawLegend(parts.legend, tale, players);
  },

  whoseTurn(state) {
    const player = state.turn && Party.player(state.players, state.turn.player);
    return player ? Party.isolatedText(player.name) : "";
  },
};
