"""kem: health effects of a site whose soil holds radionuclides, from Python.

A deck is a value (:class:`Deck`), read from a run directory, from the fixed-column text
of KEM.INP or from the named-field TOML deck, with its fields read and set by name.
:func:`run` runs it in memory (no file is written unless asked) and gives
:class:`Results`, whose ``tables`` are pandas DataFrames with the units of their columns
in ``df.attrs["units"]``. :func:`sweep` runs a probabilistic sweep file as ``kem sweep``
does and gives its result files as DataFrames. A run that does not complete raises
:class:`FatalStop`, :class:`InputError` or :class:`OutputError`, each carrying where and
why.

    import kem
    deck = kem.Deck.read("examples/small-site")
    deck.nuclides["SR-90"]["kd_aquifer"] = 12.0
    results = kem.run(deck)
    print(results.grand_total_health_effects)
"""

from __future__ import annotations

import os
import pathlib
import tempfile
from dataclasses import dataclass
from typing import Any, Dict, Iterator, List, Mapping, MutableMapping, Optional, Tuple, Union

from . import _kem

__all__ = [
    "Deck",
    "Diagnostic",
    "FatalStop",
    "InputError",
    "KemError",
    "NuclideFields",
    "OutputError",
    "Quantity",
    "Results",
    "SweepResults",
    "field_table",
    "read_results",
    "run",
    "sweep",
    "__version__",
]

#: The version of the kem library this package runs.
__version__: str = _kem.version()

PathLike = Union[str, "os.PathLike[str]"]


@dataclass(frozen=True)
class Diagnostic:
    """What is wrong with a deck (or a file it names) and where it lies.

    ``severity`` is "problem" (a run stops or cannot read the deck) or "warning";
    ``columns`` is (first, last), (0, 0) when the diagnostic names no columns; ``text`` is
    the line as ``kem check`` lists it.
    """

    severity: str
    field: str
    card: str
    nuclide: str
    file: str
    line: int
    columns: Tuple[int, int]
    message: str
    text: str

    @staticmethod
    def _of(d: Mapping[str, Any]) -> "Diagnostic":
        return Diagnostic(
            severity=d["severity"],
            field=d["field"],
            card=d["card"],
            nuclide=d["nuclide"],
            file=d["file"],
            line=d["line"],
            columns=(d["first_column"], d["last_column"]),
            message=d["message"],
            text=d["text"],
        )

    def __str__(self) -> str:
        return self.text or self.message


class KemError(Exception):
    """A run or a deck that did not give what was asked; the base of kem's errors."""

    #: The run's results so far (a stopped run's tables are empty), when a run raised.
    results: Optional["Results"] = None


class InputError(KemError):
    """Input that cannot be read: a deck, a field value, a climate file.

    ``diagnostic`` says where: ``file``, ``line``, ``columns``, ``field``, ``card`` and
    ``nuclide`` are its fields, repeated on the exception for convenience.
    """

    def __init__(self, message: str, diagnostic: Optional[Diagnostic] = None) -> None:
        super().__init__(message)
        self.message = message
        self.diagnostic = diagnostic
        d = diagnostic
        self.file = d.file if d else ""
        self.line = d.line if d else 0
        self.columns = d.columns if d else (0, 0)
        self.field = d.field if d else ""
        self.card = d.card if d else ""
        self.nuclide = d.nuclide if d else ""


class FatalStop(KemError):
    """The model stopped the run: ``reason`` is the report's error line that caused it,
    ``report_line`` that line's number in KEM.OUT (0 when it wrote none), ``message`` the
    text the model prints on standard output."""

    def __init__(self, message: str, reason: str = "", report_line: int = 0) -> None:
        super().__init__(reason or message)
        self.message = message
        self.reason = reason
        self.report_line = report_line


class OutputError(KemError):
    """A file of the run could not be written (or its directory is in use by another
    run): ``message`` names the file and the reason."""

    def __init__(self, message: str) -> None:
        super().__init__(message)
        self.message = message


def _input_error(error: Exception) -> InputError:
    """The package's InputError for the library's DeckError."""
    args = error.args
    diagnostic = Diagnostic._of(args[1]) if len(args) > 1 and isinstance(args[1], dict) else None
    return InputError(str(args[0]) if args else str(error), diagnostic)


