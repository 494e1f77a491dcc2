/*
 * Describes the input deck as a table of fields: where each value stands on its card, which values
 * are allowed and where the model keeps it. make_fields builds the table once, with small helpers
 * that turn an item number into columns; deck_fields hands it out, and lookups by name or card
 * return pointers into it. The field_text overloads turn a value into text of the field's width,
 * and write_field sets that text into a line. field_ref leads from a field to the variable behind
 * it. Unknown names, unfit values and bad slots throw DeckFieldError.
 */
#include "deck/deck_fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <vector>

#include "deck/run_wide_cards.h"
#include "records/input_unit.h"

namespace kem {
namespace {

using V = DeckValues;
using S = SlotTable;
using NC = NuclideCard;
using D = FieldDomain;

// A field whose values the reader checks against `domain`, named `report_name` in the
// report lines of the check.
DeckField checked(DeckField field, FieldDomain domain, std::string_view report_name) {
  // The field is taken by value and the altered copy returned, so a call can wrap the helpers
  // below in one expression. Fields built without it keep DeckField's own defaults for domain and
  // report name.
  field.domain = domain;
  field.report_name = report_name;
  return field;
}

// A whole card as one text field, so no item number is needed to find its columns.
DeckField text80(std::string_view name, int card, std::string_view meaning, FieldAccess access) {
  // The initialiser is positional here and in the helpers below: its order must follow the members
  // of DeckField, and the 0 after the edit is the scale factor.
  return {name, card, NC::none, 1, 80, FieldKind::text, "A80", 0, "", meaning, "", access};
}

// Item k of "(16I5)": columns 5k-4 to 5k.
DeckField i5(std::string_view name, int card, int item, std::string_view unit,
             std::string_view meaning, int V::*member, std::string_view after = "") {
  // Item 2 gives 5 x 2 - 4 = 6 to 5 x 2 = 10. Items count from 1, as columns do; item 0 would
  // start left of the card.
  return {name, card, NC::none, 5 * item - 4, 5 * item, FieldKind::integer,
          "I5", 0,    unit,     meaning,      after,    RunWideInt{member}};
}

// Item k of "(8F10.0)": columns 10k-9 to 10k.
DeckField f10(std::string_view name, int card, int item, std::string_view unit,
              std::string_view meaning, FieldAccess access, std::string_view after = "") {
  // Item 3 gives 10 x 3 - 9 = 21 to 30, and item 8 ends in column 80. F10.0 implies no decimals,
  // so a number without a point is read as it stands.
  return {name,    card, NC::none, 10 * item - 9, 10 * item, FieldKind::real,
          "F10.0", 0,    unit,     meaning,       after,     access};
}

// Keeps a place in the table for a value the card has but the model does not store. The field is
// still found by name and by card, yet field_ref gives monostate for it.
DeckField unused(std::string_view name, int card, int item) {
  return f10(name, card, item, "-", "read and not used", NotStored{});
}

// Wraps the member pointer in its own access type, so that std::visit in field_ref picks the right
// way to reach the value by type alone.
RunWideReal r(float V::*member) {
  return {member};
}

// The name in columns 1-8 of a nuclide card.
DeckField name_field(std::string_view name, NC card, std::string_view meaning, FieldAccess access,
                     std::string_view edit = "A8") {
  // Card number 0 together with a kind marks a nuclide card, as in make_cards, and this pair is
  // what fields_of_card compares. The edit can be replaced because card B1 reads the same eight
  // columns as 8A1.
  return {name, 0, card, 1, 8, FieldKind::text, edit, 0, "", meaning, "", access};
}

// Value k of "(A8,2X,7F10.0)": columns 10k+1 to 10k+10.
DeckField nf10(std::string_view name, NC card, int item, std::string_view unit,
               std::string_view meaning, FieldAccess access, std::string_view after = "") {
  // Item 1 gives columns 11 to 20 and item 7 columns 71 to 80: eight columns of name and two
  // skipped ones stand before the first value.
  return {name,    0, card, 10 * item + 1, 10 * item + 10, FieldKind::real,
          "F10.0", 0, unit, meaning,       after,          access};
}

// Value k of "(A8,3X,4(1P,E11.4,2X))": columns 13k-1 to 13k+9.
DeckField e11(std::string_view name, NC card, int item, std::string_view unit,
              std::string_view meaning, FieldAccess access, std::string_view after = "") {
  // Item 1 gives columns 12 to 22 and item 2 columns 25 to 35, with the two skipped columns
  // between them; item 4 ends in column 61. The scale factor 1 stands for the 1P of the format and
  // makes field_text insist on an exponent.
  return {name,    0, card, 13 * item - 1, 13 * item + 9, FieldKind::real,
          "E11.4", 1, unit, meaning,       after,         access};
}

// This is text for the description of the field; the table itself does no division. 3.1536E7 is
// 365 x 86400, the seconds in a year of 365 days.
constexpr std::string_view kGroundAfter =
    "divided by (soil_bulk_density x 1000) and by 3.1536E7: per Bq/m^2 and second";

// Adds the risk fields of one card, one for each pathway. The effect is the first index into
// risk_factor of a slot and the pathway the second, so effect 2 with pathway 3 leads to element
// [2][3].
void add_risk_card(std::vector<DeckField>& t, NC card, int effect, std::string_view effect_name,
                   std::string_view effect_text, std::string_view report_effect) {
  // Index 0 is an empty filler here and in the three tables after it, as pathways are numbered
  // from 1. All four are read with the same index, so an entry moved in one must move in the
  // others, and kPathways must not exceed 4.
  static const std::array<std::string_view, 5> kNames = {"", "ingestion", "inhalation",
                                                         "air_immersion", "ground_surface"};
  static const std::array<std::string_view, 5> kUnits = {"", "per Bq", "per Bq", "per Bq-yr/m^3",
                                                         "per Bq-yr/kg"};
  static const std::array<std::string_view, 5> kPathwayText = {
      "", "ingested activity", "inhaled activity", "air concentration and time (immersion)",
      "soil concentration and time (ground surface)"};
  static const std::array<std::string_view, 5> kReportPathways = {
      "", "INGESTION", "INHALATION", "AIR IMMERSION", "GROUND SURFACE"};
  // Keeps the composed names and meanings in place (a deque never moves its elements).
  static std::deque<std::string> names;
  // Each pass keeps three strings and adds one field. For the genetic card and pathway 2 they are
  // "risk_factor_genetic_inhalation", "genetic effects per unit inhaled activity" and "GENETIC
  // EFFECT RISK FACTOR (INHALATION)".
  for (int p = 1; p <= kPathways; ++p) {
    const auto k = static_cast<std::size_t>(p);
    names.push_back("risk_factor_" + std::string(effect_name) + "_" + std::string(kNames[k]));
    // The view must be taken from the string in the deque, and before the next push_back makes
    // back() mean another one. A view of the composed temporary would dangle once the statement
    // ended, while the table lives as long as the program.
    const std::string_view name = names.back();
    names.push_back(std::string(effect_text) + " per unit " + std::string(kPathwayText[k]));
    const std::string_view meaning = names.back();
    names.push_back(std::string(report_effect) + " RISK FACTOR (" +
                    std::string(kReportPathways[k]) + ")");
    const std::string_view report_name = names.back();
    // Pathway 4, the ground surface, is the one that carries a note on conversion after reading;
    // the others pass an empty text.
    t.push_back(checked(e11(name, card, p, kUnits[k], meaning, SlotRisk{&S::risk_factor, effect, p},
                            p == 4 ? kGroundAfter : ""),
                        D::non_negative, report_name));
  }
}

// Builds the table card by card: the run-wide cards 1 to 28, then the nuclide cards A, B1 to B3
// and C1 to C4. A name must occur only once, since find_deck_field stops at the first match. Two
// fields of one card must not share columns, or writing one would overwrite part of the other.
std::vector<DeckField> make_fields() {
  std::vector<DeckField> t;
  // This only saves reallocation while the table grows. More fields than that would still work,
  // because pointers into the table are handed out after it is complete.
  t.reserve(200);
  t.push_back(text80("run_title", 1, "title of the run, shown in the report heading",
                     RunWideText{&V::run_title}));
  // Card 2
  t.push_back(i5("simulation_years", 2, 1, "years", "number of simulated years, 2 to 10000",
                 &V::simulation_years));
  // Built without checked, like the other counts and options whose range is narrower than a
  // FieldDomain can express, here 1 to 46. The number also fixes where the B and C blocks begin,
  // as nuclide_card_line shows.
  t.push_back(i5("nuclide_count", 2, 2, "nuclides", "number of nuclides N on the deck, 1 to 46",
                 &V::nuclide_count));
  t.push_back(i5("leaching_option", 2, 3, "-", "leaching model 1, 2 or 3", &V::leaching_option));
  // D::any is not the same as D::unchecked: in_domain still refuses a value that is not finite,
  // and the report name serves the message.
  t.push_back(checked(
      i5("failure_start_year", 2, 4, "year", "first year of cap failure", &V::failure_start_year),
      D::any, "FIRST YEAR OF CAP FAILURE"));
  t.push_back(
      checked(i5("failure_end_year", 2, 5, "year",
                 "year in which cap failure reaches its final fraction", &V::failure_end_year),
              D::any, "YEAR OF FINAL CAP FAILURE"));
  // By this rule an interval of 10 with an offset of 5 gives reports in year 1 and then in years
  // 5, 15, 25 and so on. The offset only shifts the pattern, so either sign is accepted.
  t.push_back(
      checked(i5("report_offset", 2, 6, "years",
                 "annual reports in year 1 and where year - offset is a multiple of the interval",
                 &V::report_offset),
              D::any, "REPORT OFFSET"));
  t.push_back(checked(
      i5("population_effect_years", 2, 7, "years",
         "years over which population health effects are totalled", &V::population_effect_years),
      D::non_negative, "YEARS OF POPULATION HEALTH EFFECTS"));
  t.push_back(i5("report_interval", 2, 8, "years", "years between annual reports, at least 1",
                 &V::report_interval));
  t.push_back(
      checked(i5("residence_start_year", 2, 9, "year",
                 "onsite residence (house, disturbance, roots, radon) counts after this year",
                 &V::residence_start_year),
              D::any, "START OF ONSITE RESIDENCE"));
  t.push_back(checked(i5("arrival_delay", 2, 10, "years",
                         "whole years added to every aquifer arrival", &V::arrival_delay),
                      D::non_negative, "AQUIFER ARRIVAL DELAY"));
  // The sign selects the mode, so zero and negative numbers carry meaning and must pass the
  // domain. By the note on later changes, 200 years in a simulation of 100 become 100, and 0
  // becomes -1.
  t.push_back(checked(i5("application_years", 2, 11, "years",
                         "years of agricultural application; positive selects application mode",
                         &V::application_years,
                         "larger than simulation_years: simulation_years; then 0 becomes -1"),
                      D::any, "YEARS OF AGRICULTURAL APPLICATION"));
  // There is a fallback for numbers outside 1 to 4, such as 0 or 7, which mean INFIL.INP, so no
  // number can be refused here.
  t.push_back(checked(i5("climate_option", 2, 12, "-",
                         "climate file: 1 humid south, 2 humid north, 3 arid south, 4 arid north, "
                         "other: INFIL.INP",
                         &V::climate_option),
                      D::any, "CLIMATE OPTION"));
  // Card 3
  t.push_back(checked(
      i5("stream_discharge_switch", 3, 1, "-",
         "0: unpumped boundary-well water discharges to the stream", &V::stream_discharge_switch),
      D::any, "STREAM DISCHARGE SWITCH"));
  // By the note, application mode replaces the year on the deck with 0, so the number written here
  // matters in inventory mode only.
  t.push_back(checked(i5("release_start_year", 3, 2, "year", "first year of the absorbing release",
                         &V::release_start_year, "application mode: 0"),
                      D::any, "FIRST YEAR OF THE ABSORBING RELEASE"));
  t.push_back(checked(i5("release_end_year", 3, 3, "year", "last year of the absorbing release",
                         &V::release_end_year),
                      D::any, "LAST YEAR OF THE ABSORBING RELEASE"));
  // Card 4
  t.push_back(checked(f10("failure_start_fraction", 4, 1, "-",
                          "failed fraction of the cap at the start", r(&V::failure_start_fraction)),
                      D::fraction, "FAILED FRACTION OF THE CAP AT THE START"));
  t.push_back(checked(f10("failure_end_fraction", 4, 2, "-",
                          "failed fraction of the cap at the end", r(&V::failure_end_fraction)),
                      D::fraction, "FAILED FRACTION OF THE CAP AT THE END"));
  t.push_back(checked(f10("irrigation_from_well", 4, 3, "-",
                          "share of irrigation water from the well", r(&V::irrigation_from_well)),
                      D::fraction, "SHARE OF IRRIGATION WATER FROM THE WELL"));
  t.push_back(
      checked(f10("animal_water_from_well", 4, 4, "-",
                  "share of animal drinking water from the well", r(&V::animal_water_from_well)),
              D::fraction, "SHARE OF ANIMAL DRINKING WATER FROM THE WELL"));
  t.push_back(checked(f10("drinking_from_well", 4, 5, "-",
                          "share of human drinking water from the well", r(&V::drinking_from_well)),
                      D::fraction, "SHARE OF HUMAN DRINKING WATER FROM THE WELL"));
  // The shares from well and from stream are each held to 0 to 1 on their own. A domain judges one
  // value at a time, so a rule that joins two fields cannot be put into this table.
  t.push_back(
      checked(f10("irrigation_from_stream", 4, 6, "-", "share of irrigation water from the stream",
                  r(&V::irrigation_from_stream)),
              D::fraction, "SHARE OF IRRIGATION WATER FROM THE STREAM"));
  t.push_back(checked(
      f10("animal_water_from_stream", 4, 7, "-", "share of animal drinking water from the stream",
          r(&V::animal_water_from_stream)),
      D::fraction, "SHARE OF ANIMAL DRINKING WATER FROM THE STREAM"));
  t.push_back(
      checked(f10("drinking_from_stream", 4, 8, "-",
                  "share of human drinking water from the stream", r(&V::drinking_from_stream)),
              D::fraction, "SHARE OF HUMAN DRINKING WATER FROM THE STREAM"));
  // Cards 5 to 11
  static const std::array<std::string_view, 7> kComments = {
      "comment_card_5", "comment_card_6",  "comment_card_7", "comment_card_8",
      "comment_card_9", "comment_card_10", "comment_card_11"};
  // Card 5 takes element 0 and card 11 element 6. The comment cards have fields so that
  // fields_of_card finds something for them too, though the text has no place in the model.
  for (int c = 5; c <= 11; ++c)
    t.push_back(
        text80(kComments[static_cast<std::size_t>(c - 5)], c, "comment, ignored", NotStored{}));
  // Card 12
  t.push_back(checked(f10("contamination_width", 12, 1, "m", "width of the contaminated area",
                          r(&V::contamination_width)),
                      D::non_negative, "WIDTH OF CONTAMINATION"));
  t.push_back(checked(
      f10("length_parallel", 12, 2, "m",
          "length of the contaminated area parallel to the aquifer flow", r(&V::length_parallel)),
      D::non_negative, "LENGTH PARALLEL TO AQUIFER"));
  t.push_back(
      checked(f10("input_bottom_layer_thickness", 12, 3, "m", "thickness of the bottom waste layer",
                  r(&V::input_bottom_layer_thickness), "application mode: 0"),
              D::non_negative, "THICKNESS OF THE BOTTOM WASTE LAYER"));
  // In application mode both layer thicknesses of this card give way to other values, by their
  // notes: the bottom one becomes 0 and the top one the active soil depth from card 21.
  t.push_back(
      checked(f10("input_top_layer_thickness", 12, 4, "m", "thickness of the top waste layer",
                  r(&V::input_top_layer_thickness), "application mode: active_soil_depth"),
              D::non_negative, "THICKNESS OF THE TOP WASTE LAYER"));
  t.push_back(checked(f10("bottom_layer_porosity", 12, 5, "-", "porosity of the bottom layer",
                          r(&V::bottom_layer_porosity)),
                      D::fraction, "BOTTOM LAYER POROSITY"));
  t.push_back(checked(f10("bottom_layer_density", 12, 6, "g/cc", "bulk density of the bottom layer",
                          r(&V::bottom_layer_density)),
                      D::non_negative, "DENSITY OF THE BOTTOM LAYER"));
  t.push_back(checked(
      f10("watershed_infiltration_fraction", 12, 7, "-",
          "annual infiltration fraction of the watershed", r(&V::watershed_infiltration_fraction)),
      D::fraction, "INFILTRATION FRACTION OF THE WATERSHED"));
  // Card 13
  t.push_back(checked(f10("degree_of_saturation", 13, 1, "-",
                          "saturation below the waste; 0 or less: derived from the water balance",
                          r(&V::degree_of_saturation)),
                      D::at_most_one, "DEGREE OF SATURATION"));
  t.push_back(checked(f10("residual_saturation", 13, 2, "-", "residual saturation below the waste",
                          r(&V::residual_saturation)),
                      D::fraction, "RESIDUAL SATURATION"));
  t.push_back(checked(
      f10("hydraulic_conductivity", 13, 3, "m/yr",
          "hydraulic conductivity (leaching and indoor radon)", r(&V::hydraulic_conductivity)),
      D::non_negative, "HYDRAULIC CONDUCTIVITY"));
  t.push_back(checked(
      f10("top_layer_slope", 13, 4, "m/m", "slope of the top layer", r(&V::top_layer_slope)),
      D::non_negative, "SLOPE OF THE TOP LAYER"));
  t.push_back(checked(f10("absorbing_release_fraction", 13, 5, "1/yr",
                          "fraction of the absorbing material released per year",
                          r(&V::absorbing_release_fraction)),
                      D::fraction, "ABSORBING WASTE RELEASE FRACTION"));
  t.push_back(checked(
      f10("solidified_release_fraction", 13, 6, "1/yr",
          "fraction of the solidified waste released per year", r(&V::solidified_release_fraction)),
      D::fraction, "SOLIDIFIED WASTE RELEASE FRACTION"));
  t.push_back(checked(
      f10("metal_release_fraction", 13, 7, "1/yr",
          "fraction of the activated metals released per year", r(&V::metal_release_fraction)),
      D::fraction, "ACTIVATED METALS WASTE RELEASE FRACTION"));
  // Card 14
  t.push_back(checked(f10("top_layer_permeability", 14, 1, "m/h",
                          "saturated permeability of the top layer (infiltration model)",
                          r(&V::top_layer_permeability)),
                      D::non_negative, "PERMEABILITY OF THE TOP LAYER"));
  t.push_back(checked(f10("slope_length", 14, 2, "m", "length of the slope (infiltration model)",
                          r(&V::slope_length)),
                      D::non_negative, "SLOPE LENGTH"));
  t.push_back(checked(f10("gravity_porosity", 14, 3, "-",
                          "gravity-drained porosity (infiltration model)", r(&V::gravity_porosity)),
                      D::fraction, "GRAVITY-DRAINED POROSITY"));
  t.push_back(
      checked(f10("pellicular_porosity", 14, 4, "-",
                  "pellicular (held) porosity (infiltration model)", r(&V::pellicular_porosity)),
              D::fraction, "PELLICULAR POROSITY"));
  t.push_back(checked(
      f10("upward_diffusivity", 14, 5, "m^2/h",
          "soil-water diffusivity of upward flow (infiltration model)", r(&V::upward_diffusivity)),
      D::non_negative, "DIFFUSIVITY OF UPWARD FLOW"));
  t.push_back(
      checked(f10("upward_conductivity", 14, 6, "m/h",
                  "conductivity of upward flow (infiltration model)", r(&V::upward_conductivity)),
              D::non_negative, "CONDUCTIVITY OF UPWARD FLOW"));
  t.push_back(checked(f10("initial_pellicular_deficit", 14, 7, "m",
                          "pellicular water deficit at the start (infiltration model)",
                          r(&V::initial_pellicular_deficit)),
                      D::non_negative, "INITIAL PELLICULAR WATER DEFICIT"));
  t.push_back(checked(f10("initial_gravity_deficit", 14, 8, "m",
                          "gravity water deficit at the start (infiltration model)",
                          r(&V::initial_gravity_deficit)),
                      D::non_negative, "INITIAL GRAVITY WATER DEFICIT"));
  // Card 15
  t.push_back(
      checked(f10("waste_to_aquifer_distance", 15, 1, "m",
                  "distance from the waste down to the aquifer", r(&V::waste_to_aquifer_distance)),
              D::non_negative, "WASTE-TO-AQUIFER DISTANCE"));
  t.push_back(checked(f10("groundwater_velocity", 15, 2, "m/yr",
                          "groundwater velocity in the aquifer", r(&V::groundwater_velocity)),
                      D::non_negative, "GROUNDWATER VELOCITY"));
  t.push_back(checked(
      f10("aquifer_thickness", 15, 3, "m", "thickness of the aquifer", r(&V::aquifer_thickness)),
      D::non_negative, "AQUIFER THICKNESS"));
  t.push_back(
      checked(f10("aquifer_dispersion_angle", 15, 4, "radians",
                  "dispersion angle of the plume in the aquifer", r(&V::aquifer_dispersion_angle)),
              D::non_negative, "DISPERSION ANGLE OF THE AQUIFER"));
  t.push_back(checked(
      f10("aquifer_porosity", 15, 5, "-", "porosity of the aquifer", r(&V::aquifer_porosity)),
      D::fraction, "POROSITY OF AQUIFER REGION"));
  t.push_back(checked(f10("porosity_below_waste", 15, 6, "-", "porosity beneath the waste",
                          r(&V::porosity_below_waste)),
                      D::fraction, "POROSITY BENEATH WASTE"));
  t.push_back(
      checked(f10("conductivity_below_waste", 15, 7, "m/yr",
                  "hydraulic conductivity beneath the waste", r(&V::conductivity_below_waste)),
              D::non_negative, "CONDUCTIVITY BELOW WASTE"));
  // Card 16
  t.push_back(
      checked(f10("density_below_waste", 16, 1, "g/cc", "bulk density beneath the waste",
                  r(&V::density_below_waste), "exactly 0: soil_bulk_density (echoed as 0.000)"),
              D::non_negative, "DENSITY BENEATH WASTE"));
  // Named by card and position, since it has no meaning in the model. Without this entry the
  // fields of card 16 would jump from column 10 to column 21.
  t.push_back(unused("card16_item2", 16, 2));
  t.push_back(checked(
      f10("well_to_stream_distance", 16, 3, "m", "distance from the population well to the stream",
          r(&V::well_to_stream_distance)),
      D::non_negative, "POPULATION WELL TO STREAM DISTANCE"));
  t.push_back(checked(f10("local_well_distance", 16, 4, "m",
                          "distance from the edge of the waste to the local population's well",
                          r(&V::local_well_distance)),
                      D::non_negative, "DISTANCE TO LOCAL POPULATION WELL"));
  // Card 17
  t.push_back(checked(
      f10("gravitational_fall_velocity", 17, 1, "m/s",
          "gravitational fall velocity of the particles", r(&V::gravitational_fall_velocity)),
      D::non_negative, "GRAVITATIONAL FALL VELOCITY"));
  t.push_back(checked(f10("wind_speed", 17, 2, "m/s", "mean wind speed", r(&V::wind_speed)),
                      D::non_negative, "WIND VELOCITY"));
  t.push_back(checked(f10("deposition_velocity", 17, 3, "m/s", "dry deposition velocity",
                          r(&V::deposition_velocity)),
                      D::non_negative, "DEPOSITION VELOCITY"));
  t.push_back(checked(f10("wind_toward_population_fraction", 17, 4, "-",
                          "fraction of time the wind blows toward the population",
                          r(&V::wind_toward_population_fraction)),
                      D::fraction, "FRACTION OF TIME THE WIND BLOWS TOWARD THE POPULATION"));
  // The three resuspension parameters share one array and are reached by index 1 to 3, so element
  // 0 is not used by these fields.
  t.push_back(checked(f10("resuspension_p1", 17, 5, "1/m", "resuspension factor parameter p1",
                          RunWideRealElement{&V::resuspension_parameters, 1}),
                      D::non_negative, "RESUSPENSION PARAMETER P1"));
  // Of the three parameters this is the one that may be negative, hence D::any between two
  // non-negative neighbours.
  t.push_back(checked(f10("resuspension_p2", 17, 6, "1/sqrt(d)", "resuspension factor parameter p2",
                          RunWideRealElement{&V::resuspension_parameters, 2}),
                      D::any, "RESUSPENSION PARAMETER P2"));
  t.push_back(checked(f10("resuspension_p3", 17, 7, "1/m", "resuspension factor parameter p3",
                          RunWideRealElement{&V::resuspension_parameters, 3}),
                      D::non_negative, "RESUSPENSION PARAMETER P3"));
  t.push_back(checked(f10("mechanical_dust_loading", 17, 8, "g/m^3",
                          "dust loading from mechanical disturbance (onsite resident)",
                          r(&V::mechanical_dust_loading)),
                      D::non_negative, "MECHANICAL DUST LOADING"));
  // Card 18
  t.push_back(checked(
      f10("radon_emanation", 18, 1, "-", "radon emanation coefficient", r(&V::radon_emanation)),
      D::fraction, "RADON EMANATION COEFFICIENT"));
  // Zero has a meaning of its own, no basement, and so has to lie inside the domain.
  t.push_back(checked(f10("basement_depth", 18, 2, "m", "depth of the basement; 0: no basement",
                          r(&V::basement_depth)),
                      D::non_negative, "BASEMENT DEPTH"));
  t.push_back(checked(
      f10("floor_thickness", 18, 3, "m", "thickness of the basement floor", r(&V::floor_thickness)),
      D::non_negative, "FLOOR THICKNESS"));
  t.push_back(checked(
      f10("floor_porosity", 18, 4, "-", "porosity of the basement floor", r(&V::floor_porosity)),
      D::fraction, "FLOOR POROSITY"));
  t.push_back(checked(
      f10("crack_length", 18, 5, "m", "length of the floor-wall crack", r(&V::crack_length)),
      D::non_negative, "CRACK LENGTH"));
  // Either sign is accepted because, by the note, only the absolute value is used: -4 and 4 stand
  // for the same pressure difference.
  t.push_back(checked(f10("basement_pressure_drop", 18, 6, "Pa",
                          "pressure difference between soil gas and basement",
                          r(&V::basement_pressure_drop), "its absolute value"),
                      D::any, "BASEMENT PRESSURE DROP"));
  // Card 19
  t.push_back(
      checked(f10("crack_width", 19, 1, "m", "width of the floor-wall crack", r(&V::crack_width)),
              D::non_negative, "CRACK WIDTH"));
  t.push_back(checked(f10("air_exchange_rate", 19, 2, "1/s", "air exchange rate of the basement",
                          r(&V::air_exchange_rate)),
                      D::non_negative, "AIR EXCHANGE RATE"));
  t.push_back(checked(f10("basement_floor_area", 19, 3, "m^2", "floor area of the basement",
                          r(&V::basement_floor_area)),
                      D::non_negative, "BASEMENT FLOOR AREA"));
  t.push_back(checked(
      f10("indoor_fraction", 19, 4, "-", "fraction of time spent indoors", r(&V::indoor_fraction)),
      D::fraction, "INDOOR FRACTION"));
  t.push_back(checked(f10("outdoor_fraction", 19, 5, "-", "fraction of time spent outdoors on site",
                          r(&V::outdoor_fraction)),
                      D::fraction, "OUTDOOR FRACTION"));
  // Card 20
  t.push_back(checked(f10("usle_rainfall", 20, 1, "-", "soil loss equation: rainfall factor R",
                          r(&V::usle_rainfall)),
                      D::non_negative, "RAINFALL FACTOR"));
  t.push_back(checked(f10("usle_erodibility", 20, 2, "-", "soil loss equation: erodibility K",
                          r(&V::usle_erodibility)),
                      D::non_negative, "ERODIBILITY FACTOR"));
  t.push_back(checked(f10("usle_slope_factor", 20, 3, "-", "soil loss equation: slope-steepness LS",
                          r(&V::usle_slope_factor)),
                      D::non_negative, "SLOPE-STEEPNESS FACTOR"));
  t.push_back(checked(f10("usle_cover_factor", 20, 4, "-",
                          "soil loss equation: cover C of the top layer", r(&V::usle_cover_factor)),
                      D::non_negative, "COVER FACTOR"));
  t.push_back(checked(f10("usle_control_factor", 20, 5, "-",
                          "soil loss equation: erosion control P", r(&V::usle_control_factor)),
                      D::non_negative, "EROSION CONTROL FACTOR"));
  t.push_back(checked(f10("sediment_delivery_ratio", 20, 6, "-",
                          "sediment delivery ratio to the stream", r(&V::sediment_delivery_ratio)),
                      D::fraction, "SEDIMENT DELIVERY RATIO"));
  // Card 21
  t.push_back(checked(
      f10("soil_porosity", 21, 1, "-", "porosity of the surface soil", r(&V::soil_porosity)),
      D::fraction, "SOIL POROSITY"));
  t.push_back(checked(f10("soil_bulk_density", 21, 2, "g/cc", "bulk density of the surface soil",
                          r(&V::soil_bulk_density)),
                      D::non_negative, "SOIL BULK DENSITY"));
  t.push_back(checked(
      f10("stream_flow_rate", 21, 3, "m^3/yr", "flow rate of the stream", r(&V::stream_flow_rate)),
      D::non_negative, "STREAM FLOW RATE"));
  // Reached through GeometryReal, as the value lives in the layer geometry and not among the
  // DeckValues. Zero or less asks for the default of 0.1 m, so a domain of D::non_negative would
  // wrongly refuse a negative entry.
  t.push_back(
      checked(f10("active_soil_depth", 21, 4, "m", "depth of the active (plough) soil layer",
                  GeometryReal{&LayerGeometry::active_soil_depth}, "0 or less: 0.1"),
              D::any, "ACTIVE SOIL DEPTH"));
  // Card 22
  t.push_back(checked(f10("annual_precipitation", 22, 1, "m/yr", "annual precipitation",
                          r(&V::annual_precipitation)),
                      D::non_negative, "ANNUAL PRECIPITATION"));
  // D::at_most_one and not D::fraction: zero or less is no error but selects the infiltration
  // model. So 0.3 is taken as a share, -1 as that choice, and 1.2 is refused. The degree of
  // saturation on card 13 follows the same pattern.
  t.push_back(checked(f10("deep_infiltration_fraction", 22, 2, "-",
                          "share of precipitation infiltrating the top layer; 0 or less: "
                          "infiltration model",
                          r(&V::deep_infiltration_fraction)),
                      D::at_most_one, "DEEP INFILTRATION FRACTION"));
  // The same precipitation cannot both infiltrate and run off. By the note, an infiltration share
  // of 0.3 leaves at most 0.7 here.
  t.push_back(checked(f10("runoff_fraction_top", 22, 3, "-", "runoff fraction from the top layer",
                          r(&V::runoff_fraction_top),
                          "deep_infiltration_fraction > 0: at most 1 - deep_infiltration_fraction"),
                      D::fraction, "RUNOFF FRACTION FROM THE TOP LAYER"));
  // With a natural soil infiltration of 0.2 and a precipitation of 1.0 m/yr the cap in the note is
  // 1 - 0.2 = 0.8. The inner minimum holds the ratio to 1, so the cap does not fall below 0 even
  // when infiltration exceeds precipitation.
  t.push_back(
      checked(f10("runoff_fraction_natural", 22, 4, "-", "runoff fraction from natural soil",
                  r(&V::runoff_fraction_natural),
                  "deep_infiltration_fraction > 0: at most 1 - min(natural_soil_infiltration"
                  " / annual_precipitation, 1)"),
              D::at_most_one, "RUNOFF FRACTION FROM NATURAL SOIL"));
  // Card 23
  t.push_back(checked(f10("grass_productivity", 23, 1, "kg/m^2",
                          "agricultural productivity of grass", r(&V::grass_productivity)),
                      D::non_negative, "PRODUCTIVITY OF GRASS"));
  t.push_back(
      checked(f10("vegetation_productivity", 23, 2, "kg/m^2",
                  "agricultural productivity of vegetation", r(&V::vegetation_productivity)),
              D::non_negative, "PRODUCTIVITY OF VEGETATION"));
  t.push_back(checked(f10("weathering_constant", 23, 3, "1/h",
                          "weathering decay constant on plants", r(&V::weathering_constant)),
                      D::non_negative, "WEATHERING CONSTANT"));
  t.push_back(
      checked(f10("grass_exposure_period", 23, 4, "h",
                  "exposure of pasture grass in the growing season", r(&V::grass_exposure_period)),
              D::non_negative, "EXPOSURE PERIOD OF GRASS"));
  t.push_back(checked(
      f10("crop_exposure_period", 23, 5, "h",
          "exposure of crops and vegetables in the growing season", r(&V::crop_exposure_period)),
      D::non_negative, "EXPOSURE PERIOD OF CROPS"));
  t.push_back(
      checked(f10("root_depth", 23, 6, "m", "depth to the maximum root density", r(&V::root_depth)),
              D::non_negative, "ROOT DEPTH"));
  // Card 24
  t.push_back(checked(
      f10("pasture_holdup", 24, 1, "h",
          "time from harvest of pasture grass to ingestion by animals", r(&V::pasture_holdup)),
      D::non_negative, "HOLDUP OF PASTURE GRASS"));
  t.push_back(
      checked(f10("stored_feed_holdup", 24, 2, "h", "time from stored feed to ingestion by animals",
                  r(&V::stored_feed_holdup)),
              D::non_negative, "HOLDUP OF STORED FEED"));
  t.push_back(
      checked(f10("leafy_holdup", 24, 3, "h", "time from harvest of leafy vegetables to ingestion",
                  r(&V::leafy_holdup)),
              D::non_negative, "HOLDUP OF LEAFY VEGETABLES"));
  t.push_back(checked(f10("produce_holdup", 24, 4, "h", "time from harvest of produce to ingestion",
                          r(&V::produce_holdup)),
                      D::non_negative, "HOLDUP OF PRODUCE"));
  // Items 5 and 6 keep their places so that the table covers the card without a gap; the two
  // fractions after them must stay items 7 and 8.
  t.push_back(unused("card24_item5", 24, 5));
  t.push_back(unused("card24_item6", 24, 6));
  t.push_back(checked(f10("grazing_fraction", 24, 7, "-",
                          "fraction of the year animals graze on pasture", r(&V::grazing_fraction)),
                      D::fraction, "GRAZING FRACTION"));
  t.push_back(
      checked(f10("fresh_feed_fraction", 24, 8, "-",
                  "fraction of the daily feed that is fresh grass", r(&V::fresh_feed_fraction)),
              D::fraction, "FRESH FEED FRACTION"));
  // Card 25
  t.push_back(checked(
      f10("cattle_feed", 25, 1, "kg", "feed consumed by cattle per day", r(&V::cattle_feed)),
      D::non_negative, "FEED OF CATTLE"));
  t.push_back(
      checked(f10("goat_feed", 25, 2, "kg", "feed consumed by goats per day", r(&V::goat_feed)),
              D::non_negative, "FEED OF GOATS"));
  t.push_back(checked(f10("feed_to_receptor_time", 25, 3, "h",
                          "transport time feed - milk - receptor (onsite individual)",
                          r(&V::feed_to_receptor_time)),
                      D::non_negative, "FEED-MILK-RECEPTOR TIME"));
  t.push_back(unused("card25_item4", 25, 4));
  t.push_back(checked(f10("slaughter_time", 25, 5, "h",
                          "time from slaughter to consumption of meat", r(&V::slaughter_time)),
                      D::non_negative, "SLAUGHTER-TO-CONSUMPTION TIME"));
  t.push_back(checked(f10("absolute_humidity", 25, 6, "g/m^3",
                          "absolute humidity of the atmosphere", r(&V::absolute_humidity)),
                      D::non_negative, "ABSOLUTE HUMIDITY"));
  t.push_back(checked(f10("c14_equilibrium_ratio", 25, 7, "-",
                          "fractional equilibrium ratio of C-14", r(&V::c14_equilibrium_ratio)),
                      D::fraction, "EQUILIBRIUM RATIO OF C-14"));
  // Card 26
  t.push_back(checked(f10("irrigated_fraction", 26, 1, "-",
                          "fraction of the year crops are irrigated", r(&V::irrigated_fraction)),
                      D::fraction, "IRRIGATED FRACTION OF THE YEAR"));
  t.push_back(
      checked(f10("irrigation_rate", 26, 2, "L/(m^2 h)", "irrigation rate", r(&V::irrigation_rate)),
              D::non_negative, "IRRIGATION RATE"));
  t.push_back(checked(f10("cow_water", 26, 3, "L/d", "water drunk by a milk cow", r(&V::cow_water)),
                      D::non_negative, "WATER OF A MILK COW"));
  t.push_back(checked(f10("goat_water", 26, 4, "L/d", "water drunk by a goat", r(&V::goat_water)),
                      D::non_negative, "WATER OF A GOAT"));
  t.push_back(
      checked(f10("beef_water", 26, 5, "L/d", "water drunk by beef cattle", r(&V::beef_water)),
              D::non_negative, "WATER OF BEEF CATTLE"));
  // Card 27
  t.push_back(checked(f10("leafy_vegetable_intake", 27, 1, "kg/yr",
                          "annual intake of leafy vegetables", r(&V::leafy_vegetable_intake)),
                      D::non_negative, "ANNUAL INTAKE OF LEAFY VEGETABLES"));
  t.push_back(checked(
      f10("produce_intake", 27, 2, "kg/yr", "annual intake of produce", r(&V::produce_intake)),
      D::non_negative, "ANNUAL INTAKE OF PRODUCE"));
  t.push_back(checked(
      f10("cow_milk_intake", 27, 3, "L/yr", "annual intake of cow's milk", r(&V::cow_milk_intake)),
      D::non_negative, "ANNUAL INTAKE OF COW'S MILK"));
  t.push_back(checked(f10("goat_milk_intake", 27, 4, "L/yr", "annual intake of goat's milk",
                          r(&V::goat_milk_intake)),
                      D::non_negative, "ANNUAL INTAKE OF GOAT'S MILK"));
  t.push_back(
      checked(f10("meat_intake", 27, 5, "kg/yr", "annual intake of meat", r(&V::meat_intake)),
              D::non_negative, "ANNUAL INTAKE OF MEAT"));
  t.push_back(checked(f10("drinking_water_intake", 27, 6, "L/yr", "annual intake of drinking water",
                          r(&V::drinking_water_intake)),
                      D::non_negative, "ANNUAL INTAKE OF DRINKING WATER"));
  t.push_back(
      checked(f10("fish_intake", 27, 7, "kg/yr", "annual intake of fish", r(&V::fish_intake)),
              D::non_negative, "ANNUAL INTAKE OF FISH"));
  t.push_back(
      checked(f10("soil_intake", 27, 8, "kg/yr", "annual intake of soil", r(&V::soil_intake)),
              D::non_negative, "ANNUAL INTAKE OF SOIL"));
  // Card 28: six reals, then two integers in columns 61-65 and 66-70
  t.push_back(checked(f10("inhalation_rate", 28, 1, "m^3/yr", "annual inhalation rate of air",
                          r(&V::inhalation_rate)),
                      D::non_negative, "ANNUAL INHALATION RATE OF AIR"));
  t.push_back(checked(f10("onsite_population", 28, 2, "persons", "onsite resident population",
                          r(&V::onsite_population)),
                      D::non_negative, "ONSITE RESIDENT POPULATION"));
  t.push_back(checked(f10("local_population", 28, 3, "persons", "offsite local population",
                          r(&V::local_population)),
                      D::non_negative, "OFFSITE LOCAL POPULATION"));
  t.push_back(
      checked(f10("mixing_height", 28, 4, "m", "atmospheric mixing height", r(&V::mixing_height)),
              D::non_negative, "MIXING HEIGHT"));
  t.push_back(checked(
      f10("surface_roughness", 28, 5, "m", "surface roughness length", r(&V::surface_roughness)),
      D::non_negative, "SURFACE ROUGHNESS"));
  t.push_back(checked(
      f10("given_particulate_factor", 28, 6, "s/m^3",
          "atmospheric dispersion factor given on the deck", r(&V::given_particulate_factor)),
      D::non_negative, "GIVEN ATMOSPHERIC DISPERSION FACTOR"));
  // Items count in steps of five columns here, so 5 x 13 - 4 = 61 is the column right after the
  // sixth real. Item 7, the next number in sequence, would give columns 31 to 35, inside the
  // fourth real.
  t.push_back(i5("dispersion_option", 28, 13, "-", "atmospheric dispersion option 1 to 6",
                 &V::dispersion_option));
  t.push_back(i5("stability_class", 28, 14, "-", "atmospheric stability class 1 to 6 (A to F)",
                 &V::stability_class));

  // Block A
  const SlotName name{&S::nuclide_name};
  // Inventory mode and application mode each have their own kind of A card, and both begin with
  // the nuclide name in columns 1 to 8.
  t.push_back(name_field("nuclide_name", NC::a_inventory,
                         "name, 8 characters; RA-226, TH-230, U-234, PU-238, U-238 are radon "
                         "parents",
                         name));
  // One access object for each waste form and layer. The model holds an array over layers, each
  // with its slots, so field_ref applies the layer index first and the slot second.
  const LayerInventory abs_top{&Layers::absorbing_inventory, kTop};
  const LayerInventory abs_bottom{&Layers::absorbing_inventory, kBottom};
  const LayerInventory sol_top{&Layers::solidified_inventory, kTop};
  const LayerInventory sol_bottom{&Layers::solidified_inventory, kBottom};
  const LayerInventory met_top{&Layers::metal_inventory, kTop};
  const LayerInventory met_bottom{&Layers::metal_inventory, kBottom};
  // Shared by the six inventories. The card gives the amount before the split, so a value looked
  // up in the model after it need not equal the one on the deck.
  constexpr std::string_view kSplit = "split with the active layer after the inventory table";
  t.push_back(checked(nf10("absorbing_inventory_top", NC::a_inventory, 1, "Bq",
                           "absorbing material in the top layer", abs_top, kSplit),
                      D::non_negative, "ABSORBING MATERIAL IN THE TOP LAYER"));
  t.push_back(checked(nf10("absorbing_inventory_bottom", NC::a_inventory, 2, "Bq",
                           "absorbing material in the bottom layer", abs_bottom, kSplit),
                      D::non_negative, "ABSORBING MATERIAL IN THE BOTTOM LAYER"));
  t.push_back(checked(nf10("solidified_inventory_top", NC::a_inventory, 3, "Bq",
                           "solidified waste in the top layer", sol_top, kSplit),
                      D::non_negative, "SOLIDIFIED WASTE IN THE TOP LAYER"));
  t.push_back(checked(nf10("solidified_inventory_bottom", NC::a_inventory, 4, "Bq",
                           "solidified waste in the bottom layer", sol_bottom, kSplit),
                      D::non_negative, "SOLIDIFIED WASTE IN THE BOTTOM LAYER"));
  t.push_back(checked(nf10("metal_inventory_top", NC::a_inventory, 5, "Bq",
                           "activated metals in the top layer", met_top, kSplit),
                      D::non_negative, "ACTIVATED METALS IN THE TOP LAYER"));
  t.push_back(checked(nf10("metal_inventory_bottom", NC::a_inventory, 6, "Bq",
                           "activated metals in the bottom layer", met_bottom, kSplit),
                      D::non_negative, "ACTIVATED METALS IN THE BOTTOM LAYER"));
  // A name of its own is needed because the table is searched by name, although the text goes to
  // the same slot member as on the inventory card.
  t.push_back(name_field("nuclide_name_application", NC::a_application,
                         "name, as on the inventory card", name));
  // Takes columns 11 to 20, where the inventory kind of A card has absorbing_inventory_top. The
  // rate is stored as application_rate and, by the note, serves as that inventory as well.
  t.push_back(checked(nf10("application_rate", NC::a_application, 1, "Bq/yr",
                           "annual agricultural application rate", SlotReal{&S::application_rate},
                           "also the top-layer absorbing inventory, then split"),
                      D::non_negative, "APPLICATION RATE"));
  // Block B
  t.push_back(name_field("nuclide_name_chars", NC::b1,
                         "name as eight single characters; gives the mass number",
                         SlotName{&S::nuclide_name_chars}, "8A1"));
  t.push_back(checked(nf10("decay_constant", NC::b1, 1, "1/yr", "radioactive decay constant",
                           SlotReal{&S::decay_constant}),
                      D::non_negative, "DECAY CONSTANT"));
  t.push_back(checked(
      nf10("solubility", NC::b1, 2, "mg/L", "solubility limit in water", SlotReal{&S::solubility}),
      D::non_negative, "SOLUBILITY"));
  t.push_back(
      checked(nf10("air_retention", NC::b1, 3, "-", "retention on plants of deposition from air",
                   SlotReal{&S::air_retention}),
              D::fraction, "RETENTION FROM AIR"));
  t.push_back(
      checked(nf10("water_retention", NC::b1, 4, "-", "retention on plants of irrigation water",
                   SlotReal{&S::water_retention}),
              D::fraction, "RETENTION FROM WATER"));
  t.push_back(checked(
      nf10("residual_conversion_factor", NC::b1, 5, "per Bq",
           "health effects per Bq of residual activity", SlotReal{&S::residual_conversion_factor}),
      D::non_negative, "RESIDUAL CONVERSION FACTOR"));
  // B2, B3 and the C cards all lead to the same slot name, while B1 has nuclide_name_chars to
  // itself. A reader that stores each card in turn therefore overwrites the name again and again.
  t.push_back(name_field("nuclide_name_b2", NC::b2, "name", name));
  // The index into kd equals the item on the card: 1 surface, 2 waste, 3 vertical path, 4 aquifer.
  // The two must stay in step, or a coefficient would end up on the wrong path without any
  // message.
  t.push_back(checked(nf10("kd_surface", NC::b2, 1, "mL/g",
                           "distribution coefficient, surface soil", SlotKd{&S::kd, 1}),
                      D::non_negative, "DISTRIBUTION COEFFICIENT (SURFACE)"));
  t.push_back(checked(
      nf10("kd_waste", NC::b2, 2, "mL/g", "distribution coefficient, waste", SlotKd{&S::kd, 2}),
      D::non_negative, "DISTRIBUTION COEFFICIENT (WASTE)"));
  t.push_back(
      checked(nf10("kd_vertical", NC::b2, 3, "mL/g",
                   "distribution coefficient, vertical path to the aquifer", SlotKd{&S::kd, 3}),
              D::non_negative, "DISTRIBUTION COEFFICIENT (VERTICAL)"));
  t.push_back(checked(
      nf10("kd_aquifer", NC::b2, 4, "mL/g", "distribution coefficient, aquifer", SlotKd{&S::kd, 4}),
      D::non_negative, "DISTRIBUTION COEFFICIENT (AQUIFER)"));
  t.push_back(name_field("nuclide_name_b3", NC::b3, "name", name));
  t.push_back(checked(
      nf10("soil_to_leafy_transfer", NC::b3, 1, "-", "soil-to-plant transfer, leafy vegetables",
           SlotReal{&S::soil_to_leafy_transfer}),
      D::non_negative, "SOIL-TO-PLANT TRANSFER (LEAFY VEGETABLES)"));
  t.push_back(checked(nf10("soil_to_reproductive_transfer", NC::b3, 2, "-",
                           "soil-to-plant transfer, reproductive crops (produce)",
                           SlotReal{&S::soil_to_reproductive_transfer}),
                      D::non_negative, "SOIL-TO-PLANT TRANSFER (PRODUCE)"));
  t.push_back(checked(nf10("cow_milk_transfer", NC::b3, 3, "d/L", "feed-to-cow's-milk transfer",
                           SlotReal{&S::cow_milk_transfer}),
                      D::non_negative, "FEED-TO-COW'S-MILK TRANSFER"));
  t.push_back(checked(nf10("goat_milk_transfer", NC::b3, 4, "d/L", "feed-to-goat's-milk transfer",
                           SlotReal{&S::goat_milk_transfer}),
                      D::non_negative, "FEED-TO-GOAT'S-MILK TRANSFER"));
  t.push_back(checked(nf10("meat_transfer", NC::b3, 5, "d/kg", "feed-to-meat transfer",
                           SlotReal{&S::meat_transfer}),
                      D::non_negative, "FEED-TO-MEAT TRANSFER"));
  t.push_back(checked(nf10("water_fish_transfer", NC::b3, 6, "L/kg",
                           "water-to-fish bioaccumulation", SlotReal{&S::water_fish_transfer}),
                      D::non_negative, "WATER-TO-FISH TRANSFER"));
  // Block C
  t.push_back(name_field("nuclide_name_c1", NC::c1, "name", name));
  // The effect number is 1 for C1, 2 for C2 and 3 for C3. It is the index under which the factors
  // are stored, so it has to go with the card named beside it.
  add_risk_card(t, NC::c1, 1, "fatal_cancer", "fatal cancers", "FATAL CANCER");
  t.push_back(name_field("nuclide_name_c2", NC::c2, "name", name));
  add_risk_card(t, NC::c2, 2, "cancer_incidence", "cancer incidence", "CANCER INCIDENCE");
  t.push_back(name_field("nuclide_name_c3", NC::c3, "name", name));
  add_risk_card(t, NC::c3, 3, "genetic", "genetic effects", "GENETIC EFFECT");
  // C4 is the last card of a nuclide in deck order, see nuclide_card_line, so its name is the one
  // left in the slot.
  t.push_back(name_field("nuclide_name_c4", NC::c4, "name; the name the slot keeps", name));
  // C4 uses two of the four places of its format: columns 12 to 22 and 25 to 35.
  t.push_back(checked(
      e11("shallow_exposure_coefficient", NC::c4, 1, "-",
          "external exposure of a thin surface layer", SlotReal{&S::shallow_exposure_coefficient}),
      D::non_negative, "SHALLOW EXPOSURE COEFFICIENT"));
  t.push_back(checked(e11("deep_exposure_coefficient", NC::c4, 2, "-",
                          "external exposure of an infinitely thick layer",
                          SlotReal{&S::deep_exposure_coefficient}),
                      D::non_negative, "DEEP EXPOSURE COEFFICIENT"));
  // The names and texts are views of string literals or of the strings kept by add_risk_card, so
  // they stay valid after this function returns.
  return t;
}

// Gives, for example, "card 2, field nuclide_count (columns 6-10, I5)", so that an error message
// tells where on the deck to look.
std::string describe(const DeckField& f) {
  return card_label(f) + ", field " + std::string(f.name) + " (columns " +
         std::to_string(f.first_column) + "-" + std::to_string(f.last_column) + ", " +
         std::string(f.edit) + ")";
}

// The value arrives as text, so one function serves floats, integers and names. Because it does
// not return, the callers go on after it as if the test had passed.
[[noreturn]] void does_not_fit(const DeckField& f, std::string_view value, std::string_view why) {
  throw DeckFieldError(describe(f) + ": " + std::string(why) + ": \"" + std::string(value) + "\"");
}

// The text must not be longer than width: the subtraction is unsigned and would wrap to a huge
// count. Each caller has tested the width by then. "12" at width 5 becomes three blanks and "12".
std::string right_justified(const std::string& text, int width) {
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// Reads with the field's own decimals and scale factor, so the test covers implied decimals and
// scaling as well as the digits. The reason for a failure is dropped, since field_text just goes
// on to its next candidate.
bool reads_back(const DeckField& f, const std::string& text, float& read) {
  std::string why;
  return records::read_real_field(text, f.digits(), f.scale_factor, read, why);
}

// The exponent without '+' and leading zeros: "1.5E-07" -> "1.5E-7".
std::string short_exponent(std::string s) {
  // std::to_chars writes a small e and the printf forms a capital E, so both are looked for. The
  // result has a capital E, the only one with_point_and_exponent looks for.
  const auto e = s.find_first_of("eE");
  if (e == std::string::npos) return s;
  std::string mantissa = s.substr(0, e);
  std::string exponent = s.substr(e + 1);
  bool negative = false;
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    // A minus is kept and a plus dropped, so "1E+20" becomes "1E20". The loop after it leaves at
    // least one digit, so an exponent of "+00" becomes "0" and not an empty text.
    negative = exponent[0] == '-';
    exponent.erase(0, 1);
  }
  while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
  // A column saved here can hold one more significant digit: "1.23457E-5" fills ten columns, while
  // "1.23457E-05" would need eleven.
  return mantissa + "E" + (negative ? "-" : "") + exponent;
}

// A decimal point in the mantissa (where d is not 0) and an exponent (under a scale
// factor), so that the field reads as written.
std::string with_point_and_exponent(std::string s, bool point_needed, bool exponent_needed) {
  // The number is split at the E so that a point lands at the end of the mantissa and not behind
  // the exponent: "1E20" becomes "1.E20".
  const auto e = s.find('E');
  std::string mantissa = e == std::string::npos ? s : s.substr(0, e);
  std::string exponent = e == std::string::npos ? std::string() : s.substr(e);
  // Without a point, a format with d decimals takes the last d digits as decimals: "15" under
  // E11.4 would be read as 0.0015.
  if (point_needed && mantissa.find('.') == std::string::npos) mantissa += ".";
  // Under a scale factor of 1 a number without an exponent is divided by 10 on reading, so "1.5"
  // would come back as 0.15. Any exponent, even E0, switches the scaling off.
  if (exponent.empty() && exponent_needed) exponent = "E0";
  return mantissa + exponent;
}

// The order is a ranking, as field_text takes the first text that reads back exactly: shortest
// exact forms first, then rounded ones from nine significant digits down to one. Nine digits tell
// any two floats apart, so more would gain nothing. The list may hold duplicates and texts too
// long for the field; the caller passes over those.
std::vector<std::string> real_candidates(float v) {
  std::vector<std::string> out;
  std::array<char, 64> buf{};
  for (const auto form :
       {std::chars_format::general, std::chars_format::scientific, std::chars_format::fixed}) {
    // Without a precision, to_chars gives the fewest digits that still read back as the same
    // float. The three layouts differ in length: 12345678 takes 8 characters in fixed form, but 11
    // as "1.2345678E7", too many for a field of ten columns.
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, form);
    // A form that overflows the buffer is left out. The text ends at res.ptr, since to_chars
    // writes no terminating null.
    if (res.ec == std::errc{}) out.emplace_back(buf.data(), res.ptr);
  }
  // Then ever fewer significant digits, for a value the width cannot hold exactly.
  for (int p = 9; p >= 1; --p) {
    // %E puts one digit before the point, so p - 1 after it make p significant digits, while %G
    // counts them itself. For two thirds and p = 3 the two are "6.67E-01" and "0.667".
    std::snprintf(buf.data(), buf.size(), "%.*E", p - 1, static_cast<double>(v));
    out.emplace_back(buf.data());
    std::snprintf(buf.data(), buf.size(), "%.*G", p, static_cast<double>(v));
    out.emplace_back(buf.data());
  }
  return out;
}

// Lists the cards in deck order: 28 run-wide cards and nine kinds of nuclide card. A nuclide kind
// is listed once here, however many nuclides a deck has.
std::vector<DeckCard> make_cards() {
  std::vector<DeckCard> cards;
  for (int c = 1; c <= 28; ++c) {
    // The default suits the cards of reals; the tests after it replace it for the text cards, the
    // integer cards 2 and 3, and card 28. No card meets two of the tests, so their order does not
    // matter.
    std::string_view format = "(8F10.0)";
    if (c == 1 || (c >= 5 && c <= 11)) format = "(A80)";
    if (c == 2 || c == 3) format = "(16I5)";
    if (c == 28) format = "(6F10.0,2I5)";
    cards.push_back({c, NC::none, format, card_subject(c)});
  }
  // The format of a nuclide card must agree with the helper that sets its columns: nf10 for the
  // seven F10.0 values and e11 for the 1P cards.
  cards.push_back({0, NC::a_inventory, "(A8,2X,7F10.0)", "inventories (inventory mode)"});
  cards.push_back({0, NC::a_application, "(A8,2X,7F10.0)", "application rate (application mode)"});
  // 8A1 takes the same eight columns as A8, only as single characters, so the values stand where
  // they do on B2 and B3.
  cards.push_back({0, NC::b1, "(8A1,2X,7F10.0)", "decay, solubility, retention"});
  cards.push_back({0, NC::b2, "(A8,2X,7F10.0)", "distribution coefficients"});
  cards.push_back({0, NC::b3, "(A8,2X,7F10.0)", "transfer coefficients"});
  cards.push_back({0, NC::c1, "(A8,3X,4(1P,E11.4,2X))", "fatal cancer risk factors"});
  cards.push_back({0, NC::c2, "(A8,3X,4(1P,E11.4,2X))", "cancer incidence risk factors"});
  cards.push_back({0, NC::c3, "(A8,3X,4(1P,E11.4,2X))", "genetic effect risk factors"});
  cards.push_back({0, NC::c4, "(A8,3X,4(1P,E11.4,2X))", "external exposure coefficients"});
  return cards;
}

}  // namespace

