// Deck values outside their field's domain and the rules between fields: each breaks one
// value of a small deck and is seen three ways, as the run's report line and fatal stop
// (the run API), as the problem `kem check` lists at the field's line and columns with
// exit status 1, and as nothing more (one error line, no other problem).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "deck/deck_builder.h"
#include "kem/kem.h"
#include "support/test_support.h"

namespace kem {
namespace {

using test::lines_of;

namespace fs = std::filesystem;
using test::DeckBuilder;
using test::TestNuclide;

using Deck = test::CoSrDeck;
using Change = std::function<void(Deck&)>;

Change set(std::vector<std::pair<const char*, const char*>> fields) {
  return [fields](Deck& d) {
    for (const auto& [field, value] : fields) d.builder.set(field, value);
  };
}

struct ToolRun {
  int status;
  std::vector<std::string> out;
};

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

ToolRun kem_check(const fs::path& dir) {
  const std::string command = std::string("'") + KEM_BINARY + "' check '" + dir.string() + "' > '" +
                              (dir / "check.out").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status));
  ToolRun run{WEXITSTATUS(status), lines_of(test::read_file(dir / "check.out"))};
  fs::remove(dir / "check.out");
  return run;
}

// The report's error lines, without their "*** ERROR :***  ".
std::vector<std::string> error_lines(const fs::path& report) {
  std::vector<std::string> errors;
  const std::string marker = "*** ERROR :***  ";
  for (std::string line : lines_of(test::read_file(report))) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with(marker)) errors.push_back(line.substr(marker.size()));
  }
  return errors;
}

fs::path deck_directory(const Deck& deck, const std::string& name) {
  const fs::path dir = test::make_run_directory(name);
  test::write_file(dir / "KEM.INP", deck.text());
  // A run on the infiltration model reads the climate file of card 2 (humid north).
  fs::copy_file(fs::path(KEM_SOURCE_DIR) / "data" / "climate" / "INFIL.HN", dir / "INFIL.HN");
  return dir;
}

struct Row {
  int line;
  Change change;
  const char* error;  // nullptr: the deck runs
  const char* place;  // "line 16, columns 31-40" of the problem kem check lists
};

