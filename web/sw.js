// The service worker: one version of the site, kept whole in a cache of its own
// so the game plays with no network after the first visit.
//
// A new version installs beside the running one and waits. It takes over only
// when no page of the old version is left, or at a page's start when that page
// is the only one (page.js asks, then starts again on the new version): a page
// that is running keeps being served its own version's files, and no page ever
// gets files of two versions (the large ones carry a hash of their contents in
// their names; the page's own address is answered from its version's cache).
'use strict';
const VERSION = '__VERSION__';
const FILES = ['__FILES__'];
const CACHE = 'operator-isle-' + VERSION;

// A file whose name carries a hash of its contents is the same wherever it is
// found: the browser's cache, which the page has just filled, serves it; every
// other file is asked of the site.
const hashedName = /\.[0-9a-f]{12}\.[a-z0-9]+$/;
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, {cache: hashedName.test(f) ? 'default' : 'reload'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('operator-isle-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  // A page starting asks; the new version takes over when that page is alone.
  if (event.data === 'take-over-if-alone')
    event.waitUntil(self.clients.matchAll({type: 'window', includeUncontrolled: true})
      .then((all) => { if (all.length <= 1) return self.skipWaiting(); }));
  if (event.data === 'version' && event.source) event.source.postMessage({version: VERSION});
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET') return;
  const url = new URL(req.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const rel = url.pathname.slice(scope.pathname.length);
  const page = req.mode === 'navigate' || rel === '' || rel === 'index.html';
  event.respondWith(caches.open(CACHE).then((cache) =>
    // The page, whatever its query; every other file by its exact address.
    cache.match(page ? './' : req, {ignoreSearch: page}).then((hit) => hit || fetch(req))));
});