// Built at the first call and not changed afterwards, so the span stays valid for the rest of the
// run.
std::span<const DeckCard> deck_cards() {
  static const std::vector<DeckCard> cards = make_cards();
  return cards;
}

// Number and kind are compared together: run-wide cards share the kind none and nuclide cards the
// number 0, so either one alone would mix the fields of several cards.
std::vector<const DeckField*> fields_of_card(const DeckCard& card) {
  std::vector<const DeckField*> fields;
  for (const DeckField& f : deck_fields())
    if (f.card == card.card && f.nuclide_card == card.nuclide_card) fields.push_back(&f);
  // Puts the fields in reading order, however make_fields lists them, by moving pointers and not
  // the table. No two fields of a card start in the same column, so the result is fixed although
  // std::sort is not stable.
  std::sort(fields.begin(), fields.end(), [](const DeckField* a, const DeckField* b) {
    return a->first_column < b->first_column;
  });
  return fields;
}

// States the bounds as a hint on what may be entered; domain_rule states them as a complaint about
// one value. A new FieldDomain needs a case in both and in in_domain.
std::string_view domain_text(FieldDomain domain) {
  switch (domain) {
    case D::unchecked:
      return "";
    case D::any:
      return "any value";
    case D::non_negative:
      return "0 or more";
    case D::fraction:
      return "0 to 1";
    case D::at_most_one:
      return "at most 1";
  }
  return "";
}

