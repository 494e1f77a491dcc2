"""Type stubs of the package kem."""

import os
import pathlib
from typing import Any, Dict, Iterator, List, Mapping, MutableMapping, Optional, Tuple, Union

import pandas

PathLike = Union[str, os.PathLike[str]]
FieldInput = Union[float, int, str]

__version__: str

class Diagnostic:
    severity: str
    field: str
    card: str
    nuclide: str
    file: str
    line: int
    columns: Tuple[int, int]
    message: str
    text: str

class KemError(Exception):
    results: Optional[Results]

class InputError(KemError):
    message: str
    diagnostic: Optional[Diagnostic]
    file: str
    line: int
    columns: Tuple[int, int]
    field: str
    card: str
    nuclide: str
    def __init__(self, message: str, diagnostic: Optional[Diagnostic] = ...) -> None: ...

class FatalStop(KemError):
    message: str
    reason: str
    report_line: int
    def __init__(self, message: str, reason: str = ..., report_line: int = ...) -> None: ...

class OutputError(KemError):
    message: str
    def __init__(self, message: str) -> None: ...

class Quantity(float):
    unit: str
    text: str
    def __new__(cls, value: float, unit: str = ..., text: str = ...) -> Quantity: ...

def field_table() -> List[Dict[str, Any]]: ...

class _NuclideView(MutableMapping[str, Union[Quantity, int, str]]):
    def __getitem__(self, field: str) -> Union[Quantity, int, str]: ...
    def __setitem__(self, field: str, value: FieldInput) -> None: ...
    def __delitem__(self, field: str) -> None: ...
    def __iter__(self) -> Iterator[str]: ...
    def __len__(self) -> int: ...

class NuclideFields(Mapping[str, _NuclideView]):
    def __getitem__(self, nuclide: str) -> _NuclideView: ...
    def __iter__(self) -> Iterator[str]: ...
    def __len__(self) -> int: ...

class Deck:
    @classmethod
    def read(cls, path: PathLike) -> Deck: ...
    @classmethod
    def from_text(cls, text: str) -> Deck: ...
    @classmethod
    def from_toml(cls, text: str, name: str = ...) -> Deck: ...
    @property
    def text(self) -> str: ...
    @property
    def directory(self) -> Optional[pathlib.Path]: ...
    @property
    def nuclides(self) -> NuclideFields: ...
    def __getitem__(self, field: str) -> Union[Quantity, int, str]: ...
    def __setitem__(self, field: str, value: FieldInput) -> None: ...
    def unit(self, field: str) -> str: ...
    def check(self) -> List[Diagnostic]: ...
    def copy(self) -> Deck: ...

class Results:
    outcome: str
    message: str
    stop_reason: str
    stop_report_line: int
    diagnostic: Optional[Diagnostic]
    summary: Optional[Dict[str, Any]]
    run_record: Dict[str, str]
    report_text: Optional[str]
    results_text: Optional[str]
    @property
    def completed(self) -> bool: ...
    @property
    def tables(self) -> Mapping[str, pandas.DataFrame]: ...
    @property
    def effects(self) -> Optional[pandas.DataFrame]: ...
    @property
    def grand_total_health_effects(self) -> float: ...

def run(
    deck: Deck,
    *,
    write_directory: Optional[PathLike] = ...,
    climate: Optional[Union[PathLike, Tuple[str, str]]] = ...,
    climate_directory: Optional[PathLike] = ...,
    shipped_climate: bool = ...,
    keep_report: bool = ...,
    keep_results_text: bool = ...,
    check: bool = ...,
) -> Results: ...
def read_results(directory: PathLike) -> Results: ...

class SweepResults:
    out: pathlib.Path
    sample_count: int
    completed: int
    failures: List[str]
    tables: Dict[str, pandas.DataFrame]
    @property
    def samples(self) -> Optional[pandas.DataFrame]: ...
    @property
    def summary(self) -> Optional[pandas.DataFrame]: ...

def sweep(
    file: PathLike,
    *,
    out: Optional[PathLike] = ...,
    jobs: int = ...,
    force: bool = ...,
    keep_samples: str = ...,
) -> SweepResults: ...
