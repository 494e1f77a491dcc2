// The compiled half of the Python package kem (imported as kem._kem): the library's
// deck, run, results and sweep, as plain Python values. The package's __init__.py turns
// them into the names people use (Deck, run, Results with pandas tables, the exception
// classes); this module keeps to what needs C++.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/tool_error.h"
#include "kem/kem.h"
#include "sweep/sample_runner.h"
#include "sweep/sweep.h"

namespace py = pybind11;

namespace {

// The diagnostic as a dict: the Python exceptions carry its keys as attributes.
py::dict diagnostic_dict(const kem::Diagnostic& d) {
  py::dict out;
  // Severity has two enumerators, so whatever is not a problem comes out as "warning". The text is
  // what Python code compares against.
  out["severity"] = d.severity == kem::Severity::problem ? "problem" : "warning";
  out["field"] = d.field;
  out["card"] = d.card;
  out["nuclide"] = d.nuclide;
  out["file"] = d.file;
  // A zero here and in the two column entries means "not known" and is passed on as 0, not None,
  // so Python code has to test for zero.
  out["line"] = d.line;
  out["first_column"] = d.first_column;
  out["last_column"] = d.last_column;
  out["message"] = d.message;
  out["text"] = d.text;
  return out;
}

// Turns the alternative the variant holds into its Python counterpart, so an int stays an int and
// a double becomes a float. The explicit py::object gives each instantiation of the lambda the
// same return type, which std::visit requires.
py::object setting_object(const kem::FieldSetting& value) {
  return std::visit([](const auto& v) { return py::object(py::cast(v)); }, value);
}

// A Python number or text as the field setting the library takes: a bool is refused, an
// int stays an int (a real field takes it as a double), a float is a double.
kem::FieldSetting setting_of(const py::handle& value) {
  // This test has to come before the int test: Python's bool is a subclass of int, so True would
  // otherwise pass as an integer and be stored as 1.
  if (py::isinstance<py::bool_>(value))
    throw py::type_error("a deck field takes a number or a text, not a bool");
  // A Python integer that does not fit a C++ int, such as 3000000000 where int has 32 bits, makes
  // the cast throw instead of wrapping round.
  if (py::isinstance<py::int_>(value)) return value.cast<int>();
  // numpy.float64 derives from Python's float and is taken here. numpy.float32 and numpy.int64
  // derive from neither float nor int and go through __float__ below, so numpy.int64(5) arrives as
  // the double 5.0.
  if (py::isinstance<py::float_>(value)) return value.cast<double>();
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  // numpy scalars and other numbers
  if (py::hasattr(value, "__float__"))
    return py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>();
  // Reached by values such as None or a list, which are no number or text and have no __float__.
  throw py::type_error("a deck field takes a number or a text");
}

// Shared by get and get_nuclide, so both return the same keys. The value keeps its type while text
// is a string beside it.
py::dict field_value_dict(const kem::FieldValue& v) {
  py::dict out;
  out["value"] = setting_object(v.value);
  out["unit"] = v.unit;
  out["text"] = v.text;
  return out;
}

// The keys are copied by hand: a field added to RunRecord stays invisible to Python until it is
// added here. Values the record leaves empty arrive as "", not None.
py::dict record_dict(const kem::RunRecord& r) {
  py::dict out;
  out["version"] = r.version;
  out["started"] = r.started;
  out["ended"] = r.ended;
  out["outcome"] = r.outcome;
  out["reason"] = r.reason;
  out["deck_sha256"] = r.deck_sha256;
  out["climate_file"] = r.climate_file;
  out["climate_sha256"] = r.climate_sha256;
  out["report_sha256"] = r.report_sha256;
  out["results_sha256"] = r.results_sha256;
  out["effects_sha256"] = r.effects_sha256;
  return out;
}

// A table as (name, title, [(column, unit)], rows): cells are floats, or texts for labels
// and cells the results file has no value for.
py::tuple table_tuple(const kem::Table& t) {
  py::list columns;
  for (const kem::Column& c : t.columns) columns.append(py::make_tuple(c.name, c.unit));
  py::list rows;
  for (const auto& row : t.rows) {
    py::list cells;
    for (const kem::Cell& cell : row) {
      // get_if gives a null pointer when the cell holds text. Cell has only two alternatives, so
      // the std::get in the other branch cannot throw.
      if (const double* number = std::get_if<double>(&cell))
        cells.append(py::float_(*number));
      else
        cells.append(py::str(std::get<std::string>(cell)));
    }
    rows.append(std::move(cells));
  }
  return py::make_tuple(t.name, t.title, std::move(columns), std::move(rows));
}

// Keeps the order of the tables. Results without tables give an empty list, so run_dict can call
// this whatever the outcome was.
py::list tables_list(const kem::Results& results) {
  py::list out;
  for (const kem::Table& t : results.tables()) out.append(table_tuple(t));
  return out;
}

// These texts are the ones RunRecord documents for its outcome field, so the run's outcome and the
// record's can be compared in Python; change both together.
const char* outcome_name(kem::Outcome outcome) {
  switch (outcome) {
    case kem::Outcome::completed:
      return "completed";
    case kem::Outcome::fatal_stop:
      return "fatal stop";
    case kem::Outcome::input_error:
      return "input error";
    case kem::Outcome::output_error:
      return "output error";
  }
  // Reached only by a value outside the enumerators. With no default label in the switch, a
  // compiler can still warn when a new enumerator is not handled.
  return "output error";
}

// Sets the same keys for every outcome, with None where the run has no value, so Python code need
// not test whether a key exists. It creates Python objects and must be called with the GIL held.
py::dict run_dict(const kem::Run& run) {
  py::dict out;
  out["outcome"] = outcome_name(run.outcome);
  out["message"] = run.message;
  out["stop_reason"] = run.stop_reason;
  out["stop_report_line"] = run.stop_report_line;
  out["diagnostic"] = run.diagnostic ? py::object(diagnostic_dict(*run.diagnostic)) : py::none();
  if (run.summary) {
    py::dict summary;
    summary["simulation_years"] = run.summary->simulation_years;
    summary["nuclide_count"] = run.summary->nuclide_count;
    summary["grand_total_health_effects"] = run.summary->grand_total_health_effects;
    // string() makes this a Python str rather than a pathlib.Path; a run that wrote no files gives
    // "".
    summary["report"] = run.summary->report.string();
    summary["results"] = run.summary->results.string();
    out["summary"] = std::move(summary);
  } else {
    out["summary"] = py::none();
  }
  out["tables"] = tables_list(run.results);
  out["record"] = record_dict(run.record);
  // None says the text was not kept, which differs from a kept text that is empty.
  out["report_text"] = run.report_text ? py::object(py::str(*run.report_text)) : py::none();
  out["results_text"] = run.results_text ? py::object(py::str(*run.results_text)) : py::none();
  return out;
}

}  // namespace