bool in_domain(FieldDomain domain, float value) {
  // Each test is written so that it fails for a value that is not a number.
  if (domain == D::unchecked) return true;
  // This line also stops infinities: without it plus infinity would pass D::non_negative and minus
  // infinity would pass D::at_most_one.
  if (!std::isfinite(value)) return false;
  switch (domain) {
    case D::unchecked:
    case D::any:
      return true;
    case D::non_negative:
      return value >= 0.0f;
    case D::fraction:
      return value >= 0.0f && value <= 1.0f;
    case D::at_most_one:
      return value <= 1.0f;
  }
  return false;
}

// Meant for a value that in_domain has refused. Whether it is finite is settled first, so that
// minus infinity is not merely called negative. A finite value cannot fail D::any, which is why
// that case has no wording of its own.
std::string_view domain_rule(FieldDomain domain, float value) {
  if (!std::isfinite(value)) return "MUST BE A NUMBER";
  switch (domain) {
    case D::unchecked:
    case D::any:
      return "MUST BE A NUMBER";
    case D::non_negative:
      return "MUST NOT BE NEGATIVE";
    case D::fraction:
      return "MUST LIE BETWEEN 0 AND 1";
    case D::at_most_one:
      return "MUST NOT EXCEED 1";
  }
  return "MUST BE A NUMBER";
}

