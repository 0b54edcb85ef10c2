"""How the measuring scripts beside this file summarise their samples: the
spread of a series as min, median and max, and the ratio of two series taken
sample by sample (each pair from the same round or repetition, so that a slow
moment of the machine weighs on both sides alike)."""

import statistics


def spread(values, digits=1):
    """min, median and max of the values, each in a field of eight."""
    return " ".join(f"{value:8.{digits}f}" for value in (min(values), statistics.median(values), max(values)))


def ratio_line(label, numerators, denominators, width=44):
    """One line: the label, then min, median and max of the paired ratios."""
    values = [a / b for a, b in zip(numerators, denominators)]
    return f"{label:{width}} min {min(values):.2f} median {statistics.median(values):.2f} max {max(values):.2f}"