class Quantity(float):
    """A deck value with its unit: a float (arithmetic works as on any float) that also
    carries ``unit`` ("m/yr", "mL/g", "-" for a pure number) and ``text``, the field's
    columns as they stand on the deck."""

    unit: str
    text: str

    def __new__(cls, value: float, unit: str = "", text: str = "") -> "Quantity":
        self = super().__new__(cls, value)
        self.unit = unit
        self.text = text
        return self

    def __repr__(self) -> str:
        return f"{float(self)!r} {self.unit}".rstrip()


def _field_value(d: Mapping[str, Any]) -> Union[Quantity, int, str]:
    value = d["value"]
    if isinstance(value, float):
        return Quantity(value, d["unit"], d["text"])
    return value


def field_table() -> List[Dict[str, Any]]:
    """Every field of the deck (run-wide cards first, in the order of the deck
    reference): name, card, per_nuclide, first_column, last_column, kind, edit, unit,
    meaning and domain."""
    return _kem.field_table()


class _NuclideView(MutableMapping[str, Any]):
    """The fields of one nuclide's cards, by name: ``view["kd_aquifer"]``."""

    def __init__(self, deck: "Deck", nuclide: str) -> None:
        self._deck = deck
        self._nuclide = nuclide

    def __getitem__(self, field: str) -> Union[Quantity, int, str]:
        try:
            return _field_value(self._deck._deck.get_nuclide(field, self._nuclide))
        except _kem.DeckError as e:
            raise _input_error(e) from None

    def __setitem__(self, field: str, value: Union[float, int, str]) -> None:
        try:
            self._deck._deck.set_nuclide(field, self._nuclide, value)
        except _kem.DeckError as e:
            raise _input_error(e) from None

    def __delitem__(self, field: str) -> None:
        raise TypeError("a deck field cannot be removed; set it instead")

    def __iter__(self) -> Iterator[str]:
        return iter(f["name"] for f in _kem.field_table() if f["per_nuclide"])

    def __len__(self) -> int:
        return sum(1 for f in _kem.field_table() if f["per_nuclide"])

    def __repr__(self) -> str:
        return f"<kem nuclide {self._nuclide} of {self._deck!r}>"


class NuclideFields(Mapping[str, _NuclideView]):
    """The nuclides of a deck by name, in deck order: ``deck.nuclides["SR-90"]`` gives the
    fields of that nuclide's cards."""

    def __init__(self, deck: "Deck") -> None:
        self._deck = deck

    def _names(self) -> List[str]:
        try:
            return self._deck._deck.nuclides()
        except _kem.DeckError as e:
            raise _input_error(e) from None

    def __getitem__(self, nuclide: str) -> _NuclideView:
        if nuclide not in self._names():
            raise KeyError(f"{nuclide}: not a nuclide of the deck ({', '.join(self._names())})")
        return _NuclideView(self._deck, nuclide)

    def __iter__(self) -> Iterator[str]:
        return iter(self._names())

    def __len__(self) -> int:
        return len(self._names())


