#!/usr/bin/env python3
"""Start-up of the game beside its peers, timed from outside in one run.

Each round starts, in a shuffled order, the release game, the bare SDL + GL
program (bare_window) and, when it is installed, the peer engine `love` with
the tiny program beside this script, all opening the same 1280 x 720
window. The swap probe preloaded into each process logs the clock and the
whole process's CPU at every presented frame and ends the process after the
second. The time is counted from just before the process is started.

What counts is each program's frame with everything loaded: for the game
its second presented frame (the first is the black frame it shows as soon as
its render device opens, before any content is loaded), for the bare program
its first and for the peer engine its second. Prints, per program,
min/median/max of the milliseconds to its first and second presented frames
and to its loaded frame, with the process CPU by the loaded frame, then the
game's loaded frame against each peer's (the ratios taken inside each round).

Usage: measure_startup.py BUILD_DIR [--rounds N] [--cpus 0,1]
Needs a display (run under Xvfb) and SDL_AUDIODRIVER=dummy is set here. The
screen should be larger than the window (e.g. 1920 x 1080): on one of
exactly 1280 x 720 the game's window covers the desktop and is made
fullscreen on it, which no peer does, and with no window manager to answer
SDL waits 100 ms for one.
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

from peerrun import HEIGHT, WIDTH, game_home, probe_environment, ratio_line, read_swaps, spread

HERE = os.path.dirname(os.path.abspath(__file__))
FRAMES = 2
# The index of each program's frame with everything loaded among its presented frames.
LOADED_FRAME = {"game": 1, "bare": 0, "love": 1}
ORDINAL = {0: "first", 1: "second"}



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

    print(f"{'program':8} {'loaded':>7} {'first frame ms (min median max)':>34} {'second frame ms':>27} "
          f"{'loaded frame ms':>27} {'CPU ms at loaded':>27}")
    for name, runs in results.items():
        loaded = LOADED_FRAME[name]
        columns = [[run[0][0] * 1000 for run in runs], [run[1][0] * 1000 for run in runs],
                   [run[loaded][0] * 1000 for run in runs], [run[loaded][1] * 1000 for run in runs]]
        print(f"{name:8} {ORDINAL[loaded]:>7} {spread(columns[0]):>34} "
              + " ".join(f"{spread(column):>27}" for column in columns[1:]))
    game = [run[LOADED_FRAME["game"]][0] for run in results["game"]]
    print("ratios, round by round, of the frames with everything loaded:")
    for peer in ("bare", "love"):
        if peer not in results:
            continue
        frame = LOADED_FRAME[peer]
        label = f"game {ORDINAL[LOADED_FRAME['game']]} frame / {peer} {ORDINAL[frame]} frame"
        print(ratio_line(label, game, [run[frame][0] for run in results[peer]]))


if __name__ == "__main__":
    main()
