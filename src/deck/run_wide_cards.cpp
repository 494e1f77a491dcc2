/*
 * Moves the 28 run-wide cards from fixed columns into DeckValues and forms the values that follow
 * directly from them. The input unit holds the place in the deck, so the readers must run in card
 * order, each one taking up where the last stopped. They also share state through DeckValues:
 * application_years from card 2 steers read_surface_cards, which can overwrite layer values set by
 * read_site_cards, and read_intake_cards copies a distance set by read_aquifer_cards.
 * derive_surface_water_values reads no card and needs the values of cards 2 to 26 in place.
 */
#include "deck/run_wide_cards.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace kem {
namespace {

using records::Format;
using records::InputUnit;
using records::Target;

// This and the three formats below are function-local statics, each built once on first use and
// then shared by the cards of that layout.
const Format& text_card() {
  static const Format format("(A80)");
  return format;
}
const Format& integer_card() {
  static const Format format("(16I5)");
  return format;
}
// Eight fields of ten columns. F10.0 places no implied decimal point, so 25 without a point reads
// as 25, while a written point is kept.
const Format& real_card() {
  static const Format format("(8F10.0)");
  return format;
}
const Format& reals_and_integers_card() {
  static const Format format("(6F10.0,2I5)");
  return format;
}

// The order of targets is the order of the columns, so swapping two of them swaps their values
// without any error. The message is made up before the read, for example "the deck ends before
// card 15 (aquifer)".
void read_card(InputUnit& deck, const Format& format, std::initializer_list<Target> targets,
               int card) {
  std::string what = "the deck ends before card " + std::to_string(card) + " (" +
                     std::string(card_subject(card)) + ")";
  deck.read_required(format, targets, what);
}

// In the order of climate_option 1 to 5, each padded to 15 characters.
constexpr std::array<std::string_view, 5> kSiteLocations = {
    "HUMID SOUTH    ", "HUMID NORTH    ", "ARID SOUTH     ", "ARID NORTH     ", "USER DEFINED   "};

}  // namespace

// The empty first entry lets the card number serve as the index: card 15 gives "aquifer". The
// index is not checked, so the number must lie within the table.
std::string_view card_subject(int card) {
  static constexpr std::array<std::string_view, 29> kSubjects = {
      "",
      "title",
      "control integers",
      "release schedule",
      "water sources",
      "comment",
      "comment",
      "comment",
      "comment",
      "comment",
      "comment",
      "comment",
      "site",
      "site",
      "infiltration-model soil",
      "aquifer",
      "aquifer",
      "atmosphere",
      "house and radon",
      "house and radon",
      "soil loss equation",
      "surface",
      "surface water",
      "food chain from air",
      "food chain from air",
      "food chain from air",
      "food chain from water",
      "intakes",
      "inhalation, population and dispersion"};
  return kSubjects[static_cast<std::size_t>(card)];
}

void read_control_cards(InputUnit& deck, DeckValues& v) {
  read_card(deck, text_card(), {Target(v.run_title.data(), v.run_title.size())}, 1);
  read_card(deck, integer_card(),
            {v.simulation_years, v.nuclide_count, v.leaching_option, v.failure_start_year,
             v.failure_end_year, v.report_offset, v.population_effect_years, v.report_interval,
             v.residence_start_year, v.arrival_delay, v.application_years, v.climate_option},
            2);
  read_card(deck, integer_card(),
            {v.stream_discharge_switch, v.release_start_year, v.release_end_year}, 3);
  read_card(deck, real_card(),
            {v.failure_start_fraction, v.failure_end_fraction, v.irrigation_from_well,
             v.animal_water_from_well, v.drinking_from_well, v.irrigation_from_stream,
             v.animal_water_from_stream, v.drinking_from_stream},
            4);

  // Blanks come first because a label covers only 15 characters, and because an option outside 1
  // to 5 copies none and leaves the location blank. Option 3 takes index 2, "ARID SOUTH".
  v.site_location.fill(' ');
  if (v.climate_option >= 1 && v.climate_option <= 5) {
    std::string_view label = kSiteLocations[static_cast<std::size_t>(v.climate_option - 1)];
    std::copy(label.begin(), label.end(), v.site_location.begin());
  }
  // The cap comes before the test for zero, so 5 application years in a run of 0 years become 0
  // and then -1. A positive value is what switches application mode on later.
  if (v.application_years > v.simulation_years) v.application_years = v.simulation_years;
  if (v.application_years == 0) v.application_years = -1;
}

