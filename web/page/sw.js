// The web edition's service worker: keeps the page, the core, the stories and the word list of
// the language the page speaks, so the game plays offline once loaded; each file is asked of the
// network first and taken from the cache when the network fails, errs or is slow to answer.
'use strict';

const CACHE = 'zanytales-v1';

// The files the page fetched as it opened are in the HTTP cache already: they are kept from there
// rather than downloaded again.
const kept = (path) => new Request(path, {cache: 'force-cache'});

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(['./', 'style.css', 'zanytales.js', 'zanytales-core.js',
      'zanytales-core.wasm', 'manifest.webmanifest', 'icon.svg', 'stories/shelf.json', 'words.js',
      'words/index.json'].map(kept));
    // The page by its own name is the folder's page, fetched once.
    await cache.put('index.html', await cache.match('./'));
    const shelf = await (await cache.match('stories/shelf.json')).json();
    await cache.addAll(shelf.map((entry) => kept(`stories/${entry.file}`)));
  })());
  self.skipWaiting();
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

// The page names the word list of the language it speaks: only that one is kept, not every
// language's, and from the HTTP cache, as the page has just fetched it.
self.addEventListener('message', (event) => {
  const list = event.data && event.data.keep;
  if (typeof list !== 'string' || !list.startsWith('words/')) return;
  event.waitUntil(caches.open(CACHE).then((cache) => cache.add(kept(list))));
});

// How long the network has to begin answering before the kept copy is shown instead.
const NETWORK_WAIT_MS = 3000;
// Set when the network was too slow to answer, cleared when it answers: the files a page asks
// for next are taken from the cache at once rather than each waiting its own time out.
let networkLate = false;

function late(ms) {
  return new Promise((resolve) => setTimeout(() => resolve(null), ms));
}

// The network's answer, unless it fails, answers with a server error or is late, when the
// cache has the file; what the network sends in the end is kept for next time all the same.
async function networkOrCache(event) {
  const network = fetch(event.request);
  event.waitUntil(network.then(async (response) => {
    networkLate = false;
    if (response.ok) await (await caches.open(CACHE)).put(event.request, response.clone());
  }).catch(() => {}));
  const cached = await caches.match(event.request);
  if (!cached) return network;
  if (networkLate) return cached;
  const answered = await Promise.race([network.catch(() => cached), late(NETWORK_WAIT_MS)]);
  if (!answered) networkLate = true;
  return answered && answered.status < 500 ? answered : cached;
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(networkOrCache(event));
});