// Gives 0 for F10.0 and 4 for E11.4; I5, A80 and 8A1 have no point and give 0. What follows the
// point must be digits only, since each character is turned into a number without a test.
int DeckField::digits() const {
  const auto point = edit.find('.');
  if (point == std::string_view::npos) return 0;
  int d = 0;
  for (std::size_t i = point + 1; i < edit.size(); ++i) d = d * 10 + (edit[i] - '0');
  return d;
}

// The table is filled at the first call, once even if several threads call together. It does not
// change later, so pointers to its fields can be kept.
std::span<const DeckField> deck_fields() {
  static const std::vector<DeckField> fields = make_fields();
  return fields;
}

// Compares whole names, case included, from the start of the table. An unknown name gives nullptr,
// for callers that can go on without the field; deck_field is for those that cannot.
const DeckField* find_deck_field(std::string_view name) {
  for (const DeckField& f : deck_fields())
    if (f.name == name) return &f;
  return nullptr;
}

const DeckField& deck_field(std::string_view name) {
  if (const DeckField* f = find_deck_field(name)) return *f;
  throw DeckFieldError("the deck has no field named \"" + std::string(name) + "\"");
}

// The kind none gives an empty label, so card_label first asks whether the field is on a nuclide
// card at all.
std::string_view nuclide_card_label(NuclideCard card) {
  switch (card) {
    case NC::none:
      return "";
    case NC::a_inventory:
      return "A";
    case NC::a_application:
      return "A (application mode)";
    case NC::b1:
      return "B1";
    case NC::b2:
      return "B2";
    case NC::b3:
      return "B3";
    case NC::c1:
      return "C1";
    case NC::c2:
      return "C2";
    case NC::c3:
      return "C3";
    case NC::c4:
      return "C4";
  }
  return "";
}

