// The browser test of the web build: headless Chromium (Debian's, through puppeteer-core) plays
// the page served from a loopback server this test starts on 127.0.0.1. It walks the game with
// the mouse and the keyboard as a player would, finding controls by name through the page's
// state hook (the headless driver's state object), and ends with the line "N passed, N failed".
//
//   node web/test/browser_test.mjs SITE_DIR [--out DIR]
//
// --out keeps the screenshots and figures.json there (default: a temporary folder).

import { mkdtempSync, readFileSync, readdirSync, writeFileSync, mkdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { checks, holdWarmUp, launch, releaseWarmUp, softwareFrameShown } from "./harness.mjs";
import { serve } from "./server.mjs";
import { stageToPage } from "./stage.mjs";

const args = process.argv.slice(2);
const site = resolve(args[0] || "build-web/site");
const outAt = args.indexOf("--out");
const work = mkdtempSync(join(tmpdir(), "plumeroc-web-"));
const out = outAt >= 0 ? resolve(args[outAt + 1]) : work;
mkdirSync(out, { recursive: true });

// CPU time (clock ticks) of a process and all its descendants: the browser's whole work,
// its GPU process (the software WebGL) included.
function treeCpuTicks(rootPid) {
  const procs = new Map();
  for (const d of readdirSync("/proc")) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const f = readFileSync(`/proc/${d}/stat`, "utf8");
      const rest = f.slice(f.lastIndexOf(")") + 2).split(" ");
      procs.set(Number(d), { ppid: Number(rest[1]), ticks: Number(rest[11]) + Number(rest[12]) });
    } catch {}
  }
  const inTree = (pid) => { for (let p = pid, n = 0; p > 1 && n < 64; p = procs.get(p)?.ppid ?? 0, n++) if (p === rootPid) return true; return false; };
  let sum = 0;
  for (const [pid, p] of procs) if (inTree(pid)) sum += p.ticks;
  return sum;
}

const { check, summary } = checks();

// ---- the loopback server: the site folder, nothing else
const server = await serve(site);
const origin = server.origin;

// The profile is kept across the reload: the page's IndexedDB lives there. Sound as in a browser
// a player opens.
const browser = await launch(join(work, "profile"), {
  args: ["--window-size=960,640", "--autoplay-policy=document-user-activation-required"],
  viewport: { width: 960, height: 640 },
});

// Waits until pred(state) holds, looking every few milliseconds; returns [state, page time ms].
async function waitStateOn(page, pred, timeoutMs, what, everyMs = 10) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const got = await page.evaluate(() => {
      const M = window.Module;
      const s = M && M.calledRun ? M.UTF8ToString(M._plumeroc_state()) : "";
      return [s ? JSON.parse(s) : null, performance.now()];
    });
    if (got[0] && pred(got[0])) return got;
    if (Date.now() > until) throw new Error("timed out waiting for " + what);
    await new Promise((ok) => setTimeout(ok, everyMs));
  }
}