class Deck:
    """A deck as a value: the fixed-column text of KEM.INP with its fields by name.

    ``deck["hydraulic_conductivity"]`` gives a run-wide field (a :class:`Quantity` for a
    real, an int or a str otherwise) and ``deck["hydraulic_conductivity"] = 3.0`` sets it,
    written in its columns in the shortest text that reads back to exactly that float
    (a value that cannot be written so raises :class:`InputError` naming the field);
    ``deck.nuclides["SR-90"]["kd_aquifer"]`` does the same for one nuclide's cards. Field
    names and units are those of the deck reference (:func:`field_table`).
    """

    def __init__(self, deck: "_kem.Deck") -> None:
        self._deck = deck

    @classmethod
    def read(cls, path: PathLike) -> "Deck":
        """KEM.INP read whole from ``path``, a run directory or the file itself. A run of
        the deck looks for its climate file in that directory first."""
        try:
            return cls(_kem.Deck.read(pathlib.Path(path)))
        except _kem.DeckError as e:
            raise _input_error(e) from None

    @classmethod
    def from_text(cls, text: str) -> "Deck":
        """The deck of the fixed-column text ``text`` (KEM.INP's bytes)."""
        return cls(_kem.Deck.from_text(text))

    @classmethod
    def from_toml(cls, text: str, name: str = "deck.toml") -> "Deck":
        """The deck of the named-field TOML form (``kem deck new`` writes one); ``name``
        is the file name its errors give."""
        try:
            return cls(_kem.Deck.from_toml(text, name))
        except _kem.DeckError as e:
            raise _input_error(e) from None

    @property
    def text(self) -> str:
        """The fixed-column KEM.INP text, as read or as the setters left it."""
        return self._deck.text()

    @property
    def directory(self) -> Optional[pathlib.Path]:
        """The directory the deck was read from; None for a deck given as text."""
        d = self._deck.directory()
        return pathlib.Path(d) if str(d) else None

    @property
    def nuclides(self) -> NuclideFields:
        """The nuclides of the deck by name, in deck order."""
        return NuclideFields(self)

    def __getitem__(self, field: str) -> Union[Quantity, int, str]:
        try:
            return _field_value(self._deck.get(field))
        except _kem.DeckError as e:
            raise _input_error(e) from None

    def __setitem__(self, field: str, value: Union[float, int, str]) -> None:
        try:
            self._deck.set(field, value)
        except _kem.DeckError as e:
            raise _input_error(e) from None

    def unit(self, field: str) -> str:
        """The unit of a field, by name ("m/yr", "mL/g", "-" for a pure number)."""
        for f in _kem.field_table():
            if f["name"] == field:
                return f["unit"]
        raise KeyError(f"{field}: not a deck field")

    def check(self) -> List[Diagnostic]:
        """Every problem and warning ``kem check`` gives for this deck, without running
        it and without writing a file. Empty: fit to run without a remark."""
        return [Diagnostic._of(d) for d in self._deck.check()]

    def copy(self) -> "Deck":
        """An independent copy: setting its fields leaves this deck as it is."""
        return Deck(self._deck.copy())

    def __repr__(self) -> str:
        where = self.directory
        return f"<kem.Deck {where}>" if where else "<kem.Deck from text>"


def _frame(columns: List[Tuple[str, str]], rows: List[List[Any]], name: str, title: str):
    """A results table as a DataFrame: numbers as floats (NaN where the table has no
    value), whole numbers of a column without a unit (years, counts) as integers, labels
    as texts; the columns' units in attrs["units"]."""
    import pandas as pd

    units = {c: u for c, u in columns}
    data: Dict[str, Any] = {}
    for (c, unit), values in zip(columns, zip(*rows) if rows else [() for _ in columns]):
        if any(isinstance(v, str) and v != "" for v in values):
            data[c] = list(values)  # labels
        elif all(isinstance(v, float) for v in values):
            if unit == "" and values and all(v.is_integer() for v in values):
                data[c] = [int(v) for v in values]  # years and counts
            else:
                data[c] = list(values)
        else:
            data[c] = [float("nan") if v == "" else v for v in values]
    df = pd.DataFrame(data)
    df.attrs["name"] = name
    df.attrs["title"] = title
    df.attrs["units"] = units
    return df


class _Tables(Mapping[str, Any]):
    """The tables of a run by name, in the results file's order; each DataFrame is made
    when it is first asked for."""

    def __init__(self, raw: List[Tuple[str, str, List[Tuple[str, str]], List[List[Any]]]]) -> None:
        self._raw = {name: (title, columns, rows) for name, title, columns, rows in raw}
        self._made: Dict[str, Any] = {}

    def __getitem__(self, name: str):
        if name not in self._made:
            if name not in self._raw:
                raise KeyError(f"{name}: not a table of these results ({', '.join(self._raw)})")
            title, columns, rows = self._raw[name]
            self._made[name] = _frame(columns, rows, name, title)
        return self._made[name]

    def __iter__(self) -> Iterator[str]:
        return iter(self._raw)

    def __len__(self) -> int:
        return len(self._raw)

    def __repr__(self) -> str:
        return f"<kem tables: {', '.join(self._raw)}>"


