"""Three remedial options for the small example site, compared in memory: the site as it
is, and with 0.5 m and 1 m of clean fill placed over the waste (a thicker top layer). For
each, the collective fatal cancer rate over all pathways in every year of the run,
plotted on one chart.

    python3 examples/python/remedial_options.py [DECK_DIR] [--out remedial_options.png]
"""

import argparse
import pathlib

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

import kem  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("deck", nargs="?", default=str(HERE.parent / "small-site"))
    parser.add_argument("--out", default="remedial_options.png")
    args = parser.parse_args()

    base = kem.Deck.read(args.deck)
    base["report_interval"] = 1  # a point in every year, not only in the deck's report years
    top = base["input_top_layer_thickness"]
    fig, ax = plt.subplots(figsize=(8, 4.5), dpi=100)
    for extra in (0.0, 0.5, 1.0):
        deck = base.copy()
        deck["input_top_layer_thickness"] = float(top) + extra
        results = kem.run(deck)
        risk = results.tables["pathway_risk"]
        label = f"top layer {float(top) + extra:.2f} m (grand total {results.grand_total_health_effects:.3g})"
        ax.plot(risk["year"], risk["fatal_total"], label=label)
        print(label)
    ax.set_yscale("log")
    ax.set_xlabel("year")
    ax.set_ylabel(f"collective fatal cancer rate ({risk.attrs['units']['fatal_total']})")
    ax.set_title(f"{pathlib.Path(args.deck).name}: remedial options")
    ax.legend()
    fig.tight_layout()
    fig.savefig(args.out)
    print(f"wrote {args.out}")


if __name__ == "__main__":
    main()