const Row kRows[] = {
    // One row per kind of domain, of run-wide fields, integers and the nuclide cards.
    {__LINE__, set({{"local_well_distance", "-50."}}),
     "DISTANCE TO LOCAL POPULATION WELL MUST NOT BE NEGATIVE", "line 16, columns 31-40"},
    {__LINE__, set({{"soil_porosity", "1.2"}}), "SOIL POROSITY MUST LIE BETWEEN 0 AND 1",
     "line 21, columns 1-10"},
    {__LINE__, set({{"irrigation_from_well", "-0.1"}}),
     "SHARE OF IRRIGATION WATER FROM THE WELL MUST LIE BETWEEN 0 AND 1", "line 4, columns 21-30"},
    {__LINE__, set({{"deep_infiltration_fraction", "1.5"}}),
     "DEEP INFILTRATION FRACTION MUST NOT EXCEED 1", "line 22, columns 11-20"},
    {__LINE__, set({{"population_effect_years", "-9999"}}),
     "YEARS OF POPULATION HEALTH EFFECTS MUST NOT BE NEGATIVE", "line 2, columns 31-35"},
    {__LINE__, set({{"arrival_delay", "-5"}}), "AQUIFER ARRIVAL DELAY MUST NOT BE NEGATIVE",
     "line 2, columns 46-50"},
    {__LINE__, [](Deck& d) { d.sr.kd[3] = "-1."; },
     "DISTRIBUTION COEFFICIENT (AQUIFER) OF SR-90 MUST NOT BE NEGATIVE", "line 35, columns 41-50"},
    {__LINE__, [](Deck& d) { d.co.properties[2] = "1.5"; },
     "RETENTION FROM AIR OF CO-60 MUST LIE BETWEEN 0 AND 1", "line 31, columns 31-40"},
    {__LINE__, [](Deck& d) { d.sr.risk[2][3] = "-1.0000E-12"; },
     "GENETIC EFFECT RISK FACTOR (GROUND SURFACE) OF SR-90 MUST NOT BE NEGATIVE",
     "line 43, columns 51-61"},
    // Judged as read: a top layer thinner than the active layer moves the whole top
    // inventory into the active layer before the checks.
    {__LINE__, [](Deck& d) { d.co.inventory[0] = "-1.0E+08"; },
     "ABSORBING MATERIAL IN THE TOP LAYER OF CO-60 MUST NOT BE NEGATIVE", "line 29, columns 11-20"},
    {__LINE__,
     [](Deck& d) {
       d.builder.set("input_top_layer_thickness", "0.1");
       d.co.inventory[0] = "-1.0E+08";
     },
     "ABSORBING MATERIAL IN THE TOP LAYER OF CO-60 MUST NOT BE NEGATIVE", "line 29, columns 11-20"},
    // Application mode: block A holds one rate per nuclide.
    {__LINE__,
     [](Deck& d) {
       d.builder.set("application_years", "10");
       d.co.inventory = {"5.0E+06"};
       d.sr.inventory = {"-5.0E+06"};
     },
     "APPLICATION RATE OF SR-90 MUST NOT BE NEGATIVE", "line 30, columns 11-20"},
    // The ground-surface factors divided by a density of 0 are not judged: only the
    // density's own line.
    {__LINE__, set({{"soil_bulk_density", "0."}}), "SOIL BULK DENSITY MUST BE POSITIVE",
     "line 21, columns 11-20"},
    // A field the site checks reject is not reported again.
    {__LINE__, set({{"wind_speed", "-4.0"}}), "WIND VELOCITY MUST BE POSITIVE",
     "line 17, columns 11-20"},

    // The rules between fields, and the values next to them that pass.
    {__LINE__, set({{"indoor_fraction", "0.7"}, {"outdoor_fraction", "0.4"}}),
     "INDOOR FRACTION AND OUTDOOR FRACTION MUST NOT ADD UP TO MORE THAN 1",
     "line 19, columns 31-50"},
    {__LINE__, set({{"indoor_fraction", "0.7"}, {"outdoor_fraction", "0.3"}}), nullptr, ""},
    {__LINE__, set({{"onsite_population", "0."}, {"local_population", "0."}}),
     "ONSITE RESIDENT POPULATION OR OFFSITE LOCAL POPULATION MUST BE POSITIVE",
     "line 28, columns 11-30"},
    {__LINE__, set({{"onsite_population", "0."}}), nullptr, ""},
    {__LINE__, set({{"deep_infiltration_fraction", "0."}, {"slope_length", "0."}}),
     "SLOPE LENGTH MUST BE POSITIVE FOR THE INFILTRATION MODEL", "line 14, columns 11-20"},
    {__LINE__, set({{"deep_infiltration_fraction", "-1."}, {"gravity_porosity", "0."}}),
     "GRAVITY-DRAINED POROSITY MUST BE POSITIVE FOR THE INFILTRATION MODEL",
     "line 14, columns 21-30"},
    {__LINE__, set({{"deep_infiltration_fraction", "0."}, {"pellicular_porosity", "0."}}),
     "PELLICULAR POROSITY MUST BE POSITIVE FOR THE INFILTRATION MODEL", "line 14, columns 31-40"},
    {__LINE__, set({{"deep_infiltration_fraction", "0.2"}, {"slope_length", "0."}}), nullptr, ""},
    {__LINE__, set({{"runoff_fraction_natural", "-0.1"}}),
     "RUNOFF FRACTION FROM NATURAL SOIL MUST NOT BE NEGATIVE WITHOUT THE INFILTRATION MODEL",
     "line 22, columns 31-40"},
    // With the infiltration model a natural runoff fraction of 0 or less is derived.
    {__LINE__, set({{"deep_infiltration_fraction", "0."}, {"runoff_fraction_natural", "-0.1"}}),
     nullptr, ""},
    {__LINE__, [](Deck& d) { d.co.exposure[0] = "0.0000E+00"; },
     "SHALLOW EXPOSURE COEFFICIENT OF CO-60 MUST LIE BETWEEN 0 AND THE DEEP EXPOSURE "
     "COEFFICIENT",
     "line 40, columns 12-35"},
    {__LINE__, [](Deck& d) { d.sr.exposure[0] = "2.0000E-02"; },
     "SHALLOW EXPOSURE COEFFICIENT OF SR-90 MUST LIE BETWEEN 0 AND THE DEEP EXPOSURE "
     "COEFFICIENT",
     "line 44, columns 12-35"},
    {__LINE__,
     [](Deck& d) {
       d.co.exposure = {"0.0000E+00", "0.0000E+00"};
     },
     nullptr, ""},
    // The stream flow after the transport set-up: an aquifer too slow to raise it leaves
    // a dry stream, a faster one raises it above the residents' draw.
    {__LINE__, set({{"stream_flow_rate", "0."}, {"groundwater_velocity", "1.0E-06"}}),
     "STREAM FLOW RATE MUST BE POSITIVE AFTER THE AQUIFER DISCHARGE IS ADDED",
     "line 21, columns 21-30"},
    {__LINE__, set({{"stream_flow_rate", "0."}, {"onsite_population", "1."}}), nullptr, ""},
};

