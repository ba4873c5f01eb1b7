// The page on a phone, in headless Chromium's phone emulation (touch, a mobile viewport at a
// density of 2.75): the stage's proportions held upright and sideways, a finger flying the bird,
// the first tap's full screen, the system Back, and the site as an installed app: the manifest
// and its icons, the service worker's cache, offline play, a cut-short update and a real one.
// Ends with the line "N passed, N failed".
//
//   node web/test/phone_test.mjs SITE_DIR NEXT_SITE_DIR [--out DIR]
//
// NEXT_SITE_DIR is a second build of the same program with a changed asset (the update).

import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { checks, holdWarmUp, launch, releaseWarmUp, softwareFrameShown } from "./harness.mjs";
import { serve } from "./server.mjs";
import { drawnBox, stageBox, stageToPage } from "./stage.mjs";

const args = process.argv.slice(2);
const siteA = resolve(args[0] || "build-web/site");
const siteB = resolve(args[1] || "build-web/site-next");
const outAt = args.indexOf("--out");
const work = mkdtempSync(join(tmpdir(), "plumeroc-phone-"));
const out = outAt >= 0 ? resolve(args[outAt + 1]) : work;
mkdirSync(out, { recursive: true });

const { check, summary } = checks();
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

const server = await serve(siteA);
server.warm(siteB);
const origin = server.origin;
const browser = await launch(join(work, "profile"), { args: ["--autoplay-policy=document-user-activation-required"] });

const phone = (w, h) => ({ width: w, height: h, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true,
                           isLandscape: w > h });
const state = (page) => page.evaluate(() => {
  const M = window.Module;
  const s = M && M.calledRun && M._plumeroc_state ? M.UTF8ToString(M._plumeroc_state()) : "";
  return s ? JSON.parse(s) : null;
});
async function waitState(page, pred, timeoutMs, what) {
  for (const until = Date.now() + timeoutMs; ;) {
    const s = await state(page).catch(() => null);
    if (s && pred(s)) return s;
    if (Date.now() > until) throw new Error("timed out waiting for " + what + (s ? ` (scene ${s.scene})` : ""));
    await sleep(20);
  }
}
const saved = (page) => page.evaluate(() => JSON.parse(window.Module.UTF8ToString(window.Module._plumeroc_saved())));
const control = (s, name) => s.controls.find((c) => c.name === name);
async function tapControl(page, name, what) {
  const s = await waitState(page, (s) => control(s, name), 15000, what);
  const c = control(s, name);
  const [x, y] = await stageToPage(page, c.x + c.w / 2, c.y + c.h / 2);
  await page.touchscreen.tap(x, y);
}
// The build a page runs: the hash its script was asked for with.
const buildOf = (page) => page.evaluate(() => {
  const s = document.querySelector('script[src*="plumeroc.js"]');
  return s ? new URL(s.src).searchParams.get("v") : null;
});
const cacheNames = (page) => page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith("plumeroc-")).sort());
// Every request of one page load asks for the page's own build.
function watchBuilds(page) {
  const asked = [];
  page.on("request", (r) => { const v = new URL(r.url()).searchParams.get("v"); if (v) asked.push(v); });
  return { asked, reset: () => { asked.length = 0; } };
}
async function sameBuild(page, w, when) {
  const b = await buildOf(page);
  check(`one page load asks for one build's files (${when})`, w.asked.length >= 3 && w.asked.every((v) => v === b),
        `page ${b}, asked ${[...new Set(w.asked)].join(", ")}`);
  w.reset();
}
// The stage drawn in a screenshot keeps 3:2 within a pixel, where the fit puts it.
async function checkProportions(page, what, png) {
  const dpr = 2.75;
  const box = await drawnBox(browser, png);
  const want = await stageBox(page);
  const w = box.w / dpr, h = box.h / dpr;
  check(`${what}: the stage keeps 3:2, fitted and centred`,
        Math.abs(w - h * 1.5) <= 1.5 && Math.abs(w - want.w) <= 1.5 && Math.abs(box.x / dpr - want.x) <= 1 &&
        Math.abs(box.y / dpr - want.y) <= 1,
        `drawn ${w.toFixed(1)} x ${h.toFixed(1)} at ${(box.x / dpr).toFixed(1)},${(box.y / dpr).toFixed(1)}; ` +
        `fit ${want.w.toFixed(1)} x ${want.h.toFixed(1)} at ${want.x.toFixed(1)},${want.y.toFixed(1)}`);
}

