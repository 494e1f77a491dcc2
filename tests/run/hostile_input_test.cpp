// Hostile and broken input, whole runs: what a run does with a deck or climate file that
// is empty, binary, too wide, CR LF, out of range or cut short, with a missing climate
// file and with a run directory it cannot write. Each row runs the model in-process and
// the command-line tool on the same files: the outcome, the message, the report's last
// line after a fatal stop, the exit status with its stream, and whether an earlier run's
// files were replaced.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kem/kem.h"
#include "support/test_support.h"

namespace kem {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEarlier = "earlier run\r\n";

// The input files of one run, edited by a row before the run.
struct RunFiles {
  std::optional<std::string> deck;       // KEM.INP; none: no deck
  std::optional<std::string> climate;    // INFIL.INP; none: no climate file
  std::vector<std::string> directories;  // names that stand as directories in the run directory
};

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string join_lines(const std::vector<std::string>& lines, std::string_view eol = "\n") {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(eol);
  return text;
}

// Replaces columns first..first+width-1 (1-based) of line `number` (1-based) by `text`,
// right-justified as a field.
std::string with_field(std::string_view text, int number, int first, int width,
                       std::string_view field) {
  std::vector<std::string> lines = split_lines(text);
  std::string& line = lines.at(static_cast<std::size_t>(number - 1));
  const auto end = static_cast<std::size_t>(first - 1 + width);
  if (line.size() < end) line.resize(end, ' ');
  std::string value(static_cast<std::size_t>(width) - field.size(), ' ');
  value += field;
  line.replace(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(width), value);
  return join_lines(lines);
}

// Every line padded with blanks to 80 columns and then filled with 'X' to `columns`.
std::string widened(std::string_view text, std::size_t columns) {
  std::vector<std::string> lines = split_lines(text);
  for (std::string& line : lines) {
    line.resize(80, ' ');
    line.resize(columns, 'X');
  }
  return join_lines(lines);
}

std::string first_lines(std::string_view text, std::size_t count) {
  std::vector<std::string> lines = split_lines(text);
  lines.resize(count);
  return join_lines(lines);
}

std::string binary_bytes() {
  std::string bytes;
  for (int round = 0; round < 4; ++round)
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

int exit_status_of(Outcome outcome) {
  return outcome == Outcome::completed ? 0 : outcome == Outcome::fatal_stop ? 1 : 2;
}

// A row's message with "{dir}" standing for the run directory.
std::string message_in(std::string message, const fs::path& dir) {
  const std::size_t at = message.find("{dir}");
  if (at != std::string::npos) message.replace(at, 5, dir.string());
  return message;
}

// The last line of a report that is not empty, without its line end.
std::string last_report_line(const std::string& report) {
  std::vector<std::string> lines = split_lines(report);
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    std::string line = *it;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) return line;
  }
  return "";
}

struct Row {
  int line;
  std::string name;
  std::string base;  // reference case whose input files the row edits
  std::function<void(RunFiles&)> edit;
  Outcome outcome;
  int exit_status;
  std::string message;      // the run's message: the stop's text or the input error
  std::string last_line;    // after a fatal stop: the report's last line
  bool same_as_reference;   // a completed run whose files equal the reference case's
  bool earlier_files_kept;  // KEM.OUT and KEM.GRP of an earlier run stay as they were
};

// Writes the row's input files into `dir`, with the files of an earlier run beside them.
void prepare(const Row& row, const fs::path& dir) {
  RunFiles files;
  const fs::path base = test::reference_case(row.base);
  files.deck = test::read_file(base / "KEM.INP");
  if (fs::exists(base / "INFIL.INP")) files.climate = test::read_file(base / "INFIL.INP");
  row.edit(files);
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (files.deck) test::write_file(dir / "KEM.INP", *files.deck);
  if (files.climate) test::write_file(dir / "INFIL.INP", *files.climate);
  for (const std::string& name : files.directories) fs::create_directories(dir / name / "inside");
  for (const char* name : {"KEM.OUT", "KEM.GRP"})
    if (!fs::exists(dir / name)) test::write_file(dir / name, kEarlier);
}

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

ToolRun run_tool(const fs::path& dir, const fs::path& streams) {
  const std::string command = std::string("'") + KEM_BINARY + "' '" + dir.string() + "' >'" +
                              (streams / "stdout").string() + "' 2>'" +
                              (streams / "stderr").string() + "'";
  const int raw = std::system(command.c_str());
  ToolRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = test::read_file(streams / "stdout");
  run.err = test::read_file(streams / "stderr");
  return run;
}