const figures = {};
const consoleLines = [];
const foreign = [];
try {
  const page = await browser.newPage();
  page.on("console", (m) => consoleLines.push(m.text()));
  page.on("pageerror", (e) => consoleLines.push("pageerror: " + e.message));
  page.on("request", (r) => {
    const u = r.url();
    if (!u.startsWith(origin + "/") && !u.startsWith("data:") && !u.startsWith("blob:")) foreign.push(u);
  });

  // The state object, read in the page; null before the game runs.
  const state = () => page.evaluate(() => {
    const M = window.Module;
    if (!M || !M.calledRun) return null;
    const s = M.UTF8ToString(M._plumeroc_state());
    return s ? JSON.parse(s) : null;
  });
  const waitState = (pred, timeoutMs, what) => waitStateOn(page, pred, timeoutMs, what);
  // The same, looking less often (while the frames are being measured).
  const waitStateEvery = (ms, pred, timeoutMs) => waitStateOn(page, pred, timeoutMs, "the bird", ms);
  const control = (s, name) => s.controls.find((c) => (typeof name === "string" ? c.name === name : name.test(c.name)));
  // Stage coordinates to page coordinates through the stage's fit in the canvas.
  const toPage = (x, y) => stageToPage(page, x, y);
  async function clickControl(name, what) {
    const [s] = await waitState((s) => control(s, name), 15000, what).catch(async (e) => {
      const now = await state();
      throw new Error(`${e.message} (scene ${now && now.scene}; controls: ${now && now.controls.map((c) => c.name).join(", ")})`);
    });
    const c = control(s, name);
    const [px, py] = await toPage(c.x + c.w / 2, c.y + c.h / 2);
    await page.mouse.click(px, py);
    return c;
  }
  const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

  // Tabs the game opens are recorded, not opened.
  await page.evaluateOnNewDocument(() => {
    window.__opened = [];
    window.open = (...a) => { window.__opened.push(a); return null; };
  });

  // 1. The page and its first frame.
  const started = Date.now();
  await page.goto(origin + "/", { waitUntil: "load" });
  let [s, firstFrameAt] = await waitState((s) => s.scene !== 9999, 30000, "the first scene");
  figures.firstFrameMs = Math.round(firstFrameAt);
  check("the page starts the game", s.scene >= 0, `scene ${s.scene} after ${figures.firstFrameMs} ms`);
  check("the canvas fills the game area", await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return c.clientWidth === innerWidth && c.clientHeight === innerHeight && c.width >= c.clientWidth;
  }));

  // 2. The title, after the intro clip.
  let titleAt;
  [s, titleAt] = await waitState((s) => s.scene === 1, 60000, "the title");
  figures.titleFirstFrameMs = Math.round(titleAt);
  check("the intro hands over to the title", s.scene === 1, `${figures.titleFirstFrameMs} ms after load`);
  await sleep(500);
  await page.screenshot({ path: join(out, "title.png") });

  const audio = () => page.evaluate(() => (window.Module.SDL2 && window.Module.SDL2.audioContext
                                              ? window.Module.SDL2.audioContext.state : "none"));
  const silent = await audio();

  // Focus: a lost focus silences the title's music; its return starts it again.
  await page.evaluate(() => window.dispatchEvent(new Event("blur")));
  const [lost] = await waitState((s) => s.sound.music.every((m) => m.paused) || !s.sound.music.length, 3000, "the focus loss");
  await page.evaluate(() => window.dispatchEvent(new Event("focus")));
  const [back] = await waitState((s) => s.sound.music.some((m) => m.name === "GAME_Intro" && !m.paused), 3000, "the focus return");
  check("a lost focus stops the title music and its return restarts it", lost && back);

  // Downloads go through the browser's fetch.
  const fetchOutcome = async (url, https) => {
    await page.evaluate((u, h) => window.Module.ccall("plumeroc_fetch", null, ["string", "number"], [u, h]), url, https);
    for (let i = 0; i < 300; i++) {
      const r = await page.evaluate(() => window.Module.UTF8ToString(window.Module._plumeroc_fetch_result()));
      if (r) return r;
      await sleep(10);
    }
    return "nothing";
  };
  const size = readFileSync(join(site, "index.html")).length;
  let got = await fetchOutcome(origin + "/index.html", 0);
  check("a download through fetch delivers the whole body", got === `complete ${size}`, got);
  got = await fetchOutcome(origin + "/no-such-file", 0);
  check("a missing file is an I/O error", /^io HTTP 404/.test(got), got);
  got = await fetchOutcome(origin + "/index.html", 1);
  check("an address that must be https and is not is refused", /^security /.test(got), got);

  // The other games screen: a tile opens its link in a new tab that cannot reach the game.
  await clickControl("others_btn", "the other games control");
  await waitState((s) => s.scene === 7, 5000, "the other games screen");
  await sleep(200);
  const sounding = await audio();
  check("sound waits for the first gesture", silent === "suspended" && sounding === "running",
        `${silent} before, ${sounding} after the first click`);
  await clickControl("iconArray[0]", "the first link tile");
  await sleep(300);
  const opened = await page.evaluate(() => window.__opened);
  check("a link tile opens a new tab with noopener", opened.length === 1 && opened[0][1] === "_blank" &&
        /noopener/.test(opened[0][2]) && /^https?:/.test(opened[0][0]), JSON.stringify(opened));
  await clickControl("back_btn", "the back control");
  await waitState((s) => s.scene === 1, 5000, "the title again");

  // 3. Play, then level 1.
  await clickControl("play_btn", "the play control");
  [s] = await waitState((s) => s.scene === 3, 10000, "the level select");
  check("play opens the level select", s.scene === 3);
  await sleep(600);  // the cards settle
  await clickControl("iconArray[0]", "the first level's card");
  [s] = await waitState((s) => s.scene === 4, 10000, "the level run");
  check("the first card opens level 1", s.scene === 4 && s.root.gameLevel === 0);

  // 4. The tutorial, skipped; then hold to climb and let go.
  await clickControl("skip_btn", "the skip control");
  [s] = await waitState((s) => !control(s, "skip_btn"), 5000, "the tutorial to go");
  check("skip ends the tutorial", !control(s, "skip_btn"));
  const run = (s) => s.run || {};
  // A skill item spent from the bar: progress that must outlive the page.
  s = await state();
  const counts = run(s).skillBar.counts.slice();
  await clickControl("skillItem0", "the first skill item");
  [s] = await waitState((s) => run(s).skillBar.counts[0] === counts[0] - 1, 3000, "the item spent");
  check("a skill item is spent from the bar", run(s).skillBar.counts[0] === counts[0] - 1,
        JSON.stringify(run(s).skillBar.counts));

  const before = run(s).LevelScore;
  const [cx, cy] = await toPage(240, 160);
  await page.mouse.move(cx, cy);
  let [s0] = await waitState(() => true, 1000, "the state");
  // The frame figures come from this stretch of play, with no one polling the page meanwhile.
  await page.evaluate(() => window.Module.UTF8ToString(window.Module._plumeroc_frame_cost(1)));
  const cpu0 = treeCpuTicks(browser.process().pid);
  // Held until the bird is well up (at most 1.5 s), then let go until it is well down.
  const y0 = run(s0).hero.y;
  await page.mouse.down();
  const [s1] = await waitStateEvery(50, (s) => run(s).hero.y < y0 - 10, 1500).catch(() => state().then((s) => [s]));
  await page.mouse.up();
  // It goes on up a little (its speed), then falls: lower than its highest point by 10.
  let y1 = run(s1).hero.y;
  const falls = (s) => { y1 = Math.min(y1, run(s).hero.y); return run(s).hero.y > y1 + 10; };
  await waitStateEvery(50, falls, 2000).catch(() => null);
  figures.runFrame = JSON.parse(await page.evaluate(() => window.Module.UTF8ToString(window.Module._plumeroc_frame_cost(0))));
  figures.runFrame.browserCpuMsPerFrame = ((treeCpuTicks(browser.process().pid) - cpu0) * 10) / figures.runFrame.frames;
  const [s2] = await waitState(() => true, 1000, "the state");
  check("holding climbs and letting go falls", run(s1).hero.y < y0 - 10 && run(s2).hero.y > y1 + 10,
        `y ${y0.toFixed(1)} -> ${run(s1).hero.y.toFixed(1)} held, highest ${y1.toFixed(1)} -> ` +
        `${run(s2).hero.y.toFixed(1)} let go`);

  // Fly on for a while as a player would, holding below the middle and letting go above it.
  await page.mouse.move(cx, cy);
  let down = false;
  for (const until = Date.now() + 2000; Date.now() < until;) {
    s = await state();
    const y = run(s).hero.y;
    if (process.env.DEBUG) console.log("y", y.toFixed(1), run(s).gameState, run(s).liveBursts, s.t.toFixed(0));
    if (!down && y > 160) { await page.mouse.down(); down = true; }
    if (down && y < 150) { await page.mouse.up(); down = false; }
    await sleep(5);
  }
  if (down) await page.mouse.up();
  s = await state();
  check("the score counter rises while the bird flies", run(s).gameState === 0 && run(s).LevelScore > (before ?? 0),
        `${before} -> ${run(s).LevelScore} (counter ${run(s).counter}, state ${run(s).gameState})`);
  await page.screenshot({ path: join(out, "level.png") });

  // 5. Escape is Back: the run pauses behind the pause board, which slides in.
  await page.keyboard.press("Escape");
  [s] = await waitState((s) => s.root.worldPause && run(s).pauseBoard.boardOn, 3000, "the pause");
  const x0 = run(s).pauseBoard.x;
  await sleep(800);
  s = await state();
  const x1 = run(s).pauseBoard.x;
  check("Escape pauses the run and the pause board slides in", s.root.worldPause && x1 < x0 && x1 < 480,
        `board x ${x0.toFixed(1)} -> ${x1.toFixed(1)}`);
  await page.screenshot({ path: join(out, "paused.png") });

  // 6. A reload keeps the progress: the store was written at the start and on the way.
  const saved = () => page.evaluate(() => {
    const M = window.Module;
    return M && M.calledRun ? JSON.parse(M.UTF8ToString(M._plumeroc_saved())) : null;
  });
  const kept = await saved();
  await page.reload({ waitUntil: "load" });
  await waitState((s) => s.scene !== 9999, 30000, "the game after the reload");
  const again = await saved();
  check("a reload finds the saved progress", kept && again && kept.GoodsState[1][0] === counts[0] - 1 &&
        JSON.stringify(kept) === JSON.stringify(again), JSON.stringify(again));

  // Back on the title leaves the game: the page says so.
  await waitState((s) => s.scene === 1, 30000, "the title after the reload");
  await page.keyboard.press("Escape");
  await sleep(300);
  const ended = await page.$eval("#message", (m) => (m.hidden ? "" : m.textContent));
  check("Escape on the title ends the game and the page says so", /has ended/.test(ended), ended);

} catch (e) {
  check("the walk through the game", false, e.message);
  if (process.env.DEBUG) console.log(e.stack);
}
check("nothing is loaded from another origin", foreign.length === 0, foreign.join(" "));

