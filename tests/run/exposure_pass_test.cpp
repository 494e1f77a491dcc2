// The exposure pass of a year over all slots, the collective maxima and the report-year
// averages.
#include "run/exposure_pass.h"

#include <gtest/gtest.h>

#include "exposure/collective.h"
#include "exposure/exposure_fixture.h"

namespace kem {
namespace {

using test::make_exposure_state;

// One nuclide with activity in all three layers, soil exposure coefficients, a basement,
// air and water on the site; residents from year 3 on.
std::unique_ptr<ModelState> contaminated_site(bool radon_group) {
  auto state = make_exposure_state(1, radon_group);
  DeckValues& d = state->deck;
  d.residence_start_year = 2;
  d.basement_depth = 2.2f;
  d.crack_length = 3.0f;
  d.soil_intake = 0.1f;
  d.drinking_water_intake = 500.0f;
  d.drinking_from_well = 1.0f;
  d.irrigation_from_well = 1.0f;
  d.irrigation_rate = 0.1f;
  d.irrigated_fraction = 0.5f;
  state->slots.shallow_exposure_coefficient[1] = 0.3f;
  state->slots.deep_exposure_coefficient[1] = 1.0f;
  Layers& l = state->layers;
  for (int k = 1; k <= kLayers; ++k) {
    l.dissolved_inventory[k][1] = 1000.0f;
    l.absorbing_inventory[k][1] = 500.0f;
  }
  ConcentrationState& c = state->concentrations;
  c.onsite_air_conc[1] = 1.0e-3f;
  c.local_air_conc[1] = 1.0e-4f;
  c.onsite_well_conc[1] = 50.0f;
  c.surface_soil_conc[1] = 1000.0f / 75000.0f;
  c.basement_conc[1] = 10.0f;
  return state;
}

// Up to and including residence_start_year nothing reaches the residents through the soil,
// the root zone or the house; the year after it does.
TEST(ExposurePassTest, NothingThroughSoilOrHouseBeforeResidenceStarts) {
  struct Row {
    int line;
    int year;
    bool exposed;
  } rows[] = {{__LINE__, 1, false}, {__LINE__, 2, false}, {__LINE__, 3, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    auto state = contaminated_site(false);
    state->foods.root_zone_conc[1] = 0.7f;  // last year's value is never kept
    exposure_pass(*state, row.year);
    const IntakeState& in = state->intakes;
    EXPECT_EQ(state->foods.root_zone_conc[1] > 0.0f, row.exposed);
    EXPECT_EQ(state->sums.root_zone_conc_sum[1], state->foods.root_zone_conc[1]);
    EXPECT_EQ(in.basement_shielding_factor[1] > 0.0f, row.exposed);
    EXPECT_EQ(in.external_exposure[1] > 0.0f, row.exposed);
    EXPECT_EQ(state->sums.external_exposure_sum[1], in.external_exposure[1]);
    EXPECT_EQ(state->concentrations.basement_conc[1] > 0.0f, row.exposed);
  }
}

TEST(ExposurePassTest, SoilIntakeOnlyAfterResidenceStarts) {
  auto before = contaminated_site(false);
  auto after = contaminated_site(false);
  exposure_pass(*before, 2);
  exposure_pass(*after, 3);
  // Same food and water in both years; the soil makes the difference.
  const float soil =
      after->intakes.onsite_ingestion_intake[1] - before->intakes.onsite_ingestion_intake[1];
  EXPECT_GT(soil, 0.0f);
  EXPECT_NEAR(soil, 0.1f * before->concentrations.surface_soil_conc[1], 1e-6f);
}

// Every slot starts from the saved geometry; the pass books the year's deposits and
// concentrations into the running sums and flushes the smallest inventories.
TEST(ExposurePassTest, GeometrySumsAndFlush) {
  auto state = contaminated_site(true);
  state->layers.geometry = {0.4f, 0.9f, 1.1f, 2.4f};  // as the last slot's erosion left it
  Layers& l = state->layers;
  l.metal_inventory[kTop][1] = 1.0e-21f;
  l.solidified_inventory[kBottom][1] = 2.0e-20f;
  l.metal_inventory[kActive][2] = -1.0e-30f;
  state->sums.air_deposit_sum[1] = 5.0f;
  exposure_pass(*state, 3);
  EXPECT_EQ(l.geometry.active_soil_depth, 0.5f);
  EXPECT_EQ(l.geometry.total_layer_depth, 2.5f);
  EXPECT_EQ(l.metal_inventory[kTop][1], 0.0f);
  EXPECT_EQ(l.solidified_inventory[kBottom][1], 2.0e-20f);
  EXPECT_EQ(l.metal_inventory[kActive][2], 0.0f);
  const FoodState& f = state->foods;
  EXPECT_GT(f.air_deposit_year[1], 0.0f);
  EXPECT_GT(f.irr_deposit_year[1], 0.0f);
  EXPECT_EQ(state->sums.air_deposit_sum[1], 5.0f + f.air_deposit_year[1]);
  EXPECT_EQ(state->sums.irr_deposit_sum[1], f.irr_deposit_year[1]);
  EXPECT_EQ(state->sums.surface_soil_conc_sum[1], state->concentrations.surface_soil_conc[1]);
  // The local soil holds the air deposit and the irrigation deposit in the irrigation
  // water's local ratio (0 here: the local well is clean), in Bq/kg: the deposit in Bq/m^2
  // over the soil's surface density, 750 kg/m^2.
  EXPECT_FLOAT_EQ(state->intakes.local_soil_conc[1], f.air_deposit_year[1] * 1.0e-12f / 750.0f);
  // The exposure pass reaches the radon total slot.
  EXPECT_EQ(state->sums.collective_air_conc_max[7].year, 0);
  state->concentrations.onsite_air_conc[7] = 2.0f;
  exposure_pass(*state, 4);
  EXPECT_EQ(state->sums.collective_air_conc_max[7].year, 4);
}

// A maximum is replaced only by a strictly greater value and keeps its year.
TEST(CollectiveMaximaTest, ReplacedOnlyByStrictlyGreaterValues) {
  auto state = make_exposure_state(1, false);
  struct Row {
    int line;
    int year;
    float ingestion;  // onsite intake, Bq/yr; two residents
    float maximum;
    int maximum_year;
  } rows[] = {
      {__LINE__, 1, 0.0f, 0.0f, 0},  {__LINE__, 2, 5.0f, 10.0f, 2}, {__LINE__, 3, 5.0f, 10.0f, 2},
      {__LINE__, 4, 4.0f, 10.0f, 2}, {__LINE__, 5, 6.0f, 12.0f, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    state->intakes.onsite_ingestion_intake[1] = row.ingestion;
    yearly_collective_quantities(1, row.year, state->deck, state->slots, state->concentrations,
                                 state->intakes, state->sums);
    EXPECT_EQ(state->intakes.collective_ingestion[1], 2.0f * row.ingestion);
    EXPECT_EQ(state->sums.collective_ingestion_max[1].value, row.maximum);
    EXPECT_EQ(state->sums.collective_ingestion_max[1].year, row.maximum_year);
  }
}

TEST(CollectiveMaximaTest, TheFiveQuantitiesAndIndoorRadon) {
  auto state = make_exposure_state(1, true);
  ConcentrationState& c = state->concentrations;
  IntakeState& in = state->intakes;
  for (int n : {1, 2}) {
    c.onsite_air_conc[n] = 1.0f;
    c.local_air_conc[n] = 0.5f;
    c.basement_conc[n] = 3.0f;
    in.external_exposure[n] = 7.0f;
    in.onsite_inhalation_intake[n] = 2.0f;
    in.local_inhalation_intake[n] = 1.0f;
    yearly_collective_quantities(n, 6, state->deck, state->slots, c, in, state->sums);
  }
  const RunningSums& s = state->sums;
  EXPECT_EQ(s.collective_air_conc_max[1].value, 0.5f * 10.0f + 1.0f * 2.0f);
  EXPECT_EQ(s.collective_external_exposure_max[1].value, 7.0f);
  EXPECT_EQ(s.collective_inhalation_max[1].value, 1.0f * 10.0f + 2.0f * 2.0f);
  EXPECT_EQ(s.collective_basement_conc_max[1].value, 6.0f);
  // Indoor radon is breathed by the residents: 3 x 0.4 x 8000 x 2 on top.
  EXPECT_EQ(s.collective_inhalation_max[2].value, 14.0f + 3.0f * 0.4f * 8000.0f * 2.0f);
  EXPECT_EQ(s.collective_inhalation_max[2].year, 6);
}

// A report year: the sums become averages for the summaries and are multiplied back, the
// year's foods come back, the averaged intakes and collective quantities stay.
TEST(ReportYearAveragesTest, AveragedThenRestored) {
  auto state = contaminated_site(true);
  const int year = 3;
  exposure_pass(*state, year);
  RunningSums& s = state->sums;
  s.onsite_air_conc_sum[1] = 0.9f;  // average 0.3 over three years
  s.local_air_conc_sum[1] = 0.09f;
  s.onsite_well_conc_sum[1] = 30.0f;
  s.external_exposure_sum[1] = 6.0f;
  s.onsite_stream_conc_sum[7] = 2.0f;  // radon total slot: averaged too, not summarised
  const RunningSums before = s;
  const FoodState foods_before = state->foods;
  const YearState year_before = state->year;
  const float radon_basement = state->concentrations.basement_conc[7] = 4.0f;
  const float onsite_inhalation_total = state->intakes.onsite_inhalation_intake[7];

  report_year_averages(*state, year);

  for (auto sum : {&RunningSums::onsite_well_conc_sum, &RunningSums::onsite_air_conc_sum,
                   &RunningSums::surface_soil_conc_sum, &RunningSums::onsite_stream_conc_sum,
                   &RunningSums::local_well_conc_sum, &RunningSums::local_air_conc_sum,
                   &RunningSums::local_stream_conc_sum}) {
    for (int n = 1; n <= state->slots.last_slot(); ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ((s.*sum)[n], (before.*sum)[n] / 3.0f * 3.0f);
    }
  }
  EXPECT_EQ(s.external_exposure_sum[1], 6.0f);
  EXPECT_EQ(test::air_foods(state->foods, 1), test::air_foods(foods_before, 1));
  EXPECT_EQ(test::irrigation_foods(state->foods, 1), test::irrigation_foods(foods_before, 1));
  EXPECT_EQ(state->foods.air_deposit_year[1], foods_before.air_deposit_year[1]);
  EXPECT_EQ(state->foods.irr_deposit_year[1], foods_before.irr_deposit_year[1]);
  EXPECT_EQ(state->concentrations.basement_conc[7], radon_basement);
  EXPECT_EQ(state->year.outdoor_radon_flux, year_before.outdoor_radon_flux);

  const IntakeState& in = state->intakes;
  const DeckValues& d = state->deck;
  EXPECT_FLOAT_EQ(in.onsite_inhalation_intake[1],
                  0.3f * 8000.0f * d.inhalation_occupancy_factor * 0.6f);
  EXPECT_FLOAT_EQ(in.collective_air_conc[1], 0.03f * 10.0f + 0.3f * 2.0f);
  EXPECT_FLOAT_EQ(in.collective_external_exposure[1], 2.0f);
  EXPECT_EQ(in.collective_basement_conc[1], state->concentrations.basement_conc[1] * 2.0f);
  EXPECT_EQ(in.collective_ingestion[1],
            in.local_ingestion_intake[1] * 10.0f + in.onsite_ingestion_intake[1] * 2.0f);
  // The radon total slot is not among the transport slots the summaries cover.
  EXPECT_EQ(in.onsite_inhalation_intake[7], onsite_inhalation_total);
}

}  // namespace
}  // namespace kem
