#!/usr/bin/env python3
"""Runs the example sweeps of examples/sweep and prints the figures docs/sweep.md quotes,
as the files give them.

    python3 tools/sweep-doc-figures.py BUILD/kem

Each sweep runs into a temporary directory, which is removed afterwards."""
import csv
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run(kem, sweep, out):
    done = subprocess.run([kem, "sweep", os.path.join(ROOT, "examples", "sweep", sweep),
                           "--out", out], capture_output=True, text=True)
    print(f"$ kem sweep examples/sweep/{sweep}: status {done.returncode}")
    print(done.stdout.split(";")[0])
    return out


def rows(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def head(path, lines):
    with open(path) as f:
        text = f.read().splitlines()
    for line in text[:lines]:
        print("    " + line)


def main():
    kem = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        plain = run(kem, "sweep.toml", os.path.join(tmp, "plain"))
        print("\n## sweep.toml: summary.csv")
        head(os.path.join(plain, "summary.csv"), 5)

        out = run(kem, "correlated.toml", os.path.join(tmp, "correlated"))
        print("\n## correlated.toml: correlations.csv, the pairs with a target")
        pairs = rows(os.path.join(out, "correlations.csv"))
        for r in pairs:
            if float(r["target"]) != 0.0:
                print(f"    {r['input_1']} ~ {r['input_2']}: target {r['target']}, "
                      f"achieved {float(r['achieved']):.3f}")
        free = [abs(float(r["achieved"])) for r in pairs if float(r["target"]) == 0.0]
        print(f"    largest |achieved| of the {len(free)} pairs of target 0: {max(free):.4f}")
        print("\n## correlated.toml: summary.csv")
        head(os.path.join(out, "summary.csv"), 5)
        print("\n## correlated.toml: percentiles.csv of the grand total")
        for r in rows(os.path.join(out, "percentiles.csv")):
            if r["output"] == "grand_total_health_effects":
                print(f"    p{r['percentile']}: {r['estimate']} ({r['low']} to {r['high']}, "
                      f"coverage {float(r['coverage']):.4f})")
        print("\n## correlated.toml: sensitivity.csv of the grand total")
        for r in rows(os.path.join(out, "sensitivity.csv")):
            if r["output"] == "grand_total_health_effects":
                print(f"    {r['input']}: PRCC {float(r['prcc']):+.3f} "
                      f"(p {float(r['p_value']):.2g}, {float(r['prcc_low']):+.3f} to "
                      f"{float(r['prcc_high']):+.3f}), SRRC {float(r['srrc']):+.3f}, "
                      f"R2 {float(r['r2']):.3f}")
        print("\n## correlated.toml: convergence.csv of the grand total")
        for r in rows(os.path.join(out, "convergence.csv")):
            if r["output"] == "grand_total_health_effects":
                interval = f" ({r['low']} to {r['high']})" if r["low"] else ""
                print(f"    {r['statistic']} at {r['runs']}: {r['estimate']}{interval}")

        out = run(kem, "variance.toml", os.path.join(tmp, "variance"))
        print("\n## variance.toml: sobol.csv")
        for name in ("grand_total_health_effects", "peak_onsite_well_conc(SR-90)"):
            for r in rows(os.path.join(out, "sobol.csv")):
                if r["output"] == name:
                    print(f"    {name} {r['input']}: S1 {float(r['first_order']):.3f} "
                          f"({float(r['first_low']):.3f} to {float(r['first_high']):.3f}), "
                          f"ST {float(r['total']):.3f} ({float(r['total_low']):.3f} to "
                          f"{float(r['total_high']):.3f})")
        print("\n## variance.toml: convergence of the total indices of the grand total")
        for r in rows(os.path.join(out, "convergence.csv")):
            if r["output"] == "grand_total_health_effects" and r["statistic"].startswith("ST("):
                print(f"    {r['statistic']} at {r['runs']} base samples: "
                      f"{float(r['estimate']):.3f}")


if __name__ == "__main__":
    main()