class Results:
    """What a run gave: its outcome and every table of its results file.

    ``tables`` maps each table's name (``annual_transport``, ``summary_table``,
    ``effects_by_nuclide``, ... in the order the results file writes them) to a pandas
    DataFrame; ``df.attrs["units"]`` maps each column to its unit and
    ``df.attrs["title"]`` says what the table holds.
    """

    def __init__(self, raw: Mapping[str, Any]) -> None:
        self._raw = raw
        self._tables = _Tables(raw.get("tables", []))
        #: "completed", "fatal stop", "input error" or "output error".
        self.outcome: str = raw.get("outcome", "completed")
        #: The outcome's message (empty for a completed run).
        self.message: str = raw.get("message", "")
        #: A fatal stop's report line and its number in KEM.OUT.
        self.stop_reason: str = raw.get("stop_reason", "")
        self.stop_report_line: int = raw.get("stop_report_line", 0)
        d = raw.get("diagnostic")
        #: An input error's diagnostic.
        self.diagnostic: Optional[Diagnostic] = Diagnostic._of(d) if d else None
        #: The summary line's values of a completed run (simulation_years, nuclide_count,
        #: grand_total_health_effects, and the files' paths when written).
        self.summary: Optional[Dict[str, Any]] = raw.get("summary")
        #: The run record, as KEM.RUN.json holds it.
        self.run_record: Dict[str, str] = dict(raw.get("record", {}))
        #: KEM.OUT's and KEM.GRP's texts, when kept.
        self.report_text: Optional[str] = raw.get("report_text")
        self.results_text: Optional[str] = raw.get("results_text")

    @property
    def completed(self) -> bool:
        """Whether the run went to its end."""
        return self.outcome == "completed"

    @property
    def tables(self) -> Mapping[str, Any]:
        """Each table's name to its DataFrame, in the results file's order (a mapping:
        ``list(results.tables)`` gives the names, each DataFrame is made when asked for)."""
        return self._tables

    @property
    def effects(self):
        """The health effects of each report year by nuclide and pathway (radon credited
        to its parent): the table ``effects_by_nuclide``, or None when the run gave none."""
        return self.tables.get("effects_by_nuclide")

    def _grand_totals(self, column: str) -> float:
        table = self.tables.get("grand_totals")
        if table is None or column not in table.columns or table.empty:
            raise KeyError(f"grand_totals.{column}: not in the results")
        return float(table[column].iloc[-1])

    @property
    def grand_total_health_effects(self) -> float:
        """The grand total of health effects of the summary of health impacts (the
        population's plus the residual's), as the results file holds it."""
        if self.summary is not None and "grand_total_health_effects" in self.summary:
            return float(self.summary["grand_total_health_effects"])
        raise KeyError("the run did not complete: no grand total")

    def __repr__(self) -> str:
        return f"<kem.Results {self.outcome}, {len(self._raw.get('tables', []))} tables>"


def _raise_for(results: Results) -> None:
    if results.outcome == "fatal stop":
        error: KemError = FatalStop(results.message, results.stop_reason, results.stop_report_line)
    elif results.outcome == "input error":
        error = InputError(results.message, results.diagnostic)
    elif results.outcome == "output error":
        error = OutputError(results.message)
    else:
        return
    error.results = results
    raise error


def _package_climate() -> Optional[pathlib.Path]:
    """The regional climate files installed inside the package, when they are."""
    here = pathlib.Path(__file__).resolve().parent / "data" / "climate"
    return here if here.is_dir() else None


def run(
    deck: Deck,
    *,
    write_directory: Optional[PathLike] = None,
    climate: Optional[Union[PathLike, Tuple[str, str]]] = None,
    climate_directory: Optional[PathLike] = None,
    shipped_climate: bool = True,
    keep_report: bool = False,
    keep_results_text: bool = False,
    check: bool = True,
) -> Results:
    """Runs ``deck`` in memory and gives its :class:`Results`.

    No file is written unless ``write_directory`` is given: then KEM.OUT, KEM.GRP,
    KEM.EFFECTS.csv and KEM.RUN.json are written there byte for byte as ``kem run``
    writes them. ``climate`` is the climate file the deck asks for, as a path or as a
    (name, text) pair; otherwise it is looked for in the deck's directory, the write
    directory, ``climate_directory`` and the shipped regional files. With ``check`` (the
    default) a run that does not complete raises :class:`FatalStop`,
    :class:`InputError` or :class:`OutputError` (the results so far on the exception's
    ``results``); without, the outcome is on the results. The GIL is released while the
    model runs, so Python threads may run decks at once.
    """
    name = text = None
    if isinstance(climate, tuple):
        name, text = climate
    elif climate is not None:
        p = pathlib.Path(climate)
        name, text = p.name, p.read_text(encoding="latin-1")
    if climate_directory is None and shipped_climate:
        climate_directory = _package_climate()
    raw = _kem.run(
        deck._deck,
        write_directory=pathlib.Path(write_directory) if write_directory is not None else None,
        climate_name=name,
        climate_text=text,
        climate_directory=pathlib.Path(climate_directory) if climate_directory is not None else None,
        shipped_climate=shipped_climate,
        keep_report=keep_report,
        keep_results_text=keep_results_text,
    )
    results = Results(raw)
    if check:
        _raise_for(results)
    return results


