#!/usr/bin/python3
"""Finishes the site after the link: the icons, the manifest, and index.html and sw.js stamped
with the build's content hash and the exact sizes of its files.

    scripts/web/site.py SITE_DIR --web web --artgen PATH_TO_ARTGEN

The icons come from the art tool (--icon SIZE FILE, --icon-maskable SIZE FILE); an art tool
without them gets a plain placeholder of the palette's colours, so the site stays whole.
"""
import argparse
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import zlib

INK, ACCENT = (0x2B, 0x2D, 0x42), (0xEF, 0x83, 0x54)
ICONS = [("icon-192.png", 192, "--icon"), ("icon-512.png", 512, "--icon"),
         ("icon-maskable-512.png", 512, "--icon-maskable")]


def placeholder(path, size, maskable):
    """A disc of the accent on the ink; a maskable one keeps it inside the middle 80 %."""
    r = size * (0.32 if maskable else 0.42)
    c = (size - 1) / 2
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows += bytes(ACCENT if (x - c) ** 2 + (y - c) ** 2 <= r * r else INK)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def icons(site, artgen):
    d = os.path.join(site, "icons")
    os.makedirs(d, exist_ok=True)
    for name, size, flag in ICONS:
        out = os.path.join(d, name)
        ok = False
        if artgen and os.path.exists(artgen):
            r = subprocess.run([artgen, flag, str(size), out], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
            ok = r.returncode == 0 and os.path.exists(out)
        if not ok:
            placeholder(out, size, flag == "--icon-maskable")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("site")
    ap.add_argument("--web", required=True)
    ap.add_argument("--artgen", default="")
    a = ap.parse_args()
    site, web = a.site, a.web
    for f in ("plumeroc.js", "plumeroc.wasm", "plumeroc.data"):
        if not os.path.isfile(os.path.join(site, f)):
            sys.exit(f"site: {f} is missing in {site}")
    icons(site, a.artgen)
    shutil.copyfile(os.path.join(web, "manifest.webmanifest"), os.path.join(site, "manifest.webmanifest"))
    json.load(open(os.path.join(site, "manifest.webmanifest")))  # stops on a broken manifest
    shutil.copyfile(os.path.join(web, "glwarm.js"), os.path.join(site, "glwarm.js"))

    files = ["plumeroc.js", "plumeroc.wasm", "plumeroc.data", "glwarm.js", "manifest.webmanifest"]
    files += ["icons/" + n for n, _, _ in ICONS]
    h = hashlib.sha256()
    for f in files:
        h.update(f.encode() + b"\0" + open(os.path.join(site, f), "rb").read())
    for f in ("index.html", "sw.js"):
        h.update(open(os.path.join(web, f), "rb").read())
    digest = h.hexdigest()[:12]
    size = lambda f: os.path.getsize(os.path.join(site, f))

    page = open(os.path.join(web, "index.html"), encoding="utf-8").read()
    page = (page.replace("@HASH@", digest).replace("@WASM_SIZE@", str(size("plumeroc.wasm")))
            .replace("@DATA_SIZE@", str(size("plumeroc.data"))))
    open(os.path.join(site, "index.html"), "w", encoding="utf-8").write(page)

    listed = {f: size(f) for f in ["index.html"] + files}
    worker = open(os.path.join(web, "sw.js"), encoding="utf-8").read()
    worker = worker.replace("@HASH@", digest).replace("@FILES@", json.dumps(listed, indent=2))
    open(os.path.join(site, "sw.js"), "w", encoding="utf-8").write(worker)
    print(f"site: build {digest}, " + ", ".join(f"{f} {n}" for f, n in listed.items()))


if __name__ == "__main__":
    main()
