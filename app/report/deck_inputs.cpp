/*
 * Turns a deck's content into lists of field values as text, walking the field table and looking
 * up each field by name. Values of the nuclide cards follow the same order as the nuclide names,
 * so position i in both means the same nuclide.
 */
#include "report/deck_inputs.h"

#include <charconv>
#include <system_error>

namespace kem::app {
namespace {

// A field the deck lacks gives an empty text. For a float, to_chars without a precision writes the
// shortest exact form, so 0.1f is "0.1" and not "0.100000001".
std::string value_text(const FieldMap& values, const DeckField& field) {
  const auto it = values.find(field.name);
  if (it == values.end()) return {};
  if (const int* i = std::get_if<int>(&it->second)) return std::to_string(*i);
  if (const float* x = std::get_if<float>(&it->second)) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *x);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
  }
  return std::get<std::string>(it->second);
}

}  // namespace

DeckInputs deck_inputs(const DeckContent& deck) {
  DeckInputs inputs;
  for (const NuclideContent& n : deck.nuclides) inputs.nuclides.push_back(n.name);
  for (const DeckField* f : run_wide_fields())
    inputs.run_wide.push_back({f, {value_text(deck.run_wide, *f)}});
  // The mode decides which nuclide fields apply. The inputs store pointers to the fields, not
  // copies.
  for (const DeckField* f : nuclide_value_fields(deck.application_mode())) {
    DeckInput input{f, {}};
    for (const NuclideContent& n : deck.nuclides) input.values.push_back(value_text(n.values, *f));
    inputs.nuclide_cards.push_back(std::move(input));
  }
  return inputs;
}

}  // namespace kem::app
