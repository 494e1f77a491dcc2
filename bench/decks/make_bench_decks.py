#!/usr/bin/env python3
"""Writes the benchmark decks of bench/decks/ (KEM.INP in each folder).

One site, run for 10000, 8000 and 1000 years with a report every 1000 years: 40 nuclides
with RA-226 as radon parent (46 slots), fission and activation products, actinides with
their chain heads, mobile nuclides that reach the boundary well early and strongly held
ones that arrive after thousands of years. The same site with 13 of those nuclides, run
for 1000 years with a report every year (report-every-year/): the writing of the report
and the results file. The values are illustrative choices (decay constants
ln 2 / half-life; properties by element), built with the deck helpers of
examples/make_decks.py. Run from the repository root:  python3 bench/decks/make_bench_decks.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "examples"))
from make_decks import Nuclide, deck, f10, i5  # noqa: E402

# Element: solubility (mg/L), kd surface/waste/vertical/aquifer (mL/g), transfer factors
# leafy/reproductive/cow milk/goat milk/meat/fish, shallow and deep exposure coefficients
# scale (of the gamma emitters).
ELEMENTS = {
    "H": (0, [0, 0, 0, 0], [4.8, 4.8, 0.01, 0.17, 0.012, 0.9]),
    "C": (0, [0, 0, 0, 0], [5.5, 5.5, 0.012, 0.1, 0.031, 4600]),
    "CL": (0, [0.1, 0.1, 0.05, 0.05], [70, 70, 0.017, 0.2, 0.08, 50]),
    "CA": (0, [8, 6, 6, 3], [3.5, 0.35, 0.01, 0.03, 1.6e-3, 40]),
    "CO": (0, [200, 150, 150, 60], [0.08, 0.02, 1.0e-4, 1.3e-4, 0.01, 300]),
    "NI": (0, [400, 300, 300, 100], [0.05, 0.02, 0.016, 0.02, 5.0e-3, 100]),
    "SE": (0, [150, 120, 120, 40], [0.025, 0.025, 4.0e-3, 0.04, 0.015, 170]),
    "SR": (0, [15, 12, 12, 5], [0.5, 0.2, 2.8e-3, 0.028, 8.0e-3, 60]),
    "ZR": (0, [600, 500, 500, 200], [1.7e-3, 1.7e-3, 5.0e-6, 5.0e-6, 1.0e-6, 3.3]),
    "NB": (0, [180, 150, 150, 40], [0.012, 4.0e-3, 4.0e-7, 4.0e-7, 2.5e-7, 300]),
    "MO": (0, [40, 30, 30, 10], [0.25, 0.06, 1.4e-3, 1.4e-3, 6.8e-3, 10]),
    "TC": (0, [0.15, 0.1, 0.08, 0.05], [5.0, 1.0, 0.01, 0.02, 1.0e-4, 20]),
    "PD": (0, [60, 50, 50, 20], [0.1, 0.05, 0.01, 0.01, 4.0e-3, 10]),
    "SN": (0, [450, 400, 400, 130], [2.5e-3, 2.5e-3, 1.0e-3, 1.0e-3, 0.08, 3000]),
    "I": (0, [2, 1.5, 1.5, 0.8], [0.025, 0.02, 9.0e-3, 0.25, 0.03, 35]),
    "CS": (0, [450, 300, 270, 120], [0.025, 0.012, 7.0e-3, 0.25, 0.045, 1800]),
    "SM": (0, [280, 250, 250, 85], [3.0e-3, 5.0e-4, 2.5e-5, 2.5e-5, 4.0e-3, 30]),
    "EU": (0, [300, 260, 260, 90], [3.0e-3, 5.0e-4, 2.5e-5, 2.5e-5, 4.0e-3, 40]),
    "PB": (1.0, [900, 800, 800, 270], [5.0e-3, 1.0e-3, 3.0e-4, 3.0e-4, 7.0e-4, 300]),
    "PO": (0, [200, 150, 150, 60], [2.5e-3, 4.0e-4, 3.4e-4, 3.4e-4, 5.0e-3, 500]),
    "RA": (0.5, [450, 400, 400, 140], [0.015, 1.5e-3, 1.3e-3, 1.3e-3, 1.0e-3, 50]),
    "AC": (0, [1500, 1200, 1200, 400], [3.5e-3, 3.5e-4, 2.0e-5, 2.0e-5, 2.5e-5, 25]),
    "TH": (0.01, [3000, 2500, 2500, 800], [8.5e-4, 8.5e-5, 5.0e-6, 5.0e-6, 6.0e-6, 30]),
    "PA": (0, [550, 500, 500, 180], [2.5e-3, 2.5e-4, 5.0e-6, 5.0e-6, 1.0e-5, 10]),
    "U": (0.5, [40, 30, 30, 12], [8.5e-3, 4.0e-3, 4.5e-4, 4.5e-4, 3.0e-4, 8]),
    "NP": (0.05, [8, 6, 6, 3], [0.08, 0.01, 5.0e-6, 5.0e-6, 1.0e-3, 25]),
    "PU": (0.001, [600, 500, 500, 180], [5.0e-4, 4.0e-5, 1.1e-6, 1.1e-6, 1.0e-4, 25]),
    "AM": (0.002, [2000, 1700, 1700, 450], [1.2e-3, 2.0e-4, 4.0e-7, 2.0e-6, 4.0e-5, 25]),
    "CM": (0.002, [3500, 3000, 3000, 900], [9.0e-4, 2.0e-5, 2.0e-6, 2.0e-6, 3.5e-6, 25]),
}

# Name, half-life (yr), inventory scale (Bq), dose coefficients ingestion, inhalation
# (Sv/Bq), immersion (Sv/s per Bq/m^3), ground (Sv/yr per Bq/kg), exposure shallow, deep.
NUCLIDES = [
    ("H-3", 12.32, 5.0e10, 1.8e-11, 2.6e-10, 3.3e-19, 0, 0, 0),
    ("C-14", 5730.0, 2.0e9, 5.8e-10, 5.8e-9, 2.2e-18, 1.0e-12, 0, 0),
    ("CL-36", 3.01e5, 4.0e7, 9.3e-10, 7.3e-9, 2.0e-16, 3.0e-10, 2.0e-3, 2.5e-3),
    ("CA-41", 1.0e5, 1.0e8, 1.9e-10, 1.8e-10, 0, 0, 0, 0),
    ("CO-60", 5.2714, 8.0e10, 3.4e-9, 1.0e-8, 1.2e-13, 1.2e-5, 3.6, 5.6),
    ("NI-59", 7.6e4, 3.0e9, 6.3e-11, 4.4e-10, 0, 0, 0, 0),
    ("NI-63", 101.2, 3.0e11, 1.5e-10, 4.8e-10, 0, 0, 0, 0),
    ("SE-79", 3.27e5, 2.0e7, 2.9e-9, 6.8e-9, 1.0e-18, 0, 0, 0),
    ("SR-90", 28.79, 2.0e11, 2.8e-8, 3.6e-8, 7.5e-16, 4.0e-9, 3.0e-3, 3.6e-3),
    ("ZR-93", 1.61e6, 5.0e7, 1.1e-9, 2.5e-8, 0, 0, 0, 0),
    ("NB-94", 2.03e4, 3.0e8, 1.7e-9, 4.9e-8, 7.2e-14, 7.0e-6, 1.9, 5.6),
    ("MO-93", 4000.0, 2.0e7, 3.1e-9, 2.3e-9, 5.0e-17, 0, 1.0e-3, 1.3e-3),
    ("TC-99", 2.111e5, 2.0e8, 6.4e-10, 1.3e-8, 1.0e-17, 1.0e-11, 8.0e-5, 1.6e-4),
    ("PD-107", 6.5e6, 5.0e5, 3.7e-11, 5.9e-10, 0, 0, 0, 0),
    ("SN-126", 2.3e5, 4.0e6, 4.7e-9, 2.8e-8, 8.0e-14, 6.0e-6, 1.5, 4.0),
    ("I-129", 1.57e7, 6.0e5, 1.1e-7, 3.6e-8, 2.9e-16, 8.0e-9, 1.2e-3, 3.4e-3),
    ("CS-135", 2.3e6, 1.0e7, 2.0e-9, 8.6e-9, 0, 0, 0, 0),
    ("CS-137", 30.08, 3.0e11, 1.3e-8, 9.7e-9, 2.6e-14, 2.1e-6, 0.71, 2.3),
    ("SM-151", 90.0, 1.0e9, 9.8e-11, 4.0e-9, 0, 0, 8.0e-7, 1.6e-6),
    ("EU-152", 13.54, 2.0e9, 1.4e-9, 4.2e-8, 5.3e-14, 6.0e-6, 1.6, 4.9),
    ("EU-154", 8.601, 2.0e9, 2.0e-9, 5.3e-8, 5.8e-14, 6.5e-6, 1.5, 4.6),
    ("PB-210", 22.2, 1.0e8, 6.9e-7, 1.1e-6, 2.1e-17, 2.0e-10, 5.0e-4, 6.0e-4),
    ("PO-210", 0.3789, 1.0e8, 1.2e-6, 4.3e-6, 4.0e-19, 0, 0, 0),
    ("RA-226", 1600.0, 4.0e8, 2.8e-7, 9.5e-6, 2.9e-16, 3.0e-8, 0.022, 0.031),
    ("RA-228", 5.75, 2.0e7, 6.9e-7, 1.6e-5, 0, 0, 0, 0),
    ("AC-227", 21.77, 1.0e7, 1.1e-6, 5.5e-4, 5.0e-17, 1.0e-9, 1.0e-3, 1.2e-3),
    ("TH-232", 1.405e10, 3.0e7, 2.3e-7, 1.1e-4, 9.0e-19, 1.0e-10, 4.0e-4, 5.0e-4),
    ("PA-231", 3.276e4, 1.0e6, 7.1e-7, 1.4e-4, 1.6e-15, 2.0e-8, 0.1, 0.15),
    ("U-233", 1.592e5, 4.0e6, 5.1e-8, 3.6e-6, 1.4e-17, 3.0e-10, 8.0e-4, 1.0e-3),
    ("U-235", 7.04e8, 1.0e7, 4.7e-8, 3.1e-6, 7.6e-14, 1.5e-6, 0.35, 0.6),
    ("U-236", 2.342e7, 5.0e6, 4.7e-8, 3.2e-6, 0, 0, 0, 0),
    ("NP-237", 2.144e6, 2.5e7, 1.1e-7, 2.3e-5, 1.0e-15, 1.8e-7, 0.065, 0.12),
    ("PU-239", 24110.0, 1.2e10, 2.5e-7, 5.0e-5, 4.2e-18, 2.7e-10, 7.8e-5, 1.1e-4),
    ("PU-240", 6561.0, 3.0e9, 2.5e-7, 5.0e-5, 4.0e-18, 2.6e-10, 8.5e-5, 1.3e-4),
    ("PU-241", 14.29, 8.0e10, 4.8e-9, 9.0e-7, 7.0e-20, 0, 1.2e-6, 2.2e-6),
    ("PU-242", 3.75e5, 2.0e7, 2.4e-7, 4.8e-5, 0, 2.0e-10, 7.0e-5, 1.0e-4),
    ("AM-241", 432.6, 6.0e9, 2.0e-7, 4.2e-5, 8.2e-16, 6.0e-8, 0.044, 0.05),
    ("AM-243", 7370.0, 3.0e7, 2.0e-7, 4.1e-5, 2.0e-15, 1.0e-7, 0.1, 0.13),
    ("CM-244", 18.1, 4.0e8, 1.2e-7, 2.7e-5, 0, 0, 8.2e-5, 1.2e-4),
    ("CM-245", 8500.0, 1.0e6, 2.1e-7, 4.2e-5, 1.5e-15, 5.0e-8, 0.06, 0.09),
]


def nuclides():
    out = []
    for i, (name, half_life, amount, ing, inh, imm, grd, shallow, deep) in enumerate(NUCLIDES):
        solubility, kd, transfer = ELEMENTS[name.split("-")[0]]
        # Three waste forms, shares varying from nuclide to nuclide.
        a = [0.1, 0.15, 0.05][i % 3]
        inventory = [a * amount, 3 * a * amount, 0.2 * amount, 0.3 * amount, 0, 0]
        if name in ("CO-60", "NI-59", "NI-63", "NB-94", "C-14", "CL-36", "CA-41", "MO-93"):
            inventory = [0, 0, 0.1 * amount, 0.2 * amount, 0.2 * amount, 0.5 * amount]
        inventory = [float(f"{v:.4G}") for v in inventory]
        out.append(Nuclide(name, half_life, inventory, solubility, (0.2, 0.28), ing * 0.05,
                           kd, transfer, ing, inh, imm, grd, [shallow, deep]))
    return out


CARDS = [
    f10(70.0, 110.0, 4.0, 1.5, 0.35, 1.7, 0.22),                       # 12
    f10(0, 0.06, 3.0, 0.02, 0.012, 1.0e-3, 2.0e-4),                    # 13
    f10(9.0e-4, 35.0, 0.1, 0.2, 4.0e-5, 1.5e-6, 0.1, 0.3),             # 14
    f10(6.0, 25.0, 18.0, 0.2, 0.28, 0.3, 4.0),                         # 15
    f10(1.7, "", 1100.0, 500.0),                                       # 16
    f10(9.0e-4, 3.2, 0.012, 0.18, 1.5e-5, -0.13, 2.5e-9, 1.2e-4),      # 17
    f10(0.2, 2.4, 0.1, 0.1, 28.0, 3.0),                                # 18
    f10(0.003, 2.0e-4, 110.0, 0.7, 0.15),                              # 19
    f10(140.0, 0.3, 0.4, 0.03, 1.0, 0.3),                              # 20
    f10(0.42, 1.6, 2.5e7, 0.15),                                       # 21
    f10(0.8, 0.2, 0.2, 0.2),                                           # 22
    f10(0.7, 1.7, 2.1e-3, 720.0, 1440.0, 0.3),                         # 23
    f10(0, 2160.0, 24.0, 336.0, "", "", 0.5, 0.7),                     # 24
    f10(55.0, 6.5, 48.0, "", 480.0, 8.0, 0.9),                         # 25
    f10(0.25, 0.1, 60.0, 8.0, 50.0),                                   # 26
    f10(20.0, 170.0, 100.0, 0, 70.0, 650.0, 5.0, 0.04),                # 27
    f10(8000.0, 4.0, 2500.0, 1000.0, 0.5, 0) + i5(2, 4),               # 28
]


def bench_deck(years):
    return deck(
        f"BENCHMARK SITE - 40 NUCLIDES AND A RADON PARENT, {years} YEARS",
        [years, len(NUCLIDES), 2, 100, 300, 0, 1000, 1000, 0, 1, 0, 4],
        [0, 5, 40],
        [0.1, 0.4, 0.6, 0.4, 0.8, 0.4, 0.6, 0.2],
        ["DISPOSAL TRENCHES OF 70 M BY 110 M: 1.5 M OF COVER OVER 4 M OF WASTE",
         "FISSION AND ACTIVATION PRODUCTS, URANIUM, THORIUM AND TRANSURANICS",
         "RA-226 IS THE RADON PARENT; A FAMILY HOUSE WITH A 2.4 M BASEMENT",
         "LEACHING OPTION 2 WITH ELEMENT SOLUBILITIES",
         "CAP FAILS FROM 10 % IN YEAR 100 TO 40 % IN YEAR 300",
         "ILLUSTRATIVE VALUES FOR THE BENCHMARKS, NOT A REAL SITE"],
        CARDS, nuclides())


# The report-every-year deck's nuclides: mobile ones, fission products, RA-226 as radon
# parent and actinides, with the values they have in the 40-nuclide decks.
REPORTED_EVERY_YEAR = ("H-3", "C-14", "CO-60", "SR-90", "TC-99", "I-129", "CS-137", "RA-226",
                       "TH-232", "U-235", "NP-237", "PU-239", "AM-241")


def report_every_year_deck():
    chosen = [n for n in nuclides() if n.name in REPORTED_EVERY_YEAR]
    assert len(chosen) == len(REPORTED_EVERY_YEAR)
    return deck(
        f"BENCHMARK SITE - {len(chosen)} NUCLIDES REPORTED EVERY YEAR, 1000 YEARS",
        [1000, len(chosen), 2, 100, 300, 0, 1000, 1, 0, 1, 0, 4],
        [0, 5, 40],
        [0.1, 0.4, 0.6, 0.4, 0.8, 0.4, 0.6, 0.2],
        ["THE BENCHMARK SITE WITH 13 OF ITS NUCLIDES AND A REPORT IN EVERY YEAR",
         "MOBILE NUCLIDES, FISSION PRODUCTS, RA-226 AS RADON PARENT, ACTINIDES",
         "LEACHING OPTION 2 WITH ELEMENT SOLUBILITIES",
         "CAP FAILS FROM 10 % IN YEAR 100 TO 40 % IN YEAR 300",
         "ILLUSTRATIVE VALUES FOR THE BENCHMARKS, NOT A REAL SITE"],
        CARDS, chosen)


def write(folder, text):
    path = os.path.join(HERE, folder, "KEM.INP")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write(text)


def main():
    for years in (10000, 8000, 1000):
        write(f"years-{years}", bench_deck(years))
    write("report-every-year", report_every_year_deck())


if __name__ == "__main__":
    main()