const std::string kStop = "Stop - Program terminated.";
const std::string kNoFurther;  // no report line to check

std::vector<Row> hostile_rows() {
  using F = RunFiles;
  auto deck = [](std::function<std::string(const std::string&)> change) {
    return [change](F& f) { f.deck = change(*f.deck); };
  };
  auto field = [](int line, int first, int width, std::string text) {
    return [=](F& f) { f.deck = with_field(*f.deck, line, first, width, text); };
  };
  auto climate = [](std::function<std::string(const std::string&)> change) {
    return [change](F& f) { f.climate = change(*f.climate); };
  };
  auto climate_field = [](int line, int first, int width, std::string text) {
    return [=](F& f) { f.climate = with_field(*f.climate, line, first, width, text); };
  };
  const Outcome ok = Outcome::completed;
  const Outcome stop = Outcome::fatal_stop;
  const Outcome bad = Outcome::input_error;
  auto error_line = [](std::string text) { return "*** ERROR :***  " + text; };

  return {
      // Decks that are not decks.
      {__LINE__, "empty-deck", "small_site", [](F& f) { f.deck = ""; }, bad, 2,
       "KEM.INP: line 1: the deck ends before card 1 (title)", kNoFurther, false, false},
      {__LINE__, "missing-deck", "small_site", [](F& f) { f.deck.reset(); }, bad, 2,
       "KEM.INP: cannot open the file", kNoFurther, false, true},
      {__LINE__, "deck-is-a-directory", "small_site",
       [](F& f) {
         f.deck.reset();
         f.directories = {"KEM.INP"};
       },
       bad, 2, "KEM.INP: cannot read the file", kNoFurther, false, true},
      // Blank cards read as zeros: no nuclides.
      {__LINE__, "blank-deck", "small_site", [](F& f) { f.deck = std::string(28, '\n'); }, stop, 1,
       kStop, error_line("INVALID NUMBER OF NUCLIDES"), false, false},
      // Card 1 takes bytes 0-9, card 2 begins with the bytes 11-15.
      {__LINE__, "binary-deck", "small_site", [](F& f) { f.deck = binary_bytes(); }, bad, 2,
       "KEM.INP: line 2, columns 1-5: card 2 (control integers), field simulation_years (years): "
       "cannot read \"\\x0b\\x0c\\x0d\\x0e\\x0f\" as a number; expected a whole number such as "
       "25",
       kNoFurther, false, false},
      {__LINE__, "cut-deck", "small_site", deck([](auto& d) { return first_lines(d, 39); }), bad, 2,
       "KEM.INP: line 40: the deck ends before nuclide card B3 (transfer coefficients) of nuclide "
       "3, "
       "TC-99",
       kNoFurther, false, false},
      // Lines wider than the cards, and CR LF line ends, read as the plain deck does.
      // A lone CR ends no line: the deck is one long title card.
      {__LINE__, "cr-only-deck", "small_site",
       deck([](auto& d) { return join_lines(split_lines(d), "\r"); }), bad, 2,
       "KEM.INP: line 2: the deck ends before card 2 (control integers)", kNoFurther, false, false},
      // A byte order mark belongs to the title; the cards after it read as they stand.
      {__LINE__, "byte-order-mark", "small_site", deck([](auto& d) { return "\xef\xbb\xbf" + d; }),
       ok, 0, "", kNoFurther, false, false},
      {__LINE__, "wide-lines", "small_site", deck([](auto& d) { return widened(d, 120); }), ok, 0,
       "", kNoFurther, true, false},
      {__LINE__, "very-wide-lines", "small_site", deck([](auto& d) { return widened(d, 10000); }),
       ok, 0, "", kNoFurther, true, false},
      {__LINE__, "crlf-deck", "small_site",
       deck([](auto& d) { return join_lines(split_lines(d), "\r\n"); }), ok, 0, "", kNoFurther,
       true, false},
      {__LINE__, "crlf-deck-and-climate", "climate_model",
       [](F& f) {
         f.deck = join_lines(split_lines(*f.deck), "\r\n");
         f.climate = join_lines(split_lines(*f.climate), "\r\n");
       },
       ok, 0, "", kNoFurther, true, false},
      {__LINE__, "very-wide-climate", "climate_model",
       climate([](auto& c) { return widened(c, 10000); }), ok, 0, "", kNoFurther, true, false},
      // Numbers beyond single precision, and one that underflows to zero.
      {__LINE__, "width-1e40", "small_site", field(12, 1, 10, "1E40"), bad, 2,
       "KEM.INP: line 12, columns 1-10: card 12 (site), field contamination_width (m): cannot read "
       "\"1E40\" as a number: it lies outside the range of single precision; expected a number "
       "such as 0.35, 40. or 3.0E+06",
       kNoFurther, false, false},
      {__LINE__, "precipitation-minus-1e40", "small_site", field(22, 1, 10, "-1E40"), bad, 2,
       "KEM.INP: line 22, columns 1-10: card 22 (surface water), field annual_precipitation "
       "(m/yr): "
       "cannot read \"-1E40\" as a number: it lies outside the range of single precision; "
       "expected a number such as 0.35, 40. or 3.0E+06",
       kNoFurther, false, false},
      {__LINE__, "risk-factor-1e40", "small_site", field(41, 12, 11, "1.0E40"), bad, 2,
       "KEM.INP: line 41, columns 12-22: nuclide card C1 (fatal cancer risk factors) of nuclide 1, "
       "CO-60, field risk_factor_fatal_cancer_ingestion (per Bq): cannot read \"1.0E40\" as a "
       "number: it lies outside the range of single precision; expected a number with a decimal "
       "point and an exponent such as 1.1600E-06",
       kNoFurther, false, false},
      {__LINE__, "sunshine-1e40", "climate_model", climate_field(1, 1, 5, "1E40"), bad, 2,
       "INFIL.INP: line 1, columns 1-5: cannot read \"1E40\" as a number: it lies outside the "
       "range of single precision",
       kNoFurther, false, false},
      {__LINE__, "width-1e-50", "small_site", field(12, 1, 10, "1E-50"), stop, 1, kStop,
       error_line("WIDTH OF CONTAMINATION MUST BE POSITIVE"), false, false},
      // Counts negative, too large, or at the edge of the model.
      {__LINE__, "nuclides-negative", "small_site", field(2, 6, 5, "-3"), stop, 1, kStop,
       error_line("INVALID NUMBER OF NUCLIDES"), false, false},
      {__LINE__, "nuclides-99999", "small_site", field(2, 6, 5, "99999"), stop, 1, kStop,
       error_line("INVALID NUMBER OF NUCLIDES"), false, false},
      {__LINE__, "nuclides-47", "small_site", field(2, 6, 5, "47"), stop, 1, kStop,
       error_line("INVALID NUMBER OF NUCLIDES"), false, false},
      {__LINE__, "years-negative", "small_site", field(2, 1, 5, "-1"), stop, 1, kStop,
       error_line("INVALID NUMBER OF SIMULATION YEARS"), false, false},
      {__LINE__, "years-one", "small_site", field(2, 1, 5, "1"), stop, 1, kStop,
       error_line("INVALID NUMBER OF SIMULATION YEARS"), false, false},
      {__LINE__, "years-10001", "small_site", field(2, 1, 5, "10001"), stop, 1, kStop,
       error_line("INVALID NUMBER OF SIMULATION YEARS"), false, false},
      {__LINE__, "years-99999", "small_site", field(2, 1, 5, "99999"), stop, 1, kStop,
       error_line("INVALID NUMBER OF SIMULATION YEARS"), false, false},
      {__LINE__, "interval-zero", "small_site", field(2, 36, 5, "0"), stop, 1, kStop,
       error_line("INVALID REPORT INTERVAL"), false, false},
      {__LINE__, "interval-negative", "small_site", field(2, 36, 5, "-9999"), stop, 1, kStop,
       error_line("INVALID REPORT INTERVAL"), false, false},
      {__LINE__, "count-field-too-long", "small_site", field(2, 6, 5, "1 2 3"), stop, 1, kStop,
       error_line("INVALID NUMBER OF NUCLIDES"), false, false},
      // Negative distances and distribution coefficients would give travel times below
      // zero: the deck reader rejects them.
      {__LINE__, "local-well-distance-negative", "small_site", field(16, 31, 10, "-9999"), stop, 1,
       kStop, error_line("DISTANCE TO LOCAL POPULATION WELL MUST NOT BE NEGATIVE"), false, false},
      {__LINE__, "aquifer-kd-negative", "small_site", field(33, 41, 10, "-1000."), stop, 1, kStop,
       error_line("DISTRIBUTION COEFFICIENT (AQUIFER) OF CO-60 MUST NOT BE NEGATIVE"), false,
       false},
      // Fields with two decimal points, exponents without digits, other stray characters.
      {__LINE__, "two-points", "small_site", field(13, 21, 10, "1.2.3"), bad, 2,
       "KEM.INP: line 13, columns 21-30: card 13 (site), field hydraulic_conductivity (m/yr): "
       "cannot "
       "read \"1.2.3\" as a number; expected a number such as 0.35, 40. or 3.0E+06",
       kNoFurther, false, false},
      {__LINE__, "exponent-letter-only", "small_site", field(14, 1, 10, "1.5E"), bad, 2,
       "KEM.INP: line 14, columns 1-10: card 14 (infiltration-model soil), field "
       "top_layer_permeability (m/h): cannot read \"1.5E\" as a number; expected a number such as "
       "0.35, 40. or 3.0E+06",
       kNoFurther, false, false},
      {__LINE__, "exponent-sign-only", "small_site", field(14, 11, 10, "2.0E+"), bad, 2,
       "KEM.INP: line 14, columns 11-20: card 14 (infiltration-model soil), field slope_length "
       "(m): "
       "cannot read \"2.0E+\" as a number; expected a number such as 0.35, 40. or 3.0E+06",
       kNoFurther, false, false},
      {__LINE__, "bare-exponent-sign", "small_site", field(14, 21, 10, "1.5-"), bad, 2,
       "KEM.INP: line 14, columns 21-30: card 14 (infiltration-model soil), field gravity_porosity "
       "(no unit): cannot read \"1.5-\" as a number; expected a number such as 0.35, 40. or "
       "3.0E+06",
       kNoFurther, false, false},
      {__LINE__, "tab-in-field", "small_site", field(15, 1, 10, "1.\t5"), bad, 2,
       "KEM.INP: line 15, columns 1-10: card 15 (aquifer), field waste_to_aquifer_distance (m): "
       "cannot read \"1.\\x095\" as a number; expected a number such as 0.35, 40. or 3.0E+06; a "
       "tab character stands in the "
       "field: the columns are counted in characters, so write blanks",
       kNoFurther, false, false},
      {__LINE__, "integer-with-point", "small_site", field(3, 11, 5, "5."), bad, 2,
       "KEM.INP: line 3, columns 11-15: card 3 (release schedule), field release_end_year (year): "
       "cannot read \"5.\" as a number; expected a whole number such as 25; a whole number takes "
       "no decimal point: did you mean \"5\"?",
       kNoFurther, false, false},
      // Climate files cut short or with records outside the calendar.
      {__LINE__, "climate-without-end", "climate_model",
       climate([](auto& c) { return first_lines(c, 129); }), bad, 2,
       "INFIL.INP: line 130: the climate file ends before its end record", kNoFurther, false,
       false},
      {__LINE__, "climate-empty", "climate_model", [](F& f) { f.climate = ""; }, bad, 2,
       "INFIL.INP: line 1: the climate file ends before its sunshine record", kNoFurther, false,
       false},
      {__LINE__, "climate-cut-in-temperatures", "climate_model",
       climate([](auto& c) { return first_lines(c, 11); }), bad, 2,
       "INFIL.INP: line 12: the climate file ends before the temperatures of day 11", kNoFurther,
       false, false},
      {__LINE__, "rain-month-13", "climate_model", climate_field(33, 1, 2, "13"), bad, 2,
       "INFIL.INP: line 33, columns 1-2: rainfall record for month 13: the month must be 1 to "
       "12, or 99 for the end record",
       kNoFurther, false, false},
      {__LINE__, "rain-month-negative", "climate_model", climate_field(33, 1, 2, "-1"), bad, 2,
       "INFIL.INP: line 33, columns 1-2: rainfall record for month -1: the month must be 1 to "
       "12, or 99 for the end record",
       kNoFurther, false, false},
      {__LINE__, "rain-day-32", "climate_model", climate_field(33, 4, 2, "32"), bad, 2,
       "INFIL.INP: line 33, columns 4-5: rainfall record for day 32 of month 1: the day must be "
       "1 to 31",
       kNoFurther, false, false},
      {__LINE__, "rain-day-zero", "climate_model", climate_field(33, 4, 2, "0"), bad, 2,
       "INFIL.INP: line 33, columns 4-5: rainfall record for day 0 of month 1: the day must be 1 "
       "to 31",
       kNoFurther, false, false},
      // The end record is told by its month alone.
      {__LINE__, "end-record-with-junk", "climate_model",
       climate_field(130, 3, 20, "not read at all"), ok, 0, "", kNoFurther, true, false},
      {__LINE__, "climate-is-a-directory", "climate_model",
       [](F& f) {
         f.climate.reset();
         f.directories = {"INFIL.INP"};
       },
       bad, 2, "INFIL.INP: cannot read the file", kNoFurther, false, false},
      {__LINE__, "missing-climate", "climate_model", [](F& f) { f.climate.reset(); }, bad, 2,
       "INFIL.INP: cannot open the file", kNoFurther, false, false},
      // Files the run cannot create: the units open in the order deck, report, results.
      {__LINE__, "report-cannot-be-created", "small_site",
       [](F& f) { f.directories = {"KEM.OUT"}; }, Outcome::output_error, 2,
       "{dir}/KEM.OUT: cannot create: Is a directory", kNoFurther, false, true},
      {__LINE__, "results-cannot-be-created", "small_site",
       [](F& f) { f.directories = {"KEM.GRP"}; }, Outcome::output_error, 2,
       "{dir}/KEM.GRP: cannot create: Is a directory", kNoFurther, false, false},
  };
}

