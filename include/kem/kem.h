#ifndef KEM_KEM_H
#define KEM_KEM_H
/* One assessment of a contaminated soil site: reads KEM.INP, writes KEM.OUT and KEM.GRP.
   C++ programs also get the in-memory API: kem/deck.h, kem/run.h, kem/results.h. */

#include "kem/export.h"

#ifdef __cplusplus
extern "C" {
#endif
/* Runs one assessment in the current working directory. A fatal stop prints its message
   on standard output and ends the process with status 1; unreadable input, an output that
   cannot be written and a directory in use by another run print one line on standard
   error and end it with status 2. */
KEM_API void dkem(void);
#ifdef __cplusplus
}

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kem/deck.h"
#include "kem/outcome.h"
#include "kem/results.h"
#include "kem/run.h"
#include "kem/run_record.h"
#include "kem/version.h"

namespace kem {

struct RunResult {
  RunResult() = default;
  RunResult(Outcome outcome_, std::string message_)
      : outcome(outcome_), message(std::move(message_)) {}

  Outcome outcome = Outcome::completed;
  std::string message;
  /* A fatal stop: the text of the report's error line that caused it (for several, the
     first; the guard's "NON-FINITE RESULT IN YEAR 5, ANNUAL SUMMARY, CO-60, KEM.GRP"), and
     that line's number in KEM.OUT (1-based; 0 for a stop that wrote no error line, whose
     reason is then its own message's). Empty and 0 for every other outcome. */
  std::string stop_reason;
  int stop_report_line = 0;
  std::optional<RunSummary> summary; /* set when the run completed */
};

/* Runs one assessment with its files in `directory`, without changing the working
   directory and without ending the process. Each call is independent; calls in
   different directories may run on different threads at once. A run that finds another
   run in `directory` (the lock file .kem.lock, held while a run lasts) is refused at once
   as an output error that names the directory and the process holding it. */
KEM_API RunResult run_assessment(const std::filesystem::path& directory);
/* The same with the deck's bytes as read_deck gave them: KEM.INP is not read again (a
   deck given on a pipe can be read only once). */
KEM_API RunResult run_assessment(const std::filesystem::path& directory, std::string deck);

/* Reads DIR/KEM.INP whole, as a run reads it: once, at most 64 MiB. A missing, unreadable
   or larger deck gives no text and sets `error` to the run's input-error message. */
KEM_API std::optional<std::string> read_deck(const std::filesystem::path& directory,
                                             std::string& error);

/* The exit status and messages of an outcome, as dkem and the command-line tool give
   them: 0 completed, 1 fatal stop (message on stdout), 2 input or output error (on
   stderr). */
KEM_API int report_outcome(const RunResult& result);

/* The site as the deck describes it. */
struct SiteSummary {
  std::string title; /* card 1, trailing blanks removed */
  int nuclide_count = 0;
  std::vector<std::string> nuclides; /* names in deck order, trailing blanks removed */
  int simulation_years = 0;
  int report_interval = 0;
  int application_years = 0; /* > 0: application mode; otherwise disposal in the layers */
  bool radon_group = false;  /* a radon parent is on the deck */
  std::vector<std::string> radon_parents; /* the radon parents on the deck, in slot order */
  int climate_option = 0;
  std::string site_location; /* the report's label of the climate option */
  /* The climate file the run reads (INFIL.HS, ..., INFIL.INP), or empty when the deck's
     deep infiltration fraction is positive and no climate file is needed. */
  std::string climate_file;
  float deep_infiltration_fraction = 0.0f;
  float active_soil_depth = 0.0f;      /* m */
  float top_layer_thickness = 0.0f;    /* m, as used by the run */
  float bottom_layer_thickness = 0.0f; /* m */
};

/* The site as the deck's bytes describe it, read as a run reads the deck (no climate file
   is read); none when the deck cannot be read or its values stop a run. */
KEM_API std::optional<SiteSummary> read_site(std::string deck);

struct DeckCheck {
  /* Every problem found, one line each, naming the file, the line and the columns where
     the problem lies in one, the card and the field there: "KEM.INP: line 12, columns
     11-20: card 12 (site), field length_parallel (m): "-5": LENGTH PARALLEL TO AQUIFER
     MUST BE POSITIVE". First come the findings of the deck's structure (the nuclide cards
     beginning elsewhere than on line 29, a nuclide count other than that of the inventory
     cards, a nuclide's block with a card missing or too many, blocks listing the
     nuclides in different orders). Empty: the deck is fit to run. */
  std::vector<std::string> problems;
  /* What never fails the check, in the same form: report lines after which a run goes on
     (the invalid-combination lines of the atmospheric dispersion settings), then values
     that are legal but unlikely (a decay constant above 100 per year or more than 1 %
     from the nuclide library's, a porosity above 0.7, a distribution coefficient above
     1e5 mL/g), numbers that read otherwise than written (no decimal point under implied
     decimals, no exponent under a scale factor), names on the property or risk cards
     that differ from the inventory card's and radon parents' names in lower case; then
     the layout: lines after the last card, text where no field stands, blanks inside a
     number and names that do not begin in column 1 (the marks of a card shifted by a
     column). */
  std::vector<std::string> warnings;
  /* Set when the deck was read and passed the deck checks (the dispersion settings, the
     leaching option and the climate file are checked after it is set). */
  std::optional<SiteSummary> site;
  /* The climate file the check read (or tried to read), with its directory; empty when
     the deck needs none or was not read far enough. */
  std::filesystem::path climate_path;
  bool ok() const { return problems.empty(); }
};

/* Reads and checks the deck in `directory` and the climate file it needs, without
   simulating and without writing any file. A regional climate file (options 1 to 4)
   that `directory` lacks is read from `climate_directory` when one is given (the
   command-line tool supplies those files to a run); the user's INFIL.INP only ever from
   `directory`. */
KEM_API DeckCheck check_deck(const std::filesystem::path& directory,
                             const std::filesystem::path& climate_directory = {});

}  // namespace kem
#endif

#endif /* KEM_KEM_H */