TEST(DeckDomains, EachBrokenValueStopsTheRunWithItsLineAndKemCheckNamesItsPlace) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.line);
    Deck deck;
    row.change(deck);
    const fs::path dir = deck_directory(deck, "deck-domain-" + std::to_string(row.line));

    const ToolRun check = kem_check(dir);
    const RunResult result = run_assessment(dir);
    if (row.error == nullptr) {
      EXPECT_EQ(check.status, 0);
      EXPECT_EQ(result.outcome, Outcome::completed) << result.message;
      EXPECT_EQ(error_lines(dir / "KEM.OUT"), std::vector<std::string>{});
      continue;
    }
    EXPECT_EQ(result.outcome, Outcome::fatal_stop);
    EXPECT_EQ(error_lines(dir / "KEM.OUT"), std::vector<std::string>{row.error});

    EXPECT_EQ(check.status, 1);
    ASSERT_EQ(check.out.size(), 2u) << joined(check.out);
    const std::string& problem = check.out[0];
    // The place, then the card and the field that stand there, then the deck's text.
    const std::string place = std::string("KEM.INP: ") + row.place + ": ";
    EXPECT_TRUE(problem.starts_with(place)) << problem;
    EXPECT_TRUE(problem.substr(place.size()).starts_with("card ") ||
                problem.substr(place.size()).starts_with("nuclide card "))
        << problem;
    EXPECT_NE(problem.find(", field"), std::string::npos) << problem;
    EXPECT_TRUE(problem.ends_with(std::string("\": ") + row.error)) << problem;
    EXPECT_TRUE(check.out[1].starts_with("kem check: 1 problem found in ")) << check.out[1];
  }
}