TEST(HostileInput, EachClassOfBadInputHasItsOutcomeMessageAndExitStatus) {
  for (const Row& row : hostile_rows()) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line << " (" << row.name << ")");
    ASSERT_EQ(row.exit_status, exit_status_of(row.outcome));
    const fs::path dir = test::make_run_directory("hostile-" + row.name);
    prepare(row, dir);
    const RunResult result = run_assessment(dir);
    EXPECT_EQ(result.outcome, row.outcome) << result.message;
    if (row.outcome != Outcome::completed) {
      EXPECT_EQ(result.message, message_in(row.message, dir));
    }

    const bool report_is_file = fs::is_regular_file(dir / "KEM.OUT");
    const std::string report = report_is_file ? test::read_file(dir / "KEM.OUT") : "";
    if (!row.last_line.empty()) {
      EXPECT_EQ(last_report_line(report), row.last_line);
    }
    if (row.earlier_files_kept) {
      if (report_is_file) {
        EXPECT_EQ(report, kEarlier);
      }
      EXPECT_EQ(test::read_file(dir / "KEM.GRP"), kEarlier);
    } else if (report_is_file) {
      EXPECT_NE(report, kEarlier) << "the report of the earlier run was not replaced";
    }
    if (row.same_as_reference) {
      const fs::path expected = test::reference_case(row.base) / "expected";
      EXPECT_TRUE(report == test::read_file(expected / "KEM.OUT")) << "KEM.OUT differs";
      EXPECT_TRUE(test::read_file(dir / "KEM.GRP") == test::read_file(expected / "KEM.GRP"))
          << "KEM.GRP differs";
    }

    // The same files through the command-line tool: exit status and streams.
    const fs::path tool_dir = test::make_run_directory("hostile-tool-" + row.name);
    const fs::path streams = test::make_run_directory("hostile-streams-" + row.name);
    prepare(row, tool_dir);
    const ToolRun tool = run_tool(tool_dir, streams);
    EXPECT_EQ(tool.status, row.exit_status);
    switch (row.outcome) {
      case Outcome::completed:
        EXPECT_EQ(tool.err, "");
        break;
      case Outcome::fatal_stop:  // the tool may add its own hint on standard error
        EXPECT_EQ(tool.out, row.message + "\n");
        break;
      case Outcome::input_error:
      case Outcome::output_error:
        EXPECT_EQ(tool.err, message_in(row.message, tool_dir) + "\n");  // one line on stderr
        EXPECT_EQ(tool.out, "");
        break;
    }
  }
}

