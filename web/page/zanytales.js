// The web edition's page: draws what the game in WebAssembly reports and passes the player's keys
// and clicks back to it; every rule of play stays in the game.
'use strict';

const $ = (id) => document.getElementById(id);
let game = null;  // the game night: one for the page's whole life, its players and its stories
let savedText = '';  // the finished story on show, as the terminal saves it
// How many of a faulty file's diagnostics are listed; the rest are counted.
const SHOWN_DIAGNOSTICS = 20;
// The page's word lists, and the languages they offer ({code, name, dir}) in words/index.json.
const WORDS = 'words';

// What the status line and the message say, each kept as the function that words it, so a
// change of language words them again.
const told = {status: () => '', message: () => ''};

function tell(place, words) {
  told[place] = words;
  $(place).textContent = words();
}

function say(words) {
  tell('status', words);
}

// `pattern` in the reader's language with each blank's value in a <bdi>, so a name or a story's
// words keep their own direction in a line of the page's.
function isolatedIn(pattern, blanks) {
  return pattern.split(/\{([a-z_]+)\}/).map((part, index) => {
    if (index % 2 === 0) return part;
    if (!Object.hasOwn(blanks, part)) return `{${part}}`;
    const isolated = document.createElement('bdi');
    isolated.textContent = blanks[part];
    return isolated;
  });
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
  show('choose', () => Words.tr('Choose a story to play.'));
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
    item.dir = 'auto';
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'quiet';
    remove.textContent = '×';
    remove.setAttribute('aria-label', Words.fill(Words.tr('Remove {name}'), {name: player.name}));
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
  say(() => Words.fill(Words.tr('{name} will not play.'), {name: player.name}));
  const next = $('player-list').querySelectorAll('button')[place];
  (next || $('player-name')).focus();
}

// Why the game did not seat a name, by the reason it gives.
function nameRefusal(refusal) {
  return {
    'blank': Words.tr('A name needs at least one letter or sign that shows.'),
    'too-long': Words.tr('That name is too long.'),
    'hidden': Words.tr('A name may not hold control or invisible characters.'),
    'name-taken': Words.tr('Someone is already called that.'),
    'full': Words.tr('No more players fit at one screen.'),
  }[refusal] || refusal;
}

// The game checks the name and seats the player last, under the name as it keeps it.
function addPlayer(event) {
  event.preventDefault();
  const input = $('player-name');
  const refusal = game.seat(input.value);
  if (refusal) {
    $('player-problem').textContent = nameRefusal(refusal);
    return;
  }
  $('player-problem').textContent = '';
  input.value = '';
  listPlayers();
  const name = players().at(-1).name;
  say(() => Words.fill(Words.tr('{name} will play.'), {name}));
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

// A diagnostic as the list shows it, its message looked up by the checker's English.
function diagnosticText(diagnostic) {
  const blanks = {line: diagnostic.line, column: diagnostic.column,
    message: Words.tr(diagnostic.message)};
  const hint = diagnostic.severity !== 'error';
  if (diagnostic.line > 0) {
    return Words.fill(hint ? Words.tr('Line {line}, column {column}: hint: {message}') :
      Words.tr('Line {line}, column {column}: {message}'), blanks);
  }
  return hint ? Words.fill(Words.tr('hint: {message}'), blanks) : blanks.message;
}

// The checker's report on show, worded again when the language changes.
let checkShown = null;

// Lists what the checker found, the ones past its list counted in a last line.
function showDiagnostics(check) {
  checkShown = check;
  $('diagnostics').hidden = check.found === 0;
  const items = check.diagnostics.map(diagnosticText);
  const more = check.found - items.length;
  if (more > 0) {
    items.push(Words.fill(Words.trn('and {count} more', 'and {count} more', more), {count: more}));
  }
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
    say(() => Words.say(failure));
    return;
  }
  const check = checkOf(game.check(SHOWN_DIAGNOSTICS));
  if (check.errors) {
    showDiagnostics(check);
    const count = check.errors;
    say(() => Words.fill(Words.trn('{name} cannot be played: {count} fault found.',
      '{name} cannot be played: {count} faults found.', count), {name, count}));
    return;
  }
  showDiagnostics(noFaults);
  begin();
}

// The open story from its start, without what was said about the last one.
function begin() {
  tell('message', () => '');
  $('answer').value = '';
  game.play();
  draw();
}

function draw() {
  const state = game.state();
  const message = state.message;
  if (message) tell('message', () => Words.say(message));
  if (state.phase === 'playing') {
    drawRequest(state);
  } else if (state.phase === 'finished') {
    drawTale(state);
  } else if (state.phase === 'stopped') {
    show('choose', () => message ? Words.say(message) : Words.tr('This story cannot be played.'));
  }
}

// The request on show, told to a screen reader as it is drawn: whose turn, its number, its words.
function drawRequest(state) {
  if ($('play').hidden) show('play', () => '');
  const blanks = {name: state.asked, number: state.number, count: state.count,
    prompt: state.prompt, author: state.author};
  $('story-title').textContent = state.title;
  $('story-author').replaceChildren(...isolatedIn(Words.tr('by {author}'), blanks));
  const turn = state.shared ? isolatedIn(Words.tr('{name}, your turn'), blanks) : [];
  $('turn').replaceChildren(...turn);
  $('word-count').textContent = Words.fill(Words.tr('Word {number} of {count}'), blanks);
  $('answer-label').replaceChildren(...isolatedIn(Words.tr('Type {prompt}'), blanks));
  $('request-news').replaceChildren(...isolatedIn(state.shared ?
    Words.tr('{name}, your turn. Word {number} of {count}. Type {prompt}.') :
    Words.tr('Word {number} of {count}. Type {prompt}.'), blanks));
  $('answer').focus();
}

