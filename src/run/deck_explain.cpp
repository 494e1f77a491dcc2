/*
 * Explains a deck in two separate passes over the same lines. The first takes the nuclide count
 * and the application mode straight from their columns, since these two fix which card stands on
 * which line, then walks that layout and reads each field on its own, so that one bad field does
 * not hide the rest. The second joins the lines into one text, runs the deck reader on it into a
 * scratch model state and lists the values it derived. A count of 0 skips the second pass, and a
 * FatalStop or InputError in it is caught, so the cards are returned either way.
 */
#include "run/deck_explain.h"

#include <algorithm>
#include <cstddef>

#include "deck/deck_places.h"
#include "deck/deck_problem.h"
#include "deck/deck_reader.h"
#include "deck/field_text.h"
#include "ground/dimensions.h"
#include "ground/run_units.h"
#include "records/errors.h"
#include "records/input_unit.h"
#include "run/model_state.h"

namespace kem {
namespace {

// A text field stays readable and has no value, as neither branch touches it. A number that fails
// to read leaves value empty and the domain test is skipped, so in_domain stays true: look at
// readable first.
ExplainedField explained(const DeckField& field, const std::string& columns) {
  ExplainedField e;
  // Points at the caller's field, which must outlive the result.
  e.field = &field;
  e.text = trimmed_text(columns);
  std::string why;
  if (field.kind == FieldKind::integer) {
    int value = 0;
    e.readable = records::read_integer_field(columns, value, why);
    if (e.readable) e.value = value;
  } else if (field.kind == FieldKind::real) {
    float value = 0.0f;
    // The edit's digits and scale factor change the value: with two implied decimals, "150" reads
    // as 1.5.
    e.readable = records::read_real_field(columns, field.digits(), field.scale_factor, value, why);
    if (e.readable) e.value = static_cast<double>(value);
  }
  if (e.value && field.domain != FieldDomain::unchecked)
    e.in_domain = in_domain(field.domain, static_cast<float>(*e.value));
  return e;
}

int control_count(std::span<const std::string> lines) {
  const std::string columns = columns_text(lines, 2, 6, 10);
  int count = 0;
  std::string why;
  if (lines.size() < 2 || !records::read_integer_field(columns, count, why)) return 0;
  return count >= 1 && count <= kMaxNuclides ? count : 0;
}

bool control_application_mode(std::span<const std::string> lines) {
  const DeckField& f = deck_field("application_years");
  int years = 0;
  std::string why;
  return records::read_integer_field(columns_text(lines, f.card, f.first_column, f.last_column),
                                     years, why) &&
         years > 0;
}

void add(std::vector<DerivedValue>& out, std::string name, float value, std::string unit,
         std::string meaning, bool echoed = true, std::string nuclide = "") {
  out.push_back({std::move(name), std::move(nuclide), static_cast<double>(value), std::move(unit),
                 std::move(meaning), echoed});
}

// The values the reader derives, from a deck it read to its end.
std::vector<DerivedValue> derived_values(const ModelState& s) {
  const DeckValues& v = s.deck;
  const LayerGeometry& g = s.layers.geometry;
  std::vector<DerivedValue> out;
  // The meanings are fixed texts, so a changed formula in the reader needs its text changed here
  // too.
  add(out, "contaminated_area", v.contaminated_area, "m^2",
      "contamination_width x length_parallel");
  add(out, "contamination_depth", v.contamination_depth, "m",
      "input_top_layer_thickness + input_bottom_layer_thickness (the active layer in "
      "application mode)");
  add(out, "vertical_gradient", v.vertical_gradient, "m/m", "1, a unit gradient below the waste");
  add(out, "vertical_water_velocity", v.vertical_water_velocity, "m/yr",
      "conductivity_below_waste x vertical_gradient / porosity_below_waste, a first value the "
      "waste zone's water balance may replace");
  add(out, "boundary_well_distance", v.boundary_well_distance, "m",
      "half of length_parallel: the boundary well from the centre of the waste");
  add(out, "density_below_waste", v.density_below_waste, "g/cm^3",
      "as given, or soil_bulk_density where the deck gives 0");
  add(out, "active_soil_depth", g.active_soil_depth, "m", "as given, or 0.1 where 0 or less");
  add(out, "soil_surface_density", v.soil_surface_density, "kg/m^2",
      "soil_bulk_density x active_soil_depth x 1000");
  add(out, "runoff_fraction_top", v.runoff_fraction_top, "-",
      "at most 1 - deep_infiltration_fraction when that is positive");
  add(out, "runoff_fraction_natural", v.runoff_fraction_natural, "-",
      "at most 1 - the share of precipitation the natural soil infiltrates, when "
      "deep_infiltration_fraction is positive");
  add(out, "basement_pressure_drop", v.basement_pressure_drop, "Pa", "the value without its sign",
      false);
  add(out, "site_width", v.site_width, "m", "contaminated_area / length_parallel", false);
  add(out, "annual_irrigation_depth", v.annual_irrigation_depth, "m/yr",
      "irrigated_fraction x irrigation_rate x 8760 / 1000", false);
  add(out, "natural_soil_infiltration", v.natural_soil_infiltration, "m/yr",
      "(annual_irrigation_depth + annual_precipitation) x watershed_infiltration_fraction", false);
  add(out, "active_layer_soil_mass", v.active_layer_soil_mass, "kg",
      "soil_bulk_density x active_soil_depth x contaminated_area x 1000", false);
  const bool application = v.application_years > 0;
  for (int n = 1; n <= s.slots.nuclide_count; ++n) {
    const std::string name = trimmed_text(s.slots.nuclide_name[n].view());
    add(out, "total_inventory", s.layers.total_inventory[n], application ? "Bq/yr" : "Bq",
        application ? "the application rate" : "the sum of the six inventories of card A", true,
        name);
  }
  return out;
}

}  // namespace

DeckExplanation explain_deck(std::span<const std::string> lines) {
  DeckExplanation x;
  x.nuclide_count = control_count(lines);
  x.application_mode = control_application_mode(lines);
  // Two nuclides give 28 + 8 x 2 = 44 lines; a count of 0 leaves the 28 run-wide cards.
  const int last = 28 + 8 * x.nuclide_count;
  for (int line = 1; line <= last; ++line) {
    const CardAt at = card_at_line(line, x.nuclide_count, x.application_mode);
    if (at.card == nullptr) break;
    ExplainedCard card;
    card.line = line;
    // A card beyond the deck's end is still listed with its label, but gets no fields.
    card.present = static_cast<std::size_t>(line) <= lines.size();
    card.label = card_description(at, at.nuclide != 0 ? columns_text(lines, line, 1, 8) : "");
    if (card.present) {
      for (const DeckField* f : fields_of_card(*at.card))
        card.fields.push_back(
            explained(*f, columns_text(lines, line, f->first_column, f->last_column)));
    }
    x.cards.push_back(std::move(card));
  }
  // The reader's own derivations, from a scratch state; the report stays in memory.
  if (x.nuclide_count == 0) return x;
  auto state = reset_model_state();
  RunUnits units;
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  std::vector<DeckProblem> kept;
  bool read = true;
  try {
    units.deck.open_text(std::move(text), "KEM.INP");
    read_input_deck(units.deck, units.report, state->deck, state->slots, state->layers, &kept);
  } catch (const FatalStop&) {
    // A stop after the last card has read every card; one after card 2 none of the rest.
    read = std::none_of(kept.begin(), kept.end(), [](const DeckProblem& p) {
      return p.field != nullptr && p.field->card == 2;
    });
  } catch (const InputError&) {
    read = false;
  }
  if (read) x.derived = derived_values(*state);
  return x;
}

}  // namespace kem
