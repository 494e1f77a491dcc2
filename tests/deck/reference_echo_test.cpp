// The reference decks through the deck reader alone: the report from the banner to the
// end of the nuclide echo must be the reference report's first lines, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "deck/deck_reader.h"
#include "records/errors.h"
#include "records/format.h"
#include "records/input_unit.h"
#include "records/output_unit.h"
#include "support/input_error_match.h"
#include "support/test_support.h"

namespace kem::test {
namespace {

struct Echo {
  std::string report;
  std::string outcome;  // "read", or the message of the stop or the input error
};

Echo read_reference_deck(std::string_view name) {
  const auto dir = prepare_reference_case(name);
  Echo echo{"", "read"};
  {
    records::InputUnit deck;
    records::OutputUnit report;
    deck.open(dir / "KEM.INP", "KEM.INP");
    report.open(dir / "KEM.OUT", "KEM.OUT");
    static const records::Format kBanner("(/,/,47X,'** LODRIX-NUV-KEM **',/,/,/)");
    report.write(kBanner, {});
    DeckValues values;
    SlotTable slots;
    Layers layers;
    try {
      read_input_deck(deck, report, values, slots, layers);
    } catch (const FatalStop& stop) {
      echo.outcome = stop.what();
    } catch (const InputError& error) {
      echo.outcome = error.what();
    }
  }
  echo.report = read_file(dir / "KEM.OUT");
  return echo;
}

class ReferenceEcho : public testing::TestWithParam<const char*> {};

TEST_P(ReferenceEcho, IsTheStartOfTheReferenceReport) {
  const Echo echo = read_reference_deck(GetParam());
  ASSERT_EQ(echo.outcome, "read");
  const std::string want = read_file(reference_case(GetParam()) / "expected" / "KEM.OUT");
  ASSERT_LE(echo.report.size(), want.size());
  // Compared line by line for a readable failure.
  std::size_t start = 0;
  int line = 1;
  while (start < echo.report.size()) {
    const std::size_t end = echo.report.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    ASSERT_EQ(echo.report.substr(start, end - start), want.substr(start, end - start))
        << "line " << line;
    start = end + 1;
    ++line;
  }
  // The reader stops right after the last row of the transfer table.
  const std::string rest = want.substr(echo.report.size());
  EXPECT_TRUE(rest.starts_with("         DEGREE OF SATURATION") || rest.starts_with("\r\n\r\n\r\n"))
      << rest.substr(0, 80);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReferenceEcho,
                         testing::Values("small_site", "radon_house", "climate_model",
                                         "farm_application", "many_nuclides"));

TEST(ReferenceEcho, BadCountReportIsComplete) {
  const Echo echo = read_reference_deck("bad_count");
  EXPECT_EQ(echo.outcome, "Stop - Program terminated.");
  EXPECT_EQ(echo.report, read_file(reference_case("bad_count") / "expected" / "KEM.OUT"));
}

TEST(ReferenceEcho, BadNumberNamesLineColumnsAndText) {
  const Echo echo = read_reference_deck("bad_number");
  const std::string want = read_file(reference_case("bad_number") / "expected" / "stderr");
  EXPECT_TRUE(keeps_place_and_reason(echo.outcome, want.substr(0, want.find('\n'))));
  // The card and the field, named as the deck reference names them.
  EXPECT_NE(echo.outcome.find(": nuclide card B2 (distribution coefficients) of nuclide 1, "
                              "RA-226, field kd_waste (mL/g): cannot read"),
            std::string::npos)
      << echo.outcome;
  // What was written before the unreadable card stays in the report.
  EXPECT_EQ(echo.report, read_file(reference_case("bad_number") / "expected" / "KEM.OUT"));
}

}  // namespace
}  // namespace kem::test
