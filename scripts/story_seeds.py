#!/usr/bin/env python3
"""Plays every story level under the autopilot with N seeds drawn at random and prints the seeds,
the wins and the game time per level.

    scripts/story_seeds.py [--seeds N] [--levels 1-30] [--jobs J] [--seconds S] [--bin PATH]

Every run starts from a fresh install (an empty data folder) and ends with the level (status 10
won, 11 lost) or after --seconds of game time (counted as lost). Exits 1 when any run was lost.
"""
import argparse
import concurrent.futures
import os
import random
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LINE = re.compile(r"Level (won|lost) after ([0-9.]+) s of game time")


def levels(text):
    out = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        out.extend(range(int(a), int(b or a) + 1))
    return out


def play(binary, level, seed, seconds):
    with tempfile.TemporaryDirectory(prefix="tanks-seeds-") as data:
        run = subprocess.run(
            [binary, "--headless", "--autopilot", "--level", str(level), "--seed", str(seed),
             "--seconds", str(seconds), "--data-dir", data],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
            env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
    found = LINE.findall(run.stdout)
    won = run.returncode == 10
    time = float(found[-1][1]) if found else float(seconds)
    return level, seed, won, time, run.returncode


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--seeds", type=int, default=10)
    p.add_argument("--levels", default="1-30")
    # Half the cores, and no more than six: the machine is shared.
    p.add_argument("--jobs", type=int, default=max(1, min(6, (os.cpu_count() or 2) // 2)))
    p.add_argument("--seconds", type=float, default=240, help="game time a run may take")
    p.add_argument("--bin", default=os.path.join(ROOT, "build", "app", "tanks"))
    p.add_argument("--seed-list", default="", help="comma-separated seeds instead of random ones")
    a = p.parse_args()
    seeds = ([int(s) for s in a.seed_list.split(",")] if a.seed_list else
             [random.SystemRandom().randrange(1, 2**31) for _ in range(a.seeds)])
    todo = [(lv, s) for lv in levels(a.levels) for s in seeds]
    results = {}
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for level, seed, won, time, status in pool.map(
                lambda t: play(a.bin, t[0], t[1], a.seconds), todo):
            results[(level, seed)] = (won, time, status)

    print("seeds: " + " ".join(str(s) for s in seeds))
    print(f"{'level':>5} {'wins':>7} {'mean s':>7} {'max s':>7}  lost (seed: status, s)")
    lost_any = False
    for level in levels(a.levels):
        runs = [results[(level, s)] for s in seeds]
        wins = [t for won, t, _ in runs if won]
        lost = [f"{s}: {st}, {t:.0f}" for s, (won, t, st) in zip(seeds, runs) if not won]
        lost_any = lost_any or bool(lost)
        mean = sum(wins) / len(wins) if wins else 0
        top = max(wins) if wins else 0
        print(f"{level:>5} {len(wins):>3}/{len(runs):<3} {mean:>7.1f} {top:>7.1f}  " +
              "; ".join(lost))
    total = sum(1 for won, _, _ in results.values() if won)
    print(f"won {total} of {len(results)}")
    return 1 if lost_any else 0


if __name__ == "__main__":
    sys.exit(main())
