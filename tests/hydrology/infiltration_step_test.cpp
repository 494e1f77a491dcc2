// The run's step around the infiltration model: the thickness it models, the deck's
// infiltration when the model does not run, the two marker records, and the hand-over of
// the model's runoff and evaporation as shares of its own precipitation.
#include "hydrology/infiltration_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "hydrology/climate_file.h"
#include "hydrology/climate_test_file.h"
#include "support/test_support.h"

namespace kem {
namespace {

TEST(InfiltrationStep, ModelledThickness) {
  struct Row {
    int line;
    float top;
    float bottom;
    float active;
    float expected;
  };
  const Row rows[] = {
      {__LINE__, 1.3f, 1.6f, 0.15f, 1.3f},
      {__LINE__, 0.4f, 1.6f, 0.15f, 0.4f},  // the model raises it to 1.0 m
      {__LINE__, 0.0f, 1.6f, 0.15f, 1.6f},  // no top layer: the bottom layer
      {__LINE__, -1.0f, 1.6f, 0.15f, 1.6f},
      {__LINE__, 0.1f, 1.6f, 0.15f, 0.15f},  // at least the active soil depth
      {__LINE__, 0.0f, 0.0f, 0.2f, 0.2f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    DeckValues deck;
    deck.input_top_layer_thickness = row.top;
    deck.input_bottom_layer_thickness = row.bottom;
    LayerGeometry geometry;
    geometry.active_soil_depth = row.active;
    EXPECT_EQ(infiltration_model_thickness(deck, geometry), row.expected);
  }
}

struct StepRun {
  DeckValues deck = test::climate_reference_deck();
  LayerGeometry geometry;
  WaterState water;
  std::unique_ptr<InfiltrationState> model = std::make_unique<InfiltrationState>();
  RunUnits units;
};

const std::string kOpening = "\"\t 0.00000E+00\r\n";
const std::string kClosing = "\t   -1\r\n";

TEST(InfiltrationStep, ADeepInfiltrationFractionSkipsTheModel) {
  // No climate file in the run directory: none is needed and none is opened.
  struct Row {
    int line;
    float natural;  // runoff_fraction_natural on the deck
    float expected_natural;
  };
  const Row rows[] = {
      {__LINE__, 0.3f, 0.24f},  // limited to the top layer's 0.24
      {__LINE__, 0.1f, 0.1f},
      {__LINE__, 0.0f, 0.0f},  // not derived without the model
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    StepRun run;
    run.deck.deep_infiltration_fraction = 0.3f;
    run.deck.runoff_fraction_natural = row.natural;
    run.units.directory = test::make_run_directory("step-deep");
    ASSERT_NO_THROW(infiltration_step(run.deck, run.geometry, run.water, *run.model, run.units));
    EXPECT_EQ(run.water.top_layer_infiltration, 0.3f * 0.62f);
    EXPECT_EQ(run.water.annual_precipitation, 0.62f);
    EXPECT_EQ(run.water.runoff_fraction_top, 0.24f);
    EXPECT_EQ(run.water.runoff_fraction_natural, row.expected_natural);
    EXPECT_EQ(run.units.results.buffer(), kOpening + kClosing);
    EXPECT_EQ(run.units.report.buffer(), "");
    EXPECT_FALSE(run.units.climate.is_open());
  }
}

TEST(InfiltrationStep, TheModelHandsOverSharesOfItsOwnPrecipitation) {
  // A precipitation of 0.62 m: the runoff and evaporation depths are divided by the
  // model's own total before they become the deck's runoff fractions.
  test::ClimateText climate;
  for (int m = 1; m <= 12; ++m) {
    climate.rain(m, 4, {{9, 30}, {10, 90}, {11, 60}});
    climate.rain(m, 19, {{15, 200}, {16, 40}});
  }
  struct Row {
    int line;
    float natural;  // runoff_fraction_natural on the deck: derived when not positive
    bool derived;
  };
  const Row rows[] = {
      {__LINE__, 0.0f, true},
      {__LINE__, -0.5f, true},
      {__LINE__, 0.05f, false},
      {__LINE__, 0.9f, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    StepRun run;
    run.deck.runoff_fraction_natural = row.natural;
    run.geometry.active_soil_depth = 0.15f;
    run.units.directory = test::make_run_directory("step-model");
    test::write_file(run.units.directory / "INFIL.INP", climate.text());
    infiltration_step(run.deck, run.geometry, run.water, *run.model, run.units);

    const InfiltrationState& m = *run.model;
    const float p = m.annual_precipitation;
    EXPECT_NEAR(p, 0.62f, 1e-5f);  // the model's own sum replaces the deck's value
    EXPECT_EQ(run.water.annual_precipitation, p);
    EXPECT_EQ(run.water.top_layer_infiltration, m.top_layer_infiltration);
    EXPECT_GT(m.annual_runoff, 0.01f);
    EXPECT_EQ(run.water.runoff_fraction_top, m.annual_runoff / p);
    float natural = row.natural;
    if (row.derived) natural = 1.0f - m.annual_evaporation / p - 0.15f;
    EXPECT_EQ(run.water.runoff_fraction_natural, std::min(natural, run.water.runoff_fraction_top));

    // The model's yearly records between the two markers; the file is closed again.
    const std::string& grp = run.units.results.buffer();
    ASSERT_GT(grp.size(), kOpening.size() + kClosing.size());
    EXPECT_EQ(grp.substr(0, kOpening.size()), kOpening);
    EXPECT_EQ(grp.substr(grp.size() - kClosing.size()), kClosing);
    EXPECT_EQ(grp.substr(kOpening.size(), 7), "\t    1\t");
    EXPECT_FALSE(run.units.climate.is_open());
  }
}

}  // namespace
}  // namespace kem