// Gives "card 12" for a run-wide field and "nuclide card B1" for a nuclide field, whose card
// number of 0 would tell a user nothing.
std::string card_label(const DeckField& field) {
  if (!field.is_nuclide_field()) return "card " + std::to_string(field.card);
  return "nuclide card " + std::string(nuclide_card_label(field.nuclide_card));
}

int nuclide_card_line(NuclideCard card, int count, int n) {
  switch (card) {
    case NC::none:
      return 0;
    case NC::a_inventory:
    case NC::a_application:
      return 28 + n;
    case NC::b1:
      return 28 + count + 3 * (n - 1) + 1;
    case NC::b2:
      return 28 + count + 3 * (n - 1) + 2;
    case NC::b3:
      return 28 + count + 3 * (n - 1) + 3;
    case NC::c1:
      return 28 + 4 * count + 4 * (n - 1) + 1;
    case NC::c2:
      return 28 + 4 * count + 4 * (n - 1) + 2;
    case NC::c3:
      return 28 + 4 * count + 4 * (n - 1) + 3;
    case NC::c4:
      return 28 + 4 * count + 4 * (n - 1) + 4;
  }
  return 0;
}

// Finds the text by trial: candidates are put into deck form, read back and compared with the
// value. If none that fits is exact, the nearest is returned without an error, so the value read
// from the deck can differ slightly from the one given here.
std::string field_text(const DeckField& f, float value) {
  if (f.kind == FieldKind::integer) {
    // 2.5 is refused and 12.0 goes on as 12. The bound of 1.0e9 keeps the cast below within the
    // range of int; whether the number fits the columns is left to the integer overload.
    if (!std::isfinite(value) || value != std::nearbyint(value) || std::fabs(value) > 1.0e9f) {
      std::array<char, 32> buf{};
      std::snprintf(buf.data(), buf.size(), "%.9G", static_cast<double>(value));
      does_not_fit(f, buf.data(), "an integer field needs a whole number");
    }
    // The integer overload comes back to this one only for a real field, so the two cannot call
    // each other without end.
    return field_text(f, static_cast<int>(value));
  }
  if (f.kind == FieldKind::text) does_not_fit(f, "(a number)", "a text field holds no number");
  if (!std::isfinite(value)) {
    std::array<char, 32> buf{};
    std::snprintf(buf.data(), buf.size(), "%G", static_cast<double>(value));
    does_not_fit(f, buf.data(), "the deck holds only finite numbers");
  }
  const bool exponent_needed = f.scale_factor != 0;
  std::string best;
  float best_error = 0.0f;
  // For example, 1.2345679E-5 in F10.0 needs 12 columns in its shortest exact form. Rounding to
  // nine, eight or seven digits is still too long, and six digits give "1.23457E-5", which fills
  // the ten columns and is kept as the best.
  for (const std::string& raw : real_candidates(value)) {
    std::string text =
        with_point_and_exponent(short_exponent(raw), f.digits() != 0, exponent_needed);
    if (static_cast<int>(text.size()) > f.width()) continue;
    float read = 0.0f;
    if (!reads_back(f, text, read)) continue;
    // An exact match ends the search at once, so an exact text that fits is not replaced by a
    // rounded one.
    if (read == value) return right_justified(text, f.width());
    const float error = std::fabs(read - value);
    // The test is strict, so of two candidates with equal error the earlier stays, and that one
    // comes from the higher rank.
    if (best.empty() || error < best_error) {
      best = text;
      best_error = error;
    }
  }
  if (best.empty()) {
    std::array<char, 32> buf{};
    std::snprintf(buf.data(), buf.size(), "%.9G", static_cast<double>(value));
    does_not_fit(f, buf.data(), "the value does not fit the field");
  }
  return right_justified(best, f.width());
}

