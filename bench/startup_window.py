#!/usr/bin/env python3
"""The game's start-up in a window against a bare SDL2 window, side by side.

    python3 bench/startup_window.py [BUILD_DIR] [--runs N] [--frames F] [--game PROGRAM]
                                    [--with-picture]

Runs build/bare_window and build/plumeroc in turn N times (pairs, the order alternating), each
until F frames are drawn, and prints the medians of: the time from starting the process to its
first present, and the process's peak resident memory; then the medians of the pairwise
differences. Without a display it runs itself under Xvfb (xvfb-run).

--with-picture adds a third program to each round: the bare window also drawing one blended
300 x 160 picture each frame. Showing any picture at all costs the renderer memory of its own
(with Mesa's llvmpipe, the shader compiler's pages: about 13 MB), so the game's difference from
this one is what the game itself adds.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys

from display import ensure_display
import tempfile
import time


def run_once(cmd, frames, cwd, assets):
    env = dict(os.environ, PLUMEROC_FIRST_PRESENT="1", PLUMEROC_EXIT_AFTER_FRAMES=str(frames),
               PLUMEROC_ASSETS=assets)
    err = tempfile.TemporaryFile()
    start = time.monotonic_ns() / 1e6
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=err, env=env, cwd=cwd)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    err.seek(0)
    text = err.read().decode(errors="replace")
    first = None
    for line in text.splitlines():
        if line.startswith("first present: "):
            first = float(line.split(":", 1)[1]) - start
    if proc.returncode != 0 or first is None:
        sys.exit(f"{cmd[0]} failed (exit {proc.returncode}):\n{text}")
    return first, usage.ru_maxrss / 1024.0  # KiB -> MiB


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default="build")
    ap.add_argument("--runs", type=int, default=21)
    ap.add_argument("--frames", type=int, default=60)
    ap.add_argument("--game", help="the game program (default BUILD_DIR/plumeroc)")
    ap.add_argument("--with-picture", action="store_true",
                    help="also measure the bare window drawing one picture")
    a = ap.parse_args()

    ensure_display()

    build = os.path.abspath(a.build)
    bare = [os.path.join(build, "bench", "bare_window")]
    data = tempfile.mkdtemp(prefix="plumeroc-startup-")
    program = os.path.abspath(a.game) if a.game else os.path.join(build, "plumeroc")
    game = [program, "--data-dir", os.path.join(data, "data"),
            "--documents-dir", os.path.join(data, "docs"),
            "--update-url", "https://127.0.0.1:9/update.xml"]  # refused at once: no network
    results = {"bare": [], "game": []}
    programs = [("bare", bare), ("game", game)]
    if a.with_picture:
        results["picture"] = []
        programs.append(("picture", bare + ["--picture"]))
    try:
        for i in range(a.runs):
            order = list(programs)
            if i % 2:
                order.reverse()
            for name, cmd in order:
                results[name].append(run_once(cmd, a.frames, data, os.path.join(build, "assets")))
    finally:
        shutil.rmtree(data, ignore_errors=True)

    med = statistics.median
    print(f"{a.runs} paired runs, {a.frames} frames each")
    print(f"{'':6} {'first present ms':>17} {'peak MB':>9}")
    for name in results:
        firsts = [r[0] for r in results[name]]
        peaks = [r[1] for r in results[name]]
        print(f"{name:6} {med(firsts):17.1f} {med(peaks):9.1f}")
    dfirst = [g[0] - b[0] for b, g in zip(results["bare"], results["game"])]
    dpeak = [g[1] - b[1] for b, g in zip(results["bare"], results["game"])]
    print(f"{'diff':6} {med(dfirst):17.1f} {med(dpeak):9.1f}   (median of the pairs' differences)")
    if a.with_picture:
        dfirst = [g[0] - p[0] for p, g in zip(results["picture"], results["game"])]
        dpeak = [g[1] - p[1] for p, g in zip(results["picture"], results["game"])]
        print(f"{'-pic':6} {med(dfirst):17.1f} {med(dpeak):9.1f}   (the game less the window drawing a picture)")


if __name__ == "__main__":
    main()
