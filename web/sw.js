// The page's service worker: every file of the page kept on the first
// visit, and served from there, so the page works with the network gone.
// The cache's name is made from the files' bytes: a new page replaces it.
const CACHE = "@CACHE@";
const FILES = [
    "./",
@FILES@];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin)
    return;
  event.respondWith(
    caches.match(event.request, {ignoreSearch: true})
      .then((hit) => hit || fetch(event.request)));
});
