#ifndef KEM_RUN_H
#define KEM_RUN_H
// One assessment of a deck held in memory: the outcome, the typed results, the run record
// and the summary come back as values. No file is written unless a write directory is
// given; then KEM.OUT, KEM.GRP and KEM.RUN.json are written there as `kem run` writes them.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "kem/deck.h"
#include "kem/diagnostic.h"
#include "kem/export.h"
#include "kem/outcome.h"
#include "kem/results.h"
#include "kem/run_record.h"

namespace kem {

// A climate file given as data: `name` is the file a deck asks for (INFIL.HS, INFIL.HN,
// INFIL.AS, INFIL.AN, or the user's INFIL.INP), `text` its bytes.
struct ClimateFile {
  std::string name;
  std::string text;
};

struct RunOptions {
  // Where KEM.OUT, KEM.GRP and KEM.RUN.json are written, byte for byte as `kem run` writes
  // them, under the directory's lock (.kem.lock: one run at a time). None: nothing is
  // written anywhere.
  std::optional<std::filesystem::path> write_directory;
  // The climate file a deck on the infiltration model reads, looked for in this order:
  // `climate` when its name is the one the deck asks for; the deck's own directory
  // (Deck::read) and the write directory; `climate_directory`; and for the four regional
  // files, the shipped ones (shipped_climate_directory()) unless `shipped_climate` is off.
  // A file found nowhere is the run's input error, as for `kem run`.
  std::optional<ClimateFile> climate;
  std::optional<std::filesystem::path> climate_directory;
  bool shipped_climate = true;
  // Keep the report's text (KEM.OUT) in Run::report_text. Off, a run that writes no file
  // forms no report text at all, and the record gives no report digest.
  bool keep_report = false;
  // Keep the results file's text (KEM.GRP) in Run::results_text.
  bool keep_results_text = false;
  // Form the SHA-256 digests of the run record (the deck, the climate file and the texts
  // a run in memory forms). Off, an in-memory run's record leaves them empty: a sweep
  // that keeps no record saves their cost. A run that writes its files always forms them.
  bool record_digests = true;
};

struct Run {
  Outcome outcome = Outcome::completed;
  // The outcome's message: for a fatal stop its standard-output text, for an input error
  // the line naming file, line and field, for an output error the file and the reason.
  std::string message;
  // A fatal stop: the text of the report's error line that caused it, and that line's
  // number in the report (1-based; 0 for a stop that wrote no error line).
  std::string stop_reason;
  int stop_report_line = 0;
  // An input error: where it lies (file, line, columns, field) and what it is.
  std::optional<Diagnostic> diagnostic;
  // A completed run: its summary line's values, and every table of its results file.
  std::optional<RunSummary> summary;
  Results results;
  // The run record: the one written as KEM.RUN.json with a write directory.
  RunRecord record;
  std::optional<std::string> report_text;   // with keep_report
  std::optional<std::string> results_text;  // with keep_results_text

  bool completed() const { return outcome == Outcome::completed; }
};

// Runs one assessment of `deck`. Never throws for what the deck, its climate file or the
// write directory hold: every way a run ends is the outcome. Runs are independent and
// may run on many threads at once (each owns its model state).
KEM_API Run run(const Deck& deck, const RunOptions& options = {});

// The regional climate files shipped with kem: the installed share/kem/climate beside the
// library, else the source tree's data/climate; empty when neither holds them.
KEM_API std::filesystem::path shipped_climate_directory();

// The tables of a results file's text, counted from the deck the run read. A
// ResultsError names `file_name` and the line.
KEM_API Results parse_results(std::string_view text, const Deck& deck,
                              std::string_view file_name = "KEM.GRP");

}  // namespace kem

#endif  // KEM_RUN_H
