#!/usr/bin/python3
"""The page's own copy of the assets, made as small as it can be without audible or visible loss.

    scripts/web/assets.py SRC_ASSETS OUT_DIR --chars-from DIR [DIR...]

- Every WAV becomes Ogg Vorbis (oggenc -q 4). A looping sound (the music) is checked after the
  encoding, and the build stops when it fails: the decoded Ogg keeps the WAV's exact sample count
  (no gap at the loop), follows the original closely (no shift), and its join of the last and
  first samples steps no more than the largest step anywhere else in it (no click).
- Every PNG goes through pngquant (quality 85-100, so nothing it cannot keep close is quantised)
  and then optipng, lossless; where quantising would lose too much it is only optimised.
- A font (.ttf) becomes a subset of the characters the game can draw: printable ASCII and
  Latin-1, and every other character found in the game's sources and text assets.
- Anything else is copied as it is; --note TEXT adds build.txt with TEXT (the game never reads
  it: a second build that differs in one asset, for the update test).
Files already made from an unchanged source are kept (the build runs this every time).
"""
import argparse
import array
import os
import shutil
import subprocess
import sys
import wave

LOOPING = {"GAME_Intro", "BG_SOUND01", "BG_SOUND02", "BG_SOUND03"}


def fresh(out, src):
    return os.path.exists(out) and os.path.getmtime(out) >= os.path.getmtime(src)


def run(*cmd, ok=(0,)):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if r.returncode not in ok:
        sys.exit(f"assets: {' '.join(cmd)} failed ({r.returncode}): {r.stderr.decode(errors='replace')}")
    return r


def samples_of(path, rate, channels):
    """The file's samples as signed 16-bit integers, decoded by sox."""
    raw = run("sox", path, "-t", "raw", "-e", "signed-integer", "-b", "16", "-r", str(rate),
              "-c", str(channels), "-").stdout
    a = array.array("h")
    a.frombytes(raw)
    if sys.byteorder == "big":
        a.byteswap()
    return a


def check_loop(wav_path, ogg_path, name):
    """Returns a one-line report, or stops the build when the loop would gap, shift or click."""
    with wave.open(wav_path) as w:
        rate, ch, n = w.getframerate(), w.getnchannels(), w.getnframes()
    a = samples_of(wav_path, rate, ch)
    b = samples_of(ogg_path, rate, ch)
    if len(b) != len(a):
        sys.exit(f"assets: {name} decodes to {len(b) // ch} samples, the WAV has {n}: the loop would gap")
    sig = sum(x * x for x in a) or 1
    err = sum((x - y) * (x - y) for x, y in zip(a, b))
    import math
    db = 10 * math.log10(err / sig) if err else -200.0
    if db > -15:
        sys.exit(f"assets: {name} differs from its WAV by {db:.1f} dB: shifted or damaged")
    # The join (last sample to first) against the steps inside the file, on the decoded sound.
    steps = [abs(b[i + ch] - b[i]) for i in range(len(b) - ch)]
    largest = max(steps) if steps else 0
    seam = max(abs(b[c] - b[len(b) - ch + c]) for c in range(ch))
    if seam > largest:
        sys.exit(f"assets: {name} steps {seam} at its loop point, more than anywhere in it ({largest}): a click")
    return f"{name}: {n} samples, error {db:.1f} dB, loop step {seam / 32768:.3f} (largest {largest / 32768:.3f})"


def sound(src, out_dir, report):
    base = os.path.splitext(os.path.basename(src))[0]
    out = os.path.join(out_dir, base + ".ogg")
    if fresh(out, src):
        return
    tmp = out + ".tmp"
    run("oggenc", "-Q", "-q", "4", "-o", tmp, src)
    if base in LOOPING:
        report.append(check_loop(src, tmp, os.path.basename(out)))
    os.replace(tmp, out)


def picture(src, out_dir):
    out = os.path.join(out_dir, os.path.basename(src))
    if fresh(out, src):
        return
    tmp = out + ".tmp.png"
    # 99: the quality cannot be kept; 98: the result would be larger. Both keep the original.
    r = run("pngquant", "--quality", "85-100", "--speed", "1", "--strip", "--skip-if-larger",
            "--force", "--output", tmp, src, ok=(0, 98, 99))
    if r.returncode != 0:
        shutil.copyfile(src, tmp)
    run("optipng", "-quiet", "-o2", "-strip", "all", tmp)
    os.replace(tmp, out)


def characters(dirs):
    chars = set(chr(c) for c in range(0x20, 0x7F)) | set(chr(c) for c in range(0xA0, 0x100))
    for d in dirs:
        for root, _, files in os.walk(d):
            for f in files:
                if not f.endswith((".cpp", ".hpp", ".xml", ".json", ".txt", ".clip")):
                    continue
                try:
                    text = open(os.path.join(root, f), encoding="utf-8").read()
                except (UnicodeDecodeError, OSError):
                    continue
                chars.update(c for c in text if ord(c) > 0x7F and c.isprintable())
    return chars


def font(src, out, dirs):
    if fresh(out, src):
        return
    from fontTools import subset
    text = "".join(sorted(characters(dirs)))
    opts = subset.Options()
    opts.layout_features = ["*"]
    opts.name_IDs = ["*"]
    opts.notdef_outline = True
    f = subset.load_font(src, opts)
    s = subset.Subsetter(opts)
    s.populate(text=text)
    s.subset(f)
    tmp = out + ".tmp"
    subset.save_font(f, tmp, opts)
    os.replace(tmp, out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("src")
    ap.add_argument("out")
    ap.add_argument("--chars-from", nargs="+", default=[])
    ap.add_argument("--note", default="")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    report = []
    names = sorted(os.listdir(a.src))
    made = set()
    for n in names:
        src = os.path.join(a.src, n)
        if not os.path.isfile(src):
            continue
        if n.endswith(".wav"):
            sound(src, a.out, report)
            made.add(n[:-4] + ".ogg")
        elif n.endswith(".png"):
            picture(src, a.out)
            made.add(n)
        elif n.endswith(".ttf"):
            font(src, os.path.join(a.out, n), a.chars_from)
            made.add(n)
        else:
            out = os.path.join(a.out, n)
            if not fresh(out, src):
                shutil.copyfile(src, out)
            made.add(n)
    if a.note:
        note = os.path.join(a.out, "build.txt")
        if not os.path.exists(note) or open(note).read() != a.note + "\n":
            open(note, "w").write(a.note + "\n")
        made.add("build.txt")
    # What the source no longer has goes from the copy too.
    for n in os.listdir(a.out):
        if n not in made:
            os.remove(os.path.join(a.out, n))
    for line in report:
        print("loop ok: " + line)
    size = lambda d: sum(os.path.getsize(os.path.join(d, n)) for n in os.listdir(d))
    print(f"assets: {size(a.src)} -> {size(a.out)} bytes")


if __name__ == "__main__":
    main()
