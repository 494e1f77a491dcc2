#include "sweep/sweep_file.h"

#include <toml++/toml.h>

#include <cfloat>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "cli/tool_error.h"

namespace kem::sweep {
namespace {

// Where a fault lies: "sweep.toml: line 12, key \"sd\": ".
class Reporter {
 public:
  explicit Reporter(std::string file) : file_(std::move(file)) {}
  [[noreturn]] void fail(int line, std::string_view key, const std::string& what) const {
    std::string message = file_ + ": line " + std::to_string(line);
    if (!key.empty()) message += ", key \"" + std::string(key) + "\"";
    throw app::ToolError(message + ": " + what, 2);
  }
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

int line_of(const toml::node& node) {
  return static_cast<int>(node.source().begin.line);
}

double number(const Reporter& r, const toml::node& node, std::string_view key) {
  if (auto v = node.value<double>(); v && node.is_number()) return *v;
  r.fail(line_of(node), key, "must be a number");
}

std::string text(const Reporter& r, const toml::node& node, std::string_view key) {
  if (auto v = node.value<std::string>()) return *v;
  r.fail(line_of(node), key, "must be a string");
}

std::int64_t integer(const Reporter& r, const toml::node& node, std::string_view key) {
  if (auto v = node.value<std::int64_t>(); v && node.is_integer()) return *v;
  r.fail(line_of(node), key, "must be an integer");
}

const toml::node& required(const Reporter& r, const toml::table& table, std::string_view key,
                           int line) {
  if (const toml::node* node = table.get(key)) return *node;
  r.fail(line, key, "is missing");
}

std::string describe_kinds() {
  std::string all;
  for (auto kind :
       {DistributionKind::uniform, DistributionKind::log_uniform, DistributionKind::normal,
        DistributionKind::log_normal, DistributionKind::triangular}) {
    if (!all.empty()) all += ", ";
    all += std::string(distribution_name(kind));
  }
  return all;
}

// The field of `name`, checked to be one a sweep can sample on this deck.
const DeckField& sampled_field(const Reporter& r, const toml::node& node, const std::string& name,
                               const BaseDeck& deck) {
  const int line = line_of(node);
  const DeckField* field = find_deck_field(name);
  if (!field) r.fail(line, "name", "the deck has no field named \"" + name + "\"");
  if (field->kind != FieldKind::real)
    r.fail(line, "name",
           "\"" + name + "\" is " +
               (field->kind == FieldKind::integer ? "an integer field" : "a text field") +
               "; only real fields are sampled");
  if (!field->is_stored())
    r.fail(line, "name", "\"" + name + "\" is read and not used by the model");
  if (field->nuclide_card == NuclideCard::a_inventory && deck.application_mode)
    r.fail(line, "name",
           "\"" + name + "\" is on the inventory card, but the base deck is in application mode");
  if (field->nuclide_card == NuclideCard::a_application && !deck.application_mode)
    r.fail(line, "name",
           "\"" + name + "\" is on the application card, but the base deck is in inventory mode");
  return *field;
}

// The bounds of the values an input can take must fit its field; an open side is
// checked sample by sample when the decks are written.
void check_support_fits(const Reporter& r, const SweepInput& input, const toml::table& table) {
  const Distribution& d = input.distribution;
  const auto check = [&](double x, std::string_view bound_key, std::string_view natural_key) {
    if (!std::isfinite(x)) return;
    const std::string_view key = table.contains(bound_key) ? bound_key : natural_key;
    const int line = table.contains(key) ? line_of(*table.get(key)) : input.line;
    if (std::fabs(x) > static_cast<double>(FLT_MAX))
      r.fail(line, key, "the value lies outside the range of single precision");
    try {
      (void)field_text(*input.field, static_cast<float>(x));
    } catch (const DeckFieldError& e) {
      r.fail(line, key, e.what());
    }
  };
  check(d.support_low(), "lower", "min");
  check(d.support_high(), "upper", "max");
}

SweepInput read_input(const Reporter& r, const toml::table& table, const BaseDeck& deck) {
  SweepInput input;
  input.line = line_of(table);
  const toml::node& name_node = required(r, table, "name", input.line);
  const std::string name = text(r, name_node, "name");
  input.field = &sampled_field(r, name_node, name, deck);

  const toml::node* nuclide_node = table.get("nuclide");
  if (input.field->is_nuclide_field()) {
    if (!nuclide_node)
      r.fail(input.line, "nuclide",
             "is missing: \"" + name + "\" is a field of " + card_label(*input.field));
    input.nuclide = text(r, *nuclide_node, "nuclide");
    const int index = deck.nuclide_index(input.nuclide);
    if (index == -1)
      r.fail(line_of(*nuclide_node), "nuclide",
             "\"" + input.nuclide + "\" is not a nuclide of " + deck.display_name);
    if (index == -2)
      r.fail(line_of(*nuclide_node), "nuclide",
             "\"" + input.nuclide + "\" stands more than once on " + deck.display_name);
    input.nuclide_index = index + 1;
  } else if (nuclide_node) {
    r.fail(line_of(*nuclide_node), "nuclide",
           "\"" + name + "\" is a run-wide field of " + card_label(*input.field) +
               " and takes no nuclide");
  }

  const toml::node& kind_node = required(r, table, "distribution", input.line);
  const std::string kind_name = text(r, kind_node, "distribution");
  const auto kind = distribution_kind(kind_name);
  if (!kind)
    r.fail(line_of(kind_node), "distribution",
           "unknown distribution \"" + kind_name + "\" (one of " + describe_kinds() + ")");
  Distribution& d = input.distribution;
  d.kind = *kind;
  std::vector<std::string_view> keys;
  double* slots[] = {&d.a, &d.b, &d.c};
  for (int i = 0; i < 3; ++i) {
    const std::string_view key = parameter_name(*kind, i);
    if (key.empty()) continue;
    keys.push_back(key);
    *slots[i] = number(r, required(r, table, key, input.line), key);
  }
  if (const toml::node* n = table.get("lower")) d.lower = number(r, *n, "lower");
  if (const toml::node* n = table.get("upper")) d.upper = number(r, *n, "upper");

  for (auto&& [key, node] : table) {
    const std::string_view k = key.str();
    bool known =
        k == "name" || k == "nuclide" || k == "distribution" || k == "lower" || k == "upper";
    for (std::string_view p : keys) known = known || k == p;
    if (!known)
      r.fail(static_cast<int>(key.source().begin.line), k,
             "is not a key of a " + kind_name + " input");
  }

  if (const auto problem = distribution_problem(d)) {
    const int line = table.contains(problem->key) ? line_of(*table.get(problem->key)) : input.line;
    r.fail(line, problem->key, problem->text);
  }
  check_support_fits(r, input, table);
  return input;
}

}  // namespace

std::string SweepInput::label() const {
  if (nuclide.empty()) return std::string(field->name);
  return std::string(field->name) + "(" + nuclide + ")";
}

int SweepInput::deck_line(const BaseDeck& deck) const {
  if (!field->is_nuclide_field()) return field->card;
  return nuclide_card_line(field->nuclide_card, deck.nuclide_count, nuclide_index);
}

SweepFile parse_sweep_file(std::string_view text_of_file, std::string display_name,
                           const std::filesystem::path& directory) {
  const Reporter r(display_name);
  toml::table top;
  try {
    top = toml::parse(text_of_file, display_name);
  } catch (const toml::parse_error& e) {
    throw app::ToolError(display_name + ": line " + std::to_string(e.source().begin.line) +
                             ", column " + std::to_string(e.source().begin.column) + ": " +
                             std::string(e.description()),
                         2);
  }
  for (auto&& [key, node] : top) {
    const std::string_view k = key.str();
    if (k != "deck" && k != "samples" && k != "seed" && k != "input")
      r.fail(static_cast<int>(key.source().begin.line), k, "is not a key of a sweep file");
  }
  SweepFile sweep;
  sweep.display_name = display_name;

  const toml::node& deck_node = required(r, top, "deck", 1);
  const std::string deck_name = text(r, deck_node, "deck");
  const std::filesystem::path deck_path = directory / deck_name;
  try {
    sweep.base = read_base_deck(deck_path, deck_path.lexically_normal().string());
  } catch (const app::ToolError& e) {
    r.fail(line_of(deck_node), "deck", e.what());
  }

  const toml::node& samples_node = required(r, top, "samples", 1);
  const std::int64_t samples = integer(r, samples_node, "samples");
  if (samples < 1 || samples > kMaxSamples)
    r.fail(line_of(samples_node), "samples",
           "must lie between 1 and " + std::to_string(kMaxSamples));
  sweep.samples = static_cast<int>(samples);

  const toml::node& seed_node = required(r, top, "seed", 1);
  const std::int64_t seed = integer(r, seed_node, "seed");
  if (seed < 0) r.fail(line_of(seed_node), "seed", "must not be negative");
  sweep.seed = static_cast<std::uint64_t>(seed);

  const toml::node& inputs_node = required(r, top, "input", 1);
  const toml::array* inputs = inputs_node.as_array();
  if (!inputs || inputs->empty() || !inputs->is_array_of_tables())
    r.fail(line_of(inputs_node), "input", "must be one or more [[input]] tables");
  std::map<std::string, int> seen;  // label -> line
  for (const toml::node& node : *inputs) {
    SweepInput input = read_input(r, *node.as_table(), sweep.base);
    const std::string label = input.label();
    if (auto it = seen.find(label); it != seen.end())
      r.fail(input.line, "name",
             label + " is sampled already by the input at line " + std::to_string(it->second));
    seen.emplace(label, input.line);
    sweep.inputs.push_back(std::move(input));
  }
  return sweep;
}

SweepFile read_sweep_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw app::ToolError(path.string() + ": cannot open the sweep file", 2);
  std::ostringstream text;
  text << in.rdbuf();
  return parse_sweep_file(text.str(), path.string(), path.parent_path());
}

}  // namespace kem::sweep
