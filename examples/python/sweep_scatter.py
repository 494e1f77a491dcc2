"""A small probabilistic sweep of the example site, and a scatter plot of the grand total
of health effects against the input that ranks first by its partial rank correlation.

    python3 examples/python/sweep_scatter.py [SWEEP_FILE] [--samples 100] [--out sweep_scatter.png]
"""

import argparse
import pathlib
import tempfile

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

import kem  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
OUTPUT = "grand_total_health_effects"


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("sweep", nargs="?", default=str(HERE.parent / "sweep" / "sweep.toml"))
    parser.add_argument("--samples", type=int, default=100)
    parser.add_argument("--out", default="sweep_scatter.png")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as work:
        # The sweep file with fewer samples, its base deck named by its full path.
        original = pathlib.Path(args.sweep).resolve()
        lines = []
        for line in original.read_text().splitlines():
            key = line.split("=", 1)[0].strip()
            if key == "samples":
                line = f"samples = {args.samples}"
            elif key == "deck":
                deck = line.split("=", 1)[1].split("#", 1)[0].strip().strip('"')
                line = f'deck = "{(original.parent / deck).resolve()}"'
            lines.append(line)
        small = pathlib.Path(work) / "sweep.toml"
        small.write_text("\n".join(lines) + "\n")
        sweep = kem.sweep(small, out=pathlib.Path(work) / "out")
        sensitivity = sweep.tables["sensitivity"]
        ranked = sensitivity[sensitivity["output"] == OUTPUT].sort_values(
            "prcc", key=lambda s: s.abs(), ascending=False)
        top = ranked.iloc[0]["input"]
        samples = sweep.samples[sweep.samples["outcome"] == "completed"]
        fig, ax = plt.subplots(figsize=(6, 4.5), dpi=100)
        ax.scatter(samples[top], samples[OUTPUT], s=12)
        ax.set_xlabel(top)
        ax.set_ylabel("grand total of health effects")
        ax.set_title(f"{sweep.completed} samples; PRCC {ranked.iloc[0]['prcc']:+.3f}")
        fig.tight_layout()
        fig.savefig(args.out)
    print(f"top input {top}; wrote {args.out}")


if __name__ == "__main__":
    main()
