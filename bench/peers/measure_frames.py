#!/usr/bin/env python3
"""The game's own frame rate in the start room at 1280 x 720, from the frame
benchmark (bench_crt_frame): the room with the CRT chain on and off, the
pause menu over the room each way, and the bare blits measured beside them
in the same window, for the given number of interleaved repetitions.

Prints, per case, min/median/max of the frames per second (by the clock) and
of the whole process's CPU per frame, then the ratios that matter: each
frame against its bare blits, and the menu frame against the room alone.

Usage: measure_frames.py BUILD_DIR [--repetitions N] [--cpus 0,1] [--min-time S]
Needs a display (run under Xvfb).
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

from peerrun import ratio_line, spread


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="the release build folder (holds bench/bench_crt_frame)")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--cpus", default="0,1", help="taskset CPU list, empty for none")
    parser.add_argument("--min-time", default="1", help="seconds each repetition runs")
    args = parser.parse_args()
    if not 1 <= args.repetitions <= 100:
        sys.exit("repetitions must be 1 to 100")

    program = os.path.join(os.path.abspath(args.build), "bench", "bench_crt_frame")
    with tempfile.TemporaryDirectory(prefix="grisum-frames-") as folder:
        out = os.path.join(folder, "frames.json")
        command = [program, f"--benchmark_repetitions={args.repetitions}",
                   "--benchmark_enable_random_interleaving=true", f"--benchmark_min_time={args.min_time}",
                   f"--benchmark_out={out}", "--benchmark_out_format=json"]
        if args.cpus:
            command = ["taskset", "-c", args.cpus] + command
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", HOME=folder)
        subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL, cwd=os.path.dirname(program))
        with open(out) as text:
            runs = [run for run in json.load(text)["benchmarks"] if run.get("run_type") == "iteration"]

    seconds = {}
    cpu = {}
    for run in runs:
        name = run["run_name"].split("/")[0]
        scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[run.get("time_unit", "ns")]
        seconds.setdefault(name, []).append(run["real_time"] * scale)
        cpu.setdefault(name, []).append(run.get("process_cpu", 0.0))

    print(f"{'case':20} {'FPS (min median max)':>28} {'process CPU ms/frame (min median max)':>40}")
    for name in seconds:
        print(f"{name:20} {spread([1.0 / s for s in seconds[name]]):>28} {spread(cpu[name], 2):>40}")

    def ratio(a, b, label):
        if a in seconds and b in seconds:
            print(ratio_line(label, seconds[a], seconds[b]))

    print("time ratios, repetition by repetition:")
    ratio("BM_CRTFrame", "BM_ThreeBlits", "CRT frame / its three bare blits")
    ratio("BM_PlainFrame", "BM_OneBlit", "CRT-off frame / one bare blit")
    ratio("BM_CRTFrameMenu", "BM_CRTFrame", "CRT frame with the menu / without")
    ratio("BM_PlainFrameMenu", "BM_PlainFrame", "CRT-off frame with the menu / without")


if __name__ == "__main__":
    main()
