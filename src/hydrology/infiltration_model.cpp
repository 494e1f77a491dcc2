// The hourly water balance of the infiltration model and its model years.
#include "hydrology/infiltration_model.h"

#include <cmath>
#include <cstddef>

#include "ground/zero_limit.h"
#include "hydrology/climate_file.h"
#include "records/format.h"
#include "records/results_file.h"
#include "records/value.h"

namespace kem {

// Gathers the soil values of the deck and the constants of the model into one set, which
// surface_partition and infiltration_hour_step then read for each hour. The overland coefficient
// takes the square root of the slope, so a slope of 0.04 with the default roughness of 0.05 gives
// 0.2 * 3600 / 0.05 = 14400.
HourParameters hour_parameters(const DeckValues& deck, const InfiltrationState& model,
                               float model_thickness) {
  HourParameters p;
  p.permeability = deck.top_layer_permeability;
  p.gravity_porosity = deck.gravity_porosity;
  p.pellicular_porosity = deck.pellicular_porosity;
  p.upward_diffusivity = deck.upward_diffusivity;
  p.upward_conductivity = deck.upward_conductivity;
  // With the default floor, a thickness of 0.6 m is modelled as 1.0 m. The caller stores and
  // reports this floored value.
  p.thickness =
      model_thickness < model.smallest_thickness ? model.smallest_thickness : model_thickness;
  // Overland flow per unit width for a ponded depth, m^2/h.
  p.overland_coefficient = std::sqrt(deck.top_layer_slope) * 3600.0f / model.overland_roughness;
  p.slope_length = deck.slope_length;
  p.time_step = model.time_step;
  p.overland_exponent = model.overland_exponent;
  p.pellicular_deficit_floor = model.pellicular_deficit_floor;
  return p;
}

// Scales the coefficient by the square of the sunshine share of 12 hours and by a power of ten
// that rises with temperature. Twelve hours of sunshine at 11.18 degrees give n = 1 and x = 1,
// thus ten times the coefficient, about 5.8e-05 m/h by default.
float potential_evaporation(float sunshine, float temperature, float coefficient) {
  const float n = sunshine / 12.0f;
  // Below -20.8 degrees the power of ten stays at 1: the demand does not drop to zero.
  float x = 0.0f;
  // The guard also keeps the base from going negative, since a negative base with a fractional
  // exponent gives NaN, which would spread into the stores.
  if (temperature >= -20.8f) x = std::pow((temperature + 20.8f) / 31.98f, 0.861f);
  return n * n * std::pow(10.0f, x) * coefficient;
}

// Below freezing the hour's rain goes into the snow store and nothing reaches the surface.
// Otherwise the rain arrives together with the melt, and the melt leaves the snow store by the
// same amount, so no water is gained or lost between the two.
float snow_and_water_input(float rain, float temperature, const InfiltrationState& model,
                           float& snow_storage) {
  const float fahrenheit = 1.8f * temperature + 32.0f;
  if (fahrenheit < 32.0f) {
    snow_storage = snow_storage + rain * model.time_step;
    return 0.0f;
  }
  // Melt begins at 24 degrees Fahrenheit, not at freezing.
  const float melt_per_degree = model.snowmelt_coefficient / 24000.0f;
  // The colder hours have already returned, so with the default base of 24 the excess here is at
  // least 8 degrees, which melts about 0.001 m. The cap in the next step keeps the snow store from
  // going negative.
  float melt = (fahrenheit - model.melt_base) * melt_per_degree;
  if (melt > snow_storage) melt = snow_storage;
  snow_storage = snow_storage - melt;
  return rain * model.time_step + melt;
}

// Works only on the stores as they stood at the start of the hour and changes none of them;
// infiltration_hour_step applies the rates. The sign of the water left after potential evaporation
// decides between drying the soil and recharging it, so soil evaporation and recharge never occur
// in the same hour.
SurfacePartition surface_partition(const HourParameters& p, float water_input,
                                   float potential_evaporation, const WaterStores& before) {
  const float dt = p.time_step;
  const float g0 = before.pellicular_deficit;
  const float p0 = before.gravity_deficit;
  SurfacePartition s;
  const float available = (water_input - potential_evaporation) * dt + before.surface_storage;
  if (available < 0.0f) {
    // The demand exceeds the water at the surface; the soil supplies the rest, limited by
    // upward flow and reduced as the pellicular deficit grows.
    s.surface_evaporation = available / dt + potential_evaporation;
    // The sum above reduces to the water input plus the ponded water spread over the step. With an
    // input of 0.001, a demand of 0.003 and 0.0005 m ponded over one hour, available is -0.0015
    // and surface evaporation 0.0015, leaving 0.0015 for the soil.
    s.surface_evaporation = non_negative(s.surface_evaporation);
    const float remaining = potential_evaporation - s.surface_evaporation;
    float supply = remaining;
    // Without a pellicular deficit the soil meets the whole remaining demand, and the test avoids
    // a division by zero.
    if (g0 != 0.0f) {
      supply = p.upward_diffusivity * p.pellicular_porosity / g0 - p.upward_conductivity;
      if (remaining < supply) supply = remaining;
    }
    const float reduced =
        remaining / (0.5f * g0 / (0.66f * (p.gravity_porosity + p.pellicular_porosity)) + 1.0f);
    // The upward supply turns negative once the deficit is large enough; the reduced demand stays
    // positive and then takes over. Neither value exceeds the remaining demand.
    s.soil_evaporation = supply > reduced ? supply : reduced;
    s.pellicular_recharge = 0.0f;
    s.gravity_recharge = 0.0f;
  } else {
    s.surface_evaporation = potential_evaporation;
    s.soil_evaporation = 0.0f;
    // Pellicular water is filled first, at the least of the permeability, the available water and
    // the rate that just closes the deficit. With permeability 0.002, available 0.005, g0 = 0.01
    // and a porosity of 0.1 over one hour, rp becomes 0.001.
    float rp = p.permeability;
    if (available / dt < rp) rp = available / dt;
    if (g0 < dt * rp / p.pellicular_porosity) rp = g0 * p.pellicular_porosity / dt;
    float excess = available - dt * rp;
    excess = non_negative(excess);
    // Gravity recharge gets only the permeability that rp left over, so both together never exceed
    // it. Continuing the example, excess is 0.004 and rg is 0.001 unless the gravity deficit is
    // smaller.
    float rg = p.permeability - rp;
    // With a time step of one hour the depth and the rate compare directly.
    if (excess < rg) rg = excess / dt;
    if (p0 < dt * rg / p.gravity_porosity) rg = p0 * p.gravity_porosity / dt;
    s.pellicular_recharge = rp;
    s.gravity_recharge = rg;
  }
  // The layer drains at full permeability until the drained depth reaches its thickness. Near the
  // end only the remainder leaves: with H = 1, p0 = 0.999 and a porosity of 0.2, the drainage is
  // 0.0002 m in a one-hour step, which keeps the gravity deficit from passing H.
  if (p0 < p.thickness) {
    s.drainage = p.permeability;
    if (p.thickness - p0 < dt * p.permeability / p.gravity_porosity) {
      s.drainage = p.gravity_porosity * (p.thickness - p0) / dt;
    }
  } else {
    s.drainage = 0.0f;
  }
  return s;
}

HourFluxes infiltration_hour_step(const HourParameters& p, float water_input,
                                  float potential_evaporation, WaterStores& stores) {
  const float dt = p.time_step;
  // The copy keeps every rate and update on start-of-hour values, whatever order the stores are
  // written in.
  const WaterStores before = stores;
  const SurfacePartition s = surface_partition(p, water_input, potential_evaporation, before);
  HourFluxes out;
  out.surface_evaporation = s.surface_evaporation;
  out.soil_evaporation = s.soil_evaporation;
  out.drainage = s.drainage;

  const float s0 = before.surface_storage;
  if (water_input == 0.0f && s0 == 0.0f) {
    // Nothing at the surface and nothing arriving: no storage and no runoff.
    stores.surface_storage = 0.0f;
    out.runoff = 0.0f;
  } else {
    // Classical fourth-order Runge-Kutta over the hour, every estimate kept non-negative.
    float y = s0;
    float z[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (int j = 1; j <= 4; ++j) {
      // Dividing by the slope length turns the flow per unit width into a loss of depth in m/h.
      const float flow = p.overland_coefficient * std::pow(y, p.overland_exponent) / p.slope_length;
      const float rate = water_input - s.surface_evaporation - s.soil_evaporation - flow -
                         s.pellicular_recharge - s.gravity_recharge;
      z[j] = s0 + rate * dt;
      // The next stage raises this depth to a fractional power, which would give NaN for a
      // negative value.
      z[j] = non_negative(z[j]);
      if (j < 3) {
        y = (s0 + z[j]) / 2.0f;
      } else {
        y = z[j];
      }
    }
    // Each z is a depth at the end of the full step, so the 1-2-2-1 weights apply to depths
    // directly instead of to slopes.
    stores.surface_storage = ((z[2] + z[3]) * 2.0f + z[1] + z[4]) / 6.0f;
    // The soil evaporation is not part of the surface balance.
    out.runoff =
        (water_input - s.surface_evaporation - s.gravity_recharge - s.pellicular_recharge) -
        (stores.surface_storage - s0) / dt;
  }

  // The deficits are depths of soil, so a water depth is divided by the porosity: 0.001 m
  // evaporated at a porosity of 0.1 deepens the deficit by 0.01 m.
  float g = before.pellicular_deficit +
            (s.soil_evaporation - s.pellicular_recharge) * dt / p.pellicular_porosity;
  // Clears negative or tiny remainders to exactly zero, the value surface_partition tests before
  // it divides by the deficit.
  if (g < p.pellicular_deficit_floor) g = 0.0f;
  stores.pellicular_deficit = g;
  stores.gravity_deficit =
      before.gravity_deficit + (s.drainage - s.gravity_recharge) * dt / p.gravity_porosity;
  return out;
}

// Adds to the totals without clearing them, so the caller passes them zeroed. The rainfall must
// already be in m/h.
void simulate_model_year(const HourParameters& p, const InfiltrationState& model,
                         const ClimateYear& climate, WaterStores& stores, ModelYearTotals& year) {
  const float dt = p.time_step;
  for (int m = 1; m <= kMonths; ++m) {
    for (int d = 1; d <= kDaysInMonth[m]; ++d) {
      const float temperature = climate.temperature[m][d];
      const float pe =
          potential_evaporation(climate.sunshine[m], temperature, model.evaporation_coefficient);
      for (int h = 1; h <= kHoursPerDay; ++h) {
        const float rain = climate.rainfall[m][d][h];
        const float w = snow_and_water_input(rain, temperature, model, stores.snow_storage);
        const HourFluxes f = infiltration_hour_step(p, w, pe, stores);
        // Snowfall counts as precipitation in the hour it falls, not when it melts.
        year.precipitation += rain * dt;
        year.evaporation += (f.soil_evaporation + f.surface_evaporation) * dt;
        year.runoff += f.runoff * dt;
        year.infiltration += f.drainage * dt;
      }
    }
  }
}

namespace {

void write_set_up(const HourParameters& p, const DeckValues& deck, const InfiltrationState& model,
                  records::OutputUnit& report) {
  static const records::Format kTitle("(/,/,' TRENCH CHARACTERISTICS:')");
  static const records::Format kGeometry(
      "(10X,'SNOWMELT COEFFICIENT =',22X,F10.2,' MM/DEG-DAY',/,10X,'THICKNESS OF TOP LAYER "
      "=',20X,F10.2,' M',/,10X,'AVERAGE LENGTH OF SLOPE =',19X,F10.2,' M',/,10X,'AVERAGE "
      "SLOPE OF TOP LAYER =',16X,F10.2,' M/M',/,10X,'PERMEABLITY OF TOP LAYER =',16X,E12.3,' "
      "M/HR')");
  static const records::Format kSoil(
      "(10X,'POROSITY FOR PELLIC WATER =',17X,F10.2,/,10X,'POROSITY FOR GRAVITY WATER "
      "=',16X,F10.2,/,10X,'EQUIVALENT UPWARD DIFFUSIVITY =',11X,E12.2,' M**2/HR',/,10X,"
      "'EQUIVALENT UPWARD HYDRAULIC CONDUCTIVITY =',E12.2,' M/HR',/,10X,'TIME STEP FOR "
      "MODEL =',23X,F10.2,' HR',/)");
  report.context().enter("TRENCH CHARACTERISTICS");
  report.write(kTitle, {});
  report.write(kGeometry, {model.snowmelt_coefficient, p.thickness, deck.slope_length,
                           deck.top_layer_slope, deck.top_layer_permeability});
  report.write(kSoil, {deck.pellicular_porosity, deck.gravity_porosity, deck.upward_diffusivity,
                       deck.upward_conductivity, model.time_step});
}

void write_model_year(int y, const ModelYearTotals& year, const WaterStores& stores, float change,
                      records::OutputUnit& report, records::OutputUnit& results) {
  static const records::Format kTotals(
      "(/,/,1X,12('*'),'CUMULATIVE ANNUAL VALUES (M) FOR YEAR ',I2,12('*'),/,/,8X,'PRECIP',"
      "6X,'EVAP',6X,'RUNOFF',6X,'INFIL',/,5X,50('-'),/,4X,4(1P,E11.2))");
  static const records::Format kStores(
      "(/,5X,'PELLICULAR',4X,'GRAVITY',5X,'SNOW',/,5X,'DEFICIT',7X,'DEFICIT',/,5X,50('-'),"
      "/,4X,3(1P,E11.2),/)");
  static const records::Format kChange("(' CHANGE OF TOTAL ANNUAL INFILTRATION=',1P,E11.2)");
  // The repeat count of 8 matches the eight tabbed values pushed below; a value added or moved
  // there shifts the columns.
  static const records::Format kRecord("(A1,I5,1P,8(A1,E12.5))");
  report.context().enter("INFILTRATION MODEL");
  report.write(kTotals, {y, year.precipitation, year.evaporation, year.runoff, year.infiltration});
  report.write(kStores, {stores.pellicular_deficit, stores.gravity_deficit, stores.snow_storage});
  report.write(kChange, {change});
  records::ValueList values;
  values.push(records::kTab);
  values.push(y);
  values.push_tabbed(year.precipitation);
  values.push_tabbed(year.evaporation);
  values.push_tabbed(year.runoff);
  values.push_tabbed(year.infiltration);
  values.push_tabbed(stores.pellicular_deficit);
  values.push_tabbed(stores.gravity_deficit);
  values.push_tabbed(stores.snow_storage);
  values.push_tabbed(change);
  results.write(kRecord, values);
}

}  // namespace

void infiltration_model(const DeckValues& deck, float model_thickness, InfiltrationState& model,
                        RunUnits& units, std::vector<DeckProblem>* kept) {
  const std::filesystem::path from =
      climate_directory_for(units.directory, units.shipped_climate, deck.climate_option);
  // The rainfall arrives in tenths of mm per hour, so the rescaling has to come between reading
  // and the first simulated hour.
  read_climate_file(from, deck.climate_option, units.climate, units.report, model.climate);
  rescale_rainfall(deck.annual_precipitation, model.rainfall_unit, model.climate, units.report,
                   kept, climate_file_for(deck.climate_option).file_name);

  const HourParameters p = hour_parameters(deck, model, model_thickness);
  model.model_thickness = p.thickness;
  // Set once, before the loop: ponded water and snow start empty, and later years continue from
  // the stores they inherit.
  model.stores =
      WaterStores{0.0f, deck.initial_pellicular_deficit, deck.initial_gravity_deficit, 0.0f};
  write_set_up(p, deck, model, units.report);

  float previous = 0.0f;
  // The second bound protects the fixed-size table of yearly records if most_model_years is set
  // higher.
  for (int y = 1; y <= model.most_model_years && y <= kMostModelYears; ++y) {
    model.year = ModelYearTotals{};
    simulate_model_year(p, model, model.climate, model.stores, model.year);
    const float change = model.year.infiltration - previous;
    // Taken before previous is overwritten, so it refers to the year before. With 0.100 then
    // 0.1015 m, the change of 0.0015 is within 0.002 and the loop ends.
    const float tolerance = model.convergence_tolerance * previous;
    previous = model.year.infiltration;
    write_model_year(y, model.year, model.stores, change, units.report, units.results);

    model.model_years = y;
    model.years[static_cast<std::size_t>(y)] = ModelYearRecord{model.year, model.stores, change};
    model.infiltration_change = change;
    model.top_layer_infiltration = model.year.infiltration;
    model.annual_precipitation = model.year.precipitation;
    model.annual_evaporation = model.year.evaporation;
    model.annual_runoff = std::fabs(model.year.runoff);
    // The first year only sets the reference; the earliest stop is after year 2.
    if (std::fabs(change) <= tolerance && y != 1) break;
  }
}

}  // namespace kem
