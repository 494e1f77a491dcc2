// The library's in-memory run against the run in a directory, for every reference deck:
// the same outcome and message, the same tables as a reader of the file run's KEM.GRP
// gets, the same report and results text; and with a write directory, the same files as
// the expected ones, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kem/kem.h"
#include "support/test_support.h"

namespace kem {
namespace {

namespace fs = std::filesystem;

// Cell by cell, numbers to the bit (NaN never stands in a completed run's results).
void expect_same_tables(const Results& got, const Results& want) {
  ASSERT_EQ(got.tables().size(), want.tables().size());
  for (std::size_t t = 0; t < want.tables().size(); ++t) {
    const Table& a = got.tables()[t];
    const Table& b = want.tables()[t];
    SCOPED_TRACE(b.name);
    EXPECT_EQ(a.name, b.name);
    ASSERT_EQ(a.columns.size(), b.columns.size());
    for (std::size_t c = 0; c < b.columns.size(); ++c) {
      EXPECT_EQ(a.columns[c].name, b.columns[c].name);
      EXPECT_EQ(a.columns[c].unit, b.columns[c].unit);
    }
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (std::size_t r = 0; r < b.rows.size(); ++r) EXPECT_TRUE(a.rows[r] == b.rows[r]) << r;
  }
}

class ApiReferenceCase : public testing::TestWithParam<std::string> {};

TEST_P(ApiReferenceCase, InMemoryRunGivesWhatTheFileRunGives) {
  const std::string name = GetParam();
  const fs::path expected = test::reference_case(name) / "expected";
  const fs::path dir = test::prepare_reference_case(name);
  const RunResult file_run = run_assessment(dir);

  RunOptions options;
  options.keep_report = true;
  options.keep_results_text = true;
  const kem::Run memory = run(Deck::read(dir), options);
  EXPECT_EQ(memory.outcome, file_run.outcome);
  EXPECT_EQ(memory.message, file_run.message);
  EXPECT_EQ(memory.stop_reason, file_run.stop_reason);
  EXPECT_EQ(memory.stop_report_line, file_run.stop_report_line);
  EXPECT_EQ(memory.record.deck_sha256, test::sha256sum(dir / "KEM.INP"));
  // Without the report kept (its records counted, not formed), the same outcome, and a
  // stop's reason on the same report line.
  const kem::Run lean = run(Deck::read(dir));
  EXPECT_EQ(lean.outcome, file_run.outcome);
  EXPECT_EQ(lean.message, file_run.message);
  EXPECT_EQ(lean.stop_reason, file_run.stop_reason);
  EXPECT_EQ(lean.stop_report_line, file_run.stop_report_line);
  EXPECT_FALSE(lean.report_text || lean.results_text);
  EXPECT_EQ(lean.record.report_sha256, "");
  if (file_run.outcome == Outcome::input_error) {
    ASSERT_TRUE(memory.diagnostic.has_value());
    EXPECT_EQ(memory.diagnostic->text, file_run.message);
    return;
  }
  ASSERT_TRUE(memory.report_text && memory.results_text);
  EXPECT_TRUE(*memory.report_text == test::read_file(dir / "KEM.OUT"));
  EXPECT_TRUE(*memory.results_text == test::read_file(dir / "KEM.GRP"));
  EXPECT_EQ(memory.record.report_sha256, test::sha256sum(dir / "KEM.OUT"));
  EXPECT_EQ(memory.record.results_sha256, test::sha256sum(dir / "KEM.GRP"));
  if (file_run.outcome != Outcome::completed) return;
  ASSERT_TRUE(memory.summary && file_run.summary);
  EXPECT_EQ(memory.summary->grand_total_health_effects,
            file_run.summary->grand_total_health_effects);
  expect_same_tables(memory.results, read_results(dir));
  // The effects by nuclide too, as the file run's KEM.EFFECTS.csv holds them.
  EXPECT_NE(memory.results.find("effects_by_nuclide"), nullptr);
  EXPECT_EQ(memory.record.effects_sha256, test::sha256sum(dir / "KEM.EFFECTS.csv"));
  EXPECT_EQ(memory.results.grand_total_health_effects(),
            read_results(dir).grand_total_health_effects());

  EXPECT_EQ(lean.record.results_sha256, memory.record.results_sha256);
  expect_same_tables(lean.results, memory.results);
}

TEST_P(ApiReferenceCase, WriteDirectoryHoldsTheExpectedFiles) {
  const std::string name = GetParam();
  const fs::path expected = test::reference_case(name) / "expected";
  const int status = std::stoi(test::read_file(expected / "exit_status"));
  const fs::path source = test::prepare_reference_case(name);
  const fs::path out = test::make_run_directory("api-write-" + name);
  RunOptions options;
  options.write_directory = out;
  options.keep_report = true;
  options.keep_results_text = true;
  // The deck's own directory holds the user's climate file where the deck needs one.
  const kem::Run written = run(Deck::read(source / "KEM.INP"), options);
  EXPECT_EQ(written.outcome, status == 0   ? Outcome::completed
                             : status == 1 ? Outcome::fatal_stop
                                           : Outcome::input_error)
      << written.message;
  if (status == 2) return;
  EXPECT_TRUE(test::read_file(out / "KEM.OUT") == test::read_file(expected / "KEM.OUT"));
  EXPECT_TRUE(test::read_file(out / "KEM.GRP") == test::read_file(expected / "KEM.GRP"));
  EXPECT_TRUE(fs::exists(out / "KEM.RUN.json"));
  ASSERT_TRUE(written.report_text && written.results_text);
  EXPECT_TRUE(*written.report_text == test::read_file(expected / "KEM.OUT"));
  EXPECT_TRUE(*written.results_text == test::read_file(expected / "KEM.GRP"));
  EXPECT_EQ(written.record.report_sha256, test::sha256sum(out / "KEM.OUT"));
  EXPECT_FALSE(fs::exists(out / "KEM.INP"));
  // The tables read back from the files written are those of the run in memory (and so
  // those of a reader of a file run's KEM.GRP and KEM.EFFECTS.csv, above).
  if (status == 0) expect_same_tables(written.results, run(Deck::read(source)).results);
}

INSTANTIATE_TEST_SUITE_P(Decks, ApiReferenceCase,
                         testing::Values("small_site", "small_site_every_year", "signed_zeros",
                                         "radon_house", "climate_model", "farm_application",
                                         "many_nuclides", "bad_number", "bad_count"));

}  // namespace
}  // namespace kem
