// The web edition's page: draws what the game in WebAssembly reports and passes the player's keys
// and clicks back to it; every rule of play stays in the game.
'use strict';

const $ = (id) => document.getElementById(id);
let game = null;  // the game night: one for the page's whole life, its players and its stories
let savedText = '';  // the finished story on show, as the terminal saves it
// How many of a faulty file's diagnostics are listed; the rest are counted.
const SHOWN_DIAGNOSTICS = 20;

function say(text) {
  $('status').textContent = text;
}

// Shows one of the page's three parts, with the status line that belongs to it; a request
// is told only while it is on show.
function show(section, status) {
  if (section !== 'finished') stopReading();
  if (section !== 'play') $('request-news').textContent = '';
  for (const id of ['choose', 'play', 'finished']) $(id).hidden = id !== section;
  say(status);
}

// Back to the shelf, where the next story is picked.
function chooseAnother() {
  show('choose', 'Choose a story to play.');
  $('shelf').querySelector('button')?.focus();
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
  $('player-list').replaceChildren(...players().map((player, place) => {
    const item = document.createElement('li');
    item.className = `slot-${player.colour}`;
    item.textContent = player.name;
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'quiet';
    remove.textContent = '×';
    remove.setAttribute('aria-label', `Remove ${player.name}`);
    remove.style.color = '#fff';
    remove.addEventListener('click', () => removePlayer(player, place));
    item.append(' ', remove);
    return item;
  }));
}

