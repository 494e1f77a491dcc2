// Every way a run ends, through the library's in-memory API, and many runs at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kem/kem.h"
#include "records/directory_lock.h"
#include "support/test_support.h"

namespace kem {
namespace {

namespace fs = std::filesystem;

// Each test starts from a reference deck, gives it to run() and reads the returned Run: outcome,
// message, diagnostic, record and results. A refusal or stop comes back as an outcome, not an
// exception, so the outcome is asserted before optional parts are read. Values that parse are
// changed with set(); a field meant to be unreadable is spliced into the deck's text, which
// from_text() then takes. Every call here reads the deck from disk anew, so a test can change its
// copy freely.
Deck small_site() {
  return Deck::read(test::reference_case("small_site") / "KEM.INP");
}

TEST(ApiRun, FatalStopGivesItsReasonAndReportLine) {
  Deck deck = small_site();
  // -5.0 is a readable number, so the deck gets past reading and the run ends as a fatal stop
  // instead of an input error.
  deck.set("length_parallel", -5.0);
  RunOptions options;
  // Without this report_text stays empty, and the stop's line could not be looked up in it.
  options.keep_report = true;
  const kem::Run stopped = run(deck, options);
  ASSERT_EQ(stopped.outcome, Outcome::fatal_stop);
  EXPECT_EQ(stopped.message, "Stop - Program terminated.");
  EXPECT_NE(stopped.stop_reason.find("MUST BE POSITIVE"), std::string::npos) << stopped.stop_reason;
  // The reason stands on that line of the report.
  ASSERT_TRUE(stopped.report_text.has_value());
  const std::vector<std::string> lines = test::lines_of(*stopped.report_text);
  // Report lines count from 1. Both bounds are asserted before the subtraction below, since a line
  // of 0 would turn into a huge index once cast.
  ASSERT_GE(stopped.stop_report_line, 1);
  ASSERT_LE(static_cast<std::size_t>(stopped.stop_report_line), lines.size());
  EXPECT_NE(lines[static_cast<std::size_t>(stopped.stop_report_line - 1)].find(stopped.stop_reason),
            std::string::npos);
  EXPECT_FALSE(stopped.summary.has_value());
  EXPECT_TRUE(stopped.results.empty());
  EXPECT_EQ(stopped.record.outcome, "fatal stop");
  EXPECT_EQ(stopped.record.reason, stopped.stop_reason);
}

TEST(ApiRun, InputErrorNamesFieldLineAndColumns) {
  std::string text = small_site().text();
  const std::size_t at = text.find("       4.5");
  ASSERT_NE(at, std::string::npos);
  // Ten characters replace ten, so the later fields keep their columns. The diagnostic gives the
  // whole field, columns 21-30, not just the place of the comma.
  text.replace(at, 10, "      4,5 ");
  const kem::Run refused = run(Deck::from_text(text));
  ASSERT_EQ(refused.outcome, Outcome::input_error);
  ASSERT_TRUE(refused.diagnostic.has_value());
  const Diagnostic& d = *refused.diagnostic;
  EXPECT_EQ(d.file, "KEM.INP");
  EXPECT_EQ(d.line, 13);
  EXPECT_EQ(d.first_column, 21);
  EXPECT_EQ(d.last_column, 30);
  EXPECT_EQ(d.field, "hydraulic_conductivity");
  EXPECT_EQ(d.card, "card 13");
  EXPECT_EQ(d.text, refused.message);
  EXPECT_EQ(refused.record.outcome, "input error");
}

TEST(ApiRun, InputErrorOfANuclideCardNamesTheNuclide) {
  std::string text = small_site().text();
  const std::string card = "SR-90           25.0      20.0      20.0       8.0";
  const std::size_t at = text.find(card);
  ASSERT_NE(at, std::string::npos);
  // The last four characters, a blank and "8.0", become "8.0" and a letter O. Taking up the blank
  // keeps the card's length, so only the kd field becomes unreadable.
  text.replace(at + card.size() - 4, 4, "8.0O");
  const kem::Run refused = run(Deck::from_text(text));
  ASSERT_EQ(refused.outcome, Outcome::input_error);
  ASSERT_TRUE(refused.diagnostic.has_value());
  EXPECT_EQ(refused.diagnostic->field, "kd_aquifer");
  EXPECT_EQ(refused.diagnostic->nuclide, "SR-90");
}

TEST(ApiRun, MissingClimateFileIsAnInputErrorNamingIt) {
  Deck deck = small_site();
  deck.set("deep_infiltration_fraction", 0.0);
  deck.set("climate_option", 5);  // the user's own INFIL.INP, which no place holds
  // Passing through the text gives a deck with no directory of its own, so there is no place
  // beside it to look for INFIL.INP.
  const kem::Run refused = run(Deck::from_text(deck.text()));
  ASSERT_EQ(refused.outcome, Outcome::input_error);
  EXPECT_NE(refused.message.find("INFIL.INP"), std::string::npos) << refused.message;
}

TEST(ApiRun, ClimateFileGivenAsDataIsTheOneRead) {
  const fs::path dir = test::prepare_reference_case("climate_model");
  // The file run goes first because it writes the KEM.GRP that the in-memory results text is
  // compared with.
  const RunResult file_run = run_assessment(dir);
  ASSERT_EQ(file_run.outcome, Outcome::completed);
  RunOptions options;
  options.climate = ClimateFile{"INFIL.INP", test::read_file(dir / "INFIL.INP")};
  options.keep_results_text = true;
  // Built from text, the deck brings no directory along, so the climate data can only come from
  // the options.
  const kem::Run given = run(Deck::from_text(test::read_file(dir / "KEM.INP")), options);
  ASSERT_EQ(given.outcome, Outcome::completed) << given.message;
  EXPECT_TRUE(*given.results_text == test::read_file(dir / "KEM.GRP"));
  EXPECT_EQ(given.record.climate_file, "INFIL.INP");
  EXPECT_EQ(given.record.climate_sha256, test::sha256sum(dir / "INFIL.INP"));
}

TEST(ApiRun, RegionalClimateFileComesFromTheShippedOnes) {
  Deck deck = small_site();
  deck.set("deep_infiltration_fraction", 0.0);
  deck.set("climate_option", 1);
  ASSERT_FALSE(shipped_climate_directory().empty());
  const kem::Run shipped = run(deck);
  EXPECT_EQ(shipped.outcome, Outcome::completed) << shipped.message;
  EXPECT_EQ(shipped.record.climate_file, "INFIL.HS");
  EXPECT_NE(shipped.results.find("infiltration_model"), nullptr);
  RunOptions none;
  none.shipped_climate = false;
  // The same deck fails once the shipped files are turned off, which shows that the completed run
  // above depended on them.
  EXPECT_EQ(run(deck, none).outcome, Outcome::input_error);
}

TEST(ApiRun, WriteDirectoryThatIsAFileIsAnOutputError) {
  const fs::path dir = test::make_run_directory("api-output-error");
  test::write_file(dir / "a-file", "not a directory\n");
  RunOptions options;
  options.write_directory = dir / "a-file";
  const kem::Run failed = run(small_site(), options);
  EXPECT_EQ(failed.outcome, Outcome::output_error);
  EXPECT_NE(failed.message.find("a-file"), std::string::npos) << failed.message;
  EXPECT_EQ(test::read_file(dir / "a-file"), "not a directory\n");
}

TEST(ApiRun, ReportThatIsADirectoryIsAnOutputError) {
  const fs::path dir = test::make_run_directory("api-report-directory");
  // The directory itself is usable; only the report's name is taken, so the message has to name
  // KEM.OUT.
  fs::create_directories(dir / "KEM.OUT");
  RunOptions options;
  options.write_directory = dir;
  const kem::Run failed = run(small_site(), options);
  EXPECT_EQ(failed.outcome, Outcome::output_error);
  EXPECT_NE(failed.message.find("KEM.OUT"), std::string::npos) << failed.message;
  EXPECT_TRUE(fs::is_directory(dir / "KEM.OUT"));
}

TEST(ApiRun, WriteDirectoryInUseByAnotherRunIsRefused) {
  const fs::path dir = test::make_run_directory("api-busy");
  // Held until the test ends. The lock has to refuse a second holder even within one process, as
  // both are here.
  records::DirectoryLock other;
  ASSERT_EQ(other.acquire(dir), "");
  RunOptions options;
  options.write_directory = dir;
  const kem::Run refused = run(small_site(), options);
  EXPECT_EQ(refused.outcome, Outcome::output_error);
  EXPECT_NE(refused.message.find("in use by another run"), std::string::npos) << refused.message;
  // The refusal comes before the report is created, so the other run's files are not touched.
  EXPECT_FALSE(fs::exists(dir / "KEM.OUT"));
  // In memory, a run needs no directory and no lock.
  EXPECT_EQ(run(small_site()).outcome, Outcome::completed);
}

// Sixteen runs at once of sixteen different decks give what each gives alone.
TEST(ApiRun, SixteenThreadsRunDifferentDecks) {
  constexpr int kThreads = 16;
  std::vector<Deck> decks;
  for (int i = 0; i < kThreads; ++i) {
    Deck deck = small_site();
    // Kd goes from 2.0 to 9.5 and conductivity from 1.5 to 5.25. At i = 12 they are 8.0 and 4.5,
    // the site's own values.
    deck.set("kd_aquifer", "SR-90", 2.0 + 0.5 * i);
    deck.set("hydraulic_conductivity", 1.5 + 0.25 * i);
    decks.push_back(deck);
  }
  std::vector<double> alone;
  for (const Deck& deck : decks) {
    const kem::Run r = run(deck);
    ASSERT_EQ(r.outcome, Outcome::completed) << r.message;
    alone.push_back(r.results.grand_total_health_effects());
  }
  // Sized before the threads start, so each writes only its own element and needs no lock. A run
  // that does not complete leaves -1.0, which then shows as a mismatch.
  std::vector<double> together(kThreads, -1.0);
  std::vector<std::string> digests(kThreads);
  {
    // The jthreads join when this block closes, so both vectors are complete before they are read
    // below.
    std::vector<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i) {
      // The index is captured by value because the loop goes on changing it while the threads run.
      threads.emplace_back([&, i] {
        const kem::Run r = run(decks[static_cast<std::size_t>(i)]);
        if (r.completed())
          together[static_cast<std::size_t>(i)] = r.results.grand_total_health_effects();
        digests[static_cast<std::size_t>(i)] = r.record.results_sha256;
      });
    }
  }
  for (int i = 0; i < kThreads; ++i) {
    SCOPED_TRACE(i);
    // Compared exactly, with no tolerance: state shared between runs could show up as a difference
    // in the last bits.
    EXPECT_EQ(together[static_cast<std::size_t>(i)], alone[static_cast<std::size_t>(i)]);
  }
  // The decks differ, and so do their results.
  EXPECT_NE(digests.front(), digests.back());
}

TEST(ApiRun, WithoutDigestsTheRecordLeavesThemEmptyAndTheResultsAreTheSame) {
  RunOptions lean;
  lean.record_digests = false;
  const kem::Run without = run(small_site(), lean);
  const kem::Run with = run(small_site());
  ASSERT_EQ(without.outcome, Outcome::completed);
  // The report's digest would be empty in any case, as the report is not kept; the other three are
  // empty because of the option.
  for (const std::string* digest : {&without.record.deck_sha256, &without.record.results_sha256,
                                    &without.record.effects_sha256, &without.record.report_sha256})
    EXPECT_EQ(*digest, "");
  // A SHA-256 digest written in hexadecimal has 64 digits.
  EXPECT_EQ(with.record.deck_sha256.size(), 64u);
  EXPECT_EQ(without.results.grand_total_health_effects(),
            with.results.grand_total_health_effects());
  EXPECT_EQ(without.record.outcome, "completed");
}

TEST(ApiRun, VersionIsTheRecordsVersion) {
  const kem::Run r = run(small_site());
  EXPECT_EQ(r.record.version, version());
  EXPECT_FALSE(version().empty());
  EXPECT_NE(run_record_json(r.record).find("\"outcome\": \"completed\""), std::string::npos);
}

}  // namespace
}  // namespace kem