// An integer meant for a real field takes the float path and gets its layout. Above 16777216 not
// every integer is a float, and the nearest one is written.
std::string field_text(const DeckField& f, int value) {
  if (f.kind == FieldKind::text) does_not_fit(f, std::to_string(value), "a text field");
  if (f.kind == FieldKind::real) return field_text(f, static_cast<float>(value));
  const std::string text = std::to_string(value);
  // A minus sign takes a column too, so I5 holds -9999 to 99999.
  if (static_cast<int>(text.size()) > f.width())
    does_not_fit(f, text, "the value does not fit the field");
  return right_justified(text, f.width());
}

// Text stands at the left and is filled with blanks to the full width, while numbers stand at the
// right. Text that is too long is refused and not cut, and an empty text gives a blank field.
std::string field_text(const DeckField& f, std::string_view text) {
  if (f.kind != FieldKind::text) does_not_fit(f, text, "a numeric field holds no text");
  if (static_cast<int>(text.size()) > f.width())
    does_not_fit(f, text, "the text is longer than the field");
  // A line end inside a field would split the card in two and shift the cards after it by a line,
  // so the reader would take them for other cards.
  for (const char c : text)
    if (c == '\n' || c == '\r') does_not_fit(f, text, "a field holds no line end");
  return std::string(text) + std::string(static_cast<std::size_t>(f.width()) - text.size(), ' ');
}

