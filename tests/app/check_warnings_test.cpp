// kem check against the shipped nuclide library, and on every deck the project ships.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "kem/kem.h"
#include "support/test_support.h"

namespace kem::app {
namespace {

namespace fs = std::filesystem;

// Runs the check command in-process on whole run directories and compares its exit status and
// captured standard output with the expected text. One test rewrites fixed columns of a reference
// deck, so a changed decay constant or nuclide name reaches the command through the file, as a
// user's edit would. The other feeds in unedited decks and also asks check_deck for its warnings
// directly. Both go through one helper that ends its output capture before it returns, because
// standard output is shared by the whole process.
struct CliRun {
  int status;
  std::string out;
};

CliRun kem_check(const fs::path& dir) {
  std::vector<std::string> args = {"kem", "check", dir.string()};
  std::vector<char*> argv;
  // The pointers borrow the buffers of args, so args must stay alive and unchanged until run_cli
  // returns; a loop by value would leave them dangling.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  const int status = run_cli(static_cast<int>(args.size()), argv.data());
  // Pushes text still buffered in the stream into the capture before it is read.
  std::cout.flush();
  return {status, testing::internal::GetCapturedStdout()};
}

std::string with_field(const std::string& deck, int line, int first, int width,
                       const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < deck.size()) {
    const std::size_t end = deck.find('\n', start);
    // Without a final newline end is npos, and substr cuts the oversized count at the end of the
    // deck.
    lines.push_back(deck.substr(start, end - start));
    start = end == std::string::npos ? deck.size() : end + 1;
  }
  std::string& l = lines[static_cast<std::size_t>(line - 1)];
  l.resize(std::max(l.size(), static_cast<std::size_t>(first - 1 + width)), ' ');
  l.replace(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(width),
            std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text);
  std::string out;
  for (const std::string& x : lines) out += x + "\n";
  return out;
}

// small_site's CO-60 (half-life 5.2713 years) with its decay constant on line 32.
TEST(CheckWarnings, DecayConstantsFarFromTheLibraryShowTheHalfLifeTheyImply) {
  struct Row {
    int line;
    std::string decay;
    std::string name;     // of all eight cards of nuclide 1
    std::string warning;  // "" for none
  };
  // ln 2 / 5.2713 is 0.131495, so 0.14 lies 6.5 % above it and warns, while 0.1327 and 0.1303
  // bracket it at 0.9 % and stay silent.
  const Row rows[] = {
      {__LINE__, "0.14", "CO-60",
       "warning: KEM.INP: line 32, columns 11-20: nuclide card B1 (decay, solubility, retention) "
       "of nuclide 1, CO-60, field decay_constant (1/yr): \"0.14\": decay_constant of CO-60 reads "
       "as "
       "0.14 1/yr, a half-life of 4.95105 years: 6.5 % from the nuclide library's 0.131495 1/yr "
       "(ln 2 / half-life of 5.2713 years)\n"},
      {__LINE__, "0.", "CO-60",
       "warning: KEM.INP: line 32, columns 11-20: nuclide card B1 (decay, solubility, retention) "
       "of nuclide 1, CO-60, field decay_constant (1/yr): \"0.\": decay_constant of CO-60 reads as "
       "0 "
       "1/yr, no decay: 100.0 % from the nuclide library's 0.131495 1/yr (ln 2 / half-life of "
       "5.2713 years)\n"},
      {__LINE__, "0.1327", "CO-60", ""},  // 0.9 % apart
      {__LINE__, "0.1303", "CO-60", ""},
      {__LINE__, "0.14", "XX-999", ""},  // not in the library
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const fs::path dir = test::prepare_reference_case("small_site");
    std::string deck = test::read_file(dir / "KEM.INP");
    deck = with_field(deck, 32, 11, 10, row.decay);
    // The name is padded on the right to all eight columns, which leaves with_field no blanks to
    // add on the left.
    for (const int line : {29, 32, 33, 34, 41, 42, 43, 44})
      deck = with_field(deck, line, 1, 8, row.name + std::string(8 - row.name.size(), ' '));
    test::write_file(dir / "KEM.INP", deck);
    const CliRun check = kem_check(dir);
    EXPECT_EQ(check.status, 0) << check.out;
    // With an empty warning the output must begin with "deck OK", so an unexpected warning ahead
    // of it fails the row.
    EXPECT_TRUE(check.out.starts_with(row.warning + "deck OK\n")) << check.out;
  }
}

// Every deck the project ships and every reference case that runs passes the check with
// no warning: their names and decay constants agree with the library.
TEST(CheckWarnings, ShippedDecksPassWithoutAWarning) {
  std::vector<fs::path> decks;
  for (const auto& e : fs::directory_iterator(fs::path(KEM_SOURCE_DIR) / "examples"))
    if (fs::exists(e.path() / "KEM.INP")) decks.push_back(e.path());
  for (const char* name : {"small_site", "small_site_every_year", "climate_model",
                           "farm_application", "many_nuclides", "radon_house", "signed_zeros"})
    decks.push_back(test::reference_case(name));
  // Seven cases are named above, so this also requires at least three decks from the examples
  // directory.
  EXPECT_GE(decks.size(), 10u);
  for (const fs::path& dir : decks) {
    SCOPED_TRACE(dir.string());
    const CliRun check = kem_check(dir);
    EXPECT_EQ(check.status, 0);
    EXPECT_TRUE(check.out.starts_with("deck OK\n")) << check.out;
    EXPECT_EQ(check_deck(dir).warnings, std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace kem::app
