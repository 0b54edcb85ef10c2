"""What the scripts that time the game from outside share: the per-user
folder whose preferences open the game's window windowed at 1280 x 720, the
environment that preloads the swap probe, the probe's log read back, and the
min/median/max and ratio lines they print (each ratio taken sample by
sample, both from the same round or repetition, so that a slow moment of the
machine weighs on both sides alike)."""

import os
import statistics

WIDTH, HEIGHT = 1280, 720


def game_config(extra=""):
    """The preferences file's text: the window, then any further keys of the
    [Video] section (each "Key: value" on its own line)."""
    lines = ["[Video]", "Fullscreen: 0", "VSync: 0", f"WidthWindowed: {WIDTH}", f"HeightWindowed: {HEIGHT}"]
    lines += [line for line in extra.splitlines() if line.strip()]
    return "".join(line + "\r\n" for line in lines)


def game_home(root, extra=""):
    """Writes the game's preferences into the per-user folder under root."""
    folder = os.path.join(root, "data", "Grisum Team", "Grisum", "Config")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Config.ini"), "w", newline="") as config:
        config.write(game_config(extra))


def probe_environment(probe, log, root, frames=None):
    """The environment of a program started with the swap probe preloaded,
    logging to log, its per-user folder under root; with frames set the
    probe ends the program after that many presented frames."""
    env = dict(os.environ)
    env.update(
        LD_PRELOAD=probe,
        SWAP_PROBE_LOG=log,
        SDL_AUDIODRIVER="dummy",
        HOME=root,
        XDG_DATA_HOME=os.path.join(root, "data"),
    )
    if frames is not None:
        env["SWAP_PROBE_FRAMES"] = str(frames)
    else:
        env.pop("SWAP_PROBE_FRAMES", None)
    return env


def read_swaps(log):
    """(clock seconds, process CPU seconds) at each presented frame logged."""
    frames = []
    if os.path.exists(log):
        with open(log) as lines:
            for line in lines:
                fields = line.split()
                if len(fields) == 3:
                    frames.append((float(fields[1]), float(fields[2])))
    return frames


def spread(values, digits=1):
    """min, median and max, each in a column of eight."""
    return " ".join(f"{value:8.{digits}f}" for value in (min(values), statistics.median(values), max(values)))


def ratio_line(label, numerators, denominators, width=44):
    """One line: the label, then min, median and max of the paired ratios."""
    values = [a / b for a, b in zip(numerators, denominators)]
    return f"{label:{width}} min {min(values):.2f} median {statistics.median(values):.2f} max {max(values):.2f}"