try {
  // 1. Held upright, before any tap: the letterboxed stage and the hint.
  {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(phone(393, 851));
    await page.goto(origin + "/", { waitUntil: "load" });
    await waitState(page, (s) => s.scene === 1, 60000, "the title held upright");
    await sleep(400);
    const hint = await page.$eval("#hint", (h) => ({ shown: !h.hidden && getComputedStyle(h).display !== "none",
                                                     text: h.textContent, top: h.getBoundingClientRect().top }));
    const box = await stageBox(page);
    await page.screenshot({ path: join(out, "phone-portrait.png") });
    check("held upright, the hint shows over the lower margin", hint.shown && /turn your phone/i.test(hint.text) &&
          hint.top >= box.y + box.h - 1, JSON.stringify(hint));
    await page.$eval("#hint", (h) => { h.style.visibility = "hidden"; });
    await checkProportions(page, "held upright", await page.screenshot());
    await page.$eval("#hint", (h) => { h.style.visibility = ""; });
    // Turning it resizes at once and the hint goes.
    await page.setViewport(phone(851, 393));
    await sleep(300);
    const gone = await page.$eval("#hint", (h) => h.hidden);
    await checkProportions(page, "turned sideways", await page.screenshot());
    check("turned sideways, the hint goes", gone);
    await context.close();
  }

  // 1b. A browser slow to make its first WebGL context (the page's warm-up worker answers only
  // when told): the first scene is drawn on the processor meanwhile, fitted as ever, and WebGL
  // takes over once the page has made its context.
  {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await holdWarmUp(page);
    await page.setViewport(phone(851, 393));
    await page.goto(origin + "/", { waitUntil: "load" });
    try {
      await waitState(page, (s) => s.scene === 0, 60000, "the first scene before WebGL");
      await softwareFrameShown(page);
      await page.waitForFunction(() => document.getElementById("loading").hidden, { timeout: 10000 });
      const before = await page.evaluate(() => ({ webgl: !!window.Module.preinitializedWebGLContext,
                                                  canvases: document.querySelectorAll("canvas").length }));
      check("before WebGL is made, the first scene shows, drawn on the processor",
            !before.webgl && before.canvases === 2, JSON.stringify(before));
      await checkProportions(page, "drawn on the processor", await page.screenshot());
      // Turned meanwhile: its frames follow the new shape at once.
      await page.setViewport(phone(393, 851));
      await sleep(300);
      await page.$eval("#hint", (h) => { h.style.visibility = "hidden"; });
      await checkProportions(page, "drawn on the processor, turned upright", await page.screenshot());
      await page.$eval("#hint", (h) => { h.style.visibility = ""; });
      await page.setViewport(phone(851, 393));
      await releaseWarmUp(page);
      await page.waitForFunction(() => !window.Module.plumerocSoftware && document.querySelectorAll("canvas").length === 1 &&
                                 window.Module.preinitializedWebGLContext, { timeout: 10000 });
      const t = await waitState(page, (s) => s.scene === 1, 30000, "the title once WebGL is made");
      await sleep(400);
      check("once WebGL is made it draws, and the game goes on to the title", t.scene === 1);
      await checkProportions(page, "then on WebGL", await page.screenshot());
    } catch (e) {
      check("before WebGL is made, the first scene shows, drawn on the processor", false, e.message);
    }
    await context.close();
  }

  // 2. Sideways, as an app: the worker, a finger, Back, full screen, offline, updates.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("pageerror: " + e.message));
  const builds = watchBuilds(page);
  await page.setViewport(phone(851, 393));
  server.requests.length = 0;
  await page.goto(origin + "/", { waitUntil: "load" });
  let s = await waitState(page, (s) => s.scene === 1, 60000, "the title sideways");
  await sleep(400);
  check("the title appears on a phone", s.scene === 1);
  await page.screenshot({ path: join(out, "phone-landscape.png") });
  await checkProportions(page, "sideways", await page.screenshot());
  const hashA = await buildOf(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(async (h) => (await caches.keys()).includes("plumeroc-" + h) &&
                             navigator.serviceWorker.controller !== undefined, {}, hashA);
  const keysA = await cacheNames(page);
  const kept = await page.evaluate(async (h) => (await (await caches.open("plumeroc-" + h)).keys()).map((r) => new URL(r.url).pathname).sort(), hashA);
  check("the service worker registers and keeps the build", keysA.length === 1 && keysA[0] === "plumeroc-" + hashA &&
        ["/index.html", "/plumeroc.data", "/plumeroc.js", "/plumeroc.wasm", "/manifest.webmanifest"].every((f) => kept.includes(f)),
        `${keysA} holds ${kept.join(" ")}`);
  const wasmAsked = server.requests.filter((r) => r.startsWith("/plumeroc.wasm")).length;
  const dataAsked = server.requests.filter((r) => r.startsWith("/plumeroc.data")).length;
  check("a first visit downloads the program and its data once", wasmAsked === 1 && dataAsked === 1,
        `wasm ${wasmAsked}, data ${dataAsked} times`);
  await sameBuild(page, builds, "the first visit");

  // The manifest parses and its icons exist at their sizes.
  const manifest = await page.evaluate(async () => {
    const href = document.querySelector('link[rel="manifest"]').href;
    const m = await (await fetch(href)).json();
    const icons = [];
    for (const i of m.icons) {
      const b = await (await fetch(new URL(i.src, href))).blob();
      const img = await createImageBitmap(b);
      icons.push({ sizes: i.sizes, purpose: i.purpose || "any", got: img.width + "x" + img.height });
    }
    return { m, icons };
  });
  const m = manifest.m;
  check("the manifest parses and its icons exist", m.name === "Plumeroc" && m.short_name && m.display === "fullscreen" &&
        /landscape/.test(m.orientation) && /^#[0-9a-f]{6}$/i.test(m.theme_color) && /^#[0-9a-f]{6}$/i.test(m.background_color) &&
        manifest.icons.some((i) => i.got === "192x192") && manifest.icons.some((i) => i.got === "512x512") &&
        manifest.icons.some((i) => /maskable/.test(i.purpose)) && manifest.icons.every((i) => i.got === i.sizes),
        JSON.stringify(manifest.icons));

  // The first tap: full screen (sideways where it may), and the sound.
  await tapControl(page, "play_btn", "the play control");
  s = await waitState(page, (s) => s.scene === 3, 10000, "the level select");
  await sleep(300);
  const after = await page.evaluate(() => ({ full: !!document.fullscreenElement,
                                             sound: window.Module.SDL2 && window.Module.SDL2.audioContext ? window.Module.SDL2.audioContext.state : "none" }));
  check("the first tap opens the level select, takes full screen and starts the sound",
        s.scene === 3 && after.full && after.sound === "running", JSON.stringify(after));

  // The phone's Back is the game's Back, and the history entry stays for the next one.
  const depth = await page.evaluate(() => history.length);
  await page.evaluate(() => history.back());
  s = await waitState(page, (s) => s.scene === 1, 5000, "Back to the title");
  await sleep(200);
  const kept2 = await page.evaluate(() => ({ n: history.length, st: history.state }));
  check("Back leaves the level select for the title, keeping its history entry",
        s.scene === 1 && kept2.n === depth && kept2.st && kept2.st.plumeroc === true, JSON.stringify(kept2));

  // A level run with a finger: held flies, lifted falls.
  await tapControl(page, "play_btn", "the play control again");
  await waitState(page, (s) => s.scene === 3, 10000, "the level select again");
  await sleep(600);
  await tapControl(page, "iconArray[0]", "the first level's card");
  await waitState(page, (s) => s.scene === 4, 10000, "the level run");
  await tapControl(page, "skip_btn", "the skip control");
  s = await waitState(page, (s) => !control(s, "skip_btn"), 5000, "the tutorial to go");
  const counts = s.run.skillBar.counts.slice();
  await tapControl(page, "skillItem0", "the first skill item");
  s = await waitState(page, (s) => s.run.skillBar.counts[0] === counts[0] - 1, 3000, "the item spent");
  // A finger in the sky.
  const [sx, sy] = await stageToPage(page, 240, 120);
  const y0 = s.run.hero.y;
  await page.touchscreen.touchStart(sx, sy);
  const s1 = await waitState(page, (s) => s.run.hero.y < y0 - 10, 1500, "the bird to climb").catch(() => state(page));
  await page.touchscreen.touchEnd();
  let top = s1.run.hero.y;
  const s2 = await waitState(page, (s) => { top = Math.min(top, s.run.hero.y); return s.run.hero.y > top + 10; }, 2000, "the bird to fall").catch(() => state(page));
  check("a finger held flies the bird, lifted it falls",
        s1.run.hero.y < y0 - 10 && s2.run.hero.y > top + 10,
        `y ${y0.toFixed(1)} -> ${s1.run.hero.y.toFixed(1)} held, ${top.toFixed(1)} -> ${s2.run.hero.y.toFixed(1)} lifted`);
  // Flown on a little as a player would (held below the middle, lifted above it), for the picture.
  const [cx, cy] = await stageToPage(page, 240, 160);
  let held = false;
  for (const until = Date.now() + 1500; Date.now() < until;) {
    const y = (await state(page)).run.hero.y;
    if (!held && y > 160) { await page.touchscreen.touchStart(cx, cy); held = true; }
    if (held && y < 150) { await page.touchscreen.touchEnd(); held = false; }
    await sleep(5);
  }
  if (held) await page.touchscreen.touchEnd();
  s = await state(page);
  check("the run goes on under a finger", s.run.gameState === 0, `state ${s.run.gameState}, score ${s.run.LevelScore}`);
  await page.screenshot({ path: join(out, "phone-level.png") });

  // Leaving full screen pauses the run.
  const wasFull = await page.evaluate(() => !!document.fullscreenElement);
  await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
  s = await waitState(page, (s) => s.root.worldPause, 3000, "the pause").catch(() => state(page));
  check("leaving full screen pauses the run", wasFull && s.root.worldPause === true,
        `full screen ${wasFull}, paused ${s.root.worldPause}`);
  const progress = await saved(page);
  await sleep(300);

  // 3. Offline: a reload reaches the title from the cache and keeps the progress.
  server.goOffline(true);
  await page.setOfflineMode(true);
  builds.reset();
  const asked = server.requests.length;
  await page.reload({ waitUntil: "load" });
  s = await waitState(page, (s) => s.scene === 1, 60000, "the title offline");
  const offlineProgress = await saved(page);
  check("offline, a reload reaches the title and keeps the saved progress",
        s.scene === 1 && JSON.stringify(offlineProgress) === JSON.stringify(progress) &&
        offlineProgress.GoodsState[1][0] === counts[0] - 1 && server.requests.length === asked,
        JSON.stringify(offlineProgress));
  await sameBuild(page, builds, "offline");
  await page.setOfflineMode(false);
  server.goOffline(false);

  // 4. An update cut short: the new worker fails and the old build plays on.
  server.site = siteB;
  server.cut.add("plumeroc.data");
  builds.reset();
  await page.reload({ waitUntil: "load" });
  await waitState(page, (s) => s.scene === 1, 60000, "the title during the cut-short update");
  await page.waitForFunction(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return r && !r.installing && !r.waiting;
  }, { timeout: 30000 });
  await page.waitForFunction(() => true);
  await sleep(500);
  const keysCut = await cacheNames(page);
  await page.reload({ waitUntil: "load" });
  s = await waitState(page, (s) => s.scene === 1, 60000, "the old build after the cut-short update");
  check("a cut-short update leaves the old build in use", keysCut.join() === "plumeroc-" + hashA &&
        (await buildOf(page)) === hashA && s.scene === 1, `${keysCut}, playing ${await buildOf(page)}`);
  await sameBuild(page, builds, "after the cut-short update");

  // 5. The new build: it replaces the cache on the next visit and plays after the reload.
  server.cut.clear();
  await page.reload({ waitUntil: "load" });
  await waitState(page, (s) => s.scene === 1, 60000, "the title while the update installs");
  let keysB = [];
  for (const until = Date.now() + 30000; Date.now() < until;) {
    keysB = await cacheNames(page);
    if (keysB.length === 1 && keysB[0] !== "plumeroc-" + hashA) break;
    await sleep(100);
  }
  const stillA = await buildOf(page);
  builds.reset();
  await page.reload({ waitUntil: "load" });
  s = await waitState(page, (s) => s.scene === 1, 60000, "the title of the new build");
  const hashB = await buildOf(page);
  check("a new build replaces the cache on the next visit and plays after the reload",
        hashB !== hashA && keysB.join() === "plumeroc-" + hashB && stillA === hashA && s.scene === 1,
        `${hashA} -> ${keysB} (page ${stillA}), then playing ${hashB}`);
  await sameBuild(page, builds, "the new build");
  const afterUpdate = await saved(page);
  check("the progress outlives the update", JSON.stringify(afterUpdate) === JSON.stringify(progress), JSON.stringify(afterUpdate));
  const errors = lines.filter((l) => /^pageerror/.test(l));
  check("no page errors on the way", errors.length === 0, errors.join(" | "));
  writeFileSync(join(out, "phone-console.txt"), lines.join("\n") + "\n");
  await context.close();
  server.site = siteA;
} catch (e) {
  check("the phone walk", false, e.message);
  if (process.env.DEBUG) console.log(e.stack);
}

