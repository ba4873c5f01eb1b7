// What the browser tests share: Debian's Chromium started headless with the software WebGL,
// and the checks that print "ok"/"FAIL" lines and the closing "N passed, N failed".

import puppeteer from "puppeteer-core";

export function launch(userDataDir, { args = [], viewport = null } = {}) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir,
    args: ["--headless=new", "--no-sandbox", "--enable-unsafe-swiftshader", "--use-gl=angle",
           "--use-angle=swiftshader", "--ignore-gpu-blocklist", "--no-first-run",
           "--no-default-browser-check", ...args],
    defaultViewport: viewport,
  });
}

export function checks() {
  let passed = 0, failed = 0;
  return {
    check(name, ok, detail = "") {
      if (ok) passed++;
      else failed++;
      console.log(`${ok ? "ok  " : "FAIL"} ${name}${detail ? ": " + detail : ""}`);
      return ok;
    },
    // Prints the closing line; the exit code to end with.
    summary() {
      console.log(`${passed} passed, ${failed} failed`);
      return failed ? 1 : 0;
    },
  };
}

// A browser slow to make its first WebGL context: the page's warm-up worker answers only when
// releaseWarmUp is called, and until then the page makes no context of its own.
export async function holdWarmUp(page) {
  await page.evaluateOnNewDocument(() => {
    window.Worker = function () {
      const w = { onmessage: null, onerror: null, terminate() {} };
      window.plumerocReleaseWarmUp = () => w.onmessage && w.onmessage({ data: true });
      return w;
    };
  });
}
export const releaseWarmUp = (page) => page.evaluate(() => window.plumerocReleaseWarmUp());
// The game has shown a frame drawn without WebGL.
export const softwareFrameShown = (page, timeout = 10000) =>
  page.waitForFunction(() => window.Module && window.Module.plumerocSoftware &&
                       window.Module.plumerocSoftware.shown > 0, { timeout });
