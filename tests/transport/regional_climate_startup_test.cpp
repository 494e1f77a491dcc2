// The start-up of a run on each regional climate file: the deck of the climate reference
// case with the region's option and its own annual precipitation, read and carried
// through every step before the first simulated year.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "deck/deck_reader.h"
#include "deck/mass_numbers.h"
#include "deck/occupancy_factor.h"
#include "hydrology/infiltration_step.h"
#include "hydrology/waste_zone_startup.h"
#include "records/errors.h"
#include "support/test_support.h"
#include "transport/atmospheric_dispersion.h"
#include "transport/daughter_ingrowth.h"
#include "transport/groundwater_paths.h"
#include "transport/initial_dnie_table.h"
#include "transport/path_factors.h"
#include "transport/soil_loss.h"
#include "transport/startup_summary.h"

namespace kem {
namespace {

double wide(float x) {
  return static_cast<double>(x);
}

// The pieces of the model state the start-up touches, on the heap.
struct StartupRun {
  DeckValues deck;
  SlotTable slots;
  std::unique_ptr<Layers> layers = std::make_unique<Layers>();
  WaterState water;
  std::unique_ptr<InfiltrationState> infiltration = std::make_unique<InfiltrationState>();
  std::unique_ptr<TransportState> transport = std::make_unique<TransportState>();
  RunUnits units;
};

// The climate reference deck with another climate option and annual precipitation, in a
// run directory that holds the regional file and no user climate file.
void prepare(StartupRun& run, int option, const char* file, float precipitation) {
  run.units.directory = test::make_run_directory(std::string("startup-") + file);
  std::string deck = test::read_file(test::reference_case("climate_model") / "KEM.INP");
  const std::string control = "   40    3    1   15   35    0   40    8    0    0    0    5";
  const std::string water = "      0.62        0.      0.24        0.";
  ASSERT_NE(deck.find(control), std::string::npos);
  ASSERT_NE(deck.find(water), std::string::npos);
  char field[16];
  std::snprintf(field, sizeof field, "%5d", option);
  deck.replace(deck.find(control), control.size(), control.substr(0, control.size() - 5) + field);
  std::snprintf(field, sizeof field, "%10.3f", wide(precipitation));
  deck.replace(deck.find(water), 10, field);
  test::write_file(run.units.directory / "KEM.INP", deck);
  test::write_file(
      run.units.directory / file,
      test::read_file(std::filesystem::path(KEM_SOURCE_DIR) / "data" / "climate" / file));
}

// The start-up of a run from the deck on.
void run_startup(StartupRun& run) {
  RunUnits& u = run.units;
  u.deck.open(u.directory / "KEM.INP", "KEM.INP");
  u.report.open(u.directory / "KEM.OUT", "KEM.OUT");
  u.results.open(u.directory / "KEM.GRP", "KEM.GRP");
  read_input_deck(u.deck, u.report, run.deck, run.slots, *run.layers);
  derive_occupancy_factor(run.deck);
  derive_mass_numbers(run.slots);
  derive_dispersion_factors(run.deck, run.slots, *run.transport, u.report);
  infiltration_step(run.deck, run.layers->geometry, run.water, *run.infiltration, u);
  derive_waste_zone_water(run.deck, run.water, u.report, u.results);
  write_initial_transport_table(run.deck, run.water, run.slots, *run.transport, u.report,
                                u.results);
  derive_soil_loss(run.deck, *run.transport);
  write_startup_summary(run.slots, run.water, *run.transport, u.report, u.results);
  derive_path_decay_factors(run.slots, *run.transport);
  derive_dilution_and_demands(run.deck, *run.transport);
  assign_chains(run.slots);
  write_initial_dnie_tables(run.deck, run.slots, u.report, u.results);
  u.climate.close();
  u.deck.close();
  u.report.close();
  u.results.close();
}

TEST(RegionalClimateStartup, EveryModelYearAccountsForAllItsWater) {
  // Each region with the rain its file holds (docs/climate.md), on the reference case's
  // 1.3 m cover (permeability 0.6 mm/h, n_g 0.11, n_p 0.19).
  struct Row {
    int line;
    int option;
    const char* file;
    float precipitation;       // m/yr
    double least_infiltrated;  // share of the precipitation in the last model year
    double most_infiltrated;
  };
  const Row rows[] = {
      {__LINE__, 1, "INFIL.HS", 1.438f, 0.02, 0.2},
      {__LINE__, 2, "INFIL.HN", 0.910f, 0.1, 0.4},
      {__LINE__, 3, "INFIL.AS", 0.210f, 0.0, 0.02},
      {__LINE__, 4, "INFIL.AN", 0.247f, 0.0, 0.02},
  };
  double humid_evaporation_share = 0.0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    StartupRun run;
    prepare(run, row.option, row.file, row.precipitation);
    ASSERT_NO_THROW(run_startup(run));
    const InfiltrationState& model = *run.infiltration;
    const std::string report = test::read_file(run.units.directory / "KEM.OUT");
    EXPECT_NE(report.find(" INFIL FILE: "), std::string::npos);
    ASSERT_GE(model.model_years, 2);
    ASSERT_LE(model.model_years, 10);

    WaterStores before{0.0f, run.deck.initial_pellicular_deficit, run.deck.initial_gravity_deficit,
                       0.0f};
    const double n_p = wide(run.deck.pellicular_porosity);
    const double n_g = wide(run.deck.gravity_porosity);
    for (int y = 1; y <= model.model_years; ++y) {
      SCOPED_TRACE(y);
      const ModelYearRecord& year = model.years[static_cast<std::size_t>(y)];
      const ModelYearTotals& t = year.totals;
      const WaterStores& after = year.stores;
      // Pellicular and gravity water are deficits: their water grows as they shrink.
      const double stored =
          (wide(after.surface_storage) - wide(before.surface_storage)) +
          (wide(after.snow_storage) - wide(before.snow_storage)) -
          n_p * (wide(after.pellicular_deficit) - wide(before.pellicular_deficit)) -
          n_g * (wide(after.gravity_deficit) - wide(before.gravity_deficit));
      const double balance = wide(t.precipitation) - wide(t.evaporation) - wide(t.runoff) -
                             wide(t.infiltration) - stored;
      EXPECT_NEAR(balance, 0.0, 2e-5);
      EXPECT_NEAR(t.precipitation, row.precipitation, 1e-5f * row.precipitation);
      EXPECT_GT(t.evaporation, 0.0f);
      EXPECT_GE(t.runoff, 0.0f);
      EXPECT_GE(t.infiltration, 0.0f);
      EXPECT_LT(t.infiltration, t.precipitation);
      EXPECT_GE(after.surface_storage, 0.0f);
      EXPECT_GE(after.snow_storage, 0.0f);
      before = after;
    }
    EXPECT_EQ(before.snow_storage, model.stores.snow_storage);
    // The years balanced are the years the results file holds, between its two markers.
    const std::string grp = test::read_file(run.units.directory / "KEM.GRP");
    std::string block = "\"\t 0.00000E+00\r\n";
    for (int y = 1; y <= model.model_years; ++y) {
      const ModelYearRecord& r = model.years[static_cast<std::size_t>(y)];
      char line[160];
      std::snprintf(line, sizeof line,
                    "\t%5d\t%12.5E\t%12.5E\t%12.5E\t%12.5E\t%12.5E\t%12.5E\t%12.5E\t%12.5E\r\n", y,
                    wide(r.totals.precipitation), wide(r.totals.evaporation), wide(r.totals.runoff),
                    wide(r.totals.infiltration), wide(r.stores.pellicular_deficit),
                    wide(r.stores.gravity_deficit), wide(r.stores.snow_storage), wide(r.change));
      block += line;
    }
    block += "\t   -1\r\n";
    EXPECT_EQ(grp.substr(0, block.size()), block);

    // The last model year is handed over as shares of the model's own precipitation.
    const ModelYearTotals& last = model.years[static_cast<std::size_t>(model.model_years)].totals;
    EXPECT_EQ(run.water.top_layer_infiltration, last.infiltration);
    EXPECT_EQ(run.water.annual_precipitation, last.precipitation);
    EXPECT_FLOAT_EQ(run.water.runoff_fraction_top, last.runoff / last.precipitation);
    const float natural = 1.0f - last.evaporation / last.precipitation - 0.15f;
    EXPECT_FLOAT_EQ(run.water.runoff_fraction_natural,
                    std::min(natural, last.runoff / last.precipitation));
    const double infiltrated = wide(last.infiltration) / wide(last.precipitation);
    EXPECT_GE(infiltrated, row.least_infiltrated);
    EXPECT_LE(infiltrated, row.most_infiltrated);
    const double evaporated = wide(last.evaporation) / wide(last.precipitation);
    if (row.option <= 2) {
      humid_evaporation_share = std::max(humid_evaporation_share, evaporated);
    } else {
      EXPECT_GT(evaporated, humid_evaporation_share);  // a desert loses more to the sky
    }

    // The rest of the start-up takes the water it was handed.
    EXPECT_GT(run.water.waste_infiltration, 0.0f);
    EXPECT_GT(run.water.degree_of_saturation, 0.0f);
    EXPECT_LE(run.water.degree_of_saturation, 1.0f);
    EXPECT_TRUE(std::isfinite(run.water.vertical_water_velocity));
    EXPECT_GT(run.water.vertical_water_velocity, 0.0f);
    for (int n = 1; n <= run.slots.nuclide_count; ++n) {
      EXPECT_GT(run.transport->boundary_well_delay[static_cast<std::size_t>(n)], 0) << n;
    }

    std::printf(
        "%s: %d model years; last year precipitation %.4f, evaporation %.4f, runoff %.4f, "
        "infiltration %.4f m; snow at year end %.4f m; waste infiltration %.4f m/yr; "
        "saturation %.3f\n",
        row.file, model.model_years, wide(last.precipitation), wide(last.evaporation),
        wide(last.runoff), wide(last.infiltration), wide(model.stores.snow_storage),
        wide(run.water.waste_infiltration), wide(run.deck.degree_of_saturation));
  }
}

}  // namespace
}  // namespace kem