function drawTale(state) {
  show('finished', () => Words.tr('The story is finished.'));
  $('tale-title').textContent = state.title;
  $('tale-author').replaceChildren(...isolatedIn(Words.tr('by {author}'), state));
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
        span.title = Words.fill(Words.tr('{name} said this'), {name: piece.player});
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
    item.dir = 'auto';
    return item;
  }));
  $('credits').textContent = state.credits ? Words.say(state.credits) : '';
  savedText = state.savedText;
  tale.focus();
}

function answer(event) {
  event.preventDefault();
  tell('message', () => '');
  const verdict = game.answer($('answer').value);
  const refused = {
    'blank': () => Words.tr('Type a word first.'),
    'too-long': () => Words.tr('That answer is too long.'),
    'hidden': () => Words.tr('An answer may not hold control or invisible characters.'),
  }[verdict];
  if (refused) {
    tell('message', refused);
    return;
  }
  if (verdict === 'taken') $('answer').value = '';
  draw();
}

function saveText() {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([savedText], {type: 'text/plain;charset=utf-8'}));
  // TRANSLATORS: the name of a saved story's file when the story has no title.
  link.download = `${$('tale-title').textContent || Words.tr('story')}.txt`;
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
    say(() => Words.tr('This browser cannot read aloud.'));
    return;
  }
  const tale = $('tale');
  const sentences = tale.textContent.match(/[^.!?]+[.!?]*\s*/g) || [];
  const thisReading = {};
  reading = thisReading;
  // TRANSLATORS: the Read aloud button while the story is being read: it stops the reading.
  $('read').textContent = Words.tr('Stop');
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
      say(() => Words.tr('There is no voice to read the story aloud with.'));
    };
    speechSynthesis.speak(utterance);
  });
}

function stopReading() {
  if (!reading) return;
  reading = null;
  speechSynthesis.cancel();
  mark($('tale'), 0, 0);
  $('read').textContent = Words.tr('Read aloud');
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
    button.dir = 'auto';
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
    say(() => Words.tr('The story is copied.'));
  });
  $('save').addEventListener('click', saveText);
  $('print').addEventListener('click', () => window.print());
  $('read').addEventListener('click', readAloud);
  $('again').addEventListener('click', begin);
  $('another').addEventListener('click', chooseAnother);
  $('leave-play').addEventListener('click', chooseAnother);
  $('language').addEventListener('change', (event) => changeLanguage(event.target.value));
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

// Everything on show in the language just chosen: the page's own texts, and what was drawn.
function retell() {
  for (const place of Object.keys(told)) $(place).textContent = told[place]();
  if (checkShown) showDiagnostics(checkShown);
  if (!game) return;
  listPlayers();
  if (!$('play').hidden || !$('finished').hidden) draw();
}

// The service worker keeps the word list of the language spoken, for the next visit offline.
function keepForOffline(code) {
  if (code === 'en' || !('serviceWorker' in navigator)) return;
  const list = `${WORDS}/${encodeURIComponent(code)}.json`;
  navigator.serviceWorker.ready.then((worker) => worker.active.postMessage({keep: list}));
}

// Speaks the reader's language, or English when its word list cannot be had; returns the one
// spoken.
async function speak(code) {
  let spoken = code;
  try {
    await Words.use(code, WORDS);
    keepForOffline(code);
  } catch (failure) {
    spoken = 'en';
    await Words.use(spoken, WORDS);
    console.warn(failure.message);
  }
  retell();
  return spoken;
}

async function changeLanguage(code) {
  stopReading();
  Words.remember(code);
  await speak(code);
}

// The languages offered ({code, name, dir}), each in its own name; none when there is no index.
async function offeredLanguages() {
  try {
    const answer = await fetch(`${WORDS}/index.json`);
    return answer.ok ? await answer.json() : [];
  } catch {
    return [];
  }
}

// The choice of language: English, the languages offered, and the one spoken if it is none of
// them (one asked for by the address, as the test languages are).
function listLanguages(offered, chosen) {
  const languages = [{code: 'en', name: 'English'}, ...offered];
  if (!languages.some((language) => language.code === chosen)) {
    languages.push({code: chosen, name: Words.ownName()});
  }
  $('language').replaceChildren(...languages.map((language) => {
    const option = new Option(language.name, language.code, false, language.code === chosen);
    option.lang = language.code.replace(/[_@].*/, '');
    return option;
  }));
  $('language-choice').hidden = languages.length < 2;
}

async function chooseLanguage() {
  const offered = await offeredLanguages();
  const wanted = new URLSearchParams(location.search).get('lang') || Words.pick(offered);
  listLanguages(offered, await speak(wanted));
}

async function start() {
  say(() => Words.tr('Loading the game…'));
  wire();
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js');
  const speaking = chooseLanguage();
  let core;
  try {
    core = await ZanyTalesCore();
  } catch (failure) {
    await speaking;
    say(() => Words.tr('The game could not be loaded. Reload the page to try again.'));
    throw failure;
  }
  game = new core.Game();
  gameReady();
  await Promise.all([loadShelf(), speaking]);
  say(() => Words.tr('Choose a story to play.'));
}

start();
