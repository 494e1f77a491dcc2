/*
 * Turns the text of a TOML sweep file into a checked SweepFile, stopping at the first fault with a
 * ToolError that names the place. parse_sweep_file drives the work: the base deck is read first
 * because the inputs are checked against its nuclides and mode, then the inputs, then the
 * analysis, and after those the correlations, which need both the inputs' labels and the method. A
 * single Reporter is handed to the helpers so their messages share one form. Doubtful but usable
 * input distributions become warnings instead of errors. The run count is checked last, since it
 * depends on the method and the number of inputs.
 */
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
#include "sweep/sweep_results.h"

namespace kem::sweep {
namespace {

// Where a fault lies: "sweep.toml: line 12, key \"sd\": ".
class Reporter {
 public:
  explicit Reporter(std::string file) : file_(std::move(file)) {}
  // Being [[noreturn]], a call to it can end a function that returns a value, and code after a
  // failed check can rely on the check having held. An empty key drops the key part of the
  // message. The 2 is the tool's exit status.
  [[noreturn]] void fail(int line, std::string_view key, const std::string& what) const {
    std::string message = file_ + ": line " + std::to_string(line);
    if (!key.empty()) message += ", key \"" + std::string(key) + "\"";
    throw app::ToolError(message + ": " + what, 2);
  }
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

// toml++ counts source lines from 1, so the result can be printed as it is.
int line_of(const toml::node& node) {
  return static_cast<int>(node.source().begin.line);
}

// Both TOML integers and floats pass, so `sd = 2` reads as 2.0, while a boolean or a quoted number
// is refused. The TOML values inf and nan are floats and pass too, so ranges have to be checked by
// the caller.
double number(const Reporter& r, const toml::node& node, std::string_view key) {
  if (auto v = node.value<double>(); v && node.is_number()) return *v;
  r.fail(line_of(node), key, "must be a number");
}

std::string text(const Reporter& r, const toml::node& node, std::string_view key) {
  if (auto v = node.value<std::string>()) return *v;
  r.fail(line_of(node), key, "must be a string");
}

// The is_integer test matters because value<std::int64_t>() by itself would also convert a float
// such as 100.0; with it, `samples = 100.0` is refused. The result stays 64 bits wide so that
// callers can check the range before narrowing to int.
std::int64_t integer(const Reporter& r, const toml::node& node, std::string_view key) {
  if (auto v = node.value<std::int64_t>(); v && node.is_integer()) return *v;
  r.fail(line_of(node), key, "must be an integer");
}

// A missing key has no position of its own, so the caller passes the line to blame: that of the
// enclosing table, or 1 for a top-level key. The reference returned points into `table` and lives
// no longer than it does.
const toml::node& required(const Reporter& r, const toml::table& table, std::string_view key,
                           int line) {
  if (const toml::node* node = table.get(key)) return *node;
  r.fail(line, key, "is missing");
}

// The list is written out by hand, so a new DistributionKind has to be added here to appear in the
// error message for an unknown distribution.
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
  // The order of the checks counts: the field must be known to exist before its kind, storage and
  // card are looked at. The two card checks depend on the deck's mode, which is why the base deck
  // must have been read already.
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
  // Blames the key that set the end of the support: the explicit bound if the table has one,
  // otherwise the distribution's own limit. With neither in the table, the line falls back to that
  // of the input.
  const auto check = [&](double x, std::string_view bound_key, std::string_view natural_key) {
    // An infinite end means the distribution is open on that side, so there is no single value to
    // try.
    if (!std::isfinite(x)) return;
    const std::string_view key = table.contains(bound_key) ? bound_key : natural_key;
    // `table.get(key)` is dereferenced only once the key is known to be there.
    const int line = table.contains(key) ? line_of(*table.get(key)) : input.line;
    if (std::fabs(x) > static_cast<double>(FLT_MAX))
      r.fail(line, key, "the value lies outside the range of single precision");
    // The end is formatted as a deck value only to see whether that throws; the text itself is
    // discarded. The range test above comes first because converting a double beyond FLT_MAX to
    // float is undefined behaviour.
    try {
      (void)field_text(*input.field, static_cast<float>(x));
    } catch (const DeckFieldError& e) {
      r.fail(line, key, e.what());
    }
  };
  check(d.support_low(), "lower", "min");
  check(d.support_high(), "upper", "max");
}

// Reads one [[input]] table: first the field, then the nuclide the field may call for, then the
// distribution. The kind must be known before the other keys can be judged, because it decides
// which parameter names are allowed.
SweepInput read_input(const Reporter& r, const toml::table& table, const BaseDeck& deck) {
  SweepInput input;
  input.line = line_of(table);
  const toml::node& name_node = required(r, table, "name", input.line);
  const std::string name = text(r, name_node, "name");
  input.field = &sampled_field(r, name_node, name, deck);

  // The nuclide key is required for a field of a nuclide card and refused for a run-wide field, so
  // input.nuclide is filled in the first case only. label() relies on this to tell the two apart.
  const toml::node* nuclide_node = table.get("nuclide");
  if (input.field->is_nuclide_field()) {
    if (!nuclide_node)
      r.fail(input.line, "nuclide",
             "is missing: \"" + name + "\" is a field of " + card_label(*input.field));
    input.nuclide = text(r, *nuclide_node, "nuclide");
    // The lookup gives a 0-based position, -1 for a nuclide not on the deck and -2 for one that
    // stands there more than once. The last is refused because the name would not say which card
    // to change.
    const int index = deck.nuclide_index(input.nuclide);
    if (index == -1)
      r.fail(line_of(*nuclide_node), "nuclide",
             "\"" + input.nuclide + "\" is not a nuclide of " + deck.display_name);
    if (index == -2)
      r.fail(line_of(*nuclide_node), "nuclide",
             "\"" + input.nuclide + "\" stands more than once on " + deck.display_name);
    // Stored 1-based, so that 0 is left to mean a run-wide field: the third nuclide has index 2
    // and is stored as 3.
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
  // Collects the parameter names of this kind. A kind with fewer than three parameters gives an
  // empty name for the slots it does not use, and those are skipped.
  std::vector<std::string_view> keys;
  for (int i = 0; i < 3; ++i)
    if (const std::string_view key = parameter_name(*kind, i); !key.empty()) keys.push_back(key);
  // Before the parameters are looked for, so that a misspelt one ("sdev") is named
  // rather than reported as the missing "sd".
  for (auto&& [key, node] : table) {
    // The bounds `lower` and `upper` are accepted for every kind, whereas a parameter of another
    // kind counts as unknown.
    const std::string_view k = key.str();
    bool known =
        k == "name" || k == "nuclide" || k == "distribution" || k == "lower" || k == "upper";
    for (std::string_view p : keys) known = known || k == p;
    if (!known)
      r.fail(static_cast<int>(key.source().begin.line), k,
             "is not a key of a " + kind_name + " input");
  }
  // Slot i takes the parameter that parameter_name gives for index i, so the order of a, b and c
  // here must match that function. Slots without a name keep their default.
  double* slots[] = {&d.a, &d.b, &d.c};
  for (int i = 0; i < 3; ++i) {
    const std::string_view key = parameter_name(*kind, i);
    if (key.empty()) continue;
    *slots[i] = number(r, required(r, table, key, input.line), key);
  }
  if (const toml::node* n = table.get("lower")) d.lower = number(r, *n, "lower");
  if (const toml::node* n = table.get("upper")) d.upper = number(r, *n, "upper");

  // Run once the parameters and both bounds are in place, since a fault may lie in how they
  // combine. The key at fault may be an optional one the table leaves out, in which case the
  // input's own line is given.
  if (const auto problem = distribution_problem(d)) {
    const int line = table.contains(problem->key) ? line_of(*table.get(problem->key)) : input.line;
    r.fail(line, problem->key, problem->text);
  }
  // Comes after distribution_problem, so the ends of the support are worked out from parameters
  // that have passed it.
  check_support_fits(r, input, table);
  return input;
}

// The side of the field's domain the input's distribution reaches beyond, if any.
std::optional<std::string> domain_warning(const Reporter& r, const SweepInput& input) {
  // The tests are strict, so a support ending exactly at 0 or 1 gives no warning. At most one side
  // is named, the lower first: a uniform input from -0.2 to 1.3 on a fraction field is reported as
  // "values below 0". This is a warning because samples inside the domain can still run.
  const FieldDomain domain = input.field->domain;
  const double low = input.distribution.support_low();
  const double high = input.distribution.support_high();
  std::string beyond;
  if ((domain == FieldDomain::non_negative || domain == FieldDomain::fraction) && low < 0.0)
    beyond = "values below 0";
  else if ((domain == FieldDomain::fraction || domain == FieldDomain::at_most_one) && high > 1.0)
    beyond = "values above 1";
  if (beyond.empty()) return std::nullopt;
  return r.file() + ": line " + std::to_string(input.line) + ": " + input.label() +
         ": the distribution admits " + beyond + ", outside the field's domain (" +
         std::string(domain_text(domain)) +
         "); samples there stop the model (bound it with lower or upper)";
}

std::string_view method_name(AnalysisMethod m) {
  switch (m) {
    case AnalysisMethod::lhs:
      return "lhs";
    case AnalysisMethod::sobol:
      return "sobol";
    case AnalysisMethod::morris:
      return "morris";
  }
  return "lhs";
}

// Keys left out keep the defaults of Analysis. A non-zero line records that the table was given.
Analysis read_analysis(const Reporter& r, const toml::node& node) {
  Analysis a;
  a.line = line_of(node);
  const toml::table* table = node.as_table();
  if (!table) r.fail(a.line, "analysis", "must be an [analysis] table");
  for (auto&& [key, value] : *table) {
    const std::string_view k = key.str();
    if (k != "method" && k != "levels" && k != "bootstrap")
      r.fail(static_cast<int>(key.source().begin.line), k, "is not a key of [analysis]");
  }
  // Read before `levels`, whose check depends on the method. Since keys are fetched by name, their
  // order in the file has no effect.
  if (const toml::node* m = table->get("method")) {
    const std::string name = text(r, *m, "method");
    if (name == "lhs")
      a.method = AnalysisMethod::lhs;
    else if (name == "sobol")
      a.method = AnalysisMethod::sobol;
    else if (name == "morris")
      a.method = AnalysisMethod::morris;
    else
      r.fail(line_of(*m), "method", "unknown method \"" + name + "\" (one of lhs, sobol, morris)");
  }
  if (const toml::node* l = table->get("levels")) {
    if (a.method != AnalysisMethod::morris)
      r.fail(line_of(*l), "levels", "is a key of the morris method only");
    // Checked as a 64-bit value before it is narrowed, so a huge number cannot wrap into the
    // allowed range. 4 passes, 5 fails as odd and 102 as too large.
    const std::int64_t levels = integer(r, *l, "levels");
    if (levels < 2 || levels > 100 || levels % 2 != 0)
      r.fail(line_of(*l), "levels", "must be an even number from 2 to 100");
    a.levels = static_cast<int>(levels);
  }
  // Unlike `levels`, this key is accepted with any method; 0 is valid and turns the resampling
  // off.
  if (const toml::node* b = table->get("bootstrap")) {
    const std::int64_t bootstrap = integer(r, *b, "bootstrap");
    if (bootstrap < 0 || bootstrap > 100000)
      r.fail(line_of(*b), "bootstrap", "must lie between 0 and 100000");
    a.bootstrap = static_cast<int>(bootstrap);
  }
  return a;
}

// The [[output]] tables; whether their table, column, row and year exist is checked
// against the base deck's own run (sweep_outputs.h).
std::vector<OutputRequest> read_output_requests(const Reporter& r, const toml::node& node) {
  // An array of plain values such as `output = [1, 2]` is refused along with an empty one, so
  // as_table() in the loop below cannot give null.
  const toml::array* tables = node.as_array();
  if (!tables || tables->empty() || !tables->is_array_of_tables())
    r.fail(line_of(node), "output", "must be one or more [[output]] tables");
  std::vector<OutputRequest> requests;
  for (const toml::node& element : *tables) {
    const toml::table& table = *element.as_table();
    OutputRequest o;
    o.line = line_of(element);
    for (auto&& [key, value] : table) {
      const std::string_view k = key.str();
      if (k != "name" && k != "table" && k != "column" && k != "row" && k != "year" && k != "over")
        r.fail(static_cast<int>(key.source().begin.line), k, "is not a key of an output");
    }
    o.table = text(r, required(r, table, "table", o.line), "table");
    o.column = text(r, required(r, table, "column", o.line), "column");
    // The name may be left out, but a name that is given must not be empty, because "" stands for
    // "make one from the table, column, row and year". The refused characters are those that would
    // need quoting in a CSV field.
    if (const toml::node* n = table.get("name")) {
      o.name = text(r, *n, "name");
      if (o.name.empty() || o.name.find_first_of(",\"\r\n") != std::string::npos)
        r.fail(line_of(*n), "name", "must be a name without commas, quotes or line ends");
    }
    if (const toml::node* row = table.get("row")) o.row = text(r, *row, "row");
    // Read before `year` because the two exclude each other. A single value is asked for by
    // leaving `over` out; writing over = "value" is an error.
    if (const toml::node* over = table.get("over")) {
      const std::string how = text(r, *over, "over");
      if (how == "max")
        o.over = OutputRequest::Over::max;
      else if (how == "years")
        o.over = OutputRequest::Over::years;
      else
        r.fail(line_of(*over), "over", "must be \"max\" or \"years\", not \"" + how + "\"");
    }
    if (const toml::node* y = table.get("year")) {
      if (o.over != OutputRequest::Over::value)
        r.fail(line_of(*y), "year", "a year is not given with over = \"max\" or \"years\"");
      // The lower limit of 1 keeps 0 free to mean that no year was given.
      const std::int64_t year = integer(r, *y, "year");
      if (year < 1 || year > 10000) r.fail(line_of(*y), "year", "must lie between 1 and 10000");
      o.year = static_cast<int>(year);
    }
    requests.push_back(std::move(o));
  }
  return requests;
}

// The [[correlation]] tables; the inputs are named by their labels.
std::vector<InputCorrelation> read_correlations(const Reporter& r, const toml::node& node,
                                                const std::vector<SweepInput>& inputs,
                                                const Analysis& analysis) {
  const toml::array* tables = node.as_array();
  if (!tables || tables->empty() || !tables->is_array_of_tables())
    r.fail(line_of(node), "correlation", "must be one or more [[correlation]] tables");
  std::vector<InputCorrelation> result;
  // Keyed by the ordered index pair, so a repeated pair is found whichever way round its labels
  // are written.
  std::map<std::pair<int, int>, int> seen;  // pair -> line
  for (const toml::node& t : *tables) {
    const toml::table& table = *t.as_table();
    InputCorrelation c;
    c.line = line_of(table);
    for (auto&& [key, value] : table) {
      const std::string_view k = key.str();
      if (k != "inputs" && k != "rank")
        r.fail(static_cast<int>(key.source().begin.line), k, "is not a key of a correlation");
    }
    if (analysis.method != AnalysisMethod::lhs)
      r.fail(c.line, "correlation",
             "correlated inputs need the lhs method; the " +
                 std::string(method_name(analysis.method)) + " method takes independent inputs");
    const toml::node& names_node = required(r, table, "inputs", c.line);
    const toml::array* names = names_node.as_array();
    if (!names || names->size() != 2)
      r.fail(line_of(names_node), "inputs", "must be a list of two inputs");
    int index[2] = {-1, -1};
    // Labels are compared exactly as label() builds them, nuclide included. Duplicate inputs were
    // refused before this, so at most one input can match; an index still at -1 means none did.
    for (std::size_t e = 0; e < 2; ++e) {
      const std::string label = text(r, *names->get(e), "inputs");
      for (std::size_t j = 0; j < inputs.size(); ++j)
        if (inputs[j].label() == label) index[e] = static_cast<int>(j);
      if (index[e] < 0)
        r.fail(line_of(names_node), "inputs",
               "\"" + label +
                   "\" is not an input of the sweep file (inputs are named as "
                   "\"kd_aquifer(SR-90)\")");
    }
    if (index[0] == index[1]) r.fail(line_of(names_node), "inputs", "names the same input twice");
    // Puts the smaller index first, so inputs 3 and 1 become first = 1, second = 3. The duplicate
    // search needs this, and so does check_positive_definite, which tests `second` alone to bound
    // both.
    c.first = std::min(index[0], index[1]);
    c.second = std::max(index[0], index[1]);
    const toml::node& rank_node = required(r, table, "rank", c.line);
    c.rank = number(r, rank_node, "rank");
    // Written as a negated range test so that nan, for which both comparisons are false, is
    // refused as well. Exactly 1 or -1 would make two inputs' ranks fully dependent and the matrix
    // singular.
    if (!(c.rank > -1.0 && c.rank < 1.0))
      r.fail(line_of(rank_node), "rank", "must lie strictly between -1 and 1");
    if (auto it = seen.find({c.first, c.second}); it != seen.end())
      r.fail(
          c.line, "inputs",
          "the correlation of these inputs is given already at line " + std::to_string(it->second));
    seen.emplace(std::pair{c.first, c.second}, c.line);
    result.push_back(c);
  }
  return result;
}

// A target that is no correlation matrix is refused with the pairs that make it so:
// those among the inputs up to the first where the matrix stops being positive definite.
void check_positive_definite(const Reporter& r, const SweepFile& sweep) {
  // Ranks that are each valid can still contradict one another. With 0.9 between inputs 0 and 1,
  // 0.9 between 0 and 2, and -0.9 between 1 and 2, the factorisation breaks down at input 2.
  const std::size_t k = sweep.inputs.size();
  const Matrix target = target_rank_correlation(sweep);
  std::size_t failed = 0;
  // A factor of full size means that the factorisation succeeded; otherwise `failed` holds the
  // 0-based input at which it stopped.
  if (cholesky(target, &failed).n == k) return;
  std::string pairs;
  int line = 0;
  for (const InputCorrelation& c : sweep.correlations) {
    // Inputs after the failing one played no part in the breakdown, so their pairs are left out.
    // As first < second, testing the second index covers both.
    if (static_cast<std::size_t>(c.second) > failed) continue;
    // The error is placed at the first pair listed, in file order; the message gives the lines of
    // the others.
    if (line == 0) line = c.line;
    // Appended piece by piece (a text put before a string makes g++ 12's link-time
    // optimiser warn of a copy it cannot bound).
    if (!pairs.empty()) pairs += ", ";
    pairs += sweep.inputs[static_cast<std::size_t>(c.first)].label();
    pairs += " and ";
    pairs += sweep.inputs[static_cast<std::size_t>(c.second)].label();
    pairs += " (" + statistic_text(c.rank) + ", line " + std::to_string(c.line) + ")";
  }
  r.fail(line, "rank",
         "the rank correlations cannot hold together (their matrix is not positive definite): " +
             pairs);
}

}  // namespace

// Meaningful only once the inputs and the analysis are set, as k is the number of inputs. With 4
// inputs, 20000 samples make 20000 runs under lhs, 120000 under sobol and 100000 under morris; of
// these only the sobol design exceeds kMaxSamples and is refused by parse_sweep_file.
int SweepFile::runs() const {
  const int k = static_cast<int>(inputs.size());
  switch (analysis.method) {
    case AnalysisMethod::lhs:
      return samples;
    case AnalysisMethod::sobol:
      return samples * (k + 2);
    case AnalysisMethod::morris:
      return samples * (k + 1);
  }
  return samples;
}

// Starts from the identity, since an input correlates fully with itself, and writes each rank on
// both sides of the diagonal to keep the matrix symmetric. Rows and columns follow the order of
// sweep.inputs.
Matrix target_rank_correlation(const SweepFile& sweep) {
  Matrix target = Matrix::identity(sweep.inputs.size());
  for (const InputCorrelation& c : sweep.correlations) {
    target(static_cast<std::size_t>(c.first), static_cast<std::size_t>(c.second)) = c.rank;
    target(static_cast<std::size_t>(c.second), static_cast<std::size_t>(c.first)) = c.rank;
  }
  return target;
}

// Also serves as the input's identity: duplicates are detected by it and [[correlation]] tables
// refer to it, so a change of format would stop existing sweep files from matching.
std::string SweepInput::label() const {
  if (nuclide.empty()) return std::string(field->name);
  return std::string(field->name) + "(" + nuclide + ")";
}

// A run-wide field has a fixed card. The line of a nuclide field depends on how many nuclides the
// deck holds and on the input's 1-based place among them.
int SweepInput::deck_line(const BaseDeck& deck) const {
  if (!field->is_nuclide_field()) return field->card;
  return nuclide_card_line(field->nuclide_card, deck.nuclide_count, nuclide_index);
}

SweepFile parse_sweep_file(std::string_view text_of_file, std::string display_name,
                           const std::filesystem::path& directory) {
  const Reporter r(display_name);
  toml::table top;
  try {
    // A syntax error leaves no nodes to point at, so its position, here with a column, is taken
    // from the parser's exception and rethrown as a ToolError of the same status.
    top = toml::parse(text_of_file, display_name);
  } catch (const toml::parse_error& e) {
    throw app::ToolError(display_name + ": line " + std::to_string(e.source().begin.line) +
                             ", column " + std::to_string(e.source().begin.column) + ": " +
                             std::string(e.description()),
                         2);
  }
  // Unknown keys are refused before anything is read, so a misspelt optional table such as
  // [analyses] is reported and not silently ignored.
  for (auto&& [key, node] : top) {
    const std::string_view k = key.str();
    if (k != "deck" && k != "samples" && k != "seed" && k != "input" && k != "correlation" &&
        k != "analysis" && k != "output")
      r.fail(static_cast<int>(key.source().begin.line), k, "is not a key of a sweep file");
  }
  SweepFile sweep;
  sweep.display_name = display_name;

  const toml::node& deck_node = required(r, top, "deck", 1);
  const std::string deck_name = text(r, deck_node, "deck");
  // Joining with `/` lets an absolute deck path replace the directory, while a relative one is
  // resolved against it.
  const std::filesystem::path deck_path = directory / deck_name;
  try {
    // A fault in the deck is reported again at the sweep file's `deck` line, with the deck's own
    // message kept as the text.
    sweep.base = read_base_deck(deck_path, deck_path.lexically_normal().string());
  } catch (const app::ToolError& e) {
    r.fail(line_of(deck_node), "deck", e.what());
  }

  const toml::node& samples_node = required(r, top, "samples", 1);
  const std::int64_t samples = integer(r, samples_node, "samples");
  // Limits the number written in the file and makes the narrowing to int below safe from overflow.
  // The sobol and morris designs multiply this number, so the runs are checked again at the end.
  if (samples < 1 || samples > kMaxSamples)
    r.fail(line_of(samples_node), "samples",
           "must lie between 1 and " + std::to_string(kMaxSamples));
  sweep.samples = static_cast<int>(samples);

  const toml::node& seed_node = required(r, top, "seed", 1);
  const std::int64_t seed = integer(r, seed_node, "seed");
  // TOML integers are signed, so the sign is checked before the conversion, which would otherwise
  // turn -1 into a huge seed.
  if (seed < 0) r.fail(line_of(seed_node), "seed", "must not be negative");
  sweep.seed = static_cast<std::uint64_t>(seed);

  const toml::node& inputs_node = required(r, top, "input", 1);
  const toml::array* inputs = inputs_node.as_array();
  if (!inputs || inputs->empty() || !inputs->is_array_of_tables())
    r.fail(line_of(inputs_node), "input", "must be one or more [[input]] tables");
  std::map<std::string, int> seen;  // label -> line
  for (const toml::node& node : *inputs) {
    SweepInput input = read_input(r, *node.as_table(), sweep.base);
    // Taken before the input is moved into the list, and used as the key for duplicates: the same
    // field may be sampled for two nuclides, but not twice for one.
    const std::string label = input.label();
    if (auto it = seen.find(label); it != seen.end())
      r.fail(input.line, "name",
             label + " is sampled already by the input at line " + std::to_string(it->second));
    seen.emplace(label, input.line);
    if (auto warning = domain_warning(r, input)) sweep.warnings.push_back(std::move(*warning));
    sweep.inputs.push_back(std::move(input));
  }
  if (const toml::node* a = top.get("analysis")) sweep.analysis = read_analysis(r, *a);
  // Has to follow both the inputs and the analysis: the labels are looked up among the inputs, and
  // a method other than lhs rules correlations out.
  if (const toml::node* c = top.get("correlation")) {
    sweep.correlations = read_correlations(r, *c, sweep.inputs, sweep.analysis);
    check_positive_definite(r, sweep);
  }
  if (const toml::node* o = top.get("output")) sweep.outputs = read_output_requests(r, *o);
  // The cap holds for the model runs of the design.
  if (sweep.runs() > kMaxSamples || sweep.runs() < sweep.samples)
    r.fail(line_of(samples_node), "samples",
           std::to_string(sweep.samples) + " " +
               (sweep.analysis.method == AnalysisMethod::morris ? "trajectories" : "base samples") +
               " of " + std::to_string(sweep.inputs.size()) + " inputs make more than " +
               std::to_string(kMaxSamples) + " runs");
  return sweep;
}

// Opened in binary so that the parser gets the bytes unchanged. For a bare file name parent_path()
// is empty, and a relative deck path is then resolved from the working directory.
SweepFile read_sweep_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw app::ToolError(path.string() + ": cannot open the sweep file", 2);
  std::ostringstream text;
  text << in.rdbuf();
  return parse_sweep_file(text.str(), path.string(), path.parent_path());
}

}  // namespace kem::sweep