namespace {
// The text must have the field's full width, as field_text returns it; then the old content is
// replaced entirely and no other column changes. A short line is first extended with blanks, so
// fields can be written in any order, and a longer line keeps its tail.
void put(std::string& line, const DeckField& f, const std::string& text) {
  const auto end = static_cast<std::size_t>(f.last_column);
  if (line.size() < end) line.resize(end, ' ');
  line.replace(static_cast<std::size_t>(f.first_column - 1), text.size(), text);
}
}  // namespace

// The text is made before the line is touched, so a value that is refused leaves the line as it
// was. The same holds for the two overloads below.
void write_field(std::string& line, const DeckField& field, float value) {
  put(line, field, field_text(field, value));
}
void write_field(std::string& line, const DeckField& field, int value) {
  put(line, field, field_text(field, value));
}
void write_field(std::string& line, const DeckField& field, std::string_view text) {
  put(line, field, field_text(field, text));
}

// Gives the place where the value of a field lives: a pointer to a number, a span over characters,
// or monostate for a field that is not stored. The slot matters for nuclide fields only; for
// run-wide fields it is ignored.
FieldRef field_ref(const DeckField& field, DeckModel m, int slot) {
  const auto n = static_cast<std::size_t>(slot);
  // Has one overload for each access type. std::visit needs them all, so a new kind of access does
  // not compile until it is handled here.
  struct Visitor {
    DeckModel& m;
    std::size_t n;
    FieldRef operator()(const NotStored&) const { return std::monostate{}; }
    FieldRef operator()(const RunWideInt& a) const { return &(m.values.*a.member); }
    FieldRef operator()(const RunWideReal& a) const { return &(m.values.*a.member); }
    FieldRef operator()(const RunWideRealElement& a) const {
      // The index comes from make_fields, 1 to 3, and is used as it stands, without subtracting 1.
      // The same holds for kd, effect and pathway below.
      return &(m.values.*a.member)[static_cast<std::size_t>(a.index)];
    }
    FieldRef operator()(const RunWideText& a) const {
      auto& text = m.values.*a.member;
      return std::span<char>(text.data(), text.size());
    }
    FieldRef operator()(const GeometryReal& a) const { return &(m.layers.geometry.*a.member); }
    FieldRef operator()(const SlotReal& a) const { return &(m.slots.*a.member).at(n); }
    FieldRef operator()(const SlotKd& a) const {
      return &(m.slots.*a.member).at(n)[static_cast<std::size_t>(a.index)];
    }
    FieldRef operator()(const SlotRisk& a) const {
      // The slot comes first, then the effect, then the pathway, the order in which add_risk_card
      // numbers them.
      return &(m.slots.*a.member)
                  .at(n)[static_cast<std::size_t>(a.effect)][static_cast<std::size_t>(a.pathway)];
    }
    FieldRef operator()(const SlotName& a) const {
      auto& name = (m.slots.*a.member).at(n).chars;
      return std::span<char>(name.data(), name.size());
    }
    FieldRef operator()(const LayerInventory& a) const {
      // Here the layer comes before the slot, unlike the slot tables above, where the slot is the
      // first index.
      return &(m.layers.*a.member)[static_cast<std::size_t>(a.layer)].at(n);
    }
  };
  // Slots are numbered from 1, so 0 is refused. The test runs before the visit because a negative
  // slot has become a huge index in n by now.
  if (field.is_nuclide_field() && (slot < 1 || slot > kMaxSlots))
    throw DeckFieldError(describe(field) + ": slot " + std::to_string(slot) + " outside 1.." +
                         std::to_string(kMaxSlots));
  return std::visit(Visitor{m, n}, field.access);
}

}  // namespace kem
