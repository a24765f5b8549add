// The web edition's page: draws what the game in WebAssembly reports and passes the player's keys
// and clicks back to it; every rule of play stays in the game.
'use strict';

const $ = (id) => document.getElementById(id);
let game = null;  // the game night: one for the page's whole life, its players and its stories

function show(section) {
  for (const id of ['choose', 'play', 'finished']) $(id).hidden = id !== section;
}

function say(text) {
  $('status').textContent = text;
}

// The game's players, {id, name, colour}, in their order.
function players() {
  const list = game.players();
  const seated = Array.from({length: list.size()}, (_, i) => list.get(i));
  list.delete();
  return seated;
}

// Draws the players as the game keeps them, each in their colour slot's colour.
function listPlayers() {
  $('player-list').replaceChildren(...players().map((player) => {
    const item = document.createElement('li');
    item.className = `slot-${player.colour}`;
    item.textContent = player.name;
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'quiet';
    remove.textContent = '×';
    remove.setAttribute('aria-label', `Remove ${player.name}`);
    remove.style.color = '#fff';
    remove.addEventListener('click', () => {
      game.remove(player.id);
      listPlayers();
    });
    item.append(' ', remove);
    return item;
  }));
}

const refusals = {
  'blank': 'A name needs at least one letter or sign that shows.',
  'too-long': 'That name is too long.',
  'hidden': 'A name may not hold control or invisible characters.',
  'name-taken': 'Someone is already called that.',
  'full': 'No more players fit at one screen.',
};

// The game checks the name and seats the player last, under the name as it keeps it.
function addPlayer(event) {
  event.preventDefault();
  const input = $('player-name');
  const refusal = game.seat(input.value);
  if (refusal) {
    $('player-problem').textContent = refusals[refusal] || refusal;
    return;
  }
  $('player-problem').textContent = '';
  input.value = '';
  listPlayers();
  say(`${players().at(-1).name} will play.`);
}

function diagnosticsOf(checkLines) {
  return checkLines.split('\n').filter(Boolean).map((line) => JSON.parse(line))
    .filter((entry) => entry.event === 'diagnostic' && entry.severity === 'error');
}

function showFaults(faults) {
  $('diagnostics').hidden = faults.length === 0;
  $('diagnostic-list').replaceChildren(...faults.map((fault) => {
    const item = document.createElement('li');
    item.textContent = `Line ${fault.line}, column ${fault.column}: ${fault.message}`;
    return item;
  }));
}

// A story is played only once its file is written whole and checked free of faults, so one that
// cannot be played takes no one's turn to begin.
function openStory(bytes, name) {
  const failure = game.open(bytes, name);
  if (failure) {
    showFaults([]);
    say(failure);
    return;
  }
  const faults = diagnosticsOf(game.check());
  showFaults(faults);
  if (faults.length) {
    say(`${name} cannot be played: ${faults.length} fault${faults.length > 1 ? 's' : ''} found.`);
    return;
  }
  game.play();
  draw();
}

function draw() {
  const state = game.state();
  if (state.messageText) $('message').textContent = state.messageText;
  if (state.phase === 'playing') {
    show('play');
    $('story-title').textContent = state.title;
    $('story-author').textContent = `by ${state.author}`;
    $('turn').textContent = state.shared ? `${state.asked}, your turn` : '';
    $('word-count').textContent = `Word ${state.number} of ${state.count}`;
    $('answer-label').textContent = `Type ${state.prompt}`;
    $('answer').focus();
  } else if (state.phase === 'finished') {
    drawTale(state);
  } else if (state.phase === 'stopped') {
    show('choose');
    say(state.messageText || 'This story cannot be played.');
  }
  return state;
}

function drawTale(state) {
  show('finished');
  $('tale-title').textContent = state.title;
  $('tale-author').textContent = `by ${state.author}`;
  const tale = $('tale');
  const pieces = state.pieces;
  const legend = new Map();
  const spans = [];
  for (let i = 0; i < pieces.size(); ++i) {
    const piece = pieces.get(i);
    const span = document.createElement('span');
    span.textContent = piece.text;
    if (piece.answer) {
      span.className = state.shared ? `answer slot-${piece.colour}` : 'answer';
      if (state.shared) {
        span.title = `${piece.player} said this`;
        legend.set(piece.player, piece.colour);
      }
    }
    spans.push(span);
  }
  pieces.delete();
  tale.replaceChildren(...spans);
  tale.style.fontSize = `${state.fontSize}pt`;
  $('legend').replaceChildren(...[...legend].map(([name, colour]) => {
    const item = document.createElement('li');
    item.className = `slot-${colour}`;
    item.textContent = name;
    return item;
  }));
  $('credits').textContent = state.credits;
  say('The story is finished.');
  tale.focus();
}