// The first argument must match the file name of the extension module, because Python's import
// looks for an init function formed from it.
PYBIND11_MODULE(_kem, m) {
  m.doc() = "The compiled part of the kem package; use the names of the package kem.";

  // The library's errors, raised from C++ and caught by the package, which raises its
  // own classes with the diagnostic's fields.
  static py::exception<kem::DeckError> deck_error(m, "DeckError", PyExc_ValueError);
  // Static, like its neighbours, because the translator below captures nothing and uses these
  // objects long after module initialisation has returned. With ValueError as base, a plain
  // "except ValueError" in Python catches it too.
  static py::exception<kem::ResultsError> results_error(m, "ResultsError", PyExc_ValueError);
  static py::exception<kem::app::ToolError> tool_error(m, "ToolError", PyExc_RuntimeError);
  // pybind11 calls this with an exception that leaves a bound function. Rethrowing it lets the
  // catch clauses choose by type; a type not caught here leaves the lambda, and pybind11 tries its
  // next translator.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const kem::DeckError& e) {
      // The diagnostic travels as the exception's second argument.
      py::object error = py::reinterpret_borrow<py::object>(deck_error)(
          py::str(e.what()), diagnostic_dict(e.diagnostic));
      // The object is already an instance of the exception class, so Python raises it as it is,
      // with args holding the text and the diagnostic's dict.
      PyErr_SetObject(deck_error.ptr(), error.ptr());
    } catch (const kem::ResultsError& e) {
      PyErr_SetString(results_error.ptr(), e.what());
    } catch (const kem::app::ToolError& e) {
      // The status travels as the second argument, so the package can read it from args without
      // parsing the message.
      py::object error =
          py::reinterpret_borrow<py::object>(tool_error)(py::str(e.what()), py::int_(e.status()));
      PyErr_SetObject(tool_error.ptr(), error.ptr());
    }
  });

  m.def("version", &kem::version, "The library's version.");

  m.def(
      "field_table",
      [] {
        // The list and its dicts are built anew on each call, so a caller may alter them without
        // touching the library's table.
        py::list out;
        for (const kem::FieldInfo& f : kem::deck_field_table()) {
          py::dict d;
          d["name"] = f.name;
          d["card"] = f.card;
          d["per_nuclide"] = f.per_nuclide;
          d["first_column"] = f.first_column;
          d["last_column"] = f.last_column;
          d["kind"] = f.kind;
          d["edit"] = f.edit;
          d["unit"] = f.unit;
          d["meaning"] = f.meaning;
          d["domain"] = f.domain;
          out.append(std::move(d));
        }
        return out;
      },
      "Every field of the deck, run-wide cards first.");

  // No constructor is bound: Python code gets a Deck from read, from_text, from_toml or an
  // existing deck's copy.
  py::class_<kem::Deck>(m, "Deck", "A deck as a value: the fixed-column text of KEM.INP.")
      .def_static("read", &kem::Deck::read, py::arg("path"))
      .def_static("from_text", &kem::Deck::from_text, py::arg("text"))
      .def_static(
          "from_toml",
          [](const std::string& text, const std::string& name) {
            return kem::Deck::from_toml(text, name);
          },
          py::arg("text"), py::arg("name") = "deck.toml")
      .def("text", &kem::Deck::text)
      .def("directory", &kem::Deck::directory)
      .def("nuclides", &kem::Deck::nuclides)
      .def("get", [](const kem::Deck& d,
                     const std::string& field) { return field_value_dict(d.get(field)); })
      .def("get_nuclide",
           [](const kem::Deck& d, const std::string& field, const std::string& nuclide) {
             return field_value_dict(d.get(field, nuclide));
           })
      .def("set", [](kem::Deck& d, const std::string& field,
                     const py::handle& value) { d.set(field, setting_of(value)); })
      .def("set_nuclide", [](kem::Deck& d, const std::string& field, const std::string& nuclide,
                             const py::handle& value) { d.set(field, nuclide, setting_of(value)); })
      .def("check",
           [](const kem::Deck& d) {
             // Declared outside the inner block because it is filled without the GIL and turned
             // into dicts once the GIL is held again.
             std::vector<kem::Diagnostic> found;
             {
               // Nothing in this block may touch a Python object. Other Python threads run
               // meanwhile, so they must not call set on this same deck until check returns.
               py::gil_scoped_release release;
               found = d.check();
             }
             py::list out;
             for (const kem::Diagnostic& one : found) out.append(diagnostic_dict(one));
             return out;
           })
      .def("copy", [](const kem::Deck& d) { return kem::Deck(d); });

  m.def(
      "run",
      [](const kem::Deck& deck, std::optional<std::filesystem::path> write_directory,
         std::optional<std::string> climate_name, std::optional<std::string> climate_text,
         std::optional<std::filesystem::path> climate_directory, bool shipped_climate,
         bool keep_report, bool keep_results_text) {
        // record_digests is not offered to Python and keeps its default of true, so the digests
        // are formed for in-memory runs as well.
        kem::RunOptions options;
        options.write_directory = std::move(write_directory);
        // A climate file needs both its name and its text. With only one of them, options.climate
        // stays empty and the library's usual search for the file applies.
        if (climate_name && climate_text)
          options.climate = kem::ClimateFile{*climate_name, *climate_text};
        options.climate_directory = std::move(climate_directory);
        options.shipped_climate = shipped_climate;
        options.keep_report = keep_report;
        options.keep_results_text = keep_results_text;
        kem::Run run;
        {
          // Runs are independent: other Python threads go on meanwhile.
          py::gil_scoped_release release;
          // The arguments were converted to C++ values beforehand, so this call needs no Python
          // object. If it throws, unwinding takes the GIL back before the translator builds the
          // Python exception.
          run = kem::run(deck, options);
        }
        return run_dict(run);
      },
      py::arg("deck"), py::arg("write_directory") = py::none(),
      py::arg("climate_name") = py::none(), py::arg("climate_text") = py::none(),
      py::arg("climate_directory") = py::none(), py::arg("shipped_climate") = true,
      py::arg("keep_report") = false, py::arg("keep_results_text") = false);

  m.def(
      "read_results",
      [](const std::filesystem::path& directory) {
        // Follows the pattern of run: the file is read without the GIL, and the tables become
        // Python objects only after the block has ended.
        kem::Results results;
        {
          py::gil_scoped_release release;
          results = kem::read_results(directory);
        }
        return tables_list(results);
      },
      py::arg("directory"));

  // The path reaches Python as a pathlib.Path. The empty path that means "none found" becomes
  // Path(""), which equals Path(".") and is not None.
  m.def("shipped_climate_directory", &kem::shipped_climate_directory);

  m.def(
      "sweep",
      [](const std::filesystem::path& file, const std::filesystem::path& out, int jobs, bool force,
         const std::string& keep) {
        kem::sweep::SweepOptions options;
        options.out = out;
        options.jobs = jobs;
        options.force = force;
        const auto kept = kem::sweep::keep_samples_named(keep);
        // Refused before run_sweep is called, so a misspelt word starts no sample.
        if (!kept) throw py::value_error("keep_samples is one of none, failed, all");
        options.keep = *kept;
        kem::sweep::SweepRun run;
        {
          py::gil_scoped_release release;
          // The GIL is released for the whole sweep, so the other Python threads go on however
          // long it lasts.
          run = kem::sweep::run_sweep(file, options);
        }
        py::dict result;
        result["samples"] = run.samples;
        result["completed"] = run.completed;
        py::list files;
        // Each path is handed over as a str, as the report and results paths of run are.
        for (const auto& f : run.files) files.append(f.string());
        result["files"] = std::move(files);
        result["failures"] = run.failures;
        return result;
      },
      py::arg("file"), py::arg("out"), py::arg("jobs") = 0, py::arg("force") = false,
      py::arg("keep") = "none");
}