// Every rule the reader checks broken on one deck: all of them, in deck order, in the
// report and in kem check alike.
TEST(DeckDomains, EveryRuleBrokenAtOnceIsListedInDeckOrder) {
  Deck deck;
  deck.builder.set("population_effect_years", "-1")
      .set("irrigation_from_well", "1.1")
      .set("deep_infiltration_fraction", "0.")
      .set("slope_length", "0.")
      .set("gravity_porosity", "0.")
      .set("pellicular_porosity", "-0.2")
      .set("local_well_distance", "-50.")
      .set("indoor_fraction", "0.9")
      .set("outdoor_fraction", "0.2")
      .set("soil_porosity", "1.2")
      .set("onsite_population", "0.")
      .set("local_population", "0.")
      .set("wind_speed", "0.");
  deck.co.inventory[0] = "-1.0E+08";
  deck.co.properties[2] = "1.5";
  deck.sr.kd[3] = "-1.";
  deck.co.exposure[0] = "0.0000E+00";
  deck.sr.risk[2][3] = "-1.0000E-12";
  deck.sr.exposure[0] = "3.0000E-02";
  const fs::path dir = deck_directory(deck, "deck-domain-all");

  const std::vector<std::pair<std::string, std::string>> expected = {
      // The site checks first, in their fixed order; then deck order.
      {"line 17, columns 11-20", "WIND VELOCITY MUST BE POSITIVE"},
      {"line 2, columns 31-35", "YEARS OF POPULATION HEALTH EFFECTS MUST NOT BE NEGATIVE"},
      {"line 4, columns 21-30", "SHARE OF IRRIGATION WATER FROM THE WELL MUST LIE BETWEEN 0 AND 1"},
      {"line 14, columns 11-20", "SLOPE LENGTH MUST BE POSITIVE FOR THE INFILTRATION MODEL"},
      {"line 14, columns 21-30",
       "GRAVITY-DRAINED POROSITY MUST BE POSITIVE FOR THE INFILTRATION MODEL"},
      // Outside its domain, the porosity is not judged by the rule as well.
      {"line 14, columns 31-40", "PELLICULAR POROSITY MUST LIE BETWEEN 0 AND 1"},
      {"line 16, columns 31-40", "DISTANCE TO LOCAL POPULATION WELL MUST NOT BE NEGATIVE"},
      {"line 19, columns 31-50",
       "INDOOR FRACTION AND OUTDOOR FRACTION MUST NOT ADD UP TO MORE THAN 1"},
      {"line 21, columns 1-10", "SOIL POROSITY MUST LIE BETWEEN 0 AND 1"},
      {"line 28, columns 11-30",
       "ONSITE RESIDENT POPULATION OR OFFSITE LOCAL POPULATION MUST BE POSITIVE"},
      {"line 29, columns 11-20",
       "ABSORBING MATERIAL IN THE TOP LAYER OF CO-60 MUST NOT BE NEGATIVE"},
      {"line 31, columns 31-40", "RETENTION FROM AIR OF CO-60 MUST LIE BETWEEN 0 AND 1"},
      {"line 35, columns 41-50",
       "DISTRIBUTION COEFFICIENT (AQUIFER) OF SR-90 MUST NOT BE NEGATIVE"},
      {"line 40, columns 12-35",
       "SHALLOW EXPOSURE COEFFICIENT OF CO-60 MUST LIE BETWEEN 0 AND THE DEEP EXPOSURE "
       "COEFFICIENT"},
      {"line 43, columns 51-61",
       "GENETIC EFFECT RISK FACTOR (GROUND SURFACE) OF SR-90 MUST NOT BE NEGATIVE"},
      {"line 44, columns 12-35",
       "SHALLOW EXPOSURE COEFFICIENT OF SR-90 MUST LIE BETWEEN 0 AND THE DEEP EXPOSURE "
       "COEFFICIENT"},
  };

  const RunResult result = run_assessment(dir);
  EXPECT_EQ(result.outcome, Outcome::fatal_stop);
  std::vector<std::string> texts;
  for (const auto& [place, text] : expected) texts.push_back(text);
  EXPECT_EQ(error_lines(dir / "KEM.OUT"), texts);

  const ToolRun check = kem_check(dir);
  EXPECT_EQ(check.status, 1);
  ASSERT_EQ(check.out.size(), expected.size() + 1) << joined(check.out);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(check.out[i].starts_with("KEM.INP: " + expected[i].first + ": ")) << check.out[i];
    EXPECT_NE(check.out[i].find(", field"), std::string::npos) << check.out[i];
    EXPECT_TRUE(check.out[i].ends_with("\": " + expected[i].second)) << check.out[i];
  }
  EXPECT_EQ(check.out.back(),
            "kem check: " + std::to_string(expected.size()) + " problems found in " + dir.string());
}

}  // namespace
}  // namespace kem
