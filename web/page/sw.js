// The web edition's service worker: keeps the page, the core and the stories so the game plays
// offline once loaded; each file is asked of the network first and taken from the cache without it.
'use strict';

const CACHE = 'zanytales-v1';

// The files the page fetched as it opened are in the HTTP cache already: they are kept from there
// rather than downloaded again.
const kept = (path) => new Request(path, {cache: 'force-cache'});

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(['./', 'style.css', 'zanytales.js', 'zanytales-core.js',
      'zanytales-core.wasm', 'manifest.webmanifest', 'icon.svg', 'stories/shelf.json'].map(kept));
    // The page by its own name is the folder's page, fetched once.
    await cache.put('index.html', await cache.match('./'));
    const shelf = await (await cache.match('stories/shelf.json')).json();
    await cache.addAll(shelf.map((entry) => kept(`stories/${entry.file}`)));
  })());
  self.skipWaiting();
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith((async () => {
    try {
      const response = await fetch(event.request);
      if (response.ok) (await caches.open(CACHE)).put(event.request, response.clone());
      return response;
    } catch (offline) {
      const cached = await caches.match(event.request);
      if (cached) return cached;
      throw offline;
    }
  })());
});
