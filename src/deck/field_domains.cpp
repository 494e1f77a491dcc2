/*
 * Reads the checked fields straight from the deck's text and lists the values that break their own
 * domain or a rule between fields. read_checked_fields turns each readable field into a
 * FieldReading, in deck order; field_domain_problems then takes those readings together with the
 * problems found before. Readings stands between them and the rules: a rule gets a field only
 * through usable, so a bad or already reported value silences the rule. Fields are told apart by
 * the address of their table entry and their slot, so readings and earlier problems must point
 * into the same table.
 */
#include "deck/field_domains.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "deck/field_text.h"
#include "records/input_unit.h"

namespace kem {
namespace {

// Columns first..last of a line; the columns beyond a short line are blanks.
std::string columns_of(std::string_view line, int first, int last) {
  // Starts as all blanks at full width: columns 21..30 of a line of 25 characters give columns
  // 21..25 followed by five blanks.
  std::string text(static_cast<std::size_t>(last - first + 1), ' ');
  const auto from = static_cast<std::size_t>(first - 1);
  // substr throws when its start lies past the end of the line, so a line that stops earlier must
  // skip it.
  if (from < line.size()) {
    const std::string_view part = line.substr(from, text.size());
    text.replace(0, part.size(), part);
  }
  return text;
}

// The two readings of block A exclude each other, so each mode takes one of them; cards of other
// blocks are read in both modes.
bool reads_block(NuclideCard card, bool application_mode) {
  if (card == NuclideCard::a_inventory) return !application_mode;
  if (card == NuclideCard::a_application) return application_mode;
  return true;
}

// The fields a rule between fields reads, and whether each holds a value of its domain
// that no earlier check has reported.
class Readings {
 public:
  // Keeps views, not copies: both sequences must outlive this object.
  Readings(std::span<const FieldReading> readings, std::span<const DeckProblem> earlier)
      : readings_(readings), earlier_(earlier) {}

  const FieldReading* find(std::string_view name, int slot = 0) const {
    for (const FieldReading& r : readings_)
      if (r.field->name == name && r.slot == slot) return &r;
    return nullptr;
  }
  // The slot counts too: a problem with a field of nuclide 2 does not silence the same field of
  // nuclide 3.
  bool reported_before(const DeckField* field, int slot) const {
    return std::any_of(earlier_.begin(), earlier_.end(),
                       [&](const DeckProblem& p) { return p.field == field && p.slot == slot; });
  }
  // The reading of a field that a rule may use: in its domain and not reported before.
  const FieldReading* usable(std::string_view name, int slot = 0) const {
    const FieldReading* r = find(name, slot);
    if (r == nullptr || reported_before(r->field, r->slot) ||
        !in_domain(r->field->domain, r->value))
      return nullptr;
    return r;
  }

