// Two pages of the game on one browser profile: the first holds the store; the second shows the
// saved progress, plays in memory, says so once on the console, and never writes the store back,
// so nothing the first page saved is lost. Ends with the line "N passed, N failed".
//
//   node web/test/two_pages_test.mjs SITE_DIR

import { createServer } from "node:http";
import { mkdtempSync, readFileSync, statSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, normalize, resolve, sep } from "node:path";
import puppeteer from "puppeteer-core";

const site = resolve(process.argv[2] || "build-web/site");
const work = mkdtempSync(join(tmpdir(), "plumeroc-two-pages-"));
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";

let passed = 0, failed = 0;
function check(name, ok, detail = "") {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${name}${detail ? ": " + detail : ""}`);
}

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm" };
const server = createServer((req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname));
  const file = join(site, path === sep || path === "/" ? "index.html" : path);
  try {
    if (!file.startsWith(site + sep) || !statSync(file).isFile()) throw new Error("no");
    res.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream",
                         "Cache-Control": "no-store" });
    res.end(readFileSync(file));
  } catch {
    res.writeHead(404).end("not found");
  }
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: join(work, "profile"),  // one profile: one IndexedDB for every page
  args: ["--headless=new", "--no-sandbox", "--enable-unsafe-swiftshader", "--use-gl=angle",
         "--use-angle=swiftshader", "--window-size=960,640", "--no-first-run"],
  defaultViewport: { width: 960, height: 640 },
});

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const held = /another page of the game holds the saved progress/;

// A page of the game with its console lines and its state.
async function open() {
  const page = await browser.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  await page.goto(origin + "/", { waitUntil: "load" });
  const state = () => page.evaluate(() => {
    const M = window.Module;
    const s = M && M.calledRun ? M.UTF8ToString(M._plumeroc_state()) : "";
    return s ? JSON.parse(s) : null;
  });
  const waitState = async (pred, timeoutMs, what) => {
    for (const until = Date.now() + timeoutMs; ; await sleep(20)) {
      const s = await state();
      if (s && pred(s)) return s;
      if (Date.now() > until) throw new Error("timed out waiting for " + what);
    }
  };
  const control = (s, name) => s.controls.find((c) => c.name === name);
  const click = async (name) => {
    const s = await waitState((s) => control(s, name), 15000, name);
    const c = control(s, name);
    const b = await page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height };
    });
    await page.mouse.click(b.x + ((c.x + c.w / 2) * b.w) / 480, b.y + ((c.y + c.h / 2) * b.h) / 320);
  };
  const saved = () => page.evaluate(() => JSON.parse(window.Module.UTF8ToString(window.Module._plumeroc_saved())));
  const holds = () => page.evaluate(() => window.Module.plumerocStoreHeld);
  await waitState((s) => s.scene !== 9999, 30000, "the game");
  return { page, lines, state, waitState, click, saved, holds };
}

try {
  const a = await open();
  const first = await a.saved();
  check("the first page holds the store", (await a.holds()) === true && !a.lines.some((l) => held.test(l)));

  const b = await open();
  await b.page.bringToFront();
  check("the second page shows the saved progress", JSON.stringify(await b.saved()) === JSON.stringify(first));
  check("the second page says once that it plays in memory",
        (await b.holds()) === false && b.lines.filter((l) => held.test(l)).length === 1, b.lines.join(" | "));

  // Each page spends a skill item, the first page first; then the first page closes and the
  // second one, which read the progress before the first page's purchase, goes on.
  const spend = async (p, item) => {
    await p.page.bringToFront();
    await p.waitState((s) => s.scene === 1, 60000, "the title");
    await p.click("play_btn");
    await p.waitState((s) => s.scene === 3, 10000, "the level select");
    await sleep(600);
    await p.click("iconArray[0]");
    await p.waitState((s) => s.scene === 4, 10000, "the level run");
    await p.click("skip_btn");
    await p.waitState((s) => !s.controls.some((c) => c.name === "skip_btn"), 5000, "the tutorial to go");
    const counts = (await p.state()).run.skillBar.counts.slice();
    await p.click("skillItem" + item);
    return p.waitState((s) => s.run.skillBar.counts[item] === counts[item] - 1, 3000, "the item spent")
      .then(() => true, () => false);
  };
  check("the first page spends an item", await spend(a, 0));
  await sleep(500);
  const firstSaved = await a.saved();
  await a.page.close({ runBeforeUnload: true });
  check("the second page plays on", await spend(b, 1));
  await sleep(500);
  await b.page.close({ runBeforeUnload: true });
  await sleep(500);

  // A page opened afterwards finds what the first page saved, untouched by the second.
  const c = await open();
  check("a later page holds the store again", (await c.holds()) === true);
  const after = await c.saved();
  check("the first page's purchase is kept: the second page wrote nothing back",
        firstSaved.GoodsState[1][0] === first.GoodsState[1][0] - 1 &&
          JSON.stringify(after) === JSON.stringify(firstSaved),
        `${JSON.stringify(firstSaved)} -> ${JSON.stringify(after)}`);
} catch (e) {
  check("the two pages run", false, e.message);
} finally {
  await browser.close();
  server.close();
  rmSync(work, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
