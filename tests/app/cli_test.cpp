// The kem tool in-process: run_cli with its standard output and error captured.
#include "cli/cli.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/tool_run.h"
#include "cli/run_command.h"
#include "deck/deck_fields.h"
#include "kem/kem.h"
#include "support/input_error_match.h"
#include "support/test_support.h"

namespace kem::app {
namespace {

using test::lines_of;

namespace fs = std::filesystem;
using test::make_run_directory;
using test::read_file;
using test::write_file;

using CliRun = test::ToolRun;

// Drives the command-line tool inside the test process and compares exit status, both output
// streams and the files left behind with what is expected. Many decks are a reference deck with a
// few fields overwritten through the deck's field table, which changes a value and keeps the card
// layout. Directory listings show which commands write files and which must not. One test starts
// the built binary through a shell to see its real exit status and streams, and the last ones call
// the climate file supply directly. Tests that change the working directory do so through a guard,
// because it belongs to the whole process.
CliRun kem_tool(std::vector<std::string> args) {
  return test::run_tool(std::move(args));
}

// The working directory changed for one test and restored after it.
class InDirectory {
 public:
  // saved_ is filled before the body changes the directory, so it holds the old one. Guards may be
  // nested: they are destroyed in reverse order, and the inner one returns to the directory the
  // outer one set.
  explicit InDirectory(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
  ~InDirectory() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

// Ends every line with a newline, the last one included; an empty list gives an empty text.
std::string joined_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A deck with some fields replaced, written into a fresh run directory.
struct FieldValue {
  // The view does not own its text; the callers here pass string literals, which outlive it.
  std::string_view field;
  float value;
};
struct FieldInt {
  std::string_view field;
  int value;
};

// Reads the reference deck, edits its lines in memory and writes them only to the new directory,
// so the reference stays as it is. The integers are written after the reals and would win if both
// named the same field.
fs::path deck_directory(std::string_view name, std::initializer_list<FieldValue> reals = {},
                        std::initializer_list<FieldInt> ints = {},
                        std::string_view base = "small_site") {
  std::vector<std::string> lines = lines_of(read_file(test::reference_case(base) / "KEM.INP"));
  for (const FieldValue& f : reals) {
    const DeckField& field = deck_field(f.field);
    // Cards count from 1 and lines from 0: length_parallel on card 12 is written into lines[11].
    write_field(lines[static_cast<std::size_t>(field.card - 1)], field, f.value);
  }
  for (const FieldInt& f : ints) {
    const DeckField& field = deck_field(f.field);
    write_field(lines[static_cast<std::size_t>(field.card - 1)], field, f.value);
  }
  fs::path dir = make_run_directory(name);
  write_file(dir / "KEM.INP", joined_lines(lines));
  return dir;
}

// Takes bare file names of one level, without descending into subdirectories. The set makes
// comparisons independent of the order in which the file system lists entries.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// The value the report prints for the run's grand total of health effects.
std::string report_grand_total(const fs::path& dir) {
  // Static, so the pattern is compiled once for all calls. The blanks before the number stay
  // outside the group, which leaves the bare digits to compare.
  static const std::regex kGrand(
      "GRAND TOTAL HEALTH EFFECTS RESULTING FROM THE CONTAMINATED SITE AFTER DNIE CORRECTION IS "
      " *([-0-9.E+]+) HEALTH EFFECTS");
  std::smatch m;
  // The match holds iterators into this string, so the report needs a named variable that lives
  // until the group has been copied into the return value.
  const std::string report = read_file(dir / "KEM.OUT");
  // A report without the line gives a text no formatted number can equal, so the caller's
  // comparison fails with a readable value.
  if (!std::regex_search(report, m, kGrand)) return "(none)";
  return m[1];
}

TEST(KemTool, HelpOfTheToolAndOfEachSubcommand) {
  struct Row {
    // The table entry's own source line, put into the trace so that a failure inside the shared
    // loop points to its row.
    int line;
    std::vector<std::string> args;
    std::vector<std::string> shown;
  };
  const Row rows[] = {
      {__LINE__, {"--help"}, {"Usage: kem", "run", "check", "export", "report", "sweep"}},
      {__LINE__, {"-h"}, {"Usage: kem", "--version"}},
      {__LINE__, {"run", "--help"}, {"Usage: kem run", "--quiet", "never overwritten"}},
      {__LINE__, {"check", "--help"}, {"Usage: kem check", "without simulating"}},
      {__LINE__, {"export", "--help"}, {"Usage: kem export"}},
      {__LINE__, {"report", "--help"}, {"Usage: kem report"}},
      {__LINE__, {"sweep", "--help"}, {"Usage: kem sweep"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const CliRun run = kem_tool(row.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // Looks for fragments only, so the rest of the help text can be reworded without touching this
    // table.
    for (const std::string& text : row.shown)
      EXPECT_NE(run.out.find(text), std::string::npos) << text;
  }
}

TEST(KemTool, VersionIsThePackageVersion) {
  const CliRun run = kem_tool({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, std::string("kem ") + KEM_VERSION + "\n");
}

TEST(KemTool, UsageErrorsGoToStandardErrorWithStatus2) {
  const fs::path dir = deck_directory("usage");
  // Lies inside a directory that exists but is never created itself, so only the last path
  // component is at fault.
  const std::string missing = (dir / "no-such-directory").string();
  struct Row {
    int line;
    std::vector<std::string> args;
    std::string said;
  };
  // The rows that name dir point at a deck that can run. A command that ran first and complained
  // afterwards would leave output files there, which the listing after the loop would show.
  const Row rows[] = {
      {__LINE__, {"--bogus"}, "--bogus"},
      {__LINE__, {"run", "--bogus", dir.string()}, "--bogus"},
      {__LINE__, {"run", dir.string(), "--bogus"}, "--bogus"},
      {__LINE__, {"check", dir.string(), dir.string()}, "not expected"},
      {__LINE__, {"run", missing}, "does not exist"},
      {__LINE__, {"check", missing}, "does not exist"},
      {__LINE__, {missing}, "does not exist"},
      {__LINE__, {dir.string(), "run"}, "a directory before the subcommand run"},
      {__LINE__, {"-q", dir.string()}, "-q"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const CliRun run = kem_tool(row.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("kem: ")) << run.err;
    EXPECT_NE(run.err.find(row.said), std::string::npos) << run.err;
  }
  // Nothing ran.
  EXPECT_EQ(names_in(dir), std::set<std::string>{"KEM.INP"});
}

TEST(KemTool, RunPrintsOneSummaryLineOnCompletion) {
  const fs::path dir = test::prepare_reference_case("small_site");
  const CliRun run = kem_tool({"run", dir.string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // The total is read back from the report this run has just written, so the summary line is held
  // against the file and not against a constant.
  EXPECT_EQ(run.out, "kem: 20 years simulated, 3 nuclides, grand total of health effects " +
                         report_grand_total(dir) + "; report " + (dir / "KEM.OUT").string() +
                         ", results " + (dir / "KEM.GRP").string() + "\n");
  // The outputs are the model's own.
  EXPECT_EQ(read_file(dir / "KEM.OUT"),
            read_file(test::reference_case("small_site") / "expected" / "KEM.OUT"));

  // Runs a second time in the same directory, over the outputs of the first run; only the summary
  // line is dropped.
  const CliRun quiet = kem_tool({"run", "--quiet", dir.string()});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, "");
}

TEST(KemTool, SummaryGrandTotalIsTheReportsGrandTotal) {
  for (const char* name : {"small_site", "radon_house", "farm_application", "climate_model"}) {
    SCOPED_TRACE(name);
    const fs::path dir = test::prepare_reference_case(name);
    const RunResult result = run_assessment(dir);
    // These two checks stop the test, since the summary is dereferenced below.
    ASSERT_EQ(result.outcome, Outcome::completed);
    ASSERT_TRUE(result.summary.has_value());
    char text[32];
    // Four decimals and an exponent are the form of the report's total, so 12.345 becomes
    // "1.2345E+01" and the two can be compared as text.
    std::snprintf(text, sizeof text, "%.4E", result.summary->grand_total_health_effects);
    EXPECT_EQ(text, report_grand_total(dir));
    EXPECT_EQ(result.summary->results, dir / "KEM.GRP");
  }
}

// A run that does not complete gives the model's own messages and exit status.
// The model's own messages, as dkem gives them; after a fatal stop the tool adds one line
// on standard error with the reason and its line in the report.
TEST(KemTool, RunThatStopsGivesTheModelsMessagesAndStatus) {
  struct Row {
    int line;
    const char* name;
    std::string stop_line;  // after the model's standard error; DIR for the directory
  } rows[] = {
      {__LINE__, "bad_count",
       "kem: fatal stop: INVALID NUMBER OF NUCLIDES (DIR/KEM.OUT line 74)\n"},
      {__LINE__, "bad_number", ""},
  };
  // The expected status and streams come from files stored with each reference case; only the line
  // the tool adds itself is spelled out in the table.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const fs::path expected = test::reference_case(row.name) / "expected";
    const fs::path dir = test::prepare_reference_case(row.name);
    const CliRun run = kem_tool({"run", dir.string()});
    EXPECT_EQ(run.status, std::stoi(read_file(expected / "exit_status")));
    EXPECT_EQ(run.out, read_file(expected / "stdout"));
    // A copy, because the row is const and the run directory is known only now. An empty stop line
    // holds no DIR and stays empty.
    std::string stop_line = row.stop_line;
    if (const std::size_t at = stop_line.find("DIR"); at != std::string::npos)
      stop_line.replace(at, 3, dir.string());
    const std::string want = read_file(expected / "stderr");
    // With status 2 the tool words the message more fully than the stored one, so only place and
    // reason are compared, using the first stored line. With other statuses standard error must
    // match to the byte.
    if (run.status == 2) {
      // An input error: the reference line's place and reason, the card and field named.
      EXPECT_TRUE(test::keeps_place_and_reason(run.err, want.substr(0, want.find('\n'))));
      // One newline means one message: the tool may not add a second line after an input error.
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    } else {
      EXPECT_EQ(run.err, want + stop_line);
    }
  }
  // In the working directory the report is named as it stands there.
  const fs::path dir = test::prepare_reference_case("bad_count");
  // Entered only after the loop, so the rows above run from the original directory. The run below
  // gets no directory argument, and its message must name KEM.OUT without a path in front.
  InDirectory here(dir);
  const CliRun run = kem_tool({"run"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kem: fatal stop: INVALID NUMBER OF NUCLIDES (KEM.OUT line 74)\n");
}

TEST(KemTool, ShorthandIsRunAndDoubleDashEndsOptions) {
  const fs::path parent = make_run_directory("shorthand");
  // A run directory named like a subcommand.
  fs::create_directories(parent / "run");
  fs::copy_file(test::reference_case("small_site") / "KEM.INP", parent / "run" / "KEM.INP");
  // From here on the relative arguments in the table resolve against parent. The code goes on
  // using parent itself, which therefore has to be an absolute path.
  InDirectory here(parent);
  struct Row {
    int line;
    std::vector<std::string> args;
  };
  // A bare "run" would be read as the subcommand. The rows reach the directory of that name after
  // "--", by writing it as a path, or in second place behind the subcommand.
  const Row rows[] = {
      {__LINE__, {"--", "run"}},
      {__LINE__, {"./run"}},
      {__LINE__, {"run", "run"}},
      {__LINE__, {"run", "--", "run"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    // Clears the previous row's report, so that the file found below must come from this row.
    // Removing a file that is not there is no error, which covers the first row.
    fs::remove(parent / "run" / "KEM.OUT");
    const CliRun run = kem_tool(row.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("kem: 20 years simulated")) << run.out;
    EXPECT_TRUE(fs::exists(parent / "run" / "KEM.OUT"));
  }
  // Without a directory: the working directory.
  InDirectory inside(parent / "run");
  // The last row left its report here; without this the final check would pass even if the run
  // with no arguments wrote nothing.
  fs::remove(parent / "run" / "KEM.OUT");
  const CliRun run = kem_tool({});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("report ./KEM.OUT"), std::string::npos) << run.out;
  EXPECT_TRUE(fs::exists(parent / "run" / "KEM.OUT"));
}

// `kem FILE.toml` is `kem run FILE.toml`: the deck written beside the file and run there.
TEST(KemTool, ShorthandRunsATomlDeck) {
  const fs::path parent = make_run_directory("shorthand-toml");
  fs::create_directories(parent / "site");
  // Only the converted file goes into site, so the KEM.INP expected there later has to be written
  // by the tool.
  const CliRun converted = kem_tool({"deck", "to-toml", test::reference_case("small_site").string(),
                                     "--out", (parent / "site" / "site.toml").string()});
  // The rows that run need the converted deck, so a failed conversion ends the test here.
  ASSERT_EQ(converted.status, 0) << converted.err;
  // A file that exists but is no TOML deck, to separate that message from the one for an absent
  // file.
  write_file(parent / "notes.txt", "not a deck\n");
  InDirectory here(parent);
  struct Row {
    int line;
    std::vector<std::string> args;
    int status;
    std::string message;  // on standard error; empty: the run's summary line
  };
  // The same deck is named by a relative path, by a full path and after "--". The last row puts
  // the deck ahead of the subcommand, which is refused although the file itself is valid.
  const Row rows[] = {
      {__LINE__, {"site/site.toml"}, 0, ""},
      {__LINE__, {(parent / "site" / "site.toml").string()}, 0, ""},
      {__LINE__, {"--", "site/site.toml"}, 0, ""},
      {__LINE__, {"notes.txt"}, 2, "notes.txt is neither a run directory nor a TOML deck"},
      {__LINE__, {"site/absent.toml"}, 2, "absent.toml"},
      {__LINE__, {"site/site.toml", "run"}, 2, "before the subcommand run"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    // The refused rows come after rows that ran, so a report left in place would look as if they
    // had run too.
    fs::remove(parent / "site" / "KEM.OUT");
    const CliRun run = kem_tool(row.args);
    EXPECT_EQ(run.status, row.status) << run.err;
    if (row.message.empty()) {
      EXPECT_TRUE(run.out.starts_with("kem: 20 years simulated")) << run.out << run.err;
      EXPECT_TRUE(fs::exists(parent / "site" / "KEM.OUT"));
      EXPECT_TRUE(fs::exists(parent / "site" / "KEM.INP"));
    } else {
      EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
      EXPECT_FALSE(fs::exists(parent / "site" / "KEM.OUT"));
    }
  }
  // The working directory is parent, not site, so a report here would mean the tool ran where it
  // was called instead of beside the deck.
  EXPECT_FALSE(fs::exists(parent / "KEM.OUT")) << "a run in the working directory";
}

// The built tool as a process: its statuses and which stream each message goes to.
TEST(KemTool, TheBuiltToolAsAProcess) {
  // This deck can be read but fails a check, so check and run both end with status 1, apart from
  // the usage errors with 2.
  const fs::path dir = test::prepare_reference_case("bad_count");
  struct Row {
    int line;
    std::string args;
    int status;
    bool out_empty;
    bool err_empty;
  };
  const Row rows[] = {
      {__LINE__, "--version", 0, false, true},
      {__LINE__, "--bogus", 2, true, false},
      {__LINE__, "check " + dir.string(), 1, false, true},
      // The stop message on standard output, its reason on standard error.
      {__LINE__, "run " + dir.string(), 1, false, false},
      {__LINE__, dir.string() + " run", 2, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    // The shell splits this line at blanks, so the paths must hold none. Each redirection empties
    // its file first, so a row never sees the text of the row before.
    const std::string command = std::string(KEM_BINARY) + " " + row.args + " >" +
                                (dir / "out").string() + " 2>" + (dir / "err").string();
    const int raw = std::system(command.c_str());
    // The raw value is a wait status, not an exit status. The exit code may be extracted only if
    // the process ended normally, so anything else stops the test.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), row.status);
    EXPECT_EQ(read_file(dir / "out").empty(), row.out_empty);
    EXPECT_EQ(read_file(dir / "err").empty(), row.err_empty);
  }
}

TEST(KemCheck, ListsEveryFailedSiteCheckWithLineAndColumns) {
  // Three bad values on three cards in one deck: the check has to go on after the first failure
  // and report them all.
  const fs::path dir = deck_directory(
      "check-site",
      {{"length_parallel", -5.0f}, {"wind_speed", 0.0f}, {"aquifer_thickness", -1.0f}});
  const CliRun check = kem_tool({"check", dir.string()});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out,
            "KEM.INP: line 12, columns 11-20: card 12 (site), field length_parallel (m): \"-5\": "
            "LENGTH PARALLEL TO AQUIFER MUST BE POSITIVE\n"
            "KEM.INP: line 17, columns 11-20: card 17 (atmosphere), field wind_speed (m/s): \"0\": "
            "WIND VELOCITY MUST BE POSITIVE\n"
            "KEM.INP: line 15, columns 21-30: card 15 (aquifer), field aquifer_thickness (m): "
            "\"-1\": AQUIFER THICKNESS MUST BE POSITIVE\n"
            "kem check: 3 problems found in " +
                dir.string() + "\n");
  // The check wrote nothing; the run stops on the same lines.
  EXPECT_EQ(names_in(dir), std::set<std::string>{"KEM.INP"});
  // Comes after the directory listing, because the run adds its own files to dir.
  const CliRun run = kem_tool({"run", dir.string()});
  EXPECT_EQ(run.status, 1);
  const std::string report = read_file(dir / "KEM.OUT");
  for (const char* text :
       {"LENGTH PARALLEL TO AQUIFER MUST BE POSITIVE", "WIND VELOCITY MUST BE POSITIVE",
        "AQUIFER THICKNESS MUST BE POSITIVE"}) {
    // Each reason the check gave must stand in the report behind the error mark, which ties the
    // check's wording to the run's.
    EXPECT_NE(report.find(std::string("*** ERROR :***  ") + text), std::string::npos) << text;
  }
}

// The climate_model case with a climate file of sunshine and temperatures only.
fs::path dry_climate_directory() {
  const fs::path dir = test::prepare_reference_case("climate_model");
  std::vector<std::string> lines = lines_of(read_file(dir / "INFIL.INP"));
  // Keeps the first 32 lines, which drops the rainfall records behind them. A shorter file would
  // be filled up with empty lines instead.
  lines.resize(32);
  lines.push_back("99");
  write_file(dir / "INFIL.INP", joined_lines(lines));
  return dir;
}

TEST(KemCheck, ProblemsOfEachKind) {
  struct Row {
    int line;
    fs::path dir;
    std::vector<std::string> out;  // lines before the count line
  };
  const fs::path no_deck = make_run_directory("check-no-deck");
  // All directories are made while the table is built, before the first check runs. A warning may
  // stand among a row's lines, as in the stability class row, where the error beside it sets the
  // status.
  const Row rows[] = {
      {__LINE__,
       test::prepare_reference_case("bad_count"),
       {"KEM.INP: line 2, columns 6-10: the control card says 0 nuclides; inventory cards follow "
        "for 3: I-129, C-14, H-3",
        "KEM.INP: line 2, columns 6-10: card 2 (control integers), field nuclide_count "
        "(nuclides): \"0\": INVALID NUMBER OF NUCLIDES"}},
      // The unreadable field: the run's own message, naming the card and the field.
      {__LINE__,
       test::prepare_reference_case("bad_number"),
       {"KEM.INP: line 32, columns 21-30: nuclide card B2 (distribution coefficients) of nuclide "
        "1, RA-226, field kd_waste (mL/g): cannot read \"40O.\" as a number; expected a number "
        "such as 0.35, 40. or 3.0E+06; a letter O stands where a zero belongs: did you mean "
        "\"400.\"?"}},
      {__LINE__, no_deck, {"KEM.INP: cannot open the file"}},
      {__LINE__,
       deck_directory("check-years", {}, {{"simulation_years", 1}}),
       {"KEM.INP: line 2, columns 1-5: card 2 (control integers), field simulation_years "
        "(years): \"1\": INVALID NUMBER OF SIMULATION YEARS"}},
      {__LINE__,
       deck_directory("check-leaching", {}, {{"leaching_option", 4}}),
       {"KEM.INP: line 2, columns 11-15: card 2 (control integers), field leaching_option (no "
        "unit): \"4\": INVALID LEACHING PARAMETER"}},
      {__LINE__,
       deck_directory("check-stability", {}, {{"stability_class", 9}}),
       {"KEM.INP: line 28, columns 66-70: card 28 (inhalation, population and dispersion), field "
        "stability_class (no unit): \"9\": UNDEFINED ATMOSPHERIC DISPERSION FACTOR",
        "warning: KEM.INP: line 28, columns 61-70: card 28 (inhalation, population and "
        "dispersion), fields dispersion_option and stability_class: \"1    9\": INVALID "
        "COMBINATION OF IT= 1AND IS= 9"}},
      // The infiltration model on the user's climate file, which is missing.
      {__LINE__,
       deck_directory("check-user-climate", {{"deep_infiltration_fraction", 0.0f}},
                      {{"climate_option", 5}}),
       {"INFIL.INP: cannot open the file"}},
      // The user's climate file with its rainfall records left out.
      {__LINE__, dry_climate_directory(), {"INFIL.INP: CLIMATE FILE HOLDS NO RAINFALL"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    // Taken just before the command, so that the same listing afterwards proves the check added
    // and removed nothing.
    const std::set<std::string> before = names_in(row.dir);
    const CliRun check = kem_tool({"check", row.dir.string()});
    EXPECT_EQ(check.err, "");
    EXPECT_EQ(check.status, 1);
    std::vector<std::string> out = lines_of(check.out);
    // back and pop_back on an empty vector are undefined, so empty output has to stop the test
    // first.
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(out.back().starts_with("kem check: ")) << out.back();
    // Once the count line is off, the rest must equal the row exactly, so an extra, missing or
    // reordered line fails.
    out.pop_back();
    EXPECT_EQ(out, row.out);
    EXPECT_EQ(names_in(row.dir), before);
  }
}

TEST(KemCheck, DeckCopyTextIsNeverTakenForAProblem) {
  // Comment cards (5 to 11) that read like the report's error and warning lines.
  std::vector<std::string> lines =
      lines_of(read_file(test::reference_case("small_site") / "KEM.INP"));
  // Indices 5 and 6 are cards 6 and 7, within the comment cards. A check that searched the report
  // for such lines would take the copied text for a finding.
  lines[5] = "*** ERROR :***  WIND VELOCITY MUST BE POSITIVE";
  lines[6] = " INVALID COMBINATION OF IT= 1AND IS= 9";
  const fs::path dir = make_run_directory("check-comments");
  write_file(dir / "KEM.INP", joined_lines(lines));
  const CliRun check = kem_tool({"check", dir.string()});
  EXPECT_EQ(check.status, 0);
  EXPECT_TRUE(check.out.starts_with("deck OK\n")) << check.out;
}

TEST(KemCheck, DeckOkWithAParagraphOnTheSite) {
  const fs::path dir = test::prepare_reference_case("radon_house");
  const CliRun check = kem_tool({"check", dir.string()});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.err, "");
  std::vector<std::string> out = lines_of(check.out);
  // At least the verdict and one line of the paragraph are needed before out[0] is read.
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[0], "deck OK");
  std::string paragraph;
  for (std::size_t i = 1; i < out.size(); ++i) {
    EXPECT_LE(out[i].size(), 88u);
    // Joins the wrapped lines with single blanks, so that a phrase is found even where a line
    // break splits it, such as "over 50" at one end and "years" at the next start.
    paragraph += (i > 1 ? " " : "") + out[i];
  }
  for (const char* text :
       {"THORIUM SAND PROCESSING YARD", "4 nuclides", "over 50 years", "reported every 12 years",
        "radon group of", "climate option 1", "(HUMID SOUTH)", "no climate file needed"}) {
    EXPECT_NE(paragraph.find(text), std::string::npos) << text << " in " << paragraph;
  }
  EXPECT_EQ(names_in(dir), std::set<std::string>{"KEM.INP"});
}

TEST(KemCheck, RegionalClimateFileTheDirectoryLacksIsTheShippedOne) {
  // A fraction of 0 switches the deck to the infiltration model, which needs a climate file. The
  // climate option stays that of small_site and leads to INFIL.HN.
  const fs::path dir = deck_directory("check-regional", {{"deep_infiltration_fraction", 0.0f}});
  const CliRun check = kem_tool({"check", dir.string()});
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_NE(check.out.find("infiltration model on INFIL.HN"), std::string::npos) << check.out;
  // The check copies nothing.
  EXPECT_EQ(names_in(dir), std::set<std::string>{"KEM.INP"});
}

// Climate decks: small_site with the infiltration model on the climate option given.
fs::path climate_deck(std::string_view name, int option) {
  return deck_directory(name, {{"deep_infiltration_fraction", 0.0f}}, {{"climate_option", option}});
}

TEST(ClimateSupply, CopiesTheRegionalFileOfTheOptionWhenMissing) {
  const fs::path shipped = climate_data_directory();
  struct Row {
    int line;
    int option;
    std::string file;
  };
  const Row rows[] = {
      {__LINE__, 1, "INFIL.HS"},
      {__LINE__, 2, "INFIL.HN"},
      {__LINE__, 3, "INFIL.AS"},
      {__LINE__, 4, "INFIL.AN"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    // The file name is part of the directory name, so each row gets a directory of its own.
    const fs::path dir = climate_deck("supply-" + row.file, row.option);
    const CliRun run = kem_tool({"run", dir.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The notice of the copy must come first on standard output, before the run's summary line.
    EXPECT_TRUE(run.out.starts_with("kem: copied the regional climate file " + row.file))
        << run.out;
    EXPECT_EQ(read_file(dir / row.file), read_file(shipped / row.file));
    // The complete set is compared, so a leftover temporary file or a second climate file would
    // fail the row.
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"KEM.INP", "KEM.OUT", "KEM.GRP", "KEM.RUN.json",
                                                    "KEM.EFFECTS.csv", row.file}));
  }
}

TEST(ClimateSupply, NeverOverwritesAndLeavesTheUsersFileAlone) {
  const fs::path shipped = climate_data_directory();
  struct Row {
    int line;
    fs::path dir;
    std::string existing;  // a file of that name put there first, "" for none
    ClimateSupply expected;
    std::string file_name;
  };
  // Options 5 and 0 both stand for the user's INFIL.INP, which is named but not created. A deck
  // with its own fraction needs no file. An unreadable deck also gives not_needed, without an
  // exception from the supply.
  const Row rows[] = {
      // The user's own INFIL.HN (here the southern year) stays as it is.
      {__LINE__, climate_deck("keep-present", 2), "INFIL.HN", ClimateSupply::present, "INFIL.HN"},
      {__LINE__, climate_deck("keep-user", 5), "", ClimateSupply::users_file, "INFIL.INP"},
      {__LINE__, climate_deck("keep-zero", 0), "", ClimateSupply::users_file, "INFIL.INP"},
      {__LINE__, deck_directory("keep-deck-fraction"), "", ClimateSupply::not_needed, ""},
      {__LINE__, test::prepare_reference_case("bad_number"), "", ClimateSupply::not_needed, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    // The southern file is stored under the northern name, so copying the shipped INFIL.HN over it
    // would change the bytes and show in the comparison below.
    if (!row.existing.empty()) fs::copy_file(shipped / "INFIL.HS", row.dir / row.existing);
    // Taken after the file is placed, so the listing includes it.
    const std::set<std::string> before = names_in(row.dir);
    const ClimateSupplyResult supplied = supply_climate_file(row.dir, shipped);
    EXPECT_EQ(supplied.what, row.expected);
    EXPECT_EQ(supplied.file_name, row.file_name);
    EXPECT_EQ(names_in(row.dir), before);
    if (!row.existing.empty()) {
      EXPECT_EQ(read_file(row.dir / row.existing), read_file(shipped / "INFIL.HS"));
    }
  }
}

TEST(ClimateSupply, ALinkOfTheNameIsNeitherFollowedNorReplaced) {
  const fs::path dir = climate_deck("supply-link", 1);
  // The target is never created, so the link dangles. A test that follows links would find no file
  // there, and a copy to that name could then write through the link to outside.
  const fs::path outside = make_run_directory("supply-link-target") / "written-through-link";
  fs::create_symlink(outside, dir / "INFIL.HS");
  const ClimateSupplyResult supplied = supply_climate_file(dir, climate_data_directory());
  EXPECT_EQ(supplied.what, ClimateSupply::present);
  EXPECT_FALSE(fs::exists(outside));
  // Looks at the link itself, so it holds although the target does not exist.
  EXPECT_TRUE(fs::is_symlink(dir / "INFIL.HS"));
}

TEST(ClimateSupply, NoShippedFileLeavesTheRunToReportTheMissingFile) {
  const fs::path dir = climate_deck("supply-none", 3);
  const fs::path empty = make_run_directory("supply-none-shipped");
  // A missing source is a result, not an exception, and leaves the directory as it was.
  EXPECT_EQ(supply_climate_file(dir, empty).what, ClimateSupply::unavailable);
  EXPECT_EQ(names_in(dir), std::set<std::string>{"KEM.INP"});
}

}  // namespace
}  // namespace kem::app
