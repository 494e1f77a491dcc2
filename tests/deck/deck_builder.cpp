/*
 * Composes fixed-column card decks from named fields and text values, and runs the deck reader on
 * the result. A table maps each name to a card and columns; the constructor blanks the cards and
 * writes the defaults through the same set() that tests use for their changes. Nuclides and extra
 * lines are kept apart until lines() puts everything in reading order. read_deck() takes such text
 * through a real file, and returns the values read, the way reading ended and the report, split
 * into lines.
 */
#include "deck/deck_builder.h"

#include <stdexcept>

#include "deck/deck_reader.h"
#include "deck/mass_numbers.h"
#include "deck/occupancy_factor.h"
#include "records/errors.h"
#include "records/input_unit.h"
#include "records/output_unit.h"
#include "support/test_support.h"

namespace kem::test {
namespace {

// Where a named field stands: its card, its first column and its width.
struct Field {
  std::string_view name;
  // Cards and columns both count from 1. The card number indexes cards_ directly, while set()
  // takes one off the column.
  int card;
  int column;
  int width;
};

// Items count from 1 and are ten columns wide: item 3 stands in columns 21 to 30, and item 8 ends
// at column 80.
constexpr Field real(std::string_view name, int card, int item) {
  return {name, card, 10 * item - 9, 10};
}
// Five columns per item, so item 3 stands in columns 11 to 15. Card 28 mixes both kinds: six reals
// up to column 60, then two integers at 61 and 66.
constexpr Field integer(std::string_view name, int card, int item) {
  return {name, card, 5 * item - 4, 5};
}

// Written independently of the reader, from the card layouts of the deck reference.
constexpr Field kFields[] = {
    {"run_title", 1, 1, 80},
    integer("simulation_years", 2, 1),
    integer("nuclide_count", 2, 2),
    integer("leaching_option", 2, 3),
    integer("failure_start_year", 2, 4),
    integer("failure_end_year", 2, 5),
    integer("report_offset", 2, 6),
    integer("population_effect_years", 2, 7),
    integer("report_interval", 2, 8),
    integer("residence_start_year", 2, 9),
    integer("arrival_delay", 2, 10),
    integer("application_years", 2, 11),
    integer("climate_option", 2, 12),
    integer("stream_discharge_switch", 3, 1),
    integer("release_start_year", 3, 2),
    integer("release_end_year", 3, 3),
    real("failure_start_fraction", 4, 1),
    real("failure_end_fraction", 4, 2),
    real("irrigation_from_well", 4, 3),
    real("animal_water_from_well", 4, 4),
    real("drinking_from_well", 4, 5),
    real("irrigation_from_stream", 4, 6),
    real("animal_water_from_stream", 4, 7),
    real("drinking_from_stream", 4, 8),
    real("contamination_width", 12, 1),
    real("length_parallel", 12, 2),
    real("input_bottom_layer_thickness", 12, 3),
    real("input_top_layer_thickness", 12, 4),
    real("bottom_layer_porosity", 12, 5),
    real("bottom_layer_density", 12, 6),
    real("watershed_infiltration_fraction", 12, 7),
    real("degree_of_saturation", 13, 1),
    real("residual_saturation", 13, 2),
    real("hydraulic_conductivity", 13, 3),
    real("top_layer_slope", 13, 4),
    real("absorbing_release_fraction", 13, 5),
    real("solidified_release_fraction", 13, 6),
    real("metal_release_fraction", 13, 7),
    real("top_layer_permeability", 14, 1),
    real("slope_length", 14, 2),
    real("gravity_porosity", 14, 3),
    real("pellicular_porosity", 14, 4),
    real("upward_diffusivity", 14, 5),
    real("upward_conductivity", 14, 6),
    real("initial_pellicular_deficit", 14, 7),
    real("initial_gravity_deficit", 14, 8),
    real("waste_to_aquifer_distance", 15, 1),
    real("groundwater_velocity", 15, 2),
    real("aquifer_thickness", 15, 3),
    real("aquifer_dispersion_angle", 15, 4),
    real("aquifer_porosity", 15, 5),
    real("porosity_below_waste", 15, 6),
    real("conductivity_below_waste", 15, 7),
    real("density_below_waste", 16, 1),
    real("card16_item2", 16, 2),
    real("well_to_stream_distance", 16, 3),
    real("local_well_distance", 16, 4),
    real("gravitational_fall_velocity", 17, 1),
    real("wind_speed", 17, 2),
    real("deposition_velocity", 17, 3),
    real("wind_toward_population_fraction", 17, 4),
    real("resuspension_p1", 17, 5),
    real("resuspension_p2", 17, 6),
    real("resuspension_p3", 17, 7),
    real("mechanical_dust_loading", 17, 8),
    real("radon_emanation", 18, 1),
    real("basement_depth", 18, 2),
    real("floor_thickness", 18, 3),
    real("floor_porosity", 18, 4),
    real("crack_length", 18, 5),
    real("basement_pressure_drop", 18, 6),
    real("crack_width", 19, 1),
    real("air_exchange_rate", 19, 2),
    real("basement_floor_area", 19, 3),
    real("indoor_fraction", 19, 4),
    real("outdoor_fraction", 19, 5),
    real("usle_rainfall", 20, 1),
    real("usle_erodibility", 20, 2),
    real("usle_slope_factor", 20, 3),
    real("usle_cover_factor", 20, 4),
    real("usle_control_factor", 20, 5),
    real("sediment_delivery_ratio", 20, 6),
    real("soil_porosity", 21, 1),
    real("soil_bulk_density", 21, 2),
    real("stream_flow_rate", 21, 3),
    real("active_soil_depth", 21, 4),
    real("annual_precipitation", 22, 1),
    real("deep_infiltration_fraction", 22, 2),
    real("runoff_fraction_top", 22, 3),
    real("runoff_fraction_natural", 22, 4),
    real("grass_productivity", 23, 1),
    real("vegetation_productivity", 23, 2),
    real("weathering_constant", 23, 3),
    real("grass_exposure_period", 23, 4),
    real("crop_exposure_period", 23, 5),
    real("root_depth", 23, 6),
    real("pasture_holdup", 24, 1),
    real("stored_feed_holdup", 24, 2),
    real("leafy_holdup", 24, 3),
    real("produce_holdup", 24, 4),
    real("card24_item5", 24, 5),
    real("card24_item6", 24, 6),
    real("grazing_fraction", 24, 7),
    real("fresh_feed_fraction", 24, 8),
    real("cattle_feed", 25, 1),
    real("goat_feed", 25, 2),
    real("feed_to_receptor_time", 25, 3),
    real("card25_item4", 25, 4),
    real("slaughter_time", 25, 5),
    real("absolute_humidity", 25, 6),
    real("c14_equilibrium_ratio", 25, 7),
    real("irrigated_fraction", 26, 1),
    real("irrigation_rate", 26, 2),
    real("cow_water", 26, 3),
    real("goat_water", 26, 4),
    real("beef_water", 26, 5),
    real("leafy_vegetable_intake", 27, 1),
    real("produce_intake", 27, 2),
    real("cow_milk_intake", 27, 3),
    real("goat_milk_intake", 27, 4),
    real("meat_intake", 27, 5),
    real("drinking_water_intake", 27, 6),
    real("fish_intake", 27, 7),
    real("soil_intake", 27, 8),
    real("inhalation_rate", 28, 1),
    real("onsite_population", 28, 2),
    real("local_population", 28, 3),
    real("mixing_height", 28, 4),
    real("surface_roughness", 28, 5),
    real("given_particulate_factor", 28, 6),
    {"dispersion_option", 28, 61, 5},
    {"stability_class", 28, 66, 5},
};

// The default deck: a small yard with a house, no radon parent.
constexpr std::pair<std::string_view, std::string_view> kDefaults[] = {
    {"simulation_years", "20"},
    {"leaching_option", "1"},
    {"population_effect_years", "25"},
    {"report_interval", "5"},
    {"climate_option", "2"},
    {"release_end_year", "5"},
    {"irrigation_from_well", "0.6"},
    {"animal_water_from_well", "0.4"},
    {"drinking_from_well", "0.8"},
    {"irrigation_from_stream", "0.4"},
    {"animal_water_from_stream", "0.6"},
    {"drinking_from_stream", "0.2"},
    {"contamination_width", "20.0"},
    {"length_parallel", "40.0"},
    {"input_bottom_layer_thickness", "1.5"},
    {"input_top_layer_thickness", "0.5"},
    {"bottom_layer_porosity", "0.35"},
    {"bottom_layer_density", "1.6"},
    {"watershed_infiltration_fraction", "0.2"},
    {"residual_saturation", "0.08"},
    {"hydraulic_conductivity", "5.0"},
    {"top_layer_slope", "0.02"},
    {"absorbing_release_fraction", "0.01"},
    {"solidified_release_fraction", "1.0E-03"},
    {"metal_release_fraction", "2.0E-04"},
    {"top_layer_permeability", "1.0E-03"},
    {"slope_length", "40.0"},
    {"gravity_porosity", "0.1"},
    {"pellicular_porosity", "0.2"},
    {"upward_diffusivity", "4.0E-05"},
    {"upward_conductivity", "1.0E-06"},
    {"initial_pellicular_deficit", "0.1"},
    {"initial_gravity_deficit", "0.3"},
    {"waste_to_aquifer_distance", "8.0"},
    {"groundwater_velocity", "25.0"},
    {"aquifer_thickness", "10.0"},
    {"aquifer_dispersion_angle", "0.2"},
    {"aquifer_porosity", "0.3"},
    {"porosity_below_waste", "0.32"},
    {"conductivity_below_waste", "4.0"},
    {"density_below_waste", "1.7"},
    {"well_to_stream_distance", "600.0"},
    {"local_well_distance", "300.0"},
    {"gravitational_fall_velocity", "0.001"},
    {"wind_speed", "4.0"},
    {"deposition_velocity", "0.01"},
    {"wind_toward_population_fraction", "0.2"},
    {"resuspension_p1", "1.0E-05"},
    {"resuspension_p2", "-0.15"},
    {"resuspension_p3", "1.0E-09"},
    {"mechanical_dust_loading", "1.0E-04"},
    {"radon_emanation", "0.2"},
    {"basement_depth", "2.0"},
    {"floor_thickness", "0.1"},
    {"floor_porosity", "0.1"},
    {"crack_length", "20.0"},
    {"basement_pressure_drop", "-2.0"},
    {"crack_width", "0.005"},
    {"air_exchange_rate", "2.0E-04"},
    {"basement_floor_area", "100.0"},
    {"indoor_fraction", "0.6"},
    {"outdoor_fraction", "0.2"},
    {"usle_rainfall", "100.0"},
    {"usle_erodibility", "0.3"},
    {"usle_slope_factor", "0.4"},
    {"usle_cover_factor", "0.05"},
    {"usle_control_factor", "1.0"},
    {"sediment_delivery_ratio", "0.3"},
    {"soil_porosity", "0.4"},
    {"soil_bulk_density", "1.5"},
    {"stream_flow_rate", "3.0E+06"},
    {"active_soil_depth", "0.15"},
    {"annual_precipitation", "0.9"},
    {"deep_infiltration_fraction", "0.2"},
    {"runoff_fraction_top", "0.25"},
    {"runoff_fraction_natural", "0.2"},
    {"grass_productivity", "0.7"},
    {"vegetation_productivity", "2.0"},
    {"weathering_constant", "0.002"},
    {"grass_exposure_period", "720.0"},
    {"crop_exposure_period", "1440.0"},
    {"root_depth", "0.3"},
    {"stored_feed_holdup", "2160.0"},
    {"leafy_holdup", "24.0"},
    {"produce_holdup", "1440.0"},
    {"grazing_fraction", "0.5"},
    {"fresh_feed_fraction", "0.8"},
    {"cattle_feed", "50.0"},
    {"goat_feed", "6.0"},
    {"feed_to_receptor_time", "48.0"},
    {"slaughter_time", "480.0"},
    {"absolute_humidity", "8.0"},
    {"c14_equilibrium_ratio", "1.0"},
    {"irrigated_fraction", "0.3"},
    {"irrigation_rate", "0.1"},
    {"cow_water", "60.0"},
    {"goat_water", "8.0"},
    {"beef_water", "50.0"},
    {"leafy_vegetable_intake", "20.0"},
    {"produce_intake", "150.0"},
    {"cow_milk_intake", "100.0"},
    {"meat_intake", "70.0"},
    {"drinking_water_intake", "700.0"},
    {"fish_intake", "6.0"},
    {"soil_intake", "0.05"},
    {"inhalation_rate", "8000.0"},
    {"onsite_population", "4.0"},
    {"local_population", "1000.0"},
    {"mixing_height", "1000.0"},
    {"surface_roughness", "0.1"},
    {"dispersion_option", "1"},
    {"stability_class", "4"},
};

// Throws on an unknown name, so a misspelt field ends the test instead of leaving a default in
// place unnoticed. The reference stays valid because the table is static.
const Field& field_named(std::string_view name) {
  for (const Field& f : kFields)
    if (f.name == name) return f;
  throw std::invalid_argument("no deck field named " + std::string(name));
}

// Right-justified in `width` columns (text longer than the field is a test error).
std::string justified(std::string_view text, std::size_t width) {
  // Checked first because the subtraction below is unsigned and would wrap. Cutting the text
  // instead would put a different number on the card.
  if (text.size() > width)
    throw std::invalid_argument("too long for its field: " + std::string(text));
  return std::string(width - text.size(), ' ') + std::string(text);
}

// The name fills columns 1 to 8 and two blanks follow, so the values start at column 11, ten
// columns each. Names may have at most 8 characters, as the padding is an unsigned difference. The
// pointer range is half open, which lets arrays of different lengths share this function.
std::string real_fields(std::string_view name, const std::string* begin, const std::string* end) {
  std::string card = std::string(name) + std::string(8 - name.size(), ' ') + "  ";
  for (const std::string* f = begin; f != end; ++f) card += justified(*f, 10);
  return card;
}

// Wider layout than real_fields(): the name and three blanks take 11 columns, then each value has
// 11 columns and two blanks. Four values end at columns 22, 35, 48 and 61. The size is a parameter
// because a risk card has four values and an exposure card two.
template <std::size_t n>
std::string risk_fields(std::string_view name, const std::array<std::string, n>& values) {
  std::string card = std::string(name) + std::string(8 - name.size(), ' ') + "   ";
  for (const std::string& f : values) card += justified(f, 11) + "  ";
  return card;
}

// Takes blanks from the end only, since leading ones hold the fields in their columns. A blank
// card becomes an empty string.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

// A complete nuclide that a test can alter before add(). The values are text, so the deck shows
// exactly the digits written here, and a test can also put in something that is not a number.
TestNuclide TestNuclide::plain(std::string_view name) {
  TestNuclide n;
  n.name = std::string(name);
  n.inventory = {"1.0E+08", "1.0E+08", "0.", "0.", "0.", "0."};
  n.properties = {"0.023", "0.", "0.2", "0.25", "1.0E-12"};
  n.kd = {"100.0", "50.0", "50.0", "20.0"};
  n.transfer = {"0.05", "0.01", "0.003", "0.003", "0.01", "100.0"};
  // Three cards of four values; the exposure pair below makes a fourth card in the same layout.
  n.risk = {{{"1.0000E-09", "5.0000E-09", "1.0000E-11", "2.0000E-12"},
             {"1.5000E-09", "7.0000E-09", "1.5000E-11", "3.0000E-12"},
             {"2.0000E-10", "8.0000E-10", "2.0000E-12", "4.0000E-13"}}};
  n.exposure = {"1.0000E-02", "2.0000E-02"};
  return n;
}

DeckBuilder::DeckBuilder() {
  // Full width has to come first, because set() replaces columns in place and needs them to exist.
  // Index 0 is filled too but lines() starts at 1.
  for (auto& card : cards_) card.assign(80, ' ');
  set("run_title", "TEST DECK");
  // Cards 5 to 11 have no entry in the field table. The text is 12 characters long and replaces
  // 12, so the cards stay 80 wide.
  for (int c = 5; c <= 11; ++c) cards_[static_cast<std::size_t>(c)].replace(0, 12, "COMMENT CARD");
  // Fields without a default, such as degree_of_saturation, stay blank on the card.
  for (const auto& [name, value] : kDefaults) set(name, value);
}

// A later call for the same field overwrites the earlier one, and an empty text blanks a numeric
// field. For example, crack_length is item 5 of card 18, so "20.0" is padded to ten characters and
// written from column 41.
DeckBuilder& DeckBuilder::set(std::string_view name, std::string_view text) {
  const Field& f = field_named(name);
  std::string& card = cards_[static_cast<std::size_t>(f.card)];
  // The title is the exception: left-justified and padded to the full card. It may have at most 80
  // characters, since this padding is an unsigned difference without the check in justified().
  const std::string value = f.card == 1 ? std::string(text) + std::string(80 - text.size(), ' ')
                                        : justified(text, static_cast<std::size_t>(f.width));
  // The value has exactly the width of its field, so the neighbouring fields keep their columns.
  card.replace(static_cast<std::size_t>(f.column - 1), value.size(), value);
  return *this;
}

// The order of the calls is the order of the nuclides in every group of cards that lines() writes.
DeckBuilder& DeckBuilder::add(TestNuclide nuclide) {
  nuclides_.push_back(std::move(nuclide));
  return *this;
}

// The line goes after all nuclide cards, whenever it is added, and without column checks. Its
// trailing blanks are lost in lines().
DeckBuilder& DeckBuilder::append_line(std::string_view line) {
  extra_.emplace_back(line);
  return *this;
}

// Overrides the number on card 2 without adding or removing cards, so a deck can announce more or
// fewer nuclides than it holds. Setting the field through set() has no such effect, because
// lines() writes it again.
DeckBuilder& DeckBuilder::nuclide_count(int n) {
  count_ = n;
  return *this;
}

std::vector<std::string> DeckBuilder::lines() const {
  // The count goes into a copy, so this const method leaves the builder as it was and nuclides
  // added later are counted by the next call.
  DeckBuilder copy = *this;
  copy.set("nuclide_count", std::to_string(count_.value_or(static_cast<int>(nuclides_.size()))));
  std::vector<std::string> out;
  // Blank cards are still written, as empty lines; dropping one would shift the cards after it.
  for (int c = 1; c <= 28; ++c) out.push_back(trimmed(copy.cards_[static_cast<std::size_t>(c)]));
  // The groups run over all nuclides in turn: first one inventory card each, then three property
  // cards each, then four risk cards each. Two nuclides give 28 + 2 + 6 + 8 = 44 lines before the
  // extra ones.
  for (const TestNuclide& n : nuclides_)
    out.push_back(real_fields(n.name, n.inventory.data(), n.inventory.data() + n.inventory.size()));
  for (const TestNuclide& n : nuclides_) {
    // The three cards of a nuclide stay together here, with five, four and six values.
    out.push_back(real_fields(n.name, n.properties.data(), n.properties.data() + 5));
    out.push_back(real_fields(n.name, n.kd.data(), n.kd.data() + 4));
    out.push_back(real_fields(n.name, n.transfer.data(), n.transfer.data() + 6));
  }
  for (const TestNuclide& n : nuclides_) {
    for (const auto& risk : n.risk) out.push_back(risk_fields(n.name, risk));
    out.push_back(risk_fields(n.name, n.exposure));
  }
  for (const std::string& line : extra_) out.push_back(line);
  // The first 28 cards are trimmed already; this pass is for the nuclide cards, where
  // risk_fields() leaves two blanks at the end, and for the extra lines.
  for (auto& line : out) line = trimmed(line);
  return out;
}

// The last line ends in a line feed too. An empty line from a blank card remains as a bare line
// feed.
std::string DeckBuilder::text() const {
  std::string text;
  for (const std::string& line : lines()) text += line + "\n";
  return text;
}

// Returns the first match as a copy. An empty result means that no line matched, unless the start
// asked for was itself empty.
std::string DeckRun::line_starting(std::string_view start) const {
  for (const std::string& line : report)
    if (line.starts_with(start)) return line;
  return "";
}

// The index counts from zero and the text may stand anywhere in the line. Comparing two indices
// tells which message came first; -1 means not found.
int DeckRun::find(std::string_view text) const {
  for (std::size_t i = 0; i < report.size(); ++i)
    if (report[i].find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}

// A stop or an input error is recorded in the result and not thrown on, so tests can examine the
// message and the report together. Other exceptions pass through to the test.
std::unique_ptr<DeckRun> read_deck(std::string_view deck_text, std::string_view directory) {
  auto run = std::make_unique<DeckRun>();
  const std::filesystem::path dir = make_run_directory(directory);
  write_file(dir / "KEM.INP", deck_text);
  {
    // Both units live in this inner block and are gone before the report is read back.
    records::InputUnit deck;
    records::OutputUnit report;
    deck.open(dir / "KEM.INP", "KEM.INP");
    report.open(dir / "KEM.OUT", "KEM.OUT");
    try {
      // Reading comes first because both derivations work on what it has filled in. If it throws,
      // they are skipped, and `ending` says whether the results can be relied on.
      read_input_deck(deck, report, run->values, run->slots, run->layers);
      derive_occupancy_factor(run->values);
      derive_mass_numbers(run->slots);
    } catch (const FatalStop& stop) {
      run->ending = DeckRun::Ending::fatal_stop;
      run->message = stop.what();
    } catch (const InputError& error) {
      run->ending = DeckRun::Ending::input_error;
      run->message = error.what();
    }
    // Stands after the handlers so that it is reached for stopped decks as well. The report must
    // be closed before it is read, or text still buffered could be missing.
    report.close();
  }
  const std::string text = read_file(dir / "KEM.OUT");
  std::size_t start = 0;
  while (start < text.size()) {
    // Report lines end in CR LF. Two pairs in a row give an empty entry, so the indices match the
    // lines of the file.
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    run->report.push_back(text.substr(start, end - start));
    // Skips both characters of the line end. A final pair leaves start at the text's size, so no
    // empty line is added. Without one, start passes the size and the loop ends as well.
    start = end + 2;
  }
  return run;
}

}  // namespace kem::test