function answer(event) {
  event.preventDefault();
  $('message').textContent = '';
  const verdict = game.answer($('answer').value);
  const refused = {
    'blank': 'Type a word first.',
    'too-long': 'That answer is too long.',
    'hidden': 'An answer may not hold control or invisible characters.',
  }[verdict];
  if (refused) {
    $('message').textContent = refused;
    return;
  }
  if (verdict === 'taken') $('answer').value = '';
  draw();
}

function taleText() {
  return `${$('tale-title').textContent}\n${$('tale-author').textContent}\n\n${$('tale').textContent}\n`;
}

function saveText() {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([taleText()], {type: 'text/plain;charset=utf-8'}));
  link.download = `${$('tale-title').textContent || 'story'}.txt`;
  link.click();
  URL.revokeObjectURL(link.href);
}

// Reads the tale sentence by sentence, marking the sentence being read.
function readAloud() {
  if (!('speechSynthesis' in window)) {
    say('This browser cannot read aloud.');
    return;
  }
  if (speechSynthesis.speaking) {
    speechSynthesis.cancel();
    return;
  }
  const tale = $('tale');
  const text = tale.textContent;
  const sentences = text.match(/[^.!?]+[.!?]*\s*/g) || [];
  let start = 0;
  for (const sentence of sentences) {
    const from = start;
    start += sentence.length;
    const utterance = new SpeechSynthesisUtterance(sentence);
    utterance.onstart = () => mark(tale, from, from + sentence.length);
    utterance.onend = () => mark(tale, 0, 0);
    speechSynthesis.speak(utterance);
  }
}

function mark(tale, from, to) {
  const highlights = CSS.highlights;
  if (!highlights) return;
  highlights.delete('speaking');
  if (from === to) return;
  const range = document.createRange();
  const walker = document.createTreeWalker(tale, NodeFilter.SHOW_TEXT);
  let offset = 0;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const end = offset + node.length;
    if (from >= offset && from <= end) range.setStart(node, from - offset);
    if (to >= offset && to <= end) range.setEnd(node, to - offset);
    offset = end;
  }
  highlights.set('speaking', new Highlight(range));
}

async function loadShelf() {
  const shelf = await (await fetch('stories/shelf.json')).json();
  $('shelf').replaceChildren(...shelf.map((entry) => {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = entry.title;
    button.addEventListener('click', async () => {
      const bytes = new Uint8Array(await (await fetch(`stories/${entry.file}`)).arrayBuffer());
      openStory(bytes, entry.file);
    });
    item.append(button);
    return item;
  }));
}

async function openFile(file) {
  openStory(new Uint8Array(await file.arrayBuffer()), file.name);
}

function wire() {
  $('add-player').addEventListener('submit', addPlayer);
  $('answer-form').addEventListener('submit', answer);
  $('larger').addEventListener('click', () => { game.changeTypeSize(true); draw(); });
  $('smaller').addEventListener('click', () => { game.changeTypeSize(false); draw(); });
  $('copy').addEventListener('click', async () => {
    await navigator.clipboard.writeText(taleText());
    say('The story is copied.');
  });
  $('save').addEventListener('click', saveText);
  $('print').addEventListener('click', () => window.print());
  $('read').addEventListener('click', readAloud);
  $('again').addEventListener('click', () => { game.play(); draw(); });
  for (const id of ['another', 'leave-play']) {
    $(id).addEventListener('click', () => { show('choose'); say(''); });
  }
  $('story-file').addEventListener('change', (event) => {
    if (event.target.files.length) openFile(event.target.files[0]);
  });
  const drop = $('drop');
  drop.addEventListener('dragover', (event) => { event.preventDefault(); drop.classList.add('over'); });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    if (event.dataTransfer.files.length) openFile(event.dataTransfer.files[0]);
  });
}

async function start() {
  wire();
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js');
  const core = await ZanyTalesCore();
  game = new core.Game();
  await loadShelf();
  say('Choose a story to play.');
}

start();