void read_site_cards(InputUnit& deck, DeckValues& v) {
  std::array<char, 80> comment{};
  // The comments all land in one buffer and are dropped; they are read to bring the deck to card
  // 12.
  for (int card = 5; card <= 11; ++card)
    read_card(deck, text_card(), {Target(comment.data(), comment.size())}, card);
  read_card(deck, real_card(),
            {v.contamination_width, v.length_parallel, v.input_bottom_layer_thickness,
             v.input_top_layer_thickness, v.bottom_layer_porosity, v.bottom_layer_density,
             v.watershed_infiltration_fraction},
            12);
  read_card(
      deck, real_card(),
      {v.degree_of_saturation, v.residual_saturation, v.hydraulic_conductivity, v.top_layer_slope,
       v.absorbing_release_fraction, v.solidified_release_fraction, v.metal_release_fraction},
      13);
  read_card(deck, real_card(),
            {v.top_layer_permeability, v.slope_length, v.gravity_porosity, v.pellicular_porosity,
             v.upward_diffusivity, v.upward_conductivity, v.initial_pellicular_deficit,
             v.initial_gravity_deficit},
            14);

  v.contaminated_area = v.length_parallel * v.contamination_width;
  // Provisional: read_surface_cards replaces this depth in application mode.
  v.contamination_depth = v.input_top_layer_thickness + v.input_bottom_layer_thickness;
}

void read_aquifer_cards(InputUnit& deck, DeckValues& v) {
  read_card(deck, real_card(),
            {v.waste_to_aquifer_distance, v.groundwater_velocity, v.aquifer_thickness,
             v.aquifer_dispersion_angle, v.aquifer_porosity, v.porosity_below_waste,
             v.conductivity_below_waste},
            15);
  // Holds the place of columns 11 to 20; without it well_to_stream_distance would be read from
  // them.
  float unused_item2 = 0.0f;  // read and not used
  read_card(deck, real_card(),
            {v.density_below_waste, unused_item2, v.well_to_stream_distance, v.local_well_distance},
            16);

  // Must be set before the velocity that uses it. With a gradient of 1, a conductivity of 3 and a
  // porosity of 0.3 give 10.
  v.vertical_gradient = 1.0f;
  // A first value; the waste-zone water balance may replace it.
  v.vertical_water_velocity =
      v.conductivity_below_waste * v.vertical_gradient / v.porosity_below_waste;
  // Half the length leads from the centre of the waste to its edge: 100 gives 50.
  // read_intake_cards reuses it as dispersion_distance.
  v.boundary_well_distance = v.length_parallel / 2.0f;
}

void read_atmosphere_cards(InputUnit& deck, DeckValues& v) {
  // The three resuspension parameters go to elements 1 to 3; element 0 is not set here.
  read_card(deck, real_card(),
            {v.gravitational_fall_velocity, v.wind_speed, v.deposition_velocity,
             v.wind_toward_population_fraction, v.resuspension_parameters[1],
             v.resuspension_parameters[2], v.resuspension_parameters[3], v.mechanical_dust_loading},
            17);
  // A fixed value, not taken from a card.
  v.release_height = 2.0f;
  read_card(deck, real_card(),
            {v.radon_emanation, v.basement_depth, v.floor_thickness, v.floor_porosity,
             v.crack_length, v.basement_pressure_drop},
            18);
  // Makes the sign on the card irrelevant: -4 and 4 both give 4.
  v.basement_pressure_drop = std::fabs(v.basement_pressure_drop);
  read_card(deck, real_card(),
            {v.crack_width, v.air_exchange_rate, v.basement_floor_area, v.indoor_fraction,
             v.outdoor_fraction},
            19);
}

