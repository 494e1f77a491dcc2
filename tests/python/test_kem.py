"""The Python package against the library and the tool: the reference cases' tables, the
errors with their fields, a sweep as `kem sweep` writes it, the examples and the docs'
opening example. Run by ctest with the build's package on PYTHONPATH, KEM_TOOL naming
the build's kem and KEM_SOURCE_DIR the source tree."""

import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import threading

import pandas as pd
import pytest

import kem

SOURCE = pathlib.Path(os.environ.get("KEM_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
TOOL = os.environ.get("KEM_TOOL", "kem")
CASES = SOURCE / "tests" / "reference-cases"
COMPLETED_CASES = sorted(
    p.name for p in CASES.iterdir() if (p / "expected" / "exit_status").is_file()
    and (p / "expected" / "exit_status").read_text().strip() == "0"
)


def case_deck(name: str) -> kem.Deck:
    return kem.Deck.read(CASES / name)


@pytest.mark.parametrize("case", COMPLETED_CASES)
def test_reference_case_tables_equal_the_expected_results_file(case, tmp_path):
    """Every table of an in-memory run through Python equals, value for value, the table
    read from the reference case's expected KEM.GRP."""
    results = kem.run(case_deck(case))
    assert results.completed
    shutil.copy(CASES / case / "KEM.INP", tmp_path / "KEM.INP")
    shutil.copy(CASES / case / "expected" / "KEM.GRP", tmp_path / "KEM.GRP")
    expected = kem.read_results(tmp_path)
    # KEM.EFFECTS.csv is not among the reference outputs: every other table is.
    ran = {n: t for n, t in results.tables.items() if n != "effects_by_nuclide"}
    assert list(ran) == list(expected.tables)
    for name, table in ran.items():
        pd.testing.assert_frame_equal(table, expected.tables[name], check_exact=True, obj=name)
        assert table.attrs["units"] == expected.tables[name].attrs["units"], name


def test_tables_carry_units_and_the_headline_agrees_with_the_tool(tmp_path):
    deck = case_deck("small_site")
    results = kem.run(deck, write_directory=tmp_path)
    summary = results.tables["summary_table"]
    assert summary.attrs["units"]["collective_cancer_risk"] == "deaths/yr"
    assert summary["nuclide"].tolist()[:3] == ["CO-60", "SR-90", "TC-99"]
    # The files written are the tool's, byte for byte.
    tool_dir = tmp_path.parent / (tmp_path.name + "-tool")
    tool_dir.mkdir()
    shutil.copy(CASES / "small_site" / "KEM.INP", tool_dir / "KEM.INP")
    subprocess.run([TOOL, "run", str(tool_dir)], check=True, capture_output=True)
    for name in ("KEM.OUT", "KEM.GRP", "KEM.EFFECTS.csv"):
        assert (tmp_path / name).read_bytes() == (tool_dir / name).read_bytes(), name
    tool_record = kem.read_results(tool_dir).run_record
    for key in ("version", "outcome", "deck_sha256", "report_sha256", "results_sha256", "effects_sha256"):
        assert results.run_record[key] == tool_record[key] != "", key
    grand = results.tables["grand_totals"]
    health = grand[grand["effect"] == "health effects"]["grand_total"].iloc[0]
    assert results.grand_total_health_effects == pytest.approx(health, rel=1e-5)


def test_effects_by_nuclide_sum_to_the_pathway_totals():
    results = kem.run(case_deck("radon_house"))
    effects = results.effects
    last = effects["year"].max()
    fatal = effects[effects["year"] == last]["fatal_cancer"].sum()
    total = results.tables["pathway_risk"]
    assert fatal == pytest.approx(total[total["year"] == last]["fatal_total"].iloc[0], rel=1e-4)


def test_fields_by_name_with_units_and_exact_writes():
    deck = case_deck("small_site")
    k = deck["hydraulic_conductivity"]
    assert isinstance(k, kem.Quantity) and k.unit == "m/yr"
    assert deck.nuclides["SR-90"]["kd_aquifer"].unit == "mL/g"
    assert list(deck.nuclides) == ["CO-60", "SR-90", "TC-99"]
    changed = deck.copy()
    changed.nuclides["SR-90"]["kd_aquifer"] = 0.1
    # The float nearest 0.1 goes in and comes back; the first deck is untouched.
    assert float(changed.nuclides["SR-90"]["kd_aquifer"]) == float(struct.unpack("f", struct.pack("f", 0.1))[0])
    assert deck.text != changed.text and deck.nuclides["SR-90"]["kd_aquifer"] != changed.nuclides["SR-90"]["kd_aquifer"]
    thicker = deck.copy()
    thicker["input_top_layer_thickness"] = float(deck["input_top_layer_thickness"]) + 0.5
    assert kem.run(thicker).grand_total_health_effects < kem.run(deck).grand_total_health_effects
    with pytest.raises(kem.InputError) as refused:
        deck["hydraulic_conductivity"] = 1.23456789012345e30
    assert refused.value.field == "hydraulic_conductivity"
    assert refused.value.line > 0 and refused.value.columns[0] > 0
    with pytest.raises(kem.InputError):
        deck["no_such_field"]
    with pytest.raises(KeyError):
        deck.nuclides["U-238"]


@pytest.mark.parametrize(
    "edit, error, check",
    [
        # A letter O for a zero in a number: the input error names line and columns.
        ("bad_number", kem.InputError,
         lambda e: (e.file, e.line, e.columns) == ("KEM.INP", 32, (21, 30)) and "40O." in str(e)),
        # The nuclide count 0: the model stops with its report line.
        ("bad_count", kem.FatalStop,
         lambda e: "INVALID NUMBER OF NUCLIDES" in e.reason and e.report_line > 0),
    ],
)
def test_error_classes_carry_their_fields(edit, error, check):
    with pytest.raises(error) as raised:
        kem.run(kem.Deck.read(CASES / edit))
    assert check(raised.value), repr(vars(raised.value))
    assert raised.value.results is not None and not raised.value.results.completed


def test_output_error_and_the_outcome_without_raising(tmp_path):
    blocker = tmp_path / "a-file"
    blocker.write_text("not a directory")
    with pytest.raises(kem.OutputError) as raised:
        kem.run(case_deck("small_site"), write_directory=blocker)
    assert "a-file" in raised.value.message
    quiet = kem.run(kem.Deck.read(CASES / "bad_count"), check=False)
    assert quiet.outcome == "fatal stop" and len(quiet.tables) == 0


def test_check_gives_diagnostics_with_fields():
    deck = case_deck("small_site")
    assert [d for d in deck.check() if d.severity == "problem"] == []
    deck["wind_speed"] = -5.0
    problems = [d for d in deck.check() if d.severity == "problem"]
    assert problems and problems[0].field == "wind_speed" and problems[0].line == 17


def test_toml_deck_round_trip(tmp_path):
    toml = subprocess.run([TOOL, "deck", "to-toml", str(CASES / "small_site")], check=True,
                          capture_output=True, text=True).stdout
    deck = kem.Deck.from_toml(toml)
    assert deck.text == case_deck("small_site").text
    with pytest.raises(kem.InputError):
        kem.Deck.from_toml("[nonsense\n")


def test_threads_run_at_once_and_agree_with_one_by_one():
    decks = [case_deck(c) for c in COMPLETED_CASES]
    alone = [kem.run(d).grand_total_health_effects for d in decks]
    together = [None] * len(decks)

    def one(i):
        together[i] = kem.run(decks[i]).grand_total_health_effects

    threads = [threading.Thread(target=one, args=(i,)) for i in range(len(decks))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert together == alone


def small_sweep_file(tmp_path, samples=40):
    original = SOURCE / "examples" / "sweep" / "sweep.toml"
    lines = []
    for line in original.read_text().splitlines():
        key = line.split("=", 1)[0].strip()
        if key == "samples":
            line = f"samples = {samples}"
        elif key == "deck":
            line = f'deck = "{(SOURCE / "examples" / "small-site" / "KEM.INP").resolve()}"'
        lines.append(line)
    path = tmp_path / "sweep.toml"
    path.write_text("\n".join(lines) + "\n")
    return path


def test_sweep_equals_the_tool(tmp_path):
    file = small_sweep_file(tmp_path)
    ours = kem.sweep(file, out=tmp_path / "python-out", jobs=2)
    subprocess.run([TOOL, "sweep", str(file), "--out", str(tmp_path / "tool-out")], check=True,
                   capture_output=True)
    assert ours.completed == ours.sample_count == 40
    for name in ("summary.csv", "samples.csv", "sensitivity.csv"):
        assert (tmp_path / "python-out" / name).read_bytes() == (tmp_path / "tool-out" / name).read_bytes()
    assert list(ours.samples["outcome"].unique()) == ["completed"]
    assert "grand_total_health_effects" in ours.summary["output"].tolist()


def png_size(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    return struct.unpack(">II", data[16:24])


@pytest.mark.parametrize("script, args", [
    ("remedial_options.py", []),
    ("sweep_scatter.py", ["--samples", "30"]),
])
def test_examples_write_their_charts(script, args, tmp_path):
    out = tmp_path / "chart.png"
    env = dict(os.environ, MPLBACKEND="Agg")
    subprocess.run([sys.executable, str(SOURCE / "examples" / "python" / script), *args, "--out", str(out)],
                   check=True, capture_output=True, cwd=tmp_path, env=env)
    width, height = png_size(out)
    assert width >= 400 and height >= 300
    assert out.stat().st_size > 10_000  # drawn lines and labels, not an empty canvas


def test_the_docs_opening_example_works_as_written():
    text = (SOURCE / "docs" / "python.md").read_text()
    example = re.search(r"```python\n(.*?)```", text, re.S).group(1)
    assert len(example.strip().splitlines()) <= 6
    out = subprocess.run([sys.executable, "-c", example], check=True, capture_output=True,
                         text=True, cwd=SOURCE).stdout
    assert re.search(r"\d\.\d+", out)
