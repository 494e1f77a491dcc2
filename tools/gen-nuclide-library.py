#!/usr/bin/env python3
"""Writes data/nuclides/illustrative.toml: the per-nuclide values (cards B1 to C4) of the
nuclides of the example decks, each nuclide from the first example that holds it, with the
half-lives of the model's own table (src/deck/nuclide_half_lives.cpp), from which the
library's reader forms the decay constants. Run from the repository's top directory;
tests/deck/nuclide_library_test.cpp checks that the file agrees with both."""
import math
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
EXAMPLES = ["small-site", "application-site", "climate-site"]

# (card offset in the nuclide's block lines, field name, first column, last column, unit)
B1 = [("solubility", 21, 30, "mg/L"), ("air_retention", 31, 40, "-"),
      ("water_retention", 41, 50, "-"), ("residual_conversion_factor", 51, 60, "per Bq")]
B2 = [("kd_surface", 11, 20, "mL/g"), ("kd_waste", 21, 30, "mL/g"),
      ("kd_vertical", 31, 40, "mL/g"), ("kd_aquifer", 41, 50, "mL/g")]
B3 = [("soil_to_leafy_transfer", 11, 20, "-"), ("soil_to_reproductive_transfer", 21, 30, "-"),
      ("cow_milk_transfer", 31, 40, "d/L"), ("goat_milk_transfer", 41, 50, "d/L"),
      ("meat_transfer", 51, 60, "d/kg"), ("water_fish_transfer", 61, 70, "L/kg")]
PATHWAYS = [("ingestion", "per Bq"), ("inhalation", "per Bq"),
            ("air_immersion", "per Bq-yr/m^3"), ("ground_surface", "per Bq-yr/kg")]


def risk(effect):
    return [(f"risk_factor_{effect}_{p}", 13 * k - 1, 13 * k + 9, unit)
            for k, (p, unit) in enumerate(PATHWAYS, start=1)]


C4 = [("shallow_exposure_coefficient", 12, 22, "-"), ("deep_exposure_coefficient", 25, 35, "-")]


def half_lives():
    text = open(os.path.join(TOP, "src/deck/nuclide_half_lives.cpp")).read()
    literals = re.search(r'kHalfLifeSource\s*=\s*((?:"[^"]*"\s*)+);', text).group(1)
    source = "".join(re.findall(r'"([^"]*)"', literals))
    table = {m.group(1): m.group(2) for m in re.finditer(r'\{"([A-Z0-9-]+)",\s*([0-9.e+]+),', text)}
    return source, table


def field(line, first, last):
    text = line[first - 1:last].strip() if len(line) >= first else ""
    return text.replace(" ", "") or "0"


def toml_number(text):
    """A deck field's number as TOML: a point with a digit on either side."""
    m = re.fullmatch(r"([+-]?)(\d*)(?:\.(\d*))?(?:[EeDd]?([+-]?\d+))?", text)
    sign, whole, frac, exp = m.group(1), m.group(2) or "0", m.group(3) or "0", m.group(4)
    whole = whole.lstrip("0") or "0"
    out = f"{sign}{whole}.{frac}"
    if exp is not None:
        out += "e" + str(int(exp))
    return out


def main():
    source, table = half_lives()
    seen = {}
    for example in EXAMPLES:
        lines = open(os.path.join(TOP, "examples", example, "KEM.INP")).read().splitlines()
        n = int(lines[1][5:10])
        for j in range(n):
            name = lines[28 + j][:8].strip()
            if name in seen:
                continue
            b = 28 + n + 3 * j
            c = 28 + 4 * n + 4 * j
            cards = [(lines[b], B1), (lines[b + 1], B2), (lines[b + 2], B3),
                     (lines[c], risk("fatal_cancer")), (lines[c + 1], risk("cancer_incidence")),
                     (lines[c + 2], risk("genetic")), (lines[c + 3], C4)]
            seen[name] = (example, [(f, field(line, a, z), unit)
                                    for line, fields in cards for (f, a, z, unit) in fields])
    out = ["# kem nuclide library: the values of the nuclides of the example decks.",
           "# Written by tools/gen-nuclide-library.py from examples/*/KEM.INP and the half-lives",
           "# of src/deck/nuclide_half_lives.cpp; `kem deck add-nuclide DIR NAME --library FILE`",
           "# takes a nuclide's cards B1 to C4 from a file of this form.",
           "#",
           "# ILLUSTRATIVE: apart from the half-lives, the values are the examples' illustrative",
           "# choices, not evaluated data: replace them by your organisation's before an assessment.",
           "# Each decay constant is ln 2 / half_life to five significant digits (1/yr).",
           "",
           "[library]",
           'title = "Illustrative nuclide values of the kem examples"',
           'note = "ILLUSTRATIVE values (examples/*/KEM.INP); half-lives: ' + source + '"',
           f'half_life_source = "{source}"']
    for name, (example, values) in seen.items():
        if name not in table:
            raise SystemExit(f"{name}: no half-life in src/deck/nuclide_half_lives.cpp")
        out += ["", "[[nuclide]]", f'name = "{name}"',
                f"{'half_life = ' + toml_number(table[name]):<48} # yr; ln 2 / half_life gives decay_constant"]
        for f, text, unit in values:
            out.append(f"{f + ' = ' + toml_number(text):<48} # {unit}")
        out += ["[nuclide.source]", f'half_life = "{source}"',
                'decay_constant = "ln 2 / half_life, to five significant digits"',
                f'default = "illustrative: examples/{example}/KEM.INP"']
    path = os.path.join(TOP, "data", "nuclides", "illustrative.toml")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")
    print(path)


if __name__ == "__main__":
    main()