void read_surface_cards(InputUnit& deck, DeckValues& v, LayerGeometry& geometry) {
  read_card(deck, real_card(),
            {v.usle_rainfall, v.usle_erodibility, v.usle_slope_factor, v.usle_cover_factor,
             v.usle_control_factor, v.sediment_delivery_ratio},
            20);
  read_card(deck, real_card(),
            {v.soil_porosity, v.soil_bulk_density, v.stream_flow_rate, geometry.active_soil_depth},
            21);

  // Has to precede both uses below, the application-mode layers and the surface density, so that
  // neither is formed from a zero or negative depth.
  if (geometry.active_soil_depth <= 0.0f) geometry.active_soil_depth = 0.1f;
  if (v.application_years > 0) {
    // Application mode: the whole waste is the plough layer, applied from year 0.
    v.input_top_layer_thickness = geometry.active_soil_depth;
    // Depth equals the top layer alone, and the bottom layer goes to zero with it, so the depth
    // remains the sum of the two thicknesses.
    v.contamination_depth = geometry.active_soil_depth;
    v.input_bottom_layer_thickness = 0.0f;
    v.release_start_year = 0;
  }
  // The factor 1000 turns g/cm3 into kg/m3, giving kg/m2: 1.6 g/cm3 over 0.1 m is 160 kg/m2.
  v.soil_surface_density = v.soil_bulk_density * geometry.active_soil_depth * 1000.0f;

  read_card(deck, real_card(),
            {v.annual_precipitation, v.deep_infiltration_fraction, v.runoff_fraction_top,
             v.runoff_fraction_natural},
            22);
}

void read_food_chain_cards(InputUnit& deck, DeckValues& v) {
  read_card(deck, real_card(),
            {v.grass_productivity, v.vegetation_productivity, v.weathering_constant,
             v.grass_exposure_period, v.crop_exposure_period, v.root_depth},
            23);
  // These two hold columns 41 to 60, so that grazing_fraction is read from column 61 on.
  float unused_item5 = 0.0f;  // read and not used
  float unused_item6 = 0.0f;
  read_card(deck, real_card(),
            {v.pasture_holdup, v.stored_feed_holdup, v.leafy_holdup, v.produce_holdup, unused_item5,
             unused_item6, v.grazing_fraction, v.fresh_feed_fraction},
            24);
  // Holds columns 31 to 40, ahead of slaughter_time.
  float unused_item4 = 0.0f;  // read and not used
  read_card(deck, real_card(),
            {v.cattle_feed, v.goat_feed, v.feed_to_receptor_time, unused_item4, v.slaughter_time,
             v.absolute_humidity, v.c14_equilibrium_ratio},
            25);
  read_card(deck, real_card(),
            {v.irrigated_fraction, v.irrigation_rate, v.cow_water, v.goat_water, v.beef_water}, 26);
}

// The order matters: the infiltration needs the irrigation depth, and the last runoff bound needs
// the infiltration.
void derive_surface_water_values(DeckValues& v) {
  v.site_width = v.contaminated_area / v.length_parallel;
  // L/(m2 h) times 8760 h, over 1000 L per m3, is metres a year: a fraction of 0.5 at 0.015 gives
  // 0.0657.
  v.annual_irrigation_depth = v.irrigated_fraction * v.irrigation_rate * 8760.0f / 1000.0f;
  v.natural_soil_infiltration =
      (v.annual_irrigation_depth + v.annual_precipitation) * v.watershed_infiltration_fraction;
  // Zero on card 16 means the soil density of card 21 is used.
  if (v.density_below_waste == 0.0f) v.density_below_waste = v.soil_bulk_density;
  if (v.deep_infiltration_fraction > 0.0f) {
    // Runoff and deep infiltration may not exceed the whole together: with 0.3 infiltrating, a
    // runoff of 0.9 is cut to 0.7.
    v.runoff_fraction_top = std::min(v.runoff_fraction_top, 1.0f - v.deep_infiltration_fraction);
    // Irrigation counts in the infiltration, so the ratio to precipitation alone can pass 1; the
    // cap keeps the runoff bound from going negative.
    const float infiltrated_share =
        std::min(v.natural_soil_infiltration / v.annual_precipitation, 1.0f);
    v.runoff_fraction_natural = std::min(v.runoff_fraction_natural, 1.0f - infiltrated_share);
  }
}

void read_intake_cards(InputUnit& deck, DeckValues& v) {
  read_card(deck, real_card(),
            {v.leafy_vegetable_intake, v.produce_intake, v.cow_milk_intake, v.goat_milk_intake,
             v.meat_intake, v.drinking_water_intake, v.fish_intake, v.soil_intake},
            27);
  // The two integers stand in columns 61 to 70, after six reals of ten columns.
  read_card(
      deck, reals_and_integers_card(),
      {v.inhalation_rate, v.onsite_population, v.local_population, v.mixing_height,
       v.surface_roughness, v.given_particulate_factor, v.dispersion_option, v.stability_class},
      28);
  v.dispersion_distance = v.boundary_well_distance;
}

}  // namespace kem