 private:
  std::span<const FieldReading> readings_;
  std::span<const DeckProblem> earlier_;
};

// The marked columns run from the start of `first` to the end of `last`; passing one reading twice
// marks that field alone.
DeckProblem rule_problem(const FieldReading& first, const FieldReading& last, std::string text) {
  DeckProblem p;
  p.text = std::move(text);
  p.field = first.field;
  p.slot = first.slot;
  p.line = first.line;
  p.first_column = first.field->first_column;
  p.last_column = last.field->last_column;
  return p;
}

std::string name_of(const FieldReading& r) {
  return std::string(r.field->report_name);
}

// The rules between fields, each at the first of its fields.
void add_rule_problems(const Readings& at, int nuclide_count, std::vector<DeckProblem>& out) {
  // Time indoors and outdoors on the site: shares of one year.
  if (const auto* indoor = at.usable("indoor_fraction"), *outdoor = at.usable("outdoor_fraction");
      indoor != nullptr && outdoor != nullptr && !(indoor->value + outdoor->value <= 1.0f)) {
    // 0.5 and 0.5 pass, 0.6 and 0.5 do not. Written as a negated <=, the test also catches a sum
    // that is not a number.
    out.push_back(rule_problem(
        *indoor, *outdoor,
        name_of(*indoor) + " AND " + name_of(*outdoor) + " MUST NOT ADD UP TO MORE THAN 1"));
  }
  // The infiltration model divides by these.
  if (const auto* deep = at.usable("deep_infiltration_fraction");
      deep != nullptr && deep->value <= 0.0f) {
    // Each of the three is judged by itself, so one deck can get up to three problems here.
    for (const std::string_view name :
         {"slope_length", "gravity_porosity", "pellicular_porosity"}) {
      const FieldReading* r = at.usable(name);
      if (r != nullptr && !(r->value > 0.0f))
        out.push_back(
            rule_problem(*r, *r, name_of(*r) + " MUST BE POSITIVE FOR THE INFILTRATION MODEL"));
    }
  }
  // Without the infiltration model a natural runoff fraction of 0 or less is not derived
  // but used as it stands.
  if (const auto* deep = at.usable("deep_infiltration_fraction"),
      *natural = at.usable("runoff_fraction_natural");
      deep != nullptr && natural != nullptr && deep->value > 0.0f && !(natural->value >= 0.0f)) {
    out.push_back(
        rule_problem(*natural, *natural,
                     name_of(*natural) + " MUST NOT BE NEGATIVE WITHOUT THE INFILTRATION MODEL"));
  }
  // The summary tables divide by the sum of the two populations.
  if (const auto* onsite = at.usable("onsite_population"), *local = at.usable("local_population");
      onsite != nullptr && local != nullptr && !(onsite->value > 0.0f || local->value > 0.0f)) {
    // One positive population is enough: 0 and 500 pass, 0 and 0 fail.
    out.push_back(rule_problem(*onsite, *local,
                               name_of(*onsite) + " OR " + name_of(*local) + " MUST BE POSITIVE"));
  }
  // The basement's shielding divides by the attenuation the two coefficients give.
  for (int n = 1; n <= nuclide_count; ++n) {
    const auto* shallow = at.usable("shallow_exposure_coefficient", n);
    const auto* deep = at.usable("deep_exposure_coefficient", n);
    if (shallow == nullptr || deep == nullptr || !(deep->value > 0.0f)) continue;
    // Both bounds are strict: with a deep coefficient of 10, a shallow one of 5 passes, while 0
    // and 10 are reported.
    if (!(shallow->value > 0.0f && shallow->value < deep->value)) {
      out.push_back(rule_problem(*shallow, *deep,
                                 name_of(*shallow) + " OF " + shallow->nuclide +
                                     " MUST LIE BETWEEN 0 AND THE " + name_of(*deep)));
    }
  }
}

}  // namespace

std::vector<FieldReading> read_checked_fields(std::span<const std::string> lines, int nuclide_count,
                                              bool application_mode) {
  std::vector<FieldReading> readings;
  auto add = [&](const DeckField& field, int line, int slot) {
    // Lines count from 1. A card beyond the end of the deck gives no reading, which the rules see
    // as a null from find.
    if (line < 1 || static_cast<std::size_t>(line) > lines.size()) return;
    const std::string_view text = lines[static_cast<std::size_t>(line - 1)];
    const std::string columns = columns_of(text, field.first_column, field.last_column);
    const std::optional<float> value = field_value(field, columns);
    if (!value) return;
    FieldReading r;
    r.field = &field;
    r.slot = slot;
    r.line = line;
    r.text = trimmed_text(columns);
    r.value = *value;
    // Only nuclide fields have a slot above 0. A card with blank columns 1-8 is called by its
    // number, such as NUCLIDE 3, so that its problem can still be placed.
    if (slot != 0) {
      r.nuclide = trimmed_text(columns_of(text, 1, 8));
      if (r.nuclide.empty()) r.nuclide = "NUCLIDE " + std::to_string(slot);
    }
    readings.push_back(std::move(r));
  };
  for (const DeckField& field : deck_fields()) {
    if (field.domain == FieldDomain::unchecked) continue;
    if (!field.is_nuclide_field()) {
      // A field outside the nuclide blocks has a fixed place: its card number is its line number.
      add(field, field.card, 0);
      continue;
    }
    if (!reads_block(field.nuclide_card, application_mode)) continue;
    for (int n = 1; n <= nuclide_count; ++n)
      add(field, nuclide_card_line(field.nuclide_card, nuclide_count, n), n);
  }
  // The loop above goes field by field through all nuclides, so the readings have to be brought
  // into line and column order afterwards.
  std::stable_sort(readings.begin(), readings.end(),
                   [](const FieldReading& a, const FieldReading& b) {
                     if (a.line != b.line) return a.line < b.line;
                     return a.field->first_column < b.field->first_column;
                   });
  return readings;
}

std::string domain_problem_text(const FieldReading& r) {
  std::string text(r.field->report_name);
  if (r.slot != 0) text += " OF " + r.nuclide;
  return text + " " + std::string(domain_rule(r.field->domain, r.value));
}

std::vector<DeckProblem> field_domain_problems(std::span<const FieldReading> readings,
                                               std::span<const DeckProblem> earlier) {
  const Readings at(readings, earlier);
  std::vector<DeckProblem> problems;
  int nuclide_count = 0;
  for (const FieldReading& r : readings) {
    // The count is not passed in but taken from the highest slot seen. This comes before the skip
    // below, so that nuclides with faultless values also reach the coefficient rule.
    nuclide_count = std::max(nuclide_count, r.slot);
    if (in_domain(r.field->domain, r.value) || at.reported_before(r.field, r.slot)) continue;
    problems.push_back(rule_problem(r, r, domain_problem_text(r)));
  }
  add_rule_problems(at, nuclide_count, problems);
  // Rule problems were appended last; the stable sort keeps them behind a domain problem at the
  // same line and column.
  std::stable_sort(problems.begin(), problems.end(),
                   [](const DeckProblem& a, const DeckProblem& b) {
                     if (a.line != b.line) return a.line < b.line;
                     return a.first_column < b.first_column;
                   });
  return problems;
}

}  // namespace kem
