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
