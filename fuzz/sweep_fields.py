#!/usr/bin/env python3
"""Writes decks for a systematic sweep: every field of every card of the reference decks
set, one at a time, to values at the edges of single precision and of the model's ranges.
Run the decks through a fuzz target once, e.g.

    fuzz/sweep_fields.py /tmp/sweep && build-fuzz/fuzz/fuzz_run -runs=0 /tmp/sweep

(the whole-run target brings every year count down to 20 or less)."""
import glob
import os
import sys

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REALS = ["3.4E38", "-3.4E38", "1.E-38", "1.E-45", "0.", "-1.", "1.E20", "-1.E20"]
INTEGERS = ["99999", "-9999", "0", "-1", "10000"]


def fields(line_number, n_nuclides):
    """(first column, width, kind) of the fields of a deck line, 1-based."""
    if line_number == 1 or 5 <= line_number <= 11:
        return []
    if line_number in (2, 3):
        return [(1 + 5 * i, 5, "i") for i in range(16)]
    if line_number == 28:
        return [(1 + 10 * i, 10, "r") for i in range(6)] + [(61, 5, "i"), (66, 5, "i")]
    if line_number <= 27:
        return [(1 + 10 * i, 10, "r") for i in range(8)]
    first_risk = 29 + 4 * n_nuclides
    if line_number < first_risk:  # inventory and property cards
        return [(11 + 10 * i, 10, "r") for i in range(7)]
    return [(12 + 13 * i, 11, "r") for i in range(4)]


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    count = 0
    for path in sorted(glob.glob(os.path.join(top, "tests", "reference-cases", "*", "KEM.INP"))):
        case = os.path.basename(os.path.dirname(path))
        if case.startswith("bad_"):
            continue
        lines = open(path, "rb").read().decode("latin-1").split("\n")
        n = int(lines[1][5:10])
        for i, line in enumerate(lines):
            for first, width, kind in fields(i + 1, n):
                for value in (INTEGERS if kind == "i" else REALS):
                    padded = line.ljust(first - 1 + width)
                    new = padded[: first - 1] + value.rjust(width) + padded[first - 1 + width:]
                    deck = "\n".join(lines[:i] + [new] + lines[i + 1:])
                    name = "%s-l%d-c%d-%s" % (case, i + 1, first, value)
                    with open(os.path.join(out, name), "wb") as f:
                        f.write(deck.encode("latin-1"))
                    count += 1
    print(count, "decks in", out)


main()