// A high-density screen and a resized window: the canvas follows the game area, at the
// screen's own pixel density.
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 500, deviceScaleFactor: 2, hasTouch: true });
  await page.goto(origin + "/", { waitUntil: "load" });
  await waitStateOn(page, (s) => s.scene !== 9999, 30000, "the game on a dense screen");
  const size = () => page.evaluate(() => {
    const c = document.getElementById("canvas");
    return [c.clientWidth, c.clientHeight, c.width, c.height];
  });
  await new Promise((ok) => setTimeout(ok, 200));
  const first = await size();
  await page.setViewport({ width: 600, height: 420, deviceScaleFactor: 2, hasTouch: true });
  await new Promise((ok) => setTimeout(ok, 300));
  const second = await size();
  check("the canvas follows the game area at the screen's density",
        String(first) === "800,500,1600,1000" && String(second) === "600,420,1200,840",
        `${first} then ${second}`);
  // A finger works the controls as the pointer does on a phone.
  const [t] = await waitStateOn(page, (s) => s.scene === 1 && s.controls.some((c) => c.name === "play_btn"),
                                30000, "the title on a touch screen");
  const b = t.controls.find((c) => c.name === "play_btn");
  const [tx, ty] = await stageToPage(page, b.x + b.w / 2, b.y + b.h / 2);
  await page.touchscreen.tap(tx, ty);
  const [u] = await waitStateOn(page, (s) => s.scene === 3, 5000, "the level select by touch");
  check("a tap of a finger works the controls", u.scene === 3);
  await page.close();
} catch (e) {
  check("the canvas follows the game area at the screen's density", false, e.message);
}

