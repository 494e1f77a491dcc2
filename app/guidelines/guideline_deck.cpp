/*
 * Reads a deck once through the model's own reader, then makes variants of it by rewriting only
 * the inventory columns of the nuclide cards. The constructor keeps the text as lines, with each
 * nuclide's name, start inventory and field values in deck order. The variants start from those
 * unscaled values and a copy of the lines, so one variant never affects the next. The application
 * mode found at construction chooses the card and the field list for both reading and writing. A
 * variant's text can go back through start_inventory to see what the model forms from it.
 */
#include "guidelines/guideline_deck.h"

#include <array>
#include <cmath>
#include <span>

#include "cli/tool_error.h"
#include "deck/deck_fields.h"
#include "deck/deck_reader.h"
#include "records/errors.h"
#include "records/input_unit.h"
#include "run/model_state.h"
#include "run/run_sequence.h"

namespace kem::guidelines {
namespace {

using app::ToolError;

// The order sets the index into a nuclide's entry in fields_: the constructor reads and scaled()
// writes through this same list.
constexpr std::array<std::string_view, 6> kInventoryFields = {
    "absorbing_inventory_top",     "absorbing_inventory_bottom", "solidified_inventory_top",
    "solidified_inventory_bottom", "metal_inventory_top",        "metal_inventory_bottom"};
constexpr std::array<std::string_view, 1> kApplicationFields = {"application_rate"};

std::string trimmed(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// The deck read by the model's reader, the report kept in memory.
std::unique_ptr<ModelState> read_deck_state(std::string deck) {
  auto state = reset_model_state();
  RunUnits units;
  // Both ways the reader gives up become a ToolError, so callers have one type to catch; only an
  // input error passes 2 along with its message.
  try {
    units.deck.open_text(std::move(deck), "KEM.INP");
    read_input_deck(units.deck, units.report, state->deck, state->slots, state->layers);
  } catch (const FatalStop& stop) {
    throw ToolError(std::string("KEM.INP: the model stops on this deck: ") + stop.reason);
  } catch (const InputError& error) {
    throw ToolError(error.what(), 2);
  }
  return state;
}

// Takes the model's slot, which counts nuclides from 1; callers with a 0-based index add 1.
StartInventory start_of(const ModelState& state, int slot) {
  const auto n = static_cast<std::size_t>(slot);
  const Layers& l = state.layers;
  StartInventory start;
  start.inventory = static_cast<double>(l.total_inventory[n]);
  // In the order of the annual summary's active-layer total.
  const float active = l.dissolved_inventory[kActive][n] + l.absorbing_inventory[kActive][n] +
                       l.metal_inventory[kActive][n] + l.solidified_inventory[kActive][n];
  // Sum and quotient stay in single precision and widen only afterwards, because float addition
  // depends on order and precision. As an example, 5.0e6 Bq in 2.0e6 kg is 2.5 Bq/kg, or 0.0025
  // Bq/g.
  const float per_kg = active / state.deck.active_layer_soil_mass;  // Bq/kg
  start.active_concentration = static_cast<double>(per_kg) / 1000.0;
  return start;
}

std::vector<std::string> split_lines(const std::string& text, std::string& line_end) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  const std::size_t first = text.find('\n');
  // The first line break decides for the whole text; with a plain "\n" or no break at all,
  // line_end keeps the caller's value.
  if (first != std::string::npos && first > 0 && text[first - 1] == '\r') line_end = "\r\n";
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // Steps past the break, so a final one adds no empty line: "a\nb\n" gives two lines.
    at = end + 1;
  }
  return lines;
}

}  // namespace

StartInventory start_inventory(std::string deck, int n) {
  const auto state = read_deck_state(std::move(deck));
  return start_of(*state, n + 1);
}

GuidelineDeck::GuidelineDeck(std::string text) : text_(std::move(text)) {
  const auto state = read_deck_state(text_);
  lines_ = split_lines(text_, line_end_);
  application_mode_ = state->deck.application_years > 0;
  const int count = state->slots.nuclide_count;
  const NuclideCard card =
      application_mode_ ? NuclideCard::a_application : NuclideCard::a_inventory;
  // The three vectors grow together, one entry per pass, so index n - 1 means the same nuclide in
  // each.
  for (int n = 1; n <= count; ++n) {
    names_.push_back(trimmed(state->slots.nuclide_name[static_cast<std::size_t>(n)].view()));
    own_.push_back(start_of(*state, n));
    const std::string& line =
        lines_[static_cast<std::size_t>(nuclide_card_line(card, count, n) - 1)];
    std::vector<float> values;
    for (std::string_view name : application_mode_
                                     ? std::span<const std::string_view>(kApplicationFields)
                                     : std::span<const std::string_view>(kInventoryFields)) {
      const DeckField& field = deck_field(name);
      const auto first = static_cast<std::size_t>(field.first_column - 1);
      // Columns count from 1. A line may end before or inside the field: for columns 11 to 20 of a
      // 15-character line this gives columns 11 to 15, and of an 8-character line nothing.
      const std::string_view columns =
          first < line.size()
              ? std::string_view(line).substr(first, static_cast<std::size_t>(field.width()))
              : std::string_view();
      float value = 0.0f;
      std::string why;
      // The reader has read the same text already; a failure here cannot happen.
      if (!records::read_real_field(columns, field.digits(), field.scale_factor, value, why))
        throw ToolError("KEM.INP: " + why, 2);
      values.push_back(value);
    }
    fields_.push_back(std::move(values));
  }
}

std::string GuidelineDeck::alone(int n, double scale) const {
  // Zero for every other nuclide: with three nuclides, alone(1, 2.5) scales by 0, 2.5 and 0.
  std::vector<double> scales(names_.size(), 0.0);
  scales[static_cast<std::size_t>(n)] = scale;
  return scaled(scales);
}

// Needs one scale per nuclide; the index into scales is not checked.
std::string GuidelineDeck::scaled(const std::vector<double>& scales) const {
  std::vector<std::string> lines = lines_;
  const int count = nuclide_count();
  const NuclideCard card =
      application_mode_ ? NuclideCard::a_application : NuclideCard::a_inventory;
  for (int j = 0; j < count; ++j) {
    const auto nj = static_cast<std::size_t>(j);
    std::string& line = lines[static_cast<std::size_t>(nuclide_card_line(card, count, j + 1) - 1)];
    const std::vector<float>& values = fields_[nj];
    for (std::size_t f = 0; f < values.size(); ++f) {
      const DeckField& field =
          deck_field(application_mode_ ? kApplicationFields[f] : kInventoryFields[f]);
      const double scaled = static_cast<double>(values[f]) * scales[nj];
      // Tested as a double before the cast, since a value beyond float's range, about 3.4e38, has
      // no defined conversion. A field of 2.0e30 scaled by 1e9 gives 2.0e39 and is refused.
      if (!std::isfinite(scaled) || std::fabs(scaled) > 3.0e38) {
        throw ToolError(names_[nj] + ": an inventory scaled by " + std::to_string(scales[nj]) +
                        " is beyond the range of the deck's fields");
      }
      try {
        write_field(line, field, static_cast<float>(scaled));
      } catch (const DeckFieldError& e) {
        throw ToolError(names_[nj] + ": " + e.what());
      }
    }
  }
  std::string text;
  // Each line gets the deck's one line ending, the last included, even where the original text
  // ended without a break.
  for (const std::string& line : lines) {
    text += line;
    text += line_end_;
  }
  return text;
}

}  // namespace kem::guidelines
