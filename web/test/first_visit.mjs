// What a first visit costs, for two builds of the site in one run: the bytes on the wire from a
// gzip test server (the service worker's own fetches included: counted once it has kept the
// build), the page time of the first frame (the first scene) and of the title. A fresh browser
// profile each visit; the builds take turns; prints the medians as JSON.
//
//   node web/test/first_visit.mjs OLD_SITE NEW_SITE [--runs N]

import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { launch } from "./harness.mjs";
import { serve } from "./server.mjs";

const args = process.argv.slice(2);
const sites = { old: resolve(args[0]), new: resolve(args[1]) };
const runsAt = args.indexOf("--runs");
const runs = runsAt >= 0 ? Number(args[runsAt + 1]) : 3;
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

async function visit(site) {
  const server = await serve(site);
  const profile = mkdtempSync(join(tmpdir(), "plumeroc-visit-"));
  const browser = await launch(profile, { args: ["--window-size=960,640"], viewport: { width: 960, height: 640 } });
  try {
    const page = await browser.newPage();
    await page.goto(server.origin + "/", { waitUntil: "load" });
    const when = async (pred) => {
      for (const until = Date.now() + 60000; Date.now() < until;) {
        const got = await page.evaluate(() => {
          const M = window.Module;
          const s = M && M.calledRun && M._plumeroc_state ? M.UTF8ToString(M._plumeroc_state()) : "";
          return [s ? JSON.parse(s).scene : null, performance.now()];
        });
        if (got[0] !== null && pred(got[0])) return got[1];
        await sleep(10);
      }
      throw new Error("timed out");
    };
    const first = await when((s) => s !== 9999);
    const title = await when((s) => s === 1);
    // The service worker (where the site has one) has kept the build: its fetches are counted.
    const hasWorker = await page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return !!r;
    });
    if (hasWorker) {
      await page.waitForFunction(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        return r && r.active && !r.installing && !r.waiting;
      }, { timeout: 60000 });
    }
    await sleep(300);
    return { wire: server.wire(), first, title };
  } finally {
    await browser.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

const median = (a) => { const b = [...a].sort((x, y) => x - y); return b[b.length >> 1]; };
const got = { old: [], new: [] };
for (let i = 0; i < runs; i++)
  for (const k of ["old", "new"]) got[k].push(await visit(sites[k]));
const out = {};
for (const k of ["old", "new"])
  out[k] = { wireBytes: median(got[k].map((v) => v.wire)), firstFrameMs: Math.round(median(got[k].map((v) => v.first))),
             titleMs: Math.round(median(got[k].map((v) => v.title))), runs };
out.ratio = { wire: +(out.new.wireBytes / out.old.wireBytes).toFixed(3), firstFrame: +(out.new.firstFrameMs / out.old.firstFrameMs).toFixed(3) };
console.log(JSON.stringify(out, null, 2));
