#!/usr/bin/env python3
"""Start-up of the game beside its peers, timed from outside in one run.

Each round starts, in a shuffled order, the release game, the bare SDL + GL
program (bare_window) and, when it is installed, the peer engine `love` with
the tiny program beside this script, all opening the same 1280 x 720
window. The swap probe preloaded into each process logs the clock and the
whole process's CPU at every presented frame and ends the process after the
second. The time is counted from just before the process is started.

Prints, per program, min/median/max of the milliseconds to the first and to
the second presented frame and the process CPU at the first, then the
ratios of the game to each peer (medians, and the medians of the ratios
taken inside each round).

Usage: measure_startup.py BUILD_DIR [--rounds N] [--cpus 0,1]
Needs a display (run under Xvfb) and SDL_AUDIODRIVER=dummy is set here.
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from peerrun import HEIGHT, WIDTH, game_home, probe_environment, read_swaps, spread

HERE = os.path.dirname(os.path.abspath(__file__))
FRAMES = 2


def programs(build, with_love):
    found = {
        "game": [os.path.join(build, "grisum")],
        "bare": [os.path.join(build, "bench", "bare_window"), str(WIDTH), str(HEIGHT), str(FRAMES)],
    }
    if with_love and shutil.which("love"):
        found["love"] = ["love", os.path.join(HERE, "love")]
    return found


def run_once(command, probe, root, cpus):
    """Seconds to each presented frame and the process CPU at each."""
    log = os.path.join(root, "swaps.log")
    if os.path.exists(log):
        os.remove(log)
    env = probe_environment(probe, log, root, FRAMES)
    if cpus:
        command = ["taskset", "-c", cpus] + command
    start = time.monotonic()
    done = subprocess.run(command, env=env, cwd=os.path.dirname(command[-1]) or None,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    frames = [(wall - start, cpu) for wall, cpu in read_swaps(log)]
    if done.returncode != 0 or len(frames) < FRAMES:
        raise RuntimeError(f"{command[0]} ended with {done.returncode} after {len(frames)} frames")
    return frames


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="the release build folder (holds grisum and bench/)")
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--cpus", default="", help="taskset CPU list for every process, e.g. 0,1")
    parser.add_argument("--no-love", action="store_true", help="leave the peer engine out")
    args = parser.parse_args()
    if not 1 <= args.rounds <= 1000:
        sys.exit("rounds must be 1 to 1000")

    args.build = os.path.abspath(args.build)
    probe = os.path.join(args.build, "bench", "libswap_probe.so")
    table = programs(args.build, not args.no_love)
    results = {name: [] for name in table}
    with tempfile.TemporaryDirectory(prefix="grisum-startup-") as root:
        game_home(root)
        # One unmeasured start of each fills the file caches alike.
        for command in table.values():
            run_once(command, probe, root, args.cpus)
        for _ in range(args.rounds):
            order = list(table)
            random.shuffle(order)
            for name in order:
                results[name].append(run_once(table[name], probe, root, args.cpus))

    print(f"{'program':8} {'first frame ms (min median max)':>34} {'second frame ms':>28} {'CPU ms at first':>28}")
    for name, runs in results.items():
        first = [run[0][0] * 1000 for run in runs]
        second = [run[1][0] * 1000 for run in runs]
        cpu = [run[0][1] * 1000 for run in runs]
        print(f"{name:8} {spread(first):>34} {spread(second):>28} {spread(cpu):>28}")
    game = results["game"]
    for peer, frame in (("bare", 0), ("love", 1)):
        if peer not in results:
            continue
        ratios = [g[0][0] / p[frame][0] for g, p in zip(game, results[peer])]
        print(f"game first frame / {peer} {'first' if frame == 0 else 'second'} frame: "
              f"min {min(ratios):.2f} median {statistics.median(ratios):.2f} max {max(ratios):.2f}")


if __name__ == "__main__":
    main()