// Focus goes to the remove button that took the gone one's place, else back to the name box.
function removePlayer(player, place) {
  game.remove(player.id);
  listPlayers();
  $('player-problem').textContent = '';
  say(`${player.name} will not play.`);
  const next = $('player-list').querySelectorAll('button')[place];
  (next || $('player-name')).focus();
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

// The checker's report of the open story: the diagnostics it listed, errors and hints, and how
// many of each it found in all.
function checkOf(checkLines) {
  const events = checkLines.split('\n').filter(Boolean).map((line) => JSON.parse(line));
  const summary = events.find((entry) => entry.event === 'summary');
  return {
    diagnostics: events.filter((entry) => entry.event === 'diagnostic'),
    errors: summary.errors,
    found: summary.errors + summary.warnings,
  };
}

function diagnosticText(diagnostic) {
  const where = diagnostic.line > 0 ? `Line ${diagnostic.line}, column ${diagnostic.column}: ` : '';
  const hint = diagnostic.severity === 'error' ? '' : 'hint: ';
  return `${where}${hint}${diagnostic.message}`;
}

// Lists what the checker found, the ones past its list counted in a last line.
function showDiagnostics(check) {
  $('diagnostics').hidden = check.found === 0;
  const items = check.diagnostics.map(diagnosticText);
  if (check.found > items.length) items.push(`and ${check.found - items.length} more`);
  $('diagnostic-list').replaceChildren(...items.map((text) => {
    const item = document.createElement('li');
    item.textContent = text;
    return item;
  }));
}

const noFaults = {diagnostics: [], errors: 0, found: 0};

// A story is played only once its file is written whole and checked free of faults, so one that
// cannot be played takes no one's turn to begin.
function openStory(bytes, name) {
  const failure = game.open(bytes, name);
  if (failure) {
    showDiagnostics(noFaults);
    say(failure);
    return;
  }
  const check = checkOf(game.check(SHOWN_DIAGNOSTICS));
  if (check.errors) {
    showDiagnostics(check);
    say(`${name} cannot be played: ${check.errors} fault${check.errors > 1 ? 's' : ''} found.`);
    return;
  }
  showDiagnostics(noFaults);
  begin();
}

// The open story from its start, without what was said about the last one.
function begin() {
  $('message').textContent = '';
  $('answer').value = '';
  game.play();
  draw();
}

// "Ana, your turn" with the name kept in its own direction.
function turnLine(name) {
  const line = document.createElement('span');
  const isolated = document.createElement('bdi');
  isolated.textContent = name;
  line.append(isolated, ', your turn');
  return line;
}

function draw() {
  const state = game.state();
  if (state.messageText) $('message').textContent = state.messageText;
  if (state.phase === 'playing') {
    drawRequest(state);
  } else if (state.phase === 'finished') {
    drawTale(state);
  } else if (state.phase === 'stopped') {
    show('choose', state.messageText || 'This story cannot be played.');
  }
}

// The request on show, told to a screen reader as it is drawn: whose turn, its number, its words.
function drawRequest(state) {
  if ($('play').hidden) show('play', '');
  $('story-title').textContent = state.title;
  $('story-author').textContent = `by ${state.author}`;
  $('turn').replaceChildren(...(state.shared ? [turnLine(state.asked)] : []));
  $('word-count').textContent = `Word ${state.number} of ${state.count}`;
  $('answer-label').textContent = `Type ${state.prompt}`;
  const news = state.shared ? [turnLine(state.asked), '. '] : [];
  news.push(`Word ${state.number} of ${state.count}. Type ${state.prompt}.`);
  $('request-news').replaceChildren(...news);
  $('answer').focus();
}

function drawTale(state) {
  show('finished', 'The story is finished.');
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
  tale.style.fontSize = `${state.fontScale}rem`;
  $('legend').replaceChildren(...[...legend].map(([name, colour]) => {
    const item = document.createElement('li');
    item.className = `slot-${colour}`;
    item.textContent = name;
    return item;
  }));
  $('credits').textContent = state.credits;
  savedText = state.savedText;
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

function saveText() {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([savedText], {type: 'text/plain;charset=utf-8'}));
  link.download = `${$('tale-title').textContent || 'story'}.txt`;
  link.click();
  URL.revokeObjectURL(link.href);
}

// The sentences being read aloud, while they are: a token each handler checks, so the end of
// a reading that was stopped cannot stop the next one.
let reading = null;

// Reads the tale sentence by sentence, marking the sentence being read; the button stops it.
function readAloud() {
  if (reading) {
    stopReading();
    return;
  }
  if (!('speechSynthesis' in window)) {
    say('This browser cannot read aloud.');
    return;
  }
  const tale = $('tale');
  const sentences = tale.textContent.match(/[^.!?]+[.!?]*\s*/g) || [];
  const thisReading = {};
  reading = thisReading;
  $('read').textContent = 'Stop';
  let start = 0;
  sentences.forEach((sentence, index) => {
    const from = start;
    start += sentence.length;
    const utterance = new SpeechSynthesisUtterance(sentence);
    utterance.onstart = () => {
      if (reading === thisReading) mark(tale, from, from + sentence.length);
    };
    if (index === sentences.length - 1) {
      utterance.onend = () => {
        if (reading === thisReading) stopReading();
      };
    }
    // A stopped reading's sentences end as interrupted or canceled; any other error means the
    // browser has no voice to read with.
    utterance.onerror = (event) => {
      if (reading !== thisReading || ['interrupted', 'canceled'].includes(event.error)) return;
      stopReading();
      say('There is no voice to read the story aloud with.');
    };
    speechSynthesis.speak(utterance);
  });
}

function stopReading() {
  if (!reading) return;
  reading = null;
  speechSynthesis.cancel();
  mark($('tale'), 0, 0);
  $('read').textContent = 'Read aloud';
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
  // The clipboard is only there for a secure page: at a home network's http:// address the
  // story is selected and copied by hand.
  $('copy').hidden = !navigator.clipboard;
  $('copy').addEventListener('click', async () => {
    await navigator.clipboard.writeText(savedText);
    say('The story is copied.');
  });
  $('save').addEventListener('click', saveText);
  $('print').addEventListener('click', () => window.print());
  $('read').addEventListener('click', readAloud);
  $('again').addEventListener('click', begin);
  $('another').addEventListener('click', chooseAnother);
  $('leave-play').addEventListener('click', chooseAnother);
  // Emptied once read, so the same file, mended, can be picked again.
  $('story-file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (file) openFile(file);
  });
  const drop = $('drop');
  drop.addEventListener('dragover', (event) => { event.preventDefault(); drop.classList.add('over'); });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    if (game && event.dataTransfer.files.length) openFile(event.dataTransfer.files[0]);
  });
}

// The controls that need the game wait for it: a name can be typed while it loads, and is
// added once it is there.
function gameReady() {
  $('add-button').disabled = false;
  $('story-file').disabled = false;
  document.querySelector('main').removeAttribute('aria-busy');
}

async function start() {
  wire();
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js');
  let core;
  try {
    core = await ZanyTalesCore();
  } catch (failure) {
    say('The game could not be loaded. Reload the page to try again.');
    throw failure;
  }
  game = new core.Game();
  gameReady();
  await loadShelf();
  say('Choose a story to play.');
}

start();
