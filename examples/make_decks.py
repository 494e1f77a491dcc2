#!/usr/bin/env python3
"""Writes the example decks of examples/ (KEM.INP in each folder).

The values are this project's own illustrative choices for plausible sites:
- decay constants are ln 2 / half-life (1/yr);
- risk factors are formed from adult dose coefficients (Sv per Bq ingested or inhaled,
  Sv/s per Bq/m^3 for immersion in air, Sv/yr per Bq/kg for exposure over contaminated
  ground) times 0.05 fatal cancers per Sv; cancer incidence is 1.6 times and genetic
  effects 0.12 times the fatal cancer value;
- distribution coefficients and transfer factors are typical literature magnitudes for
  a loamy or sandy soil, rounded.
Run from the repository root:  python3 examples/make_decks.py
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
YEAR_S = 3.1536e7
FATAL_PER_SV = 0.05
INCIDENCE_RATIO = 1.6
GENETIC_RATIO = 0.12


def fnum(v):
    """A number as it stands in an F10.0 field: with a point or an exponent."""
    if isinstance(v, str):
        return v
    if v == 0:
        return "0."
    s = f"{v:.5G}"
    if "E" in s:
        m, e = s.split("E")
        if "." not in m:
            m += ".0"
        sign = e[0]
        digits = e[1:].lstrip("0").rjust(2, "0")
        return f"{m}E{sign}{digits}"
    if "." not in s:
        s += "."
    return s


def f10(*values):
    return "".join(fnum(v).rjust(10) for v in values)


def i5(*values):
    return "".join(str(v).rjust(5) for v in values)


def e11(name, *values):
    return name.ljust(8) + "   " + "".join(f"{v:11.4E}  " for v in values).rstrip()


def named(name, *values):
    return name.ljust(8) + "  " + f10(*values)


class Nuclide:
    def __init__(self, name, half_life, inventory, solubility, retention, residual, kd,
                 transfer, ingestion, inhalation, immersion, ground, exposure):
        self.name = name
        self.decay = math.log(2.0) / half_life
        self.inventory = inventory      # six inventories (Bq) or one rate (Bq/yr)
        self.solubility = solubility    # mg/L
        self.retention = retention      # (from air, from water)
        self.residual = residual        # effects per Bq of residual activity
        self.kd = kd                    # mL/g: surface, waste, vertical, aquifer
        self.transfer = transfer        # leafy, reproductive, cow milk, goat milk, meat, fish
        # Dose coefficients: Sv/Bq, Sv/Bq, Sv/s per Bq/m^3, Sv/yr per Bq/kg.
        fatal = [ingestion * FATAL_PER_SV, inhalation * FATAL_PER_SV,
                 immersion * YEAR_S * FATAL_PER_SV, ground * FATAL_PER_SV]
        self.risk = [fatal, [INCIDENCE_RATIO * f for f in fatal],
                     [GENETIC_RATIO * f for f in fatal]]
        self.exposure = exposure        # shallow, deep

    def decay_text(self):
        return f"{self.decay:.5G}"


def deck(title, control, release, water, comments, cards, nuclides):
    lines = [title, i5(*control), i5(*release), f10(*water)]
    comments = (comments + [""] * 7)[:7]
    lines += comments
    lines += cards                     # cards 12 to 28, already laid out
    for n in nuclides:
        lines.append(named(n.name, *n.inventory))
    for n in nuclides:
        lines.append(named(n.name, n.decay_text(), n.solubility, n.retention[0], n.retention[1],
                           f"{n.residual:.2E}"))
        lines.append(named(n.name, *n.kd))
        lines.append(named(n.name, *n.transfer))
    for n in nuclides:
        for row in n.risk:
            lines.append(e11(n.name, *row))
        lines.append(e11(n.name, *n.exposure))
    assert all(len(line) <= 80 for line in lines), [l for l in lines if len(l) > 80]
    return "\n".join(line.rstrip() for line in lines) + "\n"


def write(folder, text):
    path = os.path.join(HERE, folder, "KEM.INP")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write(text)


def small_site():
    # A 30 m x 40 m yard behind a closed isotope laboratory: 0.6 m of disturbed fill
    # over 1.2 m of contaminated sand; old radium sources and activated steel were
    # buried there. A family lives in a house with a 2 m basement on the yard.
    nuclides = [
        Nuclide("CO-60", 5.2714, [2.0e8, 5.0e8, 0, 0, 0, 1.5e9], 0, (0.2, 0.25), 1.7e-10,
                [200.0, 150.0, 150.0, 60.0], [0.08, 0.02, 1.0e-4, 1.3e-4, 0.01, 300.0],
                3.4e-9, 1.0e-8, 1.2e-13, 1.2e-5, [3.6, 5.6]),
        Nuclide("SR-90", 28.79, [8.0e8, 2.4e9, 3.0e8, 9.0e8, 0, 0], 0, (0.2, 0.25), 1.4e-9,
                [15.0, 12.0, 12.0, 5.0], [0.5, 0.2, 2.8e-3, 0.028, 8.0e-3, 60.0],
                2.8e-8, 3.6e-8, 7.5e-16, 4.0e-9, [3.0e-3, 3.6e-3]),
        Nuclide("CS-137", 30.08, [1.5e9, 4.2e9, 5.0e8, 1.2e9, 0, 0], 0, (0.2, 0.25), 6.5e-10,
                [600.0, 500.0, 500.0, 250.0], [0.04, 0.02, 7.9e-3, 0.3, 0.05, 2000.0],
                1.3e-8, 9.7e-9, 2.6e-14, 2.1e-6, [0.78, 1.1]),
        Nuclide("RA-226", 1600.0, [6.0e7, 1.8e8, 0, 0, 0, 0], 0, (0.2, 0.25), 1.4e-8,
                [400.0, 350.0, 350.0, 120.0], [0.015, 1.5e-3, 1.3e-3, 1.3e-3, 1.0e-3, 50.0],
                2.8e-7, 9.5e-6, 2.9e-16, 3.0e-8, [0.022, 0.031]),
        Nuclide("NI-63", 101.2, [0, 0, 0, 0, 2.0e8, 8.0e8], 0, (0.2, 0.25), 7.5e-12,
                [400.0, 300.0, 300.0, 100.0], [0.05, 0.02, 0.016, 0.02, 5.0e-3, 100.0],
                1.5e-10, 4.8e-10, 0, 0, [0, 0]),
    ]
    cards = [
        f10(30.0, 40.0, 1.2, 0.6, 0.38, 1.65, 0.25),                       # 12
        f10(0, 0.07, 8.0, 0.03, 0.02, 5.0e-4, 1.0e-4),                     # 13
        f10(2.0e-3, 40.0, 0.12, 0.18, 3.0e-5, 2.0e-6, 0.08, 0.25),         # 14
        f10(6.0, 18.0, 12.0, 0.15, 0.32, 0.34, 6.0),                       # 15
        f10(1.68, "", 450.0, 250.0),                                       # 16
        f10(1.0e-3, 3.6, 8.0e-3, 0.15, 8.0e-6, -0.12, 1.0e-9, 2.0e-4),     # 17
        f10(0.25, 2.0, 0.12, 0.1, 30.0, -2.5),                             # 18
        f10(0.004, 1.4e-4, 90.0, 0.65, 0.15),                              # 19
        f10(120.0, 0.28, 0.35, 0.04, 1.0, 0.25),                           # 20
        f10(0.41, 1.55, 5.0e6, 0.15),                                      # 21
        f10(0.85, 0.22, 0.2, 0.18),                                        # 22
        f10(0.75, 1.8, 2.1e-3, 720.0, 1440.0, 0.3),                        # 23
        f10(0, 2160.0, 24.0, 336.0, "", "", 0.45, 0.7),                    # 24
        f10(55.0, 6.0, 48.0, "", 480.0, 8.5, 1.0),                         # 25
        f10(0.25, 0.12, 60.0, 8.0, 50.0),                                  # 26
        f10(18.0, 160.0, 110.0, 0, 75.0, 730.0, 5.5, 0.04),                # 27
        f10(8400.0, 4.0, 1500.0, 900.0, 0.1, 0) + i5(1, 4),                # 28
    ]
    return deck(
        "FORMER ISOTOPE LABORATORY YARD - FAMILY HOUSE WITH A BASEMENT, 100 YEARS",
        [100, len(nuclides), 1, 30, 60, 0, 100, 25, 0, 0, 0, 2],
        [0, 0, 10],
        [0.1, 0.4, 0.5, 0.5, 1.0, 0.5, 0.5, 0.0],
        ["YARD OF 30 M BY 40 M BEHIND A CLOSED ISOTOPE LABORATORY",
         "0.6 M OF DISTURBED FILL OVER 1.2 M OF CONTAMINATED SAND",
         "BURIED RADIUM SOURCES (RADON PARENT), ACTIVATED STEEL (CO-60, NI-63)",
         "HOUSE WITH A 2.0 M BASEMENT, FOUR RESIDENTS, GARDEN AND A MILK COW",
         "CAP FAILS FROM 10 % IN YEAR 30 TO 40 % IN YEAR 60",
         "ILLUSTRATIVE VALUES, NOT A REAL SITE"],
        cards, nuclides)


def application_site():
    # Phosphate fertiliser spread on a 100 m x 150 m vegetable farm for 25 of 60 years:
    # the uranium series comes with it, so radon is formed in the field.
    nuclides = [
        Nuclide("U-238", 4.468e9, [4.5e6], 3.0, (0.2, 0.25), 2.3e-9,
                [50.0, 50.0, 35.0, 35.0], [2.5e-3, 1.0e-3, 4.0e-4, 4.0e-4, 3.0e-4, 10.0],
                4.5e-8, 2.9e-6, 1.1e-18, 1.4e-9, [1.2e-3, 1.4e-3]),
        Nuclide("U-234", 2.455e5, [4.5e6], 3.0, (0.2, 0.25), 2.5e-9,
                [50.0, 50.0, 35.0, 35.0], [2.5e-3, 1.0e-3, 4.0e-4, 4.0e-4, 3.0e-4, 10.0],
                4.9e-8, 3.5e-6, 7.6e-18, 4.0e-10, [3.4e-4, 4.0e-4]),
        Nuclide("RA-226", 1600.0, [9.0e5], 0.5, (0.2, 0.25), 1.4e-8,
                [500.0, 450.0, 450.0, 150.0], [0.02, 2.0e-3, 1.3e-3, 1.3e-3, 1.0e-3, 50.0],
                2.8e-7, 9.5e-6, 2.9e-16, 3.0e-8, [0.022, 0.031]),
        Nuclide("PB-210", 22.2, [9.0e5], 1.0, (0.2, 0.25), 3.4e-8,
                [900.0, 800.0, 800.0, 270.0], [5.0e-3, 1.0e-3, 3.0e-4, 3.0e-4, 7.0e-4, 300.0],
                6.9e-7, 1.1e-6, 2.1e-17, 2.0e-10, [5.0e-4, 6.0e-4]),
    ]
    cards = [
        f10(100.0, 150.0, 0.5, 0.25, 0.4, 1.5, 0.3),                       # 12
        f10(0.5, 0.1, 15.0, 0.01, 0.05, 0, 0),                              # 13
        f10(5.0e-3, 100.0, 0.1, 0.2, 5.0e-5, 3.0e-6, 0.05, 0.2),           # 14
        f10(4.0, 40.0, 8.0, 0.12, 0.3, 0.35, 12.0),                        # 15
        f10(0, "", 800.0, 150.0),                                          # 16
        f10(1.0e-3, 4.5, 0.01, 0.25, 1.0e-5, -0.15, 1.0e-9, 5.0e-4),       # 17
        f10(0.2, 0, 0, 0, 0, 0),                                           # 18
        f10(0, 0, 0, 0.5, 0.35),                                           # 19
        f10(150.0, 0.32, 0.2, 0.2, 0.8, 0.3),                              # 20
        f10(0.45, 1.5, 2.0e7, 0.25),                                       # 21
        f10(0.7, 0.28, 0.25, 0.3),                                         # 22
        f10(0.8, 2.5, 2.1e-3, 720.0, 1800.0, 0.25),                        # 23
        f10(0, 2160.0, 12.0, 240.0, "", "", 0.55, 0.75),                   # 24
        f10(60.0, 7.0, 48.0, "", 480.0, 9.0, 1.0),                         # 25
        f10(0.4, 0.15, 70.0, 9.0, 55.0),                                   # 26
        f10(30.0, 220.0, 150.0, 10.0, 60.0, 700.0, 4.0, 0.03),             # 27
        f10(8000.0, 6.0, 3000.0, 800.0, 0.1, 0) + i5(1, 5),                # 28
    ]
    return deck(
        "VEGETABLE FARM ON PHOSPHATE FERTILISER - 25 YEARS OF APPLICATION, 60 YEARS",
        [60, len(nuclides), 2, 0, 0, 0, 60, 10, 0, 0, 25, 1],
        [1, 3, 25],
        [0, 0, 0.7, 0.8, 0.5, 0.3, 0.2, 0.0],
        ["A 100 M BY 150 M VEGETABLE FARM SPREAD WITH PHOSPHATE FERTILISER",
         "URANIUM SERIES IN THE FERTILISER: U-238, U-234, RA-226 AND PB-210",
         "ANNUAL APPLICATION RATES PER FIELD, PLOUGHED INTO 0.25 M",
         "LEACHING WITH SOLUBILITY LIMITS (OPTION 2); NO HOUSE ON THE FIELD",
         "IRRIGATION AND STOCK WATER MOSTLY FROM THE FARM WELL",
         "ILLUSTRATIVE VALUES, NOT A REAL SITE"],
        cards, nuclides)


def climate_site():
    # A closed disposal trench at a desert fuel-fabrication site, 20 m x 60 m, under
    # 1.5 m of cover; the arid south climate file gives the water that passes the cover.
    nuclides = [
        Nuclide("TC-99", 2.111e5, [2.0e8, 6.0e9, 1.0e8, 3.0e9, 0, 0], 0, (0.2, 0.25), 3.2e-11,
                [0.1, 0.1, 0.1, 0.05], [5.0, 1.5, 9.9e-3, 0.01, 1.0e-4, 20.0],
                6.4e-10, 4.0e-9, 3.2e-18, 1.5e-10, [1.0e-4, 1.2e-4]),
        Nuclide("U-234", 2.455e5, [5.0e8, 1.5e9, 2.5e8, 7.5e8, 0, 0], 0, (0.2, 0.25), 2.5e-9,
                [35.0, 35.0, 25.0, 20.0], [2.5e-3, 1.0e-3, 4.0e-4, 4.0e-4, 3.0e-4, 10.0],
                4.9e-8, 3.5e-6, 7.6e-18, 4.0e-10, [3.4e-4, 4.0e-4]),
        Nuclide("U-235", 7.04e8, [2.5e7, 7.5e7, 1.2e7, 3.8e7, 0, 0], 0, (0.2, 0.25), 2.3e-9,
                [35.0, 35.0, 25.0, 20.0], [2.5e-3, 1.0e-3, 4.0e-4, 4.0e-4, 3.0e-4, 10.0],
                4.7e-8, 3.1e-6, 7.2e-15, 7.0e-7, [0.035, 0.042]),
        Nuclide("U-238", 4.468e9, [1.6e8, 4.8e8, 8.0e7, 2.4e8, 0, 0], 0, (0.2, 0.25), 2.3e-9,
                [35.0, 35.0, 25.0, 20.0], [2.5e-3, 1.0e-3, 4.0e-4, 4.0e-4, 3.0e-4, 10.0],
                4.5e-8, 2.9e-6, 1.1e-18, 1.4e-9, [1.2e-3, 1.4e-3]),
    ]
    cards = [
        f10(20.0, 60.0, 2.5, 1.5, 0.3, 1.75, 0.05),                        # 12
        f10(0, 0.05, 30.0, 0.02, 0.01, 2.0e-4, 5.0e-5),                    # 13
        f10(3.6e-3, 20.0, 0.15, 0.12, 2.5e-5, 4.0e-6, 0.06, 0.3),          # 14
        f10(45.0, 30.0, 15.0, 0.1, 0.25, 0.3, 20.0),                       # 15
        f10(1.8, "", 2000.0, 500.0),                                       # 16
        f10(1.0e-3, 5.2, 0.012, 0.2, 2.0e-5, -0.1, 2.0e-9, 1.0e-3),        # 17
        f10(0.15, 0, 0, 0, 0, 0),                                          # 18
        f10(0, 0, 0, 0.55, 0.3),                                           # 19
        f10(40.0, 0.2, 0.3, 0.3, 1.0, 0.1),                                # 20
        f10(0.35, 1.7, 1.0e6, 0.2),                                        # 21
        f10(0.21, 0, 0.1, 0),                                              # 22
        f10(0.4, 1.2, 2.1e-3, 720.0, 1440.0, 0.4),                         # 23
        f10(0, 2160.0, 24.0, 720.0, "", "", 0.3, 0.5),                     # 24
        f10(45.0, 5.0, 72.0, "", 480.0, 4.0, 1.0),                         # 25
        f10(0.6, 0.3, 75.0, 10.0, 60.0),                                   # 26
        f10(15.0, 120.0, 80.0, 20.0, 65.0, 900.0, 1.0, 0.05),              # 27
        f10(8800.0, 3.0, 400.0, 1500.0, 0.05, 0) + i5(4, 2),               # 28
    ]
    return deck(
        "DESERT DISPOSAL TRENCH, FUEL FABRICATION PLANT - INFILTRATION MODEL, 300 YEARS",
        [300, len(nuclides), 3, 50, 150, 0, 300, 50, 10, 0, 0, 3],
        [0, 0, 20],
        [0.05, 0.5, 1.0, 1.0, 1.0, 0, 0, 0],
        ["A 20 M BY 60 M TRENCH WITH URANIUM AND TC-99 WASTE UNDER 1.5 M OF COVER",
         "ARID SOUTH CLIMATE (INFIL.AS): THE INFILTRATION MODEL GIVES THE WATER",
         "THAT PASSES THE COVER; DEEP_INFILTRATION_FRACTION 0 ON CARD 22",
         "RUNOFF FROM NATURAL SOIL DERIVED FROM THE MODEL'S EVAPORATION",
         "LEACHING OPTION 3; COVER FAILS FROM 5 % IN YEAR 50 TO 50 % IN 150",
         "A RANCH FAMILY MOVES ONTO THE SITE AFTER YEAR 10; WELL WATER ONLY",
         "ILLUSTRATIVE VALUES, NOT A REAL SITE"],
        cards, nuclides)


if __name__ == "__main__":
    write("small-site", small_site())
    write("application-site", application_site())
    write("climate-site", climate_site())
