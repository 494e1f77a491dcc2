/*
 * Computes the radon that leaves the site surface and the radon that builds up in a basement, and
 * prints the totals. Both paths start from the parent's activity in a soil layer, turn it into
 * Ra-226 with radium_ingrowth, divide by the layer's volume and pass the concentration to
 * radon_flux. The indoor path adds soil gas drawn in through the floor crack. In-growth runs in
 * years while diffusion and gas flow run in seconds, so the two sets of constants must not be
 * mixed. The functions read the layer inventories and leave them unchanged.
 */
#include "transport/radon.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ground/zero_limit.h"
#include "records/format.h"
#include "records/results_file.h"

namespace kem {

namespace {

constexpr float kRadonDecay = 2.1e-06f;  // 1/s

// The activity of one layer of slot n, summed as the annual summary sums it.
float layer_activity(int k, int n, const Layers& layers) {
  // Float sums depend on the order of their terms, so the three branches must keep their different
  // orders to agree with the summary to the last digit.
  if (k == kActive) {
    return layers.dissolved_inventory[k][n] + layers.absorbing_inventory[k][n] +
           layers.metal_inventory[k][n] + layers.solidified_inventory[k][n];
  }
  if (k == kTop) {
    return layers.dissolved_inventory[k][n] + layers.solidified_inventory[k][n] +
           layers.absorbing_inventory[k][n] + layers.metal_inventory[k][n];
  }
  return layers.dissolved_inventory[k][n] + layers.solidified_inventory[k][n] +
         layers.metal_inventory[k][n] + layers.absorbing_inventory[k][n];
}

}  // namespace

// Takes the activity a0 of parent m and returns the Ra-226 activity after t years. For m = 1 the
// parent is Ra-226 itself and a0 comes back as it is; numbers outside 1 to 5 give 0.
float radium_ingrowth(int m, float a0, float t) {
  if (m == 1) return a0;
  if (m < 2 || m > 5) return 0.0f;
  // Decay constants (1/yr) from the parent down to Ra-226.
  constexpr float kTh230 = 9e-06f, kRa226 = 0.000433f, kU234 = 2.83e-06f, kPu238 = 0.0079f,
                  kU238 = 1.55e-10f;
  std::array<float, 4> chain{};
  int r = 0;
  switch (m) {
    case 2:
      chain = {kTh230, kRa226};
      r = 2;
      break;
    case 3:
      chain = {kU234, kTh230, kRa226};
      r = 3;
      break;
    case 4:
      chain = {kPu238, kU234, kTh230, kRa226};
      r = 4;
      break;
    default:
      chain = {kU238, kU234, kTh230, kRa226};
      r = 4;
      break;
  }
  // The Bateman terms nearly cancel; they are summed in extended precision.
  std::array<long double, 4> lambda{};
  for (int i = 0; i < r; ++i) lambda[i] = static_cast<long double>(chain[i]);
  const long double time = static_cast<long double>(t);
  // Starts at the second member because a0 is an activity, which already contains the parent's own
  // decay constant.
  long double product = lambda[1];
  for (int i = 2; i < r; ++i) product = product * lambda[i];
  long double sum = 0.0L;
  for (int i = 0; i < r; ++i) {
    long double denominator = 1.0L;
    bool first = true;
    for (int j = 0; j < r; ++j) {
      if (j == i) continue;
      // The constants within a chain must differ, or this product becomes zero and the term
      // divides by it.
      const long double difference = lambda[j] - lambda[i];
      denominator = first ? difference : denominator * difference;
      first = false;
    }
    sum += std::exp(-lambda[i] * time) / denominator;
  }
  // For m = 2 and t = 1000 the two exponentials are 0.991 and 0.649; their difference times
  // 0.000433 / 0.000424 gives about 0.35 a0.
  return static_cast<float>(static_cast<long double>(a0) * product * sum);
}

// Flux through the top of a source layer of thickness lw under a cover of thickness lc; c is the
// Ra-226 concentration, e the emanated share, and p and m are the porosity and moisture of source
// (w) and cover (c). With lc = 0 the denominator is 2 whatever r is, which leaves the bare flux c
// * e * sqrt(lambda * dw) * t.
float radon_flux(float lw, float lc, float c, float e, float lambda, float pw, float pc, float mw,
                 float mc) {
  if (lw <= 0.0f) return 0.0f;
  // No radon moves through a layer without pore space.
  if (!(pw > 0.0f) || !(pc > 0.0f)) return 0.0f;
  // Diffusion coefficient in m^2/s; the two divisions by 100 convert from cm^2. A dry layer of
  // porosity 0.4 gives 0.4 * 0.112 / 10000 = 4.48e-6, and moisture lowers it steeply.
  auto diffusion = [](float p, float m) {
    return p * 0.112f * std::exp(-6.0f * m * p - 6.0f * std::pow(m, 14.0f * p)) / 100.0f / 100.0f;
  };
  const float dw = diffusion(pw, mw);
  const float dc = diffusion(pc, mc);
  // Levels off at 1, so further thickness of an already deep source adds almost nothing.
  const float t = std::tanh(std::sqrt(lambda / dw) * lw);
  const float r = t * std::sqrt(dw / dc) * (pw / pc);
  const float cover = std::sqrt(lambda / dc);
  return 2.0f * c * e * std::sqrt(lambda * dw) * t * std::exp(-cover * lc) /
         ((1.0f - r) * std::exp(-2.0f * cover * lc) + (r + 1.0f));
}

float outdoor_radon_release(int n, float degree_of_saturation, int year, float cap_failure,
                            const DeckValues& deck, const SlotTable& slots, const Layers& layers,
                            ReleaseState& release) {
  float flux = 0.0f;
  const float f = cap_failure;
  // Position among the radon slots, which also selects the decay chain: with 40 nuclides, slot 42
  // gives k = 2. Without a parent slot p is 0 and the flux stays 0.
  const int k = n - slots.nuclide_count;
  const int p = (k >= 1 && k <= kRadonParents) ? slots.radon_parent_slot[k] : 0;
  const float area = deck.contaminated_area;
  if (p > 0) {
    const LayerGeometry& g = layers.geometry;
    const float s = degree_of_saturation;
    const float e = deck.radon_emanation;
    const float nb = deck.bottom_layer_porosity;
    const float ns = deck.soil_porosity;
    const float t = static_cast<float>(year);
    float fa = 0.0f, fb = 0.0f, fc = 0.0f, fd = 0.0f;
    // An eroded or absent layer has no volume to divide by, so it contributes nothing.
    if (g.bottom_layer_thickness * area > 0.0f) {
      const float c = radium_ingrowth(k, layer_activity(kBottom, p, layers), t) /
                      (g.bottom_layer_thickness * area);
      fa = radon_flux(g.bottom_layer_thickness, g.top_layer_thickness + g.active_soil_depth, c, e,
                      kRadonDecay, nb, ns, nb * s, ns * s);
      fb = radon_flux(g.bottom_layer_thickness, 0.0f, c, e, kRadonDecay, nb, ns, nb * s, 0.0f);
    }
    if (g.top_layer_thickness * area > 0.0f) {
      const float c =
          radium_ingrowth(k, layer_activity(kTop, p, layers), t) / (g.top_layer_thickness * area);
      fc = radon_flux(g.top_layer_thickness, g.active_soil_depth, c, e, kRadonDecay, nb, ns, nb * s,
                      ns * s);
    }
    if (g.active_soil_depth * area > 0.0f) {
      const float c =
          radium_ingrowth(k, layer_activity(kActive, p, layers), t) / (g.active_soil_depth * area);
      // The source porosity stays the bottom layer's while its moisture is the soil's.
      fd = radon_flux(g.active_soil_depth, 0.0f, c, e, kRadonDecay, nb, ns, ns * s, 0.0f);
    }
    // Only the bottom layer sees the cap: covered while it holds, bare where it failed.
    flux = ((1.0f - f) * fa + f * fb) + fd + fc;
  }
  // Written even without a parent, so no value from an earlier year remains.
  release.atmospheric_release_rate[n] = area * flux;
  return flux;
}

IndoorRadon indoor_radon(int n, float hydraulic_conductivity, float degree_of_saturation, int year,
                         const DeckValues& deck, const SlotTable& slots, const Layers& layers,
                         ConcentrationState& concentrations, RunningSums& sums) {
  IndoorRadon out;
  const int k = n - slots.nuclide_count;
  const int p = (k >= 1 && k <= kRadonParents) ? slots.radon_parent_slot[k] : 0;
  const float h = deck.basement_depth;
  const float floor_area = deck.basement_floor_area;
  if (p > 0) {
    const LayerGeometry& g = layers.geometry;
    const float area = deck.contaminated_area;
    const float s = degree_of_saturation;
    const float e = deck.radon_emanation;
    const float nb = deck.bottom_layer_porosity;
    const float t = static_cast<float>(year);
    auto radium = [&](int layer) {
      return radium_ingrowth(k, layer_activity(layer, p, layers), t);
    };

    // Ra-226 of the layer that holds the floor.
    float floor_conc = 0.0f;
    // With 0.15 m of active soil over a 1 m top layer, a floor at 1 m depth lies in the top layer,
    // since 1 is not above 1.15.
    if (h <= g.active_soil_depth) {
      floor_conc = radium(kActive) / (g.active_soil_depth * area);
    } else if (h <= g.active_soil_depth + g.top_layer_thickness) {
      floor_conc = radium(kTop) / (g.top_layer_thickness * area);
    } else if (g.bottom_layer_thickness > 0.0f) {
      floor_conc = radium(kBottom) / (g.bottom_layer_thickness * area);
    }
    if (floor_conc > 0.0f) {
      // The source is the soil left below the floor and the cover is the floor slab. A basement
      // reaching below the layers leaves no source, and radon_flux returns 0.
      out.diffusive_flux =
          radon_flux(non_negative(g.total_layer_depth - h), non_negative(deck.floor_thickness),
                     floor_conc, e, kRadonDecay, nb, deck.floor_porosity, nb * s, 0.3f);
    }
    if (h > 0.0f) {
      // Depth-weighted Ra-226 of the soil beside the basement walls.
      const float d1 = std::min(h, g.active_soil_depth);
      // Each layer counts by its share of the wall height: a 2.5 m basement beside 0.15 m active
      // and 1 m top soil gets weights 0.06, 0.4 and 0.54.
      float side_conc = radium(kActive) * (d1 / h) / (g.active_soil_depth * area);
      const float d2 = non_negative(std::min(h - g.active_soil_depth, g.top_layer_thickness));
      if (d2 > 0.0f) side_conc += radium(kTop) * (d2 / h) / (g.top_layer_thickness * area);
      const float d3 = non_negative(h - g.top_layer_thickness - g.active_soil_depth);
      if (g.bottom_layer_thickness > 0.0f && d3 > 0.0f) {
        side_conc += radium(kBottom) * (d3 / h) / (g.bottom_layer_thickness * area);
      }
      const float h_eff = d1 + d2 + d3;

      // Soil gas through the crack between floor and wall.
      const float w = deck.crack_width;
      const float x = 2.0f * h / w;
      // This is the inverse hyperbolic cosine of x, so x must be at least 1: the crack may be no
      // wider than twice the depth. A depth of 2 m and a crack of 0.005 m give x = 800 and about
      // 7.38.
      const float shape = std::log(std::sqrt(x * x - 1.0f) + 2.0f * h / w);
      const float permeability = hydraulic_conductivity / 3.15e+07f * 0.001f / 1000.0f / 9.8f;
      // Slab crack and soil resist the gas in series, so their terms add. The crack term goes with
      // the inverse cube of the width: half the width makes it eight times as large.
      const float flow =
          (deck.crack_length * deck.basement_pressure_drop / 1.83e-05f) /
          ((deck.floor_thickness / 12.0f) / (w * w * w) + (shape / 3.1416f) / permeability);
      // Without a flow the soil gas carries no radon.
      if (flow != 0.0f) {
        // The longer the gas stays in the soil, the closer the exponential below brings its radon
        // to the full emanated concentration.
        const float residence = (deck.crack_length * h * nb / flow) * h_eff;
        out.advective_flow =
            (1.0f - std::exp(-residence * kRadonDecay)) * (e * side_conc / nb) * flow;
      }
    }
  }
  float conc = 0.0f;
  // The depth test also protects the division. The residence test is strict: a start year of 10
  // gives the first concentration in year 11.
  if (h > 0.0f && year > deck.residence_start_year) {
    conc = (floor_area * out.diffusive_flux + out.advective_flow) /
           (floor_area * h * deck.air_exchange_rate);
  }
  concentrations.basement_conc[n] = conc;
  // Adds to a running sum, so a second call for the same slot and year would count that year
  // twice.
  sums.basement_conc_sum[n] += conc;
  return out;
}

void write_radon_results(float flux_total, float diffusive_total, float advective_total,
                         float indoor_total, float indoor_fraction, records::OutputUnit& report,
                         records::OutputUnit& results) {
  static const records::Format kBlock(
      "(/,/,36X,'RADON TRANSPORT RESULTS',/,36X,'-----------------------',/,/,5X,"
      "'OUTDOOR RADON SURFACE FLUX    =',1P,E10.3,' Bq/m^2/s',/,5X,"
      "'INDOOR RN DIFFUSIVE FLUX      =',E10.3,' Bq/m^2/s',/,5X,"
      "'INDOOR RN ADVECTIVE FLOW      =',E10.3,' Bq/s',/,5X,"
      "'TOTAL INDOOR RN CONCENTRATION =',E10.3,' Bq/m^3')");
  static const records::Format kRecord("(1P,A1,E12.5)");
  // The yearly step hands over the indoor total already weighted by the time indoors.
  const float indoor = indoor_fraction > 0.0f ? indoor_total / indoor_fraction : 0.0f;
  report.context().enter("RADON RESULTS");
  report.write(kBlock, {flux_total, diffusive_total, advective_total, indoor});
  // The results file gets the same four values in the block's order, one to a record.
  for (float v : {flux_total, diffusive_total, advective_total, indoor}) {
    results.write(kRecord, {records::kTab, v});
  }
}

}  // namespace kem
