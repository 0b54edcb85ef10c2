#!/usr/bin/env python3
"""The release game's own frame rate in the start room at 1280 x 720, with
the CRT chain on and with it off, timed from outside.

Each run starts the game pinned to the given cores with the swap probe
preloaded and a fresh per-user folder whose "Config.ini" sets the window and
"CRTSim". Keys sent to the window through xdotool go the way a player goes:
New Game, the first campaign (the demo), Normal (the difficulty chosen when
the menu opens), then a key that skips the intro. After a settling time the
probe's log of presented frames is read for the given number of seconds.
Runs with the chain on and off alternate, one pair per round.

Prints, per setting, min/median/max over one-second windows of the frames
per second and of the process CPU (every thread) per frame.

Usage: measure_room.py BUILD_DIR [--seconds S] [--rounds N] [--cpus 0,1]
                      [--pictures PREFIX]
Needs a display (run under Xvfb) and xdotool.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

from peerrun import game_home, probe_environment, read_swaps, spread

# What is pressed on the way into the room, each after the wait before it
# (in seconds): menus slide in before they take a key, and the intro only
# takes one after its first second.
ROUTE = [(5.0, "Return"), (2.5, "Return"), (2.5, "Return"), (3.0, "Return")]
# A key is held over a few frames: a press and release inside one frame may
# never be seen down.
HOLD = 0.2
SETTLE = 3.0


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], check=True, capture_output=True, text=True).stdout


def wait_for_window(pid, timeout=30.0):
    """The id of the process's window once it is mapped."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.2)
    raise RuntimeError("the game's window did not appear")


def windows(frames, start, seconds):
    """Per whole second from start: (frames presented, process CPU ms per frame)."""
    found = []
    for second in range(int(seconds)):
        inside = [f for f in frames if start + second <= f[0] < start + second + 1]
        if len(inside) >= 2:
            cpu = (inside[-1][1] - inside[0][1]) / (len(inside) - 1) * 1000.0
            found.append((len(inside), cpu))
    return found


def run_once(game, probe, cpus, crt, seconds, picture):
    with tempfile.TemporaryDirectory(prefix="grisum-room-") as root:
        game_home(root, f"CRTSim: {'true' if crt else 'false'}")
        log = os.path.join(root, "swaps.log")
        command = [game]
        if cpus:
            command = ["taskset", "-c", cpus] + command
        with open(os.path.join(root, "output.txt"), "w") as output:
            process = subprocess.Popen(command, env=probe_environment(probe, log, root), cwd=os.path.dirname(game),
                                       stdout=output, stderr=subprocess.STDOUT)
        try:
            window = wait_for_window(process.pid)
            # Without a window manager the keyboard follows the pointer.
            xdotool("mousemove", "--window", window, "640", "360")
            for wait, key in ROUTE:
                time.sleep(wait)
                xdotool("keydown", key)
                time.sleep(HOLD)
                xdotool("keyup", key)
            time.sleep(SETTLE)
            start = time.monotonic()
            time.sleep(seconds)
            if picture:
                subprocess.run(["import", "-window", window, picture], check=True)
            if process.poll() is not None:
                raise RuntimeError(f"the game ended with {process.returncode}")
        finally:
            process.terminate()
            process.wait(timeout=30)
        return windows(read_swaps(log), start, seconds)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="the release build folder (holds grisum and bench/libswap_probe.so)")
    parser.add_argument("--seconds", type=int, default=10, help="seconds recorded in each run")
    parser.add_argument("--rounds", type=int, default=1, help="pairs of runs, CRT on then off")
    parser.add_argument("--cpus", default="0,1", help="taskset CPU list, empty for none")
    parser.add_argument("--pictures", default="", help="saves each run's last window as PREFIXcrt.png / plain.png")
    args = parser.parse_args()
    if not 1 <= args.seconds <= 600:
        sys.exit("seconds must be 1 to 600")
    if not 1 <= args.rounds <= 100:
        sys.exit("rounds must be 1 to 100")

    build = os.path.abspath(args.build)
    game = os.path.join(build, "grisum")
    probe = os.path.join(build, "bench", "libswap_probe.so")
    results = {True: [], False: []}
    for _ in range(args.rounds):
        for crt in (True, False):
            picture = args.pictures + ("crt.png" if crt else "plain.png") if args.pictures else ""
            results[crt] += run_once(game, probe, args.cpus, crt, args.seconds, picture)

    print(f"{'CRT chain':10} {'FPS, 1 s windows (min median max)':>36} {'process CPU ms/frame (min median max)':>40}")
    for crt, found in results.items():
        if not found:
            print(f"{'on' if crt else 'off':10} no frames recorded")
            continue
        print(f"{'on' if crt else 'off':10} {spread([float(n) for n, _ in found]):>36} "
              f"{spread([cpu for _, cpu in found], 2):>40}")


if __name__ == "__main__":
    main()