// A browser without WebGL: a clear message on the page, not a blank canvas. The page learns it
// once the warm-up worker is done, which here waits until the game has started without WebGL:
// the game then stops, takes its frames away, and the message keeps its retry.
try {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return /webgl/.test(kind) ? null : get.call(this, kind, ...rest);
    };
  });
  await holdWarmUp(page);
  await page.goto(origin + "/", { waitUntil: "load" });
  await softwareFrameShown(page, 30000);
  await releaseWarmUp(page);
  await page.waitForFunction(() => !document.getElementById("message").hidden, { timeout: 30000 });
  await page.waitForFunction(() => document.querySelectorAll("canvas").length === 1, { timeout: 5000 });
  const got = await page.evaluate(() => ({ text: document.getElementById("message").textContent,
                                           retry: !document.getElementById("retry").hidden }));
  check("without WebGL the page says so", /needs WebGL/.test(got.text) && got.retry, JSON.stringify(got));
  await page.close();
} catch (e) {
  check("without WebGL the page says so", false, e.message);
}

// A browser that keeps nothing (private browsing): one console line, and the game plays on.
try {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, "indexedDB", { get() { throw new Error("denied"); } });
  });
  await page.goto(origin + "/", { waitUntil: "load" });
  const [s] = await waitStateOn(page, (s) => s.scene !== 9999, 30000, "the game without storage");
  const said = lines.filter((l) => /^store: /.test(l));
  check("without storage the game plays on in memory, saying so once",
        s.scene >= 0 && said.length === 1 && /in memory/.test(said[0]), said.join(" | "));
  await context.close();
} catch (e) {
  check("without storage the game plays on in memory, saying so once", false, e.message);
} finally {
  writeFileSync(join(out, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
  writeFileSync(join(out, "console.txt"), consoleLines.join("\n") + "\n");
  await browser.close();
  server.close();
  if (out !== work) rmSync(work, { recursive: true, force: true });
}
process.exit(summary());
