// Plumeroc's service worker: keeps one build of the site for offline play. Stamped by the build
// with its content hash and the exact size of every file, so a new build is a new worker.
//
// Install fills the cache plumeroc-<hash> (files a first visit already put there are kept) and
// only then takes over (skipWaiting); a failed or cut-short download, or a full quota, deletes
// what it filled and leaves the old build in use. Activate deletes the other builds' caches.
// A page asks for its files with ?v=<its hash>: each request is answered from that build's
// cache, so one page load never mixes two builds; the page itself comes from this build's.
"use strict";
const HASH = "@HASH@";
const FILES = @FILES@;
const CACHE = "plumeroc-" + HASH;
const scope = () => self.registration.scope;

async function sizeOf(response) {
  return (await response.clone().arrayBuffer()).byteLength;
}

async function fill() {
  const cache = await caches.open(CACHE);
  for (const [name, size] of Object.entries(FILES)) {
    const url = new URL(name, scope()).href;
    const have = await cache.match(url);
    if (have && (await sizeOf(have)) === size) continue;
    const r = await fetch(url + "?v=" + HASH, { cache: "no-cache" });
    if (!r.ok) throw new Error(name + ": the server answered " + r.status);
    const n = await sizeOf(r);
    if (n !== size) throw new Error(name + " has " + n + " bytes where " + size + " were expected");
    await cache.put(url, r);
  }
}

self.addEventListener("install", (e) => {
  e.waitUntil(
    fill().then(
      () => self.skipWaiting(),
      async (err) => {
        await caches.delete(CACHE);
        console.log("offline: build " + HASH + " not kept (" + (err && err.message || err) + ")");
        throw err;
      }));
});

self.addEventListener("activate", (e) => {
  e.waitUntil((async () => {
    for (const k of await caches.keys())
      if (k.startsWith("plumeroc-") && k !== CACHE) await caches.delete(k);
    await self.clients.claim();
  })());
});

async function answer(request, build, name) {
  const cacheName = "plumeroc-" + build;
  if (await caches.has(cacheName)) {
    const cache = await caches.open(cacheName);
    const hit = await cache.match(new URL(name, scope()).href);
    if (hit) return hit;
  }
  return fetch(request);
}

self.addEventListener("fetch", (e) => {
  const req = e.request;
  if (req.method !== "GET") return;
  const url = new URL(req.url);
  const base = new URL(scope());
  if (url.origin !== base.origin || !url.pathname.startsWith(base.pathname)) return;
  let name = url.pathname.slice(base.pathname.length);
  if (req.mode === "navigate") {
    if (name !== "" && name !== "index.html") return;
    name = "index.html";
  }
  if (!(name in FILES)) return;
  e.respondWith(answer(req, url.searchParams.get("v") || HASH, name));
});
