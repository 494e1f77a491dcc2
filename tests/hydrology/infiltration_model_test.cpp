// The hourly water balance of the infiltration model and its model years.
#include "hydrology/infiltration_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "hydrology/climate_file.h"
#include "hydrology/climate_test_file.h"
#include "support/test_support.h"

namespace kem {
namespace {

using test::ClimateText;

double wide(float x) {
  return static_cast<double>(x);
}

HourParameters reference_hour() {
  InfiltrationState model;
  return hour_parameters(test::climate_reference_deck(), model, 1.3f);
}

TEST(InfiltrationHour, PotentialEvaporation) {
  const float k = 5.8333335e-06f;
  struct Row {
    int line;
    float sunshine;
    float temperature;
    double expected;  // m/h
  };
  const Row rows[] = {
      // (T + 20.8) / 31.98 = 1: the power of ten is 10.
      {__LINE__, 12.0f, 11.18f, 10.0 * 5.8333335e-06},
      {__LINE__, 6.0f, 11.18f, 0.25 * 10.0 * 5.8333335e-06},
      // At -20.8 degrees and below the power of ten stays at 1: no drop to zero.
      {__LINE__, 12.0f, -20.8f, 5.8333335e-06},
      {__LINE__, 6.0f, -35.0f, 0.25 * 5.8333335e-06},
      {__LINE__, 9.0f, 25.0f,
       0.5625 * std::pow(10.0, std::pow(45.8 / 31.98, 0.861)) * 5.8333335e-06},
      {__LINE__, 0.0f, 25.0f, 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_NEAR(potential_evaporation(row.sunshine, row.temperature, k), row.expected,
                row.expected * 2e-6 + 1e-15);
  }
}

TEST(InfiltrationHour, SnowAndMelt) {
  InfiltrationState model;
  const double melt_per_degree = 3.0480063 / 24000.0;  // m per degree F and hour
  struct Row {
    int line;
    float temperature;
    float rain;
    float snow_before;
    double water;  // w
    double snow_after;
  };
  const Row rows[] = {
      // Below freezing the rain goes to the snow and no water reaches the ground.
      {__LINE__, -5.0f, 0.001f, 0.01f, 0.0, 0.011},
      {__LINE__, -0.01f, 0.002f, 0.0f, 0.0, 0.002},
      // From 0 degrees (32 F) the snow melts at the rate for 32 - 24 = 8 degrees F.
      {__LINE__, 0.0f, 0.001f, 0.01f, 0.001 + 8 * melt_per_degree, 0.01 - 8 * melt_per_degree},
      {__LINE__, 10.0f, 0.0f, 0.05f, 26 * melt_per_degree, 0.05 - 26 * melt_per_degree},
      // The melt is limited to the snow there is.
      {__LINE__, 10.0f, 0.0005f, 0.001f, 0.0015, 0.0},
      {__LINE__, 20.0f, 0.0007f, 0.0f, 0.0007, 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    float snow = row.snow_before;
    EXPECT_NEAR(snow_and_water_input(row.rain, row.temperature, model, snow), row.water, 1e-9);
    EXPECT_NEAR(snow, row.snow_after, 1e-9);
  }
}

TEST(InfiltrationHour, SurfacePartition) {
  const HourParameters p = reference_hour();  // K 6e-4, n_g 0.11, n_p 0.19, H 1.3
  struct Row {
    int line;
    float w, pe, s0, g0, p0;
    double es, ep, rp, rg, d;
  };
  const Row rows[] = {
      // Demand beyond the surface water: the soil supplies the larger of the upward flow
      // D n_p / G - K_up = 7.2089e-5 and the reduced demand 1e-4 / (0.5 0.09 / 0.198 + 1).
      {__LINE__, 0.0f, 1e-4f, 0.0f, 0.09f, 0.3f, 0.0, 1e-4 / (0.045 / 0.198 + 1), 0, 0, 6e-4},
      // A thin deficit: the upward flow exceeds the demand and is cut to it.
      {__LINE__, 0.0f, 1e-4f, 0.0f, 0.005f, 0.3f, 0.0, 1e-4, 0, 0, 6e-4},
      // No deficit: the whole remaining demand.
      {__LINE__, 0.0f, 1e-4f, 0.0f, 0.0f, 0.3f, 0.0, 1e-4, 0, 0, 6e-4},
      // Some water at the surface evaporates first.
      {__LINE__, 0.0f, 1e-4f, 4e-5f, 0.0f, 0.3f, 4e-5, 6e-5, 0, 0, 6e-4},
      // Rain above the permeability: all of it recharges the pellicular deficit.
      {__LINE__, 2e-3f, 1e-4f, 0.0f, 0.09f, 0.3f, 1e-4, 0, 6e-4, 0, 6e-4},
      // Light rain: all of it goes to the pellicular water, none to the gravity water.
      {__LINE__, 3e-4f, 1e-4f, 0.0f, 0.09f, 0.3f, 1e-4, 0, 2e-4, 0, 6e-4},
      // A small pellicular deficit fills and the rest of the permeability goes to gravity.
      {__LINE__, 2e-3f, 1e-4f, 0.0f, 1e-4f, 0.3f, 1e-4, 0, 1.9e-5, 6e-4 - 1.9e-5, 6e-4},
      // ... limited by the drained depth left.
      {__LINE__, 2e-3f, 1e-4f, 0.0f, 1e-4f, 1e-3f, 1e-4, 0, 1.9e-5, 1.1e-4, 6e-4},
      // Drainage limited by the gravity water left above the bottom, none once drained.
      // The layer and the drained depth are the single values of 1.3 and 1.299: their
      // difference is 0.99993e-3, not 1e-3.
      {__LINE__, 0.0f, 0.0f, 0.0f, 0.09f, 1.299f, 0, 0, 0, 0, 0.11 * (wide(1.3f) - wide(1.299f))},
      {__LINE__, 0.0f, 0.0f, 0.0f, 0.09f, 1.3f, 0, 0, 0, 0, 0},
      {__LINE__, 0.0f, 0.0f, 0.0f, 0.09f, 1.7f, 0, 0, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    WaterStores before{row.s0, row.g0, row.p0, 0.0f};
    const SurfacePartition s = surface_partition(p, row.w, row.pe, before);
    const double tol = 2e-6 * 6e-4;
    EXPECT_NEAR(s.surface_evaporation, row.es, tol);
    EXPECT_NEAR(s.soil_evaporation, row.ep, tol);
    EXPECT_NEAR(s.pellicular_recharge, row.rp, tol);
    EXPECT_NEAR(s.gravity_recharge, row.rg, tol);
    EXPECT_NEAR(s.drainage, row.d, 2e-6 * row.d + 1e-12);
  }
}

TEST(InfiltrationHour, EveryHourBalancesItsWater) {
  const HourParameters p = reference_hour();
  struct Row {
    int line;
    float w, pe, s0, g0, p0;
  };
  const Row rows[] = {
      {__LINE__, 2e-3f, 1e-4f, 0.0f, 0.09f, 0.3f},    // rain beyond the permeability: runoff
      {__LINE__, 0.0f, 1e-4f, 3e-3f, 0.09f, 0.3f},    // ponded water flowing off
      {__LINE__, 5e-2f, 2e-5f, 1e-2f, 1e-4f, 0.01f},  // a cloudburst on a wet soil
      {__LINE__, 0.0f, 1e-4f, 0.0f, 0.09f, 0.3f},     // a dry hour
      // No evaporation demand (a month without sunshine) with rain: the water stays in the
      // balance, ponded or running off, instead of vanishing.
      {__LINE__, 2e-3f, 0.0f, 0.0f, 0.09f, 0.3f},
      {__LINE__, 0.0f, 0.0f, 4e-3f, 0.09f, 0.3f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    WaterStores stores{row.s0, row.g0, row.p0, 0.0f};
    const SurfacePartition s = surface_partition(p, row.w, row.pe, stores);
    const HourFluxes f = infiltration_hour_step(p, row.w, row.pe, stores);
    EXPECT_GE(stores.surface_storage, 0.0f);
    // Water arriving = surface change + surface evaporation + recharge + runoff.
    const double surface = wide(row.w) - (wide(stores.surface_storage) - wide(row.s0)) -
                           wide(f.surface_evaporation) - wide(s.pellicular_recharge) -
                           wide(s.gravity_recharge) - wide(f.runoff);
    EXPECT_NEAR(surface, 0.0, 1e-8);
    EXPECT_NEAR(wide(stores.pellicular_deficit) - wide(row.g0),
                (wide(f.soil_evaporation) - wide(s.pellicular_recharge)) / 0.19, 1e-7);
    EXPECT_NEAR(wide(stores.gravity_deficit) - wide(row.p0),
                (wide(f.drainage) - wide(s.gravity_recharge)) / 0.11, 1e-7);
    if (row.pe == 0.0f) {
      EXPECT_GT(stores.surface_storage + f.runoff, 1e-4f);
    }
  }
}

TEST(InfiltrationHour, NothingAtTheSurfaceGivesNoStorageAndNoRunoff) {
  const HourParameters p = reference_hour();
  for (float pe : {0.0f, 1e-4f}) {
    SCOPED_TRACE(pe);
    WaterStores stores{0.0f, 0.09f, 0.3f, 0.0f};
    const HourFluxes f = infiltration_hour_step(p, 0.0f, pe, stores);
    EXPECT_EQ(stores.surface_storage, 0.0f);
    EXPECT_EQ(f.runoff, 0.0f);
  }
}

TEST(InfiltrationHour, PellicularDeficitBelowTheFloorIsZero) {
  const HourParameters p = reference_hour();
  // The recharge fills the deficit to rounding: the remainder is cut to exactly 0.
  WaterStores stores{0.0f, 1e-4f, 0.3f, 0.0f};
  infiltration_hour_step(p, 2e-3f, 1e-4f, stores);
  EXPECT_EQ(stores.pellicular_deficit, 0.0f);
}

TEST(InfiltrationHour, ThicknessFloorIsOneMetre) {
  InfiltrationState model;
  const DeckValues deck = test::climate_reference_deck();
  EXPECT_EQ(hour_parameters(deck, model, 0.4f).thickness, 1.0f);
  EXPECT_EQ(hour_parameters(deck, model, 0.999f).thickness, 1.0f);
  EXPECT_EQ(hour_parameters(deck, model, 1.0f).thickness, 1.0f);
  EXPECT_EQ(hour_parameters(deck, model, 2.5f).thickness, 2.5f);
}

// One model run on a climate text in a fresh run directory.
struct ModelRun {
  std::unique_ptr<InfiltrationState> model = std::make_unique<InfiltrationState>();
  RunUnits units;
};

void run_model(std::string_view name, const DeckValues& deck, const std::string& climate,
               float thickness, ModelRun& run) {
  run.units.directory = test::make_run_directory(name);
  test::write_file(
      run.units.directory / std::string(climate_file_for(deck.climate_option).file_name), climate);
  infiltration_model(deck, thickness, *run.model, run.units);
}

ClimateText showery_year() {
  ClimateText c;
  for (int m = 1; m <= 12; ++m) {
    c.rain(m, 3, {{10, 40}, {11, 80}, {12, 60}});
    c.rain(m, 17, {{2, 15}, {3, 15}, {4, 20}, {5, 10}});
    c.rain(m, 25, {{16, 120}});
  }
  return c;
}

TEST(InfiltrationModel, NeverStopsAfterTheFirstYear) {
  // No permeability: nothing drains, so the change of the first year is exactly 0.
  DeckValues deck = test::climate_reference_deck();
  deck.top_layer_permeability = 0.0f;
  ModelRun run;
  run_model("model-first-year", deck, showery_year().text(), 1.3f, run);
  EXPECT_EQ(run.model->top_layer_infiltration, 0.0f);
  EXPECT_EQ(run.model->model_years, 2);
  EXPECT_NE(run.units.report.buffer().find("FOR YEAR  2*"), std::string::npos);
  EXPECT_EQ(run.units.report.buffer().find("FOR YEAR  3*"), std::string::npos);
}

TEST(InfiltrationModel, StopsAfterTenYearsWithoutSettling) {
  // Drainage out of the bottom runs at the permeability until the layer has drained to
  // its bottom; after that it follows the gravity recharge, which only a pellicular store
  // refilled by the year's rain lets through. A sound soil therefore settles within a few
  // years: a deep layer with full stores drains at the permeability in every hour of every
  // year and stops after year 2. Only a deck the reader does not check keeps changing: a
  // negative permeability drains the same negative depth every year, and a change of 0 is
  // never within 2 % of a negative infiltration, so the tenth year ends the model.
  struct Row {
    int line;
    float permeability;
    float pellicular_deficit;
    float gravity_deficit;
    float sunshine;
    float thickness;
    int years;
  };
  const Row rows[] = {
      {__LINE__, 2.0e-5f, 0.0f, 0.0f, 0.0f, 40.0f, 2},
      {__LINE__, 2.0e-5f, 0.0f, 0.0f, 6.0f, 40.0f, 2},
      {__LINE__, -2.0e-5f, 0.09f, 0.3f, 6.0f, 1.3f, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    DeckValues deck = test::climate_reference_deck();
    deck.top_layer_permeability = row.permeability;
    deck.initial_pellicular_deficit = row.pellicular_deficit;
    deck.initial_gravity_deficit = row.gravity_deficit;
    ClimateText c = showery_year();
    c.sunshine.fill(row.sunshine);
    ModelRun run;
    run_model("model-years", deck, c.text(), row.thickness, run);
    EXPECT_EQ(run.model->model_years, row.years);
    // One record per model year, the last one that of the last year.
    const std::string& grp = run.units.results.buffer();
    char last[16];
    std::snprintf(last, sizeof last, "\t%5d\t", row.years);
    char beyond[16];
    std::snprintf(beyond, sizeof beyond, "\t%5d\t", row.years + 1);
    EXPECT_NE(grp.find(last), std::string::npos);
    EXPECT_EQ(grp.find(beyond), std::string::npos);
    // The outputs are those of the last year and nothing follows its block.
    EXPECT_EQ(run.model->infiltration_change, 0.0f);
    const std::string& out = run.units.report.buffer();
    const std::string tail = " CHANGE OF TOTAL ANNUAL INFILTRATION=   0.00E+00\r\n";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  }
}

TEST(InfiltrationModel, FreezingHoursAddTheirRainToTheSnow) {
  DeckValues deck = test::climate_reference_deck();
  ClimateText c = showery_year();
  c.temperature.fill(-4.0f);
  ModelRun run;
  run_model("model-frozen", deck, c.text(), 1.3f, run);
  const InfiltrationState& m = *run.model;
  // Every drop is counted as precipitation and held as snow; nothing runs off.
  EXPECT_NEAR(m.annual_precipitation, 0.62f, 1e-5f);
  EXPECT_NEAR(m.stores.snow_storage, float(m.model_years) * m.annual_precipitation, 1e-4f);
  EXPECT_EQ(m.annual_runoff, 0.0f);
  EXPECT_EQ(m.stores.surface_storage, 0.0f);
}

TEST(InfiltrationModel, DoublingEveryRainfallValueChangesNothing) {
  DeckValues deck = test::climate_reference_deck();
  ClimateText single = showery_year();
  ClimateText doubled;
  for (int m = 1; m <= 12; ++m) {
    doubled.rain(m, 3, {{10, 80}, {11, 160}, {12, 120}});
    doubled.rain(m, 17, {{2, 30}, {3, 30}, {4, 40}, {5, 20}});
    doubled.rain(m, 25, {{16, 240}});
  }
  ModelRun a;
  ModelRun b;
  run_model("model-single", deck, single.text(), 1.3f, a);
  run_model("model-double", deck, doubled.text(), 1.3f, b);
  EXPECT_EQ(a.units.results.buffer(), b.units.results.buffer());
  EXPECT_EQ(a.model->top_layer_infiltration, b.model->top_layer_infiltration);
  // The reports differ only in the rainfall echo.
  const std::string& ra = a.units.report.buffer();
  const std::string& rb = b.units.report.buffer();
  const auto tail = [](const std::string& s) { return s.substr(s.find("TRENCH")); };
  EXPECT_EQ(tail(ra), tail(rb));
  EXPECT_NE(ra, rb);
}

TEST(InfiltrationModel, ThirtiethOfFebruaryIsNeverUsed) {
  DeckValues deck = test::climate_reference_deck();
  ClimateText plain = showery_year();
  ClimateText with_feb30 = showery_year();
  with_feb30.rain(2, 30, {{1, 900}, {2, 900}, {3, 900}});
  with_feb30.rain(2, 29, {{7, 500}});
  ModelRun a;
  ModelRun b;
  run_model("model-plain", deck, plain.text(), 1.3f, a);
  run_model("model-feb30", deck, with_feb30.text(), 1.3f, b);
  EXPECT_EQ(a.units.results.buffer(), b.units.results.buffer());
  EXPECT_NE(b.units.report.buffer().find("\r\n  2 30 900.900.900.  0."), std::string::npos);
}

TEST(InfiltrationModel, ReportsTheModelledThickness) {
  DeckValues deck = test::climate_reference_deck();
  ModelRun run;
  run_model("model-thin", deck, showery_year().text(), 0.4f, run);
  EXPECT_NE(run.units.report.buffer().find(
                "\r\n          THICKNESS OF TOP LAYER =                          1.00 M\r\n"),
            std::string::npos);
  EXPECT_EQ(run.model->model_thickness, 1.0f);
}

// The regional climate files shipped in data/climate.
std::string regional_file(const char* name) {
  return test::read_file(std::filesystem::path(KEM_SOURCE_DIR) / "data" / "climate" / name);
}

TEST(RegionalClimates, EveryYearAccountsForAllItsWater) {
  struct Row {
    int line;
    int option;
    const char* file;
  };
  const Row rows[] = {{__LINE__, 1, "INFIL.HS"},
                      {__LINE__, 2, "INFIL.HN"},
                      {__LINE__, 3, "INFIL.AS"},
                      {__LINE__, 4, "INFIL.AN"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    DeckValues deck = test::climate_reference_deck();
    deck.climate_option = row.option;
    auto model = std::make_unique<InfiltrationState>();
    records::InputUnit unit;
    records::OutputUnit report;
    auto dir = test::make_run_directory("regional-balance");
    test::write_file(dir / row.file, regional_file(row.file));
    read_climate_file(dir, row.option, unit, report, model->climate);
    rescale_rainfall(deck.annual_precipitation, model->rainfall_unit, model->climate, report);
    const HourParameters p = hour_parameters(deck, *model, 1.3f);
    WaterStores stores{0.0f, deck.initial_pellicular_deficit, deck.initial_gravity_deficit, 0.0f};
    for (int y = 1; y <= 3; ++y) {
      SCOPED_TRACE(y);
      const WaterStores before = stores;
      ModelYearTotals t;
      simulate_model_year(p, *model, model->climate, stores, t);
      // Pellicular and gravity water are deficits: their stores grow as the deficits shrink.
      const double stored =
          (wide(stores.surface_storage) - wide(before.surface_storage)) +
          (wide(stores.snow_storage) - wide(before.snow_storage)) -
          wide(p.pellicular_porosity) *
              (wide(stores.pellicular_deficit) - wide(before.pellicular_deficit)) -
          wide(p.gravity_porosity) * (wide(stores.gravity_deficit) - wide(before.gravity_deficit));
      const double balance = wide(t.precipitation) - wide(t.evaporation) - wide(t.runoff) -
                             wide(t.infiltration) - stored;
      EXPECT_NEAR(t.precipitation, 0.62f, 1e-5f);
      EXPECT_NEAR(balance, 0.0, 2e-5);
      EXPECT_GT(t.evaporation, 0.0f);
      EXPECT_GE(t.infiltration, 0.0f);
      EXPECT_LT(t.infiltration, t.precipitation);
      std::printf(
          "%s year %d: precip %.6f evap %.6f runoff %.6f infil %.6f S %.3e G %.3e P %.4f W %.4f "
          "balance %.2e\n",
          row.file, y, double(t.precipitation), double(t.evaporation), double(t.runoff),
          double(t.infiltration), double(stores.surface_storage), double(stores.pellicular_deficit),
          double(stores.gravity_deficit), double(stores.snow_storage), balance);
    }
  }
}

TEST(RegionalClimates, NorthernSnowBuildsUpAndMelts) {
  DeckValues deck = test::climate_reference_deck();
  auto model = std::make_unique<InfiltrationState>();
  records::InputUnit unit;
  records::OutputUnit report;
  auto dir = test::make_run_directory("regional-snow");
  test::write_file(dir / "INFIL.HN", regional_file("INFIL.HN"));
  read_climate_file(dir, 2, unit, report, model->climate);
  rescale_rainfall(deck.annual_precipitation, model->rainfall_unit, model->climate, report);
  const HourParameters p = hour_parameters(deck, *model, 1.3f);
  WaterStores stores{0.0f, deck.initial_pellicular_deficit, deck.initial_gravity_deficit, 0.0f};
  ModelYearTotals first;
  simulate_model_year(p, *model, model->climate, stores, first);
  const float december_snow = stores.snow_storage;
  ModelYearTotals second;
  simulate_model_year(p, *model, model->climate, stores, second);
  // The winter's snow lies at the end of the year; the spring thaw melts it, so a second
  // year ends with the same snow, not twice as much.
  EXPECT_GT(december_snow, 0.02f);
  EXPECT_NEAR(stores.snow_storage, december_snow, 1e-5f);
}

TEST(RegionalClimates, SnowOfEachRegion) {
  // The snow alone, hour by hour through the year from none, with each region's own rain:
  // the humid north freezes for weeks, builds up snow and melts it in the thaws and the
  // spring; the arid north has a little snow; the south never freezes.
  struct Row {
    int line;
    int option;
    const char* file;
    float precipitation;  // m/yr
    float least_peak;     // m, the winter's deepest snow
    float most_peak;
  };
  const Row rows[] = {
      {__LINE__, 1, "INFIL.HS", 1.438f, 0.0f, 0.0f},
      {__LINE__, 2, "INFIL.HN", 0.910f, 0.05f, 0.3f},
      {__LINE__, 3, "INFIL.AS", 0.210f, 0.0f, 0.0f},
      {__LINE__, 4, "INFIL.AN", 0.247f, 0.001f, 0.05f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    auto model = std::make_unique<InfiltrationState>();
    records::InputUnit unit;
    records::OutputUnit report;
    auto dir = test::make_run_directory("regional-snow-each");
    test::write_file(dir / row.file, regional_file(row.file));
    read_climate_file(dir, row.option, unit, report, model->climate);
    rescale_rainfall(row.precipitation, model->rainfall_unit, model->climate, report);
    float snow = 0.0f;
    float peak = 0.0f;
    int peak_month = 0;
    int frozen_hours = 0;
    float snow_end_of_june = -1.0f;
    float fallen = 0.0f;  // rain of the frozen hours
    for (int m = 1; m <= kMonths; ++m) {
      for (int d = 1; d <= kDaysInMonth[m]; ++d) {
        const float t = model->climate.temperature[m][d];
        for (int h = 1; h <= kHoursPerDay; ++h) {
          const float rain = model->climate.rainfall[m][d][h];
          const float before = snow;
          const float w = snow_and_water_input(rain, t, *model, snow);
          if (1.8f * t + 32.0f < 32.0f) {
            ++frozen_hours;
            fallen += rain;
            EXPECT_EQ(w, 0.0f);
          } else {
            EXPECT_NEAR(w, rain + (before - snow), 1e-6f * before + 1e-9f);  // rain and melt
          }
          if (snow > peak) {
            peak = snow;
            peak_month = m;
          }
        }
      }
      if (m == 6) snow_end_of_june = snow;
    }
    EXPECT_GE(peak, row.least_peak);
    EXPECT_LE(peak, row.most_peak);
    if (row.most_peak == 0.0f) {
      EXPECT_EQ(frozen_hours, 0);
      continue;
    }
    // Snow lies in winter, and by midsummer all of it has melted.
    EXPECT_TRUE(peak_month <= 3 || peak_month >= 11) << peak_month;
    EXPECT_EQ(snow_end_of_june, 0.0f);
    EXPECT_GT(frozen_hours, 24 * 14);
    // What melted in the year is what fell frozen less what lies on 31 December.
    EXPECT_LT(snow, fallen);
  }
}

}  // namespace
}  // namespace kem
