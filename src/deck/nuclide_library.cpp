/*
 * Reads a TOML nuclide library into per-nuclide field values and their sources, failing at the
 * first fault with an InputError that carries a line. read_nuclide_library parses the text, checks
 * the top-level keys, then builds the entries one at a time and appends each only when it is
 * complete. The field list from library_fields drives the work: it decides which values an entry
 * must give, which keys it may hold and which values need a source. A half-life can stand in for a
 * decay constant or serve to check one.
 */
#include "deck/nuclide_library.h"

#include <toml++/toml.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "records/errors.h"

namespace kem {
namespace {

// Used for messages only: six significant digits, so 0.0231049060 is shown as 0.0231049.
std::string shown(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

int line_of(const toml::node& node) {
  return static_cast<int>(node.source().begin.line);
}

// Takes a TOML integer as well as a float, so 3 and 3.0 read alike. The result is only meaningful
// when ok is true, since 0 is also a valid number.
float number_of(const toml::node& node, bool& ok) {
  ok = true;
  if (const auto* d = node.as_floating_point()) return static_cast<float>(d->get());
  if (const auto* i = node.as_integer()) return static_cast<float>(i->get());
  ok = false;
  return 0.0f;
}

}  // namespace

// The match is exact, with no trimming or change of case. The pointer leads into the nuclides
// vector, so adding a nuclide can invalidate it; null means no such name.
const LibraryNuclide* NuclideLibrary::find(std::string_view name) const {
  for (const LibraryNuclide& n : nuclides)
    if (n.name == name) return &n;
  return nullptr;
}

std::vector<const DeckField*> library_fields() {
  std::vector<const DeckField*> out;
  for (const DeckField* f : nuclide_value_fields(false))
    if (f->nuclide_card != NuclideCard::a_inventory) out.push_back(f);
  return out;
}

// The value goes through text so that it is exactly the float a five-digit deck entry would read
// as: 30 yr gives 0.02310491, printed as 2.3105E-02 and read back as 0.023105. The half-life must
// be positive.
float decay_constant_of_half_life(double half_life) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4E", std::log(2.0) / half_life);
  return std::strtof(text, nullptr);
}

NuclideLibrary read_nuclide_library(std::string_view text, const std::string& file) {
  toml::table doc;
  try {
    doc = toml::parse(text, file);
  } catch (const toml::parse_error& e) {
    throw InputError(file, static_cast<int>(e.source().begin.line), std::string(e.description()));
  }
  NuclideLibrary library;
  // This pass only takes [library] and rejects foreign keys; the nuclides are read afterwards, so
  // the order of the tables in the file does not matter.
  for (auto&& [key, node] : doc) {
    if (key.str() == "library") {
      const toml::table* t = node.as_table();
      if (t == nullptr) throw InputError(file, line_of(node), "library is a table: [library]");
      library.title = t->get("title") ? t->get("title")->value_or(std::string()) : "";
      library.note = t->get("note") ? t->get("note")->value_or(std::string()) : "";
    } else if (key.str() != "nuclide") {
      throw InputError(file, static_cast<int>(key.source().begin.line),
                       "no table [" + std::string(key.str()) +
                           "] in a nuclide library; it holds [library] and [[nuclide]] tables");
    }
  }
  const toml::node* list = doc.get("nuclide");
  const toml::array* tables = list == nullptr ? nullptr : list->as_array();
  if (tables == nullptr || !tables->is_array_of_tables())
    throw InputError(file, list == nullptr ? 0 : line_of(*list),
                     "a nuclide library holds its nuclides as [[nuclide]] tables");
  const auto fields = library_fields();
  for (const toml::node& item : *tables) {
    const toml::table& t = *item.as_table();
    LibraryNuclide n;
    const toml::node* name = t.get("name");
    if (name == nullptr || !name->is_string() || name->as_string()->get().empty() ||
        name->as_string()->get().size() > 8)
      throw InputError(file, line_of(t), "a [[nuclide]] table needs a name of 1 to 8 characters");
    n.name = name->as_string()->get();
    // The current entry joins the library only at the end of the loop, so a match here is an
    // earlier entry.
    if (library.find(n.name) != nullptr)
      throw InputError(file, line_of(*name), "nuclide " + n.name + " is given twice");
    const std::string whose = "nuclide " + n.name;
    // Its sources: one per value, or a default for the values without one.
    std::string default_source;
    std::set<std::string, std::less<>> sourced;
    if (const toml::node* s = t.get("source")) {
      const toml::table* st = s->as_table();
      if (st == nullptr)
        throw InputError(file, line_of(*s), whose + ": source is a table of texts by field");
      for (auto&& [key, v] : *st) {
        const std::string k(key.str());
        if (!v.is_string())
          throw InputError(file, line_of(v), whose + ": the source of " + k + " is a text");
        if (k == "default") {
          default_source = v.as_string()->get();
        } else if (k == "half_life" || find_deck_field(k) != nullptr) {
          n.sources[k] = v.as_string()->get();
        } else {
          throw InputError(file, line_of(v), whose + ": source names " + k + ", no field of it");
        }
      }
    }
    // Starts with the keys that are not card fields; the field loop adds its names, and what is
    // then left over in the table is an unknown key.
    std::set<std::string, std::less<>> known = {"name", "source", "half_life"};
    if (const toml::node* h = t.get("half_life")) {
      bool ok = false;
      (void)number_of(*h, ok);
      // number_of serves only as the type check; the value is taken again as a double so that ln 2
      // / half_life is not formed from a number rounded to float.
      const double years = h->as_floating_point() ? h->as_floating_point()->get()
                           : h->as_integer()      ? static_cast<double>(h->as_integer()->get())
                                                  : 0.0;
      // Written as !(years > 0.0) so that NaN is refused too; isfinite refuses infinity.
      if (!ok || !(years > 0.0) || !std::isfinite(years))
        throw InputError(file, line_of(*h), whose + ": half_life is a positive number of years");
      n.half_life = years;
    }
    for (const DeckField* f : fields) {
      known.insert(std::string(f->name));
      const std::string where = whose + ", " + std::string(f->name);
      const toml::node* v = t.get(f->name);
      float value = 0.0f;
      if (v == nullptr) {
        // Only the decay constant can be left out, and only beside a half-life. Its source is set
        // here, before the default is applied below, so that a computed value is not credited to
        // the default source.
        if (f->name == "decay_constant" && n.half_life > 0.0) {
          value = decay_constant_of_half_life(n.half_life);
          if (!n.sources.contains("decay_constant"))
            n.sources["decay_constant"] = "ln 2 / half_life, to five significant digits";
        } else {
          throw InputError(file, line_of(t),
                           whose + " lacks " + std::string(f->name) + " (" + std::string(f->unit) +
                               ": " + std::string(f->meaning) + ")");
        }
      } else {
        bool ok = false;
        value = number_of(*v, ok);
        if (!ok) throw InputError(file, line_of(*v), where + ": a number is expected");
        if (!in_domain(f->domain, value))
          throw InputError(file, line_of(*v),
                           where + " = " + shown(static_cast<double>(value)) +
                               " lies outside the field's values (" +
                               std::string(domain_text(f->domain)) + ")");
        if (f->name == "decay_constant" && n.half_life > 0.0) {
          const double expected = std::log(2.0) / n.half_life;
          // The tolerance is one part in a thousand: for 30 yr the expected value is 0.0231049, so
          // 0.0231 passes and 0.023 is refused.
          if (std::fabs(static_cast<double>(value) - expected) > 1e-3 * expected)
            throw InputError(file, line_of(*v),
                             where + " = " + shown(static_cast<double>(value)) +
                                 " disagrees with ln 2 / half_life = " + shown(expected) +
                                 " (half_life " + shown(n.half_life) + " yr)");
        }
        // Called for its exception alone: the text is dropped, and a value that cannot be spelled
        // in its columns is reported with the line of the library.
        try {
          (void)spelled_field_text(*f, value);
        } catch (const DeckFieldError& e) {
          throw InputError(file, line_of(*v), where + ": " + e.what());
        }
      }
      n.values[std::string(f->name)] = value;
      if (!n.sources.contains(f->name)) {
        if (default_source.empty())
          throw InputError(
              file, line_of(t),
              where + " has no source: give source." + std::string(f->name) + " or source.default");
        n.sources[std::string(f->name)] = default_source;
      }
    }
    // Runs after the field loop because known is complete only then. A misspelt required field is
    // therefore reported as lacking, not as unknown.
    for (auto&& [key, v] : t)
      if (!known.contains(key.str()))
        throw InputError(file, static_cast<int>(key.source().begin.line),
                         whose + ": no field " + std::string(key.str()) +
                             " in a library entry (it gives the fields of cards B1 to C4)");
    library.nuclides.push_back(std::move(n));
  }
  return library;
}

}  // namespace kem