// A run directory below a regular file cannot hold any file: the deck cannot be opened
// and nothing is created.
TEST(HostileInput, RunDirectoryBelowARegularFile) {
  const fs::path dir = test::make_run_directory("hostile-below-file");
  test::write_file(dir / "plain", "a regular file\n");
  const RunResult result = run_assessment(dir / "plain" / "run");
  EXPECT_EQ(result.outcome, Outcome::input_error);
  EXPECT_EQ(result.message, "KEM.INP: cannot open the file");
  EXPECT_EQ(test::read_file(dir / "plain"), "a regular file\n");
}

// A directory without write permission: the deck is read and the report cannot be
// created, so an earlier report stays. The superuser writes regardless of permissions.
TEST(HostileInput, RunDirectoryWithoutWritePermission) {
  if (geteuid() == 0)
    GTEST_SKIP() << "running as root: directory permissions do not stop the superuser's writes";
  const fs::path dir = test::prepare_reference_case("small_site");
  test::write_file(dir / "KEM.OUT", kEarlier);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(dir / "KEM.OUT", fs::perms::owner_read);
  const RunResult result = run_assessment(dir);
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_EQ(result.outcome, Outcome::output_error);
  EXPECT_EQ(result.message, (dir / "KEM.OUT").string() + ": cannot create: Permission denied");
  EXPECT_EQ(test::read_file(dir / "KEM.OUT"), kEarlier);
}

}  // namespace
}  // namespace kem
