// Whole runs of the reference decks, compared byte for byte with the files an
// independent implementation of the model left for them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kem/kem.h"
#include "support/input_error_match.h"
#include "support/test_support.h"

namespace kem {
namespace {

namespace fs = std::filesystem;

std::string first_difference(const std::string& got, const std::string& want) {
  std::size_t line = 1, start = 0;
  for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
    if (got[i] != want[i]) {
      auto end_of = [&](const std::string& s) {
        auto e = s.find('\n', start);
        return s.substr(start, e == std::string::npos ? std::string::npos : e - start);
      };
      return "line " + std::to_string(line) + "\n  ours:     " + end_of(got) +
             "\n  expected: " + end_of(want);
    }
    if (got[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  return got.size() == want.size() ? "" : "lengths differ after line " + std::to_string(line);
}

class ReferenceCase : public testing::TestWithParam<std::string> {};

TEST_P(ReferenceCase, MatchesExpectedFilesByteForByte) {
  const std::string name = GetParam();
  const fs::path expected = test::reference_case(name) / "expected";
  const int status = std::stoi(test::read_file(expected / "exit_status"));
  const fs::path dir = test::prepare_reference_case(name);

  RunResult first = run_assessment(dir);
  const Outcome want_outcome = status == 0   ? Outcome::completed
                               : status == 1 ? Outcome::fatal_stop
                                             : Outcome::input_error;
  ASSERT_EQ(first.outcome, want_outcome) << first.message;
  if (status == 1) {
    EXPECT_EQ(first.message + "\n", test::read_file(expected / "stdout"));
  }
  if (status == 2) {
    // The message may name the card and field beside the reference line's place and reason.
    const std::string want = test::read_file(expected / "stderr");
    EXPECT_TRUE(test::keeps_place_and_reason(first.message, want.substr(0, want.find('\n'))));
    EXPECT_EQ(first.message.find('\n'), std::string::npos);
    return;  // after an input error only the status and the message are comparable
  }
  const std::string out = test::read_file(dir / "KEM.OUT");
  const std::string grp = test::read_file(dir / "KEM.GRP");
  EXPECT_TRUE(out == test::read_file(expected / "KEM.OUT"))
      << "KEM.OUT " << first_difference(out, test::read_file(expected / "KEM.OUT"));
  EXPECT_TRUE(grp == test::read_file(expected / "KEM.GRP"))
      << "KEM.GRP " << first_difference(grp, test::read_file(expected / "KEM.GRP"));

  // A second run in the same process and directory gives the same files.
  RunResult second = run_assessment(dir);
  EXPECT_EQ(second.outcome, first.outcome);
  EXPECT_TRUE(test::read_file(dir / "KEM.OUT") == out);
  EXPECT_TRUE(test::read_file(dir / "KEM.GRP") == grp);
}

INSTANTIATE_TEST_SUITE_P(Decks, ReferenceCase,
                         testing::Values("small_site", "small_site_every_year", "signed_zeros",
                                         "radon_house", "climate_model", "farm_application",
                                         "many_nuclides", "bad_number", "bad_count"));

}  // namespace
}  // namespace kem
