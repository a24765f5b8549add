// The web edition's service worker: keeps the page, the core and the stories so the game plays
// offline once loaded; each file is asked of the network first and taken from the cache without it.
'use strict';

const CACHE = 'zanytales-v1';

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(['./', 'index.html', 'style.css', 'zanytales.js', 'zanytales-core.js',
      'zanytales-core.wasm', 'manifest.webmanifest', 'icon.svg', 'stories/shelf.json']);
    const shelf = await (await cache.match('stories/shelf.json')).json();
    await cache.addAll(shelf.map((entry) => `stories/${entry.file}`));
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