def read_results(directory: PathLike) -> Results:
    """The results of a run directory: DIR/KEM.GRP (and KEM.EFFECTS.csv when the run
    wrote it) read with the deck DIR/KEM.INP beside it, and the run record."""
    import json

    d = pathlib.Path(directory)
    try:
        tables = _kem.read_results(d)
    except _kem.ResultsError as e:
        raise InputError(str(e)) from None
    record: Dict[str, str] = {}
    record_file = d / "KEM.RUN.json"
    if record_file.is_file():
        record = _flat_record(json.loads(record_file.read_text(encoding="utf-8")))
    return Results({"outcome": "completed", "tables": tables, "record": record})


def _flat_record(doc: Mapping[str, Any]) -> Dict[str, str]:
    """KEM.RUN.json's document with the keys of a run's ``run_record``."""

    def digest(key: str) -> str:
        part = doc.get(key)
        return part.get("sha256", "") if isinstance(part, dict) else ""

    climate = doc.get("climate_file")
    return {
        "version": doc.get("kem_version") or "",
        "started": doc.get("started") or "",
        "ended": doc.get("ended") or "",
        "outcome": doc.get("outcome") or "",
        "reason": doc.get("reason") or "",
        "deck_sha256": digest("deck"),
        "climate_file": climate.get("name", "") if isinstance(climate, dict) else "",
        "climate_sha256": digest("climate_file"),
        "report_sha256": digest("report"),
        "results_sha256": digest("results"),
        "effects_sha256": digest("effects"),
    }


class SweepResults:
    """The files a sweep wrote, as DataFrames: ``samples`` (each sample's inputs, outputs
    and outcome), ``summary`` (each output's statistics), and every other result file of
    the sweep by its name without ``.csv`` in ``tables`` (sensitivity, percentiles,
    convergence, sobol, morris, correlations, timeseries, as the sweep file asked)."""

    def __init__(self, out: pathlib.Path, raw: Mapping[str, Any]) -> None:
        import pandas as pd

        #: The sweep's output directory.
        self.out = out
        #: Samples run, and those that completed.
        self.sample_count: int = raw["samples"]
        self.completed: int = raw["completed"]
        #: One line per sample that did not complete.
        self.failures: List[str] = list(raw["failures"])
        self.tables: Dict[str, Any] = {}
        for f in raw["files"]:
            p = pathlib.Path(f)
            if p.suffix == ".csv" and p.is_file():
                self.tables[p.stem] = pd.read_csv(p)

    @property
    def samples(self):
        """Each sample: its outcome, its inputs as the model read them, its outputs."""
        return self.tables.get("samples")

    @property
    def summary(self):
        """Each output: the samples its figures rest on, mean, percentiles, min, max."""
        return self.tables.get("summary")

    def __repr__(self) -> str:
        return f"<kem.SweepResults {self.completed} of {self.sample_count} completed in {self.out}>"


def sweep(
    file: PathLike,
    *,
    out: Optional[PathLike] = None,
    jobs: int = 0,
    force: bool = False,
    keep_samples: str = "none",
) -> SweepResults:
    """Runs the sweep file ``file`` (the TOML that ``kem sweep`` reads) as ``kem sweep``
    does, on ``jobs`` threads of the library (0: one per processor), and gives its result
    files as DataFrames. ``out`` is the output directory (a new temporary directory when
    None); ``force`` replaces an earlier sweep's files there; ``keep_samples`` is "none",
    "failed" or "all", the sample directories written for inspection. The GIL is
    released while the samples run. A sweep file that cannot be read raises
    :class:`InputError`."""
    out_dir = pathlib.Path(out) if out is not None else pathlib.Path(tempfile.mkdtemp(prefix="kem-sweep-"))
    try:
        raw = _kem.sweep(pathlib.Path(file), out_dir, jobs=jobs, force=force, keep=keep_samples)
    except _kem.ToolError as e:
        raise InputError(str(e.args[0]) if e.args else str(e)) from None
    return SweepResults(out_dir, raw)
