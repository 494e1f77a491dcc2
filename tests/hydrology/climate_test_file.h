#pragma once
// Climate files written by the tests: the sunshine record, 31 temperature records with
// one temperature per month, rainfall records and the end record.
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "deck/deck_values.h"

namespace kem::test {

struct ClimateText {
  std::array<float, 12> sunshine{6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6};     // h/d
  std::array<float, 12> temperature{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};  // every day
  std::vector<std::string> rainfall;                                      // records
  std::string end = "99";

  // A rainfall record: (hour, tenths of mm/h) pairs; other hours blank-free zeros.
  void rain(int month, int day, std::vector<std::pair<int, int>> hours) {
    std::array<int, 25> v{};
    for (auto [h, value] : hours) v[static_cast<std::size_t>(h)] = value;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%2d %2d ", month, day);
    std::string line = buf;
    for (int h = 1; h <= 24; ++h) {
      std::snprintf(buf, sizeof buf, "%3d", v[static_cast<std::size_t>(h)]);
      line += buf;
    }
    rainfall.push_back(line);
  }

  std::string text() const {
    char buf[16];
    std::string out;
    for (float s : sunshine) {
      std::snprintf(buf, sizeof buf, "%5.1f", static_cast<double>(s));
      out += buf;
    }
    out += "\n";
    for (int d = 1; d <= 31; ++d) {
      std::snprintf(buf, sizeof buf, "%2d", d);
      out += buf;
      for (float t : temperature) {
        std::snprintf(buf, sizeof buf, "%6.2f", static_cast<double>(t));
        out += buf;
      }
      out += "\n";
    }
    for (const auto& r : rainfall) out += r + "\n";
    out += end + "\n";
    return out;
  }
};

// The soil of the climate reference case: a 1.3 m cover of sandy loam.
inline DeckValues climate_reference_deck() {
  DeckValues deck;
  deck.climate_option = 5;
  deck.contamination_width = 40.0f;
  deck.length_parallel = 50.0f;
  deck.input_bottom_layer_thickness = 1.6f;
  deck.input_top_layer_thickness = 1.3f;
  deck.watershed_infiltration_fraction = 0.15f;
  deck.top_layer_slope = 0.035f;
  deck.top_layer_permeability = 6.0e-04f;
  deck.slope_length = 35.0f;
  deck.gravity_porosity = 0.11f;
  deck.pellicular_porosity = 0.19f;
  deck.upward_diffusivity = 3.5e-05f;
  deck.upward_conductivity = 1.8e-06f;
  deck.initial_pellicular_deficit = 0.09f;
  deck.initial_gravity_deficit = 0.3f;
  deck.annual_precipitation = 0.62f;
  deck.deep_infiltration_fraction = 0.0f;
  deck.runoff_fraction_top = 0.24f;
  deck.runoff_fraction_natural = 0.0f;
  return deck;
}

}  // namespace kem::test