// A failed download shows the error with a retry, never a blank page; the retry loads it.
try {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(phone(851, 393));
  for (const name of ["plumeroc.wasm", "plumeroc.data"]) {
    server.missing.add(name);
    await page.goto(origin + "/", { waitUntil: "load" });
    await page.waitForFunction(() => !document.getElementById("message").hidden, { timeout: 30000 });
    const said = await page.evaluate(() => ({ text: document.getElementById("text").textContent,
                                              retry: !document.getElementById("retry").hidden }));
    check(`a missing ${name} says so with a retry`, /could not be downloaded/.test(said.text) && said.retry, said.text);
    server.missing.clear();
  }
  await page.screenshot({ path: join(out, "phone-error.png") });
  await page.click("#retry");
  await waitState(page, (s) => s.scene !== 9999, 60000, "the game after the retry");
  check("the retry loads the game", true);
  await context.close();
} catch (e) {
  check("a failed download says so with a retry", false, e.message);
}

// A browser without service workers plays online as before, saying so in one console line.
try {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(Navigator.prototype, "serviceWorker", { get() { return undefined; } });
  });
  await page.setViewport(phone(851, 393));
  await page.goto(origin + "/", { waitUntil: "load" });
  const s = await waitState(page, (s) => s.scene === 1, 60000, "the title without service workers");
  await sleep(300);
  const said = lines.filter((l) => /^offline: /.test(l));
  check("without service workers the game plays online, saying so once",
        s.scene === 1 && said.length === 1 && /no service worker/.test(said[0]), said.join(" | "));
  await context.close();
} catch (e) {
  check("without service workers the game plays online, saying so once", false, e.message);
}

// The loading bar, caught on its way (the data arrives slowly for once).
try {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(phone(851, 393));
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 20, downloadThroughput: 1.5e6, uploadThroughput: 1e6 });
  await page.goto(origin + "/", { waitUntil: "domcontentloaded" });
  await page.waitForFunction(() => parseFloat(document.getElementById("fill").style.width) > 20, { timeout: 30000 });
  const bar = await page.evaluate(() => ({ fill: document.getElementById("fill").style.width, text: document.getElementById("status").textContent }));
  await page.screenshot({ path: join(out, "phone-loading.png") });
  check("the loading bar counts the bytes", /Loading… [\d.]+ of [\d.]+ MB/.test(bar.text), JSON.stringify(bar));
  await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await waitState(page, (s) => s.scene !== 9999, 60000, "the game after the bar");
  const hidden = await page.$eval("#loading", (l) => l.hidden);
  check("the bar goes with the first frame", hidden);
  await context.close();
} catch (e) {
  check("the loading bar", false, e.message);
}

await browser.close();
server.close();
if (out !== work) rmSync(work, { recursive: true, force: true });
process.exit(summary());
