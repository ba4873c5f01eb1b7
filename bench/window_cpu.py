#!/usr/bin/env python3
"""The game's processor time in a window against a bare window that redraws, in interleaved rounds.

    python3 bench/window_cpu.py [BUILD_DIR] [--runs N] [--seconds S] [--floor-software]

Each round runs, in an order that rotates from round to round, the floor (build/bench/bare_window
--seconds S: a bare SDL2 window clearing and presenting every frame) and the game measuring itself
in a window (build/bench/bench_window): the level select at rest and the title (its bird flying),
both with SDL_AUDIODRIVER=dummy and once more with the audio device; a level run flown by a simple
pilot, then its pause fade; a lost run's result board and its count-up. Prints the medians over the
rounds: processor time per wall second against the floor's for the menus, processor time per
presented frame against the floor's for the run, the run's frame rate and present intervals, the
presents against the ticks, and the presents against the changes of the pause fade and the board.
The targets: level select <= 0.25x, title <= 1.0x, a run frame <= 1.5x, every tick presented with
the intervals' p99 <= 40 ms and none over 60 ms. Without a display it runs under Xvfb.
"""

import argparse
import os
import statistics
import subprocess
import sys

from display import ensure_display


def run(cmd, env):
    out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, text=True)
    for line in out.stdout.splitlines():
        if line.startswith("bench: "):
            words = line.split()[1:]
            d = {words[i]: words[i + 1] for i in range(0, len(words) - 1, 2)}
            return {k: (v if k == "mode" else float(v)) for k, v in d.items()}
    sys.exit(f"{' '.join(cmd)} failed (exit {out.returncode}):\n{out.stderr[-3000:]}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default="build")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--seconds", type=float, default=4)
    ap.add_argument("--floor-software", action="store_true",
                    help="the floor draws with SDL's software renderer instead of SDL's choice")
    a = ap.parse_args()

    ensure_display()

    bare = os.path.join(a.build, "bench", "bare_window")
    game = os.path.join(a.build, "bench", "bench_window")
    secs = str(a.seconds)
    quiet = dict(os.environ, SDL_AUDIODRIVER="dummy")
    loud = dict(os.environ)
    floor_cmd = [bare, "--seconds", secs] + (["--software"] if a.floor_software else [])
    jobs = [
        ("floor", floor_cmd, quiet),
        ("levels", [game, "levels", "--seconds", secs], quiet),
        ("title", [game, "title", "--seconds", secs], quiet),
        ("levels+audio", [game, "levels", "--seconds", secs], loud),
        ("title+audio", [game, "title", "--seconds", secs], loud),
        ("run", [game, "run", "--seconds", secs], quiet),
        ("board", [game, "board", "--seconds", "2.5"], quiet),
    ]
    results = {name: [] for name, _, _ in jobs}
    for r in range(a.runs):
        order = jobs[r % len(jobs):] + jobs[:r % len(jobs)]
        for name, cmd, env in order:
            results[name].append(run(cmd, env))
        print(f"round {r + 1} of {a.runs} done", file=sys.stderr)

    med = lambda name, key: statistics.median(x[key] for x in results[name])
    per_s = lambda name: statistics.median(x["cpu_ms"] / x["wall_ms"] * 1000 for x in results[name])
    per_frame = lambda name: statistics.median(x["cpu_ms"] / max(x["presents"], 1)
                                               for x in results[name])
    floor_s, floor_f = per_s("floor"), per_frame("floor")
    ok = True

    def line(label, value, target=None):
        nonlocal ok
        mark = ""
        if target is not None:
            met = value <= target
            ok &= met
            mark = f"  (target <= {target}x: {'met' if met else 'MISSED'})"
        print(f"{label:<44} {value:6.2f}x{mark}")

    print(f"floor: {floor_s:.1f} ms of processor a second, {floor_f:.2f} ms a frame, "
          f"{med('floor', 'presents') / a.seconds:.1f} fps")
    line("level select at rest, per second", per_s("levels") / floor_s, 0.25)
    line("title, its bird flying, per second", per_s("title") / floor_s, 1.0)
    line("level select with an audio device", per_s("levels+audio") / floor_s)
    line("title with an audio device", per_s("title+audio") / floor_s)
    print(f"  presents at rest: level select {med('levels', 'presents'):.0f}, "
          f"title {med('title', 'presents'):.0f} in {a.seconds} s")
    line("level-run frame, per presented frame", per_frame("run") / floor_f, 1.5)
    worst_unseen = max(x["unseen"] for x in results["run"])
    worst_gap = max(x["max"] for x in results["run"])
    p99 = med("run", "p99")
    print(f"  run: {per_frame('run'):.2f} ms a frame, {med('run', 'presents') / a.seconds:.1f} fps, "
          f"intervals p50 {med('run', 'p50'):.1f} p99 {p99:.1f} max {worst_gap:.1f} ms; "
          f"presents {med('run', 'presents'):.0f} for {med('run', 'ticks'):.0f} ticks, "
          f"ticks never shown (worst round) {worst_unseen:.0f}")
    ok &= p99 <= 40 and worst_gap <= 60 and worst_unseen == 0
    print(f"  a 1 s pause fade: {med('run', 'phase_presents'):.0f} presents for "
          f"{med('run', 'phase_changes'):.0f} changes")
    print(f"  a lost run's board (2.5 s): {med('board', 'phase_presents'):.0f} presents for "
          f"{med('board', 'phase_changes'):.0f} changes")
    print("all targets met" if ok else "some targets missed")


if __name__ == "__main__":
    main()
