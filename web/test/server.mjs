// The browser tests' loopback server on 127.0.0.1: one site folder (which can be switched), as a
// usual static host serves it: gzip where the browser accepts it, ETags and revalidation. It
// counts the bytes it sends (what a visit costs on the wire), and can be told to act up: go
// offline (every connection dropped), miss a file (404) or cut one short (half of it, then the
// connection closes).

import { createServer } from "node:http";
import { readdirSync, readFileSync, statSync } from "node:fs";
import { createHash } from "node:crypto";
import { gzipSync } from "node:zlib";
import { extname, join, normalize, resolve, sep } from "node:path";

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
                ".png": "image/png" };
const squeezable = new Set([".html", ".js", ".wasm", ".data", ".webmanifest"]);

export async function serve(siteDir) {
  const s = {
    site: resolve(siteDir),
    offline: false,
    missing: new Set(),
    cut: new Set(),
    closedBytes: 0,
    requests: [],       // the paths asked for, with their query
  };
  const cache = new Map();  // file -> { mtime, body, gz, etag }
  const load = (file) => {
    const st = statSync(file);
    const had = cache.get(file);
    if (had && had.mtime === st.mtimeMs && had.size === st.size) return had;
    const body = readFileSync(file);
    const e = { mtime: st.mtimeMs, size: st.size, body, etag: '"' + createHash("sha1").update(body).digest("hex").slice(0, 16) + '"' };
    if (squeezable.has(extname(file))) e.gz = gzipSync(body, { level: 6 });
    cache.set(file, e);
    return e;
  };
  // Compressed ahead, as a host that keeps its files compressed: the first request waits on no
  // compression.
  s.warm = (dir = s.site) => {
    for (const e of readdirSync(dir, { withFileTypes: true, recursive: true }))
      if (e.isFile()) load(join(e.parentPath ?? e.path, e.name));
  };
  s.warm();
  const sockets = new Set();
  s.server = createServer((req, res) => {
    if (s.offline) { req.socket.destroy(); return; }
    const url = new URL(req.url, "http://x");
    s.requests.push(url.pathname + url.search);
    const path = normalize(decodeURIComponent(url.pathname));
    const name = path === sep || path === "/" ? "index.html" : path.slice(1);
    const file = join(s.site, name);
    let e;
    try {
      if (s.missing.has(name) || !file.startsWith(s.site + sep) || !statSync(file).isFile()) throw new Error("no");
      e = load(file);
    } catch {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
      return;
    }
    const headers = { "Content-Type": types[extname(file)] || "application/octet-stream", "ETag": e.etag,
                      "Cache-Control": "no-cache", "Vary": "Accept-Encoding" };
    if (req.headers["if-none-match"] === e.etag) { res.writeHead(304, headers).end(); return; }
    let body = e.body;
    if (e.gz && /\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
      body = e.gz;
      headers["Content-Encoding"] = "gzip";
    }
    headers["Content-Length"] = body.length;
    res.writeHead(200, headers);
    if (s.cut.has(name)) {
      res.write(body.subarray(0, body.length >> 1), () => res.destroy());
      return;
    }
    res.end(body);
  });
  s.server.on("connection", (sock) => {
    sockets.add(sock);
    sock.on("close", () => { s.closedBytes += sock.bytesWritten; sockets.delete(sock); });
  });
  await new Promise((ok) => s.server.listen(0, "127.0.0.1", ok));
  s.origin = `http://127.0.0.1:${s.server.address().port}`;
  // Bytes sent on the wire so far (headers and bodies), all connections.
  s.wire = () => { let n = s.closedBytes; for (const k of sockets) n += k.bytesWritten; return n; };
  s.goOffline = (off = true) => { s.offline = off; if (off) for (const k of sockets) k.destroy(); };
  s.close = () => { for (const k of sockets) k.destroy(); s.server.close(); };
  return s;
}
